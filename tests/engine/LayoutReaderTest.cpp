// Layout files: outlets, button and keyframe callbacks bound by name, timelines, embedded files and failures.
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Sprite.hpp"
#include "tests/engine/LayoutTestSupport.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace engine;
namespace CE = engine::ControlEvent;

namespace {

// A message dialog: a title label, a yes button (fires on release) with a press look (on touch
// down), and a timeline that fades the panel in and calls back on the way.
constexpr const char* kDialog = R"({
  "root": { "kind": "node", "size": [640, 960], "children": [
    { "kind": "sprite", "outlet": "Panel", "frame": "dialog_bg.png", "position": ["50%", "50%"],
      "timelines": { "show": { "opacity": [[0, 0], [1, 255]] } } },
    { "kind": "label", "outlet": "MessageText1", "text": "你好", "position": [320, 600], "tag": 7 },
    { "kind": "button", "outlet": "MessageYes", "title": "OK", "position": [100, 100], "size": [120, 60],
      "callbacks": [ { "name": "onClickYes", "events": ["touchUpInside"] },
                     { "name": "onPressYes", "events": ["touchDown"] } ] }
  ]},
  "timelines": [ { "name": "show", "duration": 1.0,
                   "callbacks": [ { "time": 0.5, "callback": "1:onHalf" },
                                  { "time": 1.0, "callback": "1:onShown" },
                                  { "time": 0.5, "callback": "2:notForTheOwner" } ] } ],
  "autoPlay": "show"
})";

// These tests write small JSON layouts into a scratch folder, load them through LayoutReader, and
// watch the result from outside: outlets handed to an owner table, callbacks run, nodes moved, log
// lines kept. Names passed to load keep endings such as .ccbi, while the text read is the .json of
// the same stem under layouts/. A loaded root takes touches and frame time once it hangs in the
// fixture's scene, so tests add it there before pressing or ticking. Functions go into the owner
// table before load, because names are looked up while loading. Time moves through tick alone,
// which makes keyframe moments exact.
class LayoutReaderTest : public testsupport::LayoutFixture {
protected:
    // Begins and ends touch 0 at one point with no frame between, so a button under it sees
    // touchDown and then touchUpInside. The layout's root must already be in the scene, or the
    // touch has nothing to hit.
    void press(Vec2 at)
    {
        auto& d = Director::getInstance().getEventDispatcher();
        d.dispatchTouchBegan(0, at);
        d.dispatchTouchEnded(0, at);
    }
};

} // namespace

TEST_F(LayoutReaderTest, OutletsReachTheOwnerByNameWithTheirOwnTypes)
{
    // The path written and the name loaded differ on purpose: "ccbUI/message.ccbi" is found as
    // layouts/ccbUI/message.json.
    write("layouts/ccbUI/message.json", kDialog);
    LayoutCallbackTable owner;
    auto layout = LayoutReader::load("ccbUI/message.ccbi", &owner);
    ASSERT_TRUE(layout);
    // Panel, MessageText1 and MessageYes make three; the root node declares no outlet and so is
    // not handed over.
    EXPECT_EQ(owner.outlets().size(), 3u);
    auto text = std::dynamic_pointer_cast<Label>(owner.outlet("MessageText1"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getString(), "你好");
    EXPECT_EQ(text->getTag(), 7);
    EXPECT_TRUE(layout->getOutlet<ControlButton>("MessageYes"));
    EXPECT_TRUE(layout->getOutlet<Sprite>("Panel"));
    EXPECT_FALSE(layout->getOutlet<Label>("Panel")) << "an outlet keeps its own type";
    // Entries without a file of their own hang directly below the root, so the button's parent is
    // the root itself and not a wrapper node.
    EXPECT_EQ(layout->getOutlet("MessageYes")->getParent(), layout->getRoot().get());
}

TEST_F(LayoutReaderTest, ButtonCallbacksFireOnlyOnTheirControlEvents)
{
    write("layouts/ccbUI/message.json", kDialog);
    LayoutCallbackTable owner;
    std::vector<std::pair<std::string, int>> calls;
    // The owner is captured by reference and asked for the outlet at press time, when loading has
    // long assigned it. The sender must be the very node that outlet names.
    owner.set("onClickYes", [&](Node* sender, int event) {
        EXPECT_EQ(sender, owner.outlet("MessageYes").get());
        calls.emplace_back("yes", event);
    });
    owner.set("onPressYes", [&](Node*, int event) { calls.emplace_back("press", event); });
    auto layout = LayoutReader::load("ccbUI/message.ccbi", &owner);
    ASSERT_TRUE(layout);
    scene->addChild(layout->getRoot());
    press({100, 100});
    // The order counts as much as the codes: the press function runs first on touch down, the
    // click function on release, and each runs once with the code of its own event.
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, int>>{{"press", CE::TouchDown}, {"yes", CE::TouchUpInside}}));
}

TEST_F(LayoutReaderTest, MissingButtonFunctionIsLoggedAndThatButtonDoesNothing)
{
    write("layouts/ccbUI/message.json", kDialog);
    LayoutCallbackTable owner;
    int presses = 0;
    // onClickYes is left out of the table while onPressYes is there, so one button has one name
    // that resolves and one that does not.
    owner.set("onPressYes", [&] { ++presses; });
    auto layout = LayoutReader::load("ccbUI/message.ccbi", &owner);
    ASSERT_TRUE(layout) << "a missing function is not fatal";
    // The log line names the function that was not found, and it is there before any touch: the
    // lookup belongs to loading.
    EXPECT_TRUE(logged("onClickYes"));
    scene->addChild(layout->getRoot());
    press({100, 100});
    // Just the unresolved binding is lost. The touchDown function on the same button still runs.
    EXPECT_EQ(presses, 1);
}

TEST_F(LayoutReaderTest, RebindingMovesTheButtonsToTheNewOwnerOnly)
{
    write("layouts/ccbUI/message.json", kDialog);
    int first = 0, second = 0;
    LayoutCallbackTable a, b, lacking;
    a.set("onClickYes", [&] { ++first; });
    b.set("onClickYes", [&] { ++second; });
    auto layout = LayoutReader::load("ccbUI/message.ccbi", &a);
    scene->addChild(layout->getRoot());

    // Loading bound the button to the first table. Binding again must replace that and not add to
    // it, otherwise one press would raise both counters.
    layout->bindButtons(&b, true);
    press({100, 100});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // An owner without the function leaves the button unbound: it no longer calls the previous one.
    layout->bindButtons(&lacking, true);
    press({100, 100});
    EXPECT_EQ(second, 1);
}

TEST_F(LayoutReaderTest, KeyframeCallbacksOfTypeOneCallTheOwnerWhenTheirTimeComes)
{
    write("layouts/ccbUI/message.json", kDialog);
    LayoutCallbackTable owner;
    std::vector<std::string> calls;
    owner.set("onHalf", [&] { calls.push_back("half"); });
    owner.set("onShown", [&] { calls.push_back("shown"); });
    // Registered although it should not run: if a callback with the prefix "2:" were sent to the
    // owner, "type 2" would turn up in the list and fail the comparisons below.
    owner.set("notForTheOwner", [&] { calls.push_back("type 2"); });
    auto layout = LayoutReader::load("ccbUI/message.ccbi", &owner);
    scene->addChild(layout->getRoot());
    std::vector<std::string> completed;
    // Autoplay has already started the timeline during load, but no frame has passed, so a
    // completion callback set here is still in time.
    layout->getTimelineManager()->setCompletedCallback([&](const std::string& n) { completed.push_back(n); });

    tick(0.25f);
    EXPECT_TRUE(calls.empty());
    // Two steps of 0.25 land exactly on the keyframe at 0.5, which shows that a key fires when its
    // time is reached and need not be passed.
    tick(0.25f);
    EXPECT_EQ(calls, std::vector<std::string>{"half"});
    // Thirty frames of 1/60 second add the other half second and bring the timeline to its end at
    // 1.0, where the last keyframe and the completion both fall.
    tick(1.f / 60.f, 30);
    EXPECT_EQ(calls, (std::vector<std::string>{"half", "shown"}));
    EXPECT_EQ(completed, std::vector<std::string>{"show"});
    tick(1.f);
    EXPECT_EQ(calls.size(), 2u) << "a finished timeline calls nothing more";
}

TEST_F(LayoutReaderTest, OneLongFrameStillCallsEveryKeyframeInOrderBeforeTheEnd)
{
    write("layouts/ccbUI/message.json", kDialog);
    LayoutCallbackTable owner;
    std::vector<std::string> calls;
    owner.set("onHalf", [&] { calls.push_back("half"); });
    owner.set("onShown", [&] { calls.push_back("shown"); });
    auto layout = LayoutReader::load("ccbUI/message.ccbi", &owner);
    scene->addChild(layout->getRoot());
    layout->getTimelineManager()->setCompletedCallback([&](const std::string&) { calls.push_back("done"); });
    // A single step of 5 seconds jumps over 0.5, 1.0 and the end at once. Crossed keyframes must
    // be run in time order and completion told last, not skipped because the frame started before
    // them and ended after.
    tick(5.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"half", "shown", "done"}));
    // The fade is held at its last key: time past the duration of 1 second does not carry the
    // value beyond 255.
    EXPECT_EQ(layout->getOutlet("Panel")->getOpacity(), 255);
}

TEST_F(LayoutReaderTest, MissingKeyframeFunctionIsLoggedAndTheTimelineStillRuns)
{
    write("layouts/ccbUI/message.json", kDialog);
    LayoutCallbackTable owner;
    // An empty function is enough to resolve onHalf, which leaves onShown as the one type 1 name
    // without a function.
    owner.set("onHalf", [] {});
    auto layout = LayoutReader::load("ccbUI/message.ccbi", &owner);
    ASSERT_TRUE(layout);
    // Tested before any tick, so the missing name is reported on loading and not when the keyframe
    // at 1.0 comes.
    EXPECT_TRUE(logged("error!keyframeCallback:onShown"));
    EXPECT_FALSE(logged("notForTheOwner")) << "only type 1 callbacks are looked up";
    scene->addChild(layout->getRoot());
    bool done = false;
    layout->getTimelineManager()->setCompletedCallback([&](const std::string&) { done = true; });
    // 1.5 seconds passes both the unbound keyframe and the end. The missing function must not stop
    // the timeline from completing.
    tick(1.5f);
    EXPECT_TRUE(done);
}

TEST_F(LayoutReaderTest, GoldPopupRemovesItselfAtItsOnCompleteKeyframe)
{
    write("layouts/ccbEffect/eff_qian.json", R"({
      "root": { "kind": "node", "children": [
        { "kind": "label", "outlet": "MoneyTTF", "text": "0",
          "timelines": { "Default Timeline": { "position": [[0, [0, 0]], [0.8, [0, 60]]] } } } ] },
      "timelines": [ { "name": "Default Timeline", "duration": 0.8,
                       "callbacks": [ { "time": 0.8, "callback": "1:onComplete" } ] } ],
      "autoPlay": "Default Timeline" })");
    LayoutCallbackTable owner;
    // The function holds a weak pointer because the owner table outlives the popup here. A shared
    // pointer inside it would keep the node alive, and the release tested below could never
    // happen.
    std::weak_ptr<Node> root;
    // The function must be in the table before load, while the root exists only afterwards.
    // Capturing the variable by reference lets it be filled in between the two.
    owner.set("onComplete", [&root] {
        if (auto r = root.lock())
            r->removeFromParent();
    });
    LayoutPtr popup = LayoutReader::load("ccbEffect/eff_qian.ccbi", &owner);
    ASSERT_TRUE(popup);
    root = popup->getRoot();
    scene->addChild(popup->getRoot());
    popup.reset(); // the scene graph is all that keeps it, as in a battle
    // The keyframe at 0.8 seconds is 48 frames of 1/60. After 47 frames, about 0.783 seconds, the
    // popup must still be there, though nothing but the scene holds it and its timeline still
    // advances.
    tick(1.f / 60.f, 47);
    EXPECT_FALSE(root.expired());
    // One more frame would reach 0.8 on paper. The second, to about 0.817, keeps rounding in the
    // summed frame times from deciding the test.
    tick(1.f / 60.f, 2);
    EXPECT_TRUE(root.expired()) << "removed at its keyframe and released";

    // Without an owner the callback is silently not bound and the popup stays.
    logLines.clear();
    // A null owner differs from an owner lacking the function: nothing is looked up, so no
    // "keyframeCallback" line is written. The second of ticking below passes the key at 0.8.
    auto unowned = LayoutReader::load("ccbEffect/eff_qian.ccbi", nullptr);
    scene->addChild(unowned->getRoot());
    tick(1.f);
    EXPECT_TRUE(unowned->getRoot()->getParent());
    EXPECT_FALSE(logged("keyframeCallback"));
}

TEST_F(LayoutReaderTest, AutoPlayStartsAtOnceAndOtherLayoutsWaitOnTheirFirstLook)
{
    // The text stops before its closing brace, so that the two files differ in the autoPlay entry
    // alone and the second differs in behaviour for that reason only.
    const std::string body = R"({
      "root": { "kind": "node", "children": [
        { "kind": "node", "outlet": "Star", "opacity": 200, "position": [5, 5],
          "timelines": { "pop": { "opacity": [[0, 0], [1, 255]], "scale": [[0, 0.5], [1, 1.5]] } } } ] },
      "timelines": [ { "name": "pop", "duration": 1 } ])";
    write("layouts/auto.json", body + R"(, "autoPlay": "pop" })");
    write("layouts/still.json", body + "}");

    auto autoLayout = LayoutReader::load("auto.ccbi", nullptr);
    EXPECT_TRUE(autoLayout->getTimelineManager()->isRunning());
    // No tick has run yet. Starting a timeline applies its keys at time 0 straight away, so the
    // node goes from the file's 200 to 0 and the old look is not drawn for a frame.
    EXPECT_EQ(autoLayout->getOutlet("Star")->getOpacity(), 0) << "the first key shows at once";

    auto still = LayoutReader::load("still.ccbi", nullptr);
    auto star = still->getOutlet("Star");
    scene->addChild(still->getRoot());
    // Half a second in the scene must change nothing while no timeline plays: opacity stays at the
    // file's 200 and scale at its default of 1.
    tick(0.5f);
    EXPECT_FALSE(still->getTimelineManager()->isRunning());
    EXPECT_EQ(star->getOpacity(), 200);
    EXPECT_FLOAT_EQ(star->getScale(), 1.f);

    EXPECT_TRUE(still->playTimeline("pop"));
    EXPECT_EQ(star->getOpacity(), 0);
    tick(0.5f);
    // Halfway from 0 to 255 is 127.5, and the tolerance of 1 accepts rounding either way. Scale
    // goes from 0.5 to 1.5, so its middle is 1.0.
    EXPECT_NEAR(star->getOpacity(), 127, 1);
    EXPECT_NEAR(star->getScale(), 1.f, 1e-4);
    // An unknown timeline name is refused through the return value and is no error that ends the
    // test's layout.
    EXPECT_FALSE(still->playTimeline("nope"));
}

TEST_F(LayoutReaderTest, TimelinesInterpolateTheirKeysAndPutBackWhatTheyDoNotKey)
{
    write("layouts/panel.json", R"({
      "root": { "kind": "node", "children": [
        { "kind": "node", "outlet": "Box", "position": [10, 20], "rotation": 0, "visible": true,
          "timelines": {
            "in":  { "position": [[0, [0, 0]], [1, [100, 50]]], "rotation": [[0, 0], [1, 90]],
                     "visible": [[0, false], [0.5, true]] },
            "out": { "opacity": [[0, 255], [0.5, 0, "instant"], [1, 128]] } } } ] },
      "timelines": [ { "name": "in", "duration": 1 }, { "name": "out", "duration": 1 } ] })");
    auto layout = LayoutReader::load("panel", nullptr);
    auto box = layout->getOutlet("Box");
    scene->addChild(layout->getRoot());

    layout->playTimeline("in");
    // The key at time 0 hides the box as soon as playback starts, although its entry says visible.
    EXPECT_FALSE(box->isVisible());
    tick(0.25f);
    // At a quarter of the way the keys give 100 * 0.25 = 25, 50 * 0.25 = 12.5 and 90 * 0.25 =
    // 22.5, each counted from the key at 0 and not from the entry's position of 10, 20.
    EXPECT_NEAR(box->getPositionX(), 25.f, 1e-3);
    EXPECT_NEAR(box->getPositionY(), 12.5f, 1e-3);
    EXPECT_NEAR(box->getRotation(), 22.5f, 1e-3);
    EXPECT_FALSE(box->isVisible()) << "visibility switches, it does not blend";
    // The time is now 0.75, past the visibility key at 0.5.
    tick(0.5f);
    EXPECT_TRUE(box->isVisible());

    // "out" keys opacity alone. Without putting back the other values, the box would stay at the
    // 75, 37.5 and 67.5 degrees where "in" was cut off.
    layout->playTimeline("out");
    EXPECT_EQ(box->getPosition(), Vec2(10, 20)) << "back to the file's position";
    EXPECT_FLOAT_EQ(box->getRotation(), 0.f);
    // The time lies midway between the instant key at 0.5 and the key at 1. A blend would give 64
    // here; the held value is 0.
    tick(0.75f);
    EXPECT_EQ(box->getOpacity(), 0) << "an instant key holds until the next";
}

TEST_F(LayoutReaderTest, CompletionIsToldOnceAndNotForAReplacedTimeline)
{
    write("layouts/two.json", R"({
      "root": { "kind": "node" },
      "timelines": [ { "name": "a", "duration": 1 }, { "name": "b", "duration": 0.5 } ] })");
    auto layout = LayoutReader::load("two", nullptr);
    scene->addChild(layout->getRoot());
    std::vector<std::string> done;
    // Two kinds of listener are recorded: this one belongs to the manager and gets the finished
    // timeline's name, while the function given to playTimeline belongs to that one playback.
    layout->getTimelineManager()->setCompletedCallback([&](const std::string& n) { done.push_back("any:" + n); });
    layout->playTimeline("a", [&] { done.push_back("a"); });
    tick(0.5f);
    // "a" is replaced at half of its length. It never reached its end, so neither listener may
    // hear of it.
    layout->playTimeline("b", [&] { done.push_back("b"); });
    tick(0.6f);
    // This step goes well beyond the moment at which "a" would have ended, and also shows that
    // "b", finished after 0.5 seconds, is not reported again.
    tick(2.f);
    // For one ending, the playback's own function comes before the manager's.
    EXPECT_EQ(done, (std::vector<std::string>{"b", "any:b"}));
}

TEST_F(LayoutReaderTest, TimelinesFollowTheDirectorsPauseAndTimeScale)
{
    write("layouts/two.json", R"({ "root": { "kind": "node" }, "timelines": [ { "name": "a", "duration": 1 } ] })");
    auto layout = LayoutReader::load("two", nullptr);
    scene->addChild(layout->getRoot());
    layout->playTimeline("a");
    auto& d = Director::getInstance();
    d.pause();
    // Five seconds would finish this one-second timeline many times over; under pause none of it
    // counts.
    tick(5.f);
    EXPECT_TRUE(layout->getTimelineManager()->isRunning());
    d.resume();
    d.setTimeScale(2.f);
    // Scaled time is what the timeline sees: 0.26 * 2 = 0.52. The next step adds 0.5 and reaches
    // 1.02, just beyond the duration.
    tick(0.26f);
    EXPECT_NEAR(layout->getTimelineManager()->getElapsed(), 0.52f, 1e-4);
    tick(0.25f);
    EXPECT_FALSE(layout->getTimelineManager()->isRunning());
}

TEST_F(LayoutReaderTest, UnreadableFilesFailWithCreateCcbFailAndGiveNoNode)
{
    struct Case {
        const char* name;
        const char* text;   // null: no file at all
    };
    // From the top: no file, JSON cut short, an unknown kind, keys for an undeclared timeline,
    // autoplay of an undeclared timeline, a callback without its type prefix, an unknown event, an
    // absent embedded file, a file embedding itself, and numbers too large for a 32-bit depth or
    // tag. Without a stop, the self-embedding case would recurse without end.
    const Case cases[] = {
        {"ccbUI/missing.ccbi", nullptr},
        {"ccbUI/broken.ccbi", "{ \"root\": { \"kind\": \"node\" "},
        {"ccbUI/kind.ccbi", R"({ "root": { "kind": "teapot" } })"},
        {"ccbUI/timeline.ccbi", R"({ "root": { "kind": "node", "timelines": { "ghost": { "opacity": [[0, 1]] } } } })"},
        {"ccbUI/autoplay.ccbi", R"({ "root": { "kind": "node" }, "autoPlay": "ghost" })"},
        {"ccbUI/callback.ccbi", R"({ "root": { "kind": "node" },
            "timelines": [ { "name": "t", "duration": 1, "callbacks": [ { "time": 0, "callback": "noType" } ] } ] })"},
        {"ccbUI/event.ccbi", R"({ "root": { "kind": "button", "callbacks": [ { "name": "f", "events": ["wiggle"] } ] } })"},
        {"ccbUI/sub.ccbi", R"({ "root": { "kind": "subLayout", "file": "ccbUI/nowhere.ccbi" } })"},
        {"ccbUI/loop.ccbi", R"({ "root": { "kind": "subLayout", "file": "ccbUI/loop.ccbi" } })"},
        {"ccbUI/depth.ccbi", R"({ "root": { "kind": "node", "z": 1e30 } })"},
        {"ccbUI/tag.ccbi", R"({ "root": { "kind": "node", "tag": -3e12 } })"},
    };
    for (const Case& c : cases) {
        // Cuts the five characters of ".ccbi", so "ccbUI/broken.ccbi" becomes "ccbUI/broken" and
        // is written as a .json file.
        std::string stem = std::string(c.name).substr(0, std::string(c.name).size() - 5);
        if (c.text)
            write("layouts/" + stem + ".json", c.text);
        // Cleared for each case, so that the failure line must come from the load just made.
        logLines.clear();
        LayoutCallbackTable owner;
        EXPECT_FALSE(LayoutReader::load(c.name, &owner)) << c.name;
        EXPECT_TRUE(logged(std::string("Create CCB Fail:") + c.name)) << c.name;
        EXPECT_TRUE(owner.outlets().empty()) << c.name;
    }
    // Text given directly has no path, so the second argument stands in for the file name in the
    // log line.
    EXPECT_FALSE(LayoutReader::loadFromData("[1, 2", "inline", nullptr));
    EXPECT_TRUE(logged("Create CCB Fail:inline"));
}

TEST_F(LayoutReaderTest, AFileIsReadOnceUntilTheFileLookUpsChange)
{
    // Each file takes its wording as a parameter, so a changed text tells which reading of the
    // file a layout was built from.
    const auto text = [](const char* words) {
        return std::string(R"({ "root": { "kind": "node", "children": [
            { "kind": "subLayout", "file": "ccbEffect/inner.ccbi" },
            { "kind": "label", "outlet": "Words", "text": ")") + words + R"(" } ] } })";
    };
    const auto inner = [](const char* words) {
        return std::string(R"({ "root": { "kind": "label", "outlet": "Inner", "text": ")") + words + R"(" } })";
    };
    write("layouts/ccbEffect/inner.json", inner("in one"));
    write("layouts/ccbEffect/number.json", text("one"));
    // Joins the outer and the embedded caption, as in "one/in one", so one comparison covers both
    // files.
    const auto words = [](const LayoutPtr& layout) {
        return layout->getOutlet<Label>("Words")->getString() + "/" + layout->getOutlet<Label>("Inner")->getString();
    };
    auto first = LayoutReader::load("ccbEffect/number.ccbi", nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(words(first), "one/in one");
    // Changed on disk behind the file look-ups' back: the parsed files stand.
    std::ofstream(dir / "layouts/ccbEffect/number.json") << text("two");
    // Written with a plain stream on purpose: the fixture's write also purges the cached entries,
    // which would spoil the test.
    std::ofstream(dir / "layouts/ccbEffect/inner.json") << inner("in two");
    auto second = LayoutReader::load("ccbEffect/number.ccbi", nullptr);
    ASSERT_TRUE(second);
    EXPECT_EQ(words(second), "one/in one");
    EXPECT_NE(second->getRoot(), first->getRoot()) << "each load builds its own nodes";
    EXPECT_NE(second->getOutlet("Words"), first->getOutlet("Words"));
    // Purging the file look-ups must drop the parsed layouts too, the embedded one included, or
    // old words would come back in either half.
    FileUtils::getInstance().purgeCachedEntries();
    EXPECT_EQ(words(LayoutReader::load("ccbEffect/number.ccbi", nullptr)), "two/in two");
    std::ofstream(dir / "layouts/ccbEffect/number.json") << "{ broken";
    // The folder is the same as before, yet setting it counts as a change. The load must fail on
    // the broken text; a kept parse would have succeeded.
    FileUtils::getInstance().setSearchPaths({dir.string()});
    EXPECT_FALSE(LayoutReader::load("ccbEffect/number.ccbi", nullptr)) << "new search paths read again";
}

TEST_F(LayoutReaderTest, EmbeddedFilesComeFirstAndTheRootFileWinsAnOutletName)
{
    write("layouts/ccbUI/head_level.json", R"({
      "root": { "kind": "node", "children": [
        { "kind": "label", "outlet": "level", "text": "1" },
        { "kind": "label", "outlet": "Title", "text": "inner" } ] },
      "timelines": [ { "name": "glow", "duration": 2 } ],
      "autoPlay": "glow" })");
    write("layouts/ccbUI/main.json", R"({
      "root": { "kind": "node", "size": [400, 300], "children": [
        { "kind": "subLayout", "file": "ccbUI/head_level.ccbi", "outlet": "Head", "position": ["25%", "50%"] },
        { "kind": "label", "outlet": "Title", "text": "outer" } ] },
      "timelines": [ { "name": "Default Timeline", "duration": 1 } ] })");
    std::vector<std::string> order;
    // Notes the order of assignments and then passes each on to the base, without which
    // owner.outlet would find nothing below. Its order pointer must be set before load.
    struct Recorder : LayoutCallbackTable {
        std::vector<std::string>* order;
        void onAssignOutlet(const std::string& name, const NodePtr& node) override
        {
            order->push_back(name);
            LayoutCallbackTable::onAssignOutlet(name, node);
        }
    } owner;
    owner.order = &order;
    auto layout = LayoutReader::load("ccbUI/main.ccbi", &owner);
    ASSERT_TRUE(layout);
    // Each file read gives one document, the embedded one before the file that embeds it, so the
    // root file is the last entry.
    ASSERT_EQ(layout->getDocuments().size(), 2u);
    EXPECT_EQ(layout->getDocuments()[0].file, "ccbUI/head_level.ccbi");
    EXPECT_EQ(layout->getDocuments()[1].file, "ccbUI/main.ccbi");
    // The embedded file hands over both its outlets before its own root is named "Head" by the
    // outer file. "Title" comes twice, and the later assignment, from the root file, is the one
    // that stays.
    EXPECT_EQ(order, (std::vector<std::string>{"level", "Title", "Head", "Title"}));
    EXPECT_EQ(layout->getOutlet<Label>("Title")->getString(), "outer");
    EXPECT_EQ(std::dynamic_pointer_cast<Label>(owner.outlet("Title"))->getString(), "outer");
    EXPECT_TRUE(layout->getOutlet("level"));
    // The embedded file's root sits where the embedding entry says, and runs its own timeline.
    EXPECT_EQ(layout->getOutlet("Head")->getPosition(), Vec2(100, 150));
    // Autoplay of the embedded file works by itself. The layout's own manager is the root file's,
    // so playTimeline below finds a name that the embedded file does not have.
    EXPECT_TRUE(layout->getDocuments()[0].timelines->isRunning());
    EXPECT_EQ(layout->getTimelineManager(), layout->getDocuments()[1].timelines);
    EXPECT_TRUE(layout->playTimeline("Default Timeline"));
}

TEST_F(LayoutReaderTest, EntriesTakeEveryCommonProperty)
{
    write("layouts/props.json", R"({
      "root": { "kind": "node", "size": [200, 100], "children": [
        { "kind": "node", "outlet": "N", "name": "n", "tag": 42, "z": -3, "position": ["50%", 10],
          "anchor": [0.5, 1], "size": ["10%", 20], "scale": [2, 3], "rotation": 45, "opacity": 100,
          "colour": [10, 20, 30], "visible": false },
        { "kind": "colourLayer", "outlet": "Dim", "size": [50, 60], "colour": [0, 0, 0], "opacity": 128 } ] } })");
    auto layout = LayoutReader::load("props", nullptr);
    ASSERT_TRUE(layout);
    auto n = layout->getOutlet("N");
    EXPECT_EQ(n->getName(), "n");
    EXPECT_EQ(n->getTag(), 42);
    EXPECT_EQ(n->getLocalZOrder(), -3);
    // A percentage and a plain number may be mixed in one pair: 50% of the parent's width of 200
    // is 100, and 10 is taken as it is. The size below works alike, with 10% of 200 giving 20.
    EXPECT_EQ(n->getPosition(), Vec2(100, 10));
    EXPECT_EQ(n->getAnchorPoint(), Vec2(0.5f, 1.f));
    EXPECT_EQ(n->getContentSize(), Size(20, 20));
    EXPECT_FLOAT_EQ(n->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(n->getScaleY(), 3.f);
    EXPECT_FLOAT_EQ(n->getRotation(), 45.f);
    EXPECT_EQ(n->getOpacity(), 100);
    EXPECT_EQ(n->getColor(), (Color3B{10, 20, 30}));
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(layout->getRoot()->getChildren().front(), n) << "z-order -3 comes first";
    auto dim = layout->getOutlet("Dim");
    EXPECT_EQ(dim->getContentSize(), Size(50, 60));
    EXPECT_EQ(dim->getOpacity(), 128);
}

// A caption's place comes from its layout: the English words get it, the Chinese ones fit anyway.
TEST_F(LayoutReaderTest, CaptionsAndButtonTitlesFitThePlaceTheirLayoutGivesThem)
{
    write("layouts/places.json", R"({
      "root": { "kind": "node", "size": [200, 100], "children": [
        { "kind": "label", "outlet": "Title", "text": "Refresh cards:", "fontSize": 20, "maxWidth": 100 },
        { "kind": "label", "outlet": "Small", "text": "Refresh cards:", "fontSize": 20, "maxWidth": 50,
          "minFontSize": 7 },
        { "kind": "label", "outlet": "Free", "text": "Refresh cards:", "fontSize": 20 },
        { "kind": "button", "outlet": "Change", "title": "英雄", "fontSize": 20, "size": [110, 40],
          "titleMaxWidth": 100 },
        { "kind": "button", "outlet": "Face", "size": [100, 40], "children": [
          { "kind": "label", "outlet": "Caption", "text": "Change heroes", "fontSize": 20 },
          { "kind": "label", "outlet": "Badge", "text": "Change heroes", "fontSize": 20, "maxWidth": 0 } ] } ] } })");
    auto layout = LayoutReader::load("places", nullptr);
    ASSERT_TRUE(layout);
    auto title = layout->getOutlet<Label>("Title");
    EXPECT_FLOAT_EQ(title->getMaxWidth(), 100.f);
    // At 20 the caption is too wide for 100, so the size comes down until it fits. The label's own
    // font size stays the starting point and 14 is what is drawn.
    EXPECT_FLOAT_EQ(title->getFittedFontSize(), 14.f);
    EXPECT_FLOAT_EQ(layout->getOutlet<Label>("Small")->getFittedFontSize(), 7.f) << "the layout's own floor";
    EXPECT_FLOAT_EQ(layout->getOutlet<Label>("Free")->getFittedFontSize(), 20.f) << "no place: it runs";

    auto change = layout->getOutlet<ControlButton>("Change");
    // The short title fits its 100 at full size, so a given width alone does not shrink anything.
    EXPECT_FLOAT_EQ(change->getTitleLabel()->getFittedFontSize(), 20.f);
    // The width from the layout outlasts the title it came with: a longer title set later is
    // fitted anew.
    change->setTitle("Change heroes");   // 130 wide at 20
    EXPECT_LE(change->getTitleLabel()->getContentSize().width, 100.f);
    EXPECT_EQ(change->getTitleLabel()->getLayout().lines[0].text, "Change heroes") << "shrunk, not cut";

    // A caption on a sized button keeps inside its face without being told (130 wide at 20, 84
    // inside the face); one that says it has no place runs.
    EXPECT_FLOAT_EQ(layout->getOutlet<Label>("Caption")->getMaxWidth(), 84.f);
    EXPECT_FLOAT_EQ(layout->getOutlet<Label>("Caption")->getFittedFontSize(), 12.f);
    // An explicit maxWidth of 0 switches the limit off, which is not the same as leaving it out on
    // a sized button.
    EXPECT_FLOAT_EQ(layout->getOutlet<Label>("Badge")->getFittedFontSize(), 20.f);
}

TEST_F(LayoutReaderTest, WidgetFilesFindTheirChildrenByTagAndByName)
{
    write("layouts/UI/LoadingBar/LoadingBar_1.json", R"({
      "root": { "kind": "node", "name": "Panel", "children": [
        { "kind": "sprite", "name": "Back", "frame": "bar_bg.png", "children": [
          { "kind": "progressBar", "name": "ProgressBar_1", "tag": 1, "frame": "bar.png", "percent": 40 } ] },
        { "kind": "button", "tag": 3, "size": [40, 40] },
        { "kind": "textField", "tag": 11, "size": [100, 30], "maxLength": 6 } ] } })");
    // A widget comes back as its bare root node, without outlets or owner, so children are reached
    // by searching the tree.
    auto widget = LayoutReader::loadWidget("UI/LoadingBar/LoadingBar_1.ExportJson");
    ASSERT_TRUE(widget);
    // The bar sits two levels down, below "Back", so the search has to go deeper than direct
    // children. It returns a plain node, hence the cast.
    auto bar = std::dynamic_pointer_cast<ProgressTimer>(findNodeByTag(widget, 1));
    ASSERT_TRUE(bar) << "found below its parent";
    EXPECT_FLOAT_EQ(bar->getPercentage(), 40.f);
    bar->setPercentage(0.f);
    // Both searches must lead to the same node, not to equal copies.
    EXPECT_EQ(findNodeByName(widget, "ProgressBar_1"), bar);
    EXPECT_TRUE(std::dynamic_pointer_cast<ControlButton>(findNodeByTag(widget, 3)));
    EXPECT_TRUE(findNodeByTag(widget, 11));
    EXPECT_FALSE(findNodeByTag(widget, 99));
    // A failed widget load gives null and logs the same line as a failed layout, with the name as
    // it was asked for.
    EXPECT_FALSE(LayoutReader::loadWidget("UI/Nothing/Nothing.ExportJson"));
    EXPECT_TRUE(logged("Create CCB Fail:UI/Nothing/Nothing.ExportJson"));
}
