// The battle lesson runner: the one-shot messages, the start of a tollgate's lesson, the skill-drag
// target, polled states, and a battle that starts with nothing a lesson left held.
#include "guide/GuildHelper.hpp"
#include "guide/LessonKit.hpp"

#include "Block/DropBlock.hpp"
#include "Block/KillBonusItemFactor.hpp"
#include "Tower/TowerSelect.hpp"
#include "account/TollgateData.hpp"
#include "battle/Grid.hpp"
#include "battle/ToolManager.hpp"
#include "battle/TouchLayer.hpp"
#include "tests/battle/BattleSceneSupport.hpp"

#include <string>
#include <vector>

namespace {

// Handlers, the lesson table, the skill target and the trap flag are static state that outlives a
// test, so they are put back on both sides of a test: before, against what an earlier suite left,
// and after, so that a lesson installed here does not reach the next one.
class LessonRunnerTest : public linktest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        GuildHelper::reset();
        // False is the opposite of what a lesson start sets, so a later check for true proves that
        // the start set the flag.
        DropBlock::setTouched(false);
    }
    void TearDown() override
    {
        GuildHelper::reset();
        DropBlock::setTouched(false);
        Fixture::TearDown();
    }
};

TEST_F(LessonRunnerTest, AMessageRunsItsWaitingHandlerOnceAndIsNeverKept)
{
    std::vector<std::string> ran;
    // Sent while nobody waits: lost, also for a handler registered afterwards.
    GuildHelper::sendGuildMessage("GuildMessageUseSkill");
    GuildHelper::setGuildMessageHandler("GuildMessageUseSkill", [&] { ran.push_back("skill"); });
    EXPECT_TRUE(ran.empty());

    GuildHelper::sendGuildMessage("GuildMessageUseSkill");
    // The first send used the handler up, so this one finds nobody waiting and `ran` keeps a
    // single "skill".
    GuildHelper::sendGuildMessage("GuildMessageUseSkill");
    EXPECT_EQ(ran, std::vector<std::string>{"skill"}) << "a handler runs once";
    EXPECT_FALSE(GuildHelper::hasGuildMessageHandler("GuildMessageUseSkill"));

    // A handler that registers again under its own name loses that one; others it registers stay.
    GuildHelper::setGuildMessageHandler("fristUserSillInTwo", [&] {
        ran.push_back("stage");
        // The entry under the running handler's own name is dropped once it has run, and this
        // registration goes with it. The second send of that name therefore adds nothing, while
        // the boss handler below, under another name, still answers its message.
        GuildHelper::setGuildMessageHandler("fristUserSillInTwo", [&] { ran.push_back("again"); });
        GuildHelper::setGuildMessageHandler("bossMonsterUserSkill", [&] { ran.push_back("boss"); });
    });
    GuildHelper::sendGuildMessage("fristUserSillInTwo");
    GuildHelper::sendGuildMessage("fristUserSillInTwo");
    GuildHelper::sendGuildMessage("bossMonsterUserSkill");
    EXPECT_EQ(ran, (std::vector<std::string>{"skill", "stage", "boss"}));
}

TEST_F(LessonRunnerTest, AStartWithoutALessonStillClearsWhatTheLastOneLeft)
{
    auto layer = GuildHelper::create();
    scene->addChild(layer, 100);
    // Stands in for an overlay that an unfinished lesson left on the guide layer.
    layer->addChild(engine::Node::create(), 1000);
    int ran = 0;
    GuildHelper::setGuildMessageHandler("showSKillUI", [&] { ++ran; });
    GuildHelper::setUserSkillGrid(1001);
    // Precondition: with no entry for 6, whatever changes below comes from the clearing and not
    // from a lesson.
    ASSERT_EQ(GuildHelper::TollgateFunc().count(6), 0u) << "tollgate 6 has no lesson";

    GuildHelper::GuildTollgate(6);
    GuildHelper::sendGuildMessage("showSKillUI");
    EXPECT_EQ(ran, 0) << "the handlers are gone";
    EXPECT_TRUE(layer->getChildren().empty()) << "the guide layer is empty";
    EXPECT_EQ(GuildHelper::getUserSkillGrid(), 0);
    EXPECT_TRUE(DropBlock::touched) << "traps refuse drags while the battle is not running";
}

TEST_F(LessonRunnerTest, ALessonRunsOnEveryStartOfItsTollgateAfterTheClearing)
{
    auto layer = GuildHelper::create();
    scene->addChild(layer, 100);
    int starts = 0;
    bool handlerSeenAtStart = true;
    // TollgateFunc() hands out the table itself, so this assignment installs a lesson. It captures
    // locals by reference and must be gone before the test returns, which the reset() at the end
    // sees to.
    GuildHelper::TollgateFunc()[6] = [&] {
        ++starts;
        // Overwritten on both runs, so the value checked is the second run's: it would be true if
        // the handler registered by the first run had survived into it.
        handlerSeenAtStart = GuildHelper::hasGuildMessageHandler("GuildMessageDropBlock");
        GuildHelper::setGuildMessageHandler("GuildMessageDropBlock", [] {});
    };
    GuildHelper::GuildTollgate(6);
    GuildHelper::GuildTollgate(6);
    EXPECT_EQ(starts, 2) << "a restart runs it again";
    EXPECT_FALSE(handlerSeenAtStart) << "the first run's handler was cleared before the second";
    GuildHelper::GuildTollgate(31);
    EXPECT_EQ(starts, 2);

    // reset() brings back the game's own table.
    GuildHelper::reset();
    EXPECT_EQ(GuildHelper::TollgateFunc().count(6), 0u);
}

TEST_F(LessonRunnerTest, TheSkillTargetIsADirectionFrom1000OrElseACell)
{
    // `aim` has three readings: 0 allows any cast, 1000 and above is 1000 plus a direction in
    // degrees, and anything else is the cell the drag must end on. For 1090 the direction is 90:
    // an angle of 104.5 is 14.5 off and passes, 105 is exactly 15 off and fails. For 1180, -175
    // equals 185 and is 5 off. For 97 the angle does not matter, just the cell.
    struct Case {
        int aim;
        double angle;
        int cell;
        bool ok;
    };
    const Case cases[] = {
        {0, 123, 0, true},                                          // no lesson: any cast
        {1001, 14, 0, true},   {1001, 16, 0, false},                 // straight up, within 15 degrees
        {1001, -13.9, 0, true}, {1001, -14, 0, false},
        {1090, 80, 0, true},   {1090, 70, 0, false},   {1090, 104.5, 0, true}, {1090, 105, 0, false},
        {1180, -175, 0, true}, {1180, 170, 0, true},   {1180, 160, 0, false},  // round the circle
        {97, 90, 97, true},    {97, 90, 96, false},    {97, 0, 0, false},       // a cell
    };
    for (const auto& c : cases) {
        GuildHelper::setUserSkillGrid(c.aim);
        EXPECT_EQ(GuildHelper::skillCastAllowed(c.angle, c.cell), c.ok)
            << "target " << c.aim << ", angle " << c.angle << ", cell " << c.cell;
    }
}

TEST_F(LessonRunnerTest, StatesArePolledEachFrameUntilStoppedOrTheNodeGoes)
{
    auto node = engine::Node::create();
    scene->addChild(node);
    auto states = GuildHelper::LessonStates::create();
    std::vector<std::string> seen;
    int frames = 0;
    // The callbacks capture the local `states` by reference rather than by value, so the table
    // does not hold a shared pointer to its own owner.
    states->setTable({
        {"First", [&] {
             seen.push_back("First");
             // The change takes effect on the next poll: frames 1 to 3 record "First", frame 4
             // "Second" and frame 5 "Third".
             if (++frames == 3)
                 states->set("Second");
         }},
        {"Second", [&] {
             seen.push_back("Second");
             // A state may swap the table that holds it.
             states->setTable({{"Third", [&] { seen.push_back("Third"); }}});
             // This still reads the callback's capture after setTable() replaced the table the
             // callback was stored in, so the runner has to keep the running function alive until
             // it returns.
             states->set("Third");
         }},
    });
    states->set("First");
    tick(0.1f);
    EXPECT_TRUE(seen.empty()) << "nothing before start";
    states->start(node);
    EXPECT_TRUE(states->polling());
    engine::Director::getInstance().tick(1.f / 60.f);
    engine::Director::getInstance().tick(1.f / 60.f);
    engine::Director::getInstance().tick(1.f / 60.f);
    engine::Director::getInstance().tick(1.f / 60.f);
    engine::Director::getInstance().tick(1.f / 60.f);
    EXPECT_EQ(seen, (std::vector<std::string>{"First", "First", "First", "Second", "Third"}));

    states->clear();
    tick(0.1f);
    EXPECT_EQ(seen.size(), 5u) << "no state, no poll";
    // A state is chosen again so that the silence after the next tick is due to stop() and not to
    // a missing state.
    states->set("Third");
    states->stop();
    tick(0.1f);
    EXPECT_EQ(seen.size(), 5u) << "stopped";

    // No set() is needed here: the state chosen before stop() is kept, and the next frame polls
    // "Third" again.
    states->start(node);
    engine::Director::getInstance().tick(1.f / 60.f);
    EXPECT_EQ(seen.size(), 6u);
    // The scene's reference goes here and the test's own on the next line, so nothing in the test
    // keeps the node alive when the next tick comes.
    node->removeFromParent();
    node.reset();
    tick(0.1f);
    EXPECT_EQ(seen.size(), 6u) << "the node left: polling ends";
    EXPECT_FALSE(states->polling());
}

TEST_F(LessonRunnerTest, NoLessonAddsSkillPower)
{
    for (int type = 1; type <= 20; ++type)
        EXPECT_FALSE(GuildHelper::getIsAddPower(type)) << type;
}

// In a real battle scene.
class LessonBattleTest : public battletest::BattleSceneTest {};

TEST_F(LessonBattleTest, ABattleStartsWithNothingHeldWhateverTheLastLessonLeft)
{
    // A battle left in the middle of a lesson.
    auto leaveHeld = [] {
        // Every value here is the opposite of what the checks after play() expect, so a flag that
        // the battle start forgets to reset makes the test fail.
        GuildHelper::isShowMonster = false;
        TouchLayer::setSlideEnabled(false);
        TouchLayer::setUpgradeEnable(false);
        TowerSelect::setBuildTower(true);
        DropBlock::setTouched(false);
        KillBonusItemFactor::setTouched(false);
        ToolManager::setGuildCanUser(true);
    };
    leaveHeld();
    ASSERT_NO_FATAL_FAILURE(enter(2));
    // A lesson of the test's own in place of the tollgate's.
    int ranAtStart = 0;
    // Has to be in place before play(), which is where the lesson runs. The check inside it pins
    // the order: the flags are reset first, so a lesson can then hold the monsters without being
    // undone.
    GuildHelper::TollgateFunc()[2] = [&] {
        ++ranAtStart;
        EXPECT_TRUE(GuildHelper::isShowMonster) << "reset before the lesson starts";
    };
    ASSERT_NO_FATAL_FAILURE(play());
    EXPECT_EQ(ranAtStart, 1);
    EXPECT_TRUE(GuildHelper::isShowMonster);
    EXPECT_TRUE(TouchLayer::isSlideEnabled());
    EXPECT_TRUE(TouchLayer::isUpgradeEnabled());
    EXPECT_FALSE(TowerSelect::buildOverride);
    EXPECT_TRUE(DropBlock::touched) << "the lesson start sets traps to refuse drags while stopped";
    EXPECT_TRUE(KillBonusItemFactor::touched);
    EXPECT_FALSE(ToolManager::getGuildCanUser());
    EXPECT_FALSE(GuildHelper::IsGuildLvl()) << "nothing holds it";

    // IsGuildLvl() needs both conditions: monsters held and a lesson in the table for this
    // tollgate. The checks take away one at a time.
    GuildHelper::isShowMonster = false;
    EXPECT_TRUE(GuildHelper::IsGuildLvl()) << "a tollgate with a lesson, held";
    GuildHelper::TollgateFunc().erase(2);
    EXPECT_FALSE(GuildHelper::IsGuildLvl()) << "held, but no lesson";
    GuildHelper::isShowMonster = true;

    // A restart starts clean too.
    leaveHeld();
    // The entry was erased above and is needed again. It shares the counter, so 2 means one run
    // for each of the two starts.
    GuildHelper::TollgateFunc()[2] = [&] { ++ranAtStart; };
    GameScene::restartGame();
    ASSERT_NO_FATAL_FAILURE(play());
    EXPECT_EQ(ranAtStart, 2) << "the lesson runs again after a restart";
    EXPECT_TRUE(GuildHelper::isShowMonster);
    EXPECT_TRUE(TouchLayer::isSlideEnabled());
    EXPECT_TRUE(TouchLayer::isUpgradeEnabled());
    EXPECT_FALSE(ToolManager::getGuildCanUser());
}

TEST_F(LessonBattleTest, PointingAtACellLetsOnlyATapThereThroughAndItOpensTheBuildMenu)
{
    ASSERT_NO_FATAL_FAILURE(enter(2));
    // Without the tollgate's own lesson.
    GuildHelper::TollgateFunc().erase(2);
    ASSERT_NO_FATAL_FAILURE(play());
    GridPtr free;
    // Looks for an empty buildable cell in rows 3 to 9. The loop has no break, so the last match
    // is the one used.
    for (const auto& cell : GridTable)
        if (cell->getGridType() == Grid::TYPE_Build && !cell->getTower() && !cell->getBlock() && cell->gridY > 2 &&
            cell->gridY < 10)
            free = cell;
    ASSERT_TRUE(free);
    auto clip = GuildHelper::addLessonSpotlight();
    ASSERT_TRUE(clip) << "the battle scene carries the guide layer";
    EXPECT_EQ(clip->getParent(), GuildHelper::guideLayer().get());
    EXPECT_EQ(clip->getLocalZOrder(), 1000);
    GuildHelper::pointAtCell(clip, free->getID());

    const auto at = GuildHelper::cellWorldPosition(free->getID());
    const auto hole = clip->holeRect();
    EXPECT_NEAR(hole.getMidX(), at.x, 0.5f);
    EXPECT_NEAR(hole.getMidY(), at.y, 0.5f);
    EXPECT_TRUE(TowerSelect::chooseEff->node()->isVisible()) << "the cell marker shows";
    // claims() is true where the spotlight swallows a touch, so false at the cell's centre means
    // that the touch passes through to the map.
    EXPECT_FALSE(clip->claims(at));
    EXPECT_TRUE(clip->claims({at.x + Global::gridWidth, at.y})) << "the next cell is covered";

    auto& d = engine::Director::getInstance().getEventDispatcher();
    // One and a half cell widths to the right of the centre, well outside the hole.
    const engine::Vec2 beside{at.x + Global::gridWidth * 1.5f, at.y};
    // The touches go through the real dispatcher, so the spotlight and the map compete for them as
    // in play.
    d.dispatchTouchBegan(1, beside);
    d.dispatchTouchEnded(1, beside);
    // Gives a menu time to open, so that the check does not pass merely by looking too early.
    tick(0.2f);
    EXPECT_FALSE(TowerSelect::isOpened()) << "a tap outside the hole is swallowed";
    d.dispatchTouchBegan(1, at);
    d.dispatchTouchEnded(1, at);
    // Checked without a tick in between: the menu opens while the end of the touch is being
    // dispatched.
    EXPECT_TRUE(TowerSelect::isOpened()) << "the tap in the hole reaches the map";
    EXPECT_EQ(TouchLayer::clickGrid, free);
}

}  // namespace
