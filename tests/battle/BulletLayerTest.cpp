// BulletLayer: the registry of flying and flashing nodes, pausing and clearing them, and the flights.
#include "battle/BulletLayer.hpp"

#include "account/Equip.hpp"
#include "engine/Actions.hpp"
#include "tests/battle/BattleTestSupport.hpp"

#include <utility>
#include <vector>

using namespace battletest;

namespace {

// Drives BulletLayer's static calls against a layer placed on the fixture's scene, then reads the
// static bulletList to see which nodes are registered, under which tag and with which timer. SetUp
// also registers a small armature named Arrow_Bullet: flights look it up by that name, while
// effect() builds one directly for tests that register nodes by hand. Tests move time forward with
// tick and compare positions, frames and arrival counts just before and just after the moment a
// flight is due.
class BulletLayerTest : public BattleMapTest {
protected:
    void SetUp() override
    {
        BattleMapTest::SetUp();
        layer = BulletLayer::create();
        // The static calls take no layer argument, so this layer has to be on the scene before a
        // test uses them. The instance they share is cleared again once the layer leaves.
        scene->addChild(layer);
        // A 10-frame looping effect for the flights.
        engine::ArmatureData bullet;
        bullet.name = "Arrow_Bullet";
        bullet.movements.push_back({"fly", 10, true, {}});
        engine::ArmatureDataManager::getInstance().addArmatureData({bullet}, "Eff/Bullet/Arrow_Bullet.ExportJson");
    }
    // Returns an armature that is already playing, so a test can tell a running effect from a
    // paused one by its current frame, and a removed one by isPlaying.
    engine::ArmaturePtr effect()
    {
        auto a = engine::Armature::create("Arrow_Bullet");
        a->getAnimation().playWithIndex(0);
        return a;
    }
    engine::NodePtr layer;
};

}  // namespace

TEST_F(BulletLayerTest, AFlightTakesItsDistanceInCellsTimesTheSecondsPerCell)
{
    int arrived = 0;
    // 400 points at 0.2 s per 80-point cell: 1 s.
    BulletLayer::createBulletToPointWithName("Arrow_Bullet", {0, 0}, {240, 320}, 0.2f, true, [&] { ++arrived; });
    ASSERT_EQ(BulletLayer::bulletList.size(), 1u);
    // The registry holds the container that moves and turns, not the armature inside it.
    const auto container = BulletLayer::bulletList.first()->mValue->value;
    EXPECT_EQ(BulletLayer::bulletList.first()->mValue->tag, BulletLayer::kTagContainer);
    // The flight goes 240 right and 320 up, so its angle from the upward axis is atan(240 / 320) =
    // 36.87 degrees.
    EXPECT_NEAR(container->getRotation(), 36.87f, 0.01f) << "turned towards the flight, clockwise from up";
    tick(0.5f);
    // Half of the one-second flight covers half of the 240 points across. The 3 points of
    // tolerance stand for about 0.0125 s of flight.
    EXPECT_NEAR(container->getPositionX(), 120.f, 3.f);
    // This brings the flight to 0.95 s, just short of its end, and the next tick to 1.05 s, so the
    // arrival is pinned between the two.
    tick(0.45f);
    EXPECT_EQ(arrived, 0);
    tick(0.1f);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(BulletLayer::bulletList.size(), 0u);
    // Arriving takes the container off the layer as well as out of the registry.
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(BulletLayerTest, AFlightThatGoesNowhereArrivesAtOnce)
{
    int arrived = 0;
    BulletLayer::createBulletToPointWithName("Arrow_Bullet", {50, 50}, {50, 50}, 0.2f, false, [&] { ++arrived; });
    // With no distance the flight time is zero, yet the arrival is checked after one frame, so
    // this test doesn't require the callback to run inside the call.
    tick(1.f / 60.f);
    EXPECT_EQ(arrived, 1);
}

// An effect the registry lacks flies nothing; a row that names no bullet at all lands at once.
TEST_F(BulletLayerTest, AnEffectTheRegistryLacksFliesNothingAndNoBulletLandsAtOnce)
{
    int arrived = 0;
    for (const char* id : {"X", "NoSuchEffect"})
        BulletLayer::createBulletToPointWithName(id, {0, 0}, {80, 0}, 0.1f, false, [&] { ++arrived; });
    // A real flight of one cell at 0.1 s would have landed ten times over by now, so a count of
    // zero means that no arrival is coming.
    tick(1.f);
    EXPECT_EQ(arrived, 0);
    EXPECT_EQ(BulletLayer::bulletList.size(), 0u);
    BulletLayer::createBulletToPointWithName("", {0, 0}, {80, 0}, 0.1f, false, [&] { ++arrived; });
    EXPECT_EQ(arrived, 1) << "before any tick";
    EXPECT_EQ(BulletLayer::bulletList.size(), 0u);
}

TEST_F(BulletLayerTest, PausedFlightsAndEffectsWaitAndFinishAfterResume)
{
    int arrived = 0;
    // 160 points are two cells, which at 0.5 s a cell make a flight of one second.
    BulletLayer::createBulletToPointWithName("Arrow_Bullet", {0, 0}, {160, 0}, 0.5f, false, [&] { ++arrived; });
    auto flash = effect();
    BulletLayer::addChild(flash);
    tick(0.5f);
    const auto container = BulletLayer::bulletList.first()->mValue->value;
    // Position and frame are copied before the pause, at half of the flight, so that the checks
    // below compare exact values rather than estimates.
    const float x = container->getPositionX();
    const float frame = flash->getAnimation().getCurrentFrame();
    BulletLayer::pause();
    // Two seconds would be more than enough to finish the remaining half second, so any time
    // leaking through the pause shows up as an arrival.
    tick(2.f);
    EXPECT_EQ(container->getPositionX(), x);
    EXPECT_EQ(flash->getAnimation().getCurrentFrame(), frame);
    EXPECT_EQ(arrived, 0);
    // A node registered during the pause runs.
    auto late = effect();
    BulletLayer::addChild(late);
    tick(0.05f);
    EXPECT_GT(late->getAnimation().getCurrentFrame(), 0.f);
    BulletLayer::resume();
    // Half a second of flight was left. The 0.05 s ticked during the pause doesn't count towards
    // it, so this tick has to cover the whole rest.
    tick(0.55f);
    EXPECT_EQ(arrived, 1);
    EXPECT_NE(flash->getAnimation().getCurrentFrame(), frame);
}

TEST_F(BulletLayerTest, AResetRemovesEveryRegisteredNodeWithoutArrivals)
{
    int arrived = 0;
    // The three flights would take 0.2, 0.4 and 0.6 s, all well inside the two seconds ticked
    // after the reset.
    for (int i = 0; i < 3; ++i)
        BulletLayer::createBulletToPointWithName("Arrow_Bullet", {0, 0}, {80.f * (i + 1), 0}, 0.2f, false, [&] { ++arrived; });
    BulletLayer::addChild(effect());
    auto loose = engine::Node::create();   // put on the layer directly: not registered
    layer->addChild(loose);
    BulletLayer::reset();
    tick(2.f);
    EXPECT_EQ(arrived, 0);
    EXPECT_EQ(BulletLayer::bulletList.size(), 0u);
    // The reset goes by the registry and not by the layer's children, which is why the loose node
    // survives it.
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_EQ(layer->getChildren()[0], loose);
}

TEST_F(BulletLayerTest, RemovingANodeTwiceRemovesItOnce)
{
    auto a = effect();
    auto b = effect();
    BulletLayer::addChild(a);
    BulletLayer::addChild(b);
    BulletLayer::removeChild(a);
    BulletLayer::removeChild(a);
    // Removing a node that was never registered changes nothing.
    BulletLayer::removeChild(engine::Node::create());
    EXPECT_EQ(BulletLayer::bulletList.size(), 1u);
    EXPECT_EQ(BulletLayer::bulletList.first()->mValue->value, b);
    // Removal does three things: it drops the entry, detaches the node and stops its animation.
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_FALSE(a->getAnimation().isPlaying());
}

TEST_F(BulletLayerTest, ANodeRegisteredTwiceLosesItsFirstEntryAtEachRemovalAndIsFoundAgainAfterAReset)
{
    auto& scheduler = engine::Director::getInstance().getScheduler();
    auto a = engine::Node::create();
    auto b = engine::Node::create();
    // The registry now grows to four entries in this order: a as container, b as armature, a as
    // armature, a as container. Leaving the tag out registers a node as kTagArmature.
    BulletLayer::addChild(a, BulletLayer::kTagContainer);
    BulletLayer::addChild(b);
    BulletLayer::addChild(a);   // logged by the layer, registered all the same
    BulletLayer::addChild(a, BulletLayer::kTagContainer);
    // Copies the registry into node and tag pairs in list order, so that a whole state can be
    // compared at once.
    const auto kinds = [] {
        std::vector<std::pair<engine::Node*, int>> out;
        for (auto n = BulletLayer::bulletList.first(); n; n = n->mNext)
            out.emplace_back(n->mValue->value.get(), n->mValue->tag);
        return out;
    };
    using Kinds = std::vector<std::pair<engine::Node*, int>>;
    // Every kind-1 entry of the node keeps the timer; the other node's entry is left alone.
    const auto timer = scheduler.schedule([](float) {}, a.get(), 0.1f);
    BulletLayer::setSpriteSchedule(a, timer);
    std::vector<bool> timed;
    for (auto n = BulletLayer::bulletList.first(); n; n = n->mNext)
        timed.push_back(n->mValue->m_schedule.has_value());
    // Only the first and last entries are containers of a. Its armature entry in the middle gets
    // no timer.
    EXPECT_EQ(timed, (std::vector<bool>{true, false, false, true}));

    BulletLayer::removeChild(a);
    EXPECT_EQ(kinds(), (Kinds{{b.get(), BulletLayer::kTagArmature}, {a.get(), BulletLayer::kTagArmature},
                              {a.get(), BulletLayer::kTagContainer}}));
    // The first removal already detaches the node, although two of its entries are still
    // registered.
    EXPECT_EQ(a->getParent(), nullptr);
    BulletLayer::removeChild(a);
    EXPECT_EQ(kinds(), (Kinds{{b.get(), BulletLayer::kTagArmature}, {a.get(), BulletLayer::kTagContainer}}));
    BulletLayer::removeChild(a);
    // The fourth call finds no entry of a left and must not touch b's.
    BulletLayer::removeChild(a);
    EXPECT_EQ(kinds(), (Kinds{{b.get(), BulletLayer::kTagArmature}}));

    BulletLayer::addChild(a);
    BulletLayer::reset();
    // The entry from before the reset is gone, so the removal below has to find this new one, and
    // b has to stay.
    BulletLayer::addChild(a);
    BulletLayer::addChild(b);
    BulletLayer::removeChild(a);
    EXPECT_EQ(kinds(), (Kinds{{b.get(), BulletLayer::kTagArmature}}));
}

TEST_F(BulletLayerTest, AContainersTimerStopsWhenReplacedOrWhenTheNodeLeaves)
{
    auto& scheduler = engine::Director::getInstance().getScheduler();
    auto node = engine::Node::create();
    int ticksA = 0;
    int ticksB = 0;
    const auto a = scheduler.schedule([&](float) { ++ticksA; }, node.get(), 0.1f);
    BulletLayer::addChild(node, BulletLayer::kTagContainer, a);
    tick(0.35f);
    // At an interval of 0.1 s the timer fires at 0.1, 0.2 and 0.3 s within these 0.35 s.
    EXPECT_EQ(ticksA, 3);
    BulletLayer::setSpriteSchedule(node, std::nullopt);
    tick(0.3f);
    EXPECT_EQ(ticksA, 3) << "nil stops the old timer and leaves none";
    EXPECT_FALSE(BulletLayer::bulletList.first()->mValue->m_schedule.has_value());

    const auto b = scheduler.schedule([&](float) { ++ticksB; }, node.get(), 0.1f);
    BulletLayer::setSpriteSchedule(node, b);
    tick(0.15f);
    EXPECT_EQ(ticksB, 1);
    // The node is taken off directly, not through BulletLayer::removeChild, so its leaving the
    // stage must be enough to stop the timer.
    node->removeFromParentAndCleanup(false);   // leaves the stage without cleanup
    EXPECT_FALSE(scheduler.isScheduled(b));
}

TEST_F(BulletLayerTest, TheRegistryEmptiesWhenTheLayerLeavesTheStage)
{
    BulletLayer::addChild(effect());
    layer->removeFromParent();
    EXPECT_EQ(BulletLayer::bulletList.size(), 0u);
    EXPECT_EQ(BulletLayer::mInstance, nullptr);
}

TEST_F(BulletLayerTest, ATowersBulletFliesAtItsItemsSpeedPlayingItsLevel)
{
    engine::ArmatureData bullet;
    bullet.name = "Arrow_Bullet";
    bullet.movements.push_back({"bullet_2", 10, true, {}});
    // SetUp registered the same name with a movement called fly. Clearing the data first leaves
    // just the version that has bullet_2.
    engine::ArmatureDataManager::getInstance().reset();
    engine::ArmatureDataManager::getInstance().addArmatureData({bullet}, "Eff/Bullet/Arrow_Bullet.ExportJson");
    // The row is copied, so changing its bullet name and speed doesn't alter the shared table for
    // other tests.
    auto row = std::make_shared<Global::EquipCsvRecord>(*Global::EquipCsv.find("1B1S1T1"));
    row->BulletEffectName = "Arrow_Bullet";
    row->BulletSpeed = 0.25;
    Equip item(row, 0);
    int arrived = 0;
    // The level 2 picks the movement bullet_2, and 0.5 becomes the armature's scale. The 160
    // points are two cells, so the flight lasts 0.5 s, between the checks at 0.45 and 0.55 s.
    BulletLayer::createNormalBulletToPointWithName(item, 2, 0.5f, {0, 0}, {0, 160}, true, [&] { ++arrived; });
    ASSERT_EQ(BulletLayer::bulletList.size(), 1u);
    const auto container = BulletLayer::bulletList.first()->mValue->value;
    ASSERT_EQ(container->getChildrenCount(), 1u);
    auto* armature = dynamic_cast<engine::Armature*>(container->getChildren()[0].get());
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getAnimation().getCurrentMovementID(), "bullet_2");
    EXPECT_EQ(armature->getScale(), 0.5f);
    tick(0.45f);
    EXPECT_EQ(arrived, 0);
    tick(0.1f);
    EXPECT_EQ(arrived, 1) << "two cells at 0.25 s a cell";
}
