// The hero and tower-skill texts: the key families and their sizes, the hero names by type and step,
// pieces, sayings, attack-type words and drop boxes, and the skill names and descriptions against the
// tower-skill and hero tables (shared levels, forms, damage kind, anti-air, whose hero a text names).
#include "tools/content/ContentCheck.hpp"

#include "core/StringUtil.hpp"
#include "data/Tables.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <string>
#include <vector>

namespace {

using ContentCheck::Checker;
constexpr const char* kTable = "LangTowerCsv";

// One hero type's names in both languages. kTypes is indexed by type - 1, so the order of its rows
// is the type number.
struct TypeName {
    const char* cn;
    const char* en;
};

// The hero types' names; types 16 to 20 have no English and no piece rows.
const TypeName kTypes[20] = {
    {"洋葱剑士", "Onion Swordsman"},             {"蘑菇术士", "Mushroom Sorceress"},
    {"西兰花拳手", "Broccoli Boxer"},             {"花生枪手", "Peanut Gunner"},
    {"南瓜法师", "Pumpkin Mage"},                {"牛仔莫叔", "Potato Cowboy"},
    {"蓝莓仙灵", "Blueberry Fairy"},             {"番茄狂战士", "Tomato Berserker"},
    {"雪梨云游僧", "Pear Monk"},                  {"樱桃女巫", "Cherry Witch"},
    {"苹果原始人", "Apple Barbarian"},            {"阴阳师莫叔", "Eggplant Onmyoji"},
    {"青菜游侠", "Pakchoi Rogue"},               {"栗子忍者", "Chestnut Ninja"},
    {"桃子女巫", "Peach Miko"},                  {"甘蔗萨满", ""},
    {"香蕉武道家", ""},                           {"榴莲盾卫", ""},
    {"草莓牧师", ""},                            {"萝卜长枪手", ""},
};
// Splits the types in the checks below: types up to this one need English texts, piece rows and
// sayings, while the later ones must have none of these.
constexpr int kHeldTypes = 15;  // the hero table's types; the others have a fifth level of names only
// Type 15's skill texts call the hero so, not by its type name.
constexpr const char* kPeachInSkills = "桃子巫女";

// Family-00 skill names by base, in the order of the skill bases (normal, trigger, active).
const char* const kFamilyZero[20][3][2] = {
    {{"普通攻击", "Basic Attack"}, {"盾牌猛击", "Bash"}, {"雷链斩", "Thunderbolt"}},
    {{"普通攻击", "Basic Attack"}, {"冰冻之环", "Frost Nova"}, {"冰墙", "Frost Wall"}},
    {{"普通攻击", "Basic Attack"}, {"烈风拳", "Gale Fist"}, {"神风", "Hurricane"}},
    {{"普通攻击", "Basic Attack"}, {"穿透射击", "Penetrating Shot"}, {"疯狂射击", "Crazy Shot"}},
    {{"普通攻击", "Basic Attack"}, {"火焰之环", "Flame Wave"}, {"火陨术", "Flame Fall"}},
    {{"普通攻击", "Basic Attack"}, {"套索", "Lasso"}, {"散弹射击", "Shotgun Fire"}},
    {{"普通攻击", "Basic Attack"}, {"真实视域", "True Sight"}, {"热血沸腾", "Blood Boils"}},
    {{"普通攻击", "Basic Attack"}, {"顺劈", "Cleave"}, {"死亡投掷", "Death Throw"}},
    {{"普通攻击", "Basic Attack"}, {"金刚降魔", "Demon Ring"}, {"普渡慈航", "Merciful Crossing"}},
    {{"普通攻击", "Basic Attack"}, {"变形术", "Shape Shift"}, {"化形术", "Transfiguration"}},
    {{"重击", "Thump"}, {"吃块肉", "Eat Meat"}, {"流星击", "Meteor Strike"}},
    {{"普通攻击", "Basic Attack"}, {"沉默领域", "Silent Zone"}, {"百鬼夜行", "Night Parade"}},
    {{"普通攻击", "Basic Attack"}, {"速射", "Rapid Fire"}, {"强力射击", "Strong Shot"}},
    {{"普通攻击", "Basic Attack"}, {"漫天花雨", "Rain of Darts"}, {"瞬闪", "Flash Step"}},
    {{"普通攻击", "Basic Attack"}, {"驱散", "Dispel"}, {"次元黑洞", "Black Hole"}},
    {{"杖击", ""}, {"迷魂鼓", ""}, {"雷神", ""}},
    {{"普通攻击", ""}, {"连环踢", ""}, {"彗星踢", ""}},
    {{"重盾", ""}, {"怒锤", ""}, {"超重击", ""}},
    {{"普通攻击", ""}, {"圣光球", ""}, {"神圣之火", ""}},
    {{"枪刺", ""}, {"气刃斩", ""}, {"龙影分身", ""}},
};

// The family-01 and family-02 names the game gives, by base and family.
struct GivenName {
    const char* line;  // base + family digits
    const char* cn;
    const char* en;
};
// Compared with the text that line() builds, so "PDispel01" means family 01 of PDispel. A family
// that is not listed gets no exact-name test from this table.
const GivenName kGivenNames[] = {
    {"PSmite01", "碎甲猛击", "Shatter Bash"},     {"AThunderSlash01", "破法斩", "Spell Cleaver"},
    {"AThunderSlash02", "绝息斩", "Deathblow"},  {"AIceNova02", "冰爆墙", "Frost Burst Wall"},
    {"PDispel01", "圣盾", "Holy Shield"},        {"durian_basicattack01", "圣盾", ""},
    {"sugarcane_basicattack02", "重击", ""},     {"AShelter01", "神圣之火", ""},
    {"PDisperse01", "圣光球", ""},
};

// Names that stand for more than one family, and the families they stand for.
const std::map<std::string, std::set<std::string>>& sharedNames() {
    // Built once, on the first call, and shared afterwards. skillTexts compares each set for
    // equality, so a family too many fails just as a family too few does.
    static const std::map<std::string, std::set<std::string>> shared = [] {
        std::map<std::string, std::set<std::string>> m;
        // Derived from kFamilyZero instead of being listed, so changing a type's normal attack
        // name there moves the set with it. This relies on kFamilyZero and heroSkillBases keeping
        // the same type order.
        for (int t = 0; t < 20; ++t)
            if (std::string(kFamilyZero[t][0][0]) == "普通攻击") m["普通攻击"].insert(std::string(ContentCheck::heroSkillBases()[static_cast<std::size_t>(t)][0]) + "00");
        m["圣盾"] = {"PDispel01", "durian_basicattack01"};
        m["重击"] = {"apple_basicattack00", "sugarcane_basicattack02"};
        m["神圣之火"] = {"AShelter00", "AShelter01"};
        m["圣光球"] = {"PDisperse00", "PDisperse01"};
        return m;
    }();
    return shared;
}

// The two families of a base whose descriptions share a text, by language.
const std::set<std::string> kSharedChinese = {"AShelter 00 01", "AShotGun 00 02"};
// An entry is the base, a space, the lower family, a space and the higher family, exactly as
// skillTexts builds its pair text. "AShotGun 02 00" would never match.
const std::set<std::string> kSharedEnglish = {"AShotGun 00 01", "AKamiKaze 00 02"};
// The bases whose English descriptions hold digits: all families, or the one family named.
const std::set<std::string> kDigitLines = {"PTripleShoot00", "PTripleShoot01", "PTripleShoot02", "AShotGun02", "AShapeV02", "PAxeWave02"};
// The one family whose English changes over its levels: the stack count, level + 2.
constexpr const char* kStackLine = "PAxeWave02";

// Pads to two digits without cutting longer numbers: 3 gives "03" and 100 gives "100". The buffer
// has room for any int.
std::string twoDigits(int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

// Decodes UTF-8 so that lengths and character classes work on characters, not bytes. The lead byte
// tells how many bytes follow, and each of those adds six bits: EF BC 8C becomes U+FF0C, the "，".
// It expects well-formed text and validates nothing.
std::vector<char32_t> codePoints(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t value = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // The bound on the text's end keeps a sequence cut short from being read past the last
        // byte.
        for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < text.size(); ++k)
            value = (value << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(value);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Punctuation lies outside this range, so "，" is no Han character here and the description check
// has to allow it separately.
bool isHan(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }
// Sees the ASCII digits only; a number written in Chinese characters does not count as a digit.
bool hasDigit(std::string_view text) { return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }); }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
std::size_t length(std::string_view text) { return string::utf8Length(text); }
// Counts matches that do not overlap. part must not be empty, because the search moves on by its
// size and would otherwise stay in place for good.
std::size_t countOf(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}
std::string lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // the bytes of Chinese text can be where char is signed.
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A tower id taken apart: "T" tt ll, "_" s from level 02 on.
struct HeroId {
    // For "T0302_1" these are 3, 2 and 1. The short form "T0301" carries no step and is read as
    // step 1.
    int type = 0, level = 0, step = 0;
};
// Accepts "T0301" and "T0302_2"; rejects "T0301_1", since the long form starts at level 02, and
// "T0302_3", since a step may not exceed its level. The type may be any two digits. out can be
// partly filled on failure, so read it only after true.
bool heroId(std::string_view id, HeroId& out) {
    if (id.size() < 5 || id[0] != 'T') return false;
    for (std::size_t i = 1; i < 5; ++i)
        if (id[i] < '0' || id[i] > '9') return false;
    out.type = (id[1] - '0') * 10 + (id[2] - '0');
    out.level = (id[3] - '0') * 10 + (id[4] - '0');
    // Without a step the id must be level 01: "T0101" passes, "T0201" is type 2 at level 1 and
    // passes too, but "T0102" fails.
    if (id.size() == 5) {
        out.step = 1;
        return out.level == 1;
    }
    if (id.size() != 7 || id[5] != '_' || id[6] < '1' || id[6] > '9') return false;
    out.step = id[6] - '0';
    return out.level >= 2 && out.step <= out.level;
}

// The reverse of heroId: 3, 2, 2 gives "T0302_2". At level 1 the step is left out, so a caller
// passes 1 there.
std::string heroIdText(int type, int level, int step) { return "T" + twoDigits(type) + twoDigits(level) + (level > 1 ? "_" + std::to_string(step) : ""); }

struct SkillLine {
    int type = 0;  // 1 .. 20
    int kind = 0;  // 0 normal, 1 trigger, 2 active
    std::string base;
};
// Finds a skill's type and kind from its base. It is a sorted map, so skillTexts visits the bases
// by name and not by type.
const std::map<std::string, SkillLine>& skillBases() {
    static const std::map<std::string, SkillLine> all = [] {
        std::map<std::string, SkillLine> m;
        for (int t = 0; t < 20; ++t)
            for (int k = 0; k < 3; ++k) {
                const std::string base = ContentCheck::heroSkillBases()[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)];
                // The type is stored counting from 1 while the arrays count from 0, so readers of
                // kTypes and kFamilyZero subtract 1 again.
                m[base] = SkillLine{t + 1, k, base};
            }
        return m;
    }();
    return all;
}
// A skill id of families 00 to 02: its base, family and level.
bool skillId(std::string_view id, SkillLine& line, int& family, int& level) {
    // At least one character must stand before the four digits. The test also keeps the unsigned
    // subtractions below from wrapping around on short ids.
    if (id.size() < 5) return false;
    for (std::size_t i = id.size() - 4; i < id.size(); ++i)
        if (id[i] < '0' || id[i] > '9') return false;
    // "PAxeWave0203" splits into base "PAxeWave", family 2 and level 3. A base has to match whole,
    // so an unknown one ends the test here.
    const auto it = skillBases().find(std::string(id.substr(0, id.size() - 4)));
    if (it == skillBases().end()) return false;
    line = it->second;
    family = (id[id.size() - 4] - '0') * 10 + (id[id.size() - 3] - '0');
    level = (id[id.size() - 2] - '0') * 10 + (id[id.size() - 1] - '0');
    // line, family and level are already written when this range test fails: "PAxeWave0301" leaves
    // family at 3 and returns false. Use them only after true.
    return family <= 2 && level >= 1 && level <= 5;
}

// Null when the key has no row, so each caller tests the result before reading it.
const Global::LangCsvRecord* text(std::string_view key) { return Global::LangTowerCsv.find(key); }

// Every key in its family, the family sizes, the empty cells and the rows each id must have.
void families(Checker& c) {
    std::map<std::string, long long> rows, emptyEnglish;
    for (const auto& e : Global::LangTowerCsv) {
        const auto& r = *e.record;
        // Stays empty when no branch below claims the key. The numbers in the branches are prefix
        // lengths: 10, 15, 17 and 22 for the name and description prefixes, plus 3 for "_pi". The
        // size tests come first so that the subtractions cannot wrap around.
        std::string family;
        HeroId h;
        SkillLine line;
        int f = 0, l = 0;
        const std::string& key = e.key;
        if (key.empty()) family = "blank row";
        else if (key.rfind("TowerName_", 0) == 0 && key.size() > 13 && key.substr(key.size() - 3) == "_pi" && heroId(key.substr(10, key.size() - 13), h) && h.level == 1)
            family = "piece names";
        else if (key.rfind("TowerName_", 0) == 0 && heroId(key.substr(10), h)) family = "hero names";
        else if (key.rfind("TowerDescription_", 0) == 0 && key.size() > 20 && key.substr(key.size() - 3) == "_pi" &&
                 heroId(key.substr(17, key.size() - 20), h) && h.level == 1)
            family = "piece descriptions";
        else if (key.rfind("TowerDescription_", 0) == 0 && heroId(key.substr(17), h)) family = "hero sayings";
        else if (key.rfind("TowerSkillName_", 0) == 0 && skillId(key.substr(15), line, f, l)) family = "skill names";
        else if (key.rfind("TowerSkillDescription_", 0) == 0 && skillId(key.substr(22), line, f, l)) family = "skill descriptions";
        else if (key == "Tower_Atktype" || key == "Tower_Atktype1") family = "attack-type words";
        else if (key.size() == 17 + 4 && key.rfind("Tower_Drop_Box_0", 0) == 0 && key[16] >= '1' && key[16] <= '4' && key.substr(17) == "Name")
            family = "drop-box texts";
        else if (key.size() == 17 + 8 && key.rfind("Tower_Drop_Box_0", 0) == 0 && key[16] >= '1' && key[16] <= '4' && key.substr(17) == "Describe")
            family = "drop-box texts";
        if (family.empty()) {
            c.fail(kTable, key, "ID", "a key of no family");
            // An unknown key joins no family count, but it still counts in the table's total at
            // the end.
            continue;
        }
        if (r.ID != key) c.fail(kTable, key, "ID", "differs from the key");
        ++rows[family];
        // Adds 1 for an empty cell and 0 otherwise. The entry is created even when nothing is
        // empty.
        emptyEnglish[family] += r.EN.empty();
        // Works both ways: a keyed row needs a Chinese text, and the blank row must not have one.
        if (r.CN.empty() != key.empty()) c.fail(kTable, key, "CN", key.empty() ? "the blank row holds a text" : "empty");
        if (key.empty() && !r.EN.empty()) c.fail(kTable, key, "EN", "the blank row holds a text");
        // Loops over pointers to the two cells so that comparing the address tells which column to
        // report.
        for (const auto* cell : {&r.CN, &r.EN})
            if (contains(*cell, "\n") || contains(*cell, "\t")) c.fail(kTable, key, cell == &r.CN ? "CN" : "EN", "more than one line");
    }
    // Each pair is rows, then rows with empty English. Hero names: 15 types with 10 rows (1 + 2 +
    // 3 + 4 steps) and 5 types with 15 rows make 150 + 75 = 225, and the 75 have no English. Skill
    // texts: 20 types * 3 kinds * 3 families * 5 levels = 900, of which 5 * 3 * 3 * 5 = 225 have
    // none.
    const std::pair<const char*, std::pair<long long, long long>> sizes[] = {
        {"hero names", {225, 75}},        {"piece names", {15, 0}},       {"hero sayings", {150, 0}},
        {"piece descriptions", {15, 0}},  {"skill names", {900, 225}},    {"skill descriptions", {900, 225}},
        {"attack-type words", {2, 0}},    {"drop-box texts", {8, 0}},     {"blank row", {1, 1}},
    };
    for (const auto& [family, size] : sizes) {
        c.count(kTable, family, rows[family], size.first);
        c.count(kTable, std::string(family) + " with an empty English text", emptyEnglish[family], size.second);
    }
    // The sum of the family sizes above, so a changed size has to be carried over here as well.
    c.count(kTable, "rows", static_cast<long long>(Global::LangTowerCsv.size()), 2216);
}

// Names of every type, level and step; pieces; sayings; the words and the drop boxes.
void heroTexts(Checker& c) {
    for (int type = 1; type <= 20; ++type) {
        const TypeName& names = kTypes[type - 1];
        const bool held = type <= kHeldTypes;
        for (int level = 1; level <= 5; ++level)
            for (int step = 1; step <= level; ++step) {
                const std::string id = heroIdText(type, level, step);
                const auto* row = text("TowerName_" + id);
                // Types up to 15 have names at levels 1 to 4, the others at all five. The loop
                // still visits level 5 for every type so that a name that should not exist is
                // reported.
                const bool meant = held ? level <= 4 : true;
                if (!meant) {
                    if (row) c.fail(kTable, "TowerName_" + id, "ID", "types 1 to 15 have no names at level 05");
                    continue;
                }
                if (!row) {
                    c.fail(kTable, "TowerName_" + id, "ID", "the hero name is missing");
                    continue;
                }
                // Step 1 has no mark and each further step shows one less than its number:
                // "T0303_2" must read "西兰花拳手+1" and "Broccoli Boxer+1".
                const std::string mark = step >= 2 ? "+" + std::to_string(step - 1) : "";
                if (row->CN != names.cn + mark) c.fail(kTable, "TowerName_" + id, "CN", "not \"" + std::string(names.cn) + mark + "\"");
                const std::string en = held ? names.en + mark : "";
                if (row->EN != en) c.fail(kTable, "TowerName_" + id, "EN", "not \"" + en + "\"");
            }
        // A piece belongs to the type and not to a level, so its id is always built on level 01,
        // such as "T0301_pi".
        const std::string piece = heroIdText(type, 1, 1) + "_pi";
        const auto* pieceName = text("TowerName_" + piece);
        const auto* pieceText = text("TowerDescription_" + piece);
        if (!held) {
            if (pieceName || pieceText) c.fail(kTable, "TowerName_" + piece, "ID", "types 16 to 20 have no piece rows");
            if (text("TowerDescription_" + heroIdText(type, 1, 1))) c.fail(kTable, "TowerDescription_" + heroIdText(type, 1, 1), "ID", "types 16 to 20 have no sayings");
            // Nothing is left to compare for these types; the saying tests below apply to the
            // first fifteen only.
            continue;
        }
        if (!pieceName || !pieceText) {
            c.fail(kTable, "TowerName_" + piece, "ID", "the piece's name or description is missing");
        } else {
            if (pieceName->CN != std::string(names.cn) + "碎片") c.fail(kTable, "TowerName_" + piece, "CN", "not the type name + \"碎片\"");
            const std::string en = std::string(names.en) + " Shard";
            if (pieceName->EN != en) c.fail(kTable, "TowerName_" + piece, "EN", "not \"" + en + "\"");
            if (pieceText->CN != "可用于召唤或进阶此英雄" || pieceText->EN != "Used to summon or advance this hero.")
                c.fail(kTable, "TowerDescription_" + piece, "CN/EN", "not the piece description");
        }
        // One saying in all ten rows of the type.
        const auto* first = text("TowerDescription_" + heroIdText(type, 1, 1));
        // Without the level-01 saying there is no text to compare the other rows with, so the rest
        // of this type's saying tests are skipped.
        if (!first) continue;
        for (int level = 1; level <= 5; ++level)
            for (int step = 1; step <= level; ++step) {
                const std::string key = "TowerDescription_" + heroIdText(type, level, step);
                const auto* row = text(key);
                // Level 5 is visited only to make sure that no saying stands there.
                if (level == 5) {
                    if (row) c.fail(kTable, key, "ID", "sayings only for the hero table's ids");
                } else if (!row) {
                    c.fail(kTable, key, "ID", "the saying is missing");
                } else if (row->CN != first->CN || row->EN != first->EN) {
                    c.fail(kTable, key, "CN/EN", "not the type's saying");
                }
            }
        const std::string key = "TowerDescription_" + heroIdText(type, 1, 1);
        const std::string ellipsis = "…………";
        // The unquoted saying would fail the quote test, hence its own branch. Its four characters
        // still fit both length ranges below.
        if (type == 9) {
            if (first->CN != ellipsis || first->EN != ellipsis) c.fail(kTable, key, "CN/EN", "type 9 says four ellipsis marks");
        } else {
            auto quoted = [&](const std::string& t, std::string_view open, std::string_view close) {
                // The size test is strict, so at least one byte must stand between the marks.
                // Sizes come from the marks themselves because the curly ones take several bytes
                // each.
                return t.size() > open.size() + close.size() && t.rfind(open, 0) == 0 && t.compare(t.size() - close.size(), close.size(), close) == 0;
            };
            if (!quoted(first->CN, "“", "”")) c.fail(kTable, key, "CN", "not in “ and ”");
            // The Chinese saying has curly marks for every type, while in English only type 7
            // does; plain marks there are a failure.
            if (type == 7 ? !quoted(first->EN, "“", "”") : !quoted(first->EN, "\"", "\"")) c.fail(kTable, key, "EN", type == 7 ? "not in “ and ”" : "not in plain double quotes");
        }
        // The limits count characters, with the quotation marks included.
        if (length(first->CN) < 3 || length(first->CN) > 35) c.fail(kTable, key, "CN", std::to_string(length(first->CN)) + " characters, not 3 to 35");
        if (length(first->EN) < 4 || length(first->EN) > 105) c.fail(kTable, key, "EN", std::to_string(length(first->EN)) + " characters, not 4 to 105");
        if (hasDigit(first->CN) || hasDigit(first->EN) || contains(first->CN, "%") || contains(first->EN, "%")) c.fail(kTable, key, "CN/EN", "a digit or a placeholder");
        // clauses needs a comma in both languages, comma in either. A comma in the English text
        // alone therefore fails for type 8, which lacks clauses, and for any other type, which has
        // comma.
        const bool clauses = contains(first->CN, "，") && contains(first->EN, ",");
        const bool comma = contains(first->CN, "，") || contains(first->EN, ",");
        if (type == 8 ? !clauses : comma) c.fail(kTable, key, "CN/EN", type == 8 ? "type 8's saying has several clauses" : "only type 8's saying has several clauses");
    }
    // Type 8 says the longest line in both languages.
    const auto* longest = text("TowerDescription_T0801");
    // Another type's saying must be strictly shorter in both languages; an equal length is
    // reported too. Without type 8's row the loop does not run at all.
    for (int type = 1; type <= kHeldTypes && longest; ++type) {
        const auto* row = text("TowerDescription_" + heroIdText(type, 1, 1));
        if (type != 8 && row && (length(row->CN) >= length(longest->CN) || length(row->EN) >= length(longest->EN)))
            c.fail(kTable, "TowerDescription_" + heroIdText(type, 1, 1), "CN/EN", "as long as type 8's saying or longer");
    }
    const auto* physical = text("Tower_Atktype");
    const auto* magic = text("Tower_Atktype1");
    if (!physical || physical->CN != "物理攻击英雄" || physical->EN != "Physical attack hero") c.fail(kTable, "Tower_Atktype", "CN/EN", "not the physical attack words");
    if (!magic || magic->CN != "魔法攻击英雄" || magic->EN != "Magic attack hero") c.fail(kTable, "Tower_Atktype1", "CN/EN", "not the magic attack words");
    const std::pair<const char*, const char*> boxes[4] = {{"番茄狂战士", "Tomato Berserker"}, {"蓝莓仙灵", "Blueberry Fairy"}, {"西兰花拳手", "Broccoli Boxer"}, {"花生枪手", "Peanut Gunner"}};
    for (int n = 1; n <= 4; ++n) {
        const std::string prefix = "Tower_Drop_Box_0" + std::to_string(n);
        const auto* name = text(prefix + "Name");
        if (!name || name->CN != boxes[n - 1].first || name->EN != boxes[n - 1].second) c.fail(kTable, prefix + "Name", "CN/EN", "not the box's hero name");
        const auto* about = text(prefix + "Describe");
        // An absent row is not reported here; it shows in families as a drop-box count below 8.
        if (!about) continue;
        // Runs the same test on both languages, each with its own dash and length range. The
        // tuples hold references into the row, so no text is copied.
        for (const auto& [column, cell, mark, low, high] :
             {std::tuple<const char*, const std::string&, std::string_view, std::size_t, std::size_t>{"CN", about->CN, "——", 23, 37}, {"EN", about->EN, "--", 79, 111}}) {
            // The mark must occur once, with text before and after it. The count is tested first,
            // so at is a real position by the time the other two tests use it.
            const auto at = cell.find(mark);
            if (countOf(cell, mark) != 1 || at == 0 || at + mark.size() >= cell.size()) c.fail(kTable, prefix + "Describe", column, "not a title, \"" + std::string(mark) + "\" and a sentence");
            if (length(cell) < low || length(cell) > high) c.fail(kTable, prefix + "Describe", column, std::to_string(length(cell)) + " characters, not " + std::to_string(low) + " to " + std::to_string(high));
        }
    }
    // Every hero and piece a screen can show has its rows.
    for (const auto& e : Global::TowerCsv)
        for (const char* prefix : {"TowerName_", "TowerDescription_"})
            if (!text(prefix + e.key)) c.fail(kTable, prefix + e.key, "ID", "the hero table's id has no row");
    for (const auto& e : Global::TowerPieces) {
        HeroId h;
        // Cuts the three characters of "_pi" off the key and reads the rest as a hero id. A key
        // shorter than that becomes an empty text, which heroId rejects. Pieces of types above 15
        // need no texts.
        const bool held = heroId(e.key.substr(0, e.key.size() >= 3 ? e.key.size() - 3 : 0), h) && h.type <= kHeldTypes;
        for (const char* prefix : {"TowerName_", "TowerDescription_"})
            if (held && !text(prefix + e.key)) c.fail(kTable, prefix + e.key, "ID", "the piece of the tower pieces table has no row");
    }
}

std::string line(const SkillLine& s, int family) { return s.base + twoDigits(family); }

// The two pointers are set together, so testing name is enough before reading either one.
struct Family {
    const Global::LangCsvRecord* name = nullptr;
    const Global::LangCsvRecord* description = nullptr;
};

// The level-01 texts of a base's family after checking that its five levels share them.
Family levels(Checker& c, const SkillLine& s, int family) {
    Family first;
    const std::string l = line(s, family);
    for (int level = 1; level <= 5; ++level) {
        const std::string id = l + twoDigits(level);
        const auto* name = text("TowerSkillName_" + id);
        const auto* description = text("TowerSkillDescription_" + id);
        // A level without both rows is passed over here; skillTexts reports the texts that the
        // skill table calls for.
        if (!name || !description) continue;
        if (level == 1) first = {name, description};
        // If level 01 has no texts, first stays null, no later level is compared, and the caller
        // leaves the whole base out.
        if (!first.name) continue;
        // The one family whose names change by level: level 3 must read "萝卜普通攻击0103". It would
        // fail the common comparison with level 01.
        if (l == "radish_basicattack01") {
            if (name->CN != "萝卜普通攻击" + twoDigits(family) + twoDigits(level) || !name->EN.empty())
                c.fail(kTable, "TowerSkillName_" + id, "CN/EN", "\"萝卜普通攻击\" and its own four digits, no English");
        } else if (name->CN != first.name->CN || name->EN != first.name->EN) {
            c.fail(kTable, "TowerSkillName_" + id, "CN/EN", "differs from level 01's");
        }
        if (description->CN != first.description->CN) c.fail(kTable, "TowerSkillDescription_" + id, "CN", "differs from level 01's");
        if (l == kStackLine) {
            // The stack count alone changes: level + 2.
            auto withoutNumber = [](std::string t) {
                // Comparing the texts without their digits proves that the wording stays the same
                // while the count moves.
                t.erase(std::remove_if(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; }), t.end());
                return t;
            };
            // Level 1 must say 3 and level 5 must say 7. All digits of the text are gathered in
            // one string, so a second number breaks the match: "3" and "10" would give "310".
            const std::string want = std::to_string(level + 2);
            std::string digits;
            for (char ch : description->EN)
                if (ch >= '0' && ch <= '9') digits += ch;
            if (digits != want || withoutNumber(description->EN) != withoutNumber(first.description->EN))
                c.fail(kTable, "TowerSkillDescription_" + id, "EN", "level 01's text with the stack count " + want);
        } else if (description->EN != first.description->EN) {
            c.fail(kTable, "TowerSkillDescription_" + id, "EN", "differs from level 01's");
        }
    }
    // Handing back level 01 lets the caller test form and wording once per family, as the other
    // levels have just been compared with it.
    return first;
}

// Counts characters, not bytes: "套索" is six bytes but two characters and passes.
bool nameForm(const std::string& cn) {
    const auto points = codePoints(cn);
    return points.size() >= 2 && points.size() <= 5 && std::all_of(points.begin(), points.end(), isHan);
}
// Bytes can stand for characters here because only letters and spaces get through. Double and
// outer spaces are refused first, so two spaces mean exactly three words.
bool englishNameForm(const std::string& en) {
    if (en.size() < 4 || en.size() > 19 || en.front() == ' ' || en.back() == ' ' || contains(en, "  ")) return false;
    if (!std::all_of(en.begin(), en.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) || ch == ' '; })) return false;
    return std::count(en.begin(), en.end(), ' ') <= 2;
}

void skillTexts(Checker& c) {
    // Every skill id of families 00 to 02 has both rows; no row names another id.
    std::set<std::string> wanted;
    // Skills outside families 00 to 02 are left out, so a text that names one of them is reported
    // by the next loop.
    for (const auto& e : Global::TowerSkillCsv) {
        SkillLine s;
        int f = 0, l = 0;
        if (skillId(e.key, s, f, l)) wanted.insert(e.key);
    }
    for (const auto& e : Global::LangTowerCsv)
        for (const std::string prefix : {"TowerSkillName_", "TowerSkillDescription_"})
            if (e.key.rfind(prefix, 0) == 0 && !wanted.count(e.key.substr(prefix.size())))
                c.fail(kTable, e.key, "ID", "names no tower skill of families 00 to 02");
    // The other direction: the loop above finds texts without a skill, this one finds skills
    // without a text.
    for (const auto& id : wanted)
        for (const std::string prefix : {"TowerSkillName_", "TowerSkillDescription_"})
            if (!text(prefix + id)) c.fail(kTable, prefix + id, "ID", "the tower skill's text is missing");

    std::map<std::string, std::set<std::string>> linesOfName;  // Chinese name -> base + family
    // Filled for the types with English only. Sets keep equal pairs as one, so "Basic Attack" for
    // many bases still renders a single Chinese name.
    std::map<std::string, std::set<std::string>> chineseOfEnglish;
    std::map<int, int> atkTypes;
    // emplace keeps the first entry, so a type's damage kind comes from its first row in the
    // table.
    for (const auto& e : Global::TowerCsv) atkTypes.emplace(e.record->Type, e.record->AtkType);
    for (const auto& [base, s] : skillBases()) {
        Family f[3];
        for (int family = 0; family <= 2; ++family) f[family] = levels(c, s, family);
        // The code below reads the names and descriptions of all three families without further
        // tests, so a base lacking one of them has to be skipped here.
        if (!f[0].name || !f[1].name || !f[2].name) continue;
        const bool english = s.type <= kHeldTypes;
        const auto& zero = kFamilyZero[s.type - 1][s.kind];
        if (f[0].name->CN != zero[0] || f[0].name->EN != zero[1]) c.fail(kTable, "TowerSkillName_" + line(s, 0) + "01", "CN/EN", "not \"" + std::string(zero[0]) + "\" / \"" + zero[1] + "\"");
        for (const auto& given : kGivenNames) {
            // Family 00 is covered by kFamilyZero just above, so only 01 and 02 are compared with
            // the given names.
            for (int family = 1; family <= 2; ++family)
                if (line(s, family) == given.line && (f[family].name->CN != given.cn || f[family].name->EN != given.en))
                    c.fail(kTable, "TowerSkillName_" + line(s, family) + "01", "CN/EN", "not \"" + std::string(given.cn) + "\" / \"" + given.en + "\"");
        }
        for (int family = 0; family <= 2; ++family) {
            const std::string key = line(s, family) + "01";
            const auto& name = *f[family].name;
            const auto& about = *f[family].description;
            // This family's names end in digits, which nameForm refuses. Skipping it also keeps
            // those names out of the two maps tested at the end.
            if (line(s, family) != "radish_basicattack01") {
                if (!nameForm(name.CN)) c.fail(kTable, "TowerSkillName_" + key, "CN", "not 2 to 5 Chinese characters");
                linesOfName[name.CN].insert(line(s, family));
                if (english && !englishNameForm(name.EN)) c.fail(kTable, "TowerSkillName_" + key, "EN", "not 1 to 3 words of letters, 4 to 19 characters");
                if (english) chineseOfEnglish[name.EN].insert(name.CN);
            }
            if (!english && (!name.EN.empty() || !about.EN.empty())) c.fail(kTable, "TowerSkillDescription_" + key, "EN", "types 16 to 20 have no English");
            // Chinese: 8 to 46 characters of Chinese and "，", 1 to 4 clauses.
            const auto points = codePoints(about.CN);
            // Counted in characters, with each "，" as one.
            if (points.size() < 8 || points.size() > 46) c.fail(kTable, "TowerSkillDescription_" + key, "CN", std::to_string(points.size()) + " characters, not 8 to 46");
            if (!std::all_of(points.begin(), points.end(), [](char32_t p) { return isHan(p) || p == U'，'; }) || points.front() == U'，' || points.back() == U'，' ||
                countOf(about.CN, "，") > 3)
                c.fail(kTable, "TowerSkillDescription_" + key, "CN", "not 1 to 4 clauses of Chinese characters joined by \"，\"");
            if (english) {
                const std::string& en = about.EN;
                // A listed family must hold a digit and any other must not, so taking the number
                // out of a listed text is reported as well.
                const bool digitsMeant = kDigitLines.count(line(s, family)) > 0;
                if (en.size() < 27 || en.size() > 160) c.fail(kTable, "TowerSkillDescription_" + key, "EN", std::to_string(en.size()) + " characters, not 27 to 160");
                const bool plain = std::all_of(en.begin(), en.end(), [](char ch) {
                    return std::isalnum(static_cast<unsigned char>(ch)) || std::string_view(" ,.-'%").find(ch) != std::string_view::npos;
                });
                if (!plain || en.back() != '.' || countOf(en, ".") != 1) c.fail(kTable, "TowerSkillDescription_" + key, "EN", "not one plain sentence ending with \".\"");
                if (hasDigit(en) != digitsMeant) c.fail(kTable, "TowerSkillDescription_" + key, "EN", digitsMeant ? "meant to state its number" : "a digit");
                // Demands "%" in AShapeV02 and forbids it elsewhere. A text with "%" must also
                // hold "100%", so "50%" alone fails.
                if (contains(en, "%") != (line(s, family) == "AShapeV02") || (contains(en, "%") && !contains(en, "100%")))
                    c.fail(kTable, "TowerSkillDescription_" + key, "EN", "\"%\" only in the certain critical hit, \"100%\"");
            }
            // A text names its own hero only; type 15's call her 桃子巫女.
            for (int other = 1; other <= 20; ++other) {
                const bool own = other == s.type;
                // Name and description get the same tests; comparing the address tells which key
                // prefix to report.
                for (const auto* row : {&name, &about}) {
                    const char* column = row == &name ? "TowerSkillName_" : "TowerSkillDescription_";
                    if (!own && contains(row->CN, kTypes[other - 1].cn)) c.fail(kTable, column + key, "CN", "names another hero, " + std::string(kTypes[other - 1].cn));
                    // Types without an English name have to be skipped, since a search for an
                    // empty text succeeds everywhere. Both sides are lowered, so capital letters
                    // make no difference.
                    if (!own && *kTypes[other - 1].en && contains(lower(row->EN), lower(kTypes[other - 1].en)))
                        c.fail(kTable, column + key, "EN", "names another hero, " + std::string(kTypes[other - 1].en));
                    // The type name ends in 女巫 and the skill texts use 巫女, so neither holds the
                    // other and both spellings need a test.
                    if (own && s.type == 15 && contains(row->CN, kTypes[14].cn)) c.fail(kTable, column + key, "CN", "type 15's skill texts call her \"桃子巫女\"");
                }
            }
            // This name is not in kTypes, so the loop above cannot notice it in another type's
            // texts.
            if (s.type != 15 && (contains(name.CN, kPeachInSkills) || contains(about.CN, kPeachInSkills)))
                c.fail(kTable, "TowerSkillDescription_" + key, "CN", "names another hero, 桃子巫女");
        }
        // Which families share a description.
        for (int a = 0; a <= 2; ++a)
            for (int b = a + 1; b <= 2; ++b) {
                // a is always the lower family, giving texts such as "AShotGun 00 02" in the form
                // that the two shared sets use.
                const std::string pair = base + " " + twoDigits(a) + " " + twoDigits(b);
                const std::string key = "TowerSkillDescription_" + line(s, b) + "01";
                // Fails in both directions: equal texts that are not listed, and listed pairs
                // whose texts have drifted apart.
                if ((f[a].description->CN == f[b].description->CN) != (kSharedChinese.count(pair) > 0))
                    c.fail(kTable, key, "CN", kSharedChinese.count(pair) ? "meant to share family " + twoDigits(a) + "'s text" : "the same text as family " + twoDigits(a));
                if (english && (f[a].description->EN == f[b].description->EN) != (kSharedEnglish.count(pair) > 0))
                    c.fail(kTable, key, "EN", kSharedEnglish.count(pair) ? "meant to share family " + twoDigits(a) + "'s text" : "the same text as family " + twoDigits(a));
                // The two bases named here use one name for families 00 and 01. If family 02 took
                // that name too, the comparison with sharedNames at the end would report it.
                if (f[a].name->CN == f[b].name->CN && !(base == "AShelter" || base == "PDisperse"))
                    c.fail(kTable, "TowerSkillName_" + line(s, b) + "01", "CN", "the name of family " + twoDigits(a));
            }
        // The clauses said from the tables, on every level's row.
        for (int family = 0; family <= 2; ++family)
            for (int level = 1; level <= 5; ++level) {
                // The skill table has a row for each level, so these clauses are tested at every
                // level and not just at 01.
                const std::string id = line(s, family) + twoDigits(level);
                const auto* skill = Global::TowerSkillCsv.find(id);
                const auto* about = text("TowerSkillDescription_" + id);
                if (!skill || !about) continue;
                const bool air = skill->IsSkyOrGround == 1;
                const bool saysAir = contains(about->CN, "可以对空") || contains(lower(about->EN), "anti-air");
                // For every skill the rule runs one way: a text that says anti-air needs the
                // column at 1. A skill with the column at 1 may stay silent unless it is one of
                // the normal attacks below.
                if (saysAir && !air) c.fail(kTable, "TowerSkillDescription_" + id, "CN/EN", "says anti-air of a skill whose IsSkyOrGround is 0");
                // From here on only the family-00 normal attacks of types 1 to 15 are tested,
                // without the apple and tomato bases.
                const bool plainNormal = s.kind == 0 && english && family == 0 && base != "apple_basicattack" && base != "tomato_basicattack";
                if (!plainNormal) continue;
                if ((contains(about->CN, "可以对空") != air) || (contains(about->EN, "anti-air") != air))
                    c.fail(kTable, "TowerSkillDescription_" + id, "CN/EN", air ? "IsSkyOrGround 1: says \"可以对空\" / \"anti-air\"" : "IsSkyOrGround 0: says nothing of air units");
                const auto atk = atkTypes.find(s.type);
                // 0 means the type has no row in the hero table, 2 is magic, and any other AtkType
                // counts as physical.
                const int kind = atk == atkTypes.end() ? 0 : atk->second == 2 ? 2 : 1;
                // Exactly one multiplier may be non-zero. With both set, or both 0, neither flag
                // holds and the next test fails.
                const bool physical = skill->PDamage != 0 && skill->MDamage == 0, magical = skill->MDamage != 0 && skill->PDamage == 0;
                // Reported against the skill table, as the numbers disagree here and not the text.
                // Kind 0 always fails.
                if (!(kind == 1 ? physical : kind == 2 ? magical : false))
                    c.fail("TowerSkillCsv", id, "PDamage/MDamage", "the non-zero multiplier disagrees with the hero's AtkType");
                const bool cnPhysical = contains(about->CN, "物理伤害"), cnMagic = contains(about->CN, "魔法伤害");
                const bool enPhysical = contains(about->EN, "physical damage"), enMagic = contains(about->EN, "magic damage");
                // The right words must stand in both languages and the other kind's words in
                // neither, so a text that mentions both kinds fails.
                if (kind == 1 ? !(cnPhysical && enPhysical && !cnMagic && !enMagic) : !(cnMagic && enMagic && !cnPhysical && !enPhysical))
                    c.fail(kTable, "TowerSkillDescription_" + id, "CN/EN", kind == 1 ? "says \"物理伤害\" / \"physical damage\"" : "says \"魔法伤害\" / \"magic damage\"");
            }
    }
    // No name stands for two families but the shared ones; each English name renders one Chinese name.
    for (const auto& [cn, lines] : linesOfName) {
        // A shared name must stand for exactly its listed families: "重击" needs apple_basicattack00
        // and sugarcane_basicattack02, no more and no fewer. Any other name may stand for one
        // family. The report is put on the family that sorts first.
        const auto shared = sharedNames().find(cn);
        if (shared != sharedNames().end() ? lines != shared->second : lines.size() > 1)
            c.fail(kTable, "TowerSkillName_" + *lines.begin() + "01", "CN", "\"" + cn + "\" names " + std::to_string(lines.size()) + " families");
    }
    // One English name for two Chinese names fails, but two English names for one Chinese name are
    // not tested here.
    for (const auto& [en, chinese] : chineseOfEnglish)
        if (chinese.size() > 1) c.fail(kTable, "", "EN", "\"" + en + "\" renders " + std::to_string(chinese.size()) + " Chinese names");
}

void run(Checker& c) {
    if (!c.ready("hero and tower-skill texts", {kTable})) return;
    families(c);
    heroTexts(c);
    // Asked separately, so the family and hero checks above have run even when this returns false.
    // Without skill rows the wanted set would be empty and every skill text would be reported.
    if (c.ready("tower-skill texts against the skill and hero tables", {"TowerSkillCsv", "TowerCsv"})) skillTexts(c);
}

// Building this object hands run and the suite's name to the checker; no other line in this
// namespace refers to run.
const ContentCheck::Registered suite{"herotexts", &run};

}  // namespace
