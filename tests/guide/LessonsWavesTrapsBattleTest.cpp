// The lessons of tollgates 16, 19 and 22 played by touches through the real battle scene against
// the local server: the next-wave button and the fever charge, the escort's card and the rock that
// only cell 113 takes, and the bomb that only cell 75 takes, where it goes off at once.
#include "Block/DropBlock.hpp"
#include "Monster/MonsterManager.hpp"
#include "battle/Fever.hpp"
#include "core/GlobalText.hpp"
#include "engine/Label.hpp"
#include "tests/guide/LessonRoadSupport.hpp"

namespace {

using lessonroad::LessonRoad;

// Turns a missing node or one that is not a label into a marker text, so the comparison fails with
// something readable.
std::string textOf(const engine::NodePtr& node)
{
    auto label = std::dynamic_pointer_cast<engine::Label>(node);
    return label ? label->getString() : "<not a label>";
}

// Looks at the direct children of the hint node and compares whole texts. It gives false when the
// battle scene or the outlet does not exist, and it does not ask whether the label is visible.
bool hintShows(const std::string& key)
{
    auto hint = GameBattleMain::mCCB ? GameBattleMain::mCCB->outlet("HintNode") : nullptr;
    if (!hint)
        return false;
    for (const auto& child : hint->getChildren())
        if (textOf(child) == Global::getMessage(key))
            return true;
    return false;
}

// Null when the cell has no block or one that is not a trap, so callers assert the result before
// using it. The cell number must be a valid index of GridTable.
std::shared_ptr<TrapBlock> trapOn(int cell)
{
    return std::dynamic_pointer_cast<TrapBlock>(GridTable[cell]->getBlock());
}

// The sprite's anchor point in world coordinates, read anew at each call. The tests store it
// before a drag and compare it with a later call to see whether the trap came back.
engine::Vec2 homeOf(const std::shared_ptr<TrapBlock>& trap) { return trap->sprite->convertToWorldSpaceAR({0, 0}); }

// The end point holds out whatever gets through, so the battle lasts until the lesson's later steps
// (the second wave's monsters, the second next-wave call) however little the test builds.
void holdTheEndPoint()
{
    // A fatal assertion requires a function that returns void, and it leaves this function alone.
    // That is why the callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(GameScene::terminalMng);
    // Raises the maximum along with the current value, so that the health does not exceed its own
    // limit.
    GameScene::terminalMng->HP = GameScene::terminalMng->maxHp = 1000;
}

TEST_F(LessonRoad, Tollgate16TeachesTheNextWaveButtonThenTheFeverCharge)
{
    ASSERT_NO_FATAL_FAILURE(enterWithLesson(16));
    // Comes after entering, because the end point must exist before its health can be raised.
    ASSERT_NO_FATAL_FAILURE(holdTheEndPoint());
    EXPECT_TRUE(GuildHelper::isShowMonster) << "neither held";
    EXPECT_TRUE(GameScene::isPlaying()) << "nor paused";
    EXPECT_FALSE(spotlight());
    // Heroes beside the road, so kills fill the fever gauge.
    script.playerPart(3);

    // The pause is the sign that the lesson has begun, so the test waits for it instead of
    // counting waves.
    ASSERT_TRUE(frameUntil([] { return GameScene::isPause(); }, 300)) << "paused at the second next wave";
    ASSERT_NO_FATAL_FAILURE(tapDialog(9));
    auto clip = spotlight();
    ASSERT_TRUE(clip && clip->isVisible());
    // The hole is compared with the next-wave marker's own position, so the check still holds if
    // the marker is moved in the layout.
    const auto marker = GameBattleMain::mNextWaveActivate[0]->node();
    EXPECT_NEAR(holeCentre().x, marker->convertToWorldSpaceAR({0, 0}).x, 1);
    EXPECT_NEAR(holeCentre().y, marker->convertToWorldSpaceAR({0, 0}).y, 1);
    // Nothing but the button goes on while it waits.
    script.run(120);
    EXPECT_TRUE(GameScene::isPause());
    EXPECT_TRUE(clip->claims(GuildHelper::cellWorldPosition(55)));

    // Touches the centre of the hole, which the checks above have shown to lie on the button.
    script.touch({holeCentre()});
    EXPECT_TRUE(GameScene::isPlaying()) << "the tap called the wave and resumed";
    // Hidden but kept: the same spotlight returns for the fever card, first without a hole and
    // then with one on the fever button.
    EXPECT_FALSE(clip->isVisible());
    ASSERT_TRUE(frameUntil([] { return GameScene::isPause(); }, 6)) << "paused again 5 s later";
    ASSERT_NO_FATAL_FAILURE(tapDialog(10));
    EXPECT_TRUE(GameScene::isPlaying());
    EXPECT_TRUE(GuildHelper::hasGuildMessageHandler("GuildMessageFeverUp"));

    // Read before the wait, so the pause can be tied to a charge gained in the meantime and not to
    // one already there.
    const int before = Fever::number;
    ASSERT_TRUE(frameUntil([] { return GameScene::isPause(); }, 400)) << "paused at a fever charge";
    EXPECT_GT(Fever::number, before);
    ASSERT_NO_FATAL_FAILURE(tapDialog(11));
    EXPECT_FALSE(OnionDialog::current()) << "the fever line removes the dialog";
    auto card = findNamed(GuildHelper::guideLayer(), "Sethelp7");
    ASSERT_TRUE(card);
    // Label TTF1 pairs with HintGuideVimble01, TTF2 with 02 and TTF3 with 03.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(textOf(findNamed(card, "TTF" + std::to_string(n))),
                  Global::getMessage("HintGuideVimble0" + std::to_string(n)));
    EXPECT_TRUE(clip->isVisible() && clip->isClipNil());
    ASSERT_NO_FATAL_FAILURE(tapCardButton("Sethelp7"));
    EXPECT_FALSE(findNamed(GuildHelper::guideLayer(), "Sethelp7"));
    auto fever = hud("FeverButton");
    ASSERT_TRUE(fever);
    EXPECT_NEAR(holeCentre().x, centreOf(fever).x, 1);
    EXPECT_TRUE(GameScene::isPause());

    // Read again, because the number has grown since the earlier reading. The tap must take
    // exactly one charge from this value.
    const int charges = Fever::number;
    tapNode(fever);
    EXPECT_EQ(Fever::number, charges - 1) << "the charge is used";
    EXPECT_TRUE(GameScene::isPlaying());
    EXPECT_FALSE(spotlight());
    ASSERT_NO_FATAL_FAILURE(playToTheReport());
}

// Two lessons follow one another. The escort's card holds the monsters at the start, and its
// button leaves a handler that pauses the battle later for the rock.
TEST_F(LessonRoad, Tollgate19ShowsTheEscortThenTakesTheRockOnlyOnCell113)
{
    ASSERT_NO_FATAL_FAILURE(enterWithLesson(19));
    EXPECT_FALSE(GuildHelper::isShowMonster) << "held at the start";
    auto clip = spotlight();
    // The spotlight has no hole while the card shows. It is hidden after the card and comes back
    // for the rock.
    ASSERT_TRUE(clip && clip->isClipNil());
    auto card = findNamed(GuildHelper::guideLayer(), "Sethelp10");
    ASSERT_TRUE(card);
    EXPECT_EQ(textOf(findNamed(card, "TTF1")), Global::getMessage("HintGuildInfo29"));
    EXPECT_TRUE(hintShows("HintGuildInfo9")) << "the escort's line on the head-up display";
    script.run(120);
    EXPECT_TRUE(MonsterManager::mAllMonsters.empty());

    ASSERT_NO_FATAL_FAILURE(tapCardButton("Sethelp10"));
    EXPECT_TRUE(GuildHelper::isShowMonster);
    EXPECT_FALSE(clip->isVisible());
    EXPECT_TRUE(GuildHelper::hasGuildMessageHandler("showBlockRockView"));

    ASSERT_TRUE(frameUntil([] { return GameScene::isPause(); }, 120)) << "paused when the monsters come out";
    auto obstacle = findNamed(GuildHelper::guideLayer(), "Sethelp6");
    ASSERT_TRUE(obstacle);
    EXPECT_TRUE(findNamed(obstacle, "CCNode2")->isVisible());
    EXPECT_EQ(textOf(findNamed(obstacle, "CCLabelTTF2")), Global::getMessage("HintGuildObstacleTitle_3"));
    ASSERT_NO_FATAL_FAILURE(tapCardButton("Sethelp6"));
    EXPECT_TRUE(clip->isVisible());
    // False lets traps be dragged although the battle is paused. After the drop it must be true
    // again.
    EXPECT_FALSE(DropBlock::touched) << "the rock may be dragged while paused";
    // The hole is centred 50 scaled units above cell 103, where the rock stands.
    EXPECT_NEAR(holeCentre().y, GuildHelper::cellWorldPosition(103).y + 50 * Global::scaleFactor, 1);

    auto rock = trapOn(103);
    ASSERT_TRUE(rock);
    // Stored before the first drag. It serves as the start of both drags and as the place the rock
    // must return to.
    const auto home = homeOf(rock);
    drag(home, GuildHelper::cellWorldPosition(85));
    // Gives the rock time to go back, so the second drag finds it at its starting point.
    script.run(30);
    EXPECT_EQ(rock->getState(), 0) << "another road cell sends it back";
    EXPECT_NEAR(homeOf(rock).y, home.y, 1);
    EXPECT_TRUE(GameScene::isPause());

    drag(home, GuildHelper::cellWorldPosition(113));
    EXPECT_EQ(rock->getGirdID(), GridTable[113]);
    EXPECT_EQ(rock->getState(), 1) << "armed, since the battle resumed before it landed";
    EXPECT_FALSE(spotlight());
    EXPECT_TRUE(GameScene::isPlaying());
    EXPECT_TRUE(DropBlock::touched);
    ASSERT_NO_FATAL_FAILURE(playToTheReport());
}

TEST_F(LessonRoad, Tollgate22TakesTheBombOnlyOnCell75WhereItGoesOffAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(enterWithLesson(22));
    ASSERT_NO_FATAL_FAILURE(holdTheEndPoint());
    EXPECT_FALSE(GuildHelper::isShowMonster);
    auto clip = spotlight();
    ASSERT_TRUE(clip && clip->isClipNil());
    // Searched below the spotlight itself and not below the whole guide layer, so the card's place
    // in the node tree is checked as well.
    auto card = findNamed(clip, "Sethelp6");
    ASSERT_TRUE(card) << "the bomb's card inside the spotlight";
    EXPECT_TRUE(findNamed(card, "CCNode1")->isVisible());
    EXPECT_FALSE(findNamed(card, "CCNode2")->isVisible());
    EXPECT_EQ(textOf(findNamed(card, "CCLabelTTF1")), Global::getMessage("HintGuildObstacleTitle_2"));
    EXPECT_EQ(textOf(findNamed(card, "TTF1")), Global::getMessage("HintGuildObstacleDesc_2"));
    ASSERT_NO_FATAL_FAILURE(tapCardButton("Sethelp6"));
    EXPECT_TRUE(GuildHelper::isShowMonster);
    EXPECT_FALSE(clip->isVisible());

    ASSERT_TRUE(frameUntil([] { return GameScene::isPause(); }, 300)) << "paused as a monster reaches cell 85";
    EXPECT_TRUE(clip->isVisible());
    const auto at74 = GuildHelper::cellWorldPosition(74);
    // The hole is shifted 30 scaled units to the right of cell 74, where the bomb stands, so the
    // cell's own centre would not match.
    EXPECT_NEAR(holeCentre().x, at74.x + 30 * Global::scaleFactor, 1);
    auto bomb = trapOn(74);
    ASSERT_TRUE(bomb);
    const auto home = homeOf(bomb);
    // The wrong cell is tried first, because the right one ends the lesson. Cell 85 is a fair
    // trial: it is where the monster has just arrived.
    drag(home, GuildHelper::cellWorldPosition(85));
    script.run(30);
    EXPECT_EQ(bomb->getState(), 0) << "another cell sends it back";
    EXPECT_TRUE(GameScene::isPause());

    drag(home, GuildHelper::cellWorldPosition(75));
    EXPECT_FALSE(spotlight());
    EXPECT_TRUE(GameScene::isPlaying());
    EXPECT_TRUE(DropBlock::touched);
    // Any state but 0 is accepted, because the bomb goes off at once on this cell and may already
    // have moved past the first armed state.
    EXPECT_NE(bomb->getState(), 0) << "placed and armed";
    EXPECT_TRUE(GuildHelper::hasGuildMessageHandler("showAttackSkillInfoFunc"));
    // Shows that the battle can still be finished after the lesson has paused and resumed it.
    ASSERT_NO_FATAL_FAILURE(playToTheReport());
}

}  // namespace
