// Node: tree order, spaces, and what happens to a node's schedules when it leaves the stage.
#include "engine/Actions.hpp"
#include "engine/Director.hpp"
#include "engine/Node.hpp"
#include "engine/Renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {
// Builds small node trees under a fresh scene and checks child order, coordinate conversion,
// schedules, walks on and off the stage, and the kept draw state. SetUp resets the Director
// singleton and runs a new scene, so a node is on stage once it hangs under `scene`, and the tests
// move time by calling tick with a chosen step. The walk tests compare logs written by callbacks
// or by a logging node with a fixed list. The draw tests visit the tree with a renderer that draws
// nothing, then compare the state a probe node was handed with one worked out from the root down.
class NodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Director outlives the fixture, and a test may leave it changed:
        // PauseAndTimeScaleGovernGameTime ends with a time scale of 0.5. The reset has to come
        // before the new scene is run.
        Director::getInstance().reset();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    void TearDown() override { Director::getInstance().reset(); }
    ScenePtr scene;
};
} // namespace

TEST_F(NodeTest, ChildrenSortByZOrderStableAmongEquals)
{
    auto parent = Node::create();
    auto a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 0);
    parent->addChild(c, 1);
    parent->addChild(d, -2);
    std::vector<Node*> got;
    for (auto& n : parent->getChildren())
        got.push_back(n.get());
    // By z this is d (-2), b (0), then a and c (both 1). The tie goes to a because it was added
    // first.
    EXPECT_EQ(got, (std::vector<Node*>{d.get(), b.get(), a.get(), c.get()}));
}

TEST_F(NodeTest, ManyChildrenKeepZThenArrivalOrderThroughSmallAndLargeReorders)
{
    // 300 walkers added with z falling and repeating, then a few swapped and then all reversed.
    auto parent = Node::create();
    std::vector<NodePtr> kids;
    for (int i = 0; i < 300; ++i) {
        kids.push_back(Node::create());
        // Integer division makes the ties: i = 0 gets 100, i = 1, 2 and 3 get 99, and so on down
        // to 0 for the last two. Nearly every new child therefore belongs in front of those
        // already there.
        parent->addChild(kids.back(), (300 - i) / 3);
    }
    // The expected order: by z, equal z by when the child arrived (or was last reordered).
    std::vector<std::pair<int, int>> rank;   // z, arrival rank
    std::vector<int> arrival(300);
    for (int i = 0; i < 300; ++i)
        arrival[static_cast<size_t>(i)] = i;
    // Ranks from 300 up lie behind all the original ones, so a reordered child is expected last
    // among its equals.
    int next = 300;
    auto expectOrder = [&](const char* when) {
        std::vector<int> want(300);
        for (int i = 0; i < 300; ++i)
            want[static_cast<size_t>(i)] = i;
        // Arrival ranks are unique, so no two children compare equal and the unstable std::sort
        // still yields exactly one expected order.
        std::sort(want.begin(), want.end(), [&](int a, int b) {
            const auto za = kids[static_cast<size_t>(a)]->getLocalZOrder(), zb = kids[static_cast<size_t>(b)]->getLocalZOrder();
            return za != zb ? za < zb : arrival[static_cast<size_t>(a)] < arrival[static_cast<size_t>(b)];
        });
        const auto& got = parent->getChildren();
        // A failing ASSERT returns from this lambda only; the test body goes on to its next step.
        ASSERT_EQ(got.size(), 300u);
        for (size_t k = 0; k < 300; ++k)
            ASSERT_EQ(got[k], kids[static_cast<size_t>(want[k])]) << when << ", place " << k;
    };
    expectOrder("added far out of order");

    // Children 10 and 11 both have z 96 already (290 / 3 and 289 / 3), so this sets an unchanged
    // value and must not move child 10 behind its equals. Its arrival rank stays as it was.
    kids[10]->setLocalZOrder(kids[11]->getLocalZOrder());
    kids[200]->setLocalZOrder(-5);
    parent->reorderChild(kids[50], kids[52]->getLocalZOrder());
    // Child 50 goes from z 83 to 82, the z of children 52 to 54. reorderChild counts as a new
    // arrival, so it is expected after those three although it was added before them.
    arrival[50] = next++;
    expectOrder("a few moved");

    // Every seventh child shares z 1000 and the others get their own index, which reverses the
    // falling order they were added in. The tied ones are set in index order, so index order is
    // right for them whether or not a changed z renews the arrival.
    for (int i = 0; i < 300; ++i)
        kids[static_cast<size_t>(i)]->setLocalZOrder(i % 7 == 0 ? 1000 : i);
    expectOrder("turned around");
}

TEST_F(NodeTest, SpacesRoundTripThroughScaleRotationAndAnchor)
{
    auto parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2.f);
    auto child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setRotation(90.f); // clockwise
    parent->addChild(child);
    scene->addChild(parent);

    // The child's anchor sits at its position in the parent: world (120, 70).
    Vec2 anchorWorld = child->convertToWorldSpace({20, 10});
    // Points in a node's space count from its box corner, so (20, 10) is the anchor: half of 40 x
    // 20. In the world that is 100 + 2 * 10 = 120 and 50 + 2 * 10 = 70.
    EXPECT_NEAR(anchorWorld.x, 120.f, 1e-3);
    EXPECT_NEAR(anchorWorld.y, 70.f, 1e-3);
    // Clockwise quarter turn: the child's +x axis points down in the world.
    Vec2 right = child->convertToWorldSpace({30, 10});
    // The point lies 10 to the right of the anchor. The parent's scale makes that 20, and the turn
    // points it down: 70 - 20 = 50, with x unchanged.
    EXPECT_NEAR(right.x, 120.f, 1e-3);
    EXPECT_NEAR(right.y, 50.f, 1e-3);
    Vec2 back = child->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 30.f, 1e-3);
    EXPECT_NEAR(back.y, 10.f, 1e-3);
    // Rotated 40x20 box centred at (10,10): 20 wide, 40 high.
    Rect box = child->getBoundingBox();
    // The box is in the parent's space, so the child's rotation swaps its sides but the parent's
    // scale of 2 does not enter.
    EXPECT_NEAR(box.size.width, 20.f, 1e-3);
    EXPECT_NEAR(box.size.height, 40.f, 1e-3);
}

TEST_F(NodeTest, SchedulesWaitOffStageAndStopForGoodWhenRemoved)
{
    auto node = Node::create();
    int runs = 0;
    node->schedule([&](float) { ++runs; }, "count");
    Director::getInstance().tick(0.1f);
    EXPECT_EQ(runs, 0) << "not on stage yet";

    scene->addChild(node);
    Director::getInstance().tick(0.1f);
    EXPECT_EQ(runs, 1);

    node->removeFromParentAndCleanup(false); // re-parenting: paused, kept
    Director::getInstance().tick(0.1f);
    EXPECT_EQ(runs, 1);
    scene->addChild(node);
    Director::getInstance().tick(0.1f);
    EXPECT_EQ(runs, 2);

    // Unlike the removal above, this one drops the schedule. Adding the node again must not bring
    // it back, so the count stays at 2.
    node->removeFromParent(); // cleanup
    scene->addChild(node);
    Director::getInstance().tick(0.1f);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(node->isScheduled("count"));
}

// Whatever a node starts while it is off stage or paused waits for it, however it got there and
// whether or not it had anything running before.
TEST_F(NodeTest, WhatANodeStartsWhileOffStageOrPausedWaitsForIt)
{
    // One way for a node to be kept from running. `make` returns it in that state with nothing
    // scheduled, and `wake` is applied only after the test has started its timers and action.
    struct Case {
        const char* name;
        std::function<NodePtr(Scene&)> make;    // the node, not running anything
        std::function<void(Scene&, Node&)> wake; // what lets it run
    };
    // `wake` gets a plain reference while addChild takes a shared pointer, so the node has to be
    // owned by a shared_ptr already, as those from `make` are.
    const auto onStage = [](Scene& s, Node& n) { s.addChild(n.shared_from_this()); };
    const std::vector<Case> cases = {
        {"never on stage", [](Scene&) { return Node::create(); }, onStage},
        {"taken off without cleanup",
         [](Scene& s) {
             auto n = Node::create();
             s.addChild(n);
             n->removeFromParentAndCleanup(false);
             return n;
         },
         onStage},
        {"its schedules gone while it was off stage",
         [](Scene& s) {
             auto n = Node::create();
             n->schedule([](float) {}, "gone");
             s.addChild(n);
             n->removeFromParentAndCleanup(false);
             // The schedule was live, then paused, then removed, so the node is off stage with
             // nothing left to show that it was paused. What it starts next must wait all the
             // same.
             n->unschedule("gone");
             return n;
         },
         onStage},
        {"paused on stage",
         [](Scene& s) {
             auto n = Node::create();
             s.addChild(n);
             n->pause();
             return n;
         },
         [](Scene&, Node& n) { n.resume(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = c.make(*scene);
        int timer = 0, once = 0, update = 0;
        node->schedule([&](float) { ++timer; }, "timer");
        node->scheduleOnce([&](float) { ++once; }, 0.f, "once");
        node->scheduleUpdate(0, [&](float) { ++update; });
        node->runAction(MoveBy::create(1.f, {100.f, 0.f}));
        // Half a second passes while the node may not run. None of it may be made up later, which
        // the counts and the position after `wake` check.
        Director::getInstance().tick(0.5f);
        EXPECT_EQ(timer + once + update, 0);
        EXPECT_EQ(node->getPositionX(), 0.f);
        c.wake(*scene, *node);
        Director::getInstance().tick(0.5f);
        EXPECT_EQ(timer, 1);
        EXPECT_EQ(once, 1);
        EXPECT_EQ(update, 1);
        // Half of the one-second move by 100 gives 50. Had the action also counted the tick spent
        // waiting, it would stand at 100.
        EXPECT_NEAR(node->getPositionX(), 50.f, 1e-3);
        // The callbacks hold references to this round's counters and the scene would keep the
        // node, so its schedules must be cleaned up before the counters go out of scope.
        node->removeFromParent();
    }
}

TEST_F(NodeTest, ExitCallbacksReachTheWholeSubtree)
{
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    int exits = 0, enters = 0;
    child->setOnEnterCallback([&] { ++enters; });
    child->setOnExitCallback([&] { ++exits; });
    // Only the parent is added here; the child's enter callback has to be reached through it.
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
}

TEST_F(NodeTest, AWalkOffTheStageVisitsTheChildrenAsTheyStoodWhateverACallbackTakesAway)
{
    auto parent = Node::create();
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    auto grand = Node::create();
    std::weak_ptr<Node> weakD;
    {
        // The inner scope drops the test's own pointer to d, leaving the parent's child list as
        // its owner.
        auto d = Node::create();
        weakD = d;
        for (const auto& n : {a, b, c, d})
            parent->addChild(n);
    }
    c->addChild(grand);
    std::vector<std::string> exits;
    // The name is captured by value because the returned callback outlives this call; the list is
    // captured by reference and must outlive the nodes.
    const auto log = [&exits](const char* name) { return [&exits, name] { exits.emplace_back(name); }; };
    a->setOnExitCallback(log("a"));
    // b takes away the child before it, then the last one, whose only owner is the walk by then.
    b->setOnExitCallback([&] {
        exits.emplace_back("b");
        a->removeFromParent();
        if (auto d = weakD.lock())
            d->removeFromParent();
    });
    c->setOnExitCallback(log("c"));
    grand->setOnExitCallback(log("grand"));
    weakD.lock()->setOnExitCallback(log("d"));
    scene->addChild(parent);
    parent->removeFromParent();
    // b's callback takes a away after a has exited, so a is not logged again. d is still running
    // when b removes it, so its exit comes at once, ahead of c, and the walk does not repeat it on
    // reaching d. A node's own callback comes before those of its children, hence c before grand.
    EXPECT_EQ(exits, (std::vector<std::string>{"a", "b", "d", "c", "grand"}));
    EXPECT_TRUE(weakD.expired());
    EXPECT_FALSE(grand->isRunning());
}

namespace {
// A child that logs the walks that reach it; one of them may change its siblings on the way.
class WalkLog : public Node {
public:
    // The log is held by reference, so it must outlive the node.
    WalkLog(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    // In all three overrides the log entry and the hook come before the base call. The hook
    // therefore runs while this node's own step is still undone: in enter it is not yet running,
    // and in exit it still is. The expected logs depend on this.
    void onEnter() override { reach("enter"); Node::onEnter(); }
    void onExit() override { reach("exit"); Node::onExit(); }
    void cleanup() override { reach("cleanup"); Node::cleanup(); }
    std::string hookIn;            // the walk that runs the hook, once
    std::function<void()> hook;

private:
    void reach(const std::string& walk)
    {
        log_.push_back(walk + " " + name_);
        // The hook is emptied before it is called. A hook that empties the parent makes the walk
        // reach this same node again, and that second visit must not run it once more.
        if (walk == hookIn && hook)
            std::exchange(hook, nullptr)();
    }
    std::string name_;
    std::vector<std::string>& log_;
};
} // namespace

// Whatever a child's enter, exit or cleanup does to its siblings (takes one away, adds one, reorders
// them, empties the parent), the walk that reached it goes on over the children as they stood when it
// began, and those taken away live until it has passed them.
TEST_F(NodeTest, WalksOnAndOffTheStageGoOnOverTheChildrenAsTheyStoodWhateverAChildChanges)
{
    struct Case {
        const char* change;
        std::vector<std::string> enter, exit, cleanup;   // the log with the change made in that walk
    };
    // Each log covers a whole round: the parent is added, then removed with cleanup, and the exit
    // walk ends before the cleanup walk begins. When b removes a during enter, "exit a" and
    // "cleanup a" fall inside b's step, then c and d enter, and a is absent from the later walks.
    // A node that has not entered gets a cleanup but no exit, as d does when removed during enter.
    // Cleanup has no such guard, so a node removed during the cleanup walk can be logged twice.
    const std::vector<Case> cases = {
        {"removes the one before",
         {"enter a", "enter b", "exit a", "cleanup a", "enter c", "enter d", "exit b", "exit c", "exit d",
          "cleanup b", "cleanup c", "cleanup d"},
         {"enter a", "enter b", "enter c", "enter d", "exit a", "exit b", "cleanup a", "exit c", "exit d",
          "cleanup b", "cleanup c", "cleanup d"},
         {"enter a", "enter b", "enter c", "enter d", "exit a", "exit b", "exit c", "exit d", "cleanup a",
          "cleanup b", "cleanup a", "cleanup c", "cleanup d"}},
        {"removes the last, its only owner",
         {"enter a", "enter b", "cleanup d", "enter c", "exit a", "exit b", "exit c", "cleanup a", "cleanup b",
          "cleanup c"},
         {"enter a", "enter b", "enter c", "enter d", "exit a", "exit b", "exit d", "cleanup d", "exit c",
          "cleanup a", "cleanup b", "cleanup c"},
         {"enter a", "enter b", "enter c", "enter d", "exit a", "exit b", "exit c", "exit d", "cleanup a",
          "cleanup b", "cleanup d", "cleanup c", "cleanup d"}},
        {"adds one",
         {"enter a", "enter b", "enter e", "enter c", "enter d", "exit a", "exit b", "exit c", "exit d",
          "exit e", "cleanup a", "cleanup b", "cleanup c", "cleanup d", "cleanup e"},
         {"enter a", "enter b", "enter c", "enter d", "exit a", "exit b", "exit c", "exit d", "cleanup a",
          "cleanup b", "cleanup c", "cleanup d", "cleanup e"},
         {"enter a", "enter b", "enter c", "enter d", "exit a", "exit b", "exit c", "exit d", "cleanup a",
          "cleanup b", "cleanup c", "cleanup d"}},
        {"moves the last to the front",
         {"enter a", "enter b", "enter c", "enter d", "exit d", "exit a", "exit b", "exit c", "cleanup d",
          "cleanup a", "cleanup b", "cleanup c"},
         {"enter a", "enter b", "enter c", "enter d", "exit a", "exit b", "exit c", "exit d", "cleanup d",
          "cleanup a", "cleanup b", "cleanup c"},
         {"enter a", "enter b", "enter c", "enter d", "exit a", "exit b", "exit c", "exit d", "cleanup a",
          "cleanup b", "cleanup c", "cleanup d"}},
        {"empties the parent",
         {"enter a", "enter b", "exit a", "cleanup a", "cleanup b", "cleanup c", "cleanup d"},
         {"enter a", "enter b", "enter c", "enter d", "exit a", "exit b", "cleanup a", "exit b", "cleanup b",
          "exit c", "cleanup c", "exit d", "cleanup d"},
         {"enter a", "enter b", "enter c", "enter d", "exit a", "exit b", "exit c", "exit d", "cleanup a",
          "cleanup b", "cleanup a", "cleanup b", "cleanup c", "cleanup d", "cleanup c", "cleanup d"}},
    };
    for (const auto& c : cases) {
        // The loop variable is a std::string, not a pointer to characters, so the comparisons
        // below go by content.
        for (const std::string walk : {"enter", "exit", "cleanup"}) {
            std::vector<std::string> log;
            auto parent = Node::create();
            std::vector<std::shared_ptr<WalkLog>> kids;
            for (const char* name : {"a", "b", "c", "d"}) {
                kids.push_back(std::make_shared<WalkLog>(name, log));
                parent->addChild(kids.back());
            }
            // Held weakly so that the hook can reach d without keeping it alive.
            std::weak_ptr<Node> lastOne = kids.back();
            const std::string change = c.change;
            kids[1]->hookIn = walk;
            kids[1]->hook = [&] {
                if (change == "removes the one before")
                    kids[0]->removeFromParent();
                else if (change == "removes the last, its only owner")
                    lastOne.lock()->removeFromParent();
                else if (change == "adds one")
                    parent->addChild(std::make_shared<WalkLog>("e", log));
                else if (change == "moves the last to the front") {
                    // The other children have the default z, so -1 puts d in front.
                    lastOne.lock()->setLocalZOrder(-1);
                    // The new order shows in getChildren at once, even though the walk in progress
                    // keeps to the old one.
                    EXPECT_EQ(parent->getChildren().front(), lastOne.lock());
                } else
                    parent->removeAllChildren();
            };
            // `kids` is a second owner of the children. Dropping d here leaves the parent as its
            // only owner, so once the hook removes it, just the running walk can keep it alive.
            if (change == "removes the last, its only owner")
                kids.pop_back();
            // This call makes the enter walk and the next one the exit and cleanup walks, so
            // whichever walk the hook waits for, it runs once in the round.
            scene->addChild(parent);
            parent->removeFromParent();
            const auto& want = walk == "enter" ? c.enter : walk == "exit" ? c.exit : c.cleanup;
            EXPECT_EQ(log, want) << c.change << " in " << walk;
            if (change == "removes the last, its only owner") {
                EXPECT_TRUE(lastOne.expired()) << walk;
            }
        }
    }
}

TEST_F(NodeTest, PauseAndTimeScaleGovernGameTime)
{
    auto node = Node::create();
    float total = 0.f;
    node->schedule([&](float dt) { total += dt; }, "t");
    scene->addChild(node);
    auto& d = Director::getInstance();
    // The schedule gets the scaled step: 0.1 * 2 adds 0.2, the paused tick adds nothing, and 0.1 *
    // 0.5 adds 0.05, which makes 0.25.
    d.setTimeScale(2.f);
    d.tick(0.1f);
    EXPECT_NEAR(total, 0.2f, 1e-5);
    d.pause();
    d.tick(0.1f);
    EXPECT_NEAR(total, 0.2f, 1e-5);
    d.resume();
    d.setTimeScale(0.5f);
    d.tick(0.1f);
    EXPECT_NEAR(total, 0.25f, 1e-5);
}

namespace {
// A game object that leaves the stage from its own update, then finishes its bookkeeping.
class LeavesInUpdate : public Node {
public:
    void update(float) override
    {
        removeFromParent();
        ++updatesAfterLeaving; // still this node's own state: it must be alive here
    }
    int updatesAfterLeaving = 0;
};
} // namespace

TEST_F(NodeTest, ANodeMayLeaveTheStageFromItsOwnUpdate)
{
    std::weak_ptr<Node> weak;
    {
        auto node = std::make_shared<LeavesInUpdate>();
        // Without a callback, scheduleUpdate drives the virtual update method.
        node->scheduleUpdate();
        scene->addChild(node); // the scene holds the only reference from here on
        weak = node;
    }
    Director::getInstance().tick(1.f / 60.f);
    EXPECT_TRUE(weak.expired()) << "gone once its update returned";
    // A second tick shows that nothing still tries to update the node that is gone.
    Director::getInstance().tick(1.f / 60.f);
}

TEST_F(NodeTest, ANodeCannotBecomeAChildOfItsOwnDescendant)
{
    auto parent = Node::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    grandchild->addChild(parent); // would make a loop that drawing never leaves
    EXPECT_EQ(parent->getParent(), nullptr);
    EXPECT_EQ(grandchild->getChildrenCount(), 0u);
    scene->addChild(parent);
    // The scene is an ancestor of child by way of parent, so this is refused too. The count of 1
    // is the grandchild from before.
    child->addChild(scene);
    EXPECT_EQ(child->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getParent(), nullptr);
}

namespace {

// Keeps the state it was last drawn with.
class StateProbe : public Node {
public:
    // Hides Node::create so that the tests get the derived type and can read `drawn` and `draws`.
    static std::shared_ptr<StateProbe> create() { return std::make_shared<StateProbe>(); }
    DrawState drawn;
    int draws = 0;

protected:
    void draw(Renderer&, const DrawState& state) override
    {
        drawn = state;
        ++draws;
    }
};

// The state of `node` worked out afresh from the root down, as an uncached walk would.
DrawState freshState(const Node& node)
{
    std::vector<const Node*> chain;
    // Collected from the node up to the root, so the loop below runs over it backwards.
    for (const Node* n = &node; n; n = n->getParent())
        chain.push_back(n);
    // Starts from a default state, the same one that the tests' `frame` hands to the scene.
    DrawState handed;
    DrawState self;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        self = (*it)->computeDrawState(handed);
        // What a node passes down can differ from what it is drawn with, for instance when opacity
        // or colour does not cascade. Both are tracked, and the node's own state is returned.
        handed = (*it)->stateForChildren(self);
    }
    return self;
}

void expectSameState(const DrawState& got, const DrawState& want, const std::string& what)
{
    // Compares bits, not float values, so -0 and 0 count as different. The serial is left out, as
    // only the drawn values are compared here.
    EXPECT_EQ(std::memcmp(&got.world, &want.world, sizeof(Transform)), 0) << what;
    EXPECT_EQ(got.opacity, want.opacity) << what;
    EXPECT_EQ(got.colour, want.colour) << what;
}

// A renderer that draws nothing.
class QuietRenderer : public Renderer {
public:
    std::shared_ptr<Texture> loadTexture(const std::string&) override { return nullptr; }
    std::shared_ptr<Texture> renderText(const FontStyle&, std::string_view) override { return nullptr; }
    void drawTriangles(const Texture*, std::span<const Vertex>, std::span<const int>, BlendMode, bool) override {}
    void beginFrame(Color4B) override {}
    void endFrame() override {}

protected:
    void applyClip(const std::optional<Rect>&) override {}
};

} // namespace

// A node's draw state is kept from frame to frame while nothing above it changes, and follows
// every change of the node or of any ancestor.
TEST_F(NodeTest, DrawStateIsKeptUntilTheNodeOrAnAncestorChanges)
{
    auto top = Node::create();
    auto middle = Node::create();
    auto leaf = StateProbe::create();
    auto sibling = StateProbe::create();
    scene->addChild(top);
    top->addChild(middle);
    middle->addChild(leaf);
    top->addChild(sibling);
    top->setPosition(30, 40);
    middle->setContentSize({50, 20});
    leaf->setContentSize({10, 10});
    // Switched on up front so that the later "middle colour" change has a path to the leaf.
    middle->setCascadeColorEnabled(true);
    QuietRenderer renderer;
    auto frame = [&] { scene->visit(renderer, DrawState{}); };

    frame();
    // The serial stands for the computed state: equal serials in two frames mean the state was
    // kept. Zero is what a state without a serial has, so a drawn one must differ from it.
    const uint64_t serial = leaf->drawn.serial;
    EXPECT_NE(serial, 0u);
    frame();
    EXPECT_EQ(leaf->drawn.serial, serial) << "nothing changed: the kept state is drawn";
    expectSameState(leaf->drawn, freshState(*leaf), "unchanged");
    // Setting a value that is already there must not throw the kept state away.
    top->setPosition(top->getPosition());
    middle->setPositionX(middle->getPositionX());
    frame();
    EXPECT_EQ(leaf->drawn.serial, serial) << "put back where they stood";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes build on each other, so their order matters. The middle's colour is changed
    // while it still cascades and only then is the cascade switched off, and the last entry takes
    // the leaf back from where the one before it put it.
    const Change changes[] = {
        {"top position", [&] { top->setPosition(31, 41); }},
        {"top position x", [&] { top->setPositionX(5); }},
        {"top position y", [&] { top->setPositionY(6); }},
        {"top scale", [&] { top->setScale(1.5f); }},
        {"top scale x and y", [&] { top->setScale(0.5f, 2.f); }},
        {"middle scale x", [&] { middle->setScaleX(-1.f); }},
        {"middle scale y", [&] { middle->setScaleY(3.f); }},
        {"middle rotation", [&] { middle->setRotation(30.f); }},
        {"middle anchor", [&] { middle->setAnchorPoint({0.5f, 0.5f}); }},
        {"middle content size", [&] { middle->setContentSize({80, 30}); }},
        {"middle opacity", [&] { middle->setOpacity(100); }},
        {"top opacity cascade off", [&] { top->setCascadeOpacityEnabled(false); }},
        {"top opacity", [&] { top->setOpacity(10); }},
        {"middle colour", [&] { middle->setColor({200, 100, 50}); }},
        {"middle colour cascade off", [&] { middle->setCascadeColorEnabled(false); }},
        {"leaf colour", [&] { leaf->setColor({10, 20, 30}); }},
        {"leaf opacity", [&] { leaf->setOpacity(7); }},
        {"leaf anchor", [&] { leaf->setAnchorPoint({1.f, 1.f}); }},
        {"leaf position", [&] { leaf->setPosition(3, 4); }},
        {"leaf position -0", [&] { leaf->setPosition(-0.f, 4); }},
        {"leaf moved under the sibling's parent", [&] {
             leaf->removeFromParentAndCleanup(false);
             top->addChild(leaf);
         }},
        {"middle hidden, moved and shown again", [&] {
             leaf->removeFromParentAndCleanup(false);
             middle->addChild(leaf);
             middle->setVisible(false);
             // This frame and the next run while the leaf is hidden, and top moves between them.
             // When middle is shown again neither it nor the leaf has moved, yet the state kept
             // from before must be found stale.
             frame();
             top->setPosition(-20, 70);
             frame();
             middle->setVisible(true);
         }},
    };
    for (const auto& change : changes) {
        change.apply();
        // Read after the change is applied, because the last change draws frames of its own. The
        // sibling is not under middle, so it is drawn in those as well.
        const int draws = sibling->draws;
        frame();
        expectSameState(leaf->drawn, freshState(*leaf), change.what);
        EXPECT_EQ(sibling->draws, draws + 1) << change.what;
        expectSameState(sibling->drawn, freshState(*sibling), std::string(change.what) + " (sibling)");
    }
    // Starts from a plain 0 so that the next call changes nothing but the sign. A setter that
    // skipped equal values with == would keep the 0.
    leaf->setPosition(0.f, 0.f);
    leaf->setPosition(-0.f, 0.f);
    EXPECT_TRUE(std::signbit(leaf->getPositionX())) << "a -0 is not taken for the 0 it equals";
}

// A node drawn straight under a state made by hand (no serial) is compared by value.
TEST_F(NodeTest, AHandMadeParentStateIsComparedByValue)
{
    auto probe = StateProbe::create();
    probe->setPosition(5, 5);
    QuietRenderer renderer;
    DrawState parent;
    parent.world.tx = 100;
    probe->visit(renderer, parent);
    const uint64_t serial = probe->drawn.serial;
    probe->visit(renderer, parent);
    EXPECT_EQ(probe->drawn.serial, serial);
    // Changed in place in the same object, so comparing the parent state by address would miss it.
    parent.opacity = 128;
    probe->visit(renderer, parent);
    EXPECT_NE(probe->drawn.serial, serial);
    EXPECT_EQ(probe->drawn.opacity, 128);
    parent.world.ty = 7;
    probe->visit(renderer, parent);
    // The probe's own offset of 5 is added to the parent's: 5 + 7 = 12 here and 5 + 100 = 105 for
    // x.
    EXPECT_FLOAT_EQ(probe->drawn.world.ty, 12.f);
    EXPECT_FLOAT_EQ(probe->drawn.world.tx, 105.f);
}
