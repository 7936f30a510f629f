// The hero and tower-skill text table from its source sheets.
//
// A hero sheet holds "TypeName", the optional "PieceName" (where the piece is not the type name with
// its piece word), "Saying" for the types the hero table holds, "Name.<base><family>" and
// "Description.<base><family>" for each of its three skill bases and families 00 to 02, and rows
// whose key begins with "Tower", copied as they stand. The common sheet holds "PieceDescription" and
// such copied rows. Names of level L carry steps 1 to L; step s >= 2 adds "+" and s - 1.
#include "tools/HeroTexts.hpp"

#include <cstdio>
#include <map>
#include <set>

#include "tools/TowerSkillTables.hpp"

namespace TableRules {

namespace {

// Lays the sheets out as one table: a blank row, the copied common rows, then for each hero sheet
// its tower names, piece and sayings, skill lines and copied rows. LangTowerCsv drives this. Sheet
// indexes one sheet's rows by id and remembers which were used, so leftovers can be refused once
// the lookups are done. expand fills the tokens of a cell from a Context that ties the text to one
// skill id. A broken sheet ends in a SheetError thrown through refuse, while readHeroTextSheets
// reports a failed read through its error string.
[[noreturn]] void refuse(const std::string& what) { throw SheetError(what); }

// The width is a minimum: 7 gives "07" and 12 stays "12". File names and skill ids are both built
// with it.
std::string twoDigits(int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

// The hero types the hero table leaves out have a fifth level of names and no sayings or pieces.
constexpr int kLastTypeOfTheHeroTable = 15;

class Sheet {
public:
    // Keeps pointers into the caller's rows, so the HeroTextSheet must outlive this object and its
    // vector must not change meanwhile.
    explicit Sheet(const HeroTextSheet& sheet) : file_(sheet.first) {
        for (const auto& row : sheet.second) rows_.emplace(row.id, &row);
    }
    // A hit counts as use even if the caller then drops the row. A miss returns null and marks
    // nothing, which suits optional rows.
    [[nodiscard]] const TextSheets::Row* find(const std::string& id) {
        const auto it = rows_.find(id);
        if (it == rows_.end()) return nullptr;
        used_.insert(id);
        return it->second;
    }
    // For rows a sheet must have: a miss throws, so the caller can use the reference without a
    // test.
    [[nodiscard]] const TextSheets::Row& at(const std::string& id) {
        const auto* row = find(id);
        if (!row) refuse(file_ + ": no row " + id);
        return *row;
    }
    // The rows copied as they stand, in sheet order.
    [[nodiscard]] std::vector<const TextSheets::Row*> copied(const std::vector<TextSheets::Row>& order) {
        // Walks the vector and not rows_, because the map is sorted by id and would lose the
        // sheet's order.
        std::vector<const TextSheets::Row*> out;
        for (const auto& row : order)
            if (row.id.rfind("Tower", 0) == 0) {
                used_.insert(row.id);
                out.push_back(&row);
            }
        return out;
    }
    // Has to run after the last lookup, since a row not yet asked for would be refused too. This
    // is what catches a misspelt key or a family above 02.
    void refuseUnused() const {
        for (const auto& [id, row] : rows_)
            if (!used_.count(id)) refuse(file_ + ": the row " + id + " belongs to nothing");
    }
    [[nodiscard]] const std::string& file() const { return file_; }

private:
    std::string file_;
    std::map<std::string, const TextSheets::Row*> rows_;
    std::set<std::string> used_;
};

// Here where serves the error messages, and skill is borrowed from the tower-skill table. For
// family 2, level 3, digits is "0203".
struct Context {
    std::string where;
    int atkType = 0;               // the hero's AtkType, 0 for a type the hero table lacks
    const Json* skill = nullptr;   // the tower-skill row of the text's id
    std::string digits;            // family and level digits
    int level = 0;
};

// One pass from left to right; text put in for a token is not scanned again, so a token cannot
// produce another token.
std::string expand(const std::string& cell, bool chinese, const Context& c) {
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '{') {
            if (cell[i] == '}') refuse(c.where + ": a \"}\" without its \"{\"");
            out += cell[i];
            continue;
        }
        // Takes the nearest closing brace, so tokens cannot nest: "{a{b}" is read as the token
        // "a{b" and refused as unknown.
        const auto close = cell.find('}', i);
        if (close == std::string::npos) refuse(c.where + ": a \"{\" without its \"}\"");
        const std::string token = cell.substr(i + 1, close - i - 1);
        // Leaves i on the closing brace, and the loop's own step then moves past it.
        i = close;
        if (token == "damage") {
            if (c.atkType != 1 && c.atkType != 2) refuse(c.where + ": {damage} for a hero without an attack type");
            const bool physical = c.atkType == 1;
            const double p = c.skill->at("PDamage").get<double>(), m = c.skill->at("MDamage").get<double>();
            // Just the multiplier of the hero's own kind may be non-zero. For a physical hero,
            // PDamage 1.5 with MDamage 0 passes; both set, or both 0, is refused.
            if ((physical && (p == 0 || m != 0)) || (!physical && (m == 0 || p != 0)))
                refuse(c.where + ": {damage} says " + (physical ? "physical" : "magic") + " but the skill's multipliers disagree");
            out += chinese ? (physical ? "物理伤害" : "魔法伤害") : (physical ? "physical damage" : "magic damage");
        } else if (token == "air") {
            if (c.skill->at("IsSkyOrGround").get<int>() == 1) out += chinese ? "，可以对空" : ", anti-air";
        } else if (token == "digits") {
            out += c.digits;
        } else if (token.rfind("level+", 0) == 0 && token.size() == 7 && token[6] >= '0' && token[6] <= '9') {
            // The length test allows a single digit after the plus: at level 3 "{level+2}" gives
            // "5", while "{level+10}" is refused as unknown.
            out += std::to_string(c.level + (token[6] - '0'));
        } else {
            refuse(c.where + ": unknown token {" + token + "}");
        }
    }
    return out;
}

Json row(const std::string& key, const std::string& cn, const std::string& en) { return Json{{"ID", key}, {"CN", cn}, {"EN", en}}; }

int typeOfFile(const std::string& file) {
    // "Common.tsv" is ten characters long as well, so the prefix test is what turns it into 0.
    if (file.size() != 10 || file.rfind("Hero", 0) != 0 || file.substr(6) != ".tsv") return 0;
    return std::stoi(file.substr(4, 2));
}

}  // namespace

const std::vector<std::string>& heroTextSheetFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> f = {"Common.tsv"};
        for (int type = 1; type <= 20; ++type) f.push_back("Hero" + twoDigits(type) + ".tsv");
        return f;
    }();
    return files;
}

std::optional<std::vector<HeroTextSheet>> readHeroTextSheets(std::string& error) {
    std::vector<HeroTextSheet> sheets;
    for (const std::string& file : heroTextSheetFiles()) {
        // Stops at the first sheet that fails and returns none of those already read.
        auto rows = TextSheets::read(sheetsDirectory() / "LangTower" / file, error);
        if (!rows) {
            error = "LangTower/" + error;
            return std::nullopt;
        }
        sheets.emplace_back(file, std::move(*rows));
    }
    return sheets;
}

Json LangTowerCsv(const std::vector<HeroTextSheet>& sheets, const Json& towerCsv, const Json& towerSkillCsv) {
    std::map<std::string, const Json*> skills;
    for (const auto& r : towerSkillCsv.at("rows")) skills[r.at("SkillID").get<std::string>()] = &r;
    std::map<int, int> atkTypes;
    // Several rows may share a Type; emplace keeps the AtkType of the first.
    for (const auto& r : towerCsv.at("rows")) atkTypes.emplace(r.at("Type").get<int>(), r.at("AtkType").get<int>());

    Json rows = Json::array();
    rows.push_back(row("", "", ""));
    // Found by name, so the common rows lead the table wherever the sheet stands in the vector.
    const HeroTextSheet* commonSheet = nullptr;
    for (const auto& s : sheets)
        if (s.first == "Common.tsv") commonSheet = &s;
    if (!commonSheet) refuse("no Common.tsv");
    Sheet common(*commonSheet);
    const auto& pieceDescription = common.at("PieceDescription");
    for (const auto* r : common.copied(commonSheet->second)) rows.push_back(row(r->id, r->cn, r->en));
    common.refuseUnused();

    for (const auto& s : sheets) {
        const int type = typeOfFile(s.first);
        // Must come before the range check, because typeOfFile gives 0 for the common sheet.
        if (s.first == "Common.tsv") continue;
        if (type < 1 || type > 20) refuse(s.first + ": not a hero sheet HeroNN.tsv");
        Sheet sheet(s);
        const bool held = type <= kLastTypeOfTheHeroTable;
        const auto& typeName = sheet.at("TypeName");
        const std::string tt = twoDigits(type);
        const int places = held ? 10 : 15;
        for (int place = 1; place <= places; ++place) {
            const std::string id = towerId(type, place);
            const auto underscore = id.find('_');
            // The step is the number after the underscore, and an id without one is step 1. So
            // "T0702_1" gets no mark, and a suffix of "_3" gives "+2".
            const int step = underscore == std::string::npos ? 1 : std::stoi(id.substr(underscore + 1));
            const std::string mark = step >= 2 ? "+" + std::to_string(step - 1) : "";
            // An empty English name stays empty and does not become a bare "+2".
            rows.push_back(row("TowerName_" + id, typeName.cn + mark, typeName.en.empty() ? "" : typeName.en + mark));
        }
        const std::string piece = "T" + tt + "01_pi";
        // Both are looked up before the type is known to allow them, so a type above 15 gets the
        // specific refusal below and not the general one for unused rows.
        const auto* pieceName = sheet.find("PieceName");
        const auto* saying = sheet.find("Saying");
        if (held) {
            if (!saying) refuse(s.first + ": no row Saying");
            rows.push_back(row("TowerName_" + piece, pieceName ? pieceName->cn : typeName.cn + "碎片",
                               pieceName ? pieceName->en : typeName.en + " Shard"));
            for (int place = 1; place <= 10; ++place)
                rows.push_back(row("TowerDescription_" + towerId(type, place), saying->cn, saying->en));
            rows.push_back(row("TowerDescription_" + piece, pieceDescription.cn, pieceDescription.en));
        } else if (pieceName || saying) {
            refuse(s.first + ": a type the hero table lacks has no piece or saying rows");
        }

        // The bases in the order the sheet names them.
        std::vector<std::string> bases;
        for (const auto& r : s.second) {
            if (r.id.rfind("Name.", 0) != 0) continue;
            SkillKey key;
            // Appending "01" makes a level-1 skill id that can be taken apart. Counting family 00
            // alone adds a base once although it has three name rows.
            if (!decomposeSkillId(r.id.substr(5) + "01", key) || key.family != 0) continue;
            bases.push_back(key.base);
        }
        if (bases.size() != 3) refuse(s.first + ": " + std::to_string(bases.size()) + " skill bases named by a family-00 name, not 3");
        const auto atk = atkTypes.find(type);
        for (const auto& base : bases)
            for (int family = 0; family <= 2; ++family) {
                const std::string line = base + twoDigits(family);
                const auto& name = sheet.at("Name." + line);
                const auto& description = sheet.at("Description." + line);
                // One line serves five levels: 3 bases, 3 families and 5 levels make 45 ids and 90
                // rows a sheet.
                for (int level = 1; level <= 5; ++level) {
                    const std::string digits = twoDigits(family) + twoDigits(level);
                    const std::string id = base + digits;
                    const auto skill = skills.find(id);
                    // Checked before the Context is built, which dereferences the entry found.
                    if (skill == skills.end()) refuse(s.first + ": the tower-skill table has no " + id);
                    Context c{s.first + " " + id, atk == atkTypes.end() ? 0 : atk->second, skill->second, digits, level};
                    auto cell = [&](const TextSheets::Row& r, bool chinese) {
                        const std::string& text = chinese ? r.cn : r.en;
                        // The test is made per language, so one cell of a row may borrow while the
                        // other holds its own text.
                        if (text != "=00") return expand(text, chinese, c);
                        // Family 00 comes first in the loop, so a later family can never borrow a
                        // cell that is itself "=00".
                        if (family == 0) refuse(c.where + ": \"=00\" in family 00");
                        const auto& first = sheet.at(r.id.substr(0, r.id.size() - 2) + "00");
                        // The borrowed text is expanded with the borrower's Context: in family 02
                        // at level 3, "{digits}" still gives "0203".
                        return expand(chinese ? first.cn : first.en, chinese, c);
                    };
                    rows.push_back(row("TowerSkillName_" + id, cell(name, true), cell(name, false)));
                    rows.push_back(row("TowerSkillDescription_" + id, cell(description, true), cell(description, false)));
                }
            }
        for (const auto* r : sheet.copied(s.second)) rows.push_back(row(r->id, r->cn, r->en));
        sheet.refuseUnused();
    }
    std::set<std::string> keys;
    // Covers generated and copied rows together, so a copied "Tower" row cannot repeat a key made
    // by rule.
    for (const auto& r : rows)
        if (!keys.insert(r.at("ID").get<std::string>()).second) refuse("the key " + r.at("ID").get<std::string>() + " twice");
    return document("written by tools/tablegen from tools/sheets/LangTower/*.tsv and the hero and tower-skill tables: edit the sheets, not this file.",
                    std::move(rows));
}

}  // namespace TableRules
