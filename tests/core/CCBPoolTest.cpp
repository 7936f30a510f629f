// Layout nodes: loading with owners, auto-played timelines, and the pool of reusable cells.
#include "core/CCBPool.hpp"

#include "core/ScriptError.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"

#include <gtest/gtest.h>

namespace {

const std::string kCell = "test/cell.ccbi";
const std::string kPopUp = "test/popup.ccbi";
const std::string kStill = "test/still.ccbi";

// Each test starts with a reset director, an empty pool and three layouts registered as JSON text
// under invented names, so CCBNode::create needs no layout file for them. The scene is already
// running, so a node added to it enters the stage at once and a node removed from it really
// leaves.
class CCBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        CCBPool::clear();
        CCBNode::setData(kCell, R"({"root": {"kind": "node", "children": [
            {"kind": "button", "outlet": "Btn", "size": [50, 50], "callbacks": [{"name": "onPress"}]},
            {"kind": "label", "outlet": "Name", "text": "cell"}]}})");
        // The key sits at 1.0 s, the very end of the timeline. autoPlay names that timeline, so
        // creating the node is enough to start it, while kStill has a timeline but no autoPlay and
        // waits.
        CCBNode::setData(kPopUp, R"({"timelines": [{"name": "Default Timeline", "duration": 1.0,
                "callbacks": [{"time": 1.0, "callback": "1:onComplete"}]}],
            "autoPlay": "Default Timeline", "root": {"kind": "node"}})");
        CCBNode::setData(kStill, R"({"timelines": [{"name": "play", "duration": 1.0}], "root": {"kind": "node"}})");
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
    }
    void TearDown() override
    {
        // The pool is emptied before the director drops the scene. An auto-returning node still on
        // stage then leaves when the pool no longer knows it, and nothing is carried into the next
        // test.
        CCBPool::clear();
        CCBNode::clearData();
        engine::Director::getInstance().reset();
    }
    // An owner whose onPress counts into `presses`.
    static std::unique_ptr<engine::LayoutCallbackTable> owner(int& presses)
    {
        auto table = std::make_unique<engine::LayoutCallbackTable>();
        // The counter is captured by reference, so it must outlive every press made through the
        // table. The tests declare the counter before the table for that reason.
        table->set("onPress", std::function<void()>([&presses] { ++presses; }));
        return table;
    }
    static void press(const CCBNodePtr& node)
    {
        // The event goes straight to the button instead of through the touch dispatcher, so the
        // node need not be on stage. The layout must have a ControlButton under "Btn", since the
        // result is used without a check.
        node->outlet<engine::ControlButton>("Btn")->sendEvents(engine::ControlEvent::TouchUpInside);
    }
    engine::ScenePtr scene;
};

} // namespace

TEST_F(CCBTest, OutletsComeWithTheirOwnNodeType)
{
    int presses = 0;
    auto table = owner(presses);
    auto cell = CCBNode::create(kCell, table.get());
    EXPECT_TRUE(cell->outlet<engine::Label>("Name"));
    // The outlet exists but is a Label, so asking for a Sprite gives null, the same answer as for
    // an unknown name.
    EXPECT_FALSE(cell->outlet<engine::Sprite>("Name"));
    EXPECT_FALSE(cell->outlet("NoSuchOutlet"));
    press(cell);
    EXPECT_EQ(presses, 1);
}

TEST_F(CCBTest, ALayoutThatCannotBeLoadedStopsTheCaller)
{
    try {
        (void)CCBNode::create("ccbUI/no_such_layout.ccbi");
        // Reached only when create returns normally. The load must throw instead, and the message
        // must carry the path.
        FAIL() << "expected a script error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(std::string(e.what()), "Create CCB Fail:ccbUI/no_such_layout.ccbi");
    }
}

TEST_F(CCBTest, AnAutoPlayedTimelineStartsAtOnceAndOthersWait)
{
    auto popUp = CCBNode::create(kPopUp);
    // No tick has passed yet, so the timeline was started inside create.
    EXPECT_TRUE(popUp->mAnimationManager()->isRunning());
    auto still = CCBNode::create(kStill);
    EXPECT_FALSE(still->mAnimationManager()->isRunning());
    EXPECT_TRUE(still->playAnimation("play"));
    EXPECT_TRUE(still->mAnimationManager()->isRunning());
    EXPECT_FALSE(still->playAnimation("no such timeline"));
}

TEST_F(CCBTest, APopUpWithAnOwnerRemovesItselfAtItsOnCompleteKey)
{
    engine::LayoutCallbackTable table;
    // The callback is written before the node exists, so it reads the node from this variable,
    // which is filled right after create. That is early enough because the key fires during a
    // later tick. The pointer is weak so that the table does not keep the node alive.
    std::weak_ptr<engine::Node> shown;
    table.set("onComplete", std::function<void()>([&shown] {
        if (auto n = shown.lock())
            n->removeFromParent();
    }));
    auto withOwner = CCBNode::create(kPopUp, &table);
    shown = withOwner->node();
    auto withoutOwner = CCBNode::create(kPopUp);
    scene->addChild(withOwner->node());
    scene->addChild(withoutOwner->node());
    // Twelve steps of 0.1 s make 1.2 s, which passes the key at 1.0 s with room for float
    // rounding. Ten steps could stop just short of it.
    for (int i = 0; i < 12; ++i)
        engine::Director::getInstance().tick(0.1f);
    EXPECT_FALSE(withOwner->node()->getParent());
    EXPECT_TRUE(withoutOwner->node()->getParent()) << "unbound without an owner, silently";
}

TEST_F(CCBTest, FreedNodesComeBackOldestFirstBoundToTheNewOwner)
{
    int firstPresses = 0, secondPresses = 0;
    auto first = owner(firstPresses);
    auto second = owner(secondPresses);
    auto a = CCBPool::alloc(kCell, first.get());
    auto b = CCBPool::alloc(kCell, first.get());
    auto c = CCBPool::alloc(kCell, first.get());
    EXPECT_EQ(a->CCBUUID, 1);
    EXPECT_EQ(c->CCBUUID, 3);
    CCBPool::dealloc(a);
    CCBPool::dealloc(c);
    // If this second call counted, c would be on the free list twice and two callers could be
    // given the same node. The count below would then be 3 instead of 2.
    CCBPool::dealloc(c);   // not in use any more: ignored
    EXPECT_EQ(CCBPool::freeCount(kCell), 2u);
    auto again1 = CCBPool::alloc(kCell, second.get());
    auto again2 = CCBPool::alloc(kCell, second.get());
    // The free list works as a queue: a was freed before c, so a comes out first.
    EXPECT_EQ(again1, a);
    EXPECT_EQ(again2, c);
    press(again1);
    press(again2);
    EXPECT_EQ(secondPresses, 2);
    EXPECT_EQ(firstPresses, 0) << "rebinding drops the previous owner";
    // a and c are taken again and b was never freed, so the free list is empty and a new node is
    // made. Ids go on from 3 to 4.
    auto fresh = CCBPool::alloc(kCell, second.get());
    EXPECT_EQ(fresh->CCBUUID, 4);
    (void)b;
}

TEST_F(CCBTest, RebindingToAnOwnerWithoutTheFunctionLeavesTheButtonUnbound)
{
    int presses = 0;
    auto first = owner(presses);
    engine::LayoutCallbackTable empty;
    auto a = CCBPool::alloc(kCell, first.get());
    CCBPool::dealloc(a);
    // The new table has no onPress. The press below must find no function at all; if the old
    // binding survived the reuse, presses would become 1.
    auto reused = CCBPool::alloc(kCell, &empty);
    press(reused);
    EXPECT_EQ(presses, 0);
}

TEST_F(CCBTest, AnAutoReturningNodeLeavingTwiceReturnsOnce)
{
    int exits = 0;
    auto node = CCBPool::allocAutoDealloc(kCell, nullptr, [&] { ++exits; });
    scene->addChild(node->node());
    // Leaving the stage is what returns the node to the pool and runs the exit function; no
    // dealloc call is made.
    node->node()->removeFromParentAndCleanup(false);
    EXPECT_EQ(CCBPool::freeCount(kCell), 1u);
    EXPECT_EQ(exits, 1);
    // The node is put back on stage while it already lies on the free list. Its second exit must
    // neither list it again nor repeat the exit function.
    scene->addChild(node->node());
    node->node()->removeFromParentAndCleanup(false);
    EXPECT_EQ(CCBPool::freeCount(kCell), 1u);
    EXPECT_EQ(exits, 1);
}

TEST_F(CCBTest, AfterClearANodeStillOnStageNeverComesBack)
{
    auto old = CCBPool::allocAutoDealloc(kCell, nullptr, [] {});
    scene->addChild(old->node());
    CCBPool::clear();
    auto fresh = CCBPool::alloc(kCell, nullptr);
    EXPECT_EQ(fresh->CCBUUID, 1) << "ids start again at 1";
    EXPECT_EQ(old->CCBUUID, 1) << "the same id as the node still on stage";
    // Both nodes carry id 1 now, so the pool cannot go by the id alone. If it did, this exit would
    // free the fresh node's entry, giving counts of 1 free and 0 in use instead of 0 and 1.
    old->node()->removeFromParent();
    EXPECT_EQ(CCBPool::freeCount(kCell), 0u);
    EXPECT_EQ(CCBPool::inUseCount(kCell), 1u);
    auto next = CCBPool::alloc(kCell, nullptr);
    EXPECT_NE(next, old);
}
