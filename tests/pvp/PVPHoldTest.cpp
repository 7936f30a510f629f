// What holds arena units where they stand (the pear's field, the chestnut's grab, the heroes'
// stopping statuses) and how they fight on once let go, on a field where only the armies 1 are left.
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

namespace {

// A status or a hold that stops a unit, and whether the unit stands on the spot while it lasts (a
// frightened unit paces, one that flees runs). Each ends by itself within two seconds.
struct StopCase {
    const char* name;
    void (*stop)(PVPPlayer&);
    bool stands;
    // Lets the unit go after a second (a field's release, the end of a grab's cast); none for timed
    // statuses, which end as the unit's buff set counts them down.
    void (*release)(PVPPlayer&) = nullptr;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// As the heroes' buff rows send them: a second long, the value they carry.
template <const char* Prop, int Value = -1>
void status(PVPPlayer& u)
{
    u.propertyChange(Prop, Value, 1.0, std::string("stop-") + Prop, "", 0, "", 2, 0);
}

constexpr char kDizzy[] = "Dizzy";
constexpr char kMove[] = "Move";
constexpr char kRope[] = "Rope";
constexpr char kFreeze[] = "Freeze";
constexpr char kFear[] = "Fear";
constexpr char kFearBack[] = "FearBack";
constexpr char kMorph[] = "Morph";
constexpr char kMorphCrit[] = "MorphCrit";
constexpr char kMorphBoom[] = "MorphBoom";
constexpr char kSavingPot[] = "SavingPot";

const StopCase kStops[] = {
    {"Dizzy", status<kDizzy>, true},
    {"Move", status<kMove>, true},
    {"Rope", status<kRope, 1>, true},
    {"Freeze", status<kFreeze>, true},
    {"Morph", status<kMorph>, true},
    {"MorphCrit", status<kMorphCrit>, true},
    {"MorphBoom", status<kMorphBoom, 1>, true},
    {"SavingPot", status<kSavingPot>, true},
    {"Fear", status<kFear, 40>, false},
    {"FearBack", status<kFearBack>, false},
    {"Field", [](PVPPlayer& u) { u.stopMoving(); }, true, [](PVPPlayer& u) { u.continueMoving(); }},
    // The chestnut's grab: held, lifted and turned over, let go when its cast ends.
    {"Grab",
     [](PVPPlayer& u) {
         u.stopMoving();
         u.moveup(0.4, Global::gridHeight, true);
     },
     true, [](PVPPlayer& u) { u.continueMoving(); }},
    {"Bounce", [](PVPPlayer& u) { u.bounce(2.5 * Global::gridWidth); }, true},
};

class PVPStopEndsTest : public PVPHoldTest, public ::testing::WithParamInterface<StopCase> {
protected:
    // Two sides of one melee hero; each case keeps only the armies 1 (faceOff), at its own gap.
    void SetUp() override
    {
        PVPHoldTest::SetUp();
        ASSERT_TRUE(build(fiveOf("T0101"), fiveOf("T0101")));
    }
    // Keeps the two lords `gap` cells apart (faceOff), the player's without a gauge to cast: it is
    // the target, the enemy's the unit a case stops.
    void meet(float gap)
    {
        faceOff(gap);
        target = unit(1, 1, 0);
        stopped = unit(2, 1, 0);
        target->energy = 0;
    }
    void hold(const StopCase& c)
    {
        c.stop(*stopped);
        run(kStep);
        ASSERT_FALSE(stopped->canMove()) << "the stop took no hold";
    }
    // Runs until the unit may walk again, at most three seconds; answers the seconds it took.
    static float runUntilFree(PVPPlayer& u, const StopCase& c)
    {
        float t = 0;
        for (; t < 3 && !(u.canMove() && !u.getIsBouncing()); t += kStep) {
            if (c.release && t >= 1 - 1e-4f && t < 1 + kStep / 2)
                c.release(u);
            run(kStep);
        }
        return t;
    }
    PVPPlayerPtr target, stopped;
};

}  // namespace

TEST_P(PVPStopEndsTest, AUnitStoppedOnItsWayWalksOnAtItsTargetOnceTheStopEnds)
{
    const auto& c = GetParam();
    meet(4);
    // The target waits where it is, so that only the stopped unit closes the gap.
    target->stopMoving();
    PVPControl::beginFight();
    run(0.5f);
    ASSERT_TRUE(stopped->isMoving());

    ASSERT_NO_FATAL_FAILURE(hold(c));
    const auto stoppedAt = stopped->getPosition();
    run(0.5f);
    if (c.stands) {
        EXPECT_EQ(stopped->getPosition(), stoppedAt) << "it walked on while stopped";
    }

    const float held = runUntilFree(*stopped, c);
    ASSERT_LT(held, 3.f) << "the stop never ended";
    const double gap = stopped->getPosition().distance(target->getPosition());
    ASSERT_GT(gap, stopped->getAttackRange()) << "the test needs the target out of reach";
    run(0.5f);
    EXPECT_TRUE(stopped->isMoving());
    EXPECT_LT(stopped->getPosition().distance(target->getPosition()), gap - 0.3 * Global::gridWidth)
        << "it stands where the stop left it";
}

TEST_P(PVPStopEndsTest, AUnitStoppedWhileFightingFightsOnWhereItStands)
{
    const auto& c = GetParam();
    meet(0.5f);
    PVPControl::beginFight();
    run(1.f);
    ASSERT_EQ(stopped->status, PVPPlayer::ATTACK);
    const auto at = stopped->getPosition();

    ASSERT_NO_FATAL_FAILURE(hold(c));
    runUntilFree(*stopped, c);
    const double gap = stopped->getPosition().distance(target->getPosition());
    if (gap > stopped->getAttackRange()) {
        // Only fright takes a unit away: it closes the gap again from where it went.
        ASSERT_FALSE(c.stands) << "a stop took the unit out of reach";
        const auto aim = target->getPosition();
        run(kStep);
        EXPECT_TRUE(stopped->isMoving());
        run(0.3f);
        EXPECT_LT(stopped->getPosition().distance(aim), gap) << "it went on away from its target";
        return;
    }
    const double hp = target->hp;
    for (float t = 0; t < 1.5f; t += kStep) {
        run(kStep);
        EXPECT_FALSE(stopped->isMoving()) << "set walking " << t << " s after the stop";
    }
    if (c.stands) {
        EXPECT_EQ(stopped->getPosition(), at);
    }
    EXPECT_LT(target->hp, hp) << "it stopped fighting";
}

INSTANTIATE_TEST_SUITE_P(Stops, PVPStopEndsTest, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });
