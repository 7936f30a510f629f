// The activity-stage list.
#include "ui/ActivityStageUI.hpp"

#include "account/PlayerData.hpp"
#include "account/ServerRequests.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameScene.hpp"
#include "account/AnswerValue.hpp"
#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "core/PurchaseConfirm.hpp"
#include "core/StringUtil.hpp"
#include "core/Timer.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TableView.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/HomeUI.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"

#include <limits>
#include <vector>

namespace ActivityStageUI {
namespace {

// Both the retry and the countdown refresh use this one timer name, and reset removes the timer by
// it.
constexpr const char* kTimer = "ActivityStageUI";
constexpr float kRetrySeconds = 60.f;

// Callbacks of updates that came while a fetch was out: run when it ends.
std::vector<std::function<void()>> mWaiting;
// Null while the panel is not built; show and getPanel read it as the sign of whether the panel is
// up.
std::shared_ptr<CCBNode> mLayout;
std::shared_ptr<engine::TableView> mTable;
// Stage ids in the order of the table's cells, copied from the keys of mRows by buildList.
std::vector<long long> mCards;
std::map<long long, std::shared_ptr<CCBNode>> mCardLayouts;  // the card last built per stage
// The chosen difficulty, 1 to 3 from the buttons. 0 means none yet.
int mIndex = 0;
// Kept at namespace scope because the layout holds a pointer to its owner, which must outlive it.
engine::LayoutCallbackTable mOwner;

// A drop string of one character or none counts as no drop.
bool dropSet(const std::string& drop) { return drop.size() > 1; }

// Runs the callback of the request that just ended, then the queued ones in the order they came.
// Empty functions are skipped because calling one would throw.
void finishFetch(std::function<void()> callback)
{
    // The queue is emptied before anything runs. A callback may call update again and push to
    // mWaiting, which would invalidate the loop's iterators if it walked the member itself.
    auto waiting = std::move(mWaiting);
    mWaiting.clear();
    if (callback)
        callback();
    for (auto& fn : waiting)
        if (fn)
            fn();
}

// Turns the server's answer into mRows, tells listeners, sets the next refresh and then releases
// the waiting callbacks. The callbacks come last so that they see the new rows.
void answered(const std::optional<engine::Json>& data, std::function<void()> callback)
{
    // Cleared before any callback runs, so that an update made from one starts a new request
    // instead of queuing behind a finished one.
    mFetching = false;
    const engine::Json* list = data && data->is_object() ? AnswerValue::member(*data, "activity_tollgate") : nullptr;
    // An answer without a usable list leaves the old rows in place and asks again after a minute.
    // The callbacks still run, so a panel waiting for this fetch opens with the rows it has.
    if (!list || !list->is_array()) {
        Timer::addTimer(kTimer, kRetrySeconds, [] { update(); });
        finishFetch(std::move(callback));
        return;
    }
    std::map<long long, ActivityStageRow> rows;
    long long soonest = std::numeric_limits<long long>::max();
    for (const auto& entry : *list) {
        if (!entry.is_object())
            continue;
        ActivityStageRow row;
        row.id = static_cast<long long>(AnswerValue::number(entry, "id", 0));
        // A missing id reads as 0. Stages without a row in the table are dropped here, before they
        // can reach the cards.
        if (!Global::TollgateScv.find(row.id))
            continue;
        row.remain_times = static_cast<long long>(AnswerValue::number(entry, "remain_times", 0));
        row.addition_times = static_cast<long long>(AnswerValue::number(entry, "addition_times", 0));
        row.is_open = static_cast<long long>(AnswerValue::number(entry, "is_open", 0));
        row.count_down = static_cast<long long>(AnswerValue::number(entry, "count_down", 0));
        // Finds the smallest positive countdown: 0, 500 and 120 give 120, as 0 means nothing to
        // wait for.
        if (row.count_down > 0 && row.count_down < soonest)
            soonest = row.count_down;
        // If the answer lists an id twice, the later entry replaces the earlier.
        rows[row.id] = row;
    }
    mRows = std::move(rows);
    // Sent after the rows are swapped in, because an open panel answers by rebuilding its cards
    // from them.
    engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(Global::MSG_ACTIVE_STAGE);
    // Fetches again when the first countdown runs out. If no stage had one, no refresh is set.
    if (soonest != std::numeric_limits<long long>::max())
        Timer::addTimer(kTimer, static_cast<float>(soonest), [] { update(); });
    finishFetch(std::move(callback));
}

void setText(const std::shared_ptr<CCBNode>& card, const std::string& name, const std::string& text)
{
    // An outlet the layout does not have is passed over.
    if (auto label = card->outlet<engine::Label>(name))
        label->setString(text);
}
void setShown(const std::shared_ptr<CCBNode>& card, const std::string& name, bool shown)
{
    if (auto node = card->outlet(name))
        node->setVisible(shown);
}

bool isLocked(long long id) { return TollgateData::isUnlock(id); }

// Any slot other than 1 or 2 yields the third drop.
std::string dropOf(const Global::TollgateScvRecord& row, int slot)
{
    return slot == 1 ? row.NormalDrop1 : slot == 2 ? row.NormalDrop2 : row.NormalDrop3;
}

void onClickMaterial(long long id, int slot)
{
    Global::playButtonSound();
    const auto* row = Global::TollgateScv.find(id);
    if (!row || isLocked(id) || !dropSet(dropOf(*row, slot)))
        return;
    ItemView::showDropDetail(dropOf(*row, slot));
}

// Builds a new card for one stage on every call; the table asks for it whenever a cell comes into
// view. Each button callback captures the stage id by value, so it stays right when cells are
// reused.
engine::NodePtr buildCard(long long id)
{
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    owner->set("onClickBuyButton1", [id] { onClickBuyButton1(id); });
    owner->set("onClickMaterialButton11", [id] { onClickMaterial(id, 1); });
    owner->set("onClickMaterialButton12", [id] { onClickMaterial(id, 2); });
    owner->set("onClickMaterialButton13", [id] { onClickMaterial(id, 3); });
    auto card = CCBNode::create(CCBResource::UI::ACTIVITY_STAGE_TAB, owner.get());
    setOutletCaptions(card, {{"useout1", "HintUiActivityStage_5"}, {"StartTitle1", "HintUiRankReward_6"}});
    // The layout keeps a pointer to its owner: the owner lives as long as the card's node.
    card->node()->setOnExitCallback([owner] {});
    // Replaces the card built earlier for this stage, so card(id) gives the latest one.
    mCardLayouts[id] = card;
    const auto& stage = mRows[id];
    const auto* row = Global::TollgateScv.find(id);
    setText(card, "checkpoinkname", Global::getMessage("TollgateName_A"));
    setText(card, "StartTime1", Global::getMessage("Activity" + std::to_string(id)));
    const bool open = stage.is_open == 1;
    // All three backgrounds are hidden first and at most one is shown again. A MapID other than 1,
    // 2 or 3 leaves the card without a background.
    for (int n = 1; n <= 3; ++n)
        setShown(card, "BG" + std::to_string(n), false);
    if (row && (row->MapID == "1" || row->MapID == "2" || row->MapID == "3")) {
        if (auto bg = card->outlet<engine::Sprite>("BG" + row->MapID)) {
            bg->setVisible(true);
            // The picture stays visible for a stage that is not open, but grey.
            bg->setGrey(!open);
        }
    }
    const bool locked = isLocked(id);
    if (locked) {
        setShown(card, "BuyButton1", false);
        setShown(card, "StartTitle1", false);
        for (const char* name : {"ActivityBlackMask", "MaskLockSpirite", "BlackMaskLabel"})
            setShown(card, name, true);
        // An Unlock text that is not a whole number, or a missing row, shows as 0.
        const auto unlock = row ? string::toWhole(row->Unlock).value_or(0) : 0;
        setText(card, "BlackMaskLabel", string::format(Global::getMessage("ActivityUnlock"), {static_cast<long long>(unlock)}));
    } else {
        setShown(card, "BuyButton1", open);
        setShown(card, "StartTitle1", open);
        for (const char* name : {"ActivityBlackMask", "MaskLockSpirite", "BlackMaskLabel"})
            setShown(card, name, false);
    }
    if (row) {
        const char* holders[] = {"Material21", "Material12", "Material13"};
        for (int slot = 1; slot <= 3; ++slot) {
            const std::string drop = dropOf(*row, slot);
            auto holder = card->outlet(holders[slot - 1]);
            if (!holder || !dropSet(drop))
                continue;
            if (auto icon = Global::showTreasureIcon(drop)) {
                icon->setScale(0.7f);
                holder->addChild(icon);
            }
        }
    }
    // Ordinary tries are shown before extra ones. 2 left of 3 reads "2/3"; with none left and 1
    // extra of 2 it reads "1/2"; with neither, the count and its icon give way to the useout1
    // caption.
    const bool tries = stage.remain_times > 0 || stage.addition_times > 0;
    if (stage.remain_times > 0)
        setText(card, "LeftNumber1", std::to_string(stage.remain_times) + "/" + std::to_string(row ? row->Restrictions : 0));
    else if (stage.addition_times > 0)
        setText(card, "LeftNumber1", std::to_string(stage.addition_times) + "/" + std::to_string(row ? row->ExtraTimes : 0));
    setShown(card, "LeftNumber1", tries);
    setShown(card, "icon0", tries);
    setShown(card, "useout1", !tries);
    auto node = card->node();
    // Anchored at its lower left corner, the card sits on the cell's origin and fills it upwards
    // and to the right.
    node->setAnchorPoint({0.f, 0.f});
    node->setPosition(0.f, 0.f);
    return node;
}

// The chosen difficulty's button wears its own face, so the player sees which list is shown.
void showChosen()
{
    if (!mLayout)
        return;
    const std::pair<const char*, int> faces[] = {{"EasyChosen", 1}, {"GeneralChosen", 2}, {"DifficultChosen", 3}};
    for (const auto& [outlet, level] : faces)
        setShown(mLayout, outlet, level == mIndex);
}

// Refills the card ids from mRows and reloads the table. Passing no index keeps the chosen
// difficulty, which is what a refresh from the server needs.
void buildList(std::optional<int> index)
{
    if (index)
        mIndex = *index;
    showChosen();
    mCards.clear();
    for (const auto& [id, row] : mRows)
        mCards.push_back(id);
    // Dropped before the reload, which fills the map again through buildCard. Clearing afterwards
    // would lose the new cards.
    mCardLayouts.clear();
    // During build the first call comes before the table exists, so only the ids are prepared
    // then.
    if (mTable)
        mTable->reloadData();
}

void build(int index)
{
    mIndex = 0;
    mOwner.set("onClickCancel", [] {
        Global::playButtonSound();
        MainUI::showUI(HomeUI::panel());
    });
    mOwner.set("onClickChooseButton", [] { Global::playButtonSound(); });
    const std::pair<const char*, int> difficulties[] = {
        {"onClickEasyButton", 1}, {"onClickGeneralButton", 2}, {"onClickDifficultButton", 3}};
    for (const auto& [name, value] : difficulties) {
        // A separate local for each button, captured by value, so the callback does not depend on
        // the loop or on the array, which is gone when build returns.
        const int level = value;
        mOwner.set(name, [level] {
            Global::playButtonSound();
            // Pressing the difficulty already shown leaves the list and its scroll position alone.
            if (level != mIndex)
                buildList(level);
        });
    }
    for (const char* sheet : {"ui/CommonButton.plist", "ui/settlement.plist", "ui/MainHub.plist"})
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    mLayout = CCBNode::create(CCBResource::UI::ACTIVITY_STAGE, &mOwner);
    setOutletCaptions(mLayout, {{"TitleCaption", "HintUiMainPanel_ActivityStageUI"}, {"EasyCaption", "HintUiActivityStage_1"},
                                {"GeneralCaption", "HintUiActivityStage_2"},          {"DifficultCaption", "HintUiActivityStage_3"},
                                {"ChooseCaption", "HintUiActivityStage_4"}});
    if (auto tab = MainUI::tabNode())
        tab->addChild(mLayout->node());
    // The cards are known before the table's first load, which starts it at the list's head.
    buildList(index);
    auto size = mLayout->outlet("Size");
    // Without the Size outlet no table is made and mTable stays null, which buildList allows for.
    if (size) {
        engine::TableViewDataSource source;
        source.numberOfCells = [](engine::TableView&) { return mCards.size(); };
        source.cellSize = [](engine::TableView&, size_t) {
            return engine::Size{300.f * Global::scaleFactor, 196.f * Global::scaleFactor};
        };
        source.cellAtIndex = [](engine::TableView& table, size_t i) {
            auto cell = table.dequeueCell();
            if (!cell)
                cell = engine::TableViewCell::create();
            // A reused cell still holds the card of the stage it showed before, and the new card
            // would be laid on top of it.
            cell->removeAllChildren();
            if (i < mCards.size())
                cell->addChild(buildCard(mCards[i]));
            return cell;
        };
        mTable = engine::TableView::create(std::move(source), size->getContentSize());
        mTable->setVerticalFillOrder(engine::TableFillOrder::TopDown);
        size->addChild(mTable);
        mTable->reloadData();
    }
    auto node = mLayout->node();
    // The exit handler is stored on this very node, so a strong pointer in it would form a cycle
    // and keep the node alive.
    std::weak_ptr<engine::Node> weak = node;
    // The listener is tied to the node, and rebuilds the list with the difficulty unchanged.
    engine::Director::getInstance().getEventDispatcher().addCustomEventListener(
        Global::MSG_ACTIVE_STAGE, [] { buildList(std::nullopt); }, node.get());
    node->setOnExitCallback([weak] {
        // Lets go of the state only if it still belongs to the node that is leaving. If another
        // panel has been built since, its layout and table are left untouched.
        if (mLayout && mLayout->node() == weak.lock()) {
            mLayout.reset();
            mTable.reset();
            mCardLayouts.clear();
        }
    });
    // The guide points at the first stage's button. The card exists only if the table built it
    // during the reload, hence the test for null.
    if (GuildHelper::needGuildActivity() && !mCards.empty())
        if (auto first = card(mCards.front()))
            MainUI::showClipOnUI(first->outlet("BuyButton1"));
}

}  // namespace

// Keeps to one request at a time: a call made while one is out only queues its callback, which
// then runs on that request's answer.
void update(std::function<void()> callback)
{
    if (mFetching) {
        mWaiting.push_back(std::move(callback));
        return;
    }
    // Set before the request goes out, so an answer delivered inside the call can still clear it.
    mFetching = true;
    Server::GetActivityStage([callback](const std::optional<engine::Json>& data) { answered(data, callback); });
}

// Queued callbacks are dropped here without being run.
void clear()
{
    mRows.clear();
    mFetching = false;
    mWaiting.clear();
}

const MainPanel& panel()
{
    // A local static, so each call returns the same address; show compares that address with the
    // panel MainUI is showing.
    static const MainPanel p{.name = "ActivityStageUI",
                             .show = [](const engine::Json& argument) { show(panelArgument(argument, "index", 1)); },
                             .hide = [] { hide(); },
                             .getPanel = [] { return getPanel(); }};
    return p;
}

void show(int index)
{
    // The layout is built only when the fetch ends, whether or not it succeeded. If show is called
    // twice meanwhile, the first callback builds the panel and the second finds mLayout set and
    // returns, so the first index stands.
    update([index] {
        // The panel may have been left while the list was on its way.
        if (MainUI::mShowUI != &panel() || mLayout)
            return;
        build(index);
    });
}

void hide()
{
    // Leaving the parent can fire the exit handler, which may already reset these members;
    // resetting them again below does no harm and covers the case where it did not fire.
    if (mLayout)
        mLayout->node()->removeFromParent();
    mLayout.reset();
    mTable.reset();
    mCardLayouts.clear();
}

engine::NodePtr getPanel() { return mLayout ? mLayout->node() : nullptr; }

void onClickBuyButton1(long long id)
{
    Global::playButtonSound();
    // The stage is selected before the checks, so it stays selected even when the battle does not
    // start.
    TollgateData::setTollgate(id);
    const auto it = mRows.find(id);
    // A stage no longer in mRows counts as having no tries.
    const long long remain = it == mRows.end() ? 0 : it->second.remain_times;
    if (remain == 0) {
        Global::showMessageConfirmWithID("HintTollgateRestriction");
        return;
    }
    const auto* row = Global::TollgateScv.find(id);
    const long long cost = row ? row->CostStrength : 0;
    // Strength equal to the cost is enough: 10 against a cost of 10 starts the battle. A stage
    // without a table row costs 0.
    if (cost <= PlayerData::mStrength)
        GameScene::normalStart();
    else
        Global::showAddDynamicConfirm();
}

std::vector<long long> cardIds() { return mCards; }

// Null until the table has built the stage's card since the last rebuild, so callers must test the
// result.
std::shared_ptr<CCBNode> card(long long id)
{
    auto it = mCardLayouts.find(id);
    return it == mCardLayouts.end() ? nullptr : it->second;
}

void reset()
{
    hide();
    clear();
    mCards.clear();
    mIndex = 0;
    // Without this a pending retry or countdown would fetch again after the reset.
    Timer::remTimer(kTimer);
}

}  // namespace ActivityStageUI
