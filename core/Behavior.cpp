// Usage-event codes, the queue and its batched post.
#include "core/Behavior.hpp"

#include "engine/Clock.hpp"

#include <unordered_map>

namespace Behavior {
namespace {

// Translates event names to numeric codes, collects them in the shared queue `data` and hands the
// whole queue to a transport as one JSON text. logEvent drives it: it looks up the code, stamps
// and appends the entry, then decides whether post may run. Nothing goes out until setServerLink
// has supplied both the address test and the transport. The queue and the link are namespace-wide
// and have no lock, so calls must not overlap between threads.
constexpr std::size_t kPostAbove = 50;

std::function<bool()> mGameUrlKnown;
Post mPost;

// Built on the first call and shared afterwards. The keys are views of string literals, which live
// for the whole run, so a lookup needs no string copy. The number is what gets sent as "id", so
// changing one changes what the receiver is told. The last two digits count within a group: 1203
// is the third handbook event.
const std::unordered_map<std::string_view, int>& codes()
{
    static const std::unordered_map<std::string_view, int> table = {
        // energy purchase, gold, diamonds, daily energy
        {"ConfirmBuyEnergy", 101}, {"ConcelBuyEnergy", 102}, {"BuyGoldCoin", 201}, {"BuyDiamond", 301},
        {"GetDailyEnergy", 401},
        // treasure hunt
        {"NextSingleLottery", 501}, {"ShareSingleLottery", 502}, {"CloseSingleLottery", 503},
        {"NextTenLottery", 504}, {"ShareTenLottery", 505}, {"CloseTenLottery", 506}, {"CloseLotteryPage", 507},
        // shop
        {"OpenShop", 601}, {"LookUpRecommendPage", 602}, {"BuyRecommendPage", 603}, {"CloseRecommendPage", 604},
        {"LookUpToolPage", 605}, {"BuyToolPage", 606}, {"CloseToolPage", 607}, {"LookUpDiamondPage", 608},
        {"BuyDiamondPage", 609}, {"CloseDiamondPage", 610}, {"LookUpGoldPage", 611}, {"BuyGoldPage", 612},
        {"CloseGoldPage", 613}, {"CloseShop", 614},
        // team slots
        {"ClickT1Role", 701}, {"ClickT2Role", 702}, {"ClickT3Role", 703}, {"ClickT4Role", 704}, {"ClickT5Role", 705},
        // story mode and hero upgrade
        {"PreStartUpgradeRoleT1", 801}, {"PreStartAdvanceRoleT1", 802}, {"PreStartUpgradeRoleT2", 803},
        {"PreStartAdvanceRoleT2", 804}, {"PreStartUpgradeRoleT3", 805}, {"PreStartAdvanceRoleT3", 806},
        {"PreStartUpgradeRoleT4", 807}, {"PreStartAdvanceRoleT4", 808}, {"PreStartUpgradeRoleT5", 809},
        {"PreStartAdvanceRoleT5", 810}, {"PreStartExchangeRole", 811}, {"ClickStoryModeStart", 812},
        {"ClickSweepOnce", 813}, {"ClickSweepMany", 814}, {"CloseSweepPage", 815}, {"ClickTollgatePreview", 816},
        {"CloseTollgateInfo", 817}, {"ClickStoryModeBackBtn", 818}, {"ClickEnterStoryMode", 819},
        {"ClickModeChange", 820},
        // activity tollgates
        {"ClickEnterActivityTollgate", 901}, {"ClickActivitySimpleMode", 902}, {"ClickActivityNormalMode", 903},
        {"ClickActivityHardMode", 904}, {"StartActivityTollgate", 905}, {"CloseActivityPage", 906},
        // endless mode
        {"ClickEnterEndlessTollgate", 1001}, {"ClickLookupPlayerInfo", 1002}, {"ClickBuyToolsOnEndlessPage", 1003},
        {"ClickReturnBtn", 1004}, {"ClickStartEndless", 1005}, {"CloseEndlessMode", 1006},
        // heroes
        {"ClickLookupCharacter", 1101}, {"ClickExchangeCharacter", 1102}, {"ClickLookupT1RoleInfo", 1103},
        {"ClickLookupT2RoleInfo", 1104}, {"ClickLookupT3RoleInfo", 1105}, {"ClickLookupT4RoleInfo", 1106},
        {"ClickLookupT5RoleInfo", 1107}, {"ClickAdvanceCharacter", 1108}, {"ClickUpgradeCharacter", 1109},
        {"ClickRplaceEquipment", 1110}, {"CloseCharacterInfoPage", 1111},
        // handbook
        {"ClickLookupDetailPic", 1201}, {"ClickLookupCharacterInfo", 1202}, {"ClickComposeCharacter", 1203},
        {"ClickLookupMonsterInfo", 1204}, {"ClickLookupEquipmentInfo", 1205}, {"CloseDetailPicPage", 1206},
        // bag
        {"ClickLookupBackpack", 1301}, {"ClickEquipmentTabPage", 1302}, {"ClickBackpackEquipDetail", 1303},
        {"CloseBackpackEquipDetail", 1304}, {"ClickSellEquipment", 1305}, {"ClickConcelSellEquipment", 1306},
        {"ClickCharacterPieceTabPage", 1307}, {"ClickCharacterPieceDetail", 1308},
        {"CloseCharacterPieceDetail", 1309}, {"CloseBackpackPage", 1310},
        // rewards
        {"ClickLookupReward", 1401}, {"ClickDailyMissionTab", 1402}, {"ClickGetDailyMissionRewardBtn", 1403},
        {"ClickActivityRewardTab", 1404}, {"ClickActivityGetRewardBtn", 1405}, {"ClickActivityMissionForward", 1406},
        {"ClickAchievementTab", 1407}, {"ClickAchievementRewardGet", 1408}, {"ClickLoginRewardTab", 1409},
        {"ClickLoginRewardGet", 1410}, {"CloseRewardPage", 1411},
        // mail
        {"ClickMailPage", 1501}, {"ClickAtttachMailTab", 1502}, {"ClickAttachMailGet", 1503},
        {"ClickGetAllAttach", 1504}, {"ClickSystemMailTab", 1505}, {"ClickLookupSystemEmail", 1506},
        {"CloseMailPage", 1507},
        // settings
        {"ClickSettingPage", 1601}, {"ClickSettingTab", 1602}, {"ClickSoundBtn", 1603}, {"ClickMusicBtn", 1604},
        {"ClickEnergyNotifyBtn", 1605}, {"ClickLogoutBtn", 1606}, {"ClickBondAccount", 1607},
        {"ClickInputCDKEY", 1608}, {"ClickCDKEYGet", 1609}, {"ClickHelpTab", 1610}, {"ClickBeforeHelpPage", 1611},
        {"ClickNextHelpPage", 1612}, {"ClickNoticePage", 1613}, {"ClickAboutTab", 1614},
        {"ClickBackgroundStory", 1615}, {"ClickUserAgreement", 1616}, {"ClickPlatformInfo", 1617},
        {"ClickSendFeedBack", 1618}, {"ClickConcelFeedback", 1619}, {"CloseSettingPage", 1620},
        {"ClickChangeEquipmentError", 1621},
        // leaving
        {"HomeExit", 2001}, {"OtherEventExit", 2002},
    };
    return table;
}

void post()
{
    // Encoding comes before clearing because it reads the same queue. If it throws, the entries
    // are still there.
    std::string body = encodeQueue();
    // Cleared before the transport runs, so an event logged from inside that call starts a new
    // batch instead of being wiped with the old one. The queue is emptied even when no transport
    // is set.
    data.clear();
    if (mPost)
        mPost("post_behavior", {{"behavior", std::move(body)}});
}

} // namespace

std::optional<int> codeOf(std::string_view name)
{
    const auto& table = codes();
    auto it = table.find(name);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

void logEvent(std::string_view name, nlohmann::json note, bool flushNow)
{
    // The lookup comes first, so an unknown name neither enters the queue nor triggers a post of
    // what is waiting.
    const auto code = codeOf(name);
    if (!code)
        return;
    data.push_back(Entry{engine::Clock::now(), *code, std::move(note)});
    // The entry is already queued at this point, so early events are kept, with no upper limit on
    // their number. The address is asked for again on each call; if 60 entries waited, the next
    // event after it becomes known makes 61 and posts them all.
    if (!mGameUrlKnown || !mGameUrlKnown())
        return;
    // 50 entries still wait; the 51st sends the batch.
    if (flushNow || data.size() > kPostAbove)
        post();
}

// Reads the queue without changing it. One entry without a note becomes [{"id":601,"ts":1000}],
// with the keys in alphabetical order, as the JSON library sorts them by default.
std::string encodeQueue()
{
    // Starting from an explicit array makes an empty queue encode as [] and not as null.
    auto list = nlohmann::json::array();
    for (const auto& e : data) {
        nlohmann::json item = {{"ts", e.ts}, {"id", e.id}};
        // Only null means no note; false or an empty text is a real value and is written.
        if (!e.backup.is_null())
            item["backup"] = e.backup;
        list.push_back(std::move(item));
    }
    // dump throws when a note holds text that is not valid UTF-8.
    return list.dump();
}

// Replaces both functions at once and keeps the queue. Setting the link posts nothing by itself;
// waiting entries go with a later logEvent that meets the posting condition.
void setServerLink(std::function<bool()> gameUrlKnown, Post post)
{
    mGameUrlKnown = std::move(gameUrlKnown);
    mPost = std::move(post);
}

// Dropping the functions also releases whatever they captured; events logged afterwards only queue
// up until a link is set again.
void reset()
{
    data.clear();
    mGameUrlKnown = nullptr;
    mPost = nullptr;
}

}  // namespace Behavior
