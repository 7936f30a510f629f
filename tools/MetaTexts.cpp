// The achievement, task and monster texts from their source sheets and the tables they describe.
#include "tools/MetaTexts.hpp"

#include <cctype>
#include <cstdio>
#include <map>
#include <set>

namespace TableRules {

namespace {

// Throws a SheetError, so a table builder that meets a bad sheet row hands back no half-built
// document. The noreturn mark lets callers such as pick end on this call without a return value,
// and lets code after a check rely on the checked condition.
[[noreturn]] void refuse(const std::string& what) { throw SheetError(what); }

// Both numeral arrays are indexed by level - 1 and hold levels 1 to 3. expand checks that range
// before it reads them, so a further level needs a new entry in each array and a wider check
// there.
const char* const kRoman[] = {"Ⅰ", "Ⅱ", "Ⅲ"};
const char* const kLetters[] = {"I", "II", "III"};

// Copies a cell and replaces each {token} from the tier's level and number. A numeral token stands
// for whatever level is being written, so one row can serve a whole group: "{I}" becomes "II" at
// level 2, and the Unicode "{Ⅰ}" becomes "Ⅱ". where only labels the error messages.
std::string expand(const std::string& cell, int level, long long number, const std::string& where) {
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '{') {
            out += cell[i];
            continue;
        }
        const auto close = cell.find('}', i);
        if (close == std::string::npos) refuse(where + ": a \"{\" without its \"}\"");
        const std::string token = cell.substr(i + 1, close - i - 1);
        // Moves to the closing brace. The loop's own increment then steps past it, so the token's
        // characters are not copied as plain text.
        i = close;
        if (token == "Ⅰ" || token == "I") {
            if (level < 1 || level > 3) refuse(where + ": a numeral for level " + std::to_string(level));
            out += token == "I" ? kLetters[level - 1] : kRoman[level - 1];
        } else if (token == "n" || token == "n," || token == "n，" || token == "n,4") {
            // Turns the token into a style for groupedNumber: "n" gives no grouping, "n,4" gives
            // groups of four, and the other two hand over their own mark. The full-width comma is
            // several bytes in UTF-8, which is why everything after the "n" is taken and not a
            // single character.
            const std::string style = token == "n" ? "" : token == "n,4" ? "4" : token.substr(1);
            out += groupedNumber(number, style);
        } else {
            refuse(where + ": unknown token {" + token + "}");
        }
    }
    return out;
}

}  // namespace

// Writes a number with its digits grouped from the right. An empty style leaves them plain, and a
// full-width comma as style becomes the mark itself. Style "4" groups by four only from 100000
// upwards, so 123456 becomes "12,3456" while 12345 still becomes "12,345".
std::string groupedNumber(long long value, std::string_view style) {
    const std::string digits = std::to_string(value);
    if (style.empty()) return digits;
    const std::size_t every = style == "4" && value >= 100000 ? 4 : 3;
    const std::string mark = style == "，" ? "，" : ",";
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come, so that a short group falls at the front: for 1234567
        // the mark goes in with 6 and then 3 digits left, giving "1,234,567". The test on i keeps
        // a mark from leading the number.
        if (i > 0 && (digits.size() - i) % every == 0) out += mark;
        out += digits[i];
    }
    return out;
}

std::optional<std::vector<TextSheets::Row>> readAchievementSheet(std::string& error) {
    auto rows = TextSheets::read(sheetsDirectory() / "LangAchievement" / "Achievements.tsv", error);
    // Puts the sheet's folder in front of the reader's message. Unlike bad content, which throws,
    // a failed read is reported through the empty optional and this string.
    if (!rows) error = "LangAchievement/" + error;
    return rows;
}

// Writes a name row and a description row for each tier of the achievement table, in table order.
// The match is strict both ways: a tier without a sheet row is refused, and so is a sheet row that
// no tier used. The maps hold pointers into sheet, which must stay unchanged during the call.
Json LangAchievementCsv(const std::vector<TextSheets::Row>& sheet, const Json& achievementCsv) {
    std::map<std::string, const TextSheets::Row*> byId;
    for (const auto& row : sheet) byId[row.id] = &row;
    std::set<std::string> used;
    auto pick = [&](const std::string& kind, int group, int level) -> const TextSheets::Row& {
        // Tries the row for this exact level before the one for the whole group: group 3 at level
        // 2 looks for "Name.3.2", then "Name.3". Swapping the two would let the group text hide a
        // level's own text.
        for (const std::string& id : {kind + "." + std::to_string(group) + "." + std::to_string(level), kind + "." + std::to_string(group)}) {
            const auto it = byId.find(id);
            if (it == byId.end()) continue;
            // Marks only the row actually chosen. A group row whose tiers all have level rows of
            // their own stays unmarked and is refused at the end.
            used.insert(id);
            return *it->second;
        }
        refuse("no row " + kind + "." + std::to_string(group));
    };
    Json rows = Json::array();
    rows.push_back(Json{{"ID", ""}, {"CN", ""}, {"EN", ""}});
    for (const auto& tier : achievementCsv.at("rows")) {
        const int group = tier.at("GroupID").get<int>(), level = tier.at("Level").get<int>();
        const std::string id = tier.at("AchievementID").get<std::string>();
        // The tier's Condition1 is the number that the {n} tokens of both its texts are filled
        // with.
        const long long number = tier.at("Condition1").get<long long>();
        for (const char* kind : {"Name", "Description"}) {
            const auto& row = pick(kind, group, level);
            const std::string where = row.id + " for " + id;
            rows.push_back(Json{{"ID", std::string("Achivement") + kind + "_" + id},
                                {"CN", expand(row.cn, level, number, where)},
                                {"EN", expand(row.en, level, number, where)}});
        }
    }
    // Must run after all tiers are written, since only then is it known which rows were never
    // picked.
    for (const auto& row : sheet)
        if (!used.count(row.id)) refuse("the row " + row.id + " belongs to no tier");
    return document("written by tools/tablegen from tools/sheets/LangAchievement/Achievements.tsv and AchievementCsv: edit the sheet, not this file.",
                    std::move(rows));
}

}  // namespace TableRules

namespace TableRules {

namespace {

// The fruit or vegetable word the English task texts name a hero by, hero types 1 to 15.
const char* const kHeroWords[] = {"onion", "mushroom", "broccoli", "peanut", "pumpkin", "potato", "blueberry", "tomato",
                                  "pear",  "cherry",   "apple",    "eggplant", "green", "chestnut", "peach"};

// The tools a task package holds, by the names the shop gives them.
struct ToolName {
    const char* id;
    const char* cn;
    const char* en;
};
// packageText looks tools up here by id and refuses an id that is not listed, so a package with
// another tool needs an entry here first.
const ToolName kPackageTools[] = {{"DJ202", "冰冻魔石", "Freeze Stone"}, {"DJ003", "时间魔石", "Time Stone"}};

// Returns 0 when the id does not start with T and two digits. taskHero has no hero for 0, so
// callers that pass the result on get an empty optional and refuse the id there.
int heroOfPiece(const std::string& pieceId) {
    // "T1301_pi": the hero type is the two digits after the T.
    if (pieceId.size() < 3 || pieceId[0] != 'T' || !std::isdigit(static_cast<unsigned char>(pieceId[1])) ||
        !std::isdigit(static_cast<unsigned char>(pieceId[2])))
        return 0;
    return std::stoi(pieceId.substr(1, 2));
}

// Scans from the top and returns the first row whose key matches, or null. The pointer leads into
// the table passed in, so it holds only while that table lives unchanged.
const Json* rowOf(const Json& table, const char* keyField, const std::string& key) {
    for (const auto& row : table.at("rows"))
        if (row.at(keyField).get<std::string>() == key) return &row;
    return nullptr;
}

// Builds one phrase per package slot, in the sequence the digits of order give, and joins them.
// "21" therefore writes slot 2 before slot 1 and leaves out slots 3 to 5. Empty slots, of type 0,
// add nothing.
std::string packageText(const Json& package, const std::string& order, bool chinese, const Json& langTowerCsv, const std::string& where) {
    std::vector<std::string> parts;
    // Hero type of the pieces written just before, or 0. A gear set for that same hero then drops
    // the hero's name: pieces of hero 4 followed by a level 9 set read "Pieces of the peanut hero
    // x10, +9 gear set". Tools and gear sets put it back to 0; an empty slot leaves it as it is.
    int lastPieces = 0;
    std::set<std::string> setsWritten;
    for (const char slotDigit : order) {
        if (slotDigit < '1' || slotDigit > '5') refuse(where + ": the package slot " + std::string(1, slotDigit));
        const std::string slot(1, slotDigit);
        const int type = package.at("Type" + slot).get<int>();
        const std::string id = package.at("Tools" + slot + "ID").get<std::string>();
        const long long count = package.at("Tools" + slot + "Number").get<long long>();
        if (type == 0) continue;
        if (type == 3) {
            const ToolName* tool = nullptr;
            for (const auto& t : kPackageTools)
                if (id == t.id) tool = &t;
            if (!tool) refuse(where + ": a package tool without a name, " + id);
            parts.push_back(std::string(chinese ? tool->cn : tool->en) + (chinese ? "*" : " x") + std::to_string(count));
            lastPieces = 0;
        } else if (type == 6) {
            const auto hero = taskHero(heroOfPiece(id), langTowerCsv);
            if (!hero) refuse(where + ": pieces of no hero, " + id);
            parts.push_back(chinese ? hero->cn + "碎片*" + std::to_string(count) : "pieces of the " + hero->en + " hero x" + std::to_string(count));
            lastPieces = heroOfPiece(id);
        } else if (type == 7) {
            // "4B1S2T1L9": hero type, slot, star and branch, then the level after the L.
            const auto b = id.find('B'), l = id.rfind('L');
            if (b == std::string::npos || b == 0 || l == std::string::npos || l + 1 >= id.size()) refuse(where + ": an equipment id without class or level, " + id);
            const int heroType = std::stoi(id.substr(0, b));
            const std::string level = id.substr(l + 1);
            // Equipment of one hero at one level is spread over several slots but described as one
            // set, so only the first slot writes a phrase. "4B1S2T1L9" and "4B1S3T1L9" share the
            // key "4L9". The slot's count is not written for equipment.
            if (!setsWritten.insert(std::to_string(heroType) + "L" + level).second) continue;
            const auto hero = taskHero(heroType, langTowerCsv);
            if (!hero) refuse(where + ": equipment of no hero, " + id);
            const bool named = lastPieces != heroType;
            parts.push_back(chinese ? (named ? hero->cn : "") + "+" + level + "装备一套"
                                   : (named ? "a +" + level + " gear set for the " + hero->en + " hero" : "+" + level + " gear set"));
            lastPieces = 0;
        } else {
            refuse(where + ": a package slot of kind " + std::to_string(type));
        }
    }
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : chinese ? "，" : ", ") + part;
    // The English phrases begin in lower case because they may stand mid-list; only the joined
    // text gets a capital. Chinese is left out, as its first byte is just part of a character.
    if (!chinese && !out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

// Task counterpart of expand: tokens draw on the task's own row, and {hero}, {piece} and {pkg}
// also look into the tower names or shop packages. It runs once per language, and chinese decides
// which hero name and package wording is used. An unknown token is refused, not copied through.
std::string expandTask(const std::string& cell, bool chinese, const Json& task, const Json& shopPackageCsv, const Json& langTowerCsv,
                       const std::string& where) {
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '{') {
            out += cell[i];
            continue;
        }
        const auto close = cell.find('}', i);
        if (close == std::string::npos) refuse(where + ": a \"{\" without its \"}\"");
        const std::string token = cell.substr(i + 1, close - i - 1);
        i = close;
        const long long condition = task.at("Condition1").get<long long>();
        const long long reward = task.at("RewardNumber").get<long long>();
        const std::string item = task.at("RewardItemID").get<std::string>();
        if (token == "n" || token == "n,") {
            out += groupedNumber(condition, token == "n," ? "," : "");
        } else if (token == "n/100") {
            // The text shows the condition divided by 100, so 300 gives "3". A value such as 250
            // is refused, since integer division would silently print "2".
            if (condition % 100 != 0) refuse(where + ": Condition1 " + std::to_string(condition) + " is no whole hundred");
            out += std::to_string(condition / 100);
        } else if (token == "r" || token == "r,") {
            out += groupedNumber(reward, token == "r," ? "," : "");
        } else if (token == "tollgate") {
            out += std::to_string(task.at("TaskType3").get<int>());
        } else if (token == "hero" || token == "piece") {
            // {hero} takes its type from the task's TaskType3, whereas {piece} reads it from the
            // reward item's id, so "T1301_pi" gives 13.
            const int type = token == "hero" ? task.at("TaskType3").get<int>() : heroOfPiece(item);
            const auto hero = taskHero(type, langTowerCsv);
            if (!hero) refuse(where + ": {" + token + "} names no hero");
            out += chinese ? hero->cn : hero->en;
        } else if (token == "pkg" || token.rfind("pkg:", 0) == 0) {
            const Json* package = rowOf(shopPackageCsv, "PackageID", item);
            // Both conditions are needed: the reward must be of the package type, and its id must
            // have a row, because the package is dereferenced on the next line.
            if (task.at("RewardType").get<int>() != 10 || !package) refuse(where + ": {pkg} for a reward that is no package");
            out += packageText(*package, token == "pkg" ? "12345" : token.substr(4), chinese, langTowerCsv, where);
        } else {
            refuse(where + ": unknown token {" + token + "}");
        }
    }
    return out;
}

}  // namespace

std::optional<std::vector<TextSheets::Row>> readTaskSheet(std::string& error) {
    auto rows = TextSheets::read(sheetsDirectory() / "LangTask" / "Tasks.tsv", error);
    if (!rows) error = "LangTask/" + error;
    return rows;
}

// Gives the names the task texts use for a hero: Chinese from the tower language table, English
// from the fixed word list. The range check keeps the index into that 15-entry list valid, and a
// missing table row also gives an empty optional.
std::optional<TaskHero> taskHero(int heroType, const Json& langTowerCsv) {
    if (heroType < 1 || heroType > 15) return std::nullopt;
    char key[32];
    // Pads the type to two digits, so hero 4 is looked up as "TowerName_T0401". Type 13 needs its
    // row too, although its Chinese name is then replaced.
    std::snprintf(key, sizeof key, "TowerName_T%02d01", heroType);
    const Json* row = rowOf(langTowerCsv, "ID", key);
    if (!row) return std::nullopt;
    // The task texts call the greens hero 青菜射手, not by the hero table's name.
    return TaskHero{heroType == 13 ? "青菜射手" : row->at("CN").get<std::string>(), kHeroWords[heroType - 1]};
}

// Works in two passes: first the sheet is spread into one key per task, with bad ids, unknown
// tasks and duplicates refused, then rows are written in task table order. A task without a text
// is skipped, unlike an achievement tier, which must have one.
Json LangTaskCsv(const std::vector<TextSheets::Row>& sheet, const Json& taskCsv, const Json& shopPackageCsv, const Json& langTowerCsv) {
    std::set<int> taskIds;
    for (const auto& task : taskCsv.at("rows")) taskIds.insert(task.at("TaskID").get<int>());
    // Each sheet row stands for one task or a run of them.
    std::map<std::string, const TextSheets::Row*> byKey;
    std::vector<const TextSheets::Row*> loose;
    for (const auto& row : sheet) {
        const auto underscore = row.id.find('_');
        const std::string prefix = underscore == std::string::npos ? "" : row.id.substr(0, underscore + 1);
        if (prefix != "TaskName_" && prefix != "TaskDescription_") refuse(row.id + ": neither a task name nor a description");
        const std::string ids = row.id.substr(underscore + 1);
        const auto dots = ids.find("..");
        int first = 0, last = 0;
        // stoi throws its own exceptions for text that is no number or does not fit an int. They
        // are turned into a SheetError that names the row.
        try {
            first = std::stoi(ids.substr(0, dots));
            last = dots == std::string::npos ? first : std::stoi(ids.substr(dots + 2));
        } catch (const std::exception&) {
            refuse(row.id + ": no task id");
        }
        if (last < first) refuse(row.id + ": a run that ends before it starts");
        // Only a single id may be missing from the task table. A run must consist of known tasks
        // throughout, so a gap inside it is refused below.
        if (first == last && !taskIds.count(first)) {
            // A text kept for an id the task table does not hold: there is no row to take a number from.
            if (row.cn.find('{') != std::string::npos || row.en.find('{') != std::string::npos) refuse(row.id + ": a token for no task");
            // Registered only so that a second row for the same id is caught. The output loop
            // never looks this key up, as it goes by the ids in the task table; the text is
            // written from loose instead.
            if (!byKey.emplace(prefix + std::to_string(first), &row).second) refuse(row.id + ": again");
            loose.push_back(&row);
            continue;
        }
        for (int id = first; id <= last; ++id) {
            if (!taskIds.count(id)) refuse(row.id + ": no task " + std::to_string(id));
            // Covers overlaps as well as plain repeats: with "TaskName_1..5" read, a later
            // "TaskName_3" is refused. Names and descriptions do not collide, because the prefix
            // is part of the key.
            if (!byKey.emplace(prefix + std::to_string(id), &row).second) refuse(row.id + ": task " + std::to_string(id) + " again");
        }
    }
    Json rows = Json::array();
    rows.push_back(Json{{"ID", ""}, {"CN", ""}, {"EN", ""}});
    for (const auto& task : taskCsv.at("rows")) {
        const std::string id = std::to_string(task.at("TaskID").get<int>());
        for (const char* prefix : {"TaskName_", "TaskDescription_"}) {
            const auto it = byKey.find(prefix + id);
            if (it == byKey.end()) continue;
            const std::string where = it->second->id + " for task " + id;
            rows.push_back(Json{{"ID", prefix + id},
                                {"CN", expandTask(it->second->cn, true, task, shopPackageCsv, langTowerCsv, where)},
                                {"EN", expandTask(it->second->en, false, task, shopPackageCsv, langTowerCsv, where)}});
        }
    }
    // Kept texts go last, in sheet order and unexpanded; they were checked above to hold no "{".
    for (const auto* row : loose) rows.push_back(Json{{"ID", row->id}, {"CN", row->cn}, {"EN", row->en}});
    return document("written by tools/tablegen from tools/sheets/LangTask/Tasks.tsv, TaskCsv, ShopPackageCsv and LangTowerCsv: edit the sheet, not this file.",
                    std::move(rows));
}

}  // namespace TableRules

namespace TableRules {

namespace {

// The ids a sheet key's id part stands for: "M00001..M00006", "M00216,M00218" or one id.
std::vector<std::string> idsOf(const std::string& part, const std::string& where) {
    std::vector<std::string> out;
    const auto dots = part.find("..");
    if (dots != std::string::npos) {
        const std::string first = part.substr(0, dots), last = part.substr(dots + 2);
        const auto digits = first.find_first_of("0123456789");
        // Both ends must have equal length, the same text before the first digit, and nothing but
        // digits after it. A run mixed with a comma list fails this test.
        if (digits == std::string::npos || first.size() != last.size() || last.compare(0, digits, first, 0, digits) != 0 ||
            first.find_first_not_of("0123456789", digits) != std::string::npos || last.find_first_not_of("0123456789", digits) != std::string::npos)
            refuse(where + ": a run whose ends are not one prefix and digits");
        const long long from = std::stoll(first.substr(digits)), to = std::stoll(last.substr(digits));
        if (to < from) refuse(where + ": a run that ends before it starts");
        for (long long n = from; n <= to; ++n) {
            std::string number = std::to_string(n);
            // Restores the leading zeros: for "M00001..M00006" the number 6 gets four zeros and
            // becomes "M00006". The zero count cannot go below nothing, because no number in the
            // run has more digits than the equally long last id.
            out.push_back(first.substr(0, digits) + std::string(first.size() - digits - number.size(), '0') + number);
        }
        return out;
    }
    std::size_t start = 0;
    for (;;) {
        const auto comma = part.find(',', start);
        out.push_back(part.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // Refuses an empty part, as well as a leading, doubled or trailing comma.
        if (out.back().empty()) refuse(where + ": an empty id");
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

// Maps classes 1 to 6 to a sentence, so 4 gives "害怕火系类英雄。". Any other value gives an empty string,
// which LangMonsterCsv takes as having no class and refuses.
std::string weaknessSentence(int beiKe) {
    static const char* const kinds[] = {"利器", "冰系", "远程", "火系", "钝器", "奥术"};
    return beiKe >= 1 && beiKe <= 6 ? std::string("害怕") + kinds[beiKe - 1] + "类英雄。" : std::string();
}

}  // namespace

std::optional<std::vector<TextSheets::Row>> readMonsterSheet(std::string& error) {
    auto rows = TextSheets::read(sheetsDirectory() / "LangMonster" / "Monsters.tsv", error);
    if (!rows) error = "LangMonster/" + error;
    return rows;
}

// Writes one output row per id a sheet key stands for, so "M00001..M00006" after a family prefix
// becomes six rows in sheet order. The monster table is consulted only for {weakness}; a text
// without that token needs no monster row.
Json LangMonsterCsv(const std::vector<TextSheets::Row>& sheet, const Json& monsterCsv) {
    std::map<std::string, int> beiKe;
    for (const auto& monster : monsterCsv.at("rows")) beiKe[monster.at("ID").get<std::string>()] = monster.at("BeiKe").get<int>();
    std::set<std::string> seen;
    Json rows = Json::array();
    rows.push_back(Json{{"ID", ""}, {"CN", ""}, {"EN", ""}});
    for (const auto& row : sheet) {
        const auto underscore = row.id.find('_');
        if (underscore == std::string::npos) refuse(row.id + ": a key without its family");
        const std::string prefix = row.id.substr(0, underscore + 1);
        for (const auto& id : idsOf(row.id.substr(underscore + 1), row.id)) {
            const std::string key = prefix + id;
            // The set spans the whole sheet, so an id repeated within one list and one covered by
            // two rows are both caught.
            if (!seen.insert(key).second) refuse(row.id + ": " + key + " again");
            // Runs anew for each id, because monsters sharing one sheet row can differ in weakness
            // class. A "{" that does not begin exactly this token is refused, including one cut
            // off at the end of the cell.
            auto fill = [&](const std::string& cell) {
                std::string out = cell;
                const std::string token = "{weakness}";
                for (auto at = out.find('{'); at != std::string::npos; at = out.find('{', at)) {
                    if (out.compare(at, token.size(), token) != 0) refuse(row.id + ": an unknown token in \"" + cell + "\"");
                    const auto it = beiKe.find(id);
                    const std::string sentence = it == beiKe.end() ? std::string() : weaknessSentence(it->second);
                    if (sentence.empty()) refuse(key + ": {weakness} for a monster without a row or a weakness class");
                    out.replace(at, token.size(), sentence);
                    // Continues the search behind the inserted sentence, so only text from the
                    // sheet cell is scanned for tokens.
                    at += sentence.size();
                }
                return out;
            };
            rows.push_back(Json{{"ID", key}, {"CN", fill(row.cn)}, {"EN", fill(row.en)}});
        }
    }
    return document("written by tools/tablegen from tools/sheets/LangMonster/Monsters.tsv and MonsterCsv: edit the sheet, not this file.",
                    std::move(rows));
}

}  // namespace TableRules
