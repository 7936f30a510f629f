// The result panels: the tollgate's result and reward panels, the endless result and drop panels,
// the activity splash and panel, and their controls.
#include "battle/PanelResult.hpp"

#include "account/MailCache.hpp"
#include "account/PlayerData.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/GameScene.hpp"
#include "battle/Mission.hpp"
#include "battle/TerminalMng.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/HeadData.hpp"
#include "core/ItemIcons.hpp"
#include "core/LoadingScene.hpp"
#include "core/StringUtil.hpp"
#include "core/UIHelper.hpp"
#include "data/Tables.hpp"
#include "engine/Actions.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"
#include "host/Host.hpp"
#include "ui/MainUI.hpp"
#include "ui/WorldMap.hpp"

#include <algorithm>

namespace PanelResult {
namespace {

// The dim layer sits one step below the panels, so it draws behind a panel even when it is added
// to the layer after it, as show does.
constexpr int kDimTag = 99;
constexpr int kDimZ = 99;
constexpr int kPanelZ = 100;
constexpr float kSplashSeconds = 1.5f;
const char* const kWinMusic = "music/Finish_S_Win.mp3";
const char* const kLoseMusic = "music/Finish_S_Lost.mp3";

// Held weakly: these panels do not keep the battle's layer alive, and onClickContinue gives up
// when the layer has gone in the meantime.
std::weak_ptr<engine::Node> mLayer;
// Counts panels, so a reveal that outlives its panel cannot make a later one ready.
int mGeneration = 0;

// `name` serves as folder, file name and armature name at once. A panel without the outlet gets no
// effect and the caller gets null, so a caller that wants to change the armature afterwards must
// check the result.
engine::ArmaturePtr playEffectIn(const CCBNodePtr& ccb, const std::string& outlet, const std::string& name, float scale = 1.f)
{
    auto node = ccb ? ccb->outlet(outlet) : nullptr;
    if (!node)
        return nullptr;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/" + name + "/" + name + ".ExportJson");
    auto armature = engine::Armature::create(name);
    armature->getAnimation().playWithIndex(0);
    // Sets both axes. The mirrored effects in show call setScaleX(-1) on the returned armature
    // afterwards; before this line the flip would be lost.
    armature->setScale(scale);
    node->addChild(armature);
    return armature;
}

// The black layer behind the panels: three times the resource area, from minus one resource size.
void addDimLayer(const engine::NodePtr& layer)
{
    auto dim = CommonFunc::creaeWidthLayer();
    // 204 of 255 is 80 percent black, the same shade as the masks of the activity splash and
    // panel.
    dim->setOpacity(204);
    dim->setPosition(-Global::resSize.width, -Global::resSize.height);
    dim->setTag(kDimTag);
    layer->addChild(dim, kDimZ);
}

// build calls this for the panels. The activity splash makes its banner without build and
// therefore has to call it itself.
void loadSheets()
{
    auto& cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/GameBattle.plist", "ui/settlement.plist"})
        cache.addSpriteFramesWithFile(sheet);
}

// Works on the caller's own pointer and leaves it null, so a second call does nothing. mInstance
// is cleared only while it still names this panel, so removing an older panel cannot wipe the
// record of a newer one.
void removePanel(CCBNodePtr& ccb)
{
    if (!ccb)
        return;
    // This copy keeps the node alive through the reset below, so it can still be taken off its
    // parent at the end.
    auto node = ccb->node();
    ccb.reset();
    if (mInstance == node)
        mInstance.reset();
    if (node)
        node->removeFromParent();
}

// The result panels' fixed words; each panel has the outlets of its own.
CCBNodePtr build(const std::string& key, engine::LayoutCallbackTable& owner)
{
    // The sheets go into the frame cache before the layout is created, because the layout's
    // pictures are looked up there.
    loadSheets();
    auto panel = CCBNode::create(key, &owner);
    setOutletCaptions(panel, {{"WeekHighestTitle", "HintUiResult_1"},
                              {"WeekBestCaption", "HintUiResult_2"},
                              {"RecordCaption", "HintUiResult_3"},
                              {"ContinueCaption", "HintUiButton_1"},
                              {"expcaption", "HintUiResult_4"},
                              {"equipcaption", "HintUiResult_5"},
                              {"dropcaption", "HintUiResult_6"},
                              {"TryAgainHint", "HintUiResult_7"},
                              {"UpgradeCaption", "HintUiCharacter_5"},
                              {"AdvancedCaption", "HintUiCharacter_3"},
                              {"GeocachingCaption", "HintUiTreasure"},
                              {"ShareCaption", "HintUiTreasure_4"},
                              {"AgainCaption", "HintUiButton_2"},
                              {"LeaveCaption", "HintUiButton_3"}});
    return panel;
}

// The banner over a result: "Victory" or "Defeat".
CCBNodePtr resultHead(bool win)
{
    auto head = CCBNode::create(win ? CCBResource::UI::VICTORY : CCBResource::UI::LOSE);
    setOutletCaptions(head, {{"title", win ? "HintUiResult_8" : "HintUiResult_9"}});
    return head;
}

// Also records the panel as the one on screen. The activity panel hangs under a mask instead of
// the layer, so showActivityPanel sets mInstance itself.
void placeOnLayer(const CCBNodePtr& ccb, const engine::NodePtr& layer, engine::Vec2 at)
{
    ccb->node()->setPosition(at);
    layer->addChild(ccb->node(), kPanelZ);
    mInstance = ccb->node();
}

// One table serves the three drop panels. It binds every control whatever the kind; the handlers
// check mKind themselves and ignore a press that does not belong to the panel on screen.
engine::LayoutCallbackTable dropPanelOwner()
{
    engine::LayoutCallbackTable owner;
    owner.set("ClickAgain", std::function<void()>([] { onClickAgain(); }));
    owner.set("ClickCancel", std::function<void()>([] { onClickExit(); }));
    // The lambda copies `i`, so each button keeps its own slot number from 1 to 10; a reference
    // would dangle once the loop is over.
    for (int i = 1; i <= 10; ++i)
        owner.set("onClickItem" + std::to_string(i), std::function<void()>([i] { onClickItem(i); }));
    owner.set("onClickUpgradeButton", std::function<void()>([] { onClickUpgradeButton(); }));
    owner.set("onClickAdvancedButton", std::function<void()>([] { onClickAdvancedButton(); }));
    owner.set("onClickGeocachingButton", std::function<void()>([] { onClickGeocachingButton(); }));
    // Bound to an empty action: a press does not shorten the reveal, and mReady still waits for
    // the callback given to revealDrops.
    owner.set("onClickSkipButton", std::function<void()>([] {}));
    owner.set("onClickShow", std::function<void()>([] { onClickShow(); }));
    return owner;
}

// The last step of each drop panel. mDropPanel and mRewardList must be final by now, because the
// reveal is started from them and onClickItem later reads the same list.
void startReveal(Kind kind)
{
    // Each reveal gets its own number. If reveal 5 ends after a newer panel has moved the counter
    // to 7, its callback compares 5 with 7 and leaves mReady alone.
    const int generation = ++mGeneration;
    // Both flags are cleared before the reveal starts. Cleared afterwards, they would overwrite
    // the result of a reveal that finishes at once, and the buttons would stay dead.
    mReady = false;
    mUsed = false;
    revealDrops(mDropPanel, mRewardList, kind, [generation] {
        if (generation == mGeneration)
            mReady = true;
    });
    GameBattleMain::setMenuBtnEnable(true);
}

// Leaving the battle for the main scene with one of its panels open.
void leaveFor(const std::string& panel)
{
    removePanel(mDropPanel);
    // The panel name is copied into the callback, since the caller's string may be gone by the
    // time the loading scene runs it.
    LoadingScene::start(MainUI::create(), [panel] {
        MainUI::show();
        MainUI::showUI(panel);
    });
}

void leave()
{
    // The activity panel is a child of the splash mask, so the panel comes off first and its mask
    // after it. The other kinds have no mask and skip the second step.
    removePanel(mDropPanel);
    if (mKind == Kind::Activity && mSplash) {
        mSplash->removeFromParent();
        mSplash.reset();
    }
    GameScene::quitGame();
}

void restart()
{
    // The same clearing as in leave, but the battle is then asked for again. It also runs from a
    // confirmation dialog, so the panel stays up until the player has answered.
    removePanel(mDropPanel);
    if (mKind == Kind::Activity && mSplash) {
        mSplash->removeFromParent();
        mSplash.reset();
    }
    GameScene::restartSendMsg();
}

// Again of the tollgate and activity panels: today's attempts, then the extra ones, each with its
// energy; the server checks the same again when the entry is sent.
void attemptCheck()
{
    // onClickAgain has already set mUsed, so the panel's leaving buttons no longer react. Every
    // branch below must therefore end in restart or leave, directly or through a dialog; a branch
    // that just returned would strand the player here.
    const auto times = TollgateData::getRemainTimes();
    // When the tollgate has no attempt record both counts are 0, and the code falls through to the
    // restriction message at the end.
    const int remain = times ? times->remain : 0, extra = times ? times->extra : 0;
    if (remain > 0) {
        // A regular attempt without a price goes ahead and is left to the server, unlike an extra
        // one below. Energy equal to the cost is enough: cost 6 with 6 energy restarts, with 5 it
        // does not.
        const auto cost = TollgateData::getCost(remain, false);
        if (cost && *cost > PlayerData::mStrength)
            Global::showMessageConfirmWithID("HintNotEnoughStamina2", [] { leave(); });
        else
            restart();
        return;
    }
    if (extra > 0) {
        const auto cost = TollgateData::getExtraCost(extra, false);
        if (!cost) {
            // No energy row prices an extra attempt: none can be entered.
            Global::showMessageConfirmWithID("HintTollgateRestriction", [] { leave(); });
        } else if (PlayerData::mStrength < *cost) {
            Global::showMessageConfirmWithID("HintNotEnoughStamina2", [] { leave(); });
        } else {
            // An extra attempt names its energy cost and waits for a yes. Declining leaves the
            // battle, because the panel behind the dialog can no longer be used.
            Global::showMessageConfirmCancel(string::format(Global::getMessage("ChallengeChance_2"), {static_cast<long long>(*cost)}),
                                             [] { restart(); }, [] { leave(); });
        }
        return;
    }
    Global::showMessageConfirmWithID("HintTollgateRestriction", [] { leave(); });
}

// The item a slot's press shows: a hero piece as its hero, a bonus as what it pays.
std::string pressedItem(const std::string& id)
{
    std::string item = id;
    // Only a piece with a Compose entry is replaced; any other id passes through to the bonus
    // checks unchanged.
    if (const auto* piece = Global::TowerPieces.find(item); piece && !piece->Compose.empty())
        item = piece->Compose;
    if (item == "Bonus1" || item == "Bonus3" || item == "Bonus5")
        return "gold";
    if (item == "Bonus2")
        return "Diamonds";
    if (item == "Bonus4") {
        // This bonus pays an item named in its table row. Without the row the bonus id itself is
        // returned.
        const auto* row = Global::BonusCsv.find("Bonus4");
        return row ? row->BonusToolID : item;
    }
    return item;
}

// The bonuses won now for the first time, against the flags copied when the battle was entered.
void addNewBonuses(std::vector<DropEntry>& list)
{
    const auto* row = TollgateData::getCurrentCsv();
    if (!row)
        return;
    // A flag of 0 now that was not 0 in WorldMap::Bonuses marks a new win. Entered with 1 and now
    // 0, the bonus is added; 0 both times means it was won earlier, and a flag still at 1 means it
    // was not won.
    const StarFlags now = TollgateData::getBonus();
    const std::string* columns[3] = {&row->Bonuses1, &row->Bonuses2, &row->Bonuses3};
    for (std::size_t i = 0; i < 3; ++i) {
        if (now[i] != 0 || now[i] == WorldMap::Bonuses[i])
            continue;
        const auto* bonus = Global::BonusCsv.find(*columns[i]);
        // A bonus column that names no row of the bonus table adds nothing, and the other columns
        // are still checked.
        if (!bonus)
            continue;
        DropEntry entry;
        entry.drop_id = bonus->ID;
        entry.count = 1;
        // Bonustype 1 goes to group 2 (gold) and 2 to group 3 (diamonds); anything else joins the
        // plain items in group 1. showReward sorts by this number.
        entry.group = bonus->Bonustype == 1 ? 2 : bonus->Bonustype == 2 ? 3 : 1;
        list.push_back(std::move(entry));
    }
}

// Second panel of a campaign tollgate, opened by onClickContinue once the result panel is gone. A
// defeat still lists the answer's drops, but adds no bonuses and shows +0 in the counters.
void showReward(const engine::NodePtr& layer, bool win)
{
    auto owner = dropPanelOwner();
    mDropPanel = build(CCBResource::UI::RESULT_NEW_2, owner);
    placeOnLayer(mDropPanel, layer, Global::mapCenterPoint);
    setOutletShown(mDropPanel, "Diamondnumber", true);
    setOutletShown(mDropPanel, "DiamondIcon", true);

    std::vector<DropEntry> list = normalizeDropList(mDropList);
    const auto* row = TollgateData::getCurrentCsv();
    if (win) {
        addNewBonuses(list);
        // The sort must be stable so that entries of one group keep the answer's order: groups 1,
        // 1, 3, 2 become 1, 1, 2, 3 with both items in their old sequence.
        std::stable_sort(list.begin(), list.end(), [](const DropEntry& a, const DropEntry& b) { return a.group < b.group; });
        // A tollgate without a table row shows +0 rather than failing.
        setOutletText(mDropPanel, "goldnumber", "+" + std::to_string(row ? row->Money : 0));
        setOutletText(mDropPanel, "Expnumber", "+" + std::to_string(row ? row->RoleExp : 0));
        setOutletText(mDropPanel, "EquipExpnumber", "+" + std::to_string(row ? row->EquipExp : 0));
        // The diamond counter starts at zero because the table row gives no diamonds; those that
        // were won fly in during the reveal.
        setOutletText(mDropPanel, "Diamondnumber", "+0");
        setOutletShown(mDropPanel, "TryAgainNode", false);
    } else {
        for (const char* label : {"goldnumber", "Expnumber", "EquipExpnumber", "Diamondnumber"})
            setOutletText(mDropPanel, label, "+0");
        setOutletShown(mDropPanel, "TryAgainNode", true);
    }
    // The panel has ten drop places. The cut comes after the sort, so a longer list loses entries
    // from its last groups first: nine items and three bonuses keep one bonus.
    if (list.size() > 10)
        list.resize(10);
    mRewardList = list;

    setOutletText(mDropPanel, "level", std::to_string(PlayerData::mLevel));
    if (auto avatar = mDropPanel->outlet("Sprite6")) {
        avatar->removeAllChildren();
        avatar->addChild(HeadData::showIcon());
        avatar->setVisible(true);
    }
    if (auto barNode = mDropPanel->outlet("BarNode1")) {
        Global::showProgress(barNode, 2);
        barNode->setScaleX(1.2f);
    }
    if (auto barBg = mDropPanel->outlet("BlueBarBG1"))
        barBg->setScaleX(1.2f);
    // Started last, when the counters, the avatar and the bar are in place, because the reveal
    // works on them.
    startReveal(Kind::Normal);
}

// The dim layer that showInfinity put on the layer is still there, as Continue takes away only the
// result panel. No second one is added.
void showInfinityDrops(const engine::NodePtr& layer)
{
    auto owner = dropPanelOwner();
    mDropPanel = build(CCBResource::UI::RESULT_infinity2, owner);
    placeOnLayer(mDropPanel, layer, Global::mapCenterPoint);
    setOutletText(mDropPanel, "Gold", Global::getMessage("HintUiSettlement_Infinity2_1"));
    setOutletShown(mDropPanel, "TryAgainNode", false);
    // The answer's order is kept: an endless run has no star bonuses, so there is nothing to merge
    // or sort.
    mRewardList = normalizeDropList(mDropList);
    if (mRewardList.size() > 10)
        mRewardList.resize(10);
    startReveal(Kind::Infinity);
}

// Runs when the splash time is over and swaps the splash for the panel. The old mask, with the
// banner on it, goes first; otherwise two dark masks would lie on each other.
void showActivityPanel()
{
    auto scene = GameScene::mInstance;
    if (mSplash) {
        mSplash->removeFromParent();
        mSplash.reset();
    }
    if (!scene)
        return;
    auto mask = CommonFunc::createMaskLayer({0, 0, 0, 204});
    scene->addChild(mask, kPanelZ);
    mSplash = mask;  // the panel's own dim layer goes with it
    auto owner = dropPanelOwner();
    mDropPanel = build(CCBResource::UI::ACTIVITY_RESULT, owner);
    mDropPanel->node()->setPosition(Global::centerPoint);
    mask->addChild(mDropPanel->node());
    // placeOnLayer is not used here, so the record of the panel on screen is set by hand.
    // removePanel relies on it.
    mInstance = mDropPanel->node();
    setOutletText(mDropPanel, "scorecurr", Global::getMessage("HintUiSettlement_Activity_1"));
    setOutletText(mDropPanel, "Gold", Global::getMessage("HintUiSettlement_Activity_2"));
    setOutletShown(mDropPanel, "scorecurr", true);
    setOutletShown(mDropPanel, "GameScore", true);
    setOutletText(mDropPanel, "GameScore", std::to_string(GameScene::getCurrScore()));
    setOutletShown(mDropPanel, "TryAgainNode", false);
    mRewardList = normalizeDropList(mDropList);
    if (mRewardList.size() > 10)
        mRewardList.resize(10);
    startReveal(Kind::Activity);
}

// Shared by the tollgate ranking and the endless friend list. `position` counts from 1 and picks
// the outlet Friend1 to Friend3; a panel without that outlet skips the row.
void rankingRow(const CCBNodePtr& panel, int position, const std::string& name, const std::string& score,
                const std::optional<std::string>& avatar, std::optional<int> icon)
{
    auto slot = panel->outlet("Friend" + std::to_string(position));
    if (!slot)
        return;
    auto row = CCBNode::create(CCBResource::UI::RESULT_1_TAB1);
    // Other players' names and scores are shown as text, never used as a format.
    setOutletText(row, "FriendName", name);
    // Both texts must be set before the widths are measured below, since the score's width decides
    // the room left for the name.
    setOutletText(row, "FriendScore", score);
    // A long name shrinks before it reaches the score (both stand on the row's middle line).
    auto nameLabel = row->outlet<engine::Label>("FriendName");
    if (auto scoreLabel = row->outlet<engine::Label>("FriendScore"); nameLabel && scoreLabel) {
        // The left edge of the score, whatever its anchor. At x 300 with width 80 and anchor 1 it
        // is 220; a name starting at 60 then gets 220 - 12 - 60 = 148. The max below keeps the
        // width positive when the two labels overlap.
        const float scoreLeft = scoreLabel->getPositionX() - scoreLabel->getContentSize().width * scoreLabel->getAnchorPoint().x;
        nameLabel->setMaxWidth(std::max(1.f, scoreLeft - 12.f - nameLabel->getPositionX()));
    }
    // With neither avatar nor icon no head is drawn, as for the endless friends, which pass none.
    if (auto iconNode = row->outlet("FriendIcon"); iconNode && (avatar || icon)) {
        auto head = HeadData::showIcon(avatar, icon);
        head->setScale(0.5f);
        iconNode->addChild(head);
    }
    slot->addChild(row->node());
}

// Turns a field of the ranking answer into label text, whether it came as text or as a number.
// Null, booleans, lists and objects give an empty label.
std::string textOf(const engine::Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    // Whole numbers are tested before numbers in general, because the general test accepts them
    // too and would send a large score through a double.
    if (value.is_number_integer())
        return std::to_string(value.get<long long>());
    if (value.is_number())
        return string::fromNumber(value.get<double>());
    return {};
}

void showRanking(const CCBNodePtr& panel)
{
    const auto& rank = GameData::getTollgateRank();
    if (!rank || !rank->is_array())
        return;
    for (int position = 1; position <= 3; ++position) {
        // Stops at the first missing or malformed entry instead of skipping it, so the places
        // shown have no gap. The size is tested first, which keeps the index inside the list.
        if (static_cast<int>(rank->size()) < position || !(*rank)[position - 1].is_object())
            break;
        const auto& entry = (*rank)[position - 1];
        std::optional<std::string> avatar;
        if (entry.contains("avtar") && entry["avtar"].is_string())
            avatar = entry["avtar"].get<std::string>();
        std::optional<int> icon;
        // The icon may arrive as a number or as digits in a text. Text that is no whole number, or
        // does not fit an int, leaves the icon unset.
        if (entry.contains("icon") && entry["icon"].is_number_integer())
            icon = entry["icon"].get<int>();
        else if (entry.contains("icon") && entry["icon"].is_string())
            if (auto n = string::toWhole(entry["icon"].get<std::string>(), std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max()))
                icon = static_cast<int>(*n);
        // A missing name or score defaults to a null value, which textOf turns into an empty
        // label, so the row still appears.
        rankingRow(panel, position, textOf(entry.value("dis_name", engine::Json())), textOf(entry.value("score", engine::Json())),
                   avatar, icon);
    }
}

// Common start of the three game-over calls. It clears whatever an earlier battle left on screen
// before storing the new battle's data, so the callers can build on empty pointers and fresh
// flags.
void beginPanel(const engine::NodePtr& layer, Kind kind, std::optional<Result> result, const engine::Json& drops, long long score)
{
    removePanel(mResultPanel);
    removePanel(mDropPanel);
    if (mSplash) {
        mSplash->removeFromParent();
        mSplash.reset();
    }
    // Makes a splash timer or reveal still running for an earlier panel stale before anything new
    // is shown.
    ++mGeneration;
    mLayer = layer;
    mKind = kind;
    mResult = result;
    mDropList = drops;
    mScore = score;
    mRewardList.clear();
    mReady = false;
    mUsed = false;
    mContinued = false;
}

}  // namespace

void show(const engine::NodePtr& layer, Result result, const engine::Json& dropList, long long bestScoreBefore)
{
    if (!layer)
        return;
    beginPanel(layer, Kind::Normal, result, dropList, bestScoreBefore);
    engine::LayoutCallbackTable owner;
    // The callback names must match those in the layout. This layout asks for ClickContinue, while
    // the endless one asks for onClickContinue.
    owner.set("ClickContinue", std::function<void()>([] { onClickContinue(); }));
    owner.set("onClickSkipButton", std::function<void()>([] {}));
    mResultPanel = build(CCBResource::UI::RESULT_NEW_1, owner);
    setOutletText(mResultPanel, "scorecurr", Global::getMessage("HintUiSettlement_1"));
    setOutletText(mResultPanel, "ScoreHistory", Global::getMessage("HintUiSettlement_2"));
    if (result.win) {
        CommonFunc::playMusic(kWinMusic, false);
        head = resultHead(true);
        // The firework needs at least 10 HP left on the terminal: 10 plays it, 9 does not.
        if (GameScene::terminalMng && GameScene::terminalMng->HP >= 10)
            playEffectIn(mResultPanel, "EffectNode", "eff_ui_victoryfirework");
        // The left and right sides use the same armature; the left one is mirrored by a negative
        // horizontal scale.
        if (auto flower = playEffectIn(mResultPanel, "flowerL", "eff_ui_victory_flower"))
            flower->setScaleX(-1.f);
        playEffectIn(mResultPanel, "flowerR", "eff_ui_victory_flower");
        if (auto stars = playEffectIn(mResultPanel, "stareL", "eff_ui_victory_Stars"))
            stars->setScaleX(-1.f);
        playEffectIn(mResultPanel, "stareR", "eff_ui_victory_Stars");
    } else {
        CommonFunc::playMusic(kLoseMusic, false);
        head = resultHead(false);
        playEffectIn(mResultPanel, "LoseShining", "eff_ui_Failure_Turn", 2.f);
    }
    setOutletShown(mResultPanel, "VictoryEffect", false);
    if (auto slot = mResultPanel->outlet("aHead"))
        slot->addChild(head->node());

    // Three scores meet below. With a best of 500 before, 700 now and 700 kept, the record title
    // appears. If the battle was lost, the kept score is still 500 and the title stays hidden;
    // merely equalling the old best does not count either.
    const long long score = GameScene::getCurrScore();
    setOutletText(mResultPanel, "GameScore", std::to_string(score));
    setOutletText(mResultPanel, "HistoryScore", std::to_string(TollgateData::getScore()));
    setOutletShown(mResultPanel, "WeekHighestTitle", false);
    // A record is a better score that the tollgate now keeps (a lost battle's is not kept).
    setOutletShown(mResultPanel, "HistoryHighestTitle",
                   bestScoreBefore < score && TollgateData::getScore() >= score);
    showRanking(mResultPanel);

    placeOnLayer(mResultPanel, layer, Global::mapCenterPoint);
    addDimLayer(layer);
    // Stars fill from the left: with 2, aStar1 and aStar2 are shown and aStar3 is hidden.
    const int stars = Mission::getMissionStar();
    for (int i = 1; i <= 3; ++i)
        setOutletShown(mResultPanel, "aStar" + std::to_string(i), i <= stars);
}

void showInfinity(const engine::NodePtr& layer, long long bestScore, const engine::Json& dropList)
{
    if (!layer)
        return;
    // An endless run has neither victory nor defeat, so no result is stored, and the winning music
    // plays every time.
    beginPanel(layer, Kind::Infinity, std::nullopt, dropList, bestScore);
    CommonFunc::playMusic(kWinMusic, false);
    engine::LayoutCallbackTable owner;
    owner.set("onClickContinue", std::function<void()>([] { onClickContinue(); }));
    owner.set("onClickShow", std::function<void()>([] { onClickShow(); }));
    mResultPanel = build(CCBResource::UI::RESULT_infinity, owner);
    setOutletText(mResultPanel, "scorecurr", Global::getMessage("HintUiSettlement_Infinity_1"));
    setOutletText(mResultPanel, "WeekHighTitle", Global::getMessage("HintUiSettlement_Infinity_2"));
    setOutletText(mResultPanel, "HistoryHighTitle", Global::getMessage("HintUiSettlement_Infinity_3"));
    setOutletText(mResultPanel, "WeekFriendTitle", Global::getMessage("HintUiSettlement_Infinity_4"));
    setOutletShown(mResultPanel, "Show", true);
    const long long score = GameScene::getCurrScore();
    setOutletText(mResultPanel, "GameScore", std::to_string(score));
    setOutletShown(mResultPanel, "WeekHighestTitle", false);
    setOutletShown(mResultPanel, "HistoryHighestTitle", false);
    // At most one title shows, and the all-time one takes precedence. With 800 this week and 1000
    // all-time, a score of 900 shows the week title, 1200 the history title and 800 none.
    if (score > InfinityRank::thisWeekHightScore) {
        if (score > TollgateData::getInfinityManScore())
            setOutletShown(mResultPanel, "HistoryHighestTitle", true);
        else
            setOutletShown(mResultPanel, "WeekHighestTitle", true);
        // Stored after the comparison, which needs the old value, and before the label and the
        // player's own row below, which show the new one.
        InfinityRank::thisWeekHightScore = score;
    }
    setOutletText(mResultPanel, "WeekHighestScore", std::to_string(InfinityRank::thisWeekHightScore));
    setOutletText(mResultPanel, "HistoryHighestScore", std::to_string(bestScore));
    playEffectIn(mResultPanel, "VictoryShining", "eff_ui_victory_Turn", 1.5f);

    for (int i = 1; i <= 3; ++i)
        setOutletShown(mResultPanel, "FriendRank" + std::to_string(i), false);
    // Counts the friends with a score, then shows that many from the front of friendRank. This
    // relies on the flagged entries standing first in the list.
    int rows = 0;
    for (const auto& entry : InfinityRank::friendRank)
        if (entry.scoreFlag == 1)
            ++rows;
    // The panel has three places, so five scoring friends still give three rows.
    rows = std::min(rows, 3);
    for (int i = 1; i <= rows; ++i) {
        const auto& entry = InfinityRank::friendRank[static_cast<std::size_t>(i - 1)];
        setOutletShown(mResultPanel, "FriendRank" + std::to_string(i), true);
        rankingRow(mResultPanel, i, entry.name, std::to_string(entry.score), std::nullopt, std::nullopt);
    }
    // With no friend's score this week the box would stand empty: the player heads it alone.
    if (rows == 0) {
        std::optional<int> icon;
        // An icon text that is no whole number from 0 upwards leaves the icon unset, and the row
        // then has no head picture.
        if (const auto n = string::toWhole(PlayerData::playerIcon, 0, std::numeric_limits<int>::max()))
            icon = static_cast<int>(*n);
        setOutletShown(mResultPanel, "FriendRank1", true);
        rankingRow(mResultPanel, 1, PlayerData::playerName, std::to_string(InfinityRank::thisWeekHightScore),
                   std::nullopt, icon);
    }
    placeOnLayer(mResultPanel, layer, Global::mapCenterPoint);
    addDimLayer(layer);
}

void showActivity(const engine::NodePtr& layer, const engine::Json& dropList, Result result)
{
    // The splash and the panel go onto the battle scene, not the layer.
    auto scene = GameScene::mInstance;
    // Tested before beginPanel, so without a battle scene the earlier state stays as it was.
    if (!scene)
        return;
    beginPanel(layer, Kind::Activity, result, dropList, 0);
    // The splash's pictures live in the result sheets, which no battle loaded yet.
    loadSheets();
    auto mask = CommonFunc::createMaskLayer({0, 0, 0, 204});
    scene->addChild(mask, kPanelZ);
    mSplash = mask;
    head = resultHead(result.win);
    head->node()->setPosition(Global::centerPoint);
    mask->addChild(head->node());
    CommonFunc::playMusic(result.win ? kWinMusic : kLoseMusic, false);
    // Read after beginPanel has raised the counter, so it names this splash. A reset or another
    // game-over within the wait changes the counter, and the timer then opens nothing.
    const int generation = mGeneration;
    // The scene owns the action and the action owns this callback; a strong pointer would let the
    // scene hold itself alive.
    std::weak_ptr<engine::Scene> weakScene = scene;
    scene->runAction(engine::Sequence::create({
        engine::DelayTime::create(kSplashSeconds),
        engine::CallFunc::create([generation, weakScene] {
            if (generation == mGeneration && weakScene.lock())
                showActivityPanel();
        }),
    }));
}

// Leads from the result panel to the drop panel. Activities have no result panel, so they stop at
// the first check and never reach showReward.
void onClickContinue()
{
    if (!mResultPanel || mContinued)
        return;
    mContinued = true;
    Global::playButtonSound();
    removePanel(mResultPanel);
    // If the battle's layer is gone there is nothing to put the next panel on, and the sequence
    // ends here.
    auto layer = mLayer.lock();
    if (!layer)
        return;
    if (mKind == Kind::Infinity)
        showInfinityDrops(layer);
    else
        showReward(layer, mResult && mResult->win);
}

void onClickAgain()
{
    // The gate of the leaving buttons: there must be a panel, its reveal must be over, and no
    // other leaving press may have come first. Setting mUsed then shuts out a double tap and the
    // other leaving buttons.
    if (!mDropPanel || !mReady || mUsed)
        return;
    mUsed = true;
    Global::playButtonSound();
    // An endless run restarts directly, without the attempt and energy checks the other kinds go
    // through.
    if (mKind == Kind::Infinity) {
        removePanel(mDropPanel);
        GameScene::restartInfinity();
        return;
    }
    attemptCheck();
}

void onClickExit()
{
    if (!mDropPanel || !mReady || mUsed)
        return;
    mUsed = true;
    Global::playButtonSound();
    leave();
}

void onClickUpgradeButton()
{
    // The shortcuts to other screens belong to the campaign panel. The shared callback table binds
    // them on all drop panels, so the kind is checked here.
    if (mKind != Kind::Normal || !mDropPanel || !mReady || mUsed)
        return;
    mUsed = true;
    Global::playButtonSound();
    leaveFor("CharacterMainUI");
}

// Both shortcuts open the character screen, so they share one handler and its guards.
void onClickAdvancedButton() { onClickUpgradeButton(); }

void onClickGeocachingButton()
{
    // The reveal flags are deliberately not tested yet; they come after the lesson check, whose
    // message neither needs nor sets them.
    if (mKind != Kind::Normal || !mDropPanel)
        return;
    // Before the treasure-hunt lesson the shortcut only says when it opens, whatever the flags.
    if (!GuildHelper::getIsGuildById(1003)) {
        Global::showMessageConfirmWithID("HintGuideTreasure");
        return;
    }
    if (!mReady || mUsed)
        return;
    mUsed = true;
    Global::playButtonSound();
    leaveFor("TreasureUI");
}

// Showing an item does not leave the panel, so mUsed is neither tested nor set, and item after
// item can be opened. Slots count from 1 and must lie within the list.
void onClickItem(int slot)
{
    if (!mDropPanel || !mReady || slot < 1 || slot > static_cast<int>(mRewardList.size()))
        return;
    const DropEntry& entry = mRewardList[static_cast<std::size_t>(slot - 1)];
    // Gold on the endless panel has no detail view. An entry without a type compares unequal to 3
    // and goes on.
    if (mKind == Kind::Infinity && entry.type == 3)
        return;
    if (mKind == Kind::Normal) {
        // On the campaign panel a press counts only for a drop place that is visible.
        auto node = mDropPanel->outlet("Drop" + std::to_string(slot));
        if (!node || !node->isVisible())
            return;
    }
    Global::playButtonSound();
    const bool piece = Global::TowerPieces.find(entry.drop_id) != nullptr;
    // While GuildHelper::needGuildTreasure reports true, hero pieces do not open their details;
    // other items still do.
    if (piece && GuildHelper::needGuildTreasure())
        return;
    Global::showItemDetail(pressedItem(entry.drop_id));
}

void onClickShow()
{
    // The endless result and drop panels both offer sharing. Other kinds reach this handler
    // through the shared callback table and are ignored.
    if (mKind != Kind::Infinity)
        return;
    // The title key has no text row: the key itself is the title.
    Host::get().PlatformShare(Global::getMessage("ShareTitleScore"),
                              string::format(Global::getMessage("ShareTemplate_T008"), {std::to_string(GameScene::getCurrScore())}),
                              [](bool) {});
}

// Lets go of the state without removing nodes from their parents; whoever owns the scene takes
// them down. Raising the counter at the end makes pending splash and reveal callbacks stale, so
// none of them acts on the cleared state.
void reset()
{
    mInstance.reset();
    head.reset();
    mResultPanel.reset();
    mDropPanel.reset();
    mSplash.reset();
    mLayer.reset();
    mKind = Kind::Normal;
    mResult.reset();
    mDropList = engine::Json();
    mScore = 0;
    mRewardList.clear();
    mReady = false;
    mUsed = false;
    mContinued = false;
    ++mGeneration;
}

}  // namespace PanelResult
