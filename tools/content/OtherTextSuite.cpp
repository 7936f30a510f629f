// The general texts of items, missions and the interface: exactly the keys of each family (from the
// game's own lists, not from the sheets), their counts, English empty exactly where the game has it,
// plain one-line texts but the agreement, the keys stored under a prefix that routes them elsewhere,
// the publisher's name of the about page, the share templates and the goods names that leave the
// device. The equipment and piece rows keyed by bare equipment ids are only told apart here; the
// equipment text suite checks them.
#include "tools/content/ContentCheck.hpp"

#include "core/StringUtil.hpp"
#include "data/Tables.hpp"
#include "data/TextTables.hpp"

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using ContentCheck::Checker;
constexpr const char* kTable = "LangOtherCsv";

using Keys = std::vector<std::string>;

// Both ends are included and the numbers are not padded: ("Fate", 1, 8, "_Name") gives Fate1_Name
// to Fate8_Name. Prefixes that need zeros bring them along, as "MailTemplate_T00" does, which
// holds for one-digit numbers only. With from above to, the list is empty.
Keys numbered(const std::string& prefix, int from, int to, const std::string& suffix = "") {
    Keys keys;
    for (int n = from; n <= to; ++n) keys.push_back(prefix + std::to_string(n) + suffix);
    return keys;
}
// Pairs every id with every suffix, so the result has ids times suffixes entries: 10 ids with two
// suffixes give 20 keys.
Keys each(const Keys& ids, std::initializer_list<const char*> suffixes) {
    Keys keys;
    for (const auto& id : ids)
        for (const char* suffix : suffixes) keys.push_back(id + suffix);
    return keys;
}
// Keeps the order and any duplicates. A repeated key is thus still there for runSuite, which
// reports it when it builds its map.
Keys join(std::initializer_list<Keys> parts) {
    Keys keys;
    for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}
// For 0 to 99: 7 becomes "07" and 21 stays "21".
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// One group of keys that belong together. The name goes into the messages. The row count is
// written by hand beside the keys, so a key dropped from a list by mistake shows as a difference
// between the two; whoever changes a list has to change its count as well.
struct Family {
    const char* name;
    Keys keys;
    std::size_t rows;
};

const std::vector<Family>& families() {
    // The list is built on the first call and then kept for the whole run. runSuite stores
    // pointers to its elements, so it must not be rebuilt or changed afterwards.
    static const std::vector<Family> list = [] {
        std::vector<Family> f;
        const Keys stems = {"DragAllEnergy", "DragVimbl", "DragProtect", "Bomb", "Supply", "Deceleratio", "Froze",
                            "Rock", "spring", "GarlicBom", "MushroomRoc", "CactusBom", "CactusRoc", "CandyBom"};
        const Keys variants = {"DragAllEnergy001", "DragVimble01", "DragProtect001", "Bomb001", "Bomb002", "Bomb003", "Supply001",
                               "Supply002", "Deceleration02", "Frozen02", "Rock001", "Rock002", "Rock003", "spring001",
                               "spring002", "spring003", "GarlicBomb01", "MushroomRock01", "CactusBomb01", "CactusRock01", "CandyBomb01"};
        // 14 stems and 21 variants make 35 ids, each with a name and a description: 70 keys.
        f.push_back({"book props", each(join({stems, variants}), {"_Name", "_Describe"}), 70});
        f.push_back({"battle items outside the book",
                     each({"DragAllEnergy002", "DragFever", "DragFever001", "DragFever002", "DragFever003", "DragProtect002", "Paratrooper",
                           "Paratrooper001", "Paratrooper002", "Paratrooper003"},
                          {"_Name", "_Describe"}),
                     20});
        f.push_back({"weapon oils", {"DJ013_Name", "DJ014_Name", "DJ015_Name"}, 3});
        f.push_back({"fates", numbered("Fate", 1, 8, "_Name"), 8});
        Keys missions;
        // The fixed "TG0" and two digits make three-digit numbers, TG001_Describe to
        // TG021_Describe.
        for (int n = 1; n <= 21; ++n) missions.push_back("TG0" + twoDigits(n) + "_Describe");
        f.push_back({"star missions", missions, 21});
        f.push_back({"bonus objectives", numbered("Bonus", 1, 5, "_Describe"), 5});
        // Two kinds, three slots, six grades and two parts multiply to 72 keys, the first being
        // "AtkHeadBox0101Name". Name and Describe follow the grade without an underscore, unlike
        // the book props.
        Keys boxes;
        for (const char* kind : {"Atk", "Mtk"})
            for (const char* slot : {"Head", "Main", "Off"})
                for (const char* grade : {"0101", "0201", "0301", "0302", "0401", "0402"})
                    for (const char* part : {"Name", "Describe"}) boxes.push_back(std::string(kind) + slot + "Box" + grade + part);
        f.push_back({"equipment boxes", boxes, 72});
        f.push_back({"hero-piece boxes",
                     each({"Onion", "Mushroom", "Broccoli", "Peanut", "Pumpkin", "Potato", "Blueberry", "Tomato", "Pear", "Cherry"},
                          {"PiBoxName", "PiBoxDescribe"}),
                     20});
        f.push_back({"single heroes", each({"Broccoli", "Mushroom", "Peanut"}, {"OneName", "OneDescribe"}), 6});
        // Two blocks of four numbers, 101 to 104 and 201 to 204, with two suffixes each: 16 keys.
        f.push_back({"extra drops", each(join({numbered("ExtranDrop", 101, 104), numbered("ExtranDrop", 201, 204)}), {"Name", "Describe"}), 16});
        // Nine ids with two suffixes give 18 keys. Five of those ids also stand bare, without a
        // suffix, which brings the family to 23.
        f.push_back({"activity chests",
                     join({each(join({numbered("EquipActive", 1, 3), numbered("HeroActive", 1, 3), numbered("GoldActive", 1, 3)}), {"Name", "Describe"}),
                           {"HeroActive1", "HeroActive2", "GoldActive1", "GoldActive2", "GoldActive3"}}),
                     23});
        f.push_back({"gold boxes", each(numbered("Gold", 1, 3), {"Name", "Describe"}), 6});
        // Eleven words have a name, but only Bomb and Freeze have a description too, so the family
        // has 13 keys. The mixed capitals are part of the keys.
        Keys tools;
        for (const char* word : {"Bomb", "Freeze", "energy", "mana", "protect", "rage", "rainbow", "supply", "teamprotect", "time", "treasurehunt"})
            tools.push_back(std::string("ToolName_") + word);
        tools.insert(tools.end(), {"ToolDescription_Bomb", "ToolDescription_Freeze"});
        f.push_back({"tool words", tools, 13});
        f.push_back({"inscription prompts", {"Inscription_1", "Inscription_2"}, 2});

        // The ids without their text prefix: 6 + 8 + 6 + 7 + 5 + 20 = 52. Names and descriptions
        // are both derived from this list, so a new id changes the counts of two families.
        const Keys goods = join({{"BombFreeze_5", "BombFreeze_5_4", "Bomb_1", "Bomb_10", "Diamond_110", "Diamond_345"},
                                 numbered("Dmd_", 101, 108), numbered("Dmd_", 201, 206),
                                 {"EnergyPackage_1", "EnjoyPackage_1", "EquipPi_01", "Equip_01", "Freeze_1", "Freeze_10", "Gold_101"},
                                 numbered("Gold_", 201, 205),
                                 {"HeroPackage_1", "IndianOil_L", "IndianOil_L_10", "IndianOil_M", "IndianOil_M_10", "IndianOil_S",
                                  "IndianOil_S_10", "Lottery_21", "Lottery_22", "Lottery_31", "MonthCard", "NewUserPackage_1", "RefreshCard_1",
                                  "RefreshCard_5", "Time_1", "Time_5", "TollgateCard_1", "TollgateCard_10", "TowerPi_01", "Tower_01"}});
        Keys names, descriptions;
        for (const auto& id : goods) {
            names.push_back("ShopItemName_" + id);
            // Five of the 52 goods get no description here: the two Bomb ids and the three that
            // begin with "Lottery_". The Bomb ids are compared whole, so "BombFreeze_5" keeps its
            // description.
            if (id != "Bomb_1" && id != "Bomb_10" && id.rfind("Lottery_", 0) != 0) descriptions.push_back("ShopItemDescription_" + id);
        }
        // Three tool ids share the description prefix without being goods. They lift the 47
        // descriptions left from the goods to the 50 that the family counts.
        for (const char* tool : {"DJ003", "DJ012", "DJ202"}) descriptions.push_back(std::string("ShopItemDescription_") + tool);
        f.push_back({"shop goods names", names, 52});
        f.push_back({"shop goods and tool descriptions", descriptions, 50});
        f.push_back({"shop words", {"ShopItem_Name", "ShopItem_Describe", "Shopitem_TimeLimit", "TreasureOff"}, 4});
        f.push_back({"treasure hunt", numbered("TreasureHunt_", 1, 15), 15});
        // Blocks of 6, 3 and 3 numbers and the single key ActivityUnlock give 13. Two of them,
        // Activity20004 and Activity20006, are among the rows that must be empty in both
        // languages.
        f.push_back({"activity stages",
                     join({numbered("Activity", 20001, 20006), numbered("Activity", 21001, 21003), numbered("Activity", 22001, 22003), {"ActivityUnlock"}}), 13});
        f.push_back({"loading tips", numbered("tips", 1, 10), 10});
        f.push_back({"mail",
                     join({numbered("MailTemplate_T00", 1, 8),
                           {"MailTimeJust", "MailTimeNMin", "MailTimeNHour", "MailTimeNDay", "MailNoReceived", "MailResource"}}),
                     14});
        f.push_back({"share", join({numbered("ShareTemplate_T00", 1, 8), {"ShareTitleTreasure", "ShareTitleScore", "ShareTitleUnlock"}}), 11});
        f.push_back({"world names", join({numbered("TollgateName_", 1, 6), {"TollgateName_A"}, numbered("WorldName", 1, 3)}), 10});
        // The five numbered keys and the four raid keys give 9.
        f.push_back({"attempts and sweeps",
                     join({numbered("ChallengeChance_", 1, 5), {"Raid_Times", "Raid_Result_2", "Raid_Result_3", "RaidGainGold"}}), 9});
        // Three of these labels, Tower_Atktype, Tower_Atktype1 and TowerskillRate, are also in the
        // list of keys routed to another table. Renaming one means changing both places.
        f.push_back({"stat labels",
                     {"ArmorClass", "CritRate", "DamageRate", "HealthPoint", "HitRate", "Level", "PlyerpowerRate", "RangeRate", "SpeedRate",
                      "SpellResistance", "Star", "Toughness", "TowerskillRate", "Tower_Atktype", "Tower_Atktype1", "售价"},
                     16});
        f.push_back({"resources",
                     {"Biamond", "DiamondInfo", "DiamondInfo1", "EXPInfo", "EXPInfo1", "EnergyCost", "GiftCardInfo", "GiftCardInfo01", "Gold",
                      "GoldInfo", "GoldInfo1", "MeritInfo", "MeritInfo1", "PhysicalPower", "PhysicalPowerInfo", "PhysicalPowerInfo1"},
                     16});
        f.push_back({"about page and user agreement",
                     {"Contact_s_Name", "Issuer_s_Name", "Producers_s_Name", "UserAgreementUrl_s_Name", "Version_s_Name", "Weibo_s_Name",
                      "developers", "operator", "usercenter", "UserAgreementUI01", "UserAgreementAccept"},
                     11});
        f.push_back({"slot names and notifications", join({numbered("SlotName_", 1, 3), {"Push1", "Push2"}}), 5});
        f.push_back({"single messages",
                     {"BuyItemShortCut", "BuyItemShortCut_2", "Characterchose", "FeedbackOK", "HintClosedEnergyGift", "Nospace", "SellInfo",
                      "UnlockSlot", "UnlockTollgate", "endless_rank"},
                     10});
        // Keyed by their own Chinese, as the screens write them.
        f.push_back({"words written in code", {"普通：", "精英：", "寻宝单抽获得南瓜", "登录", "5秒后游戏退出", "游戏已更新，5秒后自动关闭，请重新打开游戏"}, 6});
        return f;
    }();
    return list;
}

// The keyed rows whose texts are empty in both languages.
std::set<std::string> bothEmptyRows() { return {"Activity20004", "Activity20006", "usercenter"}; }

// Keys of this table that begin with a prefix the lookup sends to another table, so they are never found.
const std::set<std::string> kRoutedAway = {"Tower_Atktype", "Tower_Atktype1", "TowerskillRate", "HintClosedEnergyGift", "EquipActive1Name",
                                           "EquipActive1Describe", "EquipActive2Name", "EquipActive2Describe", "EquipActive3Name",
                                           "EquipActive3Describe"};

// A key of the equipment and piece texts: an equipment id ("1B1S1T1"), "_pi" for a piece, then its suffix.
bool equipmentKey(const std::string& key) {
    // The cursor that both helpers below share. Each of them moves it past what it accepted, so
    // the calls read the key from left to right.
    std::size_t i = 0;
    auto digits = [&] {
        // Takes as many digits as there are and needs at least one. The cast to unsigned char
        // matters because some keys of this table are Chinese: their bytes can be negative as
        // plain char, and isdigit() is undefined for such values.
        const std::size_t start = i;
        while (i < key.size() && std::isdigit(static_cast<unsigned char>(key[i]))) ++i;
        return i > start;
    };
    // Moves on only when the expected letter stands at the cursor; otherwise the cursor stays and
    // the result is false.
    auto letter = [&](char c) { return i < key.size() && key[i] == c ? (++i, true) : false; };
    // The order of the calls is the pattern itself, and && stops at the first part that does not
    // fit. For "1B1S1T1_piName" the cursor ends behind the last 1, at "_piName".
    if (!(digits() && letter('B') && digits() && letter('S') && digits() && letter('T') && digits())) return false;
    // The piece mark is optional. With the cursor at the end of the key, compare() sees an empty
    // piece and finds no match, and substr() below gives an empty suffix.
    if (key.compare(i, 3, "_pi") == 0) i += 3;
    const std::string suffix = key.substr(i);
    // The rest must be one of these four endings exactly, spelled as they stand here. A bare id
    // with nothing behind it is refused.
    return suffix == "Name" || suffix == "Describe" || suffix == "Nmae" || suffix == "L1Describe";
}

const std::string kTitleCn = "蔬菜防线";

void runSuite(Checker& c) {
    if (!c.ready("the general texts", {"VersionCsv"})) return;
    // Leads from a key to the family that lists it. It decides which rows are judged below and
    // supplies the family name for the report of a missing key.
    std::map<std::string, const Family*> familyOf;
    std::size_t listed = 0;
    for (const auto& family : families()) {
        // Compares the list with its own hand-written count, before the table is looked at at all.
        // A mismatch here is an error in this suite's lists, not in the data.
        if (family.keys.size() != family.rows)
            c.fail(kTable, "", "", std::string(family.name) + ": " + std::to_string(family.keys.size()) + " keys listed, not " + std::to_string(family.rows));
        for (const auto& key : family.keys)
            if (!familyOf.emplace(key, &family).second) c.fail(kTable, key, "ID", "listed in two families");
        // Counts a key once for every family that lists it, while the map holds it once. With a
        // duplicate, the comparison of present rows with this number further down can no longer
        // come out equal.
        listed += family.keys.size();
    }
    // 537 is the sum of the hand-written counts of all families, so a family that is added or
    // resized changes this number too.
    if (listed != 537) c.fail(kTable, "", "", std::to_string(listed) + " keys listed, not 537 beside the blank row");

    const auto bothEmptyKeys = bothEmptyRows();
    std::size_t emptyEnglish = 0, equipment = 0;
    std::set<std::string> present;
    for (const auto& e : Global::LangOtherCsv) {
        const auto& r = *e.record;
        if (e.key.empty()) {
            if (!r.CN.empty() || !r.EN.empty()) c.fail(kTable, "", "CN/EN", "the blank row holds a text");
            continue;
        }
        // A key outside the families is either an equipment or piece key, which is only counted,
        // or an error. In both cases the row leaves the loop here, so none of the text rules below
        // apply to it.
        if (!familyOf.count(e.key)) {
            if (equipmentKey(e.key)) ++equipment;
            else c.fail(kTable, e.key, "ID", "a key of no family");
            continue;
        }
        present.insert(e.key);
        const bool bothEmpty = bothEmptyKeys.count(e.key) > 0;
        // The comparison of two truth values fails in both directions: a text that is missing
        // where one is due, and a text in a row that is meant to be empty.
        if (r.CN.empty() != bothEmpty) c.fail(kTable, e.key, "CN", bothEmpty ? "meant to be empty" : "empty");
        if (r.EN.empty() != bothEmpty) c.fail(kTable, e.key, "EN", bothEmpty ? "meant to be empty" : "empty");
        // Three rows are meant to have no English, namely those that are empty in both languages.
        // The total is compared with 3 after the loop.
        emptyEnglish += r.EN.empty() ? 1 : 0;
        // textTableFor() returns a reference to the table that a lookup of this key would use.
        // Comparing addresses tells whether that is this very table or another one.
        const bool routedAway = &Global::textTableFor(e.key) != &Global::LangOtherCsv;
        // The list of routed keys must match in both directions: a newly routed key is reported,
        // and so is a listed one that is found here after all.
        if (routedAway != (kRoutedAway.count(e.key) > 0))
            c.fail(kTable, e.key, "ID", routedAway ? "its prefix sends the lookup to another table" : "listed as routed away, but found here");
        // The pairs hold references to the record's strings, so one set of rules serves both
        // languages without copying the texts.
        for (const auto& [column, text] : {std::pair<const char*, const std::string&>{"CN", r.CN}, {"EN", r.EN}}) {
            if (text.empty()) continue;
            // The user agreement is exempt from the one-line rule only. The rules on blanks at
            // either end still apply to it.
            if (e.key != "UserAgreementUI01" && text.find('\n') != std::string::npos) c.fail(kTable, e.key, column, "more than one line");
            // The rank rows' counts follow "Normal: " and "Elite: " straight on.
            const bool finalBlank = (e.key == "普通：" || e.key == "精英：") && std::string_view(column) == "EN";
            if (text.front() == ' ') c.fail(kTable, e.key, column, "begins with a blank");
            // A final blank is wrong everywhere except in the English of the two rank rows, where
            // its absence is wrong. One comparison covers both cases, and finalBlank then picks
            // the message.
            if ((text.back() == ' ') != finalBlank) c.fail(kTable, e.key, column, finalBlank ? "lost its final blank" : "ends with a blank");
        }
    }
    for (const auto& [key, family] : familyOf)
        if (!present.count(key)) c.fail(kTable, key, "ID", std::string("missing (") + family->name + ")");
    // Checked only when every listed key was found. With rows missing, the number of empty English
    // texts could be off for that reason alone, and the missing rows have already been reported.
    if (present.size() == listed) c.count(kTable, "keyed rows with empty English", static_cast<long long>(emptyEnglish), 3);
    // Only an upper bound, since the equipment and piece rows are not listed one by one here.
    if (equipment > 420) c.fail(kTable, "", "", std::to_string(equipment) + " equipment and piece rows, more than 420");

    // The about page names the publisher of the about row as it stands.
    if (const auto* about = Global::VersionCsv.find("about")) {
        const std::string& name = about->Issuer;
        // Both keys must hold the publisher's name in Chinese and in English alike, unchanged. A
        // row that does not exist is passed over because the loop over the families has already
        // reported it.
        for (const char* key : {"developers", "operator"})
            if (const auto* row = Global::LangOtherCsv.find(key); row && (row->CN != name || row->EN != name))
                c.fail(kTable, key, "CN/EN", "not the publisher \"" + name + "\"");
        if (const auto* agreement = Global::LangOtherCsv.find("UserAgreementUI01")) {
            for (const auto& [column, text] : {std::pair<const char*, const std::string&>{"CN", agreement->CN}, {"EN", agreement->EN}}) {
                // The lower bound holds for each language by itself, so an agreement cut short in
                // only one of them is noticed.
                if (string::utf8Length(text) < 3000) c.fail(kTable, "UserAgreementUI01", column, "shorter than several thousand characters");
                if (text.find(about->Issuer) == std::string::npos) c.fail(kTable, "UserAgreementUI01", column, "does not name the publisher");
            }
        }
    } else {
        c.fail("VersionCsv", "about", "ID", "missing");
    }

    // Share texts leave the device: the Chinese three name our title, no English one names a title or
    // holds a per-cent sign besides its placeholders.
    for (int n = 1; n <= 8; ++n) {
        const std::string key = "ShareTemplate_T00" + std::to_string(n);
        const auto* row = Global::LangOtherCsv.find(key);
        // A missing template was already reported with its family, so it is not reported again.
        if (!row) continue;
        // Templates 3, 5 and 8 must contain the Chinese title and the other five must not. The
        // comparison below checks both, so moving the title to another template means changing
        // this line.
        const bool titled = n == 3 || n == 5 || n == 8;
        if ((row->CN.find(kTitleCn) != std::string::npos) != titled) c.fail(kTable, key, "CN", titled ? "does not name our title" : "names a title");
        // For the untitled templates an opening Chinese quotation mark is taken as the sign of a
        // quoted name, whatever that name is.
        if (row->CN.find("“") != std::string::npos && !titled) c.fail(kTable, key, "CN", "quotes a name");
        // The English rule is the same for all eight templates: neither a straight double quote
        // nor the English title may appear, not even in the three whose Chinese names the title.
        if (row->EN.find('"') != std::string::npos || row->EN.find("Vegetable Defence") != std::string::npos) c.fail(kTable, key, "EN", "names a title");
        // Counts the per-cent signs to compare them with the number of placeholders that
        // conversions() finds. An English text with two signs needs two placeholders; a sign left
        // over is reported.
        std::size_t signs = 0;
        for (const char ch : row->EN) signs += ch == '%' ? 1 : 0;
        if (signs != string::conversions(row->EN).size()) c.fail(kTable, key, "EN", "a per-cent sign besides its placeholders");
    }
    // Goods names go into payment orders and through the format routine with extra arguments.
    for (const auto& key : familyOf)
        if (key.second->name == std::string_view("shop goods names"))
            if (const auto* row = Global::LangOtherCsv.find(key.first); row && (row->CN.find('%') != std::string::npos || row->EN.find('%') != std::string::npos))
                c.fail(kTable, key.first, "CN/EN", "a per-cent sign in a goods name");
}

// Runs at static initialisation and hands over the name "othertexts" with the address of runSuite.
const ContentCheck::Registered suite{"othertexts", &runSuite};

}  // namespace
