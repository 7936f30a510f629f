// The compose and enhance dialog against a recording game server: the enhance hold, its batches and
// refusals, the oil lesson; the compose view's counting, drill-down, breadcrumbs, branches, shakes,
// the compose request and the opening rules.
#include "account/Backpack.hpp"
#include "account/Equip.hpp"
#include "account/TowerCollection.hpp"
#include "core/CommonFunc.hpp"
#include "core/GlobalText.hpp"
#include "data/Tables.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "tests/support/LayoutCheck.hpp"
#include "tests/support/ShotChecks.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/EquipCombineView.hpp"
#include "ui/EquipEnhancePanel.hpp"
#include "ui/EquipSlotPanel.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using EquipCombineView::kCompose;
using EquipCombineView::kEnhance;

// The dialog, the bag and the player's data live outside the fixture object, so each test starts
// by filling them and ends by clearing them. Tests that need another weapon or hero level call
// wear() again before opening the dialog.
class EquipCombineViewTest : public hubtest::HubFixture {
protected:
    void SetUp() override
    {
        hubtest::HubFixture::SetUp();
        GuildHelper::mStages["Tollgate1002"] = 1;
        PlayerData::mLevel = 30;
        PlayerData::resetBackpack();
        EquipData::reset();
        wear("1B1S1T1", 20);
        // An ASSERT that fails inside enterHub() returns from that call alone. The wrapper ends
        // SetUp as well, so later steps don't run on a hub that never came up.
        ASSERT_NO_FATAL_FAILURE(enterHub());
    }
    void TearDown() override
    {
        // The dialog is closed before the equipment and bag it shows are cleared, and the base
        // fixture goes last because it was set up first.
        EquipCombineView::reset();
        EquipData::reset();
        PlayerData::resetBackpack();
        hubtest::HubFixture::TearDown();
    }
    // The team of five, the first hero at `level` wearing `weapon`.
    static void wear(const std::string& weapon, int level, long long exp = 0)
    {
        // Hero n gets id 700 + n and pieces keyed n001 to n003, each holding a piece id and its
        // experience. wear("1B1S2T1", 20) therefore gives hero 701 the weapon "1001" with 0
        // experience. Heroes 2 to 5 stay at level 3 in first-grade pieces. The requests checked
        // below carry these ids.
        engine::Json team = {{"hero", engine::Json::array()}, {"select", engine::Json::array()}};
        for (int n = 1; n <= 5; ++n) {
            const std::string t = std::to_string(n);
            engine::Json items = engine::Json::array({{{t + "001", {n == 1 ? weapon : t + "B1S1T1", n == 1 ? exp : 0}}},
                                                      {{t + "002", {t + "B2S1T1", 0}}},
                                                      {{t + "003", {t + "B3S1T1", 0}}}});
            team["hero"].push_back({{"id", 700 + n}, {"no", "T0" + t + "01"}, {"lvl", n == 1 ? level : 3}, {"equipment", items}});
            team["select"].push_back({{"pos", n}, {"id", 700 + n}});
        }
        PlayerData::initTower(team);
    }
    static void bag(const std::vector<std::pair<std::string, std::string>>& items)
    {
        // Pieces go in unworn with 0 experience. The callers use keys such as "9001", clear of the
        // worn pieces' 1001 to 5003, so a request's cost shows which copy was spent.
        engine::Json added = engine::Json::array();
        for (const auto& [uuid, id] : items)
            added.push_back({{uuid, {id, 0}}});
        EquipData::update(&added, nullptr);
    }
    static void open(int mode, int slot = 1)
    {
        // The mode is a wish, not a promise: a due lesson or a locked compose tab changes it, and
        // a top-grade piece keeps compose from opening at all. Tests that depend on the outcome
        // check isOpen() or mode() afterwards.
        EquipCombineView::show(slot, PlayerData::getMainTowerBySlot(1), false, {}, 1, mode);
    }
    static std::string text(const std::string& name)
    {
        auto label = EquipCombineView::layout() ? EquipCombineView::layout()->outlet<engine::Label>(name) : nullptr;
        return label ? label->getString() : "<none>";
    }
    static bool shown(const std::string& name)
    {
        // A closed dialog also counts as not shown, so a false answer means something only once
        // isOpen() has been checked.
        auto node = EquipCombineView::layout() ? EquipCombineView::layout()->outlet(name) : nullptr;
        return node && node->isVisible();
    }
    std::vector<linktest::Received> sent(const std::string& path) const
    {
        // The list is cumulative over the test and in order of arrival, so a second request is
        // read at index 1 and "nothing more was sent" means the size has not changed. Requests
        // arrive some frames after the click, which is why callers wait with runUntil first.
        std::vector<linktest::Received> out;
        for (const auto& r : game.received())
            if (r.path == path)
                out.push_back(r);
        return out;
    }
    // A press and release of oil k, `held` seconds apart.
    void hold(int k, float held)
    {
        // The press itself feeds the first oil; further ones come from the repeat timer while time
        // passes. With `held` under the first delay of 0.25 seconds, as in hold(1, 0.05f), the
        // batch is a single oil.
        EquipEnhancePanel::onClickTool(k, engine::ControlEvent::TouchDown);
        tick(held);
        EquipEnhancePanel::onClickTool(k, engine::ControlEvent::TouchUpInside);
    }
};

// The dialog as the player sees it, drawn by the software renderer.
class EquipCombineDrawn : public EquipCombineViewTest {
protected:
    bool drawn() const override { return true; }
    // Every plain label shown on `panel` reads against what is drawn under it.
    void expectLabelsRead(const std::string& panel)
    {
        std::vector<std::shared_ptr<engine::Label>> labels;
        // A hidden node ends the walk for its whole subtree, so labels under a hidden parent are
        // not measured. Outlined and empty labels are skipped too.
        std::function<void(const engine::NodePtr&)> walk = [&](const engine::NodePtr& n) {
            if (!n->isVisible())
                return;
            if (auto label = std::dynamic_pointer_cast<engine::Label>(n); label && !label->hasOutline() && !label->getString().empty())
                labels.push_back(label);
            for (const auto& child : n->getChildren())
                walk(child);
        };
        walk(EquipCombineView::layout()->outlet(panel));
        // Without this an empty list would let the loop below pass having measured nothing.
        EXPECT_FALSE(labels.empty());
        for (const auto& label : labels)
            EXPECT_GE(shot::contrastUnder(*shots, *label), 3.0) << panel << ": \"" << label->getString() << "\" (" << label->getName() << ")";
    }
    // Nothing of the connector lines is drawn where `name` stands.
    void expectNoLineUnder(const std::string& name)
    {
        auto label = EquipCombineView::layout()->outlet(name);
        auto lines = EquipCombineView::layout()->outlet("glNode0");
        ASSERT_TRUE(label && lines);
        // The label must start visible, because the helper ends by making it visible and would
        // otherwise change what later checks see.
        ASSERT_TRUE(label->isVisible()) << name;
        // The label is hidden in both pictures, so the lines are the one thing that differs
        // between them. Any differing pixel in the label's area is then a line passing there. Both
        // nodes are shown again before the comparison, leaving the dialog as it was.
        label->setVisible(false);
        const auto withLines = shots->shoot();
        lines->setVisible(false);
        const auto without = shots->shoot();
        lines->setVisible(true);
        label->setVisible(true);
        EXPECT_EQ(shot::differing(withLines, without, dimmed::worldArea(*label)), 0) << "a line runs under " << name;
    }
};

TEST_F(EquipCombineViewTest, TheHoldQuickensByAThirdEachOilDownToThreeHundredths)
{
    // Each delay is 0.7 of the one before, starting at 0.25: 0.25 x 0.7 = 0.175, then 0.1225 and
    // so on. After six oils the product would be about 0.0294, so the floor of 0.03 holds from
    // there on.
    const float expected[] = {0.25f, 0.175f, 0.1225f, 0.08575f, 0.060025f, 0.0420175f, 0.03f, 0.03f};
    for (int fed = 0; fed < 8; ++fed)
        EXPECT_NEAR(EquipEnhancePanel::holdDelay(fed), expected[fed], 1e-6) << "after " << fed;
}

TEST_F(EquipCombineViewTest, AHoldOfOneOilIsOneRequestOnReleaseAndTheNextOilItsOwn)
{
    // Button 1 feeds DJ013, button 2 DJ014 and button 3 DJ015. The stock is set before the dialog
    // opens.
    PlayerData::toolsNumber = {{"DJ013", 5}, {"DJ014", 5}};
    open(kEnhance);
    ASSERT_TRUE(EquipCombineView::isOpen());
    EXPECT_TRUE(shown("PO2"));
    EXPECT_FALSE(shown("PO1"));
    EquipEnhancePanel::onClickTool(2, engine::ControlEvent::TouchDown);
    EXPECT_EQ(EquipEnhancePanel::batch(), 1) << "one oil at once";
    // 0.26 seconds just passes the first delay of 0.25, and the next 0.18 just passes 0.175. The
    // third delay of 0.1225 is not reached, so the batch stands at exactly three.
    tick(0.26f);
    EXPECT_EQ(EquipEnhancePanel::batch(), 2);
    tick(0.18f);
    EXPECT_EQ(EquipEnhancePanel::batch(), 3);
    // Five held less three fed: the count on the button drops while the oils are fed, before the
    // server has heard of them.
    EXPECT_EQ(text("CCLabelTTF2"), "x2");
    EXPECT_TRUE(sent("upgrade_equipment").empty()) << "nothing goes while the button is down";
    EquipEnhancePanel::onClickTool(2, engine::ControlEvent::TouchUpInside);
    ASSERT_TRUE(runUntil([this] { return sent("upgrade_equipment").size() == 1; }));
    // Both sides are parsed, so spacing and key order in the sent text don't matter.
    EXPECT_EQ(engine::Json::parse(sent("upgrade_equipment")[0].field("cost")), engine::Json::parse(R"({"DJ014": 3})"));
    EXPECT_EQ(sent("upgrade_equipment")[0].field("id"), "1001");
    EXPECT_EQ(sent("upgrade_equipment")[0].field("tower_id"), "701");
    // The first batch must be finished with before the next press, or the two kinds of oil could
    // not be told apart as separate requests.
    tick(0.5f);
    EXPECT_EQ(EquipEnhancePanel::batch(), 0);
    // A tap of the small oil: a batch of one of its own.
    hold(1, 0.05f);
    ASSERT_TRUE(runUntil([this] { return sent("upgrade_equipment").size() == 2; }));
    EXPECT_EQ(engine::Json::parse(sent("upgrade_equipment")[1].field("cost")), engine::Json::parse(R"({"DJ013": 1})"));
}

// One kind a batch: a release that reaches another button's callback still sends the oils fed.
TEST_F(EquipCombineViewTest, ABatchIsSentAsTheOilItWasFedOf)
{
    PlayerData::toolsNumber = {{"DJ013", 5}, {"DJ014", 5}};
    open(kEnhance);
    EquipEnhancePanel::onClickTool(2, engine::ControlEvent::TouchDown);
    // The release differs from the press in both button and event: it comes to button 1 and
    // outside it. The batch must still close, and under the kind chosen at the press.
    EquipEnhancePanel::onClickTool(1, engine::ControlEvent::TouchUpOutside);
    ASSERT_TRUE(runUntil([this] { return sent("upgrade_equipment").size() == 1; }));
    EXPECT_EQ(engine::Json::parse(sent("upgrade_equipment")[0].field("cost")), engine::Json::parse(R"({"DJ014": 1})"));
}

TEST_F(EquipCombineViewTest, OilsPastTheHerosLevelAreRefusedAndAHeroOfLevelOneTakesNone)
{
    // The weapon at 20 experience (level 2) under a hero of level 3, which begins at 25.
    wear("1B1S1T1", 3, 20);
    PlayerData::toolsNumber = {{"DJ013", 5}};
    open(kEnhance);
    // The piece is 5 experience short of the hero's level, so one oil is enough to get there. The
    // limit is tested before each oil, which lets the first through although it may overshoot, and
    // stops the second.
    EquipEnhancePanel::onClickTool(1, engine::ControlEvent::TouchDown);
    EXPECT_EQ(EquipEnhancePanel::batch(), 1) << "the oil that reaches the hero's level is taken";
    tick(0.26f);
    EXPECT_EQ(EquipEnhancePanel::batch(), 1) << "the next one is refused";
    EXPECT_FALSE(CommonFunc::Toast.expired()) << "with the full-grade toast";
    EquipEnhancePanel::onClickTool(1, engine::ControlEvent::TouchUpInside);
    // The refusal does not cancel what was already fed: the release still sends the one accepted
    // oil.
    ASSERT_TRUE(runUntil([this] { return sent("upgrade_equipment").size() == 1; }));
    EquipCombineView::reset();

    wear("1B1S1T1", 1);
    open(kEnhance);
    // 0.3 seconds covers the press and the first repeat, so both ways of feeding an oil are
    // refused. Four of the five oils were never fed, so the refusal comes from the hero's level
    // and not from an empty stock.
    hold(1, 0.3f);
    tick(0.2f);
    // The single request counted here is the one from the first half of the test.
    EXPECT_EQ(sent("upgrade_equipment").size(), 1u) << "a level-1 hero's piece takes nothing: no request";
    EXPECT_EQ(text("level"), "1");
}

TEST_F(EquipCombineViewTest, AHoldGainingThreeLevelsStepsTheGlowThroughEachAndEndsInTheLastLevel)
{
    PlayerData::toolsNumber = {{"DJ015", 1}};
    open(kEnhance);
    // 500 experience from 0 at once: several levels, one glow each.
    EquipEnhancePanel::onClickTool(3, engine::ControlEvent::TouchDown);
    EXPECT_TRUE(EquipEnhancePanel::glowShowing());
    EXPECT_TRUE(EquipCombineView::busy());
    // stepsLeft() leaves out the glow now playing, hence the one added.
    const int steps = EquipEnhancePanel::stepsLeft() + 1;
    EXPECT_GE(steps, 3);
    // The label is read straight after the press and already counts as the first glow's level. N
    // glows must therefore give N different texts; a glow that skipped a level would leave the
    // list short.
    std::vector<std::string> shownLevels{text("level")};
    // The cap of 3000 frames, 50 seconds of game time, keeps a glow that never ends from hanging
    // the test.
    for (int i = 0; i < 3000 && EquipEnhancePanel::glowShowing(); ++i) {
        tick(1.f / 60.f);
        if (shownLevels.back() != text("level"))
            shownLevels.push_back(text("level"));
    }
    EXPECT_FALSE(EquipCombineView::busy());
    EXPECT_EQ(static_cast<int>(shownLevels.size()), steps) << "one level a glow";
    // A level begins at the TotalExp of the row before it: row 2 holds 25, where level 3 starts.
    // The bar then shows 500 less that start, over the experience the reached level itself
    // requires.
    const auto* last = Global::EquipExp.find(std::stoi(shownLevels.back()) - 1);
    ASSERT_TRUE(last);
    EXPECT_EQ(text("BarNumber"), std::to_string(500 - last->TotalExp) + "/" +
                                     std::to_string(Global::EquipExp.find(std::stoi(shownLevels.back()))->ExpRequired));
    EquipEnhancePanel::onClickTool(3, engine::ControlEvent::TouchUpInside);
}

TEST_F(EquipCombineViewTest, WithTheOilLessonDueThePressSendsAtOnceAndTheReleaseNothing)
{
    GuildHelper::mStages.erase("Tollgate1007");
    PlayerData::toolsNumber = {{"DJ013", 5}};
    ASSERT_TRUE(GuildHelper::needGuildEquipAddExp());
    // Compose is asked for on purpose, so that ending up on enhance can be put down to the lesson.
    open(kCompose);
    EXPECT_EQ(EquipCombineView::mode(), kEnhance) << "the lesson opens on enhance";
    EquipEnhancePanel::onClickTool(1, engine::ControlEvent::TouchDown);
    ASSERT_TRUE(runUntil([this] { return sent("upgrade_equipment").size() == 1; }));
    EXPECT_EQ(engine::Json::parse(sent("upgrade_equipment")[0].field("cost")), engine::Json::parse(R"({"DJ013": 1})"));
    EXPECT_FALSE(GuildHelper::needGuildEquipAddExp()) << "step 1007 recorded";
    EquipEnhancePanel::onClickTool(1, engine::ControlEvent::TouchUpInside);
    // The half second gives a wrongly sent second request time to arrive before the count is
    // taken.
    tick(0.5f);
    EXPECT_EQ(sent("upgrade_equipment").size(), 1u);
}

TEST_F(EquipCombineViewTest, AnInputOfTheMainInputsIdCountsOnlyTheBagsCopies)
{
    // 1B1S2T1 is made of the worn 1B1S1T1 and one more 1B1S1T1.
    open(kCompose);
    ASSERT_TRUE(EquipCombineView::isOpen());
    ASSERT_TRUE(EquipCombineView::path());
    EXPECT_EQ(EquipCombineView::path()->back().material[0].has, 0) << "the worn piece is never its own input";
    // The count is read from Ttiaojian4 while the input is short and from Ttiaojian3 once it is
    // met, so the two halves of this test look at different labels.
    EXPECT_EQ(text("Ttiaojian4"), "0/1");
    EquipCombineView::onClickStartGame();
    tick(0.3f);
    EXPECT_TRUE(sent("advance_equipment").empty());
    EquipCombineView::reset();

    // The dialog was closed first and is opened again after the bag changes, so the count is taken
    // with the new piece in it.
    bag({{"9001", "1B1S1T1"}});
    open(kCompose);
    EXPECT_EQ(EquipCombineView::path()->back().material[0].has, 1);
    EXPECT_TRUE(shown("Ttiaojian3"));
    EXPECT_EQ(text("Ttiaojian3"), "1/1");
    EquipCombineView::onClickStartGame();
    ASSERT_TRUE(runUntil([this] { return sent("advance_equipment").size() == 1; }));
    // This has to be a copy: sent() returns a temporary list, and a reference to its element would
    // dangle after this line.
    const auto r = sent("advance_equipment")[0];
    EXPECT_EQ(r.field("tower_id"), "701");
    EXPECT_EQ(r.field("id"), "1001");
    EXPECT_EQ(r.field("target"), "1B1S2T1");
    // The worn piece travels as "id" and the bag's copy as the cost. With no materials needed,
    // "material" is still sent, as an empty object.
    EXPECT_EQ(engine::Json::parse(r.field("cost")), engine::Json::parse(R"({"equip": ["9001"], "material": {}})"));
}

TEST_F(EquipCombineViewTest, ADrilledDownLevelWithoutItsMainInputReadsZeroOfOneInRedAndShakesWithoutARequest)
{
    // 1B1S2T1_1 takes a 9B1S2T1, itself made of two 9B1S1T1 the player does not have.
    wear("1B1S2T1", 20);
    open(kCompose);
    ASSERT_TRUE(EquipCombineView::path());
    EXPECT_EQ(EquipCombineView::path()->back().csv->ID, "1B1S2T1_1");
    EquipCombineView::onClickInput(1);
    ASSERT_EQ(EquipCombineView::path()->size(), 2u);
    EXPECT_EQ(EquipCombineView::path()->back().csv->ID, "9B1S2T1");
    // One level down the main input is no longer a worn piece, so it has to be found in the bag
    // and gets a count of its own.
    EXPECT_EQ(text("Ttiaojian5"), "0/1");
    auto label = EquipCombineView::layout()->outlet("Ttiaojian5");
    EXPECT_EQ(label->getColor().r, 217);
    EXPECT_EQ(label->getColor().g, 32);
    EXPECT_EQ(EquipCombineView::layout()->outlet("ButtonEffectNode")->getChildrenCount(), 0u) << "no compose glow";
    EquipCombineView::onClickStartGame();
    // This is checked before any time passes, since a shake that runs out would leave no action to
    // find.
    EXPECT_GT(EquipCombineView::layout()->outlet("Drop2")->getNumberOfRunningActions(), 0u) << "the main input's box shakes";
    tick(0.5f);
    EXPECT_TRUE(sent("advance_equipment").empty());
    // The upper target's box leads back to level 1.
    EquipCombineView::onClickBackToFirst();
    EXPECT_EQ(EquipCombineView::path()->size(), 1u);
}

// The labels under the recipe's boxes read on the cream, and the lines joining the boxes pass clear
// of them: the worn piece's "Worn", and a drilled-down level's count of its main input.
TEST_F(EquipCombineDrawn, TheRecipesLabelsReadAndNoLineRunsUnderThem)
{
    wear("1B1S2T1", 20);
    // One of the two 9B1S1T1 the lower recipe needs. It fills the main input, so the count checked
    // below reads "1/1".
    bag({{"9001", "9B1S1T1"}});
    open(kCompose);
    ASSERT_TRUE(EquipCombineView::path());
    tick(0.1f);
    expectLabelsRead("PO1");
    expectNoLineUnder("Tzhuangbei");
    EquipCombineView::onClickInput(1);
    ASSERT_EQ(EquipCombineView::path()->size(), 2u);
    tick(0.1f);
    EXPECT_EQ(text("Ttiaojian5"), "1/1");
    expectLabelsRead("PO1");
    expectNoLineUnder("Ttiaojian5");
}

// The arrows between a value and what the oils make of it stand for gains: they point up.
TEST_F(EquipCombineDrawn, TheEnhanceArrowsBesideTheGainsPointUpAndItsValuesRead)
{
    PlayerData::toolsNumber = {{"DJ013", 5}};
    open(kEnhance);
    ASSERT_TRUE(EquipCombineView::isOpen());
    tick(0.1f);
    for (const char* name : {"arrow1", "arrow2", "arrow3"}) {
        auto arrow = engine::findNodeByName(EquipCombineView::layout()->outlet("PO2"), name);
        ASSERT_TRUE(arrow) << name;
        // The result is how far down the arrow its widest row lies, from 0 at the top, and is
        // negative when nothing is drawn. The head is the widest part, so an upward arrow gives
        // something like 0.2 and a downward one 0.8.
        const float widest = shot::widestRowDown(*shots, *arrow);
        EXPECT_GE(widest, 0.f) << name << " draws nothing";
        EXPECT_LT(widest, 0.5f) << name << ": its head is below its middle";
    }
    expectLabelsRead("PO2");
}

// The hero's three pieces show their levels inside their slots, off the slots' frame line.
TEST_F(EquipCombineDrawn, ThePiecesLevelsStandInsideTheirSlots)
{
    open(kEnhance);
    ASSERT_TRUE(EquipCombineView::isOpen());
    tick(0.1f);
    for (const char* index : {"1", "2", "3"}) {
        auto box = EquipCombineView::layout()->outlet(std::string("ZB_Box") + index);
        auto level = EquipCombineView::layout()->outlet<engine::Label>(std::string("zblv") + index);
        // The nodes and the text are checked first because the next line dereferences both, and an
        // empty label would have nothing to measure.
        ASSERT_TRUE(box && level && level->isVisibleOnStage() && !level->getString().empty()) << index;
        EXPECT_EQ(layoutcheck::countOffFrame(*level, *box), "");
    }
}

// Each level gained flashes the values; once the flashes have played they read again on the parchment.
TEST_F(EquipCombineDrawn, TheEnhanceValuesStillReadOnceTheLevelsFlashesHavePlayed)
{
    PlayerData::toolsNumber = {{"DJ015", 1}};
    open(kEnhance);
    EquipEnhancePanel::onClickTool(3, engine::ControlEvent::TouchDown);
    ASSERT_TRUE(EquipEnhancePanel::glowShowing());
    // The contrast is measured at rest: first the glows run out, under the same frame cap as
    // above, then half a second more passes after the release.
    for (int i = 0; i < 3000 && EquipEnhancePanel::glowShowing(); ++i)
        tick(1.f / 60.f);
    EquipEnhancePanel::onClickTool(3, engine::ControlEvent::TouchUpInside);
    tick(0.5f);
    expectLabelsRead("PO2");
}

TEST_F(EquipCombineViewTest, TheFirstBreadcrumbOfFourLevelsRemovesLevelsThreeAndFour)
{
    wear("1B1S2T1", 20);
    open(kCompose);
    // mBranch counts from 1, the list from 0. The reference lets the test change the dialog's own
    // path and see what the buttons cut from it.
    auto& branch = EquipCombineView::mBranches[static_cast<size_t>(EquipCombineView::mBranch - 1)];
    const auto level = branch.front();
    // Four equal levels give a deep path without needing a recipe that goes that deep.
    branch = {level, level, level, level};
    // The button's number is a place in the row shown, not a level. With four levels button 1
    // keeps two; with two levels the same button keeps one.
    EquipCombineView::onClickBreadcrumb(1);
    EXPECT_EQ(branch.size(), 2u);
    EquipCombineView::onClickBreadcrumb(2);
    EXPECT_EQ(branch.size(), 2u) << "the button of the last level shown removes nothing";
    EquipCombineView::onClickBreadcrumb(1);
    EXPECT_EQ(branch.size(), 1u);
}

TEST_F(EquipCombineViewTest, TwoNextGradesOpenOnTheFirstAndTheSwitchStartsTheOtherAtLevelOne)
{
    wear("1B1S2T1_1", 20);
    open(kCompose);
    // One branch for each next grade, 1B1S3T1 and 1B1S3T2. The switch goes round them, so a second
    // click returns to the first.
    ASSERT_EQ(EquipCombineView::mBranches.size(), 2u);
    EXPECT_EQ(EquipCombineView::path()->back().csv->ID, "1B1S3T1");
    EXPECT_EQ(EquipCombineView::layout()->outlet("ABox2")->getChildrenCount(), 1u) << "the other target beside it";
    EquipCombineView::onClickBranch();
    EXPECT_EQ(EquipCombineView::path()->back().csv->ID, "1B1S3T2");
    EquipCombineView::onClickBranch();
    EXPECT_EQ(EquipCombineView::path()->back().csv->ID, "1B1S3T1");
    EXPECT_EQ(EquipCombineView::path()->size(), 1u);
}

TEST_F(EquipCombineViewTest, WithTheComposeLessonDueTheStepIsRecordedEvenWhenTheServerRefuses)
{
    // The bag holds the needed copy so that the press really sends a request; without it the
    // dialog would stop short of the server and the refusal would not be tried.
    bag({{"9001", "1B1S1T1"}});
    GuildHelper::mStages.erase("Tollgate1006");
    ASSERT_TRUE(GuildHelper::needGuildEquipCompose());
    EXPECT_TRUE(HomeUI::lessonDue(1006)) << "the hub leads the lesson into the hero screen now that the dialog is built";
    // The refusal is prepared before the press, so it is the answer that the compose request gets.
    answers["advance_equipment"] = linktest::failedAnswer("HintInsufficientMaterial");
    open(kEnhance);
    EXPECT_EQ(EquipCombineView::mode(), kCompose) << "the lesson opens on compose";
    EquipCombineView::onClickStartGame();
    ASSERT_TRUE(runUntil([this] { return sent("advance_equipment").size() == 1; }));
    EXPECT_FALSE(GuildHelper::needGuildEquipCompose());
}

TEST_F(EquipCombineViewTest, TheOpeningFollowsTheModeTheUnlockAndTheTopGrade)
{
    // Before tollgate 5 the dialog opens on enhance, and the compose tab answers with the toast.
    TollgateData::init(hubtest::clearedUpTo(3));
    open(kCompose);
    EXPECT_EQ(EquipCombineView::mode(), kEnhance);
    EquipCombineView::onClickMainButton(kCompose);
    EXPECT_EQ(EquipCombineView::mode(), kEnhance);
    EXPECT_FALSE(CommonFunc::Toast.expired());
    EquipCombineView::reset();
    // With compose unlocked, the refusal to open below can't come from the tollgate rule, which
    // would have opened the dialog on enhance instead.
    TollgateData::init(hubtest::clearedUpTo(7));
    // A top-grade piece: nothing in compose, enhance as ever.
    std::string top;
    // The top grade is looked up in the table, so no id is fixed here. A NextEquip of size under 2
    // counts as having no next grade, and the last match is kept, as any will do.
    for (const auto& entry : Global::EquipCsv)
        if (entry.record->Class == 1 && entry.record->Slot == 1 && entry.record->NextEquip.size() < 2)
            top = entry.record->ID;
    ASSERT_FALSE(top.empty());
    wear(top, 20);
    open(kCompose);
    EXPECT_FALSE(EquipCombineView::isOpen());
    open(kEnhance);
    EXPECT_TRUE(EquipCombineView::isOpen());
    EXPECT_EQ(EquipCombineView::mode(), kEnhance);
    EquipCombineView::onClickCancel();
    EXPECT_FALSE(EquipCombineView::isOpen());
}

TEST_F(EquipCombineViewTest, TheHeroScreensEnhanceButtonOpensTheDialogOnThatPieceAndItsCancelComesBack)
{
    press(MainUI::bottomUI->outlet("CharacterBTN"));
    ASSERT_TRUE(runUntil([] { return CharacterMainUI::getPanel() != nullptr; }));
    // The slot panels are built only after the hero screen has popped in, so panel(2) is not asked
    // for before this wait.
    tick(0.6f);
    ASSERT_TRUE(EquipSlotPanel::panel(2));
    auto enhance = EquipSlotPanel::panel(2)->outlet("Botton1");
    ASSERT_TRUE(enhance && enhance->isVisible());
    press(enhance);
    ASSERT_TRUE(runUntil([] { return EquipCombineView::isOpen(); }));
    EXPECT_EQ(EquipCombineView::mode(), kEnhance);
    // Slot 2 is pressed because open() defaults to slot 1: a dialog that ignored the pressed panel
    // would show up here.
    EXPECT_EQ(EquipCombineView::equipSlot(), 2);
    EXPECT_EQ(EquipCombineView::teamSlot(), CharacterMainUI::FocusedTowerSlot);
    EquipCombineView::onClickCancel();
    EXPECT_FALSE(EquipCombineView::isOpen());
    // Cancel closes the dialog alone; the hero screen it was opened from is still there.
    EXPECT_TRUE(CharacterMainUI::getPanel());
}

}  // namespace
