// The equipment and material texts from their sheets.
#include "tools/EquipTexts.hpp"

#include <map>
#include <set>

#include "tools/EquipTables.hpp"

namespace TableRules {

namespace {

// Every breach of a sheet rule in these functions ends here, so one bad row stops the whole table
// and no partly built one is returned.
[[noreturn]] void refuse(const std::string& what) { throw SheetError(what); }

constexpr int kLastItemClass = 15;  // classes 16 to 20 have texts but no items, heroes or English
constexpr int kLastClass = 20;

// `steps` is the highest step, counted from 0 and included: {3, 1, 2} stands for the three ids of
// steps 0, 1 and 2.
struct Base {
    int star;
    int branch;
    int steps;
};
// The chain bases of one class and slot, with their number of steps; star 5 only in classes 16 to 20.
std::vector<Base> basesOf(int cls) {
    // These bases give 2 + 3 + 3 + 4 + 4 ids and one for star 1, 17 a slot, so 17 x 3 slots x 15
    // classes = 765 ids.
    std::vector<Base> bases = {{1, 1, 0}, {2, 1, 1}, {3, 1, 2}, {3, 2, 2}, {4, 1, 3}, {4, 2, 3}};
    // The two star-5 bases add 5 ids each, 27 a slot, so classes 16 to 20 have 27 x 3 x 5 = 405
    // ids.
    if (cls > kLastItemClass) bases.insert(bases.end(), {{5, 1, 4}, {5, 2, 4}});
    return bases;
}

// Without a step it gives the id of the base itself, which is the key of the sheets and of
// `Chains`. `b.steps` plays no part in the id.
std::string idOf(int cls, int slot, const Base& b, int step = 0) { return equipId({cls, slot, b.star, b.branch, step}); }

// An index of one sheet's rows by id that also remembers which rows were asked for, so that rows
// nobody needs can be refused at the end. It holds pointers into the caller's vector, which must
// outlive it and must not grow or move meanwhile.
class Sheet {
public:
    Sheet(const char* file, const std::vector<TextSheets::Row>& rows) : file_(file) {
        // emplace keeps the first row of an id and passes over a later one.
        for (const auto& row : rows) rows_.emplace(row.id, &row);
    }
    // For rows that may be absent: gives null then, and marks a row as used only when it exists.
    [[nodiscard]] const TextSheets::Row* find(const std::string& id) {
        const auto it = rows_.find(id);
        if (it == rows_.end()) return nullptr;
        used_.insert(id);
        return it->second;
    }
    // For rows that must exist: a missing one throws with the sheet and id named.
    [[nodiscard]] const TextSheets::Row& at(const std::string& id) {
        const auto* row = find(id);
        if (!row) refuse(file_ + ": no row " + id);
        return *row;
    }
    // Call it only after the last lookup, because a row not asked for by then counts as belonging
    // to nothing. It throws at the first such row in id order.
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

struct Texts {
    std::string cn;
    std::string en;
};

// Every chain base's name and description, read and checked once.
struct Chains {
    // Both maps are keyed by base id, without a step, and have an entry for every base of classes
    // 1 to 20. Asking for a stepped id such as "14B2S2T1_1" throws std::out_of_range.
    std::map<std::string, Texts> names;
    std::map<std::string, Texts> descriptions;

    const Texts& name(const std::string& id) const { return names.at(id); }
    const Texts& description(const std::string& id) const { return descriptions.at(id); }
};

// Walks every base of the 20 classes, looks up its rows and copies their texts, so the result
// stays valid after the local indexes are gone. All three table builders start from it and so
// refuse the same broken name and description rows.
Chains chainsOf(const EquipTextSheets& sheets) {
    Sheet names("Names.tsv", sheets.names), descriptions("Descriptions.tsv", sheets.descriptions);
    Chains chains;
    for (int cls = 1; cls <= kLastClass; ++cls)
        for (int slot = 1; slot <= 3; ++slot)
            for (const Base& b : basesOf(cls)) {
                const std::string id = idOf(cls, slot, b);
                // Handled before any lookup, so a star-5 row in either sheet is left unused and
                // refused below.
                if (b.star == 5) {
                    // Reserved, without texts in either language.
                    chains.names[id] = {};
                    chains.descriptions[id] = {};
                    continue;
                }
                const auto& name = names.at(id);
                if (name.cn.empty()) refuse("Names.tsv: " + id + " has no Chinese name");
                // The comparison covers both directions. Up to class 15 the left side is true and
                // an empty English name is refused; above it the left side is false and a filled
                // one is refused.
                if ((cls <= kLastItemClass) == name.en.empty())
                    refuse("Names.tsv: " + id + (cls <= kLastItemClass ? " has no English name" : " is of a class without English"));
                chains.names[id] = {name.cn, name.en};
                // Descriptions are looked up only up to class 15, so a description row for a
                // higher class is refused as unused. An empty English description is accepted.
                if (cls <= kLastItemClass) {
                    const auto& d = descriptions.at(id);
                    if (d.cn.empty()) refuse("Descriptions.tsv: " + id + " has no Chinese text");
                    chains.descriptions[id] = {d.cn, d.en};
                } else {
                    // The reserved classes are described by their names; the game leaves this one chain blank.
                    chains.descriptions[id] = {id == "17B3S4T2" ? std::string() : name.cn, ""};
                }
            }
    names.refuseUnused();
    descriptions.refuseUnused();
    return chains;
}

// Appends the step mark: "流电剑" with "+" and 2 gives "流电剑+2". An empty base stays empty, so the
// star-5 steps do not become a bare "+2".
std::string stepped(const std::string& base, const char* mark, int step) {
    return base.empty() || step == 0 ? base : base + mark + std::to_string(step);
}

std::string trimmedEnd(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

Json row(const std::string& key, const std::string& cn, const std::string& en) { return Json{{"ID", key}, {"CN", cn}, {"EN", en}}; }

// The piece bases of a class and slot: every star-3 and star-4 base, only branch 2 in classes 16 to 20.
std::vector<Base> pieceBasesOf(int cls) {
    // Five classes of 3 slots with 2 bases give 30 pieces; the four bases below give 15 x 3 x 4 =
    // 180 for the other classes.
    if (cls > kLastItemClass) return {{3, 2, 2}, {4, 2, 3}};
    return {{3, 1, 2}, {3, 2, 2}, {4, 1, 3}, {4, 2, 3}};
}

}  // namespace

std::optional<EquipTextSheets> readEquipTextSheets(std::string& error) {
    EquipTextSheets sheets;
    // Each file name is paired with the member it fills, so a new sheet needs one more pair here
    // and a member in the struct.
    const std::pair<const char*, std::vector<TextSheets::Row>*> files[] = {
        {"Names.tsv", &sheets.names}, {"Descriptions.tsv", &sheets.descriptions}, {"Materials.tsv", &sheets.materials}, {"GeneralRows.tsv", &sheets.general}};
    for (const auto& [file, rows] : files) {
        auto read = TextSheets::read(sheetsDirectory() / "LangEquip" / file, error);
        if (!read) {
            // The folder is put before the reader's message. Reading stops at the first sheet that
            // fails, and the sheets already read are dropped.
            error = "LangEquip/" + error;
            return std::nullopt;
        }
        *rows = std::move(*read);
    }
    return sheets;
}

// The blank row and two rows for each of 1,170 ids make 1 + 2 x 1,170 = 2,341.
Json LangEquipCsv(const EquipTextSheets& sheets) {
    const Chains chains = chainsOf(sheets);
    Json rows = Json::array();
    rows.push_back(row("", "", ""));
    for (int cls = 1; cls <= kLastClass; ++cls)
        for (int slot = 1; slot <= 3; ++slot)
            for (const Base& b : basesOf(cls)) {
                const std::string base = idOf(cls, slot, b);
                const Texts& name = chains.name(base);
                const Texts& description = chains.description(base);
                // The bound is included: a star-4 base has steps 0 to 3 and writes eight rows.
                // Step 0 carries the plain name.
                for (int step = 0; step <= b.steps; ++step) {
                    const std::string key = "EquipName_" + idOf(cls, slot, b, step);
                    rows.push_back(row(key, stepped(name.cn, "+", step), stepped(name.en, " +", step)));
                    // The description is not stepped, so all steps of a base repeat the same text.
                    rows.push_back(row(key + "Describe", description.cn, description.en));
                }
            }
    return document("written by tools/tablegen from tools/sheets/LangEquip/Names.tsv and Descriptions.tsv: edit the sheets, not this file.",
                    std::move(rows));
}

// The blank row and two rows for each of 180 + 30 + 4 ids make 1 + 2 x 214 = 429.
Json LangMaterialCsv(const EquipTextSheets& sheets) {
    const Chains chains = chainsOf(sheets);
    Sheet words("Materials.tsv", sheets.materials);
    // The four shared words are fetched first, so a missing one throws before any row is built.
    const auto& shard = words.at("Shard");
    const auto& reserved = words.at("ReservedPiece");
    const auto& pieceDescription = words.at("PieceDescription");
    const auto& stoneDescription = words.at("StoneDescription");
    Json rows = Json::array();
    rows.push_back(row("", "", ""));
    for (int cls = 1; cls <= kLastClass; ++cls)
        for (int slot = 1; slot <= 3; ++slot)
            for (const Base& b : pieceBasesOf(cls)) {
                const std::string base = idOf(cls, slot, b);
                const std::string piece = base + "_pi";
                // The reserved words stand for classes 16 to 20; a lower class replaces both with
                // the name of its own base.
                std::string cn = reserved.cn, en = reserved.en;
                if (cls <= kLastItemClass) {
                    const Texts& name = chains.name(base);
                    cn = name.cn + shard.cn;
                    // The name is trimmed because a space is added before the shard word, and a
                    // trailing one in the sheet would double it. The Chinese is joined without a
                    // space.
                    en = trimmedEnd(name.en) + " " + shard.en;
                }
                rows.push_back(row("MaterialName_" + piece, cn, en));
                rows.push_back(row("MaterialDescribe_" + piece, pieceDescription.cn, pieceDescription.en));
            }
    for (const char* stone : {"Material_03_01", "Material_03_02", "Material_04_01", "Material_04_02"}) {
        const auto& name = words.at(stone);
        rows.push_back(row(std::string("MaterialName_") + stone, name.cn, name.en));
        rows.push_back(row(std::string("MaterialDescribe_") + stone, stoneDescription.cn, stoneDescription.en));
    }
    words.refuseUnused();
    return document("written by tools/tablegen from tools/sheets/LangEquip/Names.tsv and Materials.tsv: edit the sheets, not this file.",
                    std::move(rows));
}

std::string closedWithFullStop(const std::string& description) {
    // Compares bytes, so it works for marks that take several bytes in UTF-8; the size test comes
    // first to keep the subtraction from wrapping.
    auto endsWith = [&](const std::string& end) {
        return description.size() >= end.size() && description.compare(description.size() - end.size(), end.size(), end) == 0;
    };
    if (endsWith("？") || endsWith("……")) return description;
    const std::string close = "”";
    // The stop goes inside the quotation: a text ending in "好”" comes out ending in "好。”".
    if (endsWith(close)) return description.substr(0, description.size() - close.size()) + "。" + close;
    // The text is expected without its own full stop, since one ending in "。" gets a second. An
    // empty text becomes "。" alone.
    return description + "。";
}

// Names give 45 + 15 rows, descriptions 45 + 75, branch-2 pieces 90 + 90 and the second set of
// piece names 60, which makes 420.
std::vector<TextSheets::Row> equipGeneralRows(const EquipTextSheets& sheets) {
    const Chains chains = chainsOf(sheets);
    Sheet departures("GeneralRows.tsv", sheets.general);
    std::vector<TextSheets::Row> rows;
    // Takes the text the rule gives and lets a departure row replace either language. "=" keeps
    // the rule's text for that language. A departure equal to the rule's text is refused, so the
    // sheet holds only real differences.
    auto add = [&](const std::string& key, std::string cn, std::string en) {
        if (const auto* d = departures.find(key)) {
            if (d->cn != "=") {
                if (d->cn == cn) refuse("GeneralRows.tsv: " + key + " CN is the rule's text: write \"=\"");
                cn = d->cn;
            }
            if (d->en != "=") {
                if (d->en == en) refuse("GeneralRows.tsv: " + key + " EN is the rule's text: write \"=\"");
                en = d->en;
            }
        }
        rows.push_back({key, "ours", std::move(cn), std::move(en)});
    };
    const Base s1{1, 1, 0}, s2{2, 1, 1}, s3t1{3, 1, 2}, s3t2{3, 2, 2}, s4t1{4, 1, 3}, s4t2{4, 2, 3};

    // Item names: every star-1 item, and the star-2 items of classes 1 to 5; a few carry the shard word.
    const std::set<std::string> shardNamed = {"1B3S1T1", "4B1S1T1", "4B1S2T1", "4B2S1T1", "4B2S2T1", "4B3S1T1", "4B3S2T1",
                                              "5B1S1T1", "5B1S2T1", "5B2S1T1", "5B2S2T1", "5B3S1T1", "5B3S2T1"};
    std::vector<std::string> named;
    for (int cls = 1; cls <= kLastItemClass; ++cls)
        for (int slot = 1; slot <= 3; ++slot) named.push_back(idOf(cls, slot, s1));
    for (int cls = 1; cls <= 5; ++cls)
        for (int slot = 1; slot <= 3; ++slot) named.push_back(idOf(cls, slot, s2));
    for (const auto& id : named) {
        const Texts& name = chains.name(id);
        // The shard word is capitalised for 1B3S1T1 alone; the other listed ids take it in lower
        // case.
        const std::string en = shardNamed.count(id) ? name.en + (id == "1B3S1T1" ? " Shard" : " shard") : name.en;
        add(id + "Name", name.cn, en);
    }

    // Item descriptions: every star-1 item and the chain bases of classes 1 to 5; an empty English
    // description is written "0", and 5B3S4T2 is kept under a key of its own.
    std::vector<std::string> described;
    for (int cls = 1; cls <= kLastItemClass; ++cls)
        for (int slot = 1; slot <= 3; ++slot) {
            described.push_back(idOf(cls, slot, s1));
            if (cls <= 5)
                for (const Base& b : {s2, s3t1, s3t2, s4t1, s4t2}) described.push_back(idOf(cls, slot, b));
        }
    for (const auto& id : described) {
        const Texts& d = chains.description(id);
        add(id == "5B3S4T2" ? id + "L1Describe" : id + "Describe", closedWithFullStop(d.cn), d.en.empty() ? "0" : d.en);
    }

    // The branch-2 pieces of every class: names and descriptions.
    std::vector<std::string> pieces;
    for (int cls = 1; cls <= kLastItemClass; ++cls)
        for (int slot = 1; slot <= 3; ++slot)
            for (const Base& b : {s3t2, s4t2}) pieces.push_back(idOf(cls, slot, b));
    // All names are added before the first description, which fixes the order of the rows
    // returned.
    for (const auto& id : pieces) add(id + "_piName", chains.name(id).cn + "碎片", chains.name(id).en + " shard");
    for (const auto& id : pieces)
        add(id + "_piDescribe", closedWithFullStop(chains.description(id).cn), "A shard of " + chains.name(id).en + ", waiting to be made whole");

    // A second set of piece names, of classes 1 to 5 ("Nmae" as the game spells it).
    for (int cls = 1; cls <= 5; ++cls)
        for (int slot = 1; slot <= 3; ++slot)
            for (const Base& b : {s3t1, s3t2, s4t1, s4t2}) {
                const std::string id = idOf(cls, slot, b);
                const std::string en = trimmedEnd(chains.name(id).en);
                // Lower case is used from class 4 on, and for two star-4 pieces of class 3.
                const bool lower = cls >= 4 || id == "3B3S4T1" || id == "3B3S4T2";
                // 3B2S3T1 gets no shard word in English, though its Chinese name has one.
                add(id + "_piNmae", chains.name(id).cn + "碎片", id == "3B2S3T1" ? en : en + (lower ? " shard" : " Shard"));
            }
    // Comes after the last add, so what is left are departures whose key no rule above produces.
    departures.refuseUnused();
    return rows;
}

}  // namespace TableRules
