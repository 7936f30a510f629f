// The achievement texts: exactly the tiers of the achievement table, both texts of each, the group
// names with their tier numerals, the sizes, and every number of a description against its tier.
#include "tools/content/ContentCheck.hpp"

#include "core/StringUtil.hpp"
#include "data/Tables.hpp"

#include <map>
#include <string>

namespace {

using ContentCheck::Checker;
// Checks the names and descriptions of achievements against the achievement table. It goes first
// over the text rows, looking for blanks, then over the tiers, finding both texts of a tier by its
// id. The expected names come from kGroups through chineseName and englishName; the number in a
// description is read by statedNumber and compared with the tier's Condition1, first by value,
// then by its written form. Faults gather in the Checker, so one wrong text does not stop the
// rest. Totals by numeral style are compared at the end, once every tier has been seen.
constexpr const char* kTable = "LangAchievementCsv";

// Roman stands for the single characters Ⅰ, Ⅱ and Ⅲ, Letters for numerals spelled with the capital
// letter I. They look alike on screen but differ in bytes, so a name with the wrong sort fails the
// comparison.
enum class Numeral { Roman, Letters, None };

// The names are stored without their tier numeral. Group 1028 has empty names here because each of
// its tiers bears a name of its own, given in englishName and chineseName.
struct Group {
    int id;
    const char* cn;
    const char* en;
    Numeral numeral;
};

// The groups' names as the game gives them.
const Group kGroups[] = {
    {1000, "怪物猎手", "Beast Hunter", Numeral::None},           {1001, "猎魔人", "Monster Hunter", Numeral::Roman},
    {1003, "捕熊者", "Bear Catcher", Numeral::Roman},             {1004, "法老唤醒者", "Pharaoh Rouser", Numeral::Roman},
    {1005, "糖果女巫", "Witch Hunter", Numeral::Roman},       {1006, "无双剑意", "Paladin", Numeral::Roman},
    {1007, "能量暴走", "Cabalist", Numeral::Roman},               {1008, "快枪手", "Gunslinger", Numeral::Roman},
    {1009, "武斗之魂", "Champion", Numeral::Roman},               {1010, "大法师", "Archmage", Numeral::Roman},
    {1011, "素食主义者", "Vegetarian", Numeral::Roman},           {1012, "洋葱爱好者", "Onion Fancier", Numeral::Roman},
    {1013, "蘑菇爱好者", "Mushroom Fancier", Numeral::Roman},     {1014, "花生爱好者", "Peanut Fancier", Numeral::Roman},
    {1015, "西兰花爱好者", "Broccoli Fancier", Numeral::Roman},   {1016, "南瓜爱好者", "Pumpkin Fancier", Numeral::Roman},
    {1017, "狂风骤雨", "Thundersquall", Numeral::Roman},          {1018, "剑客的决意", "Swordsman's Will", Numeral::Roman},
    {1019, "术士的仁慈", "Summoner's Mercy", Numeral::Roman},     {1020, "快枪手的复仇", "Gunner's Revenge", Numeral::Roman},
    {1021, "拳王的沙袋", "Boxer's Sandbag", Numeral::Roman},      {1022, "大法师的狂怒", "Archmage's Rage", Numeral::Roman},
    {1023, "过关斩将1", "Heroic Victory 1", Numeral::Roman},      {1024, "过关斩将2", "Heroic Victory 2", Numeral::Roman},
    {1025, "过关斩将3", "Heroic Victory 3", Numeral::Roman},      {1026, "大明星", "Superstar", Numeral::Roman},
    {1027, "破坏狂", "Destroyer", Numeral::Roman},                {1028, "", "", Numeral::None},
    {1029, "更强力的强力党", "Stronger and Stronger", Numeral::Letters}, {1030, "至高强者", "Supreme", Numeral::Roman},
    {1035, "挑战者", "Challenger", Numeral::Letters},             {1036, "万众瞩目", "Remarkable", Numeral::Roman},
    {1037, "万人景仰", "Admired by All", Numeral::Roman},         {1038, "也不算太难", "Not So Hard", Numeral::Letters},
    {1039, "这是我的地盘", "This Is My Place", Numeral::Letters}, {1040, "快跑!宝宝!", "Run, Princess, Run!", Numeral::None},
    {1041, "近乎无限连", "Unstoppable", Numeral::None},
};

// Gives null for an id that kGroups lacks; run reports that as a fault of the achievement table,
// not of the texts.
const Group* group(int id) {
    for (const auto& g : kGroups)
        if (g.id == id) return &g;
    return nullptr;
}

// The English name a tier bears: its group's name, a blank and its numeral; the first tier of
// group 1023 drops the group's number, as its Chinese does.
std::string englishName(const Group& g, int level) {
    // This must come before the test for Numeral::None, which would return the group's empty name.
    if (g.id == 1028) return level == 1 ? "Defender of the Village" : level == 2 ? "Defender of the World" : "Celebrity";
    if (g.numeral == Numeral::None) return g.en;
    // Both arrays are indexed by level - 1, so a group with numerals must have levels 1 to 3.
    // Group 1001 at level 2 gives "Monster Hunter Ⅱ", group 1029 at level 1 "Stronger and Stronger
    // I".
    const char* const roman[] = {"Ⅰ", "Ⅱ", "Ⅲ"};
    const char* const letters[] = {"I", "II", "III"};
    // Group 1023 thus runs "Heroic Victory Ⅰ", then "Heroic Victory 1 Ⅱ".
    const std::string name = g.id == 1023 && level == 1 ? "Heroic Victory" : g.en;
    return name + " " + (g.numeral == Numeral::Roman ? roman[level - 1] : letters[level - 1]);
}

// Chinese names carry no tier numeral, so the tiers of a group share one name, apart from the two
// groups singled out here.
std::string chineseName(const Group& g, int level) {
    if (g.id == 1023 && level == 1) return "过关斩将";
    if (g.id == 1028) return level == 1 ? "势如破竹" : level == 2 ? "披荆斩棘" : "超级明星";
    return g.cn;
}

// The one number a description states, with its separators; nothing when it states none or more.
struct Stated {
    std::string text;  // as written, separators included
    long long value = -1;
};
// Scans the text byte by byte and counts its numbers in runs. With several numbers the result
// holds the last one, and with none its value stays -1, so a caller must see runs equal to 1
// before relying on it.
Stated statedNumber(const std::string& text, int& runs) {
    Stated out;
    runs = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        ++runs;
        std::size_t j = i;
        std::string digits;
        // A comma belongs to the number only when a digit follows it. "1,000,000" is one run with
        // the value 1000000, while in "50, then" the run ends after 50.
        while (j < text.size()) {
            if (text[j] >= '0' && text[j] <= '9') {
                digits += text[j++];
            } else if (text[j] == ',' && j + 1 < text.size() && text[j + 1] >= '0' && text[j + 1] <= '9') {
                ++j;
            } else if (text.compare(j, 3, "，") == 0 && j + 3 < text.size() && text[j + 3] >= '0' && text[j + 3] <= '9') {
                // The full-width comma takes three bytes in UTF-8, so the digit after it is found
                // at j + 3.
                j += 3;
            } else {
                break;
            }
        }
        out.text = text.substr(i, j - i);
        out.value = std::stoll(digits);
        i = j;
    }
    return out;
}

// Puts the mark before a digit when the count of digits left is a multiple of `every`. 1234567
// becomes "1,234,567" by threes and "123,4567" by fours. The test i > 0 keeps 100000 from starting
// with a mark.
std::string grouped(long long value, std::size_t every, const std::string& mark) {
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % every == 0) out += mark;
        out += digits[i];
    }
    return out;
}

// The order is fixed: run takes a hero by the group's offset from 1006, 1012 or 1018, so group
// 1014 is offset 2, the third name.
const char* const kHeroes[] = {"洋葱剑士", "蘑菇术士", "花生枪手", "西兰花拳手", "南瓜法师"};

void run(Checker& c) {
    // When either table still holds test rows, the whole suite is left pending, since the counts
    // and texts would fail without meaning.
    if (!c.ready("the achievement texts", {kTable, "AchievementCsv"})) return;
    // Which tiers have rows, and which rows name a tier, the hero suite checks (tools/HeroCheck).
    c.count(kTable, "rows", static_cast<long long>(Global::LangAchievementCsv.size()), 223);
    for (const auto& e : Global::LangAchievementCsv) {
        const auto& r = *e.record;
        if (e.key.empty()) {
            if (!r.CN.empty() || !r.EN.empty()) c.fail(kTable, "", "CN/EN", "the blank row holds a text");
            continue;
        }
        if (r.CN.empty()) c.fail(kTable, e.key, "CN", "empty");
        if (r.EN.empty()) c.fail(kTable, e.key, "EN", "empty");
    }
    std::map<int, long long> numerals;
    for (const auto& [groupId, levels] : Global::AchievementCsv)
    for (const auto& e : levels) {
        const auto& tier = *e.record;
        const std::string id = tier.AchievementID;
        // The spelling "Achivement" is part of the keys being looked up, so it must stay as it is
        // here and in the fault lines.
        const auto* name = Global::LangAchievementCsv.find("AchivementName_" + id);
        const auto* about = Global::LangAchievementCsv.find("AchivementDescription_" + id);
        // Empty texts already have their fault from the loop above, so such a tier is passed over.
        // It is then also absent from the numeral totals at the end.
        if (!name || !about || name->EN.empty() || about->EN.empty() || about->CN.empty()) continue;
        const Group* g = group(tier.GroupID);
        if (!g) {
            c.fail("AchievementCsv", id, "GroupID", "a group the texts do not know");
            continue;
        }
        if (name->CN != chineseName(*g, tier.Level)) c.fail(kTable, "AchivementName_" + id, "CN", "not \"" + chineseName(*g, tier.Level) + "\"");
        if (name->EN != englishName(*g, tier.Level)) c.fail(kTable, "AchivementName_" + id, "EN", "not \"" + englishName(*g, tier.Level) + "\"");
        // The limits are in characters, not bytes: seven Chinese characters commonly take 21
        // bytes.
        if (string::utf8Length(name->CN) > 7) c.fail(kTable, "AchivementName_" + id, "CN", "more than 7 characters");
        if (string::utf8Length(name->EN) > 25) c.fail(kTable, "AchivementName_" + id, "EN", "more than 25 characters");
        if (string::utf8Length(about->CN) > 21) c.fail(kTable, "AchivementDescription_" + id, "CN", "more than 21 characters");
        if (string::utf8Length(about->EN) > 43) c.fail(kTable, "AchivementDescription_" + id, "EN", "more than 43 characters");
        if (about->EN.back() == ' ') c.fail(kTable, "AchivementDescription_" + id, "EN", "ends with a blank");
        if (about->CN.back() == ' ' || name->CN.back() == ' ' || name->EN.back() == ' ') c.fail(kTable, "AchivementName_" + id, "CN/EN", "ends with a blank");
        // The number stated is the tier's own, written as the texts write numbers.
        const bool kills = g->id == 1000 || g->id == 1001 || (g->id >= 1006 && g->id <= 1010);
        const long long want = tier.Condition1;
        for (const bool chinese : {true, false}) {
            const std::string& text = chinese ? about->CN : about->EN;
            int runs = 0;
            const auto stated = statedNumber(text, runs);
            const char* column = chinese ? "CN" : "EN";
            // The count is tested first, because the value means nothing with several numbers. A
            // failure here skips the check of the written form, which would only repeat it.
            if (runs != 1 || stated.value != want) {
                c.fail(kTable, "AchivementDescription_" + id, column, "states " + (runs == 1 ? stated.text : std::to_string(runs) + " numbers") + ", not its Condition1 " + std::to_string(want));
                continue;
            }
            // In a kill group 100000 is written "10,0000" in Chinese, by fours, and "100,000" in
            // English. In the other groups Chinese writes "100,000" and English plain "100000".
            // Below 1000 no form has a separator.
            std::string form = std::to_string(want);
            if (chinese && want >= 1000) form = grouped(want, kills && want >= 100000 ? 4 : 3, ",");
            if (!chinese && kills && want >= 1000) form = grouped(want, 3, ",");
            if (stated.text != form) c.fail(kTable, "AchivementDescription_" + id, column, "writes " + stated.text + ", not " + form);
        }
        // The five starting heroes by their Chinese names, in the groups that name one.
        for (const int first : {1006, 1012, 1018})
            if (g->id >= first && g->id < first + 5 && about->CN.find(kHeroes[g->id - first]) == std::string::npos)
                c.fail(kTable, "AchivementDescription_" + id, "CN", std::string("names ") + kHeroes[g->id - first]);
        if (g->id == 1005 && about->CN.find("糖果女巫") == std::string::npos) c.fail(kTable, "AchivementDescription_" + id, "CN", "calls the centipede boss 糖果女巫");
        if ((g->id == 1036 || g->id == 1037) && (about->CN.find('%') == std::string::npos || about->EN.find('%') == std::string::npos))
            c.fail(kTable, "AchivementDescription_" + id, "CN/EN", "a rank in percent");
        const std::string& en = name->EN;
        auto endsWith = [&en](std::string_view tail) { return en.size() >= tail.size() && en.compare(en.size() - tail.size(), tail.size(), tail) == 0; };
        const bool roman = endsWith("Ⅰ") || endsWith("Ⅱ") || endsWith("Ⅲ");
        const bool letters = endsWith(" I") || endsWith(" II") || endsWith(" III");
        ++numerals[roman ? 0 : letters ? 1 : 2];
    }
    // The three totals make 111 tiers; two texts for each and the blank row give the 223 rows
    // counted at the start.
    c.count(kTable, "names with Ⅰ, Ⅱ or Ⅲ", numerals[0], 87);
    c.count(kTable, "names with I, II or III", numerals[1], 12);
    c.count(kTable, "names without a numeral", numerals[2], 12);
}

// The name is also the sort key of the registry and so decides when the suite runs among the
// others.
const ContentCheck::Registered suite{"achievementtexts", &run};

}  // namespace
