// The equipment and material texts: the key sets built from the id scheme (not from the sheets), the
// empty cells, the step rule, the name and description forms, the names shared and kept apart, the
// hero names inside descriptions, the piece names after their items, and the general table's
// equipment and piece rows against the texts they repeat.
#include "tools/content/ContentCheck.hpp"

#include "core/StringUtil.hpp"
#include "data/Tables.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using ContentCheck::Checker;
// These strings label failures and are passed to ready(), while the lookups go straight to the
// Global tables, so a renamed table must be changed in both places.
constexpr const char* kEquip = "LangEquipCsv";
constexpr const char* kMaterial = "LangMaterialCsv";
constexpr const char* kOther = "LangOtherCsv";

// One chain of items: its unstepped base and the steps 1 to steps that follow it. A chain with
// steps 0 has only the base, and loops over a chain run from 0 to steps inclusive.
struct Base {
    int cls, slot, star, branch, steps;
    // Step 0 gives the bare id and any other step a suffix: class 3, slot 1, star 4, branch 2
    // gives "3B1S4T2", and its step 2 gives "3B1S4T2_2".
    [[nodiscard]] std::string id(int step = 0) const {
        std::string s = std::to_string(cls) + "B" + std::to_string(slot) + "S" + std::to_string(star) + "T" + std::to_string(branch);
        return step ? s + "_" + std::to_string(step) : s;
    }
};

// Every chain base of the scheme: classes 1 to 20, star 5 only in classes 16 to 20.
const std::vector<Base>& bases() {
    // Built once on the first call and constant afterwards, so references and pointers into the
    // list, such as those from baseOf, stay valid for the rest of the run.
    static const std::vector<Base> list = [] {
        std::vector<Base> b;
        for (int cls = 1; cls <= 20; ++cls)
            for (int slot = 1; slot <= 3; ++slot) {
                // Each triple is star, branch, steps. With step 0 included, these six chains give
                // 1 + 2 + 3 + 3 + 4 + 4 = 17 items per class and slot.
                for (const auto& [star, branch, steps] : std::vector<std::array<int, 3>>{{1, 1, 0}, {2, 1, 1}, {3, 1, 2}, {3, 2, 2}, {4, 1, 3}, {4, 2, 3}})
                    b.push_back({cls, slot, star, branch, steps});
                // Two star-5 chains of four steps each add 10 items per slot in these classes. The
                // whole scheme is thus 20 * 3 * 17 + 5 * 3 * 10 = 1170 items.
                if (cls >= 16) b.insert(b.end(), {{cls, slot, 5, 1, 4}, {cls, slot, 5, 2, 4}});
            }
        return b;
    }();
    return list;
}
// Returns null for a place outside the scheme. The callers dereference the result at once, so they
// may only ask for places the scheme holds, such as star 3 or 4 with branch 1 or 2, or another
// slot at the same place as an existing base.
const Base* baseOf(int cls, int slot, int star, int branch) {
    for (const auto& b : bases())
        if (b.cls == cls && b.slot == slot && b.star == star && b.branch == branch) return &b;
    return nullptr;
}

// Decodes UTF-8 so that lengths and positions can be counted in characters instead of bytes. The
// input is taken to be well-formed; the lead byte alone decides how many bytes belong to a
// character.
std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // The mask keeps the payload bits of the lead byte, and each following byte adds six more.
        // For "剑", bytes E5 89 91, that is 5, then 5 << 6 | 9, then that << 6 | 0x11, which gives
        // U+5251.
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // The second condition keeps a sequence cut off at the end of the text from reading past
        // it; the shortened value is still pushed as one character.
        for (int k = 1; k <= extra && i + k < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}
// Covers the basic block of Chinese characters only. Punctuation such as "。" (U+3002), full-width
// forms and Latin letters lie outside it, so a name holding one of them fails the character test
// in names.
bool ideograph(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }
// The size comparison must come first: with a shorter s the unsigned subtraction would wrap round
// and compare would throw.
bool endsWith(const std::string& s, const std::string& end) { return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0; }
bool startsWith(const std::string& s, const std::string& start) { return s.rfind(start, 0) == 0; }
struct Row {
    std::string cn, en;
};
// A missing key gives the same two empty strings as an empty row. Callers can therefore compare
// without a null check, and telling the two cases apart is left to the key checks that use find
// directly.
Row textOf(const Data::TextTable<Global::LangCsvRecord>& table, const std::string& key) {
    const auto* r = table.find(key);
    return r ? Row{r->CN, r->EN} : Row{};
}

// ---- the equipment table ----

void keysAndCells(Checker& c) {
    // The empty key belongs to the scheme, because the table is expected to carry one blank row.
    std::set<std::string> expected = {""};
    std::size_t emptyCn = 0, emptyEn = 0;
    for (const auto& b : bases())
        for (int step = 0; step <= b.steps; ++step)
            for (const std::string& key : {"EquipName_" + b.id(step), "EquipName_" + b.id(step) + "Describe"}) {
                expected.insert(key);
                const auto* r = Global::LangEquipCsv.find(key);
                if (!r) {
                    c.fail(kEquip, key, "ID", "missing");
                    // A missing row is reported once and then left out of the empty-cell counts,
                    // so those totals drop too if the missing cells were meant to be empty.
                    continue;
                }
                const bool description = endsWith(key, "Describe");
                // Chinese is meant to be empty for star 5 (150 items, 300 cells) and for the
                // descriptions of 17B3S4T2 with its three steps (4 cells). With the blank row that
                // makes the 305 counted below.
                const bool cnEmpty = b.star == 5 || (description && b.id() == "17B3S4T2");
                // Classes 16 to 20 have no English at all: 5 * 3 * (17 + 10) = 405 items with two
                // cells each, 810, and the blank row makes 811.
                const bool enEmpty = b.cls >= 16;
                // The comparison works both ways: a text in a cell meant to be empty fails just as
                // an empty cell does where a text is due.
                if (r->CN.empty() != cnEmpty) c.fail(kEquip, key, "CN", cnEmpty ? "meant to be empty" : "empty");
                if (r->EN.empty() != enEmpty) c.fail(kEquip, key, "EN", enEmpty ? "meant to be empty" : "empty");
                emptyCn += r->CN.empty();
                emptyEn += r->EN.empty();
            }
    // The loop above finds keys that are missing, this one finds keys that are too many; together
    // they pin the table to the scheme's exact set of keys.
    for (const auto& e : Global::LangEquipCsv)
        if (!expected.count(e.key)) c.fail(kEquip, e.key, "ID", "a key outside the id scheme");
    // 1170 items with a name and a description each, plus the blank row: 2341.
    c.count(kEquip, "rows", static_cast<long long>(Global::LangEquipCsv.size()), 2341);
    // Only an intact blank row is added to the two counts, so a damaged one also shows up as a
    // total that is one short.
    if (const auto* blank = Global::LangEquipCsv.find(""); !blank || !blank->CN.empty() || !blank->EN.empty())
        c.fail(kEquip, "", "CN/EN", "the blank row is missing or holds a text");
    else ++emptyCn, ++emptyEn;
    c.count(kEquip, "empty Chinese cells", static_cast<long long>(emptyCn), 305);
    c.count(kEquip, "empty English cells", static_cast<long long>(emptyEn), 811);

    // Item classes are exactly the equipment rows; the reserved classes and the test rows have none.
    for (const auto& b : bases())
        for (int step = 0; step <= b.steps; ++step)
            if ((Global::EquipCsv.find(b.id(step)) != nullptr) != (b.cls <= 15))
                c.fail(kEquip, "EquipName_" + b.id(step), "ID", b.cls <= 15 ? "no equipment row" : "a reserved class with an equipment row");
    // Rows of the equipment table outside the scheme are allowed as long as they have no name
    // text. A text found here is also reported above as a key outside the scheme; this message
    // ties it to its equipment row.
    for (const auto& e : Global::EquipCsv)
        if (!expected.count("EquipName_" + e.key) && Global::LangEquipCsv.find("EquipName_" + e.key))
            c.fail(kEquip, "EquipName_" + e.key, "ID", "a test row with a text");
}

// Compares each step with the unstepped base of its chain, not with the step before it, so one
// wrong step doesn't cause failures in those after it.
void steps(Checker& c) {
    for (const auto& b : bases()) {
        const Row name = textOf(Global::LangEquipCsv, "EquipName_" + b.id());
        const Row description = textOf(Global::LangEquipCsv, "EquipName_" + b.id() + "Describe");
        for (int step = 1; step <= b.steps; ++step) {
            const std::string key = "EquipName_" + b.id(step);
            const std::string n = std::to_string(step);
            const Row got = textOf(Global::LangEquipCsv, key);
            // Chinese joins the step without a space and English with one: "X+2" against "X +2".
            // When the base name is empty, the step's name must be empty too, not a bare "+2".
            if (got.cn != (name.cn.empty() ? "" : name.cn + "+" + n)) c.fail(kEquip, key, "CN", "not its base's name and \"+" + n + "\"");
            if (got.en != (name.en.empty() ? "" : name.en + " +" + n)) c.fail(kEquip, key, "EN", "not its base's name and \" +" + n + "\"");
            const Row d = textOf(Global::LangEquipCsv, key + "Describe");
            if (d.cn != description.cn || d.en != description.en) c.fail(kEquip, key + "Describe", "CN/EN", "not its base's description");
        }
    }
}

// The English kind noun of a class and slot at a star level; "" where the game's list names none.
std::string kindNoun(int cls, int slot, int star) {
    // Rows are classes 1 to 15 in order, columns are slots 1 to 3. There is no row for classes 16
    // to 20, so callers must skip those classes before they ask for a noun.
    static const char* const kNouns[15][3] = {
        {"Sword", "Shield", "Helmet"},   {"Wand", "Grimoire", "Cap"},  {"Mitten", "Mitten", "Hood"},    {"Pistol", "Pistol", "Hat"},
        {"Staff", "Orb", "Hat"},         {"Shotgun", "Rope", "Hat"},   {"Feather", "Scroll", "Turban"}, {"Axe", "Axe", "Helm"},
        {"Stick", "Bowl", "Beret"},      {"Broom", "Lamp", "Cape"},    {"Club", "Drumstick", "Skull"},  {"Fan", "Charm", "Hat"},
        {"Bow", "Quiver", "Headband"},   {"Wakizashi", "Shuriken", "Mask"}, {"Gohei", "Bell", "Headwear"}};
    // The star matters only for the two exceptions that follow: class 3 changes from "Mitten" to
    // "Mitt" at star 3 in slots 1 and 2, and slot 2 of class 6 from "Rope" to "Lash" at star 2.
    std::string noun = kNouns[cls - 1][slot - 1];
    if (cls == 3 && slot <= 2 && star >= 3) noun = "Mitt";
    if (cls == 6 && slot == 2 && star >= 2) noun = "Lash";
    return noun;
}
// Checked both ways in names: a listed base fails if its English name does hold the noun, and an
// unlisted one fails if it doesn't. Changing one of these names can therefore mean changing this
// list.
const std::set<std::string> kEnglishWithoutKind = {"13B1S4T1", "13B1S4T2", "14B1S4T1", "14B1S4T2", "14B2S4T1", "14B2S4T2", "14B3S4T1", "14B3S4T2"};
// Bases excused from the Chinese noun check in names. Of the slots that check covers, only the two
// ids of class 14, slot 1 are in this list.
const std::set<std::string> kChineseWithoutKind = {"11B1S4T2", "11B2S4T2", "13B1S4T1", "13B1S4T2", "13B2S4T2", "13B3S4T2",
                                                  "14B1S4T1", "14B1S4T2", "14B2S4T1", "14B2S4T2"};
// The names the game writes against its own title case.
const std::set<std::string> kStyleDepartures = {"KaBoom Pistol"};

// Takes base names and stepped names alike: the step is stripped before the word rules are
// applied, while the length limit counts the whole name.
void englishName(Checker& c, const std::string& key, const std::string& name) {
    std::vector<std::string> words;
    for (std::size_t start = 0;;) {
        const auto blank = name.find(' ', start);
        // At the last word blank is npos, and the huge count is cut to the end of the string by
        // substr. A doubled or trailing space yields an empty word, which then fails the letter
        // test below; so does an empty name.
        words.push_back(name.substr(start, blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    // Only a last word of exactly "+1" to "+4" counts as a step, and only when another word stands
    // before it. Anything else, such as "+5", stays in the list and fails the letter test.
    const bool stepped = words.size() > 1 && words.back().size() == 2 && words.back()[0] == '+' && words.back()[1] >= '1' && words.back()[1] <= '4';
    if (stepped) words.pop_back();
    if (words.empty() || words.size() > 4) c.fail(kEquip, key, "EN", "not 1 to 4 words");
    if (string::utf8Length(name) > 28) c.fail(kEquip, key, "EN", "longer than 28 characters");
    // The name without its step, so that an exception listed by its base name holds for "KaBoom
    // Pistol +2" as well.
    std::string base;
    for (const auto& w : words) base += (base.empty() ? "" : " ") + w;
    const bool departure = kStyleDepartures.count(base) > 0;
    for (const auto& w : words) {
        std::string letters = w;
        // Turns a final possessive into plain letters, "Witch's" into "Witchs", so that one letter
        // test serves all words. An apostrophe anywhere else stays in the word and fails. The
        // typographic apostrophe takes three bytes, hence the step by its size and not by one.
        for (const std::string apostrophe : {"'", "’"})
            if (const auto at = letters.find(apostrophe); at != std::string::npos && letters.substr(at + apostrophe.size()) == "s")
                letters = letters.substr(0, at) + "s";
        const bool latin = !letters.empty() && std::all_of(letters.begin(), letters.end(), [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); });
        if (!latin) {
            c.fail(kEquip, key, "EN", "the word \"" + w + "\" is not Latin letters with a possessive");
            continue;
        }
        // The first letter must be a capital and no later one may be. The small words "of" and
        // "the" pass wherever they stand in the name.
        const bool titled = w == "of" || w == "the" || (letters[0] >= 'A' && letters[0] <= 'Z' && std::none_of(letters.begin() + 1, letters.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }));
        if (!titled && !departure) c.fail(kEquip, key, "EN", "the word \"" + w + "\" breaks title case");
    }
    if (name.find("’") != std::string::npos && base != "Boxer’s Hood") c.fail(kEquip, key, "EN", "a typographic apostrophe");
}

// Chinese names are checked in classes 1 to 20, but English names, kind nouns and uniqueness only
// in classes 1 to 15. Star 5 is skipped since its names are meant to be empty.
void names(Checker& c) {
    std::map<std::string, std::string> chineseOwner, englishOwner;
    for (const auto& b : bases()) {
        if (b.star == 5) continue;
        const std::string key = "EquipName_" + b.id();
        const Row name = textOf(Global::LangEquipCsv, key);
        const auto cps = codePoints(name.cn);
        if (cps.size() < 2 || cps.size() > 6 || !std::all_of(cps.begin(), cps.end(), ideograph))
            c.fail(kEquip, key, "CN", "not 2 to 6 Chinese characters");
        if (b.cls >= 16) continue;
        englishName(c, key, name.en);
        for (int step = 1; step <= b.steps; ++step) englishName(c, "EquipName_" + b.id(step), textOf(Global::LangEquipCsv, "EquipName_" + b.id(step)).en);
        const std::string noun = kindNoun(b.cls, b.slot, b.star);
        // Matches the noun as a whole word: alone, first, last or in the middle. A plain substring
        // search would accept "Cape" for the noun "Cap". "Longbow" is the one compound let
        // through, and only for its own id.
        const bool kind = name.en == noun || startsWith(name.en, noun + " ") || endsWith(name.en, " " + noun) || name.en.find(" " + noun + " ") != std::string::npos ||
                          (b.id() == "13B1S2T1" && name.en == "Longbow");
        // Fails when both sides are equal: the noun is present although the base is listed as
        // lacking it, or it is absent from a base that isn't listed.
        if (kind == (kEnglishWithoutKind.count(b.id()) > 0)) c.fail(kEquip, key, "EN", kind ? "listed without a kind noun, but holds \"" + noun + "\"" : "lacks the kind noun \"" + noun + "\"");
        // emplace leaves the first owner in place when the name is already known, so the message
        // names the earliest base bearing it.
        if (const auto [at, fresh] = chineseOwner.emplace(name.cn, b.id()); !fresh) c.fail(kEquip, key, "CN", "the name of " + at->second + " too");
        // The off-hands of the two-weapon heroes bear their weapon's English name.
        if ((b.cls == 3 || b.cls == 4 || b.cls == 8) && b.slot == 2) {
            const Row weapon = textOf(Global::LangEquipCsv, "EquipName_" + baseOf(b.cls, 1, b.star, b.branch)->id());
            if (name.en != weapon.en) c.fail(kEquip, key, "EN", "not the weapon's English name at the same place");
            // The off-hand is kept out of the uniqueness map, because its name equals the weapon's
            // on purpose and would be reported as a duplicate.
            continue;
        }
        if (const auto [at, fresh] = englishOwner.emplace(name.en, b.id()); !fresh) c.fail(kEquip, key, "EN", "the name of " + at->second + " too");
    }

    // The nouns that change at a grade.
    struct Change {
        // From fromStar on, the Chinese name must hold after, and below it before. For the first
        // entry, 3B1S2T1 needs "拳带" and 3B1S3T1 needs "手套".
        int cls, slot, fromStar;
        const char* before;
        const char* after;
    };
    for (const Change& ch : {Change{3, 1, 3, "拳带", "手套"}, Change{3, 2, 3, "拳绳", "拳套"}, Change{12, 2, 2, "咒", "符"}, Change{14, 1, 3, "短剑", "刃"},
                             Change{15, 3, 3, "头饰", "结"}})
        for (const auto& b : bases())
            if (b.cls == ch.cls && b.slot == ch.slot) {
                if (kChineseWithoutKind.count(b.id())) continue;
                const std::string cn = textOf(Global::LangEquipCsv, "EquipName_" + b.id()).cn;
                const char* noun = b.star < ch.fromStar ? ch.before : ch.after;
                if (cn.find(noun) == std::string::npos) c.fail(kEquip, "EquipName_" + b.id(), "CN", std::string("lacks \"") + noun + "\"");
            }

    // The star-3 names of a slot are built in parallel; the star-4 names of classes 1 to 10 grow from them.
    const std::set<std::string> fresh = {"1B2S4T1", "1B2S4T2", "2B1S4T1", "2B1S4T2", "2B3S4T1", "2B3S4T2", "3B3S4T2", "4B3S4T1",
                                         "4B3S4T2", "5B1S4T2", "6B1S4T2", "6B2S4T1", "6B2S4T2", "10B2S4T1", "10B2S4T2"};
    // Counted over all 60 pairs of class and slot, of which 53 are expected to match. The total
    // alone is checked, so a change that breaks one pair and fixes another leaves it the same.
    int parallel = 0;
    for (int cls = 1; cls <= 20; ++cls)
        for (int slot = 1; slot <= 3; ++slot) {
            const auto one = codePoints(textOf(Global::LangEquipCsv, "EquipName_" + baseOf(cls, slot, 3, 1)->id()).cn);
            const auto two = codePoints(textOf(Global::LangEquipCsv, "EquipName_" + baseOf(cls, slot, 3, 2)->id()).cn);
            // The test for an empty name comes first since back() on an empty vector is undefined;
            // equal sizes then cover the second name as well.
            parallel += !one.empty() && one.size() == two.size() && one.back() == two.back();
            if (cls > 10) continue;
            for (int branch = 1; branch <= 2; ++branch) {
                const auto three = codePoints(textOf(Global::LangEquipCsv, "EquipName_" + baseOf(cls, slot, 3, branch)->id()).cn);
                const std::string id = baseOf(cls, slot, 4, branch)->id();
                const auto four = codePoints(textOf(Global::LangEquipCsv, "EquipName_" + id).cn);
                // Guards the index 1 below. Names this short have already been reported by the 2
                // to 6 character test above.
                if (three.size() < 2 || four.size() < 2) continue;
                // A star-3 name ABCD may grow into ABXD: the first two characters and the last
                // stay, and something else must change. A base listed in fresh must instead break
                // the shared opening, so its entry has to go once the name follows the rule.
                const bool grown = four[0] == three[0] && four[1] == three[1];
                if (fresh.count(id)) {
                    if (grown) c.fail(kEquip, "EquipName_" + id, "CN", "named afresh, but keeps the star-3 name's first two characters");
                } else if (!grown || four.back() != three.back() || four == three) {
                    c.fail(kEquip, "EquipName_" + id, "CN", "does not grow from the star-3 name (its first two characters and its last)");
                }
            }
        }
    c.count(kEquip, "slots whose star-3 Chinese names match in length and last character", parallel, 53);
}

// The theme words a branch carries across a class's slots: English in classes 1 to 15, Chinese in
// 16 to 20.
struct BranchWord {
    // A word applies to every slot in slots at the one star and branch given. Each of those places
    // must exist in the scheme, as branches dereferences baseOf for it.
    int cls;
    std::vector<int> slots;
    int star, branch;
    const char* word;
};
const std::vector<BranchWord>& branchWords() {
    static const std::vector<BranchWord> w = {
        {1, {1, 3}, 3, 1, "Lightning"}, {1, {1, 3}, 4, 1, "Storm"}, {1, {1, 3}, 3, 2, "Thunder"}, {1, {1}, 4, 2, "Sword of Thor"},
        {1, {3}, 4, 2, "Helmet of Zeus"}, {2, {1, 3}, 3, 1, "Ice"}, {2, {1, 3}, 4, 1, "Polar"}, {2, {1, 3}, 3, 2, "Crystal"},
        {2, {1, 3}, 4, 2, "Jade"}, {3, {1, 2}, 3, 1, "Wind"}, {3, {1, 2}, 3, 2, "Shadow"}, {3, {3}, 3, 1, "Windfury Hood"},
        {5, {1, 2}, 3, 2, "Flame"}, {5, {1, 2}, 4, 2, "Firestorm"}, {9, {1, 2, 3}, 4, 1, "Purge"}, {9, {1, 2}, 4, 2, "Buddha"},
        {10, {1, 2}, 3, 1, "Witch's"}, {10, {1, 3}, 4, 1, "Shadow"}, {12, {2, 3}, 3, 1, "Purge"}, {12, {2, 3}, 4, 1, "the Plough"},
        {12, {2, 3}, 3, 2, "Seal"}, {12, {2, 3}, 4, 2, "Immortals"}, {13, {2, 3}, 3, 1, "Hunter's"}, {13, {2, 3}, 3, 2, "Archer's"},
        {13, {2, 3}, 4, 1, "星辰"}, {13, {1, 2, 3}, 4, 2, "风之"}, {14, {1, 2}, 3, 1, "Ninja"}, {14, {1, 2}, 3, 2, "Assassin"},
        {14, {3}, 3, 1, "Assassin"}, {14, {3}, 3, 2, "Ninja"}, {15, {1, 2, 3}, 3, 1, "Psychic's"}, {15, {1, 2, 3}, 4, 1, "Celebration"},
        {15, {1, 2, 3}, 3, 2, "Ritual"}, {15, {1, 2, 3}, 4, 2, "Blessing"}, {16, {1, 2, 3}, 3, 1, "呼魂"}, {16, {1, 2, 3}, 4, 1, "雷神"},
        {16, {1, 2, 3}, 3, 2, "引魂"}, {16, {1, 2, 3}, 4, 2, "风暴"}, {17, {1, 2, 3}, 3, 1, "舞"}, {17, {1, 2, 3}, 3, 2, "击"},
        {18, {1, 2, 3}, 1, 1, "重"}, {18, {1, 2, 3}, 2, 1, "黑铁"}, {18, {1, 2, 3}, 3, 1, "寒铁"}, {18, {1, 2, 3}, 4, 1, "神圣"},
        {18, {1, 2, 3}, 3, 2, "精金"}, {18, {1, 2, 3}, 4, 2, "熔岩"}, {19, {1, 2, 3}, 2, 1, "灵木"}, {19, {1, 2, 3}, 3, 1, "白玉"},
        {19, {1, 2, 3}, 4, 1, "神权"}, {19, {1, 2, 3}, 3, 2, "灵玉"}, {19, {1, 2, 3}, 4, 2, "神威"}, {20, {1, 2, 3}, 2, 1, "黑铁"},
        {20, {1, 2, 3}, 3, 1, "亮银"}, {20, {1}, 3, 2, "龙胆"}, {20, {2}, 3, 2, "龙鳞"}, {20, {3}, 3, 2, "龙翼"}};
    return w;
}

void branches(Checker& c) {
    for (const auto& w : branchWords())
        for (const int slot : w.slots) {
            const std::string key = "EquipName_" + baseOf(w.cls, slot, w.star, w.branch)->id();
            const Row name = textOf(Global::LangEquipCsv, key);
            // The first byte of a Chinese character in UTF-8 is 0x80 or more. This sends the class
            // 13 words "星辰" and "风之" to the Chinese column although their class otherwise uses
            // English ones.
            const bool chinese = w.cls >= 16 || static_cast<unsigned char>(w.word[0]) >= 0x80;
            // A substring is enough here, so a theme word may be part of a longer word.
            if ((chinese ? name.cn : name.en).find(w.word) == std::string::npos) c.fail(kEquip, key, chinese ? "CN" : "EN", std::string("lacks its branch's \"") + w.word + "\"");
        }
    // English star-4 names are made afresh: no word of the star-3 name but the kind noun and "of".
    for (const auto& b : bases()) {
        // The English exists only up to class 15, which is also as far as kindNoun reaches.
        // 6B2S4T2 is exempt from the rule.
        if (b.cls > 15 || b.star != 4 || b.id() == "6B2S4T2") continue;
        const std::string four = textOf(Global::LangEquipCsv, "EquipName_" + b.id()).en;
        // The spaces at both ends let the search below match whole words with " word ", the first
        // and last included.
        const std::string three = " " + textOf(Global::LangEquipCsv, "EquipName_" + baseOf(b.cls, b.slot, 3, b.branch)->id()).en + " ";
        std::size_t start = 0;
        for (std::size_t blank = four.find(' '); start <= four.size(); blank = four.find(' ', start)) {
            const std::string word = four.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
            // If star 3 were "Ice Wand", a star-4 "Polar Ice Wand" would fail on "Ice" but not on
            // the kind noun "Wand". Asking for the noun at star 3 also fits star 4, since no noun
            // changes between the two.
            if (word != "of" && word != kindNoun(b.cls, b.slot, 3) && three.find(" " + word + " ") != std::string::npos)
                c.fail(kEquip, "EquipName_" + b.id(), "EN", "keeps \"" + word + "\" of its star-3 name");
            if (blank == std::string::npos) break;
            start = blank + 1;
        }
    }
}

// Chain bases sharing a description, by language; every other pair of classes 1 to 15 differs.
const std::vector<std::vector<std::string>>& sharedChinese() {
    // The first id of a group must be its earliest in the order of bases(), because shared takes
    // it as the text the others have to repeat.
    static const std::vector<std::vector<std::string>> s = {{"3B1S1T1", "3B2S1T1", "3B3S1T1"}, {"3B1S2T1", "3B2S2T1", "3B3S2T1"},
                                                            {"4B1S1T1", "4B2S1T1"}, {"10B1S3T1", "10B1S3T2"}};
    return s;
}
// Separate from the Chinese groups since the languages differ: 3B3S1T1 shares its Chinese with the
// two mittens, but its English has to be its own.
const std::vector<std::vector<std::string>>& sharedEnglish() {
    static const std::vector<std::vector<std::string>> s = {
        {"3B1S1T1", "3B2S1T1"}, {"3B1S2T1", "3B2S2T1"}, {"3B1S3T1", "3B2S3T1"}, {"3B1S3T2", "3B2S3T2"}, {"3B1S4T1", "3B2S4T1"},
        {"4B1S1T1", "4B2S1T1"}, {"4B1S2T1", "4B2S2T1"}, {"4B1S3T1", "4B2S3T1"}, {"4B1S3T2", "4B2S3T2"}, {"4B1S4T1", "4B2S4T1"},
        {"4B1S4T2", "4B2S4T2"}, {"10B1S3T1", "10B1S3T2"}, {"12B1S2T1", "12B1S3T1", "12B1S3T2"}};
    return s;
}

// Walks the bases in order and remembers the first owner of each text, so listed groups must share
// and all other descriptions must differ. Both directions fail, which keeps the group lists in
// step with the table.
void shared(Checker& c, const std::vector<std::vector<std::string>>& groups, bool chinese) {
    std::map<std::string, int> group;
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (const auto& id : groups[g]) group[id] = static_cast<int>(g);
    std::map<std::string, std::string> owner;
    for (const auto& b : bases()) {
        if (b.cls >= 16) continue;
        const Row d = textOf(Global::LangEquipCsv, "EquipName_" + b.id() + "Describe");
        const std::string& text = chinese ? d.cn : d.en;
        if (text.empty()) continue;
        const auto [at, fresh] = owner.emplace(text, b.id());
        const auto mine = group.find(b.id());
        // A repeated text is allowed only when this base and the first owner are in the same
        // group. The count test must precede group[...], which would otherwise insert an unlisted
        // owner as group 0.
        if (!fresh && (mine == group.end() || !group.count(at->second) || group[at->second] != mine->second))
            c.fail(kEquip, "EquipName_" + b.id() + "Describe", chinese ? "CN" : "EN", "the text of " + at->second + " too");
        // A group member with a new text doesn't repeat the text of its group's first id. That
        // first id itself is naturally new and is left out.
        if (fresh && mine != group.end() && groups[mine->second].front() != b.id())
            c.fail(kEquip, "EquipName_" + b.id() + "Describe", chinese ? "CN" : "EN", "not the text of " + groups[mine->second].front());
    }
}

// Hero names are recognised by a hero's own word, the first two characters of its name, unless that
// word also names a thing ("牛仔" a cowboy, "阴阳" the onmyo of the class word).
void heroNames(Checker& c) {
    std::vector<std::string> heroes;
    for (int type = 1; type <= 20; ++type) {
        // Type 7 gives "TowerName_T0701", type 12 "TowerName_T1201".
        const std::string key = std::string("TowerName_T") + (type < 10 ? "0" : "") + std::to_string(type) + "01";
        if (const auto* r = Global::LangTowerCsv.find(key); r && !r->CN.empty()) heroes.push_back(r->CN);
    }
    // With fewer names the search below would quietly look for fewer heroes, so the shortfall is
    // itself a failure.
    if (heroes.size() != 20) c.fail("LangTowerCsv", "", "", "not 20 hero type names to find in descriptions");
    for (const auto& b : bases()) {
        if (b.cls >= 16) continue;
        const std::string key = "EquipName_" + b.id() + "Describe";
        const std::string text = textOf(Global::LangEquipCsv, key).cn;
        for (const auto& hero : heroes) {
            const auto cps = codePoints(hero);
            // Six bytes are two characters only because Chinese characters of the basic block take
            // three bytes each in UTF-8.
            const std::string word = hero.substr(0, 6);  // two Chinese characters
            // For a two-character hero the word is the whole name, so any match would be correct
            // and there is nothing to check.
            if (cps.size() < 3 || word == "牛仔" || word == "阴阳") continue;
            // Moving on by one byte can't produce a false match inside a character, since in UTF-8
            // a following byte can't be mistaken for a lead byte.
            for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
                if (text.compare(at, hero.size(), hero) == 0) continue;
                // The shrine maiden's bell calls her so.
                if (b.id() == "15B2S3T2" && text.compare(at, std::string("桃子巫女").size(), "桃子巫女") == 0) continue;
                c.fail(kEquip, key, "CN", "names a hero not by the hero's name \"" + hero + "\"");
            }
        }
    }
    // The exception above rests on this phrase, so the description must go on holding it.
    if (textOf(Global::LangEquipCsv, "EquipName_15B2S3T2Describe").cn.find("桃子巫女") == std::string::npos)
        c.fail(kEquip, "EquipName_15B2S3T2Describe", "CN", "lost its \"桃子巫女\"");
}

void descriptions(Checker& c) {
    std::size_t longest = 0;
    std::string longestId;
    for (const auto& b : bases()) {
        if (b.cls >= 16) continue;
        const std::string key = "EquipName_" + b.id() + "Describe";
        const Row d = textOf(Global::LangEquipCsv, key);
        for (const auto& [column, text] : {std::pair<const char*, const std::string&>{"CN", d.cn}, {"EN", d.en}}) {
            if (text.empty()) continue;
            // For Chinese this matters mainly in the two phrase descriptions below; in the others
            // these half-width characters fail the half-width test as well. The full-width "！" is
            // tested separately.
            if (text.find_first_of("0123456789%!\n\r") != std::string::npos) c.fail(kEquip, key, column, "a digit, \"%\", \"!\" or line break");
        }
        const auto cps = codePoints(d.cn);
        if (cps.size() < 3 || cps.size() > 31) c.fail(kEquip, key, "CN", "not 3 to 31 characters");
        if (d.cn.find("。") != std::string::npos || d.cn.find("！") != std::string::npos) c.fail(kEquip, key, "CN", "a \"。\" or \"！\"");
        // Two chains say their Chinese in an English phrase; the others punctuate full-width.
        const bool phrase = b.id() == "5B1S3T1" || b.id() == "7B2S2T1";
        if (!phrase && std::any_of(cps.begin(), cps.end(), [](char32_t ch) { return ch < 0x80; })) c.fail(kEquip, key, "CN", "a half-width character");
        // Ids of equal length are joined with a space, so a tie makes longestId something like "A
        // B" and the comparison with the single id below fails.
        if (cps.size() > longest) longest = cps.size(), longestId = b.id();
        else if (cps.size() == longest) longestId += " " + b.id();
        // An empty English text is already reported by keysAndCells and would only be repeated
        // here.
        if (!d.en.empty() && (string::utf8Length(d.en) < 4 || string::utf8Length(d.en) > 102)) c.fail(kEquip, key, "EN", "not 4 to 102 characters");
    }
    const Row top = textOf(Global::LangEquipCsv, "EquipName_10B3S4T1Describe");
    // 31 characters in 93 bytes means three bytes for each, and 31 is also the upper limit tested
    // above. A longer text therefore needs both places changed.
    if (longestId != "10B3S4T1" || codePoints(top.cn).size() != 31 || top.cn.size() != 93)
        c.fail(kEquip, "EquipName_10B3S4T1Describe", "CN", "not the one longest text, 31 characters in 93 bytes (longest: " + longestId + ")");
    shared(c, sharedChinese(), true);
    shared(c, sharedEnglish(), false);
    heroNames(c);
    // Descriptions that name another item use its name.
    const std::pair<const char*, const char*> naming[] = {{"1B1S4T1", "1B1S3T1"}, {"12B3S3T1", "12B2S3T1"}, {"2B1S1T1", "2B1S1T1"}};
    // The pair with the same id twice asks a description to hold its own item's name. An empty
    // item name would be found in any text, but names reports that case.
    for (const auto& [described, named] : naming) {
        const Row d = textOf(Global::LangEquipCsv, std::string("EquipName_") + described + "Describe");
        const Row n = textOf(Global::LangEquipCsv, std::string("EquipName_") + named);
        if (d.cn.find(n.cn) == std::string::npos) c.fail(kEquip, std::string("EquipName_") + described + "Describe", "CN", "does not name " + n.cn);
    }
    const Row sharper = textOf(Global::LangEquipCsv, "EquipName_1B1S4T1Describe");
    if (sharper.en.find(textOf(Global::LangEquipCsv, "EquipName_1B1S3T1").en) == std::string::npos)
        c.fail(kEquip, "EquipName_1B1S4T1Describe", "EN", "does not name the star-3 sword");
}

// ---- the material table ----

std::string trimmedEnd(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void materials(Checker& c) {
    std::set<std::string> ids;
    // Classes 1 to 15 have pieces for both branches, 15 * 3 * 4 = 180, and classes 16 to 20 for
    // branch 2 only, 5 * 3 * 2 = 30. The four stones make 214.
    for (const auto& b : bases())
        if ((b.star == 3 || b.star == 4) && (b.cls <= 15 || b.branch == 2)) ids.insert(b.id() + "_pi");
    const std::vector<std::string> stones = {"Material_03_01", "Material_03_02", "Material_04_01", "Material_04_02"};
    ids.insert(stones.begin(), stones.end());
    if (ids.size() != 214) c.fail(kMaterial, "", "", std::to_string(ids.size()) + " ids in the scheme, not 214");
    // Two keys for each of the 214 ids and the blank row give the 429 rows counted below.
    std::set<std::string> expected = {""};
    for (const auto& id : ids) expected.insert({"MaterialName_" + id, "MaterialDescribe_" + id});
    for (const auto& e : Global::LangMaterialCsv) {
        if (!expected.count(e.key)) c.fail(kMaterial, e.key, "ID", "a key outside the material ids");
        else if (!e.key.empty() && (e.record->CN.empty() || e.record->EN.empty())) c.fail(kMaterial, e.key, "CN/EN", "an empty cell");
    }
    for (const auto& key : expected)
        if (!Global::LangMaterialCsv.find(key)) c.fail(kMaterial, key, "ID", "missing");
    c.count(kMaterial, "rows", static_cast<long long>(Global::LangMaterialCsv.size()), 429);
    // One direction only: a material row must have an id of the scheme, but an id without a
    // material row isn't reported here.
    for (const auto& e : Global::Material)
        if (!ids.count(e.key)) c.fail(kMaterial, "MaterialName_" + e.key, "ID", "a material row outside the scheme");

    for (const auto& b : bases()) {
        if (b.star != 3 && b.star != 4) continue;
        const std::string piece = b.id() + "_pi";
        if (!ids.count(piece)) continue;
        const Row got = textOf(Global::LangMaterialCsv, "MaterialName_" + piece);
        // The expected name in classes 16 to 20, where no item name is repeated; classes 1 to 15
        // replace it below with the item's name and a suffix.
        Row want{"碎片", "Placeholder"};
        if (b.cls <= 15) {
            const Row item = textOf(Global::LangEquipCsv, "EquipName_" + b.id());
            want = {item.cn + "碎片", trimmedEnd(item.en) + " Shard"};
        }
        if (got.cn != want.cn) c.fail(kMaterial, "MaterialName_" + piece, "CN", "not \"" + want.cn + "\"");
        if (got.en != want.en) c.fail(kMaterial, "MaterialName_" + piece, "EN", "not \"" + want.en + "\"");
        const Row d = textOf(Global::LangMaterialCsv, "MaterialDescribe_" + piece);
        if (d.cn != "装备合成的材料。" || d.en != "A material for composing equipment.") c.fail(kMaterial, "MaterialDescribe_" + piece, "CN/EN", "not the piece description");
    }
    // Matched to stones by index, so the two lists must keep the same order and length: the third
    // entry belongs to "Material_04_01".
    const Row names[] = {{"符文石", "Rune Stone"}, {"精灵石", "Elf Stone"}, {"合成石", "Philosopher's Stone"}, {"破界石", "Soul Stone"}};
    for (std::size_t i = 0; i < stones.size(); ++i) {
        const Row got = textOf(Global::LangMaterialCsv, "MaterialName_" + stones[i]);
        if (got.cn != names[i].cn || got.en != names[i].en) c.fail(kMaterial, "MaterialName_" + stones[i], "CN/EN", "not \"" + names[i].cn + "\" / \"" + names[i].en + "\"");
        const Row d = textOf(Global::LangMaterialCsv, "MaterialDescribe_" + stones[i]);
        if (d.cn != "散发着魔法气息的石头，装备合成的必备材料。" || d.en != "A stone full of magic, needed to compose equipment.")
            c.fail(kMaterial, "MaterialDescribe_" + stones[i], "CN/EN", "not the stone description");
    }
}

// ---- the general table's equipment and piece rows ----

std::string closed(const std::string& d) {
    if (endsWith(d, "？") || endsWith(d, "……")) return d;
    if (endsWith(d, "”")) return d.substr(0, d.size() - std::string("”").size()) + "。”";
    return d + "。";
}

void generalRows(Checker& c) {
    auto name = [](const std::string& id) { return textOf(Global::LangEquipCsv, "EquipName_" + id); };
    auto description = [](const std::string& id) { return textOf(Global::LangEquipCsv, "EquipName_" + id + "Describe"); };
    // Keyed by the general table's own keys, so one loop can check every family and the last loop
    // can look for surplus keys.
    std::map<std::string, Row> want;  // the rule's texts; "" for a cell checked apart
    const std::set<std::string> shardNamed = {"1B3S1T1", "4B1S1T1", "4B1S2T1", "4B2S1T1", "4B2S2T1", "4B3S1T1", "4B3S2T1",
                                              "5B1S1T1", "5B1S2T1", "5B2S1T1", "5B2S2T1", "5B3S1T1", "5B3S2T1"};
    for (const auto& b : bases()) {
        if (b.cls > 15) continue;
        const std::string id = b.id();
        // Classes 1 to 5 have far more rows here: names up to star 2 and descriptions for all
        // chains. Classes 6 to 15 have a name and a description for star 1 only, besides their
        // branch-2 pieces.
        const bool s1 = b.star == 1, low = b.cls <= 5;
        // The ids in shardNamed carry a piece suffix on the item's own English name, with a
        // capital only for 1B3S1T1.
        if (s1 || (low && b.star == 2)) want[id + "Name"] = {name(id).cn, shardNamed.count(id) ? name(id).en + (id == "1B3S1T1" ? " Shard" : " shard") : name(id).en};
        if (s1 || low) {
            const Row d = description(id);
            // An empty English description is expected as "0" here, not as an empty cell.
            want[id == "5B3S4T2" ? id + "L1Describe" : id + "Describe"] = {closed(d.cn), d.en.empty() ? "0" : d.en};
        }
        if (b.star >= 3 && b.branch == 2) {
            want[id + "_piName"] = {name(id).cn + "碎片", name(id).en + " shard"};
            // The empty English marks a cell that is not compared with a rule; the loop below only
            // asks that it isn't empty.
            want[id + "_piDescribe"] = {closed(description(id).cn), ""};
        }
        if (b.star >= 3 && low) {
            const bool lower = b.cls >= 4 || id == "3B3S4T1" || id == "3B3S4T2";
            // The suffix "_piNmae" is matched letter for letter against the table's keys. It
            // exists beside "_piName" for classes 1 to 5, with its own capitals: " shard" in
            // classes 4 and 5 and for two hoods, " Shard" elsewhere, and none for 3B2S3T1.
            want[id + "_piNmae"] = {name(id).cn + "碎片", id == "3B2S3T1" ? name(id).en : name(id).en + (lower ? " shard" : " Shard")};
        }
    }
    // 60 item names, 120 item descriptions, 90 piece names with 90 piece descriptions, and 60
    // "_piNmae" names make 420.
    if (want.size() != 420) c.fail(kOther, "", "", std::to_string(want.size()) + " equipment and piece keys in the scheme, not 420");
    // Where the general table departs from the texts it repeats.
    const std::set<std::string> otherChinese = {"3B2S4T2Describe", "3B1S3T2_piName", "3B1S4T2_piName"};
    int fullStops = 0, pieceFullStops = 0;
    for (const auto& [key, w] : want) {
        const auto* r = Global::LangOtherCsv.find(key);
        if (!r) {
            c.fail(kOther, key, "ID", "missing");
            continue;
        }
        const bool pieceDescription = endsWith(key, "_piDescribe");
        // "_piDescribe" ends in "Describe" too, so pieces have to be ruled out before a key counts
        // as an item description.
        const bool itemDescription = !pieceDescription && endsWith(key, "Describe");
        if (otherChinese.count(key)) {
            // Fails as soon as such a cell agrees with the rule, so the exception can't outlive
            // the difference it stands for.
            if (r->CN == w.cn || r->CN.empty()) c.fail(kOther, key, "CN", "meant to carry another wording");
        } else if (r->CN != w.cn) {
            c.fail(kOther, key, "CN", "not \"" + w.cn + "\"");
        }
        // Counts the table's actual text, not the expected one: 112 of the 120 item descriptions
        // and, below, 84 of the 90 piece descriptions are to end in "。".
        if (itemDescription) fullStops += endsWith(r->CN, "。");
        if (pieceDescription) pieceFullStops += endsWith(r->CN, "。");
        if (pieceDescription) {
            if (r->EN.empty()) c.fail(kOther, key, "EN", "empty");
        } else if (key == "1B1S1T1Describe") {
            // This one English text is expected to end in a line break after the sentence.
            if (r->EN != w.en + "\n") c.fail(kOther, key, "EN", "lost its final line break");
        } else if (r->EN != w.en) {
            c.fail(kOther, key, "EN", "not \"" + w.en + "\"");
        }
        const bool isName = !itemDescription && !pieceDescription;
        // Eight Chinese characters are the longest item name, six, with the two of "碎片" added. The
        // limits for descriptions include the closing "。".
        const std::size_t cnMax = isName ? 8 : 29, enMax = isName ? 31 : 82;
        if (string::utf8Length(r->CN) > cnMax || string::utf8Length(r->EN) > enMax)
            c.fail(kOther, key, "CN/EN", "longer than " + std::to_string(cnMax) + " Chinese or " + std::to_string(enMax) + " English characters");
    }
    c.count(kOther, "item descriptions closed with \"。\"", fullStops, 112);
    c.count(kOther, "piece descriptions closed with \"。\"", pieceFullStops, 84);
    // The one key the general table keeps under another name, and no more than the families.
    if (Global::LangOtherCsv.find("5B3S4T2Describe")) c.fail(kOther, "5B3S4T2Describe", "ID", "kept as 5B3S4T2L1Describe, not here");
    for (const auto& e : Global::LangOtherCsv) {
        const auto& k = e.key;
        // Recognises an equipment key by its shape alone, a leading digit from 1 to 9 and both a
        // "B" and an "S" somewhere after it. A new key of another kind with that shape would be
        // reported here.
        const bool equipment = !k.empty() && k[0] >= '1' && k[0] <= '9' && k.find('B') != std::string::npos && k.find('S') != std::string::npos;
        if (equipment && !want.count(k)) c.fail(kOther, k, "ID", "an equipment or piece key outside the families");
    }
}

void run(Checker& c) {
    // LangTowerCsv isn't asked for here; if its names are absent, heroNames reports that it didn't
    // find 20.
    if (!c.ready("equipment texts", {kEquip, kMaterial, "EquipCsv", "Material"})) return;
    keysAndCells(c);
    steps(c);
    names(c);
    branches(c);
    descriptions(c);
    materials(c);
    // Asked for separately, so that without the general table the checks above still run and only
    // this part is left out.
    if (c.ready("the general table's equipment and piece rows", {kOther})) generalRows(c);
}

// Constructed during static initialisation, this object hands run over under the suite's name;
// nothing else here refers to run.
const ContentCheck::Registered suite{"equipmenttexts", &run};

}  // namespace
