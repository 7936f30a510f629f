// EventDispatcher: who is asked for a touch and in what order, who hears the rest of it, keys,
// and named events of screens on stage.
#include "engine/Director.hpp"
#include "engine/Events.hpp"
#include "engine/Node.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Checks the dispatcher through a log: listeners write down each call they get, and a test
// compares the whole list, so order and missing calls show up alike. SetUp puts a fresh scene on
// stage, child() hangs nodes in it, and listen() ties a logging listener to a node. Touches then
// go in by hand as began, moved and ended, and a listener hears the later phases only if its began
// callback returned true. The director is shared by all tests, so it is reset before and after
// each one, which also drops callbacks that point into the fixture.
class EventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance().reset();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    void TearDown() override { Director::getInstance().reset(); }

    EventDispatcher& events() { return Director::getInstance().getEventDispatcher(); }

    // A listener on `node` that logs every call as "name:phase" and claims when told to.
    std::shared_ptr<EventListenerTouchOneByOne> listen(Node* node, const std::string& name, bool claims = false,
                                                       bool swallows = false)
    {
        auto l = EventListenerTouchOneByOne::create();
        // Swallowing matters only together with a claim: a listener that returns false from
        // onTouchBegan doesn't stop the touch, whatever is set here.
        l->setSwallowTouches(swallows);
        // `name` and `claims` are captured by value because the callback runs long after listen()
        // has returned.
        l->onTouchBegan = [this, name, claims](Touch&) {
            log.push_back(name + ":began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch&) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch&) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch&) { log.push_back(name + ":cancelled"); };
        events().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    NodePtr child(Node* parent, int z = 0)
    {
        auto n = Node::create();
        n->setContentSize({640, 960});
        parent->addChild(n, z);
        // The caller's pointer is a second reference beside the parent's, so a test can take the
        // node off the scene and still use it.
        return n;
    }

    void tap(Vec2 at = {100, 100})
    {
        events().dispatchTouchBegan(0, at);
        events().dispatchTouchEnded(0, at);
    }

    using Log = std::vector<std::string>;
    ScenePtr scene;
    Log log;
};

} // namespace

TEST_F(EventsTest, NodeDrawnOnTopIsAskedFirstThroughZOrderAndTree)
{
    // Drawn: backUnder, back, backChild, front, top (z 10, added first).
    auto top = child(scene.get(), 10);
    auto back = child(scene.get());
    auto front = child(scene.get());
    // A negative z-order puts a child beneath its own parent, so it is drawn before the parent and
    // asked after it.
    auto backUnder = child(back.get(), -1);
    auto backChild = child(back.get());
    // The listeners are added in an order that matches neither the drawing nor the asking, so the
    // expected log can only come from the tree.
    for (auto& [n, name] : std::vector<std::pair<NodePtr, std::string>>{
             {back, "back"}, {backUnder, "backUnder"}, {front, "front"}, {top, "top"}, {backChild, "backChild"}})
        listen(n.get(), name);

    tap();
    // The reverse of the drawing order. Nobody claims or swallows, so the touch reaches all five.
    EXPECT_EQ(log, (Log{"top:began", "front:began", "backChild:began", "back:began", "backUnder:began"}));

    // A new z-order takes effect on the next touch.
    log.clear();
    top->setLocalZOrder(-5);
    // The z-orders are now top -5, front 0 and back 3. `back` takes its children along, so its
    // whole subtree is asked before `front`.
    back->setLocalZOrder(3);
    tap();
    EXPECT_EQ(log, (Log{"backChild:began", "back:began", "backUnder:began", "front:began", "top:began"}));
}

TEST_F(EventsTest, SwallowingClaimStopsTheAskingAndOnlyClaimersHearTheRest)
{
    auto bottom = child(scene.get());
    auto middle = child(scene.get());
    auto upper = child(scene.get());
    auto top = child(scene.get());
    listen(bottom.get(), "bottom", true, true);
    listen(middle.get(), "middle", true, true);   // claims and swallows: bottom is never asked
    listen(upper.get(), "upper", true, false);    // claims, lets the touch go on
    listen(top.get(), "top", false, true);        // does not claim: swallowing does not apply

    // The asking runs top, upper, middle. `upper` claims without swallowing, so `middle` is still
    // asked; `middle` swallows, which ends it.
    events().dispatchTouchBegan(0, {10, 10});
    events().dispatchTouchMoved(0, {20, 20});
    events().dispatchTouchEnded(0, {30, 30});
    // The later phases go to the two claimers in the order in which they were asked. `top` was
    // asked first but returned false, so it hears no more.
    EXPECT_EQ(log, (Log{"top:began", "upper:began", "middle:began", "upper:moved", "middle:moved", "upper:ended",
                        "middle:ended"}));

    // The touch is over: a stray move or end reaches nobody.
    log.clear();
    // The end above released both claims, so touch id 0 has no listeners left.
    events().dispatchTouchMoved(0, {40, 40});
    events().dispatchTouchEnded(0, {40, 40});
    EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, FixedPrioritiesGoAroundTheSceneGraphLowestFirst)
{
    auto node = child(scene.get());
    listen(node.get(), "graph");
    auto fixed = [&](int priority, const std::string& name) {
        auto l = EventListenerTouchOneByOne::create();
        // `name` is copied because the parameter is gone when the lambda returns. The callback
        // returns false so that the touch runs through all priorities.
        l->onTouchBegan = [this, name](Touch&) {
            log.push_back(name);
            return false;
        };
        events().addEventListenerWithFixedPriority(l, priority);
    };
    // Added out of order on purpose; the dispatcher has to sort them.
    fixed(5, "p5");
    fixed(-1, "p-1");
    fixed(1, "p1");
    fixed(-10, "p-10");
    events().dispatchTouchBegan(0, {1, 1});
    // Scene graph listeners take the place of priority 0: negative numbers come before them,
    // positive ones after.
    EXPECT_EQ(log, (Log{"p-10", "p-1", "graph:began", "p1", "p5"}));
}

TEST_F(EventsTest, TouchCarriesWorldPointsAndConvertsIntoNodeSpace)
{
    auto parent = child(scene.get());
    parent->setPosition(100, 200);
    // With scale 2 and origin (100, 200), the box's corner (10, 10) lands on world (120, 220), and
    // its 50 by 40 becomes 100 by 80.
    parent->setScale(2.f);
    auto box = Node::create();
    box->setContentSize({50, 40});
    box->setPosition(10, 10);
    parent->addChild(box);

    std::vector<Touch> seen;
    std::vector<bool> inside;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch& t) {
        // The touch is stored by value, so each entry keeps the points as they were in that phase.
        seen.push_back(t);
        inside.push_back(t.isInside(*box));
        // Without this claim neither the move nor the end would arrive, and `seen` would hold one
        // entry.
        return true;
    };
    l->onTouchMoved = [&](Touch& t) {
        seen.push_back(t);
        inside.push_back(t.isInside(*box));
    };
    l->onTouchEnded = [&](Touch& t) {
        seen.push_back(t);
        inside.push_back(t.isInside(*box));
    };
    events().addEventListenerWithSceneGraphPriority(l, box.get());

    // The box spans world x 120..220, y 220..300.
    events().dispatchTouchBegan(3, {130, 230});
    events().dispatchTouchMoved(3, {220, 300});
    events().dispatchTouchEnded(3, {230, 240});
    ASSERT_EQ(seen.size(), 3u);
    // The touch id passed to the dispatcher reaches the listener unchanged.
    EXPECT_EQ(seen[0].id, 3);
    // World (130, 230) is 10 to the right of and above the box's corner, and halving for the
    // parent's scale gives (5, 5).
    EXPECT_FLOAT_EQ(seen[0].getLocationInNode(*box).x, 5.f);
    EXPECT_FLOAT_EQ(seen[0].getLocationInNode(*box).y, 5.f);
    // The delta is measured from the point before: 220 - 130 = 90 and 300 - 230 = 70.
    EXPECT_FLOAT_EQ(seen[1].getDelta().x, 90.f);
    EXPECT_FLOAT_EQ(seen[1].getDelta().y, 70.f);
    // At the end, the previous point is that of the move, while the start point is still that of
    // the began phase.
    EXPECT_FLOAT_EQ(seen[2].getPreviousLocation().x, 220.f);
    EXPECT_FLOAT_EQ(seen[2].getStartLocation().y, 230.f);
    // The last point has x 230, past the box's edge at 220. It is still delivered, since a claimer
    // follows its touch outside the node.
    EXPECT_EQ(inside, (std::vector<bool>{true, true, false})); // the far corner counts as on it
}

TEST_F(EventsTest, ListenersOfHiddenOrOffStageNodesAreNotAsked)
{
    auto hidden = child(scene.get());
    hidden->setVisible(false);
    auto hiddenParent = child(scene.get());
    // Only the parent is hidden. `underHidden` is itself visible, so the check has to look up
    // through the ancestors.
    hiddenParent->setVisible(false);
    auto underHidden = child(hiddenParent.get());
    auto neverAdded = Node::create();
    auto shown = child(scene.get());
    auto detached = child(scene.get());
    for (auto& [n, name] : std::vector<std::pair<NodePtr, std::string>>{{hidden, "hidden"},
                                                                        {underHidden, "underHidden"},
                                                                        {neverAdded, "neverAdded"},
                                                                        {shown, "shown"},
                                                                        {detached, "detached"}})
        listen(n.get(), name);
    // The false keeps the node's listeners registered, which is what lets them be asked again
    // further down.
    detached->removeFromParentAndCleanup(false);

    tap();
    EXPECT_EQ(log, (Log{"shown:began"}));

    // Shown again, or back on stage, they are asked again: leaving without cleanup only pauses.
    log.clear();
    hiddenParent->setVisible(true);
    scene->addChild(detached);
    tap();
    // `detached` was added back last, so it is now drawn on top and asked first. `hidden` and
    // `neverAdded` stay silent, as nothing changed for them.
    EXPECT_EQ(log, (Log{"detached:began", "shown:began", "underHidden:began"}));
}

TEST_F(EventsTest, CleanedUpNodeLosesItsListenersForGood)
{
    auto node = child(scene.get());
    listen(node.get(), "node");
    // Taken just before the removal, so the test depends on the difference and not on how many
    // listeners there are.
    const size_t before = events().listenerCount();
    node->removeFromParent();
    EXPECT_EQ(events().listenerCount(), before - 1);
    // The node itself is fine and back on stage; it stays silent because the default removal
    // cleans up its listeners, unlike removeFromParentAndCleanup(false).
    scene->addChild(node);
    tap();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, ListenerRemovedDuringDispatchIsNotAskedAndHearsNoMore)
{
    auto lower = child(scene.get());
    auto upper = child(scene.get());
    // This listener claims and logs, so being asked even once would show in the log.
    auto lowerListener = listen(lower.get(), "lower", true);
    auto upperListener = EventListenerTouchOneByOne::create();
    int upperBegan = 0;
    // `upper` was added later, so it is drawn above `lower` and asked first, while the lower
    // listener is still waiting for its turn in the same dispatch.
    upperListener->onTouchBegan = [&](Touch&) {
        // First touch: takes the lower listener away before it is asked.
        if (++upperBegan == 1)
            events().removeEventListener(lowerListener);
        return true;
    };
    bool upperEnded = false;
    upperListener->onTouchEnded = [&](Touch&) { upperEnded = true; };
    events().addEventListenerWithSceneGraphPriority(upperListener, upper.get());

    tap();
    EXPECT_TRUE(log.empty());
    // The removal of another listener in mid-dispatch doesn't cost the upper one its claim.
    EXPECT_TRUE(upperEnded);

    // A claimer that removes itself while the touch moves hears neither the end nor a cancel.
    upperEnded = false;
    // The listener is removed while its own callback is running, so the dispatcher has to cope
    // with its list changing under it.
    upperListener->onTouchMoved = [&](Touch&) { events().removeEventListener(upperListener); };
    events().dispatchTouchBegan(0, {5, 5});
    events().dispatchTouchMoved(0, {6, 6});
    events().dispatchTouchEnded(0, {6, 6});
    EXPECT_FALSE(upperEnded);
    // Both listeners are gone for good now, one through the other and one by its own hand.
    EXPECT_EQ(events().listenerCount(), 0u);
}

TEST_F(EventsTest, AListenerHoldingTheLastReferenceToAListeningNodeMayGo)
{
    auto holder = child(scene.get());
    auto held = Node::create();
    // Registered although `held` never joins the scene: a listener may be tied to a node that is
    // off stage.
    listen(held.get(), "held");
    auto l = EventListenerTouchOneByOne::create();
    // The capture is a shared pointer, so the callback keeps `held` alive for as long as the
    // listener exists.
    l->onTouchBegan = [held](Touch&) { return held != nullptr; };
    events().addEventListenerWithSceneGraphPriority(l, holder.get());
    l.reset();
    // With the test's own pointers dropped, the chain is: dispatcher, holder's listener, callback,
    // held node.
    held.reset();
    // The holder's listener goes, and with it the held node, whose end removes its own listener.
    holder->removeFromParent();
    holder.reset();
    // Zero means that both went. Removing the first listener starts the removal of the second, so
    // the dispatcher is entered again while it is still cleaning up.
    EXPECT_EQ(events().listenerCount(), 0u);
    tap();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, ClaimerWhoseNodeLeavesMidTouchHearsCancelOnly)
{
    auto popup = child(scene.get());
    // The z-order of -1 puts `below` under the popup although it is added later, so the popup is
    // asked first.
    auto below = child(scene.get(), -1);
    listen(popup.get(), "popup", true);
    listen(below.get(), "below", true);
    events().dispatchTouchBegan(0, {5, 5});
    // The popup closes under the finger (taken off without cleanup: it may come back).
    popup->removeFromParentAndCleanup(false);
    events().dispatchTouchMoved(0, {6, 6});
    events().dispatchTouchEnded(0, {6, 6});
    // A cancel replaces the moved and ended calls that the popup would have had; the other claimer
    // goes on undisturbed.
    EXPECT_EQ(log, (Log{"popup:began", "below:began", "popup:cancelled", "below:moved", "below:ended"}));
}

TEST_F(EventsTest, NodeRemovedByAnotherClaimerDuringAMoveIsNotMoved)
{
    auto a = child(scene.get());
    auto b = child(scene.get());
    listen(a.get(), "a", true);
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch&) { return true; };
    // This listener's node is drawn on top, so it hears the move first and takes the other
    // claimer's node away before that one's turn.
    l->onTouchMoved = [&](Touch&) { a->removeFromParentAndCleanup(false); };
    events().addEventListenerWithSceneGraphPriority(l, b.get());
    events().dispatchTouchBegan(0, {5, 5});
    events().dispatchTouchMoved(0, {6, 6});
    // No "a:moved": the claimers must be checked again just before each call, not once at the
    // start of the move.
    EXPECT_EQ(log, (Log{"a:began", "a:cancelled"}));
}

TEST_F(EventsTest, ListenerAddedTwiceIsAskedOnce)
{
    auto node = child(scene.get());
    auto l = listen(node.get(), "node");
    // The same listener on the same node again; listen() has already added it once.
    events().addEventListenerWithSceneGraphPriority(l, node.get());
    tap();
    EXPECT_EQ(log, (Log{"node:began"}));
}

TEST_F(EventsTest, KeyReleasesArriveWithTheirCodesAtListenersOnStage)
{
    auto layer = child(scene.get());
    auto offStage = Node::create();
    std::vector<KeyCode> released;
    int offStageCalls = 0;
    auto k = EventListenerKeyboard::create();
    k->onKeyReleased = [&](KeyCode key) { released.push_back(key); };
    events().addEventListenerWithSceneGraphPriority(k, layer.get());
    auto k2 = EventListenerKeyboard::create();
    k2->onKeyReleased = [&](KeyCode) { ++offStageCalls; };
    // Its node never joins the scene, so this listener is registered but must not be called.
    events().addEventListenerWithSceneGraphPriority(k2, offStage.get());

    // No listener here sets onKeyPressed, so the press must pass without effect and without
    // getting into `released`.
    events().dispatchKeyPressed(KeyCode::Escape);
    events().dispatchKeyReleased(KeyCode::Escape);
    events().dispatchKeyReleased(KeyCode::Grave);
    // Plain characters travel as their own character code, cast to KeyCode.
    events().dispatchKeyReleased(static_cast<KeyCode>('a'));
    EXPECT_EQ(released, (std::vector<KeyCode>{KeyCode::Escape, KeyCode::Grave, static_cast<KeyCode>('a')}));
    EXPECT_EQ(offStageCalls, 0);
    // The numeric values are fixed too, since code that casts characters to KeyCode relies on
    // them.
    EXPECT_EQ(static_cast<int>(KeyCode::Escape), 27);
    EXPECT_EQ(static_cast<int>(KeyCode::Grave), '`');
}

TEST_F(EventsTest, CustomEventsReachListenersByNameInPriorityOrder)
{
    Log heard;
    events().addCustomEventListener("msg_player_data", [&] { heard.push_back("late"); }, nullptr, 5);
    // Added after the listener with priority 5 but heard before it: lower numbers go first, and
    // equal ones keep the order in which they were added.
    events().addCustomEventListener("msg_player_data", [&] { heard.push_back("first"); }, nullptr, 1);
    events().addCustomEventListener("msg_player_data", [&] { heard.push_back("second"); }, nullptr, 1);
    // Added without a node or a priority; its name differs, so it must not hear the player event.
    events().addCustomEventListener("msg_mail_data", [&] { heard.push_back("mail"); });
    events().dispatchCustomEvent("msg_player_data");
    EXPECT_EQ(heard, (Log{"first", "second", "late"}));
    heard.clear();
    // An event that nobody listens to is simply dropped.
    events().dispatchCustomEvent("msg_nobody_listens");
    EXPECT_TRUE(heard.empty());
}

TEST_F(EventsTest, CustomListenerGoesWhenItsScreenLeavesTheStage)
{
    auto screen = child(scene.get());
    screen->setVisible(false); // a hidden screen still hears notices
    int heard = 0;
    // Passing the node ties the listener's life to the node's time on stage.
    events().addCustomEventListener("msg_energy", [&] { ++heard; }, screen.get());
    events().dispatchCustomEvent("msg_energy");
    EXPECT_EQ(heard, 1);

    // Off stage even without cleanup: the listener is gone, and coming back does not revive it.
    const size_t before = events().listenerCount();
    // Here the false makes no difference: touch listeners would only pause, but a custom listener
    // is removed, which the count below shows.
    screen->removeFromParentAndCleanup(false);
    EXPECT_EQ(events().listenerCount(), before - 1);
    scene->addChild(screen);
    events().dispatchCustomEvent("msg_energy");
    EXPECT_EQ(heard, 1);
}

TEST_F(EventsTest, CustomListenerMayRemoveTheNextOneWhileTheEventRuns)
{
    Log heard;
    // Declared before the first listener because that callback captures it by reference; it is
    // filled in before anything is dispatched.
    std::shared_ptr<EventListenerCustom> second;
    events().addCustomEventListener("msg_reward_data", [&] {
        heard.push_back("first");
        // In the second dispatch this names a listener that is already gone, and the call must do
        // nothing.
        events().removeEventListener(second);
    });
    second = events().addCustomEventListener("msg_reward_data", [&] { heard.push_back("second"); });
    events().dispatchCustomEvent("msg_reward_data");
    events().dispatchCustomEvent("msg_reward_data");
    // `second` was still registered when the first event started, yet it isn't called: a removal
    // counts at once, even inside a running dispatch.
    EXPECT_EQ(heard, (Log{"first", "first"}));
}

TEST_F(EventsTest, InputOffDropsTouchesAndKeysButNotNotices)
{
    auto node = child(scene.get());
    // Shown, on stage and claiming, so the switch alone can explain an empty log.
    listen(node.get(), "node", true);
    int keys = 0, notices = 0;
    auto k = EventListenerKeyboard::create();
    k->onKeyReleased = [&](KeyCode) { ++keys; };
    events().addEventListenerWithSceneGraphPriority(k, node.get());
    events().addCustomEventListener("msg_friend_notice", [&] { ++notices; });

    // The switch covers player input. Custom events are messages within the program and must go on
    // arriving.
    events().setInputEnabled(false);
    tap();
    events().dispatchKeyReleased(KeyCode::Escape);
    events().dispatchCustomEvent("msg_friend_notice");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(notices, 1);
}
