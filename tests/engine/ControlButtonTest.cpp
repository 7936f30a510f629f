// ControlButton: the control events a press sends, its states and looks, and what a disabled or
// hidden button leaves to the screen below.
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
namespace CE = engine::ControlEvent;

namespace {

// Fixture for driving one button through the shared Director's event dispatcher. A test calls
// down, then move, then up in the order a finger would, and compares the codes the catch-all
// handler put in `events`. That list keeps growing until a test clears it, so a second press in
// the same test needs a clear first or must count the earlier codes too.
class ControlButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Director is a singleton, so a scene or touch left by an earlier test would still be
        // there without this reset.
        Director::getInstance().reset();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        // Spans x 150..250, y 280..320 in the world.
        button = ControlButton::create();
        button->setPreferredSize({100, 40});
        button->setPosition(200, 300);
        // Registered for every event, so an exact comparison of `events` also fails on an extra or
        // repeated event.
        button->addHandler(CE::All, [this](ControlButton* sender, int event) {
            EXPECT_EQ(sender, button.get());
            events.push_back(event);
        });
        scene->addChild(button);
    }
    void TearDown() override { Director::getInstance().reset(); }

    EventDispatcher& dispatcher() { return Director::getInstance().getEventDispatcher(); }
    // All three helpers use touch id 0; with different ids a move or an up would not belong to the
    // press that down began.
    void down(Vec2 at) { dispatcher().dispatchTouchBegan(0, at); }
    void move(Vec2 at) { dispatcher().dispatchTouchMoved(0, at); }
    void up(Vec2 at) { dispatcher().dispatchTouchEnded(0, at); }

    // A full-screen listener under the button that claims whatever reaches it.
    int& listenBelow()
    {
        auto below = Node::create();
        // Order -1 puts the node behind the button, so the button is asked first and this listener
        // gets only what the button lets through.
        scene->addChild(below, -1);
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch&) {
            // Counts began touches only: a press followed by its release adds 1, not 2.
            ++belowAsked;
            return true;
        };
        dispatcher().addEventListenerWithSceneGraphPriority(l, below.get());
        // Returned by reference, so a test reads the running total later without calling this
        // again, which would add a second listener.
        return belowAsked;
    }

    ScenePtr scene;
    std::shared_ptr<ControlButton> button;
    std::vector<int> events;
    int belowAsked = 0;
};

} // namespace

TEST_F(ControlButtonTest, PressAndReleaseInsideSendsTouchDownThenTouchUpInside)
{
    down({200, 300});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_TRUE(button->isPushed());
    EXPECT_FLOAT_EQ(button->getScale(), 1.1f);
    move({210, 305});
    up({240, 310});
    EXPECT_EQ(events, (std::vector<int>{CE::TouchDown, CE::DragInside, CE::TouchUpInside}));
    // The numbers themselves are pinned, not just the names: handler masks are built by joining
    // these values with |.
    EXPECT_EQ(events.front(), 1);
    EXPECT_EQ(events.back(), 32);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FALSE(button->isPushed());
    EXPECT_FLOAT_EQ(button->getScale(), 1.f);
}

TEST_F(ControlButtonTest, DraggingOutAndBackReportsEachCrossing)
{
    // One move and the single event it must send. The event depends on where the finger was and
    // where it goes: in to in is DragInside, in to out DragExit, out to out DragOutside, out to in
    // DragEnter. The last step leaves by y alone: x 160 is within 150..250, but y 100 is below
    // 280.
    struct Step {
        Vec2 to;
        int event;
        bool highlighted;
    };
    down({200, 300});
    for (const Step& s : {Step{{220, 300}, CE::DragInside, true}, Step{{400, 300}, CE::DragExit, false},
                          Step{{450, 500}, CE::DragOutside, false}, Step{{160, 290}, CE::DragEnter, true},
                          Step{{160, 100}, CE::DragExit, false}}) {
        // Cleared before each move, so a step that sends two events fails as surely as one that
        // sends none.
        events.clear();
        move(s.to);
        EXPECT_EQ(events, std::vector<int>{s.event}) << "to " << s.to.x << "," << s.to.y;
        EXPECT_EQ(button->isHighlighted(), s.highlighted) << "to " << s.to.x << "," << s.to.y;
    }
    events.clear();
    up({160, 100});
    EXPECT_EQ(events, std::vector<int>{CE::TouchUpOutside});
    EXPECT_FLOAT_EQ(button->getScale(), 1.f);
}

TEST_F(ControlButtonTest, TouchOutsideTheButtonIsNotClaimed)
{
    int& below = listenBelow();
    // 10 units past the right edge at x 250.
    down({260, 300});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(below, 1);
}

TEST_F(ControlButtonTest, EnabledButtonSwallowsWhileDisabledOrHiddenOneAsksNothing)
{
    int& below = listenBelow();
    down({200, 300});
    up({200, 300});
    EXPECT_EQ(below, 0);

    // Drops the TouchDown and TouchUpInside of the enabled press, so that an empty list proves the
    // disabled button stayed silent.
    events.clear();
    button->setEnabled(false);
    EXPECT_EQ(button->getState(), ControlState::Disabled);
    down({200, 300});
    up({200, 300});
    EXPECT_TRUE(events.empty());
    // `below` is never set back: 0 after the enabled press, 1 after the disabled one, 2 after the
    // hidden one.
    EXPECT_EQ(below, 1);

    // Enabled again first, so that being hidden is the only reason left for the next press to pass
    // through.
    button->setEnabled(true);
    button->setVisible(false);
    down({200, 300});
    up({200, 300});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(below, 2);
}

TEST_F(ControlButtonTest, DisablingDuringAPressEndsItWithCancel)
{
    down({200, 300});
    button->setEnabled(false);
    // Checked before any further touch: setEnabled itself must undo the press look, not the next
    // move or release.
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FLOAT_EQ(button->getScale(), 1.f);
    move({210, 300});
    up({200, 300});
    // The later move and up add nothing, because the press was already over when they came.
    EXPECT_EQ(events, (std::vector<int>{CE::TouchDown, CE::Cancel}));
}

TEST_F(ControlButtonTest, CancelledTouchSendsCancel)
{
    down({200, 300});
    dispatcher().cancelAllTouches();
    // The finger lifts after the cancel; a TouchUpInside here would fire the button's action for a
    // press that was called off.
    up({200, 300});
    EXPECT_EQ(events, (std::vector<int>{CE::TouchDown, CE::Cancel}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlButtonTest, HandlersHearOnlyTheirEvents)
{
    std::vector<int> upOnly, downOrCancel;
    button->addHandler(CE::TouchUpInside, [&](ControlButton*, int e) { upOnly.push_back(e); });
    // A joined mask: the one handler is called for either event, and `e` tells which one it was.
    button->addHandler(CE::TouchDown | CE::Cancel, [&](ControlButton*, int e) { downOrCancel.push_back(e); });
    down({200, 300});
    move({400, 300});
    move({200, 300});
    up({200, 300});
    down({200, 300});
    dispatcher().cancelAllTouches();
    EXPECT_EQ(upOnly, std::vector<int>{CE::TouchUpInside});
    // The first press sends TouchDown, DragExit, DragEnter and TouchUpInside, the second TouchDown
    // and Cancel. So this handler hears 1 + 2 events and the other just the one release.
    EXPECT_EQ(downOrCancel, (std::vector<int>{CE::TouchDown, CE::TouchDown, CE::Cancel}));

    button->removeHandlers(CE::TouchDown);
    upOnly.clear();
    downOrCancel.clear();
    down({200, 300});
    up({200, 300});
    EXPECT_EQ(upOnly, std::vector<int>{CE::TouchUpInside});
    EXPECT_TRUE(downOrCancel.empty());
}

TEST_F(ControlButtonTest, HandlerMayCloseTheScreenHoldingTheButton)
{
    auto dialog = Node::create();
    scene->addChild(dialog);
    auto close = ControlButton::create();
    close->setPreferredSize({50, 50});
    close->setPosition(500, 500);
    dialog->addChild(close);
    std::weak_ptr<ControlButton> watch = close;
    int closes = 0;
    // `dialog` is captured by reference. A shared_ptr copy kept in the handler would make a loop,
    // dialog to button to handler to dialog, and nothing would be freed.
    close->addHandler(CE::TouchUpInside, [&](ControlButton*, int) {
        ++closes;
        dialog->removeFromParent();
        // Lets go of the last outside owner while the button is still inside its own event call,
        // so the button has to survive until that call returns.
        dialog.reset();
    });
    // Leaves the dialog as the button's owner; with this reference kept, `watch` could never
    // expire.
    close.reset();
    down({500, 500});
    up({500, 500});
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(watch.expired());
}

TEST_F(ControlButtonTest, ButtonPutOnAScreenAgainStillAnswers)
{
    button->removeFromParent();
    scene->addChild(button);
    down({200, 300});
    up({200, 300});
    // Exactly one of each: the button must answer again after the move, but not twice.
    EXPECT_EQ(events, (std::vector<int>{CE::TouchDown, CE::TouchUpInside}));
}

TEST_F(ControlButtonTest, TitleAndBackgroundSizeAndCentreTheButton)
{
    auto normal = Node::create();
    normal->setContentSize({120, 50});
    auto b = ControlButton::create("开始 Start", "", 24.f, normal);
    // The background's size becomes the button's, and both children sit at half of it: 120 / 2 =
    // 60, 50 / 2 = 25.
    EXPECT_EQ(b->getContentSize(), (Size{120, 50}));
    EXPECT_EQ(b->getTitle(), "开始 Start");
    EXPECT_EQ(b->getTitleLabel()->getPosition(), (Vec2{60, 25}));
    EXPECT_EQ(normal->getPosition(), (Vec2{60, 25}));

    // Without a background the title and the margins size it.
    auto t = ControlButton::create("OK", "", 24.f);
    const Size label = t->getTitleLabel()->getContentSize();
    EXPECT_GT(label.width, 0.f);
    // The margins add 48 to the width and 24 to the height in total, so a label 30 wide would give
    // a button 78 wide.
    EXPECT_EQ(t->getContentSize(), (Size{label.width + 48.f, label.height + 24.f}));
    t->setTitle("Cancel");
    EXPECT_GT(t->getContentSize().width, label.width + 48.f);
}

TEST_F(ControlButtonTest, StateBackgroundShowsInItsStateAndFallsBackToNormal)
{
    auto normal = Node::create(), pressed = Node::create(), off = Node::create();
    button->setBackground(normal);
    button->setBackground(pressed, ControlState::Highlighted);
    auto shown = [&] {
        // In the order normal, pressed, off. `off` is not given to the button until near the end,
        // so its `true` before that is only a node's default visibility.
        std::vector<bool> v{normal->isVisible(), pressed->isVisible(), off->isVisible()};
        return v;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true}));
    down({200, 300});
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true}));
    up({200, 300});
    button->setEnabled(false);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true})); // no disabled one: the normal shows
    button->setBackground(off, ControlState::Disabled);
    // The button was already disabled when it got this background, so the look must change at
    // once, without waiting for a change of state.
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
}

TEST_F(ControlButtonTest, ZoomCanBeTurnedOff)
{
    button->setScale(0.8f);
    down({200, 300});
    // The zoom multiplies the button's own scale, 0.8 * 1.1 = 0.88, and the release goes back to
    // 0.8 rather than to 1.
    EXPECT_FLOAT_EQ(button->getScale(), 0.88f);
    up({200, 300});
    EXPECT_FLOAT_EQ(button->getScale(), 0.8f);
    button->setZoomOnTouchDown(false);
    down({200, 300});
    EXPECT_FLOAT_EQ(button->getScale(), 0.8f);
    EXPECT_TRUE(button->isHighlighted());
}
