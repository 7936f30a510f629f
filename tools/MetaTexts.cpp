// The achievement texts from their source sheet and the achievement table.
#include "tools/MetaTexts.hpp"

#include <map>
#include <set>

namespace TableRules {

namespace {

[[noreturn]] void refuse(const std::string& what) { throw SheetError(what); }

const char* const kRoman[] = {"Ⅰ", "Ⅱ", "Ⅲ"};
const char* const kLetters[] = {"I", "II", "III"};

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
        i = close;
        if (token == "Ⅰ" || token == "I") {
            if (level < 1 || level > 3) refuse(where + ": a numeral for level " + std::to_string(level));
            out += token == "I" ? kLetters[level - 1] : kRoman[level - 1];
        } else if (token == "n" || token == "n," || token == "n，" || token == "n,4") {
            const std::string style = token == "n" ? "" : token == "n,4" ? "4" : token.substr(1);
            out += groupedNumber(number, style);
        } else {
            refuse(where + ": unknown token {" + token + "}");
        }
    }
    return out;
}

}  // namespace

std::string groupedNumber(long long value, std::string_view style) {
    const std::string digits = std::to_string(value);
    if (style.empty()) return digits;
    const std::size_t every = style == "4" && value >= 100000 ? 4 : 3;
    const std::string mark = style == "，" ? "，" : ",";
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % every == 0) out += mark;
        out += digits[i];
    }
    return out;
}

std::optional<std::vector<TextSheets::Row>> readAchievementSheet(std::string& error) {
    auto rows = TextSheets::read(sheetsDirectory() / "LangAchievement" / "Achievements.tsv", error);
    if (!rows) error = "LangAchievement/" + error;
    return rows;
}

Json LangAchievementCsv(const std::vector<TextSheets::Row>& sheet, const Json& achievementCsv) {
    std::map<std::string, const TextSheets::Row*> byId;
    for (const auto& row : sheet) byId[row.id] = &row;
    std::set<std::string> used;
    auto pick = [&](const std::string& kind, int group, int level) -> const TextSheets::Row& {
        for (const std::string id : {kind + "." + std::to_string(group) + "." + std::to_string(level), kind + "." + std::to_string(group)}) {
            const auto it = byId.find(id);
            if (it == byId.end()) continue;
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
        const long long number = tier.at("Condition1").get<long long>();
        for (const char* kind : {"Name", "Description"}) {
            const auto& row = pick(kind, group, level);
            const std::string where = row.id + " for " + id;
            rows.push_back(Json{{"ID", std::string("Achivement") + kind + "_" + id},
                                {"CN", expand(row.cn, level, number, where)},
                                {"EN", expand(row.en, level, number, where)}});
        }
    }
    for (const auto& row : sheet)
        if (!used.count(row.id)) refuse("the row " + row.id + " belongs to no tier");
    return document("written by tools/tablegen from tools/sheets/LangAchievement/Achievements.tsv and AchievementCsv: edit the sheet, not this file.",
                    std::move(rows));
}

}  // namespace TableRules
