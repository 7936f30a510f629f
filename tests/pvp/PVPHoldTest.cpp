// Hero casts that hold arena units where they stand: the pear's field and the chestnut's grab, cast
// by a lord of army 1 at the opposing army 1, the only armies left on a running field.
#include "tests/pvp/PVPTestSupport.hpp"

#include "Tower/TowerCharacter.hpp"
#include "Tower/TowerSkill.hpp"
#include "core/Global.hpp"
#include "engine/FileUtils.hpp"

using namespace pvptest;

namespace {

constexpr float kStep = PVPControl::kStep;

// On the built art, so that a cast lasts as long as its animation plays.
class PVPHoldTest : public PVPTest {
protected:
    void SetUp() override
    {
        PVPTest::SetUp();
        engine::FileUtils::getInstance().addSearchPath(GAME_ART_ROOT);
    }
};

// Only the two armies 1 stay; the caster's lord has a full gauge and the opposing lord stands
// `gap` cells in front of it, in reach of its first blow.
void faceOff(float gap)
{
    for (int side : {1, 2})
        for (int army = 2; army <= 5; ++army)
            wipe(side, army);
    const auto caster = pvpRegistry(1).getBody(1, 0);
    const auto lord = pvpRegistry(2).getBody(1, 0);
    lord->setPosition(caster->getPosition() + engine::Vec2{gap * Global::gridWidth, 0});
    caster->energy = 100;
}

}  // namespace

TEST_F(PVPHoldTest, APearsFieldHoldsTheEnemiesInItsReachForItsTimeAndLetsThemWalkOnPushedBack)
{
    ASSERT_TRUE(build(fiveOf("T0901"), fiveOf("T0101", 10, 5, 2)));
    faceOff(0.8f);
    const float cell = Global::gridWidth;
    const auto lord = unit(2, 1, 0);
    const auto near = unit(2, 1, 1);
    const auto far = unit(2, 1, 2);
    // Within the field's 0.7 cells of the lord it is cast at, and far out of it.
    near->setPosition(lord->getPosition() + engine::Vec2{0.3f * cell, 0.3f * cell});
    far->setPosition(lord->getPosition() + engine::Vec2{4 * cell, -2 * cell});
    const auto farStart = far->getPosition();
    PVPControl::beginFight();

    // The field comes at the skill's frame event and takes hold at its first tick.
    float t = 0;
    for (; t < 3 && lord->canMove(); t += kStep)
        run(kStep);
    ASSERT_FALSE(lord->canMove()) << "no field held the lord it was cast at";
    EXPECT_FALSE(near->canMove());
    EXPECT_TRUE(far->canMove());
    EXPECT_FALSE(near->isMoving());

    const auto heldAt = near->getPosition();
    const float caught = t;
    run(1.f);
    t += 1.f;
    EXPECT_FALSE(lord->canMove());
    EXPECT_FALSE(near->canMove());
    EXPECT_EQ(near->getPosition(), heldAt);
    EXPECT_NE(far->getPosition(), farStart) << "the one out of reach walks on";

    // The cast lays a field at each of its skill frames, and a unit held by two is let go by both:
    // each after its 1.5 s, with the skill's push three cells back towards its own side (never
    // nearer than a cell to the edge). Then they walk at the pear again, long before a stop's 5 s
    // safety would have freed them.
    for (; t < caught + 5 && !near->canMove(); t += kStep)
        run(kStep);
    EXPECT_TRUE(near->canMove());
    EXPECT_TRUE(lord->canMove());
    EXPECT_LT(t - caught, 4.f);
    const float pushed = near->getPosition().x;
    EXPECT_GT(pushed, heldAt.x + 2 * cell);
    run(0.5f);
    EXPECT_LT(near->getPosition().x, pushed) << "the released soldier walks again";
}

TEST_F(PVPHoldTest, AChestnutsGrabLiftsItsTargetStrikesItAndLetsItGoOnceItIsDown)
{
    auto self = fiveOf("T1401");
    // The helmet of the grabbing branch.
    self["formation"][0]["lord_equip"][2]["no"] = "14B3S3T2";
    ASSERT_TRUE(build(self, fiveOf("T0101")));
    faceOff(0.8f);
    const auto chestnut = unit(1, 1, 0);
    const auto lord = unit(2, 1, 0);
    ASSERT_EQ(chestnut->getSkill()->getSkillFamily(), 2);
    const auto start = chestnut->getPosition();
    const double hp = lord->hp;
    PVPControl::beginFight();

    // The cast comes with the chestnut's first blow, at its first tick.
    float t = 0;
    for (; t < 1 && !lord->getIsBouncing(); t += kStep)
        run(kStep);
    ASSERT_TRUE(lord->getIsBouncing()) << "the cast grabbed nobody";
    EXPECT_FALSE(lord->canMove());
    EXPECT_NE(chestnut->getIsSkilling(), 0);
    EXPECT_EQ(chestnut->energy, 0) << "a grab is no refused cast that fills the gauge again";
    // It stands by the lord it holds, at a corner of its cell.
    EXPECT_LE(chestnut->getPosition().distance(lord->getPosition()), 0.75f * Global::gridWidth);

    const float grabbed = t;
    for (; t < grabbed + 4 && chestnut->getIsSkilling() != 0; t += kStep)
        run(kStep);
    EXPECT_EQ(chestnut->getIsSkilling(), 0);
    EXPECT_LT(lord->hp, hp);
    EXPECT_EQ(chestnut->getPosition(), start);
    EXPECT_EQ(chestnut->getTower()->skillPositionFlag, 0);

    // Up 0.2 s, hanging 1.5 s, down 0.4 s: then free, long before a stop's 5 s safety would free it.
    for (; t < grabbed + 4 && lord->getIsBouncing(); t += kStep)
        run(kStep);
    EXPECT_FALSE(lord->getIsBouncing());
    EXPECT_TRUE(lord->canMove());
    EXPECT_LT(t - grabbed, 3.f);
}

// A unit stopped on its way (a field, a grab) has no walk left to arrive from: let go, it sets out
// again rather than waiting as if still walking.
TEST_F(PVPHoldTest, AUnitStoppedOnItsWayWalksOnOnceLetGo)
{
    ASSERT_TRUE(build(fiveOf("T0101"), fiveOf("T0101")));
    faceOff(4);
    const auto walker = unit(2, 1, 0);
    PVPControl::beginFight();
    run(0.5f);
    ASSERT_TRUE(walker->isMoving());
    walker->stopMoving();
    EXPECT_FALSE(walker->canMove());
    const auto stoppedAt = walker->getPosition();
    run(0.5f);
    EXPECT_EQ(walker->getPosition(), stoppedAt);
    walker->continueMoving();
    run(0.5f);
    EXPECT_LT(walker->getPosition().x, stoppedAt.x) << "it walks at its target again";
}
