// The lessons of tollgates 5, 7, 9 and 14 played by touches through the real battle scene against
// the local server: the hero on the buff cell, the first free use of each tool (to the battle-end
// report), none while the tool still cools down, and the spring that only cell 104 takes.
#include "Block/DropBlock.hpp"
#include "Tower/TowerSelect.hpp"
#include "battle/ToolManager.hpp"
#include "core/GlobalText.hpp"
#include "data/Tables.hpp"
#include "engine/Label.hpp"
#include "tests/guide/LessonRoadSupport.hpp"
#include "tests/support/DimmedPanel.hpp"

namespace {

using lessonroad::LessonRoad;

// Null and non-label nodes both give the marker text, so a lookup that found the wrong node shows
// up in the comparison instead of crashing.
std::string textOf(const engine::NodePtr& node)
{
    auto label = std::dynamic_pointer_cast<engine::Label>(node);
    return label ? label->getString() : "<not a label>";
}

// Both tools start with a stock of 5. The tests need more than one, since a free use is followed
// by paid ones.
const std::map<std::string, std::int64_t> kTools = {{"DJ003", 5}, {"DJ202", 5}};

// The slot counts from 1 as in the button names, while ToolManager::tools counts from 0, so slot 1
// is tools.at(0). The node named by shown must appear when the tool is unlocked, and the one named
// by lock must disappear.
struct ToolCase {
    long long tollgate;
    int slot;
    const char* button;
    const char* shown;
    const char* lock;
    bool dialog;
};

// Adds the case parameter to the LessonRoad fixture, so both tools go through the same steps and
// differ just where the row says so.
class ToolLessonRoad : public LessonRoad, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(ToolLessonRoad, TheToolIsUnlockedAndItsFirstUseAtTheFirstNextWaveIsFree)
{
    const auto& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterWithLesson(c.tollgate, kTools));
    EXPECT_FALSE(GuildHelper::isShowMonster);
    auto clip = spotlight();
    ASSERT_TRUE(clip);
    // No clip means no hole, so the dimming covers everything until the tool's turn comes.
    EXPECT_TRUE(clip->isClipNil()) << "the whole screen dimmed";
    auto card = findNamed(GuildHelper::guideLayer(), "Sethelp8");
    ASSERT_TRUE(card);
    if (c.dialog) {
        // The card already exists at this point but stays hidden until its dialog is tapped. In
        // the case without a dialog it is visible from the start.
        EXPECT_FALSE(card->isVisible()) << "the card waits for the line";
        // The line speaks of the tool the card teaches, not of a time limit the tollgate lacks.
        const auto* line = Global::GuildDialogCsv.find("GuildLog_4");
        ASSERT_TRUE(line);
        // Looks for a phrase rather than the whole line, so the wording around it may change. Both
        // language columns are checked.
        EXPECT_NE(line->EN.find("time tool"), std::string::npos) << line->EN;
        EXPECT_NE(line->CN.find("时间道具"), std::string::npos) << line->CN;
        ASSERT_TRUE(Global::TollgateScv.find(c.tollgate));
        // Ties the text to the data: this tollgate has no timer, so the next check rejects a line
        // that mentions a time limit.
        EXPECT_EQ(Global::TollgateScv.find(c.tollgate)->TimeOut, 0) << "a tollgate without a timer";
        EXPECT_EQ(line->EN.find("time limit"), std::string::npos) << line->EN;
        ASSERT_NO_FATAL_FAILURE(tapDialog(4));
    }
    EXPECT_TRUE(card->isVisible());
    // The numbers are crossed: Node1 belongs to slot 2 and Node2 to slot 1.
    EXPECT_EQ(findNamed(card, "Node1")->isVisible(), c.slot == 2);
    EXPECT_EQ(findNamed(card, "Node2")->isVisible(), c.slot == 1);
    if (c.slot == 1) {
        EXPECT_EQ(textOf(findNamed(card, "CCLabelTTF3")), Global::getMessage("HintGuideTime"));
    }
    EXPECT_FALSE(hud(c.shown)->isVisible()) << "locked before the lesson";

    ASSERT_NO_FATAL_FAILURE(tapCardButton("Sethelp8"));
    script.run(30);
    // The test still holds the card through its pointer, so the node stays alive. A missing parent
    // is what shows that it was taken off the layer.
    EXPECT_FALSE(card->getParent()) << "the card flew to the tool and went";
    EXPECT_TRUE(hud(c.shown)->isVisible());
    EXPECT_FALSE(hud(c.lock)->isVisible());
    EXPECT_TRUE(GuildHelper::isShowMonster);
    EXPECT_TRUE(GameScene::isPlaying());
    // The spotlight is hidden here, not thrown away. The same node returns with a hole when the
    // tool is to be used, which is why the pointer is kept.
    EXPECT_FALSE(clip->isVisible());

    // The first next-wave announcement holds the battle with the hole on the tool.
    ASSERT_TRUE(frameUntil([] { return GameScene::isPause(); }, 180)) << "paused at the first next wave";
    // This flag is true while the free use is waiting to be taken and must be false again after
    // the tap.
    EXPECT_TRUE(ToolManager::getGuildCanUser());
    auto button = hud(c.button);
    ASSERT_TRUE(button);
    EXPECT_NEAR(holeCentre().x, centreOf(button).x, 1);
    EXPECT_NEAR(holeCentre().y, centreOf(button).y, 1);
    // Cell 55 stands for the rest of the screen: the spotlight claims touches there, so they do
    // not reach the map.
    EXPECT_TRUE(clip->claims(GuildHelper::cellWorldPosition(55))) << "only the tool takes a touch";
    const auto slot = static_cast<size_t>(c.slot - 1);
    // Read just before the tap. The free use must leave it unchanged and the later paid use must
    // lower it by one, so from 5 it would stay 5 and then become 4.
    const auto stock = ToolManager::tools.at(slot).number;
    tapNode(button);
    EXPECT_EQ(ToolManager::tools.at(slot).number, stock) << "free";
    if (c.slot == 1) {
        // Checked straight after the tap, with no extra run between, so the effect has to begin
        // with the tap itself.
        EXPECT_TRUE(ToolManager::timeDownFlag) << "and it works while the battle was paused";
    }
    EXPECT_TRUE(GameScene::isPlaying());
    EXPECT_FALSE(ToolManager::getGuildCanUser());
    EXPECT_FALSE(spotlight()) << "the lesson is over";

    // Afterwards a use costs again.
    ASSERT_TRUE(frameUntil([&] { return ToolManager::tools.at(slot).count <= 0; }, 60));
    // The tool is tapped again after its count has fallen to zero, because before that it is still
    // cooling down.
    tapNode(button);
    EXPECT_EQ(ToolManager::tools.at(slot).number, stock - 1);

    ASSERT_NO_FATAL_FAILURE(playToTheReport());
}

// Each row keeps the tool's slot, button, shown node and lock node together. The generated names
// are Tollgate7 and Tollgate14.
INSTANTIATE_TEST_SUITE_P(Tools, ToolLessonRoad,
                         ::testing::Values(ToolCase{7, 1, "Skill_1", "LeftButtonNode", "Disable1", true},
                                           ToolCase{14, 2, "Skill_2", "RightButtonNode", "Disable2", false}),
                         [](const auto& info) { return "Tollgate" + std::to_string(info.param.tollgate); });

// Keeps the time tool in use so that it is cooling when the wave is announced. In that state there
// is no free use to teach, so the lesson has to end quietly.
TEST_F(LessonRoad, ATimeToolStillCoolingAtTheFirstNextWaveEndsTheLessonWithoutAPause)
{
    ASSERT_NO_FATAL_FAILURE(enterWithLesson(7, kTools));
    ASSERT_NO_FATAL_FAILURE(tapDialog(4));
    ASSERT_NO_FATAL_FAILURE(tapCardButton("Sethelp8"));
    script.run(30);
    // The registered handler shows that the lesson is still waiting. The loop below takes its
    // removal as the sign that the announcement has come.
    ASSERT_TRUE(GuildHelper::hasGuildMessageHandler("showToolsSpeed"));
    // Paid uses, each as soon as the tool is ready again, until the announcement.
    int uses = 0;
    // Once set, this stays true, so even a pause that is over before the loop ends is remembered.
    bool paused = false;
    ASSERT_TRUE(frameUntil(
        [&] {
            // Recorded before the handler is checked, so the pass in which the lesson ends is
            // covered as well.
            paused = paused || GameScene::isPause();
            if (!GuildHelper::hasGuildMessageHandler("showToolsSpeed"))
                return true;
            // A count of zero or less means the tool is ready. Tapping it at that moment keeps the
            // ready intervals as short as possible.
            if (ToolManager::tools.at(0).count <= 0) {
                tapNode(hud("Skill_1"));
                ++uses;
            }
            return false;
        },
        180))
        << "the first next wave came";
    // Together these two checks prove the situation: the tool was really used, and it was still
    // cooling when the announcement came.
    EXPECT_GT(uses, 0);
    EXPECT_GT(ToolManager::tools.at(0).count, 0) << "cooling down then";
    script.run(2);
    EXPECT_FALSE(paused || GameScene::isPause()) << "no pause";
    EXPECT_FALSE(spotlight()) << "no spotlight: the lesson ended";
    EXPECT_FALSE(ToolManager::getGuildCanUser());
    EXPECT_TRUE(GuildHelper::isShowMonster);
}

// The lesson holds back the monsters without pausing the battle. They stay held through the
// dialog, the building and the card, and are released by the card's button.
TEST_F(LessonRoad, Tollgate5BuildsTheFourthHeroOnTheBuffCellAndShowsItsCard)
{
    ASSERT_NO_FATAL_FAILURE(enterWithLesson(5));
    EXPECT_FALSE(GuildHelper::isShowMonster) << "the monsters held";
    EXPECT_TRUE(GameScene::isPlaying()) << "but not paused";
    ASSERT_NO_FATAL_FAILURE(tapDialog(12));
    auto clip = spotlight();
    ASSERT_TRUE(clip && clip->isVisible());
    const auto at66 = GuildHelper::cellWorldPosition(66);
    EXPECT_NEAR(holeCentre().x, at66.x, 1);
    EXPECT_NEAR(holeCentre().y, at66.y, 1);
    tapCell(66);
    ASSERT_TRUE(TowerSelect::isOpened());
    script.run(2);
    // Guards the index used below: the fourth icon is number 3 and needs at least four entries.
    ASSERT_GE(TowerSelect::towerIcon.size(), 4u);
    // The result says that the icon was tapped, not that a hero was built. The empty cell
    // afterwards shows that the lesson refused the choice.
    ASSERT_TRUE(script.tapBuildIcon(0));
    EXPECT_FALSE(GuildHelper::towerOn(66)) << "any icon but the fourth is swallowed";
    ASSERT_TRUE(script.tapBuildIcon(3));
    auto hero = GuildHelper::towerOn(66);
    ASSERT_TRUE(hero);
    // Compares the built hero with the menu's table entry at the same index, so the check holds
    // whichever hero stands in fourth place.
    EXPECT_EQ(hero->towerID, TowerSelect::towerIDTable.at(3)->towerID);

    // A second later the buff cell's card, its first slot.
    ASSERT_TRUE(frameUntil([] { return findNamed(GuildHelper::guideLayer(), "Sethelp9") != nullptr; }, 2));
    auto card = findNamed(GuildHelper::guideLayer(), "Sethelp9");
    EXPECT_TRUE(findNamed(card, "dige1")->isVisible());
    EXPECT_FALSE(findNamed(card, "dige2")->isVisible());
    EXPECT_EQ(textOf(findNamed(card, "TTF1")), Global::getMessage("HintGirdInfo01"));
    EXPECT_FALSE(GuildHelper::isShowMonster);
    ASSERT_NO_FATAL_FAILURE(tapCardButton("Sethelp9"));
    EXPECT_FALSE(spotlight());
    EXPECT_TRUE(GuildHelper::isShowMonster) << "released";

    // The last line waits for wave 2.
    EXPECT_TRUE(GuildHelper::hasGuildMessageHandler("showAttackSkillInfoFunc"));
}

// Goes from the introduction to the drag and then to the spring's card. The battle stays paused
// through all of it, and wrong drops come before the right one because the right one removes the
// spotlight.
TEST_F(LessonRoad, Tollgate9TakesTheSpringOnlyOnCell104AndResumesAfterItsCard)
{
    ASSERT_NO_FATAL_FAILURE(enterWithLesson(9));
    EXPECT_TRUE(GameScene::isPause());
    // False is the value that permits dragging during the pause. It must be true again when the
    // lesson is over.
    EXPECT_FALSE(DropBlock::touched) << "traps may be dragged while paused";
    auto guide = GuildHelper::guideLayer();
    auto banner = findNamed(guide, "Sethelp_tab3");
    ASSERT_TRUE(banner);
    EXPECT_EQ(textOf(findNamed(banner, "CCLabelTTF1")), Global::getMessage("HintCGuide"));
    // The banner and its two lines stand clear above the Continue button.
    auto continueButton = findNamed(guide, "Sethelp_button");
    ASSERT_TRUE(continueButton);
    // The first check rules out any overlap, and the second also requires the banner to be above
    // the button and not beside or below it.
    EXPECT_FALSE(dimmed::worldArea(*banner).intersectsRect(dimmed::worldArea(*continueButton)));
    EXPECT_GT(dimmed::worldArea(*banner).getMinY(), dimmed::worldArea(*continueButton).getMaxY());
    auto spring = std::dynamic_pointer_cast<TrapBlock>(GridTable[94]->getBlock());
    ASSERT_TRUE(spring);
    // The origin relative to the sprite's anchor, in world coordinates. It is kept as the starting
    // point of the drags and as the place the spring must return to.
    const auto home = spring->sprite->convertToWorldSpaceAR({0, 0});

    // The introduction takes every touch but its button's.
    drag(home, GuildHelper::cellWorldPosition(104));
    // State 0 is the spring not yet placed. It becomes 1 when cell 104 takes it.
    EXPECT_EQ(spring->getState(), 0) << "nothing reaches the trap under the introduction";
    ASSERT_NO_FATAL_FAILURE(tapCardButton("Sethelp_button"));
    EXPECT_FALSE(findNamed(guide, "Sethelp_tab3"));
    auto hint = hud("HintNode");
    ASSERT_TRUE(hint);
    bool hinted = false;
    // Searches the children because the hint node may hold other nodes too. Those that are not
    // labels give the marker text and do not match.
    for (const auto& child : hint->getChildren())
        hinted = hinted || textOf(child) == Global::getMessage("HintCGuide");
    EXPECT_TRUE(hinted) << "the castle's line stays on the head-up display";
    auto clip = spotlight();
    ASSERT_TRUE(clip && clip->isVisible());
    // The hole sits 50 scaled units above the centre of cell 94, not on the centre itself.
    EXPECT_NEAR(holeCentre().y, GuildHelper::cellWorldPosition(94).y + 50 * Global::scaleFactor, 1);

    // Dropped on another road cell, it goes back.
    for (int elsewhere : {105, 114}) {
        // Adds the cell number to a failure message, since both cells run through the same lines.
        SCOPED_TRACE(elsewhere);
        drag(home, GuildHelper::cellWorldPosition(elsewhere));
        // Lets the spring travel back. The next drag starts from the same home point and would
        // miss it if it were still on its way.
        script.run(60);
        EXPECT_EQ(spring->getState(), 0);
        EXPECT_NE(spring->getGirdID(), GridTable[elsewhere]);
        EXPECT_NEAR(spring->sprite->convertToWorldSpaceAR({0, 0}).y, home.y, 1) << "back at its place";
        EXPECT_TRUE(GameScene::isPause());
        EXPECT_TRUE(spotlight());
    }

    drag(home, GuildHelper::cellWorldPosition(104));
    // No run is needed between the drop and this check: the spring belongs to the cell as soon as
    // the drag ends.
    EXPECT_EQ(spring->getGirdID(), GridTable[104]) << "it stays on 104";
    EXPECT_EQ(spring->getState(), 1);
    EXPECT_FALSE(spotlight());
    auto card = findNamed(guide, "Sethelp6");
    ASSERT_TRUE(card) << "the spring's card";
    EXPECT_TRUE(findNamed(card, "CCNode3")->isVisible());
    EXPECT_EQ(textOf(findNamed(card, "CCLabelTTF3")), Global::getMessage("HintGuildObstacleTitle_1"));
    // Lets time pass with the card open, to show that the pause does not end by itself.
    script.run(30);
    EXPECT_TRUE(GameScene::isPause()) << "resumed only by the card's button";
    ASSERT_NO_FATAL_FAILURE(tapCardButton("Sethelp6"));
    EXPECT_TRUE(GameScene::isPlaying());
    EXPECT_TRUE(GuildHelper::isShowMonster);
    EXPECT_TRUE(DropBlock::touched);
    // The castle's line stays a moment into the fight, then leaves the top row free.
    EXPECT_FALSE(hint->getChildren().empty());
    // Long enough for the line to fade, after the check above has found it still there at the
    // start of the fight.
    script.run(60 * 4);
    EXPECT_TRUE(hint->getChildren().empty()) << "the hint faded";
}

}  // namespace
