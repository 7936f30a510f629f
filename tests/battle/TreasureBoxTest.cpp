// The server's treasure boxes in a real battle: the victory spill and the game end that waits for
// the last box, boxes still in flight, a restart that clears the field, the thief's extra drop and
// the box's movements by grade.
#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "battle/GameScene.hpp"
#include "engine/Armature.hpp"
#include "tests/battle/BattleSceneSupport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace GameScene;

class TreasureBoxes : public battletest::BattleSceneTest {
protected:
    void enterWith(const engine::Json& seeds)
    {
        answers["enter_tollgate"] = linktest::signedAnswer(seeds);
        enter(2);
        play();
    }
    static long long counter()
    {
        auto label = GameBattleMain::label("Box");
        return label ? std::stoll(label->getString()) : -1;
    }
    // The report has not gone after `seconds` of battle time (and a moment of real time for a
    // request on its way), and goes within a fifth of a second more.
    void expectGameEndAfter(float seconds)
    {
        const size_t before = game.count("game_end");
        tick(seconds - 0.1f);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(game.count("game_end"), before) << "the boxes are still on their way";
        tick(0.2f);
        EXPECT_TRUE(waitFor("game_end", before + 1));
    }
    const engine::Vec2 victoryPoint{300, 400};
};

TEST_F(TreasureBoxes, AtVictoryEveryBoxSpillsAndTheGameEndWaitsForTheLast)
{
    enterWith({{"germ", 9}, {"cnt", 3}});
    EXPECT_FALSE(NormalDrop::canDropStarBox()) << "no star list: no monster carries a box";
    gameover(true, victoryPoint);
    ASSERT_EQ(NormalDrop::mTreasures.size(), 3u);
    for (const auto& box : NormalDrop::mTreasures) {
        // Around the point, within half a cell, on the monster layer.
        EXPECT_LE(std::abs(box->getPosition().x - victoryPoint.x), Global::gridWidth / 2);
        EXPECT_LE(std::abs(box->getPosition().y - victoryPoint.y), Global::gridWidth / 2);
        EXPECT_EQ(box->node()->getParent(), MonsterManager::mLayer.get());
        auto armature = std::dynamic_pointer_cast<engine::Armature>(box->node());
        ASSERT_TRUE(armature);
        EXPECT_EQ(armature->getAnimation().getCurrentMovementID(), "Play");
    }
    EXPECT_EQ(game.count("game_end"), 0u);
    // Each collects itself after a second and flies one more: the battle being over stops neither.
    expectGameEndAfter(2.f);
    EXPECT_EQ(counter(), 3);
    EXPECT_EQ(NormalDrop::dropNumber, 0);
    EXPECT_EQ(NormalDrop::onField(), 0);
}

TEST_F(TreasureBoxes, AVictoryWithABoxInFlightSpillsOnlyTheBoxesNeverShownAndWaitsForAll)
{
    enterWith({{"germ", 9}, {"cnt", 2}, {"star_list", {4, 2}}});
    NormalDrop::dropOneBoxByStar({200, 300}, 4);
    ASSERT_EQ(NormalDrop::mTreasures.size(), 1u);
    auto armature = std::dynamic_pointer_cast<engine::Armature>(NormalDrop::mTreasures[0]->node());
    ASSERT_TRUE(armature);
    EXPECT_EQ(armature->getAnimation().getCurrentMovementID(), "Play_zise");
    NormalDrop::mTreasures[0]->getDrop();   // tapped: it flies at once
    ASSERT_EQ(NormalDrop::mBoxList.size(), 1u);
    tick(0.5f);
    gameover(true, victoryPoint);
    EXPECT_EQ(NormalDrop::mTreasures.size(), 1u) << "one box was never shown";
    // The tapped box lands half a second later, the spilled one two seconds after the victory.
    tick(0.6f);
    EXPECT_EQ(counter(), 1);
    expectGameEndAfter(1.4f);
    EXPECT_EQ(counter(), 2);
}

TEST_F(TreasureBoxes, ARestartTakesTheFieldsBoxesUncountedAndTheNextVictorySpillsThemAll)
{
    enterWith({{"germ", 9}, {"cnt", 2}});
    NormalDrop::dropOneBoxByStar({200, 300}, 3);
    NormalDrop::dropOneBoxByStar({220, 300}, 2);
    NormalDrop::mTreasures[0]->getDrop();
    tick(0.3f);
    ASSERT_EQ(NormalDrop::mTreasures.size(), 1u);
    ASSERT_EQ(NormalDrop::mBoxList.size(), 1u);
    const engine::NodePtr onField = NormalDrop::mTreasures[0]->node();
    const engine::NodePtr inFlight = NormalDrop::mBoxList[0]->node();
    restart();
    ASSERT_TRUE(waitFor("enter_tollgate", 2));
    ASSERT_TRUE(runUntil([] { return Condition::isShowing(); }));
    EXPECT_TRUE(NormalDrop::mTreasures.empty());
    EXPECT_TRUE(NormalDrop::mBoxList.empty());
    EXPECT_EQ(onField->getParent(), nullptr);
    EXPECT_EQ(inFlight->getParent(), nullptr);
    EXPECT_EQ(counter(), 0) << "neither was counted";
    play();
    EXPECT_EQ(NormalDrop::dropNumber, 2);
    gameover(true, victoryPoint);
    EXPECT_EQ(NormalDrop::mTreasures.size(), 2u);
    expectGameEndAfter(2.f);
    EXPECT_EQ(counter(), 2);
}

// (The coin and gem thieves drop their kinds the same way: the monster registry's tests.)
TEST_F(TreasureBoxes, TheThiefsDropComesBeyondTheServersBoxes)
{
    enterWith({{"germ", 9}, {"cnt", 1}});
    MonsterManager::setRandomBoss("M00101");
    engine::Random::seed(5);
    for (int i = 0; i < 200 && !MonsterManager::getRandomBoss().empty(); ++i)
        MonsterManager::spawnRandBoss(200);
    tick(1.f);
    auto thief = MonsterManager::getThief();
    ASSERT_TRUE(thief);
    thief->beAttackByHurt({nullptr, "ZD"}, 5, 1e9);
    ASSERT_EQ(NormalDrop::mTreasures.size(), 1u);
    EXPECT_EQ(NormalDrop::mTreasures[0]->kind(), NormalDrop::DropKind::Box);
    EXPECT_EQ(NormalDrop::dropNumber, 2);
    tick(2.1f);
    EXPECT_EQ(counter(), 1);
    gameover(true, victoryPoint);
    EXPECT_EQ(NormalDrop::mTreasures.size(), 1u) << "the server's one box";
    expectGameEndAfter(2.f);
    EXPECT_EQ(counter(), 2) << "the server's box and the thief's";
}

}  // namespace
