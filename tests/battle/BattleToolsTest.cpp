// The battle tools, the developer panel and the fireflies over a real battle: stock display,
// slow-down and freeze on the registered monsters, the purchase path for an empty stock, the
// cooldown and a restart during it; the panel's buttons and field checks; fireflies by mode.
#include "Monster/Monster.hpp"
#include "Monster/MonsterBuff.hpp"
#include "account/Formula.hpp"
#include "battle/GameMap.hpp"
#include "core/Dialogs.hpp"
#include "tests/battle/BattleHudSupport.hpp"

#include <gtest/gtest.h>

namespace {

using battletest::BattleHudTest;

// Drives the battle's two tools, the developer panel and the fireflies inside a battle entered
// through the real start path, with a local server answering its requests. A test sets the owned
// stock first, enters a tollgate so the display picks that stock up, and calls play to get past
// the objectives and the countdown before it uses a tool. Ticks then advance the battle in frames
// of 1/60 s, and the checks read the static battle state, the monsters' status lists and the
// requests received. Slots are numbered from 1 in calls and labels but from 0 in the tools array,
// so useTool(2) changes tools[1].
class BattleTools : public BattleHudTest {
protected:
    // Spawns the plain ground monster of the test tables, so speeds follow from fixed values. The
    // result can be null, so most callers assert it before use.
    MonsterPtr spawn()
    {
        return MonsterManager::spawnMonster("M00101", 1, 1, 1, 1, false);
    }
    // The monster's own status of the property and tag, or null.
    static std::shared_ptr<MonsterBuff> status(const Monster& m, const std::string& property, const std::string& tag)
    {
        // Statuses are kept by property and then by tag, so two sources can slow one monster side
        // by side. Both lookups use find, which leaves the maps unchanged when a key is absent.
        const auto byProperty = m.mScheduleRecover.find(property);
        if (byProperty == m.mScheduleRecover.end())
            return nullptr;
        const auto byTag = byProperty->second.find(tag);
        return byTag == byProperty->second.end() ? nullptr : byTag->second;
    }
    static std::string stockLabel(int slot)
    {
        auto label = GameBattleMain::label("SkillQuantity" + std::to_string(slot));
        // A missing label gives a text no stock can show, so a layout without the label fails the
        // comparison instead of crashing.
        return label ? label->getString() : "<none>";
    }
    std::string answerFor(const linktest::Received& r) override
    {
        // Purchases are handled before the base class looks into its table of answers, so an entry
        // for this path in that table has no effect here.
        if (r.path == "buy_goods") {
            ++purchases;
            // The stock grows before the answer goes out, so a recount made on receiving the
            // answer already finds the bought tool.
            ownTools(1, 0);
            return linktest::signedAnswer({{"update_shop", engine::Json::array()}});
        }
        return BattleHudTest::answerFor(r);
    }
    int purchases = 0;
};

TEST_F(BattleTools, AStockOverNinetyNineShowsNinetyNineUntilItDropsBelowAHundred)
{
    // The second stock is 100 so that a single use crosses the limit: the count falls to 99 while
    // the label reads 99 before and after. The limit applies to the display alone, not to the
    // count.
    ownTools(150, 100);
    enter(2, 20);
    EXPECT_EQ(stockLabel(1), "99");
    EXPECT_EQ(stockLabel(2), "99");
    play();
    ToolManager::useTool(2);
    EXPECT_EQ(ToolManager::tools[1].number, 99);
    EXPECT_EQ(stockLabel(2), "99");
    for (const auto& [n, shown] : std::vector<std::pair<long long, std::string>>{{0, "0"}, {99, "99"}, {100, "99"}, {7, "7"}})
        EXPECT_EQ(ToolManager::diaplayToolNumber(n), shown);
}

TEST_F(BattleTools, TheSlowDownSlowsEveryMonsterForItsTimeThenEveryMarkOfItGoes)
{
    ownTools(2, 2);
    enter(2, 20);
    play();
    auto first = spawn(), second = spawn();
    ASSERT_TRUE(first && second);
    // A slow-down another source gave goes with the tool's end all the same.
    second->propertyChange("SlowByPercentNoColor", -0.2, 60, "Buff_Other");
    ToolManager::useTool(1);
    EXPECT_TRUE(ToolManager::timeDownFlag);
    for (const auto& m : {first, second}) {
        const auto slow = status(*m, "SlowByPercentNoColor", "ToolDJ003");
        ASSERT_TRUE(slow) << "on the monster's own status list";
        EXPECT_EQ(slow->getDelta(), -0.5);
        // No frame has run since the use, so the full ten seconds can be compared exactly.
        EXPECT_EQ(slow->getRemaining(), 10);
    }
    // The use is noted under the tool's id in the data of the game-end request, while the
    // monsters' status tag is that id with Tool in front.
    EXPECT_EQ(GameData::mReq.data.use_props.at(0).id, "DJ003");
    EXPECT_EQ(ToolManager::tools[0].count, 20);
    EXPECT_FALSE(hudButton("Skill_1")->isEnabled());
    // 9.5 s and then 0.6 s more put one check on each side of the ten-second end, with a margin
    // for the rounding of summed frames.
    tick(9.5f);
    EXPECT_TRUE(ToolManager::timeDownFlag);
    tick(0.6f);
    EXPECT_FALSE(ToolManager::timeDownFlag) << "after ten seconds the slow-down ends";
    // The second monster's other slow-down was given for 60 s and only about 10 have passed, so
    // its absence comes from the tool's end and not from its own expiry.
    for (const auto& m : {first, second})
        EXPECT_FALSE(MonsterBuff::isExistBuff(*m, "SlowByPercentNoColor"));
    EXPECT_EQ(second->mCurrentSpeed, Formula::MonsterSpeed(second->mSpeedLv)) << "its speed recomputed";
    EXPECT_FALSE(ToolManager::tools[0].allWinEff);
}

// One battle timeline: a monster walking from before the slow-down to after it, a 2 s freeze given
// just before it, and a monster born during it. The slow-down halves the monsters' frame time and,
// through its status, their speed.
TEST_F(BattleTools, TheSlowDownOfSlotOneSlowsTimeAndSpeedAndEndsOnTime)
{
    ownTools(2, 2);
    enter(2, 20);
    play();
    auto walker = spawn(), frozen = spawn();
    ASSERT_TRUE(walker && frozen);
    ASSERT_EQ(ToolManager::tools.at(0).toolEff1, -0.5) << "slot 1 holds the slow-down";
    // Measures the path covered over the given time, so each call also moves the shared timeline
    // forward and the order of calls matters.
    auto walked = [&](float seconds) {
        const double from = walker->mPathDistance;
        tick(seconds);
        return walker->mPathDistance - from;
    };
    const double before = walked(1.f);
    // This distance is the divisor of both walking ratios below.
    ASSERT_GT(before, 0);
    frozen->propertyChange("Freeze", -1, 2, "Test");
    ToolManager::useTool(1);
    ASSERT_TRUE(ToolManager::timeDownFlag);
    const double during = walked(1.f);
    // Born one second into the slow-down, it is still expected to carry the full ten seconds and
    // not the nine that remain. Its figures are copied at once, before further frames change them.
    const auto newborn = spawn();
    ASSERT_TRUE(newborn);
    const auto newbornSlow = status(*newborn, "SlowByPercentNoColor", "ToolDJ003");
    // A missing status becomes zero, so it shows up as a failed row in the table below instead of
    // a null access.
    const double newbornDelta = newbornSlow ? newbornSlow->getDelta() : 0.0;
    const double newbornSeconds = newbornSlow ? newbornSlow->getRemaining() : 0.0;
    const double newbornSpeed = newborn->mCurrentSpeed / Formula::MonsterSpeed(newborn->mSpeedLv);
    // With the second already walked this makes 3.9 s, which is 1.95 s of halved time and still
    // inside the 2 s freeze. The next 0.2 s brings it to 2.05 s, just past it.
    tick(2.9f);
    const bool frozenAt39 = MonsterBuff::isExistBuff(*frozen, "Freeze");
    tick(0.2f);
    const bool frozenAt41 = MonsterBuff::isExistBuff(*frozen, "Freeze");
    // 4.1 s and 6.1 s make 10.2 s, so the tool has ended before the last walk is measured.
    tick(6.1f);
    ASSERT_FALSE(ToolManager::timeDownFlag);
    const double after = walked(1.f);

    struct Case {
        const char* what;
        double got;
        double want;
    };
    // The first row worked through: at 50 points a second the walker covers 50 before the tool;
    // under it, 25 a second for half a second of its own time gives 12.5, and 12.5 / 50 is 0.25.
    // Yes-or-no results are written as 1 and 0 so that one tolerance serves every row.
    const Case cases[] = {
        {"a second's walk under the tool, of one before it (half the time at half the speed)", during / before, 0.25},
        {"a second's walk after the tool, of one before it", after / before, 1.0},
        {"a 2 s freeze given before the tool still holds 3.9 s in (2 s of halved time)", frozenAt39 ? 1.0 : 0.0, 1.0},
        {"and is over 4.1 s in", frozenAt41 ? 1.0 : 0.0, 0.0},
        {"a newborn carries the tool's slow-down", newbornSlow ? 1.0 : 0.0, 1.0},
        {"of the tool's value", newbornDelta, -0.5},
        {"for the tool's seconds", newbornSeconds, 10.0},
        {"and walks at half its speed", newbornSpeed, 0.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.got, c.want, 0.02) << c.what;
}

TEST_F(BattleTools, TheFreezeHoldsTheMonstersThereAndSparesLaterOnes)
{
    ownTools(2, 2);
    enter(2, 20);
    play();
    auto early = spawn();
    ASSERT_TRUE(early);
    // The freeze is given to the monsters present at the moment of use, unlike the slow-down,
    // which newborns also receive.
    ToolManager::useTool(2);
    const auto freeze = status(*early, "Freeze", "ToolDJ202");
    ASSERT_TRUE(freeze) << "on the monster's own status list";
    EXPECT_EQ(freeze->getRemaining(), 5);
    EXPECT_TRUE(MonsterBuff::checkForbidMove(*early));
    EXPECT_TRUE(MonsterBuff::checkForbidAnimation(*early)) << "its animation stands still";
    EXPECT_TRUE(MonsterBuff::checkForbidSkill(*early)) << "and it casts nothing";
    EXPECT_TRUE(logLinesWith("effectID:Freeze_Hit").empty()) << "its effect is one the registry knows";
    const double at = early->mPathDistance;
    auto late = spawn();
    ASSERT_TRUE(late);
    EXPECT_FALSE(MonsterBuff::isExistBuff(*late, "Freeze"));
    tick(4.9f);
    EXPECT_EQ(early->mPathDistance, at) << "held where it stood";
    tick(0.2f);
    EXPECT_FALSE(MonsterBuff::isExistBuff(*early, "Freeze")) << "the freeze ends after its seconds";
    // 4.9, 0.2 and 5 s add up to 10.1 s since the use, just past the cooldown.
    tick(5.f);
    EXPECT_TRUE(hudButton("Skill_2")->isEnabled()) << "the cooldown of ten seconds is over";
    EXPECT_FALSE(ToolManager::isTicking());
}

TEST_F(BattleTools, AnEmptyStockOffersAPurchaseThatBuysRecountsAndUses)
{
    ownTools(0, 0);
    enter(2, 20);
    play();
    GameBattleMain::onSkill1Clicked();
    EXPECT_TRUE(GameScene::isPause());
    ASSERT_EQ(dialogs().size(), 1u);
    press(dialogs().back()->getDialog()->outlet("ConfirmButton"));
    // The server counts the purchase before the game has handled the answer, so the wait also
    // needs the battle to be running again.
    ASSERT_TRUE(runUntil([&] { return purchases == 1 && GameScene::isPlaying(); }));
    tick(0.1f);
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(game.received().back().path, "buy_goods");
    EXPECT_EQ(game.received().back().field("commodity_id"), Global::NormalShop.find("Time_1")->ID);
    // The count goes from 0 to 1 with the purchase and back to 0 with the use that follows it.
    EXPECT_EQ(ToolManager::tools[0].number, 0) << "the bought tool was used";
    // The cooldown starts at 20 and some frames have already run, so the check allows up to a
    // second of it to have passed.
    EXPECT_GT(ToolManager::tools[0].count, ToolManager::tools[0].CD - 1) << "and its cooldown runs";
}

TEST_F(BattleTools, CancellingThePurchaseResumesWithTheStockLessThisBattlesUses)
{
    ownTools(1, 0);
    enter(2, 20);
    play();
    ToolManager::useTool(1);
    // Ends the cooldown by hand in place of waiting out its twenty seconds.
    ToolManager::tools[0].count = 0;
    GameBattleMain::onSkill1Clicked();
    ASSERT_EQ(dialogs().size(), 1u);
    press(dialogs().back()->getDialog()->outlet("CancelButton"));
    EXPECT_TRUE(GameScene::isPlaying());
    // The owned stock is still 1 here, so a recount that ignored the uses noted in this battle
    // would hand the tool back.
    EXPECT_EQ(ToolManager::tools[0].number, 0) << "1 owned less the 1 used in this battle";
    EXPECT_EQ(purchases, 0);
}

TEST_F(BattleTools, ARestartDuringACooldownEnablesTheButtonAndClearsTheSweep)
{
    ownTools(3, 3);
    enter(2, 20);
    play();
    ToolManager::useTool(2);
    // The disabled button and the sweep are asserted first, so the checks after the restart prove
    // a change.
    ASSERT_FALSE(hudButton("Skill_2")->isEnabled());
    ASSERT_FALSE(GameBattleMain::mCCB->outlet("Skill2CD")->getChildren().empty());
    GameScene::restartGame();
    EXPECT_TRUE(hudButton("Skill_2")->isEnabled());
    EXPECT_TRUE(GameBattleMain::mCCB->outlet("Skill2CD")->getChildren().empty());
    EXPECT_EQ(ToolManager::tools[1].count, 0);
    // The use made before the restart no longer counts, so the stock is 3 again and not 2.
    EXPECT_EQ(ToolManager::tools[1].number, 3);
    EXPECT_FALSE(ToolManager::timeDownFlag);
}

TEST_F(BattleTools, AFreeUseTouchesNeitherStockNorCooldownAndWorksDuringOne)
{
    ownTools(2, 2);
    enter(2, 20);
    play();
    ToolManager::useTool(2);
    // Spawned after the paid freeze, which spares later monsters, so a freeze on it can only come
    // from the free use.
    auto monster = spawn();
    ToolManager::useToolFree(2);
    EXPECT_TRUE(status(*monster, "Freeze", "ToolDJ202"));
    // 2 less the one paid use; the free one takes nothing and adds no entry to the reported uses.
    EXPECT_EQ(ToolManager::tools[1].number, 1);
    EXPECT_EQ(GameData::mReq.data.use_props.size(), 1u);
    GameScene::gamePause();
    ToolManager::useToolFree(1);
    EXPECT_FALSE(ToolManager::timeDownFlag) << "not while the battle stands, without the lesson's switch";
    ToolManager::setGuildCanUser(true);
    ToolManager::useToolFree(1);
    EXPECT_TRUE(ToolManager::timeDownFlag);
}

#ifdef DEVELOPER_PANEL
class DeveloperPanel : public BattleHudTest {};

TEST_F(DeveloperPanel, GameSpeedTogglesOrTakesTheNumber)
{
    enter(2, 20);
    Control::showPanel();
    ASSERT_TRUE(Control::getLayer());
    EXPECT_TRUE(Control::getLayer()->isVisible());
    auto& director = engine::Director::getInstance();
    // 999999 in a field stands for no value given, which makes the button switch between normal
    // and double speed.
    Control::setField(11, "999999");
    Control::pressButton(1);
    EXPECT_EQ(director.getTimeScale(), 2.f);
    Control::pressButton(1);
    EXPECT_EQ(director.getTimeScale(), 1.f);
    Control::setField(11, "3");
    Control::pressButton(1);
    EXPECT_EQ(director.getTimeScale(), 3.f);
    Control::setField(11, "fast");
    Control::pressButton(1);
    EXPECT_EQ(director.getTimeScale(), 3.f) << "a field holding no number leaves the speed";
    Control::showPanel();
    EXPECT_FALSE(Control::getLayer()->isVisible());
}

TEST_F(DeveloperPanel, EditingTheFocusedMonsterSetsOnlyTheFieldsGiven)
{
    enter(2, 20);
    play();
    auto monster = MonsterManager::spawnMonster("M00101", 1, 1, 1, 1, false);
    ASSERT_TRUE(monster);
    // The panel edits the monster in focus, so the test sets the focus directly instead of
    // touching the monster.
    MonsterManager::nowMonsterUUID = monster->UUID;
    GameScene::clickFlag = 1;
    const auto speed = monster->mSpeedLv;
    const auto armor = monster->mArmorType;
    const auto money = monster->mGetMoney;
    // Every other field is marked as not given, leaving the 50 in field 11 as the one edit to
    // apply.
    for (int tag : {12, 13, 14, 15, 16, 18, 19})
        Control::setField(tag, "999999");
    Control::setField(11, "50");
    Control::pressButton(5);
    EXPECT_EQ(monster->mHp, 50);
    EXPECT_EQ(monster->mSpeedLv, speed);
    EXPECT_EQ(monster->mArmorType, armor);
    EXPECT_EQ(monster->mGetMoney, money);
}

TEST_F(DeveloperPanel, OnlyPlainModelNamesArePreviewedAndTheKeyTogglesThePanel)
{
    enter(2, 20);
    // Names of 64 and 65 characters sit on the two sides of the length limit.
    for (const auto& [name, ok] : std::vector<std::pair<std::string, bool>>{
             {"Tomato_01", true}, {"../etc", false}, {"", false}, {std::string(65, 'a'), false}, {std::string(64, 'a'), true}})
        EXPECT_EQ(Control::validModelName(name), ok) << name;
    Control::setField(154, "../../secret");
    Control::pressButton(153);
    EXPECT_TRUE(logged("field 154"));
    EXPECT_EQ(Control::getLayer()->isVisible(), false);
    Control::keyReleased(96);
    EXPECT_TRUE(Control::getLayer()->isVisible()) << "the grave accent toggles the panel";
    EXPECT_FALSE(Control::checkUnlockCode("wrong"));
}

TEST_F(DeveloperPanel, TheEndCellOfPathOneOpensThePanelInDeveloperMode)
{
    enter(2, 20);
    play();
    auto end = GameMap::getEndGrid(1);
    ASSERT_TRUE(end);
    // The touch on the path's end cell is tested with this mode set; the panel has not been opened
    // before, so its layer must come from the touch.
    Control::RunningMode = 1;
    EXPECT_TRUE(TouchLayer::onTouchBegan(end->getPosition()));
    ASSERT_TRUE(Control::getLayer());
    EXPECT_TRUE(Control::getLayer()->isVisible());
}
#endif

class Fireflies : public BattleHudTest {};

TEST_F(Fireflies, OnlyEliteTollgatesOfTheFirstMapShowThemAndTheyTakeNoTouch)
{
    enter(2, 20);
    tick(30.f);
    EXPECT_EQ(EggGameLayer::itemList.size(), 0u) << "normal mode";
    // A running timer shows that the list is empty because of the mode and not because nothing was
    // being timed.
    EXPECT_GT(EggGameLayer::waitTime, 0) << "the timer keeps drawing intervals";
    // Entering waits until the objectives panel exists, so one left from the previous battle would
    // end that wait too early.
    battletest::resetBattleModules();

    enter(2090, 100);
    tick(30.f);
    EXPECT_EQ(EggGameLayer::itemList.size(), 0u) << "an elite tollgate of another world";
    battletest::resetBattleModules();

    enter(2002, 20);
    bool seen = false;
    // Looks every tenth of a second for up to ten seconds and stops at the first firefly, without
    // play having been called.
    for (int i = 0; i < 100 && !seen; ++i) {
        tick(0.1f);
        seen = EggGameLayer::itemList.size() > 0;
    }
    EXPECT_TRUE(seen) << "the first comes within ten seconds, countdown or not";
    EXPECT_FALSE(EggGameLayer::onTouch({100, 100}));
    GameScene::gameover(false);
    // Read before any further frame, so the removal at game over is checked apart from the later
    // absence of new ones.
    const size_t after = EggGameLayer::itemList.size();
    tick(20.f);
    EXPECT_EQ(after, 0u) << "game over takes them away";
    EXPECT_EQ(EggGameLayer::itemList.size(), 0u) << "and no more come";
}

}  // namespace
