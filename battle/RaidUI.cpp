// The sweep dialog: its checks, the sweep request and the two lists of what the sweeps gained.
#include "battle/RaidUI.hpp"

#include "account/Backpack.hpp"
#include "account/PlayerData.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/TollgateData.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "core/PurchaseConfirm.hpp"
#include "core/StringUtil.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Events.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "ui/ShopGoodsUI.hpp"

#include <algorithm>

namespace RaidUI {
namespace {

// The ending effect has to cover the dialog, hence its much higher order in the same scene.
constexpr int kDialogZ = 1000;
constexpr int kEndingZ = 10000;
constexpr float kRowWidth = 465.f;
constexpr float kHeadHeight = 130.f;
constexpr float kItemHeight = 93.f;
// Matches the four places of the item row layout, whose outlets end in 1 to 4. Changing it alone
// would address outlets the layout does not have.
constexpr std::size_t kPerRow = 4;
const char* const kTicket = "DJ012";
const char* const kHeadRow = "ccbUI/Raid_head_tab.ccbi";
const char* const kItemRow = "ccbUI/Raid_drop_tab.ccbi";
const char* const kExpRow = "ccbUI/Raid_tab1.ccbi";
// Outlet names by count, shifted by one: the picture for 4 sweeps is kNumbers[3].
const char* const kNumbers[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};

// A copy of the tollgate's row. The ID, money and experience are read from it long after show has
// returned.
Global::TollgateScvRecord mRow;
std::function<void(long long)> mAfterSweep;
std::function<void()> mClose;
// The animation's place: the sweep and what is left of the answer's list of that sweep.
std::vector<std::vector<SweepEntry>> mPending;
// Counts from 0 as an index into mPending; the heading adds 1 for the player.
std::size_t mSweep = 0;
int mCount = 0;  // sweeps in the last answer
// Layouts of the rows on screen, kept for their outlets and timelines.
std::vector<CCBNodePtr> mRowLayouts;

int ticketsHeld()
{
    auto it = PlayerData::toolsNumber.find(kTicket);
    return it == PlayerData::toolsNumber.end() ? 0 : static_cast<int>(it->second);
}

// Counts the regular attempts alone. Extra attempts cannot be swept, and a tollgate without a
// record counts as 0.
int remaining()
{
    const auto times = TollgateData::getRemainTimes(mRow.ID);
    return times ? times->remain : 0;
}

void refreshButtons()
{
    // The shop's cancel callback can come here after the dialog was closed.
    if (!mInstance)
        return;
    const int r = remaining();
    // Shows "one" for the single sweep and the number for the many-sweeps button, capped at ten.
    // With 3 attempts that is "one" and "three", with 14 "one" and "ten", with 1 just "one", with
    // 0 nothing.
    for (int i = 1; i <= 10; ++i)
        setOutletShown(mInstance, kNumbers[i - 1], (i == 1 && r > 0) || i == std::min(r, 10));
    setOutletShown(mInstance, "ActiveButtonRed", r > 1);
    setOutletShown(mInstance, "raid", r > 1);
    setOutletShown(mInstance, "ActiveButtonGreen", r != 0);
    setOutletShown(mInstance, "Company", r == 0);
    setOutletText(mInstance, "NumberTTF", std::to_string(ticketsHeld()));
}

// A vertical list filled from the top: rows are stacked under each other in the container.
std::shared_ptr<engine::ScrollView> makeList(bool touch)
{
    // The layout's "Size" node gives both the visible area and the parent. Without it a default
    // size is used and the list is attached to nothing.
    auto area = mInstance->outlet("Size");
    const engine::Size size = area ? area->getContentSize() : engine::Size{kRowWidth, 500.f};
    auto list = engine::ScrollView::create(size);
    list->setDirection(engine::ScrollDirection::Vertical);
    list->setClippingToBounds(true);
    list->setTouchEnabled(touch);
    if (area)
        area->addChild(list);
    return list;
}

// `heights` must run parallel to the container's children, one entry per row in the same order.
// Whoever empties the container has to empty the heights too, as succeeded does.
void append(const std::shared_ptr<engine::ScrollView>& list, std::vector<float>& heights, const engine::NodePtr& row, float height)
{
    const float s = Global::scaleFactor;
    heights.push_back(height * s);
    float total = 0.f;
    for (float h : heights)
        total += h;
    const engine::Size view = list->getViewSize();
    // The container is never lower than the view, so a short list hangs from the top. With a view
    // of 500, scale 1 and rows of 130 and 93, the rows are placed at 370 and 277.
    const float containerHeight = std::max(total, view.height);
    list->getContainer()->addChild(row);
    // Re-place every row from the top.
    float top = containerHeight;
    const auto& rows = list->getContainer()->getChildren();
    for (std::size_t i = 0; i < rows.size() && i < heights.size(); ++i) {
        top -= heights[i];
        rows[i]->setPosition(0.f, top);
    }
    // Positions count upwards from the container's bottom. Once the rows outgrow the view, offset
    // 0 shows that bottom, where the newest row is.
    list->setContainerSize({kRowWidth * s, containerHeight});
    // The newest row in view.
    list->setContentOffset(total > view.height ? engine::Vec2{0.f, 0.f} : list->minContainerOffset());
}

// The layout is kept in mRowLayouts because the callers hold it only locally, while its timeline
// must run on after they return.
CCBNodePtr load(const std::string& file, engine::LayoutCallbackTable* owner)
{
    auto ccb = CCBNode::create(file, owner);
    mRowLayouts.push_back(ccb);
    return ccb;
}

void itemDetail(const std::string& id)
{
    // Presses are ignored while the list is still growing.
    if (!mIdle)
        return;
    Global::showItemDetail(id);
}

// A counted drop of the drop table ("DJ014*3") is the item before the star.
std::string itemOf(const std::string& dropId)
{
    return Global::TollgateDrop.find(dropId) ? dropId.substr(0, dropId.find('*')) : dropId;
}

// Fills an item row's places 1..k from `entries`; `prefix` is "" for the growing list, "S" for the summary.
void fillItemRow(const CCBNodePtr& row, const std::vector<SweepEntry>& entries, const std::string& prefix)
{
    // Places beyond the entries are hidden, so a row with two gains shows places 1 and 2 and no
    // empty frames.
    for (std::size_t k = 1; k <= kPerRow; ++k) {
        const std::string n = std::to_string(k);
        setOutletShown(row, prefix + "Node" + n, k <= entries.size());
        if (k > entries.size())
            continue;
        const SweepEntry& entry = entries[k - 1];
        if (auto slot = row->outlet(prefix + "Drop" + n)) {
            slot->removeAllChildren();
            if (auto icon = gainIcon(entry.drop_id)) {
                icon->setScale(0.8f);
                slot->addChild(icon);
            }
        }
        setOutletText(row, prefix + "TTF" + n, "*" + std::to_string(entry.count));
        auto count = row->outlet<engine::Label>(prefix + "TTF" + n);
        auto place = row->outlet(prefix + "Node" + n);
        // Placed once the text is set, because the position in the slot depends on the finished
        // label.
        if (auto slot = place ? place->getChildByName("slotbg") : nullptr; slot && count)
            Global::placeCountInSlot(*count, *slot);
        if (auto button = row->outlet("DropButton" + n))
            button->setScale(0.8f);
    }
}

// The entries are shared with the button callbacks, which outlive the function that built the row.
// `onComplete` may be null, as it is for the still rows of the summary.
engine::LayoutCallbackTable itemRowOwner(const std::shared_ptr<std::vector<SweepEntry>>& entries, std::function<void(int)> onComplete)
{
    engine::LayoutCallbackTable owner;
    for (int k = 1; k <= static_cast<int>(kPerRow); ++k) {
        auto press = std::function<void()>([entries, k] {
            if (k <= static_cast<int>(entries->size()))
                itemDetail(itemOf((*entries)[static_cast<std::size_t>(k - 1)].drop_id));
        });
        // The layout has one button set for the growing list and one for the summary; both lead to
        // the same entry.
        owner.set("onClickDropButton" + std::to_string(k), press);
        owner.set("onClickDropSButton" + std::to_string(k), press);
        owner.set("onComplete" + std::to_string(k), std::function<void()>([onComplete, k] {
            if (onComplete)
                onComplete(k);
        }));
    }
    return owner;
}

// The growing list is a chain driven by timelines: a row's animation ends, its callback calls
// nextRow, and that adds the following row, the next sweep's heading or the closing experience
// row. The functions call each other, hence the declarations here.
void nextRow(bool moreOfThisSweep);
void ending(bool throughList);

// Takes up to four entries from the end of the current sweep's list into a new item row.
CCBNodePtr animatedItemRow(std::size_t& taken, bool& more)
{
    // mSweep must point at an existing sweep. The list is used up from the back, so what remains
    // in it is what has not been shown yet.
    auto& left = mPending[mSweep];
    // Read before entries are taken. Six entries give true and a row of four; the next call finds
    // two, gives false and ends the sweep.
    more = left.size() > kPerRow;
    auto entries = std::make_shared<std::vector<SweepEntry>>();
    while (!left.empty() && entries->size() < kPerRow) {
        entries->push_back(left.back());
        left.pop_back();
    }
    taken = entries->size();
    const bool moreAfter = more;
    // After a skip mIdle is true, and a timeline that still finishes adds no more rows.
    auto owner = itemRowOwner(entries, [moreAfter](int) {
        if (!mIdle)
            nextRow(moreAfter);
    });
    auto row = load(kItemRow, &owner);
    fillItemRow(row, *entries, "");
    // The timeline of the last entry placed plays; an entry without an icon still plays it, so the
    // chain never waits for a touch.
    if (taken > 0)
        row->playAnimation("play" + std::to_string(taken));
    else
        nextRow(moreAfter);
    return row;
}

void headRow()
{
    auto head = load(kHeadRow, nullptr);
    setOutletText(head, "RaidTurns", string::format(Global::getMessage("Raid_Times"), {static_cast<long long>(mSweep + 1)}));
    std::size_t taken = 0;
    bool more = false;
    // The first item row sits inside the heading, so both count as one row of the list with a
    // single height. The two outputs are not needed here, as the row's own callback already
    // carries them.
    auto items = animatedItemRow(taken, more);
    if (auto holder = head->outlet("ItemRow"))
        holder->addChild(items->node());
    append(mList, mListRows, head->node(), kHeadHeight);
}

// Closes a list with the experience of all sweeps. The animated form ends the run when its
// timeline completes; the still form goes into the summary and has no callbacks.
void experienceRow(bool animated)
{
    engine::LayoutCallbackTable owner;
    owner.set("onComplete4", std::function<void()>([] {
        if (mIdle)
            return;
        // Set before the ending is shown, so the run counts as over even when there is no scene to
        // show the effect on.
        mIdle = true;
        ending(true);
    }));
    auto row = load(kExpRow, animated ? &owner : nullptr);
    setOutletText(row, "TTFJingyan1", Global::getMessage("HintUiRaidReward_2"));
    // Experience is per sweep: 120 for the tollgate and 5 sweeps show 600. The cast makes the
    // product 64 bits wide.
    setOutletText(row, "TTFJingyan2", std::to_string(static_cast<long long>(mRow.RoleExp) * mCount));
    if (animated) {
        append(mList, mListRows, row->node(), kHeadHeight);
        row->playAnimation("play0");
    } else {
        append(mSummary, mSummaryRows, row->node(), kHeadHeight);
    }
}

void nextRow(bool moreOfThisSweep)
{
    // Stops the chain after a skip, or when the dialog's list is already gone.
    if (mIdle || !mList)
        return;
    if (moreOfThisSweep) {
        std::size_t taken = 0;
        bool more = false;
        auto items = animatedItemRow(taken, more);
        append(mList, mListRows, items->node(), kItemHeight);
        return;
    }
    // With two sweeps, the end of the first finds 1 < 2 and moves on to the second; the end of
    // that one finds 2 >= 2 and adds the experience row.
    if (mSweep + 1 >= mPending.size()) {
        experienceRow(true);
        return;
    }
    ++mSweep;
    headRow();
}

void levelUpIfRisen()
{
    // mLevelCompose was set to the player's level when the dialog opened, so this notices a level
    // gained since then.
    if (PlayerData::mLevel > PlayerData::mLevelCompose)
        Global::upGrugeTowerEffect();
}

void closeEnding(bool throughList)
{
    // Both the end of the animation and a touch lead here. The first one clears mEnding and the
    // second then finds nothing to do, so the level-up cannot be shown twice.
    if (!mEnding)
        return;
    auto layer = mEnding;
    mEnding.reset();
    layer->removeFromParent();
    mIdle = true;
    // The growing list becomes scrollable once it has run to its end. After a skip it is hidden,
    // and the summary accepts touches from the start.
    if (throughList && mList)
        mList->setTouchEnabled(true);
    levelUpIfRisen();
}

void ending(bool throughList)
{
    auto scene = engine::Director::getInstance().getRunningScene();
    if (!scene)
        return;
    if (const auto* sound = Global::AudioCsv.find("Raidcomplete"); sound && !sound->Path.empty())
        engine::Audio::getInstance().playEffect(sound->Path, false);
    auto mask = CommonFunc::createMaskLayer();
    scene->addChild(mask, kEndingZ);
    mEnding = mask;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/eff_ui_SweepComplete/eff_ui_SweepComplete.ExportJson");
    auto effect = engine::Armature::create("eff_ui_SweepComplete");
    effect->setPosition(mask->getContentSize().width / 2.f, mask->getContentSize().height / 2.f);
    mask->addChild(effect);
    // The effect closes itself when its movement completes; the touch set up below closes it
    // earlier.
    effect->getAnimation().setMovementEventCallFunc([throughList](engine::Armature&, engine::MovementEventType type, const std::string&) {
        if (type == engine::MovementEventType::Complete)
            closeEnding(throughList);
    });
    effect->getAnimation().playWithIndex(0);
    mask->addTouchFunc("RaidUI", [throughList] { closeEnding(throughList); });
}

// Builds the full list, still hidden, as soon as the answer arrives. A skip then has only to swap
// the two lists instead of finishing the animation.
void buildSummary()
{
    if (mSummary)
        mSummary->removeFromParent();
    mSummary = makeList(true);
    mSummary->setVisible(false);
    mSummaryRows.clear();
    for (std::size_t s = 0; s < mSweepLists.size(); ++s) {
        // A sweep of nine entries gives rows of 4, 4 and 1. The first goes into the heading, and
        // the others are appended as rows of their own.
        const auto& list = mSweepLists[s];
        auto head = load(kHeadRow, nullptr);
        setOutletText(head, "RaidTurns", string::format(Global::getMessage("Raid_Times"), {static_cast<long long>(s + 1)}));
        // Rows of four; more than eight entries get further rows of four.
        for (std::size_t from = 0; from < list.size() || from == 0; from += kPerRow) {
            auto entries = std::make_shared<std::vector<SweepEntry>>(
                list.begin() + static_cast<long>(from), list.begin() + static_cast<long>(std::min(list.size(), from + kPerRow)));
            auto owner = itemRowOwner(entries, nullptr);
            auto row = load(kItemRow, &owner);
            fillItemRow(row, *entries, "S");
            // The row layout holds the places of both lists. The summary fills the "S" ones, so
            // the growing list's places are hidden.
            for (std::size_t k = 1; k <= kPerRow; ++k)
                setOutletShown(row, "Node" + std::to_string(k), false);
            if (from == 0) {
                if (auto holder = head->outlet("ItemRow"))
                    holder->addChild(row->node());
                append(mSummary, mSummaryRows, head->node(), kHeadHeight);
            } else {
                append(mSummary, mSummaryRows, row->node(), kItemHeight);
            }
            if (list.empty())
                break;
        }
    }
    // Reads mCount, which the caller must have set for this answer before building the summary.
    experienceRow(false);
}

void makeSkipLayer()
{
    // One layer serves all sweeps of a dialog. onClickCancel and reset drop it, so the next dialog
    // makes its own.
    if (mSkipLayer)
        return;
    auto holder = mInstance->outlet("RaidEffect");
    if (!holder)
        return;
    auto layer = engine::Layer::create();
    auto listener = engine::EventListenerTouchOneByOne::create();
    // A touch that skips goes no further, so it cannot also press a button underneath.
    listener->setSwallowTouches(true);
    // Only a touch while the list grows is taken; an idle dialog passes touches on.
    listener->onTouchBegan = [](engine::Touch&) {
        if (mIdle)
            return false;
        skip();
        return true;
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer.get());
    holder->addChild(layer);
    mSkipLayer = layer;
}

void succeeded(const engine::Json& answer)
{
    // The attempts are brought up to date first, since refreshButtons near the end reads them. An
    // answer without this part passes null.
    TollgateData::update(answer.contains("update_tollgate") ? &answer["update_tollgate"] : nullptr);
    // From here until the end or a skip, the dialog takes no cancel, no new sweep and no item
    // press.
    mIdle = false;
    mListRows.clear();
    if (mList)
        mList->getContainer()->removeAllChildren();
    if (mSummary) {
        mSummary->removeFromParent();
        mSummary.reset();
    }
    mRowLayouts.clear();
    mSweepLists.clear();
    mPending.clear();
    const engine::Json sweeps = answer.value("drop_list", engine::Json::array());
    // The tollgate's money is not among the answer's drops, so each sweep gets it as an extra
    // first entry.
    const SweepEntry gold{"gold", mRow.Money};
    for (const auto& sweep : sweeps) {
        // Entries without a text drop_id are passed over, and a missing count means 1. A sweep
        // that is not a list still gets its gold.
        std::vector<SweepEntry> answerList;
        if (sweep.is_array())
            for (const auto& e : sweep)
                if (e.is_object() && e.contains("drop_id") && e["drop_id"].is_string())
                    answerList.push_back({e["drop_id"].get<std::string>(), e.value("count", 1LL)});
        // Both lists must show the same order. For drops A, B, C this one reads gold, C, B, A; the
        // pending one is stored as A, B, C, gold and taken from the back, which gives the same
        // sequence.
        std::vector<SweepEntry> list{gold};
        list.insert(list.end(), answerList.rbegin(), answerList.rend());
        mSweepLists.push_back(list);
        // The animated rows take their entries from the end: gold first, then the last gain.
        answerList.push_back(gold);
        mPending.push_back(answerList);
    }
    mCount = static_cast<int>(mSweepLists.size());
    buildSummary();
    // An earlier skip may have hidden the list, so it is shown again for the new run.
    mList->setVisible(true);
    mList->setTouchEnabled(false);
    makeSkipLayer();
    mSweep = 0;
    // Without any sweep no timeline would ever end the run, so the dialog is released at once
    // instead of staying locked.
    if (mPending.empty()) {
        mIdle = true;
    } else {
        headRow();
    }
    refreshButtons();
    if (mAfterSweep)
        mAfterSweep(mRow.ID);
    setOutletShown(mInstance, "RaidLabel", false);
    setOutletShown(mInstance, "NorecordTIF", false);
}

void sweep(int n)
{
    // Each sweep costs one ticket. With too few, the message leads to the shop and nothing is
    // sent; the player has to press again after buying.
    if (ticketsHeld() < n) {
        Global::showMessageConfirmWithID("HintDJ012NotEnough", [] {
            auto scene = engine::Director::getInstance().getRunningScene();
            if (!scene)
                return;
            auto layer = CommonFunc::createMaskLayer();
            scene->addChild(layer, kDialogZ);
            // The callback is stored in the shop, so it holds the mask weakly and does not keep it
            // alive.
            std::weak_ptr<engine::Node> weak = layer;
            ShopGoodsUI::mCancelCallback = [weak] {
                if (auto l = weak.lock())
                    l->removeFromParent();
                // Shows the new number of tickets after a purchase.
                refreshButtons();
            };
            ShopGoodsUI::show(layer);
            ShopGoodsUI::setTabIndex(2, true);
        });
        return;
    }
    Server::Raid(mRow.ID, n, [](int status, const engine::Json& answer) {
        // The player may have closed the dialog before the answer came; there is then nothing to
        // fill.
        if (!mInstance)
            return;
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(answer));
            return;
        }
        succeeded(answer);
    });
}

// The checks run in order: attempts, then energy, and last the tickets in sweep, so a player short
// of several things hears of the first one only.
void pressSweep(bool all)
{
    if (!mIdle)
        return;
    Global::playButtonSound();
    const int r = remaining();
    if (r <= 0) {
        Global::showMessageConfirmWithID("ChallengeChance_1");
        return;
    }
    // For all sweeps the cost is the sum over the remaining attempts; for one it is the price of
    // the current attempt, found by the number remaining.
    const std::optional<int> cost = all ? std::optional<int>(TollgateData::getSweepTotalCost(r)) : TollgateData::getCost(r, true);
    // Energy equal to the cost is enough; a cost no row prices is left to the server.
    if (cost && *cost > PlayerData::mStrength) {
        Global::showAddDynamicConfirm();
        return;
    }
    sweep(all ? r : 1);
}

}  // namespace

void show(const Global::TollgateScvRecord& row, std::function<void(long long)> afterSweep, std::function<void()> close)
{
    const auto times = TollgateData::getRemainTimes(row.ID);
    // Extra attempts alone still open the dialog. With 0 regular and 2 extra, the sweep buttons
    // are hidden and the "Company" text is shown instead.
    if (!times || (times->remain == 0 && times->extra == 0)) {
        Global::showMessageConfirmWithID("ChallengeChance_1");
        return;
    }
    auto scene = engine::Director::getInstance().getRunningScene();
    if (!scene)
        return;
    // A dialog still open is taken down first, so two of them never lie on each other.
    if (mMask)
        mMask->removeFromParent();
    mRow = row;
    mAfterSweep = std::move(afterSweep);
    mClose = std::move(close);
    mIdle = true;
    // The dialog's own pictures and the gold and diamond pictures of its gold rows.
    for (const char* sheet : {"ui/settlement.plist", "ui/Nshop.plist", "ui/CommonIcon.plist"})
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    auto mask = CommonFunc::createMaskLayer();
    scene->addChild(mask, kDialogZ);
    mMask = mask;
    engine::LayoutCallbackTable owner;
    owner.set("onClickCancel", std::function<void()>([] { onClickCancel(); }));
    owner.set("onClickActiveButtonGreen", std::function<void()>([] { onClickActiveButtonGreen(); }));
    owner.set("onClickActiveButtonRed", std::function<void()>([] { onClickActiveButtonRed(); }));
    mInstance = CCBNode::create(CCBResource::UI::Raid, &owner);
    mInstance->node()->setPosition(Global::centerPoint);
    mask->addChild(mInstance->node());
    setOutletText(mInstance, "NorecordTIF", Global::getMessage("HintUiRaid_2"));
    setOutletCaptions(mInstance, {{"TitleCaption", "HintUiRaid_1"}, {"SweepCaption", "HintUiRaid_1"}, {"raid", "HintUiSweep_1"}});
    setOutletText(mInstance, "Company", Global::getMessage("HintUiRaid_3"));
    setOutletText(mInstance, "RaidLabel", Global::getMessage("HintRaidReady"));
    setOutletShown(mInstance, "RaidLabel", true);
    refreshButtons();
    // Needs mInstance, because the list is sized by and attached to a node of the dialog.
    // Scrolling stays off until a run has ended.
    mList = makeList(false);
    mListRows.clear();
    // The mark against which levelUpIfRisen measures; it is taken before any sweep can add
    // experience.
    PlayerData::mLevelCompose = PlayerData::mLevel;
}

void onClickCancel()
{
    // While the list grows the dialog cannot be closed; the run has to end or be skipped first.
    if (!mIdle || !mInstance)
        return;
    Global::playButtonSound();
    mSkipLayer.reset();
    // The shared pointers are cleared before the mask is removed and the callback runs, so both
    // already find the dialog closed.
    auto mask = mMask;
    mMask.reset();
    mInstance.reset();
    mList.reset();
    mSummary.reset();
    mRowLayouts.clear();
    if (mask)
        mask->removeFromParent();
    // Taken out of mClose before the call. If the callback opens the dialog again, the new closing
    // action is not wiped afterwards.
    if (auto close = std::move(mClose)) {
        mClose = nullptr;
        close();
    }
}

void onClickActiveButtonGreen() { pressSweep(false); }
void onClickActiveButtonRed() { pressSweep(true); }

void skip()
{
    if (mIdle)
        return;
    // Set first, because the timelines still running check it before they add another row.
    mIdle = true;
    if (mList)
        mList->setVisible(false);
    if (mSummary)
        mSummary->setVisible(true);
    // A gained level shows its own effect instead of the sweep's ending. Otherwise the ending
    // plays, and the false tells it that the growing list was not played through.
    if (PlayerData::mLevel > PlayerData::mLevelCompose)
        levelUpIfRisen();
    else
        ending(false);
}

engine::NodePtr gainIcon(const std::string& dropId)
{
    // The drop table's counted drops are no item of their own: their picture is the drop table's,
    // as on the reward panel, where the item's own lookup drew an empty frame.
    if (dropId.find('*') != std::string::npos && Global::TollgateDrop.find(dropId))
        return Global::showTreasureIcon(dropId);
    return Global::showItemIcon(dropId);
}

// Forgets everything without removing nodes from the scene and without calling the stored
// callbacks. mIdle goes back to true, the state in which the dialog accepts presses.
void reset()
{
    mInstance.reset();
    mMask.reset();
    mIdle = true;
    mSweepLists.clear();
    mList.reset();
    mSummary.reset();
    mListRows.clear();
    mSummaryRows.clear();
    mSkipLayer.reset();
    mEnding.reset();
    mPending.clear();
    mRowLayouts.clear();
    mAfterSweep = nullptr;
    mClose = nullptr;
    mSweep = 0;
    mCount = 0;
}

}  // namespace RaidUI
