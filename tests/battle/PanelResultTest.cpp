// The result panels after a battle entered through the real start path: the tollgate's result and
// reward panels with their reveal and controls, the endless panels and the activity splash.
#include "GamePaths.hpp"
#include "account/MailCache.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "core/StringUtil.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/ProgressTimer.hpp"
#include "tests/battle/BattleSceneSupport.hpp"
#include "tests/support/LayoutCheck.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using PanelResult::mDropPanel;
using PanelResult::mReady;
using PanelResult::mResultPanel;

// Ends battles with prepared server answers and checks what the result panels show, where their
// parts stand and which controls work. An answer has to be stored in answers under its request's
// name before GameScene::gameover asks for it. A tollgate or endless battle then shows
// mResultPanel, and onClickContinue leads on to mDropPanel; an activity battle shows a splash and
// then mDropPanel. The reveal of the drops ends by setting mReady, and exit or again leaves the
// panel. Panels and player data are global, so a test with several cases leaves the battle before
// it enters the next.
engine::Json record(long long id, long long score, StarFlags addition, int remain = 3, int extra = 3)
{
    return {{"id", id},         {"max_score", score},    {"max_star", 1},       {"star_seq", {0, 1, 1}},
            {"addition", addition}, {"remain_times", remain}, {"addition_times", extra}};
}

// By default an entry is a plain item whose box opens in the reveal; effect 0 shows it at once.
// Type 3 makes it gold and type 10 diamonds, whatever its id.
engine::Json drop(const std::string& id, long long count, int type = 0, int effect = 1)
{
    return {{"drop_id", id}, {"count", count}, {"type", type}, {"effect", effect}};
}

// Without the panel or the label it returns a marker holding the outlet's name, so a comparison
// fails with a readable text instead of a crash.
std::string text(const CCBNodePtr& ccb, const std::string& outlet)
{
    auto label = ccb ? ccb->outlet<engine::Label>(outlet) : nullptr;
    return label ? label->getString() : "<no label " + outlet + ">";
}

// Searches the node and everything below it, hidden nodes included, for a label with exactly this
// text. The node itself must not be null.
bool holdsLabel(const engine::NodePtr& node, const std::string& text)
{
    if (auto label = std::dynamic_pointer_cast<engine::Label>(node); label && label->getString() == text)
        return true;
    for (const auto& child : node->getChildren())
        if (holdsLabel(child, text))
            return true;
    return false;
}

// No panel or no such outlet counts as not shown, so a negative check holds for an absent node as
// well as for a hidden one.
bool shown(const CCBNodePtr& ccb, const std::string& outlet)
{
    auto node = ccb ? ccb->outlet(outlet) : nullptr;
    return node && node->isVisible();
}

// Replaces the hooks through which the panels greet a new hero and open item details, and logs
// each call in order, so a test can compare whole lists.
class PanelResultTest : public battletest::BattleSceneTest {
protected:
    void SetUp() override
    {
        battletest::BattleSceneTest::SetUp();
        // The activity tollgate borrows tollgate 2's map.
        std::filesystem::create_directories(folder.path() + "/tollgate");
        // copy_file without options throws when the target exists, so the folder has to be a new
        // one for each test.
        std::filesystem::copy_file(std::string(GAME_SOURCE_ROOT) + "/tests/fixtures/maps/two_paths_road.json", folder.path() + "/tollgate/20001road.json");
        // The test's folder comes first, so the copied map is found there; everything else is
        // looked up in res.
        engine::FileUtils::getInstance().setSearchPaths({folder.path() + "/", "res"});
        InfinityRank::reset();
        // Taken before the hook below overwrites the member, since TearDown puts this copy back.
        savedLinks = PanelResult::links;
        // Calls closed at once, as if the player had dismissed the greeting; whatever waits for it
        // goes on within the same frame.
        PanelResult::links.showGetTowerEffect = [this](const std::string& id, std::function<void()> closed) {
            greeted.push_back(id);
            closed();
        };
        // The detail hooks write a kind and an id, such as "tool:DJ016", in place of opening a
        // view.
        Global::itemViews.showTowerDetail = [this](const std::string& id) { details.push_back("tower:" + id); };
        Global::itemViews.showToolDetail = [this](const std::string& id) { details.push_back("tool:" + id); };
        Global::itemViews.showGoldDetail = [this](std::optional<long long>) { details.push_back("gold"); };
        Global::itemViews.showResDetail = [this](int kind, std::optional<long long>) { details.push_back("res:" + std::to_string(kind)); };
    }
    void TearDown() override
    {
        // The hook holds this fixture: the next test in the program gets the links it found.
        PanelResult::links = savedLinks;
        // These hooks hold the fixture too; they are emptied, not restored.
        Global::itemViews = {};
        InfinityRank::reset();
        battletest::BattleSceneTest::TearDown();
    }

    // Plays tollgate `id` to a game over answered with `drops` and `rec`, up to its first panel.
    void endWith(long long id, bool win, engine::Json drops, engine::Json rec, long long score = 0,
                 engine::Json player = nullptr)
    {
        engine::Json answer = battletest::gameEndAnswer(id, 1, 100);
        answer["drop_list"] = std::move(drops);
        // The default player is a JSON null, which keeps the player part that gameEndAnswer made.
        if (!player.is_null())
            answer["player"] = std::move(player);
        // The same record goes under both keys, so the helper serves the ordinary and the activity
        // tollgates.
        answer["update_tollgate"] = engine::Json::array({rec});
        answer["update_ac_tollgate"] = engine::Json::array({rec});
        // The request's name follows the mode of the tollgate now being played, so enter() must
        // have run before this helper.
        answers[GameScene::IsInfinite() ? "endless_game_end" : GameScene::IsSpecial() ? "activity_game_end" : "game_end"] =
            linktest::signedAnswer(answer);
        if (score)
            GameScene::increaseCurrScore(score);
        GameScene::gameover(win);
        // Either panel ends the wait, because an activity tollgate has no mResultPanel. A failed
        // wait returns from this helper only, not from the calling test.
        ASSERT_TRUE(runUntil([] { return mResultPanel || mDropPanel; }));
    }
    // Plays the endless tollgate to a lost game over of `score`, its best, with no drops, up to its
    // result panel.
    void endEndless(long long score)
    {
        enter(10001);
        play();
        engine::Json answer = battletest::gameEndAnswer(10001, 1, 100);
        // The answer carries the battle's own score as the player's best.
        answer["endless_tollgate"] = {{"max_score", score}};
        answer["drop_list"] = engine::Json::array();
        answers["endless_game_end"] = linktest::signedAnswer(answer);
        GameScene::increaseCurrScore(score);
        GameScene::gameover(false);
        // This failure ends only the helper; the callers wrap it in ASSERT_NO_FATAL_FAILURE so
        // that they stop before they read a null panel.
        ASSERT_TRUE(runUntil([] { return mResultPanel != nullptr; }));
    }
    void toReward()
    {
        // No frame runs between the press and the check: the reward panel must stand when the call
        // returns.
        PanelResult::onClickContinue();
        ASSERT_TRUE(mDropPanel);
    }
    // The ids in the order the panel lists them, after the drops are normalized, joined by new
    // bonuses, grouped and cut.
    std::vector<std::string> rewardIds() const
    {
        std::vector<std::string> ids;
        for (const auto& e : PanelResult::mRewardList)
            ids.push_back(e.drop_id);
        return ids;
    }

    std::vector<std::string> greeted, details;
    PanelResult::Links savedLinks;
};

TEST(NormalizeDropList, KeepsTheOrderAndNamesGoldAndDiamondsByType)
{
    // Of the six entries two go: the object without a drop_id and the bare string, which is no
    // object at all. The four others keep their order.
    const engine::Json list = {drop("DJ016", 2), drop("Gold3", 2000, 3), drop("Bonus9", 5, 10), {{"count", 1}}, "DJ001",
                               {{"drop_id", "T0101_pi"}, {"count", 1}}};
    const auto out = PanelResult::normalizeDropList(list);
    ASSERT_EQ(out.size(), 4u) << "entries without a text drop_id are left out";
    // Type 3 turns "Gold3" into "gold" and type 10 turns "Bonus9" into "Diamonds"; the counts stay
    // as sent.
    const std::vector<std::pair<std::string, long long>> expected = {{"DJ016", 2}, {"gold", 2000}, {"Diamonds", 5}, {"T0101_pi", 1}};
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].drop_id, expected[i].first);
        EXPECT_EQ(out[i].count, expected[i].second);
        EXPECT_EQ(out[i].group, 1);
    }
    // The last entry came without an effect, and that stays distinct from an effect of 0.
    EXPECT_FALSE(out[3].effect.has_value());
    // Anything other than an array, here an object, gives an empty list.
    EXPECT_TRUE(PanelResult::normalizeDropList(engine::Json::object()).empty());
}

TEST_F(PanelResultTest, ALossWithNoDropsIsReadyAtOnceWithNothingGainedAndNoBarRun)
{
    enter(2);
    play();
    // In the addition flags 1 means not achieved, so no bonus joins the empty list.
    endWith(2, false, engine::Json::array(), record(2, 100, {1, 1, 1}));
    EXPECT_TRUE(shown(mResultPanel, "LoseShining"));
    EXPECT_FALSE(shown(mResultPanel, "aStar1")) << "a loss has no star";
    EXPECT_EQ(text(mResultPanel, "ContinueCaption"), Global::getMessage("HintUiButton_1"));
    toReward();
    EXPECT_TRUE(mReady);
    // The panels' words are texts of the tables: a loss's hint and the two ways on.
    for (const auto& [outlet, key] : {std::pair<const char*, const char*>{"TryAgainHint", "HintUiResult_7"}, {"AgainCaption", "HintUiButton_2"},
                                      {"LeaveCaption", "HintUiButton_3"}, {"expcaption", "HintUiResult_4"}}) {
        // Requires a real text behind the key; otherwise the comparison below could pass with the
        // bare key on both sides.
        EXPECT_NE(Global::getMessage(key), key);
        EXPECT_EQ(text(mDropPanel, outlet), Global::getMessage(key)) << outlet;
    }
    for (const char* label : {"goldnumber", "Expnumber", "EquipExpnumber", "Diamondnumber"})
        EXPECT_EQ(text(mDropPanel, label), "+0") << label;
    EXPECT_TRUE(shown(mDropPanel, "TryAgainNode"));
    auto bar = std::dynamic_pointer_cast<engine::ProgressTimer>(mDropPanel->outlet("BarNode1")->getChildren().front()->getChildByName("ProgressBar_1"));
    ASSERT_NE(bar, nullptr);
    // Long enough for a bar run to have moved the bar if one had been started.
    tick(3.f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), static_cast<float>(PlayerData::mExpPercent))
        << "an empty list still shows the player's experience";
    EXPECT_TRUE(greeted.empty());
}

TEST_F(PanelResultTest, ALevelGainedIsCelebratedAndTheBarEndsOnTheNewLevelsExperienceWithOrWithoutDrops)
{
    struct Case {
        const char* name;
        bool win;
        engine::Json drops;
    };
    for (const auto& c : {Case{"lost, nothing dropped", false, engine::Json::array()},
                          Case{"won, a tool dropped", true, engine::Json::array({drop("DJ016", 2)})}}) {
        SCOPED_TRACE(c.name);
        enter(2);
        play();
        // This battle's experience lifts the player from level 3 to exactly the start of level 4.
        long long toFour = 0;
        for (long long level = 1; level <= 3; ++level)
            toFour += Global::RoleExp.find(level)->ExpRequired;
        const long long gain = TollgateData::getCurrentCsv()->RoleExp;
        ASSERT_GT(gain, 0);
        // One battle's gain short of that total, the player stands at level 3, and the answer
        // below brings exactly the total.
        const engine::Json before = {{"exp", toFour - gain}};
        PlayerData::initPlayer(&before);
        // mLevelCompose is the level the panel has shown so far. Set to the present level, it
        // makes the climb from 3 to 4 the only one left to celebrate.
        PlayerData::mLevelCompose = PlayerData::mLevel;
        ASSERT_EQ(PlayerData::mLevel, 3);
        endWith(2, c.win, c.drops, record(2, 100, {1, 1, 1}), 0, {{"exp", toFour}});
        ASSERT_EQ(PlayerData::mLevel, 4);
        toReward();
        auto bar = std::dynamic_pointer_cast<engine::ProgressTimer>(
            mDropPanel->outlet("BarNode1")->getChildren().front()->getChildByName("ProgressBar_1"));
        ASSERT_NE(bar, nullptr);
        // Gives the celebration and the bar's run time to finish, with the box of the second case
        // in between.
        tick(6.f);
        EXPECT_EQ(PlayerData::mLevelCompose, 4) << "the level-up was shown";
        EXPECT_EQ(text(mDropPanel, "level"), "4");
        EXPECT_FLOAT_EQ(bar->getPercentage(), 0.f) << "level 4 has just begun, as the hub shows";
        PanelResult::onClickExit();
        // The old scene has to be gone before the next case enters, or its panels would still
        // stand.
        ASSERT_TRUE(runUntil([] { return WorldMap::mInstance != nullptr && GameScene::mInstance == nullptr; }));
    }
}

// The reward panel's gains read apart, each caption beside its number, in both languages.
TEST_F(PanelResultTest, TheRewardPanelsGainsReadApartInBothLanguages)
{
    const layoutcheck::KeepLanguage keep;
    dimmed::Shots fonts;
    for (const char* language : {"CN", "EN"}) {
        SCOPED_TRACE(language);
        Config::LanguageID = language;
        enter(2);
        play();
        endWith(2, true, engine::Json::array(), record(2, 100, {1, 1, 1}));
        toReward();
        // All six texts are compared with one another, so a caption may not touch its own number
        // either.
        std::vector<layoutcheck::Shown> gains;
        for (const char* outlet : {"goldnumber", "Diamondnumber", "expcaption", "Expnumber", "equipcaption", "EquipExpnumber"}) {
            auto label = mDropPanel->outlet<engine::Label>(outlet);
            ASSERT_TRUE(label) << outlet;
            ASSERT_FALSE(label->getString().empty()) << outlet;
            // The entry keeps a bare pointer and the panel owns the label, so the overlap check
            // must come before the exit below.
            gains.push_back({label.get(), dimmed::worldArea(*label)});
        }
        EXPECT_EQ(layoutcheck::overlapping(gains), std::vector<std::string>{});
        PanelResult::onClickExit();
        ASSERT_TRUE(runUntil([] { return WorldMap::mInstance != nullptr && GameScene::mInstance == nullptr; }));
    }
}

TEST_F(PanelResultTest, AWinPayingNoGoldIsReadyWhenTheLastBoxHasOpened)
{
    enter(2);
    play();
    endWith(2, true, {drop("T0101_pi", 1), drop("DJ016", 2)}, record(2, 100, {1, 1, 1}));
    toReward();
    // With no gold among the drops, the counter reads the tollgate's own Money.
    EXPECT_EQ(text(mDropPanel, "goldnumber"), "+" + std::to_string(TollgateData::getCurrentCsv()->Money));
    EXPECT_FALSE(shown(mDropPanel, "TryAgainNode"));
    tick(1.5f);
    EXPECT_FALSE(mReady) << "the boxes open 1 s in and take their time";
    // 2.1 s in all, just past the 1.9 s at which the boxes have opened.
    tick(0.6f);
    EXPECT_TRUE(mReady);
    EXPECT_TRUE(greeted.empty()) << "a hero piece is no new hero";
    // The item presses: a hero piece shows its hero.
    PanelResult::onClickItem(1);
    PanelResult::onClickItem(2);
    // This slot holds no entry, and its press must leave nothing in the log.
    PanelResult::onClickItem(3);  // an empty slot
    // The piece T0101_pi opens the details of its hero, so the "_pi" ending is cut from the id.
    EXPECT_EQ(details, (std::vector<std::string>{"tower:T0101", "tool:DJ016"}));
}

// Each revealed gain's count stands inside its slot's frame, off the frame line (gold and diamonds
// fly into their counters).
TEST_F(PanelResultTest, TheRevealedCountsStandInsideTheirSlots)
{
    dimmed::Shots fonts;
    enter(2);
    play();
    // Five slots are filled, but the gold and the diamonds leave theirs, so three counts remain to
    // be measured.
    endWith(2, true, {drop("DJ014", 2), drop("DJ016", 12), drop("1B1S1T1", 3), drop("Gold3", 2000, 3), drop("Diamonds", 50, 10)},
            record(2, 100, {1, 1, 1}));
    toReward();
    // Measured only when the reveal is over: before that, boxes may still be closed and gold still
    // in its slot.
    ASSERT_TRUE(runUntil([] { return mReady; }));
    int checked = 0;
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        auto frame = engine::findNodeByName(mDropPanel->node(), "slotbg" + n);
        auto place = mDropPanel->outlet("Drop" + n);
        ASSERT_TRUE(frame && place) << i;
        std::vector<std::shared_ptr<engine::Label>> counts;
        std::function<void(const engine::NodePtr&)> find = [&](const engine::NodePtr& node) {
            // A hidden node ends the search below it, so the slots that gold and diamonds have
            // left give no count.
            if (!node->isVisible())
                return;
            if (auto label = std::dynamic_pointer_cast<engine::Label>(node); label && !label->getString().empty())
                counts.push_back(label);
            for (const auto& child : node->getChildren())
                find(child);
        };
        find(place);
        // None is allowed, for the emptied slots; the total at the end makes sure that the others
        // did show theirs.
        ASSERT_LE(counts.size(), 1u) << "slot " << i << " shows its count once";
        for (const auto& count : counts) {
            EXPECT_EQ(layoutcheck::countOffFrame(*count, *frame), "") << "slot " << i;
            ++checked;
        }
    }
    EXPECT_GE(checked, 3) << "the tools and the equipment show their counts";
}

TEST_F(PanelResultTest, GoldFliesIntoItsCounterAndTheFinishComesTwoSecondsAfterItsEffect)
{
    enter(2);
    play();
    // Two gold entries and a whole hero, an id without "_pi", so both the flight and the greeting
    // happen.
    endWith(2, true, {drop("Gold3", 2000, 3), drop("Gold3", 500, 3), drop("T0301", 1)}, record(2, 100, {1, 1, 1}));
    toReward();
    tick(2.4f);  // the boxes have opened (1.9 s) and the first fly has reached its counter
    EXPECT_FALSE(mReady);
    EXPECT_FALSE(shown(mDropPanel, "Drop1")) << "a flown slot is hidden";
    // The two gold drops make one sum, 2000 + 500.
    EXPECT_EQ(text(mDropPanel, "goldnumber"), "+2500") << "the counter shows the running total";
    ASSERT_TRUE(runUntil([] { return mReady; }));
    EXPECT_EQ(greeted, std::vector<std::string>{"T0301"}) << "a new hero is greeted after the finish";
    // Slot 1 still has its gold entry in the list, but the press is refused because the slot is
    // hidden.
    PanelResult::onClickItem(1);
    EXPECT_TRUE(details.empty()) << "a flown slot takes no press";
}

TEST_F(PanelResultTest, TheRevealEndsWithTheLastBoxThatOpensOrAtOnceWhenNoneOpens)
{
    struct Case {
        const char* what;
        engine::Json drops;
        // The seconds by which the reveal must be over; 0 asks for mReady before any frame has
        // run.
        float readyBy;
    };
    // In the first case a box opens for the first entry while the last one has none. The end must
    // follow the last box that opens, not the last entry, or it would never come or come too
    // early.
    const Case cases[] = {
        {"last entry shown at once", {drop("DJ016", 1), drop("T0101_pi", 1, 0, 0)}, 2.1f},
        {"every entry shown at once", {drop("DJ016", 1, 0, 0), drop("T0101_pi", 1, 0, 0)}, 0.f},
    };
    for (const auto& c : cases) {
        enter(2);
        play();
        endWith(2, true, c.drops, record(2, 100, {1, 1, 1}));
        toReward();
        if (c.readyBy > 0.f) {
            // Checked only where a box opens, to show that the reveal does wait for it.
            EXPECT_FALSE(mReady) << c.what;
            tick(c.readyBy);
        }
        EXPECT_TRUE(mReady) << c.what;
        PanelResult::onClickExit();
        ASSERT_TRUE(runUntil([] { return WorldMap::mInstance != nullptr && GameScene::mInstance == nullptr; })) << c.what;
    }
}

TEST_F(PanelResultTest, NewBonusesJoinTheListByGroupAndOnlyTenEntriesShow)
{
    enter(2);
    play();
    // Nine entries of the same tool with different counts: they stay nine entries and are not
    // added up.
    engine::Json drops = engine::Json::array();
    for (int i = 0; i < 9; ++i)
        drops.push_back(drop("DJ016", i + 1));
    // All three bonuses are achieved now, none before.
    endWith(2, true, drops, record(2, 100, {0, 0, 0}));
    toReward();
    const auto* row = TollgateData::getCurrentCsv();
    std::vector<std::pair<int, std::string>> bonuses;
    // Builds the expected bonuses from the table: Bonustype 1 is gold and goes to group 2,
    // Bonustype 2 is diamonds and goes to group 3, the others join the items in group 1.
    for (const std::string* column : {&row->Bonuses1, &row->Bonuses2, &row->Bonuses3})
        if (const auto* b = Global::BonusCsv.find(*column))
            bonuses.push_back({b->Bonustype == 1 ? 2 : b->Bonustype == 2 ? 3 : 1, b->ID});
    ASSERT_GE(bonuses.size(), 2u);
    // A stable sort, so bonuses of one group keep the order of their columns.
    std::stable_sort(bonuses.begin(), bonuses.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Items and tool bonuses (group 1) first, then gold bonuses, then diamonds; ten at most.
    std::vector<std::string> sorted;
    for (int group = 1; group <= 3; ++group) {
        // The dropped items stand before the tool bonuses of the same group.
        if (group == 1)
            sorted.insert(sorted.end(), 9, "DJ016");
        for (const auto& [g, id] : bonuses)
            if (g == group)
                sorted.push_back(id);
    }
    // Nine tools and at least two bonuses make eleven or more, so this really cuts the list. A
    // shorter one would be padded with empty ids, which is why the count is asserted above.
    sorted.resize(10);
    EXPECT_EQ(rewardIds(), sorted);
}

TEST_F(PanelResultTest, ABonusAchievedBeforeIsNotListedAgainEvenAfterARestartInPlace)
{
    enter(2);
    play();
    const auto* row = TollgateData::getCurrentCsv();
    // The first bonus was achieved in a run before this one; a restart in place copies the flags anew.
    const engine::Json earlier = engine::Json::array({record(2, 100, {0, 1, 1})});
    // Written after enter(), so the battle now running doesn't know of it; only the restart takes
    // the flags over.
    TollgateData::update(&earlier);
    GameScene::restartSendMsg();
    // Waits for the restarted battle with its objectives dialog, from which play() starts it.
    ASSERT_TRUE(runUntil([] { return !GameScene::isOver() && Condition::isShowing(); }));
    play();
    // Bonuses 1 and 2 are both flagged as achieved, but 1 was already so when the run began, which
    // leaves 2 as the only new one.
    endWith(2, true, engine::Json::array(), record(2, 100, {0, 0, 1}));
    toReward();
    EXPECT_EQ(rewardIds(), std::vector<std::string>{row->Bonuses2});
}

TEST_F(PanelResultTest, TheRecordMarkNeedsABetterScoreAndTheFireworksTenHitPoints)
{
    struct Case {
        bool win;
        long long bestBefore, bestAfter;
        double hp;
        bool record, fireworks;
    };
    // A lost battle's score is not kept: the best stays as it was and nothing is a record.
    for (const auto& c : {Case{true, 555, 555, 10, false, true}, Case{true, 554, 555, 9, true, false},
                          Case{false, 0, 0, 9, false, false}}) {
        SCOPED_TRACE(c.win ? "won" : "lost");
        enter(2);
        play();
        const engine::Json before = engine::Json::array({record(2, c.bestBefore, {1, 1, 1})});
        // Sets the best from before the battle; the one after it comes with the answer in endWith.
        TollgateData::update(&before);
        // Has to be set while the battle still runs, because the panel goes by the HP left at the
        // end.
        GameScene::terminalMng->HP = c.hp;
        endWith(2, c.win, engine::Json::array(), record(2, c.bestAfter, {1, 1, 1}), 555);
        EXPECT_EQ(shown(mResultPanel, "HistoryHighestTitle"), c.record) << c.bestBefore;
        // The week's mark belongs to the endless tollgate and stays hidden here, record or not.
        EXPECT_FALSE(shown(mResultPanel, "WeekHighestTitle"));
        EXPECT_EQ(text(mResultPanel, "HistoryScore"), std::to_string(c.bestAfter));
        EXPECT_EQ(mResultPanel->outlet("EffectNode")->getChildrenCount() > 0, c.fireworks) << c.hp;
        toReward();
        PanelResult::onClickExit();
        ASSERT_TRUE(runUntil([] { return WorldMap::mInstance != nullptr && GameScene::mInstance == nullptr; }));
    }
}

TEST_F(PanelResultTest, TheRankingRowsShowOtherPlayersAsText)
{
    enter(2);
    play();
    engine::Json answer = battletest::gameEndAnswer(2, 1, 100);
    // The first name holds printf marks: used as a format string it would read arguments that
    // don't exist, so it must reach the label as plain text.
    answer["tollgate_rank"] = {{{"dis_name", "%s%n"}, {"score", 900}, {"avtar", ""}, {"icon", "3"}},
                               {{"dis_name", "B"}, {"score", 800}, {"avtar", ""}, {"icon", "4"}}};
    answers["game_end"] = linktest::signedAnswer(answer);
    GameScene::gameover(true);
    ASSERT_TRUE(runUntil([] { return mResultPanel != nullptr; }));
    // One child means one row in each box, not several laid over each other.
    ASSERT_EQ(mResultPanel->outlet("Friend1")->getChildrenCount(), 1u);
    EXPECT_TRUE(holdsLabel(mResultPanel->outlet("Friend1"), "%s%n")) << "a name is shown as it stands";
    EXPECT_TRUE(holdsLabel(mResultPanel->outlet("Friend1"), "900"));
    EXPECT_EQ(mResultPanel->outlet("Friend2")->getChildrenCount(), 1u);
    EXPECT_EQ(mResultPanel->outlet("Friend3")->getChildrenCount(), 0u) << "a shorter ranking shows fewer rows";
}

TEST_F(PanelResultTest, TheTreasureShortcutBeforeItsLessonOnlySaysWhenItOpens)
{
    enter(2);
    play();
    endWith(2, true, {drop("DJ016", 1)}, record(2, 100, {1, 1, 1}));
    toReward();
    // Makes sure the press below comes during the reveal, when the panel isn't ready yet.
    ASSERT_FALSE(mReady);
    PanelResult::onClickGeocachingButton();
    ASSERT_FALSE(dialogs().empty()) << "even while the boxes open";
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintGuideTreasure"));
    // The notice doesn't use up the panel: exit and again still work after it.
    EXPECT_FALSE(PanelResult::mUsed);
}

TEST_F(PanelResultTest, AgainChecksTheAttemptsAndTheirEnergy)
{
    // An attempt costs 6 energy here, so 5 is one short and 6 just enough. Ordinary attempts are
    // used first, and extra ones only after a question.
    struct Case {
        const char* what;
        int remain, extra, strength;
        std::string notice;  // empty: restarts at once
        const char* leave;   // the dialog button that leaves the battle
    };
    const std::string extraQuestion = string::format(Global::getMessage("ChallengeChance_2"), {6LL});
    // The case without attempts has 100 energy, so its notice can only come from the attempts.
    const Case cases[] = {
        {"one point short", 3, 3, 5, Global::getMessage("HintNotEnoughStamina2"), "MessageYes"},
        {"an extra attempt asks first", 0, 3, 6, extraQuestion, "CancelButton"},
        {"an extra attempt one point short", 0, 3, 5, Global::getMessage("HintNotEnoughStamina2"), "MessageYes"},
        {"no attempt at all", 0, 0, 100, Global::getMessage("HintTollgateRestriction"), "MessageYes"},
        // Last: the restart leaves the battle scene standing.
        {"exactly the energy", 3, 3, 6, "", nullptr},
    };
    for (const auto& c : cases) {
        enter(2);
        play();
        endWith(2, false, engine::Json::array(), record(2, 100, {1, 1, 1}, c.remain, c.extra));
        toReward();
        ASSERT_TRUE(mReady);
        // Set after the panel is up, because the answer to the battle's end brings its own player
        // data.
        PlayerData::mStrength = c.strength;
        // Earlier cases have sent entries of their own, so the count is compared with this
        // starting point.
        const size_t entries = game.count("enter_tollgate");
        PanelResult::onClickAgain();
        PanelResult::onClickAgain();  // used: a second press does nothing
        if (c.notice.empty()) {
            ASSERT_TRUE(waitFor("enter_tollgate", entries + 1)) << c.what;
            ASSERT_TRUE(runUntil([] { return !GameScene::isOver() && Condition::isShowing(); })) << c.what;
            EXPECT_TRUE(dialogs().empty()) << c.what;
            // The restart takes the old reward panel down with it.
            EXPECT_EQ(mDropPanel, nullptr);
            continue;
        }
        // Two presses, one dialog: the first press used the panel up.
        ASSERT_EQ(dialogs().size(), 1u) << c.what;
        EXPECT_EQ(dialogTexts().back(), c.notice) << c.what;
        // The notice comes in place of the request, so nothing is spent on the server.
        EXPECT_EQ(game.count("enter_tollgate"), entries) << c.what;
        press(dialogs().back()->getDialog()->outlet(c.leave));
        ASSERT_TRUE(runUntil([] { return WorldMap::mInstance && engine::Director::getInstance().getRunningScene() == WorldMap::mInstance; }))
            << c.what << ": the dialog leaves the battle";
    }
}

TEST_F(PanelResultTest, TheEndlessMarksGoAgainstTheWeeksBestAndTheBestAtLogin)
{
    // The runs build on each other: the first beats the login best of 0 and leaves 50 as the
    // week's best, which the second, at 30, doesn't reach.
    struct Run {
        long long score, maxScore;
        bool week, history;
        long long weekBest;
    };
    // The best stored at login is 0 for this player (stageUnlockedTo); the week starts at 0.
    TollgateData::init(battletest::stageUnlockedTo(3));
    for (const auto& run : {Run{50, 50, false, true, 50}, Run{30, 50, false, false, 50}}) {
        enter(10001);
        play();
        engine::Json answer = battletest::gameEndAnswer(10001, 1, 100);
        answer["endless_tollgate"] = {{"max_score", run.maxScore}};
        answer["drop_list"] = {drop("Gold3", 700, 3), drop("DJ016", 1, 0, 0)};
        answers["endless_game_end"] = linktest::signedAnswer(answer);
        GameScene::increaseCurrScore(run.score);
        GameScene::gameover(false);
        ASSERT_TRUE(runUntil([] { return mResultPanel != nullptr; }));
        // A score that beats both bests shows only the history mark, so the first run expects no
        // week mark.
        EXPECT_EQ(shown(mResultPanel, "WeekHighestTitle"), run.week) << run.score;
        EXPECT_EQ(shown(mResultPanel, "HistoryHighestTitle"), run.history) << run.score;
        // In the second run this still reads 50, the score of the run before.
        EXPECT_EQ(text(mResultPanel, "WeekHighestScore"), std::to_string(run.weekBest));
        EXPECT_EQ(text(mResultPanel, "HistoryHighestScore"), std::to_string(run.maxScore));
        toReward();
        ASSERT_TRUE(runUntil([] { return mReady; }));
        PanelResult::onClickItem(1);  // gold ignores presses here
        PanelResult::onClickItem(2);
        // Only the tool is logged; on the activity panel the same press on gold does open its
        // details.
        EXPECT_EQ(details, std::vector<std::string>{"tool:DJ016"});
        // Emptied so that the next run's comparison sees its own presses alone.
        details.clear();
        PanelResult::onClickExit();
        // An endless battle leaves for the main screen, not for the world map.
        ASSERT_TRUE(runUntil([] { return MainUI::mInstance != nullptr && GameScene::mInstance == nullptr; }));
    }
}

TEST_F(PanelResultTest, TheEndlessWeeksRankShowsThePlayerAloneUntilAFriendHasAScore)
{
    TollgateData::init(battletest::stageUnlockedTo(3));
    PlayerData::playerName = "Shy Pea";
    struct Case {
        std::vector<FriendRankEntry> friends;
        std::string firstName, firstScore;
        bool secondShown;
    };
    // Kale with 5 points and a last field of 0 isn't listed, so the player stands alone. Once
    // friends do count, the list holds only them: the player's 70 gets no third row.
    for (const auto& c : {Case{{}, "Shy Pea", "70", false},
                          Case{{{"Kale", 5, 0}}, "Shy Pea", "70", false},
                          Case{{{"Kale", 900, 1}, {"Leek", 800, 1}}, "Kale", "900", true}}) {
        // Must be set before the battle ends, since the panel fills its rows when it is built.
        InfinityRank::friendRank = c.friends;
        ASSERT_NO_FATAL_FAILURE(endEndless(70));
        EXPECT_TRUE(shown(mResultPanel, "FriendRank1")) << c.friends.size();
        EXPECT_TRUE(holdsLabel(mResultPanel->outlet("Friend1"), c.firstName)) << "the box is never left empty";
        EXPECT_TRUE(holdsLabel(mResultPanel->outlet("Friend1"), c.firstScore));
        EXPECT_EQ(shown(mResultPanel, "FriendRank2"), c.secondShown);
        // Holds in the last case as well, where two friends fill two places.
        EXPECT_FALSE(shown(mResultPanel, "FriendRank3"));
        toReward();
        ASSERT_TRUE(runUntil([] { return mReady; }));
        PanelResult::onClickExit();
        ASSERT_TRUE(runUntil([] { return MainUI::mInstance != nullptr && GameScene::mInstance == nullptr; }));
    }
}

// Each row of the week's rank stands inside the list's frame, beside its place number.
TEST_F(PanelResultTest, TheEndlessWeeksRowsStandInsideTheirFrameBesideTheirPlaces)
{
    dimmed::Shots fonts;
    TollgateData::init(battletest::stageUnlockedTo(3));
    // Three friends fill all the places, the last with a long name and a seven-digit score to try
    // the row's width.
    InfinityRank::friendRank = {{"Kale", 900, 1}, {"Leek", 800, 1}, {"Sweet Potato Princess", 9999999, 1}};
    ASSERT_NO_FATAL_FAILURE(endEndless(70));
    auto list = engine::findNodeByName(mResultPanel->node(), "rankbg");
    ASSERT_TRUE(list);
    // The list's frame line: the rows stand inside it.
    constexpr float kLine = 4.f;
    engine::Rect inner = dimmed::worldArea(*list);
    // Takes the line off on both sides, so the width and the height each shrink by 8.
    inner = {inner.getMinX() + kLine, inner.getMinY() + kLine, inner.size.width - 2.f * kLine, inner.size.height - 2.f * kLine};
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        // Searched for below this row's own outlet, because the name is the same in every row.
        auto row = engine::findNodeByName(mResultPanel->outlet("Friend" + n), "rowbg");
        auto place = std::dynamic_pointer_cast<engine::Label>(engine::findNodeByName(mResultPanel->outlet("FriendRank" + n), "place"));
        ASSERT_TRUE(row && place && place->isVisibleOnStage()) << i;
        const engine::Rect r = dimmed::worldArea(*row), p = dimmed::worldArea(*place);
        EXPECT_TRUE(r.getMinX() >= inner.getMinX() && r.getMaxX() <= inner.getMaxX() && r.getMinY() >= inner.getMinY() &&
                    r.getMaxY() <= inner.getMaxY())
            << "row " << i << " at " << r.getMinX() << ".." << r.getMaxX() << " leaves the list at " << inner.getMinX()
            << ".." << inner.getMaxX();
        // Leaves at least 4 units between the place number and the row's left edge.
        EXPECT_GE(r.getMinX(), p.getMaxX() + 4.f) << "row " << i << " covers its place number";
        // The row's own labels must stay on its background, which the check against the list's
        // frame wouldn't show.
        EXPECT_EQ(layoutcheck::labelsOutside(*row->getParent(), r), std::vector<std::string>{}) << "row " << i;
    }
    EXPECT_EQ(layoutcheck::overlappingLabels(*list->getParent()), std::vector<std::string>{});
}

TEST_F(PanelResultTest, TheActivityPanelFollowsItsSplashAndTakesNoPressBefore)
{
    enter(20001);
    play();
    // Built here and not through endWith, which would run on until the reward panel stands and so
    // miss the splash.
    engine::Json answer = battletest::gameEndAnswer(20001, 1, 100);
    // Effect 0 opens no box, so the panel is ready on arrival.
    answer["drop_list"] = engine::Json::array({drop("Gold3", 700, 3, 0)});
    answers["activity_game_end"] = linktest::signedAnswer(answer);
    GameScene::gameover(true);
    ASSERT_TRUE(runUntil([] { return PanelResult::mSplash != nullptr; }));
    // The presses during the splash must do nothing, neither leave the battle nor ask about
    // another attempt.
    PanelResult::onClickExit();
    PanelResult::onClickAgain();
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(mDropPanel, nullptr) << "the splash shows first";
    // The splash gives way to the reward panel by itself within this time, without a press.
    tick(1.6f);
    ASSERT_TRUE(mDropPanel);
    EXPECT_TRUE(mReady) << "a list with no box to open is ready at once";
    EXPECT_EQ(text(mDropPanel, "GameScore"), std::to_string(GameScene::getCurrScore()));
    PanelResult::onClickItem(1);
    EXPECT_EQ(details, std::vector<std::string>{"gold"}) << "gold opens its detail on the activity panel";
    PanelResult::onClickExit();
    // The same exit that did nothing during the splash now leaves for the main screen.
    ASSERT_TRUE(runUntil([] { return MainUI::mInstance != nullptr; }));
}

}  // namespace
