// Checks of the text tables as the game loaded them.
#include "tools/TextChecks.hpp"
#include "GamePaths.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "account/Server.hpp"
#include "core/StringUtil.hpp"
#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "data/TextTables.hpp"
#include "engine/Utf8.hpp"

namespace TextChecks {

namespace {

using TextTable = Data::TextTable<Global::LangCsvRecord>;

// The pointer refers to one of the loader's global tables and owns nothing. Its address doubles as
// the table's identity: checkTextFormats and checkNamedKeys compare it with what
// Global::textTableFor returns to learn a table's name.
struct NamedTable {
    std::string_view name;
    const TextTable* table;
};

// Every text table the game loads, with its full size from the loader's list.
std::vector<NamedTable> textTables() {
    // Each name must be spelled as in Data::tableInfo, because fullSize looks it up there. A table
    // left out of this list is skipped by every check that walks the list, without a finding.
    return {{"LangHintCsv", &Global::LangHintCsv},         {"LangOtherCsv", &Global::LangOtherCsv},
            {"LangEquipCsv", &Global::LangEquipCsv},       {"LangTowerCsv", &Global::LangTowerCsv},
            {"LangMonsterCsv", &Global::LangMonsterCsv},   {"LangAchievementCsv", &Global::LangAchievementCsv},
            {"LangTaskCsv", &Global::LangTaskCsv},         {"LangMaterialCsv", &Global::LangMaterialCsv}};
}

// The number of rows a table has when it is complete. The checks compare it with table->size():
// fewer rows loaded means the table is still pending, and missing rows are then no finding.
std::size_t fullSize(std::string_view name) {
    for (const auto& info : Data::tableInfo())
        if (info.name == name) return info.entries;
    // An unknown name gives 0. No size is below 0, so such a table counts as complete and gets the
    // full checks.
    return 0;
}

// The common start of a finding, such as "LangHintCsv HintBag_1 EN: ". With an empty table name
// the result begins with a blank, which the callers at the end of checkTextFormats cut off with
// substr(1).
std::string where(std::string_view table, std::string_view key, std::string_view column) {
    return std::string(table) + " " + std::string(key) + " " + std::string(column) + ": ";
}

// Reduces a text's conversions to their letters in order, so that "%s: %d" becomes "sd". Two texts
// take the same arguments when these strings are equal; the wording and the flags around the
// letters do not matter.
std::string letters(const std::vector<string::Conversion>& found) {
    std::string out;
    for (const auto& c : found) out += c.letter;
    return out;
}

// Folds byte by byte, which is meant for the ASCII letters of the names and words searched for.
// The cast to unsigned char is needed because std::tolower is undefined for negative values, and
// the bytes of UTF-8 Chinese are negative where char is signed.
std::string lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

string::FormatArg sample(char kind) {
    if (kind == 's') return std::string("20:00");
    if (kind == 'f') return 1.5;
    return 7LL;
}

// Checks one text against the arguments its callers pass, one letter of `kinds` for each argument
// in order. It compares count and letters first, then formats the text with sample values to see
// that nothing stays unfilled. One text can add several findings.
void checkKinds(Findings& out, std::string_view table, std::string_view key, std::string_view column, const std::string& text,
                std::string_view kinds) {
    const auto found = string::conversions(text);
    // Only too many conversions are wrong here: a text may leave later arguments unused, so a
    // single "%d" passes for "dd". The return also protects the loop below, which reads kinds[i]
    // for each conversion found.
    if (found.size() > kinds.size()) {
        out.push_back(where(table, key, column) + std::to_string(found.size()) + " conversions for " + std::to_string(kinds.size()) +
                      " arguments of its callers");
        return;
    }
    // Conversions pair with arguments by position. A 'v' argument accepts 'd' or 's' but not 'f';
    // every other kind must match its letter exactly.
    for (std::size_t i = 0; i < found.size(); ++i)
        if (found[i].letter != kinds[i] && !(kinds[i] == 'v' && (found[i].letter == 'd' || found[i].letter == 's')))
            out.push_back(where(table, key, column) + "conversion " + std::to_string(i + 1) + " \"" + found[i].text + "\" takes a '" +
                          std::string(1, kinds[i]) + "' argument");
    // Samples are made for all listed kinds, not just for the conversions found, as the callers
    // pass them all. A 'v' follows the text: for "vv" and a text with "%d" then "%s" the samples
    // are 7 and "20:00". Where the text has no conversion at that position, 'v' becomes a string.
    std::vector<string::FormatArg> args;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        args.push_back(kinds[i] != 'v' ? sample(kinds[i]) : i < found.size() && found[i].letter == 'd' ? sample('d') : sample('s'));
    // The formatted result is scanned again for conversions, which finds those that string::format
    // did not fill. Texts with "%%" are left out, since an escaped percent sign that is now a
    // plain one could look like a conversion together with the letters after it.
    const std::string shown = string::format(text, args);
    if (text.find("%%") == std::string::npos && !string::conversions(shown).empty())
        out.push_back(where(table, key, column) + "a conversion stays unfilled: \"" + shown + "\"");
}

// Every key of the hint table, by family, with the share it belongs to.
struct Family {
    // Also used as a lookup key: checkHintRows finds "tutorial captions" and "relogin errors" by
    // these exact words, so renaming either family means changing the check too.
    std::string_view name;
    std::vector<std::string> keys;
    // Selects the length limits in checkHintRows: 33 Chinese and 107 English characters for
    // messages, more for labels.
    bool messages = false;  // a message row (dialogs, errors) rather than a label or caption
    // Keys of such a family are left out of the fixed key count and of the length limits in
    // checkHintRows, but must still have a row with clean ends and a Chinese text.
    bool desktop = false;   // a message of the desktop build, beyond the table's 420 rows
};

// Both ends are included and numbers are not padded. A leading zero therefore belongs in the
// prefix: "HintGirdInfo0" with 1 to 8 gives HintGirdInfo01 to HintGirdInfo08, and 10 would give
// HintGirdInfo010. With `from` above `to` the list is empty.
std::vector<std::string> numbered(std::string_view prefix, int from, int to, std::string_view suffix = "") {
    std::vector<std::string> keys;
    for (int n = from; n <= to; ++n) keys.push_back(std::string(prefix) + std::to_string(n) + std::string(suffix));
    return keys;
}

// Keeps the order and any duplicates, so that a key written in two parts still reaches
// checkHintRows, which reports it.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> keys;
    for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}

// The full partition of the hint table: checkHintRows wants a row for each key, a family for each
// row and no key in two families. The list is built once and never changed, which lets that check
// keep pointers to its elements.
const std::vector<Family>& hintFamilies() {
    static const std::vector<Family> families = {
        {"streak awards", numbered("HintKilltype_", 10001, 10010)},
        {"weakness class words", numbered("HintDamageSort_", 1, 7)},
        {"help labels", numbered("HintUiOpition_Help_", 1, 33)},
        {"buff-cell effects", numbered("HintGirdInfo0", 1, 8)},
        {"obstacle cards", join({numbered("HintGuildObstacleTitle_", 1, 9), numbered("HintGuildObstacleDesc_", 1, 9)})},
        {"ranking and profile labels",
         join({numbered("HintList_", 1, 7),
               {"HintProfile_1", "HintProfile_1x", "HintProfile_2", "HintProfile_3", "HintProfile_4", "HintFunctionLocked", "HintRankingList"}})},
        {"sign-in labels", numbered("HintUiRewardLogin_", 1, 8)},
        {"month-card time pieces", numbered("HintMonthCardLimit_", 1, 4)},
        {"bag filters", numbered("HintBag_", 1, 6)},
        {"star-button quips", numbered("Hintstar0", 1, 3)},
        {"tutorial captions",
         join({numbered("HintGuildInfo", 9, 52),
               {"HintGuideBoss01", "HintGuideButton01", "HintGuideButton02", "HintGuideCastle01", "HintGuideCastle02", "HintGuideFreeze",
                "HintGuideObstacle01", "HintGuideObstacle02"},
               numbered("HintGuideSkill0", 1, 3), {"HintGuideSkillUp", "HintGuideSlideUpgrade", "HintGuideTime"},
               numbered("HintGuideVimble0", 1, 3),
               {"HintGuild", "HintCGuide", "HintYGuide", "HintClickGround", "HintChooseTower", "HintNext", "HintUibuddle_1"}})},
        {"screen labels",
         join({{"HintUiActivity_1", "HintUiActivity_2", "HintUiBuy_message_1", "HintUiBuy_message_2"}, numbered("HintUiChangeTower_", 1, 3),
               numbered("HintUiCharacter_", 1, 10), {"HintUiDeot_1", "HintUiDepot_bag_1", "HintUiDepot_bag_2"},
               numbered("HintUiEquip_", 1, 2), numbered("HintUiHandbook_", 1, 10),
               numbered("HintUiLevelStart_", 1, 4), numbered("HintUiPack_", 1, 8), numbered("HintUiSecretGift_", 1, 2), numbered("HintUiShop_", 1, 11),
               {"HintUiMessage_shop_1", "HintUiNewMail_1", "HintUiPvp_Info_1", "HintUiPvp_Info_refresh", "HintUiPvp_Shop_1", "HintUiPvp_Shop_2"},
               numbered("HintUiRaidReward_", 1, 3), numbered("HintUiRaid_", 1, 3), numbered("HintUiReward_", 1, 12), numbered("HintUiTreasure_", 1, 4), numbered("HintUiSettlement_", 1, 6),
               {"HintUiSettlement_Activity_1", "HintUiSettlement_Activity_2", "HintUiSettlement_Friends_1", "HintUiSettlement_History_1"},
               numbered("HintUiSettlement_Infinity_", 1, 4),
               {"HintUiSettlement_Infinity2_1", "HintUiShopNew_1", "HintUiShopNew_2", "HintUiTreasure", "HintUiUserCreate",
                "HintUiWorldRank_Reward"}})},
        {"single labels",
         join({{"HintAwardEXP", "HintBothResist", "HintCharacterChoose", "HintCharacterUpgradeConfirm1", "HintCrusadeReward", "HintDailyEnergy",
                "HintDJ012Number", "HintDownloading", "HintEquipEXP", "HintEquiped", "HintExpMax", "HintExtraBonus", "HintFate", "HintFateEquip",
                "HintFromActivity", "HintFromInfinity", "HintFromTreasure", "HintInfinity", "HintInputMessageHere", "HintLevel", "HintLoading",
                "HintMResist"},
               numbered("HintNoEnergy", 1, 4),
               {"HintPlayerEXP", "HintPResist", "HintRaidPass", "HintRaidReady", "HintRecover", "HintRestrictionBuy", "HintSalesShop",
                "HintTollgate", "HintTowerPiece", "HintWeaponOilType", "HintWeaponOil_L", "HintWeaponOil_M", "HintWeaponOil_S", "Hintpvp01",
                "Hintpvp02", "Hintpvp03"}})},
        {"relogin errors",
         {"HintReLogin", "HintSystemError", "HintSystemDataError", "HintLoginInfoNonExist", "HintLoginTimeOut", "HintAccountReLogin"},
         true},
        {"error screens compare", {"HintNetError"}, true},
        {"server error texts",
         {"HintAchievementDrawn", "HintAchievementUnfinish", "HintActivityRewardDrawn", "HintActivityRewardUnfinish", "HintAdvanceBuyGold",
          "HintAdvanceNeedMaterial", "HintArmyNoEquip", "HintBagSizeReached", "HintBattleDataError", "HintBattleTimeOut",
          "HintBattleVerifyError", "HintBuyEnergy", "HintCharacterFullGrade", "HintClearBag", "HintCompetitiveHeroNotEnough",
          "HintCorpsItemNotEnough", "HintCorpsItemNotExist", "HintCorpsNotExist", "HintCorpsOnlyEquip", "HintDisNameExist",
          "HintEnemyRankChange", "HintEnemyUnderAttack", "HintEquipUpgrade", "HintEquipmentNotFullGrade", "HintGotCDKEY", "HintGotTypeCDKEY",
          "HintHaveGiftEnergy", "HintInsufficentStar", "HintInsufficientDiamond", "HintInsufficientEnergy", "HintInsufficientMaterial",
          "HintInsufficientMoney", "HintInsufficientTool", "HintInvalidCDKEY", "HintInvalidOperation", "HintInvalidParam",
          "HintInvalidRequest", "HintLoginError", "HintLotteryDataError", "HintMailNotExist", "HintMaxResetTimes", "HintMeritPointNotEnough",
          "HintMissionDrawn", "HintMissionUnfinish", "HintSignInDrawn", "HintNoEnergy", "HintNotAllowPurchase", "HintNotEnoughDiamonds",
          "HintNotEnoughDiamondstoPurchase", "HintNotEnoughGoldtoPurchase", "HintNotFriends", "HintNotReward", "HintNothreeStar",
          "HintPurchaseError", "HintRaidRefresh_2", "HintRepeatRequest", "HintRequestDataError", "HintRewardNotAllowDraw",
          "HintRunOutOfDailyTimes", "HintSensWord", "HintSoldierCountAlreadyMax", "HintStaminaFull", "HintSufficientEnergy",
          "HintTollgateDataError", "HintTollgateNoTimes", "HintTollgateNotOpen", "HintTollgateUnlock", "HintTopUpFail", "HintTowerDataError",
          "HintTowerExist", "HintTowerHadEquip", "HintTowerLevelNotEnough", "HintTowerNotExist", "HintTowerPosError", "HintUnknowTypeId",
          "Hintpvp05"},
         true},
        {"client messages",
         {"HintArmyTraining", "HintBuyGold", "HintCannotSweep", "HintCharacterFullLevel1", "HintCharacterUpgrade", "HintConnectionError",
          "HintDJ012NotEnough", "HintDailyBuyEnergy", "HintDownloadResFail", "HintEnough", "HintEquipmentFullGrade", "HintEquipmentFullGrade_1",
          "HintGuideTreasure", "HintHasUpdate", "HintInsufficientGold", "HintInsufficientGold_2", "HintLocked", "HintLogin", "HintNameLen",
          "HintNetRequestError", "HintNoPuchaseChance", "HintNotEnoughRefreshTime", "HintNotEnoughStamina", "HintNotEnoughStamina2",
          "HintOrderFailed", "HintOutOfGiftCard", "HintPurchaseSuccess", "HintRaidRefresh_1", "HintRefreshPvpTimes", "HintSendFriendSucc",
          "HintShopItem", "HintToLimitBackpackCapacity", "HintTollgateChallenge", "HintTollgateRestriction", "HintUnlockEquipUpgrade",
          "HintUnlockWeaponOil"},
         true},
        {"messages never asked",
         {"HintAllReceived", "HintArmyEquip", "HintArmyUnEquip", "HintBuyEnergy1", "HintBuyEnergy2", "HintBuySuccess", "HintCharacterLevel1",
          "HintCharacterLevel2", "HintCharacterLevel3", "HintCreateTower", "HintGatherStar", "HintHighLevelItemConsume", "HintHighLevelItemSell",
          "HintInsufficientDiamond_2", "HintNew", "HintNotEnoughGold", "HintNotEnoughItem", "HintOpeSsuccess", "HintPVPLocked",
          "HintSelectAdvanceItem", "HintSelectUpgradeItem", "HintSelectUpgradeMaterial", "HintSellSelectItem", "HintSendPhy", "HintShareFail",
          "HintShareSuccess", "HintStaminaGiftRefuse", "HintStaminaGiftSent", "HintTimeOut", "HintUnlockEquip", "HintUnlockInfinite",
          "HintUpgradeBuyGold", "Hintpvp04"},
         true},
        {"desktop build messages", {"HintDataFolderReadOnly", "HintDeviceRecordRenewed", "HintOrderPending"}, true, true},
        {"connection dialog captions of the desktop build", {"HintUiMessage_Quit", "HintUiMessage_BackToLogin"}, false, true},
        {"local server refusals", {"HintDailyEnergyClaimed"}, true, true},
        {"friend screens' words of the desktop build",
         join({numbered("HintUiFriend_", 1, 15), numbered("HintUiRank_", 1, 2), numbered("HintUiAssist_", 1, 3)}), false, true},
        {"mailbox words of the desktop build", numbered("HintUiMail_", 1, 4), false, true},
        {"arena tools panel words of the desktop build", {"HintUiPvp_Tools_1", "HintUiPvp_Tools_2"}, false, true},
        {"arena battle words of the desktop build", numbered("HintUiPvp_Battle_", 1, 8), false, true},
        {"legion screens' words of the desktop build", numbered("HintUiPvpLegion_", 1, 4), false, true},
        {"expedition words of the desktop build", numbered("HintUiExpedition_", 1, 6), false, true},
        {"expedition messages of the desktop build", {"HintExpeditionClear"}, true, true},
        {"skill lessons' refusals of the desktop build", {"HintGuideSkillArrow", "HintGuideSkillCell"}, true, true},
        {"arena main screen words of the desktop build", numbered("HintUiPvp_Main_", 1, 8), false, true},
        {"rank reward lists' words of the desktop build", numbered("HintUiRankReward_", 1, 6), false, true},
        {"layout captions of the desktop build",
         join({numbered("HintUiDialog_", 1, 8), numbered("HintUiButton_", 1, 6), {"HintUiMain_MonthCard", "HintUiMain_DailyEnergy"},
               numbered("HintUiWorldMap_", 1, 2), numbered("HintUiBag_", 1, 5), numbered("HintUiItemView_", 1, 2),
               numbered("HintUiEnergyPack_", 1, 2), numbered("HintUiActivityStage_", 1, 5), numbered("HintUiHelpCard_", 1, 6),
               numbered("HintUiLogin_", 1, 5), numbered("HintUiDemo_", 1, 10), numbered("HintUiLevelPanel_", 1, 8),
               numbered("HintUiResult_", 1, 9), {"HintUiSweep_1"}, numbered("HintUiPause_", 1, 3), numbered("HintUiBattle_", 1, 2),
               numbered("HintUiMonsterCard_", 1, 11)}),
         false, true},
        {"options screen's words of the desktop build", numbered("HintUiOption_", 1, 24), false, true},
        {"local server refusals of friends",
         {"HintClosedEnergyGift", "HintFriendListFull", "HintAlreadyFriends", "HintAddSelfFriend", "HintNoFriendRequest"}, true, true},
        {"local server refusals of a purchase's receipt", {"HintAlreadyDelivery", "HintInvalidPurchase"}, true, true},
        {"main hub words of the desktop build",
         {"HintUiMain_Back", "HintUiMain_LevelStart", "HintUiMainPanel_Later", "HintUiMainPanel_OptionUI", "HintUiMainPanel_CharacterMainUI",
          "HintUiMainPanel_HandbookUI", "HintUiMainPanel_DepotBagUI", "HintUiMainPanel_MailUI", "HintUiMainPanel_FriendUI",
          "HintUiMainPanel_RewardUI", "HintUiMainPanel_ShopGoodsUI", "HintUiMainPanel_TreasureUI", "HintUiMainPanel_PvpMainUI",
          "HintUiMainPanel_ActivityStageUI", "HintUiMainPanel_WorldRandReward", "HintUiMainPanel_ChangeCharacterUI",
          "HintUiMainPanel_EquipmentUI", "HintUiMainPanel_PvpLegionManagerUI", "HintUiMainPanel_PvpLegionUI",
          "HintUiMainPanel_PvpRewardListUI", "HintUiMainPanel_FriendsAssistUI", "HintUiMainPanel_FriendInfoUI",
          "HintUiMainPanel_NovicePacksUI", "HintUiMainPanel_SecretStoreShopUI"},
         false, true},
        {"world share panel buttons of the desktop build", {"HintShareUnlock_Flaunt", "HintShareUnlock_OK"}, false, true},
    };
    return families;
}

// Knows only the four ASCII blanks. It can be asked about the first or last byte of a UTF-8 text,
// because the bytes of a multi-byte character are all 0x80 or above and never equal one of these.
bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

}  // namespace

// Each string holds one letter per argument, in the order the callers pass them: 'd' an integer,
// 's' a text, 'v' a value that may fill either. A change to a caller's arguments must be made here
// as well. Both languages of a row are checked against the same entry, and a conversion in an
// unlisted row of a complete table is a finding.
const std::vector<ArgumentKinds>& argumentKinds() {
    // From the callers: the streak banner, shop tips, the where-to-get guide, the arena screens, the
    // purchase questions and notices; the rows no screen asks for by the form they are written in.
    static const std::vector<ArgumentKinds> kinds = {
        {"HintKilltype_10001", "dd"},
        {"HintKilltype_10002", "dd"},
        {"HintKilltype_10003", "dd"},
        {"HintKilltype_10004", "d"},
        {"HintKilltype_10005", "d"},
        {"HintKilltype_10006", "d"},
        {"HintKilltype_10007", "d"},
        {"HintKilltype_10008", "d"},
        {"HintKilltype_10009", "d"},
        {"HintKilltype_10010", "d"},
        {"HintSalesShop", "d"},
        {"HintRestrictionBuy", "d"},
        {"HintUiShopNew_1", "d"},
        {"HintTollgate", "d"},
        {"Hintpvp01", "dd"},
        {"Hintpvp03", "sd"},
        {"HintBuyGold", "dd"},
        {"HintNotEnoughStamina", "dd"},
        {"HintDailyBuyEnergy", "d"},
        {"HintRefreshPvpTimes", "dd"},
        {"HintUiRankReward_1", "d"},
        {"HintUiRankReward_2", "dd"},
        {"HintToLimitBackpackCapacity", "d"},
        {"HintShopItem", "d"},
        {"HintUnlockEquipUpgrade", "d"},
        {"HintUnlockWeaponOil", "d"},
        {"HintBuyEnergy1", "dd"},
        {"HintBuyEnergy2", "dd"},
        {"HintNotEnoughGold", "dd"},
        {"HintNotEnoughItem", "d"},
        {"HintCharacterLevel1", "d"},
        {"HintCharacterLevel2", "d"},
        {"HintCharacterLevel3", "dd"},
        {"HintGatherStar", "d"},
        {"Hintpvp04", "d"},
        {"HintDataFolderReadOnly", "s"},
        {"HintDeviceRecordRenewed", "s"},
        {"HintUiMain_LevelStart", "d"},
        // The general texts: mission and bonus slots pass the tollgate's values, the rest as their callers.
        {"TG005_Describe", "v"}, {"TG006_Describe", "v"}, {"TG007_Describe", "v"}, {"TG009_Describe", "v"},
        {"TG010_Describe", "vv"}, {"TG011_Describe", "vv"}, {"TG012_Describe", "vv"}, {"TG013_Describe", "v"},
        {"TG014_Describe", "vv"}, {"TG015_Describe", "v"}, {"TG016_Describe", "v"}, {"TG017_Describe", "v"},
        {"TG018_Describe", "v"}, {"TG019_Describe", "v"}, {"TG020_Describe", "vv"}, {"TG021_Describe", "v"},
        {"Bonus3_Describe", "v"}, {"Bonus5_Describe", "vv"},
        {"ActivityUnlock", "d"}, {"UnlockTollgate", "d"}, {"ChallengeChance_2", "d"}, {"ChallengeChance_3", "d"},
        {"ChallengeChance_4", "dd"}, {"Raid_Times", "d"}, {"RaidGainGold", "d"}, {"MailTimeNMin", "d"}, {"MailTimeNHour", "d"},
        {"MailTimeNDay", "d"}, {"Shopitem_TimeLimit", "d"}, {"TreasureOff", "d"}, {"ShareTemplate_T001", "ss"},
        {"ShareTemplate_T003", "s"}, {"ShareTemplate_T005", "s"}, {"ShareTemplate_T007", "s"}, {"ShareTemplate_T008", "s"},
    };
    return kinds;
}

// Rows whose Chinese and English may take different conversions, each with its reason. An entry
// excuses only that comparison: both texts must still fit the argument kinds. Once the two
// languages agree again, checkTextFormats reports the entry so that it gets removed.
const std::vector<ConversionDifference>& conversionDifferences() {
    static const std::vector<ConversionDifference> differences = {
        {"HintToLimitBackpackCapacity", "the English names no number: it reads the same for 100 and for 200"},
        {"TG016_Describe", "a tollgate value fills \"%d\" and \"%s\" alike"},
        {"TG017_Describe", "a tollgate value fills \"%d\" and \"%s\" alike"},
        {"TG018_Describe", "a tollgate value fills \"%d\" and \"%s\" alike"},
        {"TG021_Describe", "a tollgate value fills \"%d\" and \"%s\" alike"},
    };
    return differences;
}

// Rows whose percent sign is ordinary text, because they are shown without formatting.
// checkTextFormats skips all conversion checks for them, but still looks for denied names and the
// word "tollgate". A row that starts to be formatted must leave this list.
const std::vector<PlainPercent>& plainPercents() {
    static const std::vector<PlainPercent> keys = {
        {"AchivementDescription_1094", "a rank in percent; the rewards panel shows it unformatted"},
        {"AchivementDescription_1095", "a rank in percent; the rewards panel shows it unformatted"},
        {"AchivementDescription_1096", "a rank in percent; the rewards panel shows it unformatted"},
        {"AchivementDescription_1097", "a rank in percent; the rewards panel shows it unformatted"},
        {"AchivementDescription_1098", "a rank in percent; the rewards panel shows it unformatted"},
        {"AchivementDescription_1099", "a rank in percent; the rewards panel shows it unformatted"},
        {"CactusBom_Describe", "the props page shows it unformatted"},
    };
    return keys;
}

std::filesystem::path defaultDenyList() { return std::filesystem::path(GAME_SOURCE_ROOT) / "tools" / "TextDenyList.txt"; }

// Reads one name per line. On failure it returns nothing and sets `error`; on success `error` is
// left as it was.
std::optional<std::vector<std::string>> readDenyList(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path);
    if (!in.is_open()) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && isBlank(line.back())) line.pop_back();
        // Empty lines must not become words: an empty string is found in every text, and each row
        // would be reported.
        if (!line.empty() && line.front() != '#') words.push_back(line);
    }
    // A list without words is an error, since the search for denied names would otherwise pass
    // without having looked for anything.
    if (words.empty()) {
        error = path.string() + " holds no word";
        return std::nullopt;
    }
    return words;
}

// Goes through both languages of each loaded row, then compares the two languages with each other,
// and finally checks that the lists above still name existing rows. `denied` holds the forbidden
// names in any case. `notes` may be null; it receives remarks about incomplete tables, which are
// not findings.
Findings checkTextFormats(const std::vector<std::string>& denied, std::vector<std::string>* notes) {
    Findings out;
    // These maps and sets hold views into the static lists above, which live as long as the
    // program, so nothing is copied. If a key is listed twice, the later entry wins.
    std::map<std::string_view, std::string_view> kindsOf;
    for (const auto& k : argumentKinds()) kindsOf[k.key] = k.kinds;
    std::map<std::string_view, std::string_view> differs;
    for (const auto& d : conversionDifferences()) differs[d.key] = d.why;
    std::set<std::string_view> differencesSeen;
    std::set<std::string_view> plain;
    for (const auto& p : plainPercents()) plain.insert(p.key);
    // Runs parallel to `denied`: the lower-case form is searched for, while the finding quotes the
    // word at the same index as the list spells it.
    std::vector<std::string> deniedLower;
    for (const auto& word : denied) deniedLower.push_back(lower(word));

    for (const auto& [name, table] : textTables()) {
        // A partly loaded table still has its rows checked. Only two things wait until it is
        // complete: conversions without listed argument kinds, and listed keys without a row.
        const bool pending = table->size() < fullSize(name);
        if (pending && notes) notes->push_back(std::string(name) + ": pending (" + std::to_string(table->size()) + " of " +
                                               std::to_string(fullSize(name)) + " rows): texts without listed argument kinds not checked");
        for (const auto& entry : *table) {
            const auto& row = *entry.record;
            const auto kinds = kindsOf.find(row.ID);
            // The pairs hold references to the row's own strings, which outlive the loop. The
            // column name goes into the findings and also switches on the English-only check.
            for (const auto& [column, text] : {std::pair<std::string_view, const std::string&>{"CN", row.CN}, {"EN", row.EN}}) {
                const std::string folded = lower(text);
                // Finds the word anywhere in the text, even inside a longer one: a denied "ann"
                // would also report "cannon". Short entries in the list can therefore cause false
                // findings.
                for (std::size_t i = 0; i < denied.size(); ++i)
                    if (folded.find(deniedLower[i]) != std::string::npos)
                        out.push_back(where(name, row.ID, column) + "holds the denied name \"" + denied[i] + "\"");
                // Searches the folded text, so "Tollgate" at the start of a sentence is found too.
                // Keys such as HintTollgate are not affected, since only the text is searched.
                if (column == "EN" && folded.find("tollgate") != std::string::npos)
                    out.push_back(where(name, row.ID, column) + "says \"tollgate\"; the game's English says \"level\"");
                // This must come after the two word checks above, which apply to plain rows as
                // well; only the conversion checks below are skipped.
                if (plain.count(row.ID)) continue;
                const auto found = string::conversions(text);
                // Compares the whole spelling and not just the letter, so a "%5d" would be refused
                // although it takes an integer like "%d".
                for (const auto& c : found)
                    if (std::find(std::begin(kAllowedConversions), std::end(kAllowedConversions), c.text) == std::end(kAllowedConversions))
                        out.push_back(where(name, row.ID, column) + "the conversion \"" + c.text + "\" is none of %d, % d, %s, %.2f");
                // Listed kinds are checked even while the table is pending, because they hold for
                // any row already loaded. A conversion without listed kinds is reported only in a
                // complete table.
                if (kinds != kindsOf.end())
                    checkKinds(out, name, row.ID, column, text, kinds->second);
                else if (!found.empty() && !pending)
                    out.push_back(where(name, row.ID, column) + "a conversion, but no argument kinds are listed for its callers");
            }
            // An empty text has no conversions to compare, and would look like a difference
            // whenever the other language has one. checkEnglishTexts and checkHintRows deal with
            // empty texts.
            if (row.CN.empty() || row.EN.empty() || plain.count(row.ID)) continue;
            // The order counts: "%d of %s" gives "ds" and "%s: %d" gives "sd", which differ,
            // because arguments are filled by position. "%d" and "% d" count as the same.
            const bool same = letters(string::conversions(row.CN)) == letters(string::conversions(row.EN));
            const auto difference = differs.find(row.ID);
            if (difference != differs.end()) {
                // For a listed row the test is turned round: equal conversions are the finding,
                // and a difference is expected.
                differencesSeen.insert(difference->first);
                if (same) out.push_back(where(name, row.ID, "CN/EN") + "listed as taking different conversions, but they take the same");
            } else if (!same) {
                out.push_back(where(name, row.ID, "CN/EN") + "the Chinese takes \"" + letters(string::conversions(row.CN)) +
                              "\", the English \"" + letters(string::conversions(row.EN)) + "\"");
            }
        }
    }
    // A listed key must have its row once its table is whole, so that the lists cannot go stale.
    auto missing = [&](std::string_view key) {
        // Finds the key's table by address and reports a missing row only when that table is
        // complete. In a partly loaded table the row may simply not be there yet, so the answer is
        // false, as it is for a table outside textTables().
        for (const auto& [name, table] : textTables())
            if (&Global::textTableFor(key) == table) return table->size() >= fullSize(name) && Global::findText(key) == nullptr;
        return false;
    };
    // The table name is passed empty, so where() starts with a blank and substr(1) removes it: "
    // HintShopItem ID: " becomes "HintShopItem ID: ".
    for (const auto& k : argumentKinds())
        if (missing(k.key)) out.push_back(where("", k.key, "ID").substr(1) + "argument kinds are listed, but the row is missing");
    for (const auto& p : plainPercents())
        if (missing(p.key)) out.push_back(where("", p.key, "ID").substr(1) + "its percent sign is listed as plain, but the row is missing");
    for (const auto& d : conversionDifferences())
        if (missing(d.key)) out.push_back(where("", d.key, "ID").substr(1) + "a conversion difference is listed, but the row is missing");
    return out;
}

namespace {

// A text shorter than `head` is no error: substr stops at the end of the text, and the shorter
// piece then compares unequal.
bool startsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

bool endsWith(std::string_view text, std::string_view tail)
{
    // The size test has to come first. With a shorter text the unsigned subtraction would wrap to
    // a huge position, and compare would throw std::out_of_range.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether a screen can show the row: the texts of a hero type, a tower skill or an equipment id are
// shown only for what the hero and equipment tables hold (a skill reaches a screen through the
// equipment that carries it, so a skill line no equipment carries belongs to a hero the game lacks).
class ShownRows {
public:
    // Copies what it needs from the hero and equipment tables, so an object must be made after
    // those tables are loaded and does not see later changes.
    ShownRows() {
        for (const auto& e : Global::TowerCsv) types_.insert(e.record->Type);
        // A skill line is the skill id without its last four characters, so all ids that differ
        // only there share one entry: "Skill0001" and "Skill0002" would both give "Skill". Ids of
        // four characters or fewer have no line and are skipped.
        for (const auto& e : Global::EquipCsv)
            if (e.record->Skill.size() > 4) skillLines_.insert(e.record->Skill.substr(0, e.record->Skill.size() - 4));
    }
    // Decides by the key's prefix. Keys outside the hero, skill and equipment prefixes count as
    // shown, so a new kind of key is checked unless a rule here excludes it.
    [[nodiscard]] bool shown(std::string_view key) const {
        for (const std::string_view prefix : {"TowerName_T", "TowerDescription_T"})
            if (startsWith(key, prefix)) {
                // The two characters after the 'T' are the hero type: for "TowerName_T07" they are
                // '0' and '7', giving 0 * 10 + 7 = 7, which must be a type in the hero table. If
                // there are fewer than two characters or one is no digit, the row counts as not
                // shown.
                const auto digits = key.substr(prefix.size(), 2);
                return digits.size() == 2 && std::isdigit(static_cast<unsigned char>(digits[0])) &&
                       std::isdigit(static_cast<unsigned char>(digits[1])) && types_.count((digits[0] - '0') * 10 + (digits[1] - '0'));
            }
        for (const std::string_view prefix : {"TowerSkillName_", "TowerSkillDescription_"})
            if (startsWith(key, prefix)) {
                // Cuts the same four characters as the constructor does. The two places must
                // change together, or no skill text would match and all of them would go
                // unchecked.
                const auto id = key.substr(prefix.size());
                return id.size() > 4 && skillLines_.count(std::string(id.substr(0, id.size() - 4)));
            }
        if (startsWith(key, "EquipName_")) {
            // 10 is the length of "EquipName_" and 8 that of "Describe". Names and descriptions
            // share the prefix, so "EquipName_12Describe" and "EquipName_12" both lead to the
            // equipment id "12".
            auto id = key.substr(10);
            if (endsWith(id, "Describe")) id.remove_suffix(8);
            return Global::EquipCsv.find(std::string(id)) != nullptr;
        }
        return true;
    }

private:
    // The Type of each row in the hero table.
    std::set<int> types_;
    // The transparent comparison std::less<> lets the set be searched with other string types as
    // well as std::string.
    std::set<std::string, std::less<>> skillLines_;
};

// English texts that begin or end with a blank on purpose: the ranking rows join a number to the
// two labels, and the first sword's description keeps its line break as the game has always shipped
// it. The hint table's blanks are checkHintRows' to judge.
bool blankKept(std::string_view table, std::string_view key) {
    if (table == "LangHintCsv") return true;
    // Table and key must both match, so the same key in another table is not excused. An entry
    // excuses blanks at both ends of the row's English.
    static constexpr std::pair<std::string_view, std::string_view> kept[] = {
        {"LangOtherCsv", "普通："}, {"LangOtherCsv", "精英："}, {"LangOtherCsv", "1B1S1T1Describe"}};
    return std::find(std::begin(kept), std::end(kept), std::pair{table, key}) != std::end(kept);
}

}  // namespace

// Checks that each English text a screen can show is present, has no stray blank at either end and
// holds no full-width character.
Findings checkEnglishTexts() {
    Findings out;
    const ShownRows rows;
    for (const auto& [name, table] : textTables()) {
        // An incomplete table is skipped entirely, unlike in checkTextFormats, and no note is made
        // of it.
        if (table->size() < fullSize(name)) continue;
        for (const auto& entry : *table) {
            const auto& row = *entry.record;
            if (!rows.shown(row.ID)) continue;
            // A row empty in both languages is accepted; only an English text missing beside a
            // Chinese one is a finding.
            if (!row.CN.empty() && row.EN.empty()) out.push_back(where(name, row.ID, "EN") + "empty, where the Chinese has a text");
            // The test for an empty text also guards front() and back() below, which are undefined
            // on an empty string.
            if (!row.EN.empty() && !blankKept(name, row.ID)) {
                if (isBlank(row.EN.front())) out.push_back(where(name, row.ID, "EN") + "begins with a blank");
                if (isBlank(row.EN.back())) out.push_back(where(name, row.ID, "EN") + "ends with a blank");
            }
            // The text is decoded first because a full-width character takes several bytes in
            // UTF-8. The break leaves only this loop, so a row gets one such finding, naming its
            // first wide character, and the next row is still checked.
            for (const char32_t c : engine::decodeUtf8(row.EN))
                if (engine::isWideCodepoint(c)) {
                    out.push_back(where(name, row.ID, "EN") + "holds the full-width \"" + engine::encodeUtf8(c) + "\"");
                    break;
                }
        }
    }
    return out;
}

// Makes sure a hero has the same English name everywhere. The hero's Chinese name serves as the
// key: any row whose Chinese is exactly that name, or the name of its piece, must carry the
// matching English. Only loaded rows are compared, so an incomplete table gives no false findings.
Findings checkHeroNames() {
    Findings out;
    struct Hero {
        std::string key, en;
    };
    std::map<std::string, Hero, std::less<>> byChinese;  // a hero's name or its piece's -> the English it reads
    for (const auto& e : Global::TowerCsv) {
        // The name at level 1 is the reference; the name rows of the hero's other levels are
        // compared with it in the loop below. A hero without a name row, or with an empty Chinese
        // name, sets no reference and is not reported here.
        if (e.record->Level != 1) continue;
        const std::string key = "TowerName_" + e.record->ID;
        const auto* name = Global::LangTowerCsv.find(key);
        if (!name || name->CN.empty()) continue;
        // If two heroes share a Chinese name, the later one replaces the earlier as the reference,
        // and the first hero's row is then reported when its English differs.
        byChinese[name->CN] = {key, name->EN};
        byChinese[name->CN + "碎片"] = {key, name->EN + " Shard"};
    }
    for (const auto& [tableName, table] : textTables()) {
        // The task texts name a hero by its fruit or vegetable word, by design.
        if (tableName == "LangTaskCsv") continue;
        for (const auto& entry : *table) {
            const auto& row = *entry.record;
            // The whole Chinese text must match, so a sentence that merely mentions a hero is not
            // compared. Empty texts never match, since no empty name was entered.
            const auto hero = byChinese.find(row.CN);
            if (hero != byChinese.end() && row.EN != hero->second.en)
                out.push_back(where(tableName, row.ID, "EN") + "\"" + row.EN + "\", not \"" + hero->second.en + "\" after the hero " +
                              hero->second.key);
        }
    }
    return out;
}

// Compares the hint table with hintFamilies() in both directions, then checks lengths, blanks at
// the ends, texts that are meant to be equal, the streak captions and the relogin list. It makes
// no allowance for a partly loaded table: each row not yet there is reported as missing.
Findings checkHintRows() {
    Findings out;
    const auto& table = Global::LangHintCsv;
    const std::string_view name = "LangHintCsv";
    std::set<std::string, std::less<>> expected;
    std::map<std::string, const Family*, std::less<>> familyOf;
    std::size_t tableRows = 0;
    for (const auto& family : hintFamilies())
        for (const auto& key : family.keys) {
            // insert() tells whether the key was new, which finds duplicates within a family as
            // well as between two. For a duplicate the later family then decides the limits, as
            // the next line overwrites the entry.
            if (!expected.insert(key).second) out.push_back(where(name, key, "ID") + "listed twice in the families");
            familyOf[key] = &family;
            tableRows += family.desktop ? 0 : 1;
        }
    // The expected number covers the families without the desktop mark, and a duplicate counts
    // twice. Adding or removing a key in one of them means changing 478 in both places here; a key
    // added to a desktop family leaves the count alone.
    if (tableRows != 478) out.push_back(std::string(name) + ": the families list " + std::to_string(tableRows) + " keys, not 478");
    // familyOf was filled from the same keys as `expected`, so the lookup always finds a family
    // and never inserts a null pointer.
    for (const auto& key : expected)
        if (!table.find(key)) out.push_back(where(name, key, "ID") + "missing (" + std::string(familyOf[key]->name) + ")");

    std::size_t equalLanguages = 0;
    for (const auto& entry : table) {
        const auto& row = *entry.record;
        const auto family = familyOf.find(row.ID);
        // A row outside the families is reported once and then left, because the checks below need
        // its family to choose the limits.
        if (family == familyOf.end()) {
            out.push_back(where(name, row.ID, "ID") + (row.ID.empty() ? "the empty key" : "a key of no family"));
            continue;
        }
        if (row.CN.empty()) out.push_back(where(name, row.ID, "CN") + "empty");
        if (row.CN == row.EN) ++equalLanguages;
        // Sizes in characters: labels and captions, then messages; the desktop build's messages name a path.
        const bool messages = family->second->messages;
        const bool caption = family->second->name == std::string_view("tutorial captions");
        // Three sets of limits: messages 33 Chinese and 107 English characters, tutorial captions
        // 34 and 128, everything else 46 and 128. utf8Length counts characters, not bytes: ten
        // Chinese characters are usually 30 bytes but count as 10.
        const std::size_t cnMax = messages ? 33 : caption ? 34 : 46, enMax = messages ? 107 : 128;
        const bool sized = !family->second->desktop;
        if (sized && string::utf8Length(row.CN) > cnMax)
            out.push_back(where(name, row.ID, "CN") + std::to_string(string::utf8Length(row.CN)) + " characters, above " + std::to_string(cnMax));
        if (sized && string::utf8Length(row.EN) > enMax)
            out.push_back(where(name, row.ID, "EN") + std::to_string(string::utf8Length(row.EN)) + " characters, above " + std::to_string(enMax));
        // Only the stored oddities begin or end with a blank or a line break.
        const bool cnOdd = row.ID == "HintInvalidParam";
        // The exception covers one language at a time: HintInvalidParam may end oddly only in
        // Chinese, these three only in English. Their other text follows the normal rule.
        const bool enOdd = row.ID == "HintGuildObstacleDesc_1" || row.ID == "HintHighLevelItemConsume" || row.ID == "HintHighLevelItemSell";
        // Each tuple carries the one character an odd row must end with: a line break in Chinese,
        // a space in English.
        for (const auto& [column, text, odd, end] : {std::tuple<std::string_view, const std::string&, bool, char>{"CN", row.CN, cnOdd, '\n'},
                                                     {"EN", row.EN, enOdd, ' '}}) {
            // An empty Chinese text was reported above, and front() and back() must not be called
            // on an empty string.
            if (text.empty()) continue;
            if (isBlank(text.front())) out.push_back(where(name, row.ID, column) + "begins with a blank");
            // For an odd row the final character is required, not just allowed, so tidying the
            // text away is a finding too.
            if (odd && text.back() != end) out.push_back(where(name, row.ID, column) + "lost its stored " + (end == ' ' ? "final blank" : "final line break"));
            // Exactly one final blank is allowed: a Chinese text ending in " \n" has the right
            // last character but is reported for the space before it. The size test keeps the
            // index from wrapping on a text of one character.
            if (odd && text.size() > 1 && isBlank(text[text.size() - 2])) out.push_back(where(name, row.ID, column) + "ends with more than its stored blank");
            if (!odd && isBlank(text.back())) out.push_back(where(name, row.ID, column) + "ends with a blank");
        }
    }
    // The count and the loop below work together: exactly two rows may have equal languages, and
    // those two must be help labels 20 and 21. A third untranslated row anywhere in the families
    // changes the count.
    if (equalLanguages != 2) out.push_back(std::string(name) + ": " + std::to_string(equalLanguages) + " rows whose English is the Chinese, not 2");
    for (const char* key : {"HintUiOpition_Help_20", "HintUiOpition_Help_21"})
        if (const auto* row = table.find(key); row && row->CN != row->EN) out.push_back(where(name, key, "EN") + "meant to be the Chinese");
    // These two rows share one English text, so an edit to one must be made to the other. If
    // either row is missing, the family check above has already said so.
    const auto* consume = table.find("HintHighLevelItemConsume");
    const auto* sell = table.find("HintHighLevelItemSell");
    if (consume && sell && consume->EN != sell->EN) out.push_back(where(name, "HintHighLevelItemSell", "EN") + "meant to be HintHighLevelItemConsume's");

    // Streak captions take what the banner passes for their kill type: (seconds, count) or (count).
    for (const auto& entry : Global::KilltypeCsv) {
        // The caption's key is the kill type's own key behind the prefix, so kill type 10001 reads
        // HintKilltype_10001. A kill type without a caption is passed over here.
        const std::string key = "HintKilltype_" + entry.key;
        const auto* row = table.find(key);
        if (!row) continue;
        // Stricter than checkKinds, which lets a text ignore arguments: with a timeType above 0 a
        // caption with a single "%d" fits "dd" there but is reported here. A change of timeType in
        // the kill table can thus require new captions and new argument kinds.
        const std::string want = entry.record->timeType > 0 ? "dd" : "d";
        for (const auto& [column, text] : {std::pair<std::string_view, const std::string&>{"CN", row->CN}, {"EN", row->EN}})
            if (letters(string::conversions(text)) != want)
                out.push_back(where(name, key, column) + "kill type timeType " + std::to_string(entry.record->timeType) + " passes \"" + want + "\"");
    }
    // The server link ends the session for exactly the relogin family.
    const auto& relogin = *std::find_if(hintFamilies().begin(), hintFamilies().end(), [](const Family& f) { return f.name == "relogin errors"; });
    std::set<std::string, std::less<>> linked(Server::ReloginErrorKeys.begin(), Server::ReloginErrorKeys.end());
    // Equal sets mean no key is missing or extra. The size comparison adds that none is listed
    // twice: seven entries with one repeated would still make the same set of six.
    if (linked != std::set<std::string, std::less<>>(relogin.keys.begin(), relogin.keys.end()) || linked.size() != Server::ReloginErrorKeys.size())
        out.push_back("Server::ReloginErrorKeys: not exactly the six relogin keys");
    return out;
}

// Folder names relative to the root given to namedKeys. Their case matters on file systems that
// distinguish it. A folder that cannot be opened yields no files and no message there, so an entry
// must follow any renaming of its folder.
const std::vector<std::string_view>& gameFolders() {
    static const std::vector<std::string_view> folders = {"account", "battle", "Block", "ClearUp", "core", "guide",
                                                          "host",    "Monster", "PVP",  "Tower",   "ui"};
    return folders;
}

namespace {

struct Literal {
    // The characters as written in the source: escapes are not translated, so a line break appears
    // as a backslash and an 'n'.
    std::string text;
    // Both positions are offsets into the scanned code. For f("ab") the text is ab, `at` is 2 and
    // `end` is 6.
    std::size_t at;   // the opening quote
    std::size_t end;  // past the closing quote
};

// The string literals of C++ code, past comments, character literals and raw strings.
std::vector<Literal> literalsOf(const std::string& code) {
    std::vector<Literal> out;
    std::size_t i = 0;
    const std::size_t n = code.size();
    while (i < n) {
        const char c = code[i];
        if (c == '/' && i + 1 < n && code[i + 1] == '/') {
            i = code.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < n && code[i + 1] == '*') {
            i = code.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (c == 'R' && i + 1 < n && code[i + 1] == '"') {
            // A raw string ends with its own delimiter, the characters between the quote and the
            // parenthesis: R"x( is closed by )x". This branch has to come before the one for a
            // plain quote, as quotes and backslashes inside have no special meaning. Raw strings
            // are skipped and not returned.
            const auto open = code.find('(', i);
            if (open == std::string::npos) break;
            const std::string close = ")" + code.substr(i + 2, open - i - 2) + "\"";
            i = code.find(close, open);
            if (i == std::string::npos) break;
            i += close.size();
        } else if (c == '\'') {
            // Skips the whole character literal. A backslash jumps over two characters, so '\''
            // ends at its last quote and not at the escaped one, and '"' does not open a string.
            ++i;
            while (i < n && code[i] != '\'') i += code[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == '"') {
            Literal lit{"", i, i};
            ++i;
            // A line end also stops the literal, so an unmatched quote cannot swallow the rest of
            // the file.
            while (i < n && code[i] != '"' && code[i] != '\n') {
                // After a backslash both characters are taken at once, which keeps an escaped
                // quote from ending the literal.
                if (code[i] == '\\' && i + 1 < n) lit.text += code[i++];
                lit.text += code[i++];
            }
            lit.end = ++i;
            out.push_back(std::move(lit));
        } else {
            ++i;
        }
    }
    return out;
}

}  // namespace

namespace {

// "Hint" and at least one letter, digit or underscore more, nothing else.
bool isHintKey(std::string_view text)
{
    if (text.size() <= 4 || text.substr(0, 4) != "Hint") return false;
    // A sentence such as "Hint: press here" fails on the colon and the blanks, so only text shaped
    // like a key is accepted.
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The code before a literal ends with a layout outlet's lookup: outlet( or outlet<T>( in any case of its first letter.
bool outletBefore(std::string_view tail)
{
    // Searching for "utlet" without its first letter covers both outlet and setOutlet in one
    // search; the letter before it is tested next. rfind takes the last occurrence, the one
    // nearest to the literal.
    const auto at = tail.rfind("utlet");
    if (at == std::string_view::npos || at == 0 || (tail[at - 1] != 'o' && tail[at - 1] != 'O')) return false;
    // What follows the five letters must be the opening parenthesis alone, or a template argument
    // and the parenthesis: for outlet<Label>( the rest is "<Label>(". Anything more means that the
    // literal is not the call's first argument.
    const std::string_view rest = tail.substr(at + 5);
    return rest == "(" || (rest.size() > 2 && rest.front() == '<' && endsWith(rest, ">("));
}

}  // namespace

// Collects the text keys written out in the game's sources, with the place of each, for
// checkNamedKeys. It does not parse C++: each literal is judged by the code before it on its own
// line and the first character after it, so the spelling of the call matters.
std::vector<NamedKey> namedKeys(const std::filesystem::path& root, const std::vector<std::string_view>& folders) {
    namespace fs = std::filesystem;
    std::vector<NamedKey> keys;
    std::vector<fs::path> files;
    for (const auto folder : folders) {
        std::error_code ec;
        // With an error code, a missing folder or a failed step ends this folder's loop instead of
        // throwing; the remaining folders are still read.
        for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file() && (it->path().extension() == ".cpp" || it->path().extension() == ".hpp")) files.push_back(it->path());
    }
    // Directory order is not specified. Sorting makes the result the same on each run, and with it
    // the place that checkNamedKeys reports for a key named more than once.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string code = buffer.str();
        // generic_string writes forward slashes on every platform, so the findings read the same
        // everywhere.
        const std::string shown = fs::relative(file, root).generic_string();
        for (const auto& lit : literalsOf(code)) {
            // Only the code on the literal's own line is looked at, from the character after the
            // previous line break, or from 0 on the first line. Trailing blanks are then cut, so
            // that the tests below can ask how this code ends.
            const auto lineStart = code.rfind('\n', lit.at) == std::string::npos ? 0 : code.rfind('\n', lit.at) + 1;
            std::string_view tail(code.data() + lineStart, lit.at - lineStart);
            while (!tail.empty() && (tail.back() == ' ' || tail.back() == '\t')) tail.remove_suffix(1);
            auto after = lit.end;
            while (after < code.size() && (code[after] == ' ' || code[after] == '\t')) ++after;
            const char next = after < code.size() ? code[after] : '\0';
            // Leaves out pieces of keys that are put together at run time, such as "HintBag_" +
            // number: a piece has no row of its own and would be reported as missing.
            if (lit.text.empty() || lit.text.back() == '_' || next == '+') continue;
            // A key in a comparison is only tested against, not shown, so it does not count as a
            // named key by its form alone.
            const bool compared = endsWith(tail, "==") || endsWith(tail, "!=");
            // An argument of these calls counts whatever it looks like, which is how keys without
            // the "Hint" prefix, such as ActivityUnlock, are found.
            const bool lookup = endsWith(tail, "getMessage(") || endsWith(tail, "WithID(");
            // The last argument of an item cell's tip.
            const bool tip = tail.find("tipOver(") != std::string_view::npos && endsWith(tail, ",") && next == ')';
            // Three ways in: the literal is passed to a lookup, it is the tip's last argument, or
            // it has the form of a hint key anywhere else. The last way excludes comparisons and
            // layout outlets, whose names can look like hint keys without being any.
            if (lookup || tip || (!compared && !outletBefore(tail) && isHintKey(lit.text))) {
                // The line number is one more than the number of line breaks before the literal,
                // so a literal on the first line gets 1.
                const auto line = 1 + std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(lit.at), '\n');
                keys.push_back({lit.text, shown + ":" + std::to_string(line)});
            }
        }
    }
    return keys;
}

// Checks that each key the sources name has a row with both texts. It relies on
// Global::textTableFor to choose the table, so a key is looked for in that table only.
Findings checkNamedKeys(const std::vector<NamedKey>& keys) {
    Findings out;
    std::set<std::string, std::less<>> seen;
    for (const auto& named : keys) {
        // A key is checked once, and its finding names the first place in the order of `keys`,
        // however many other places use it.
        if (!seen.insert(named.key).second) continue;
        const TextTable& table = Global::textTableFor(named.key);
        std::string_view name;
        // The table is recognised by its address. If it is none of textTables(), the name stays
        // empty, the full size is 0, and the key is checked as in a complete table.
        for (const auto& t : textTables())
            if (t.table == &table) name = t.name;
        // While the table is incomplete a missing row proves nothing, so its keys are passed over.
        if (table.size() < fullSize(name)) continue;
        const auto* row = table.find(named.key);
        // A row with both texts empty is reported once, for the Chinese; an empty English text is
        // named only when the Chinese is there.
        if (!row) out.push_back(where(name, named.key, "ID") + "named at " + named.where + ", but the table has no row for it");
        else if (row->CN.empty() || row->EN.empty())
            out.push_back(where(name, named.key, row->CN.empty() ? "CN" : "EN") + "named at " + named.where + ", but its text is empty");
    }
    return out;
}

}  // namespace TextChecks
