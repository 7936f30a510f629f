// The achievement, task and monster texts from their source sheets (tools/sheets/LangAchievement,
// LangTask and LangMonster) and the tables they describe, every number and weakness taken from the row
// it belongs to.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/HeroTables.hpp"
#include "tools/TextSheets.hpp"

namespace TableRules {

// The committed achievement sheet; nothing, with `error` naming the line, when it cannot be read or
// is broken.
[[nodiscard]] std::optional<std::vector<TextSheets::Row>> readAchievementSheet(std::string& error);

// A number as the texts write it: `style` "" plain, "," or "，" a separator every three digits, "4"
// a comma every three digits below 100,000 and every four from there.
[[nodiscard]] std::string groupedNumber(long long value, std::string_view style);

// LangAchievementCsv: the blank row, then "AchivementName_" and "AchivementDescription_" + the
// AchievementID of each tier of `achievementCsv`, in its order. A tier takes the sheet's row
// "<kind>.<group>.<level>" where there is one, else "<kind>.<group>". Tokens: {Ⅰ} the tier's numeral
// Ⅰ, Ⅱ or Ⅲ; {I} the letters I, II or III; {n}, {n,}, {n，} and {n,4} the tier's Condition1 in those
// styles. Throws SheetError for a group without rows, a row of no tier, an unknown token.
[[nodiscard]] Json LangAchievementCsv(const std::vector<TextSheets::Row>& sheet, const Json& achievementCsv);

}  // namespace TableRules

namespace TableRules {

// The committed task sheet (tools/sheets/LangTask/Tasks.tsv).
[[nodiscard]] std::optional<std::vector<TextSheets::Row>> readTaskSheet(std::string& error);

// The hero a task text names: its Chinese name in the task texts (the hero table's name, but type 13,
// which these texts call 青菜射手) and its English fruit or vegetable word; nothing out of 1 to 15.
struct TaskHero {
    std::string cn;
    std::string en;
};
[[nodiscard]] std::optional<TaskHero> taskHero(int heroType, const Json& langTowerCsv);

// LangTaskCsv: the blank row, then per task of `taskCsv`, in its order, "TaskName_" + id where the
// sheet has one and "TaskDescription_" + id, then the sheet's rows of ids without a task, which hold no
// token. A sheet key "TaskName_A..B" stands for every task A to B.
// Tokens, from the task's own row: {n} Condition1, {n,} with thousands commas, {n/100} Condition1 in
// hundredths written whole; {r} and {r,} RewardNumber; {tollgate} TaskType3; {hero} the hero of type
// TaskType3; {piece} the hero whose pieces RewardItemID names; {pkg} the package RewardItemID names,
// {pkg:4123} with its slots in that order (three equipment items of one hero and level are one set,
// written without the hero right after that hero's pieces). Throws SheetError for a run over an id
// without a task, a token in a row of no task, a key twice, an unknown token, a value the token cannot write.
[[nodiscard]] Json LangTaskCsv(const std::vector<TextSheets::Row>& sheet, const Json& taskCsv, const Json& shopPackageCsv,
                               const Json& langTowerCsv);

}  // namespace TableRules

namespace TableRules {

// The committed monster sheet (tools/sheets/LangMonster/Monsters.tsv).
[[nodiscard]] std::optional<std::vector<TextSheets::Row>> readMonsterSheet(std::string& error);

// LangMonsterCsv: the blank row, then the sheet's rows in its order. A key "Prefix_A..B" stands for every
// id A to B (one letter prefix, the digits counting up), "Prefix_A,B" for each id listed. {weakness} is
// the weakness sentence of the monster the key names. Throws SheetError for a key twice, a broken run,
// an unknown token, {weakness} for a monster without a row or a weakness class (BeiKe 1 to 6: "害怕" +
// 利器, 冰系, 远程, 火系, 钝器 or 奥术 + "类英雄。").
[[nodiscard]] Json LangMonsterCsv(const std::vector<TextSheets::Row>& sheet, const Json& monsterCsv);

}  // namespace TableRules
