// The rewards panel's activity header and rows, achievement rows and sign-in week.
#include "account/Missions.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/AnswerValue.hpp"
#include "core/CCBResource.hpp"
#include "core/Dialogs.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "data/Tables.hpp"
#include "engine/ControlButton.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/Sprite.hpp"
#include "guide/GuildHelper.hpp"
#include "host/Host.hpp"
#include "ui/RewardFlyUp.hpp"
#include "ui/RewardUIParts.hpp"

#include <algorithm>

namespace RewardUI {

using namespace detail;

namespace {

// Builds the contents of the rewards panel's tabs from PlayerData and the reward tables, and
// carries out the claims made there. The build functions store their nodes in mHeader, mCells,
// mGlows and mSignIn, and the claim functions later find the same nodes through them. A claim
// sends a request; its answer either shows the error or redraws the claimed part, plays the
// fly-ups and effects, and both ways end in recount. Answers arrive later, so they work from
// captured numbers and test whether the nodes are still there.
const std::string kCommonIcon = "ui/CommonIcon.plist";
const std::string kShop = "ui/Nshop.plist";
// Chest i opens at 20 * i activity points, so the five chests stand at 20, 40, 60, 80 and 100. The
// same product is the key in reward_list and ActiveRewardCsv.
constexpr int kChests = 5;
// The guide step tested both by the finger on day 1 in buildSignIn and by the claim of that day in
// claimSignIn, which records it.
constexpr long long kSignInStep = 1005;

// A null layout or a missing button is passed over, so callers need not test for either.
void setEnabled(const std::shared_ptr<CCBNode>& ccb, const std::string& name, bool enabled)
{
    if (auto button = ccb ? ccb->outlet<engine::ControlButton>(name) : nullptr)
        button->setEnabled(enabled);
}

engine::NodePtr picture(const std::string& frame) { return Global::sheetPicture({kCommonIcon, kShop, "ui/Nmain.plist"}, frame); }

// A reward's picture in a holder, the holder at `scale`.
void putPicture(const engine::NodePtr& holder, engine::NodePtr shown, float scale)
{
    if (!holder)
        return;
    // Emptied before the null test, so passing no picture clears what an earlier selection left in
    // the holder.
    holder->removeAllChildren();
    holder->setScale(scale);
    if (shown)
        holder->addChild(shown);
}

// A framed resource icon with its printed amount hidden.
engine::NodePtr withoutAmount(engine::NodePtr icon)
{
    if (icon)
        if (auto amount = engine::findNodeByName(icon, "GoldNumber"))
            amount->setVisible(false);
    return icon;
}

// The status is looked up by points, not by chest number: chest 3 reads key 60. A missing entry,
// or one without a status, counts as in progress.
int chestStatus(int chest)
{
    auto it = PlayerData::mActivity.reward_list.find(20LL * chest);
    if (it == PlayerData::mActivity.reward_list.end())
        return ClaimStatus::InProgress;
    return static_cast<int>(AnswerValue::whole(it->second, "status", ClaimStatus::InProgress));
}

// The lowest claimable chest, or 0 when there is none; chest numbers start at 1, so callers can
// use the result as a condition.
int firstClaimableChest()
{
    for (int i = 1; i <= kChests; ++i)
        if (chestStatus(i) == ClaimStatus::Claimable)
            return i;
    return 0;
}

// One of a chest's three reward slots. Kind 0 marks an empty slot, which selectChest hides and
// RewardFlyUp::forReward answers with null.
struct ChestReward {
    int kind = 0;
    long long count = 0;
    std::string id;
};

// A chest without a table row gives three empty slots, so callers can loop over three without
// testing.
std::array<ChestReward, 3> chestRewards(int chest)
{
    std::array<ChestReward, 3> out{};
    const auto* row = Global::ActiveRewardCsv.find(std::to_string(20 * chest));
    if (!row)
        return out;
    out[0] = ChestReward{row->RewardType1, row->RewardNum1, row->RewardPropertyID1};
    out[1] = ChestReward{row->RewardType2, row->RewardNum2, row->RewardPropertyID2};
    out[2] = ChestReward{row->RewardType3, row->RewardNum3, row->RewardPropertyID3};
    return out;
}

// Shows a chest's rewards and claim state in the header and makes it the one claimChest will
// claim. Without a header it returns before touching mSelected, so the selection stays as it was.
void selectChest(int chest)
{
    if (!mHeader)
        return;
    mSelected = chest;
    const auto rewards = chestRewards(chest);
    for (int n = 1; n <= 3; ++n) {
        const auto& reward = rewards[static_cast<size_t>(n - 1)];
        const std::string number = "RewardNumber" + std::to_string(n);
        const std::string node = "RewardNode" + std::to_string(n);
        setOutletShown(mHeader, number, reward.kind != 0);
        setOutletShown(mHeader, node, reward.kind != 0);
        // The slot is already hidden, so its old picture can stay; the next chest that uses the
        // slot replaces it.
        if (reward.kind == 0)
            continue;
        setOutletText(mHeader, number, "+" + std::to_string(reward.count));
        auto holder = mHeader->outlet(node);
        switch (reward.kind) {
        case 1: putPicture(holder, picture("shopGold.png"), 0.7f); break;
        // Our diamond is drawn at the coin's size: the same scale keeps the two alike.
        case 2: putPicture(holder, picture("shopDiamond.png"), 0.7f); break;
        case 4: {
            const auto* tool = Global::ToolCsv.find(reward.id);
            putPicture(holder, tool ? picture(tool->photo) : nullptr, 0.8f);
            break;
        }
        case 10: putPicture(holder, picture("gameBox.png"), 1.2f); break;
        default: putPicture(holder, nullptr, 1.f); break;
        }
    }
    const int status = chestStatus(chest);
    // The three labels exclude each other: a status that is neither claimable nor claimed counts
    // as not reached and shows the gray one. A claimed chest also loses its button.
    setOutletShown(mHeader, "huitai", status != ClaimStatus::Claimable && status != ClaimStatus::Claimed);
    setOutletShown(mHeader, "rewardreceive", status == ClaimStatus::Claimable);
    setOutletShown(mHeader, "alreadyreceive", status == ClaimStatus::Claimed);
    setOutletShown(mHeader, "RewardButton", status != ClaimStatus::Claimed);
    setEnabled(mHeader, "RewardButton", status == ClaimStatus::Claimable);
}

// Finds the row that buildAchievementRow stored under tab 3. Callers must allow for null.
std::shared_ptr<CCBNode> achievementRowOf(long long groupId) { return cell(3, groupId); }

// What a group's row shows: the level shown and claimed, whether the group is finished, and where
// the walk stopped.
struct AchievementWalk {
    long long current = 1;
    long long claimLevel = 1;
    bool finished = false;
    // Points into PlayerData::mAchievement, so use it at once and do not keep it across a server
    // answer.
    const AchievementRecord* stop = nullptr;
};

// Walks levels 1 to 3 up to the first one not yet claimed. With level 1 claimed and level 2
// claimable, current and claimLevel are both 2 and stop is level 2's record. With three claimed
// levels, finished is set, current is 3 and stop is level 3's record. With no records, the
// defaults remain: level 1 and no stop.
AchievementWalk walkGroup(long long groupId)
{
    AchievementWalk walk;
    auto group = PlayerData::mAchievement.find(groupId);
    if (group == PlayerData::mAchievement.end())
        return walk;
    for (long long level = 1; level <= 3; ++level) {
        auto record = group->second.find(level);
        if (record == group->second.end())
            break;
        walk.stop = &record->second;
        const int status = record->second.status;
        if (status == ClaimStatus::InProgress)
            break;
        if (status == ClaimStatus::Claimable) {
            walk.claimLevel = level;
            break;
        }
        if (status == ClaimStatus::Claimed) {
            if (level == 3) {
                walk.finished = true;
                break;
            }
            walk.current = level + 1;
            // Cleared so that, if the next level has no record, stop does not keep pointing at the
            // level just claimed.
            walk.stop = nullptr;
        }
    }
    return walk;
}

// Fills a new row and also refills a shown one after a claim, so it sets visibility both ways
// instead of relying on the layout's first state.
void fillAchievementRow(const std::shared_ptr<CCBNode>& row, long long groupId)
{
    // The stars start out shown and the unearned ones are hidden below. With current at 2, star 1
    // stays while 2 and 3 go; a finished group keeps its three.
    for (int i = 1; i <= 3; ++i)
        setOutletShown(row, "star" + std::to_string(i), true);
    const AchievementWalk walk = walkGroup(groupId);
    auto group = PlayerData::mAchievement.find(groupId);
    const AchievementRecord* current = nullptr;
    if (group != PlayerData::mAchievement.end())
        if (auto it = group->second.find(walk.current); it != group->second.end())
            current = &it->second;
    const bool claimable = current && current->status == ClaimStatus::Claimable && !walk.finished;
    setEnabled(row, "SendPhysical", claimable);
    if (!walk.finished && (!current || current->status != ClaimStatus::Claimed))
        setOutletShown(row, "star" + std::to_string(walk.current), false);
    for (long long i = walk.current + 1; i <= 3; ++i)
        setOutletShown(row, "star" + std::to_string(i), false);
    // There is no record to take progress from. The row keeps the stars and the disabled button
    // set above, and its texts and pictures stay as they were.
    if (!walk.stop && !walk.finished)
        return;
    const AchievementRecord* stop = walk.stop ? walk.stop : current;
    // Read back from the star itself, so this must follow the star steps above. A hidden star 1
    // means no level is claimed yet; if progress is 0 as well, the other medal picture is used.
    const bool noneClaimed = row->outlet("star1") && !row->outlet("star1")->isVisible();
    if (auto medal = row->outlet<engine::Sprite>("RankFirst"))
        medal->setSpriteFrame(noneClaimed && stop && stop->stat == 0 ? "NachievementMeda_2.png" : "NachievementMeda.png");
    if (stop) {
        setOutletText(row, "Barnumber", std::to_string(stop->stat) + "/" + std::to_string(stop->condition));
        // Guards the division. The bar takes a percentage: 30 of 120 gives 25.
        if (stop->condition != 0)
            putBar(row->outlet("NumberNode"), "NachievementProgressBar2_1.png", "ui/RewardAchievements.plist",
                   100.f * static_cast<float>(stop->stat) / static_cast<float>(stop->condition),
                   row->outlet("NumberNode") ? row->outlet("NumberNode")->getContentSize().width : 0.f);
    }
    const auto* level = Global::AchievementCsv.find(groupId, walk.current);
    if (level) {
        setOutletText(row, "Title", Global::getMessage("AchivementName_" + level->AchievementID));
        setOutletText(row, "Text", Global::getMessage("AchivementDescription_" + level->AchievementID));
    }
    // Emptied first because a refill would otherwise stack the next level's picture on the old
    // one.
    auto item = row->outlet("ItemNode");
    if (item) {
        item->setVisible(true);
        item->removeAllChildren();
    }
    // A finished group has nothing left to claim, so the amount and the button give way to the
    // finished mark. Title, text and bar were set above and show level 3.
    if (walk.finished) {
        setOutletShown(row, "finish", true);
        setOutletShown(row, "Number", false);
        setOutletShown(row, "SendPhysical", false);
        setOutletShown(row, "OthersSwitchNode", true);
        return;
    }
    setOutletShown(row, "finish", false);
    if (!level || !item)
        return;
    // Kinds 1, 2 and 10 have a picture here; another kind leaves the holder empty and shows just
    // the number.
    if (level->RewardType == 1 || level->RewardType == 2) {
        item->setScale(1.f);
        item->addChild(picture(level->RewardType == 1 ? "shopGold.png" : "shopDiamond.png"));
    } else if (level->RewardType == 10) {
        item->setScale(0.6f);
        item->addChild(picture("gameBox.png"));
    }
    setOutletText(row, "Number", std::to_string(level->RewardNumber));
}

// Sign-in: the day a slot claims and the week's rows.
int weekStart() { return PlayerData::mLoginReward.mLoginTimes > 7 ? 7 : 0; }
// A day is in mRewardList while its reward waits to be claimed; claimSignIn erases it on success.
bool dayWaiting(int day) { return PlayerData::mLoginReward.mRewardList.count(day) > 0; }

}  // namespace

namespace detail {

// Builds the activity header: title, points, bar, the five stars and the selected chest's rewards.
// mHeader must be set before selectChest runs, since that does nothing without it.
void buildHeader(const engine::NodePtr& upNode)
{
    if (!upNode)
        return;
    // Built once and kept for the whole run, so it outlives the headers it serves. That works
    // because the callbacks hold no node: they carry a chest number at most and read the shared
    // state when clicked.
    static engine::LayoutCallbackTable owner = [] {
        engine::LayoutCallbackTable made;
        for (int i = 1; i <= kChests; ++i)
            made.set("onClickActiveButton" + std::to_string(i), [i] {
                Global::playButtonSound();
                selectChest(i);
            });
        made.set("onClickRewardButton", [] { claimChest(); });
        return made;
    }();
    mHeader = CCBNode::create(CCBResource::UI::DAILYTASK1, &owner);
    upNode->addChild(mHeader->node());
    setOutletText(mHeader, "Title", Global::getMessage("HintUiReward_10"));
    setOutletText(mHeader, "NumberUp", std::to_string(static_cast<long long>(PlayerData::mActivity.activity_value)));
    // The points follow the title, however long the title reads in the player's language.
    if (auto title = mHeader->outlet("Title"), points = mHeader->outlet("NumberUp"); title && points)
        points->setPositionX(std::max(points->getPositionX(), title->getPositionX() + title->getContentSize().width * title->getScaleX() + 8.f));
    // The points serve directly as the percentage, because the last chest stands at 100.
    putBar(mHeader->outlet("BarNode"), "rewardActiveBar.png", "ui/rewardActive.plist",
           static_cast<float>(PlayerData::mActivity.activity_value));
    for (const auto& [name, key] : {std::pair{"huitai", "HintUiReward_12"}, std::pair{"rewardreceive", "HintUiReward_5"},
                                    std::pair{"alreadyreceive", "HintUiReward_6"}})
        setOutletText(mHeader, name, Global::getMessage(key));
    for (int i = 1; i <= kChests; ++i) {
        const std::string index = std::to_string(i);
        const int status = chestStatus(i);
        setOutletShown(mHeader, "StarGray" + index, status != ClaimStatus::Claimable && status != ClaimStatus::Claimed);
        setOutletShown(mHeader, "star" + index + "HL", status == ClaimStatus::Claimable);
        setOutletText(mHeader, "Number" + index, std::to_string(20 * i));
        // A claimable star gets a glow named after its points, eff_activity_star_60 for chest 3,
        // and its number is hidden beneath it. The glow is kept in mGlows under the chest number,
        // 1 to 5, so that claimChest can take it off and bring the number back.
        if (status == ClaimStatus::Claimable) {
            const std::string name = "eff_activity_star_" + std::to_string(20 * i);
            if (auto button = mHeader->outlet("ActiveButton" + index)) {
                if (auto glow = Global::createUIEffect(name, false)) {
                    const auto size = button->getContentSize();
                    glow->setPosition(size.width / 2.f, size.height / 2.f);
                    button->addChild(glow, 1);
                    mGlows[static_cast<size_t>(i)] = glow;
                }
            }
            setOutletShown(mHeader, "Number" + index, false);
        }
    }
    // Opens on the first chest that can be claimed, or on chest 1 if none can.
    const int first = firstClaimableChest();
    selectChest(first ? first : 1);
}

// Builds one daily task's row and stores it under tab 2. A task missing from TaskCsv still gives a
// row, with the layout's own texts and a jump target of 0.
engine::NodePtr buildActivityRow(long long taskId)
{
    const auto* task = Global::TaskCsv.find(taskId);
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    const int jumpMap = task ? task->JumpMap : 0;
    owner->set("onClickActiveButton", [jumpMap] { jump(jumpMap); });
    auto row = CCBNode::create(CCBResource::UI::DAILYTASK2, owner.get());
    // The callback does nothing when it runs; its capture keeps the callback table alive for as
    // long as the node holds it. Without it the table would end with this function.
    row->node()->setOnExitCallback([owner] {});
    mCells[2][taskId] = row;
    if (task) {
        setOutletText(row, "Text", Global::getMessage("TaskDescription_" + std::to_string(taskId)));
        setOutletText(row, "Number", "+" + std::to_string(task->RewardNumber));
        auto record = PlayerData::mMission.find(taskId);
        const int status = record == PlayerData::mMission.end() ? ClaimStatus::InProgress : record->second.status;
        // Whatever is not in progress counts as done here, so a claimable task also shows the
        // finished label instead of the jump button. A task without a record is in progress with 0
        // points.
        const bool done = status != ClaimStatus::InProgress;
        setOutletShown(row, "Goto", !done);
        setOutletShown(row, "ActiveButton", !done);
        setEnabled(row, "ActiveButton", !done);
        setOutletShown(row, "Finish", done);
        setOutletText(row, "Goto", Global::getMessage("HintUiReward_8"));
        setOutletText(row, "Finish", Global::getMessage("HintUiReward_9"));
        const long long progress = record == PlayerData::mMission.end() ? 0 : record->second.progress;
        setOutletText(row, "BarNumber", std::to_string(progress) + "/" + std::to_string(task->Condition1));
        auto bg = row->outlet("BarBG");
        // Progress 3 of 4 gives 75; a condition of 0 gives an empty bar instead of a division by
        // zero.
        putBar(row->outlet("BarNode"), "NachievementProgressBar2_1.png", "ui/RewardAchievements.plist",
               task->Condition1 > 0 ? 100.f * static_cast<float>(progress) / static_cast<float>(task->Condition1) : 0.f,
               bg ? bg->getContentSize().width : 0.f);
    }
    auto node = row->node();
    node->setAnchorPoint({0.f, 0.f});
    node->setPosition(0.f, 0.f);
    return node;
}

// Adds one entry per achievement group to tab 3's list, claimable groups first, then unfinished,
// then finished ones. It appends, so the list must be empty beforehand. The rows themselves are
// not built here: each entry carries a function that builds its row on demand.
void buildAchievementList()
{
    auto& list = mLists[3];
    for (const auto& [groupId, levels] : Global::AchievementCsv) {
        int group = 1;
        auto records = PlayerData::mAchievement.find(groupId);
        if (records != PlayerData::mAchievement.end()) {
            // Group 2, finished, holds unless the loop meets an unclaimed level. Claimed then
            // claimable gives 0; claimed, claimed and no third record gives 1, as does a group
            // without records.
            group = 2;
            for (long long level = 1; level <= 3; ++level) {
                auto record = records->second.find(level);
                if (record == records->second.end() || record->second.status != ClaimStatus::Claimed) {
                    group = record != records->second.end() && record->second.status == ClaimStatus::Claimable ? 0 : 1;
                    break;
                }
            }
        }
        const long long id = groupId;
        list.push_back({group, 0, group, id, [id] { return buildAchievementRow(id); }});
    }
    // The sort is stable so that groups of the same rank keep the order of the achievement table.
    std::stable_sort(list.begin(), list.end(), [](const RowRecord& a, const RowRecord& b) { return a.group < b.group; });
}

// Called through the list entry made in buildAchievementList. The row is stored under tab 3 so
// that claimAchievement can find and refill it when the answer comes.
engine::NodePtr buildAchievementRow(long long groupId)
{
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    owner->set("onClickSendPhysical", [groupId] { claimAchievement(groupId); });
    auto row = CCBNode::create(CCBResource::UI::ACHIEVEMENT, owner.get());
    // As in the activity rows, the empty callback is there to keep the callback table alive with
    // the node.
    row->node()->setOnExitCallback([owner] {});
    mCells[3][groupId] = row;
    setOutletText(row, "finish", Global::getMessage("HintUiReward_9"));
    setOutletText(row, "SendPhysicalTitle", Global::getMessage("HintUiReward_5"));
    fillAchievementRow(row, groupId);
    auto node = row->node();
    node->setAnchorPoint({0.f, 0.f});
    node->setPosition(0.f, 0.f);
    return node;
}

// Lays out seven slots for the current week. Slots up to today show claimable or claimed, the
// following one is a disabled preview and later ones lose their button. Slot 7 has its own button
// and labels and is treated apart. After 9 logins, start is 7 and today is 2: slots 1 and 2 are
// judged, 3 is the preview, and 4 to 6 lose their buttons.
void buildSignIn(const engine::NodePtr& holder)
{
    if (!holder)
        return;
    static engine::LayoutCallbackTable owner = [] {
        engine::LayoutCallbackTable made;
        for (int s = 1; s <= 7; ++s)
            made.set("onClickActiveButton" + std::to_string(s), [s] { claimSignIn(s); });
        return made;
    }();
    mSignIn = CCBNode::create(CCBResource::UI::REWARD_LOGIN, &owner);
    holder->addChild(mSignIn->node());
    const int times = PlayerData::mLoginReward.mLoginTimes;
    const int start = weekStart();
    const int today = times - start;
    for (int s = 1; s <= 7; ++s) {
        const std::string slot = std::to_string(s);
        setOutletText(mSignIn, "Day" + slot, Global::getMessage("HintUiRewardLogin_" + slot));
        setOutletText(mSignIn, "Receive" + slot, Global::getMessage("HintUiReward_5"));
        setOutletText(mSignIn, "TDayReceive" + slot, Global::getMessage("HintUiReward_11"));
        setOutletText(mSignIn, "Select" + slot, Global::getMessage("HintUiReward_6"));
    }
    setOutletText(mSignIn, "textdown", Global::getMessage("HintUiRewardLogin_8"));
    for (const auto& [name, key] : {std::pair{"RewardReceive", "HintUiReward_5"}, std::pair{"RewardReceiveGray", "HintUiRewardLogin_7"},
                                    std::pair{"RewardReceivelingqu", "HintUiReward_6"}})
        setOutletText(mSignIn, name, Global::getMessage(key));
    int last = today;
    // Today is slot 7, whose state is shown by the three RewardReceive labels. last steps back to
    // 6 so that the loop over ordinary slots leaves slot 7 alone.
    if (times == 7 || times == 14) {
        const bool waiting = dayWaiting(times);
        setEnabled(mSignIn, "CCControlButton7", waiting);
        setOutletShown(mSignIn, "RewardReceive", waiting);
        setOutletShown(mSignIn, "RewardReceiveGray", false);
        setOutletShown(mSignIn, "RewardReceivelingqu", !waiting);
        last = today - 1;
    } else {
        setEnabled(mSignIn, "CCControlButton7", false);
        setOutletShown(mSignIn, "RewardReceive", false);
        setOutletShown(mSignIn, "RewardReceiveGray", true);
        setOutletShown(mSignIn, "RewardReceivelingqu", false);
    }
    // The finger points at the middle of day 1's label until the guide step is recorded, and just
    // while that day's reward waits. The label's size is divided by scaleFactor before it is
    // passed on.
    if (!GuildHelper::getIsGuildById(kSignInStep) && dayWaiting(1))
        if (auto receive = mSignIn->outlet("Receive1")) {
            const auto size = receive->getContentSize();
            GuildHelper::showFinger(receive, {size.width / 2.f / Global::scaleFactor, size.height / 2.f / Global::scaleFactor}, 0.6f);
        }
    for (int s = 1; s <= last; ++s) {
        const std::string slot = std::to_string(s);
        // Of the slot's labels, the waiting branch hides the preview and the claimed mark, which
        // leaves the claim label. A day no longer waiting counts as claimed.
        if (dayWaiting(start + s)) {
            setEnabled(mSignIn, "CCControlButton" + slot, true);
            setOutletShown(mSignIn, "TDayReceive" + slot, false);
            setOutletShown(mSignIn, "Select" + slot, false);
        } else {
            setOutletShown(mSignIn, "Button" + slot, false);
            setOutletShown(mSignIn, "Select" + slot, true);
        }
    }
    // Capped at 7, so with last at 6 there is no ordinary preview slot and the block below is
    // skipped.
    const int next = std::min(last + 1, 7);
    for (int s = next; s <= 7; ++s)
        setOutletShown(mSignIn, "Select" + std::to_string(s), false);
    if (next < 7) {
        setEnabled(mSignIn, "CCControlButton" + std::to_string(next), false);
        setOutletShown(mSignIn, "Receive" + std::to_string(next), false);
    }
    // Stops at 6 because the button of slot 7 stays visible even before its day.
    for (int s = next + 1; s <= 6; ++s)
        setOutletShown(mSignIn, "Button" + std::to_string(s), false);
    for (int s = 1; s <= 7; ++s) {
        const std::string slot = std::to_string(s);
        // The table is read by day, not by slot, so in the second week slot 1 shows day 8. A
        // missing day leaves its slot as the layout has it.
        const auto* row = Global::DailyRewardCsv.find(start + s);
        if (!row)
            continue;
        auto node = mSignIn->outlet("Node" + slot);
        // Gold, diamonds, energy and merit sit in the item frame the other days' rewards have; the
        // day's amount is the label under it, so the frame prints none of its own. The frame is
        // drawn smaller than its full size so the day's title above it and its amount and button
        // under it fit inside the card.
        constexpr float kDayItemScale = 0.7f;
        switch (row->RewardType) {
        case 1: putPicture(node, withoutAmount(Global::showGoldIcon(row->RewardNumber)), kDayItemScale); break;
        case 2: putPicture(node, withoutAmount(Global::showDiamondIcon(row->RewardNumber)), kDayItemScale); break;
        case 5: putPicture(node, Global::showPowerIcon(0), kDayItemScale); break;
        case 8: putPicture(node, Global::showSuccessIcon(0), kDayItemScale); break;
        default: putPicture(node, Global::showItemIcon(row->ToolsID), kDayItemScale); break;
        }
        setOutletText(mSignIn, "Number" + slot, "+" + std::to_string(row->RewardNumber));
    }
}

}  // namespace detail

// Claims the selected chest, then moves the header on to the next claimable one, if there is one.
void claimChest()
{
    Global::playButtonSound();
    // Copied because the player may select another chest before the answer arrives.
    const int chest = mSelected;
    Server::GetActivityReward(20 * chest, [chest](int status, const engine::Json& data) {
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(data));
            recount();
            return;
        }
        // Redraws the claimed chest first. If another is claimable the selection then moves to it,
        // and from there on mSelected and chest can differ.
        selectChest(chest);
        const std::string index = std::to_string(chest);
        setOutletShown(mHeader, "star" + index + "HL", false);
        if (const int next = firstClaimableChest())
            selectChest(next);
        if (mHeader) {
            // Read again for the claimed chest, since the reward nodes may already show the next
            // one. The nodes serve as positions here, and the fly-ups are moved 0, 30 and 60 to
            // the right.
            const auto rewards = chestRewards(chest);
            for (int n = 1; n <= 3; ++n) {
                const auto& reward = rewards[static_cast<size_t>(n - 1)];
                RewardFlyUp::playRewardFlyUp(reward.kind, reward.count, mHeader->outlet("RewardNode" + std::to_string(n)),
                                             30.f * static_cast<float>(n - 1), 0.f, reward.id);
            }
        }
        if (auto glow = mGlows[static_cast<size_t>(chest)]) {
            glow->removeFromParent();
            // Set to null so that a later claim does not remove the same glow again.
            mGlows[static_cast<size_t>(chest)] = nullptr;
        }
        // Uses mSelected, so the turning stars mark the newly selected chest, or the claimed one
        // when no other waits.
        if (mHeader)
            playOnce(mHeader->outlet("ActiveButton" + std::to_string(mSelected)), "eff_ui_stars_rotating", 2.f, {}, 10);
        setOutletShown(mHeader, "Number" + index, true);
        if (mSelected == kChests && mHeader)
            playOnce(mHeader->outlet("Lqtexiaofk"), "eff_ui_stars_refresh", 2.4f, {-10.f, 0.f});
        recount();
    });
}

// Claims the level at which the group's walk stopped. If no level is claimable, claimLevel is
// still 1 and the request goes out for level 1; without a table row nothing is sent.
void claimAchievement(long long groupId)
{
    Global::playButtonSound();
    const long long level = walkGroup(groupId).claimLevel;
    const auto* rule = Global::AchievementCsv.find(groupId, level);
    if (!rule)
        return;
    const std::string achievementId = rule->AchievementID;
    // The level is captured because a new walk after the claim could give the next one, and the
    // fly-up must show the reward of the level just claimed.
    Server::GetAchievementReward(std::to_string(groupId), achievementId, [groupId, level](int status, const engine::Json& data) {
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(data));
            recount();
            return;
        }
        const auto* claimed = Global::AchievementCsv.find(groupId, level);
        auto shown = achievementRowOf(groupId);
        if (claimed && shown)
            RewardFlyUp::playRewardFlyUp(claimed->RewardType, claimed->RewardNumber, shown->outlet("RankFirst"), 0.f, scaled(-20.f));
        // The row may be absent when the answer comes; then the effects and the refill are
        // skipped, but the claim is still logged and recounted.
        if (shown) {
            playOnce(shown->outlet("NumberNode"), "eff_ui_Progressbar_flash", 1.f);
            playOnce(shown->outlet("NumberNode"), "eff_ui_Progressbar_Frame", 1.f, {scaled(6.f), scaled(30.f)});
            fillAchievementRow(shown, groupId);
        }
        Host::get().AnalysisLogEvent("AchieveReward");
        recount();
    });
}

// Claims the day behind a slot. The day is worked out before the request and captured, so the
// answer does not depend on the login count at that time.
void claimSignIn(int slot)
{
    Global::playButtonSound();
    const int day = slot + weekStart();
    Server::GetLoginReward(day, [slot, day](int status, const engine::Json& data) {
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(data));
            recount();
            return;
        }
        const std::string index = std::to_string(slot);
        setOutletShown(mSignIn, "Button" + index, false);
        setOutletShown(mSignIn, "Select" + index, true);
        // Erased here so that dayWaiting answers no for this day when the week is built again.
        PlayerData::mLoginReward.mRewardList.erase(day);
        // Slot 7 shows its claimed state through its own labels, so the button hidden just above
        // comes back, disabled and with the claimed label.
        if (day == 7 || day == 14) {
            setOutletShown(mSignIn, "Button" + index, true);
            setEnabled(mSignIn, "CCControlButton7", false);
            setOutletShown(mSignIn, "RewardReceive", false);
            setOutletShown(mSignIn, "RewardReceiveGray", false);
            setOutletShown(mSignIn, "RewardReceivelingqu", true);
        }
        // Claiming day 1 completes the guide step: it is recorded, and the finger put up by
        // buildSignIn is taken away.
        if (!GuildHelper::getIsGuildById(kSignInStep) && day == 1) {
            GuildHelper::setTollateId(kSignInStep);
            GuildHelper::hideFinger();
        }
        // Uses the sign-in form because this table's kinds follow forSignIn. The shift of -40 is
        // applied in scene space, so the slot's own scale does not shorten it.
        if (const auto* row = Global::DailyRewardCsv.find(day); row && mSignIn)
            RewardFlyUp::playSignInFlyUp(row->RewardType, row->RewardNumber, mSignIn->outlet("Node" + index), scaled(-40.f), 0.f,
                                         row->ToolsID);
        Host::get().AnalysisLogEvent("DailySign");
        recount();
    });
}

}  // namespace RewardUI
