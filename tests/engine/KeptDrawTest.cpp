// The headless renderer counts a still subtree's calls again instead of walking it: after every kind
// of change a frame counts what a fresh walk of the whole tree counts.
#include "engine/Armature.hpp"
#include "engine/Backend.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/Sprite.hpp"
#include "tests/engine/RecordingRenderer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A sprite that says how often it was asked to draw.
class CountedSprite : public Sprite {
public:
    // Goes up when the sprite is really walked and stays put when its call is counted from a plan,
    // so the tests compare it before and after a frame.
    int draws = 0;

protected:
    void draw(Renderer& renderer, const DrawState& state) override
    {
        ++draws;
        Sprite::draw(renderer, state);
    }
};

// Draws a quad each frame from what no setter tells of, as a node run by a clock does: never kept,
// so its parent is walked every frame and counts its still children from its plan.
class Ticker : public Node {
public:
    // Grows with each walk of this node, in contrast to a still CountedSprite beside it.
    int draws = 0;

protected:
    void draw(Renderer& renderer, const DrawState& state) override
    {
        ++draws;
        // The corners of a unit square, given in order round its edge and placed by the node's
        // world transform. Together they make one quad, so the ticker adds one call to a count.
        // Its colour is fixed, so a parent's opacity of 0 does not take that call away.
        const Vec2 corners[4] = {state.world.apply({0, 0}), state.world.apply({1, 0}), state.world.apply({1, 1}),
                                 state.world.apply({0, 1})};
        drawQuad(renderer, nullptr, corners, Color4B(255, 255, 255, 255));
    }
};

// What one frame showed, in a form that both ways of counting can fill in. Equality covers both
// fields, so a matching number of calls with a wrong number of placeholders still fails.
struct Counts {
    size_t calls = 0;
    int placeholders = 0;
    bool operator==(const Counts&) const = default;
};

// Builds one small tree and offers two counts of it: kept() through the Director and the headless
// renderer, fresh() through a new recorder. A test changes the tree and requires the two to agree.
class KeptDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Director is shared between tests, so it starts from a reset before it is given this
        // test's backend and scene.
        Director::getInstance().reset();
        backend = createNullBackend(BackendOptions{});
        Director::getInstance().setBackend(backend.get());
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        // The frame is 20 by 20; the cap insets used further down are measured against that width.
        frame = SpriteFrame::create(std::make_shared<testsupport::RecordingRenderer::FakeTexture>(20, 20), "a.png");
        SpriteFrameCache::getInstance().addSpriteFrame(frame, "kept_a");

        // scene > panel > (row > (icon, probe), caption, ticker), shade; hidden > sprite
        panel = Node::create();
        row = Node::create();
        icon = Sprite::createWithSpriteFrame(frame);
        probe = std::make_shared<CountedSprite>();
        probe->setSpriteFrame(frame);
        caption = Label::create("two\nlines");
        shade = LayerColor::create({0, 0, 0, 128}, 100, 100);
        hidden = Node::create();
        // The hidden parent holds a visible sprite, so the tree has one call that is left out
        // until the parent is shown.
        hidden->setVisible(false);
        hidden->addChild(Sprite::createWithSpriteFrame(frame));
        scene->addChild(panel);
        panel->addChild(row);
        row->addChild(icon);
        row->addChild(probe);
        panel->addChild(caption);
        panel->addChild(ticker);
        scene->addChild(shade, 5);
        scene->addChild(hidden);
    }
    void TearDown() override
    {
        SpriteFrameCache::getInstance().removeSpriteFrame("kept_a");
        Director::getInstance().reset();
        // The Director holds a plain pointer to a backend that this fixture owns. It must be
        // cleared here, before the fixture's members are destroyed.
        Director::getInstance().setBackend(nullptr);
    }

    // Draws a real frame, so the renderer may reuse what it kept from the frame before. Calling it
    // twice without a change between tests exactly that reuse.
    Counts kept()
    {
        Director::getInstance().drawScene();
        const Renderer& r = backend->renderer();
        return {static_cast<size_t>(r.drawCallsThisFrame()), r.placeholdersThisFrame()};
    }
    // Every node walked and drawn, nothing kept.
    Counts fresh()
    {
        // The recorder is new at each call and so has nothing to reuse. Its walk does draw the
        // probe and the ticker, so their draw counters rise here too.
        testsupport::RecordingRenderer all;
        all.beginFrame({});
        scene->visit(all, DrawState{});
        return {all.calls.size(), all.placeholdersThisFrame()};
    }

    std::unique_ptr<Backend> backend;
    ScenePtr scene;
    SpriteFramePtr frame;
    NodePtr panel, row, hidden;
    SpritePtr icon;
    std::shared_ptr<CountedSprite> probe;
    std::shared_ptr<Label> caption;
    std::shared_ptr<LayerColor> shade;
    // Made with the fixture itself, because SetUp adds it to the panel without creating it.
    std::shared_ptr<Ticker> ticker = std::make_shared<Ticker>();
};

} // namespace

TEST_F(KeptDrawTest, AStillTreeIsCountedWithoutDrawingItAgain)
{
    const Counts first = kept();
    EXPECT_EQ(first, fresh());
    EXPECT_EQ(first.calls, 6u) << "two sprites, two lines, the ticker, the shade";
    // Read after fresh(), whose walk also draws the probe; taken earlier, the number would be too
    // low and the checks below would fail.
    const int draws = probe->draws;
    const int ticks = ticker->draws;
    EXPECT_EQ(kept(), first);
    EXPECT_EQ(kept(), first);
    EXPECT_EQ(probe->draws, draws) << "the still sprite was counted, not drawn";
    EXPECT_EQ(ticker->draws, ticks + 2) << "what is not tracked is drawn every frame";
    // What a node counts does not hang on where it stands, turns or its tint: moves are not walked.
    panel->setPosition(10, 0);
    EXPECT_EQ(kept(), first);
    EXPECT_EQ(probe->draws, draws) << "a parent's place does not change what a subtree counts";
    // Place, rotation, a mirrored scale and colour are changed together and one frame is drawn.
    // None of them can add or remove a call, so the probe must not be drawn for any of them.
    probe->setPosition(3, 3);
    probe->setRotation(30);
    probe->setScale(2, -1);
    probe->setColor({10, 20, 30});
    EXPECT_EQ(kept(), first);
    EXPECT_EQ(probe->draws, draws) << "nor its own";
    // An opacity of 10 still shows the sprite, so the count stays at 6. Opacity can take a sprite
    // out of the count, though, so a change to it costs one walk.
    probe->setOpacity(10);
    EXPECT_EQ(kept(), first);
    EXPECT_EQ(probe->draws, draws + 1) << "a new opacity is drawn again";
}

// The cases run in order on one tree, and each starts from what the last one left. A case that is
// added, removed or moved can therefore change the deltas of those after it.
TEST_F(KeptDrawTest, EveryChangeIsCountedAsAFreshWalkCountsIt)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        std::optional<int> delta; // calls after the change minus calls before, when it is plain
    };
    // These nodes are made ahead of the table and captured by reference. The pointers here keep
    // them alive while they are out of the tree, so a later case can still use them.
    auto extra = Sprite::createWithSpriteFrame(frame);
    // A nine-slice draws three columns by three rows, 9 calls. Insets that start at 0 and span 20
    // of the frame's 20 leave no side columns, so 3 calls remain and the delta is -6. Removing it
    // later then takes away 3.
    auto nine = Scale9Sprite::createWithSpriteFrame(frame);
    // The bar is one call when it shows something and none at zero, so going from 50 to 80 percent
    // alters its size but not the count. At a millionth of a percent its span is lost in rounding;
    // with a change rate of zero it keeps its full size and is drawn again.
    auto bar = ProgressTimer::create(Sprite::createWithSpriteFrame(frame));
    // The first rows take the calls from 6 to 5, 6, 7, 6 and 4, the last step losing both the icon
    // and the probe. Near the end, fading the panel takes away those two sprites but not the
    // ticker. Rows without a delta are still compared with a fresh walk.
    const std::vector<Case> cases = {
        {"a leaf hidden", [&] { icon->setVisible(false); }, -1},
        {"the leaf shown again", [&] { icon->setVisible(true); }, 1},
        {"a hidden subtree shown", [&] { hidden->setVisible(true); }, 1},
        {"and hidden again", [&] { hidden->setVisible(false); }, -1},
        {"an ancestor faded out", [&] { row->setOpacity(0); }, -2},
        {"its fade no longer passed down", [&] { row->setCascadeOpacityEnabled(false); }, 2},
        {"passed down again", [&] { row->setCascadeOpacityEnabled(true); }, -2},
        {"faded in", [&] { row->setOpacity(40); }, 2},
        {"a child added deep down", [&] { row->addChild(extra); }, 1},
        {"moved in front of its siblings", [&] { extra->setLocalZOrder(-1); }, 0},
        {"reordered behind them", [&] { row->reorderChild(extra, 3); }, 0},
        {"removed", [&] { extra->removeFromParent(); }, -1},
        {"a nine-slice added", [&] { row->addChild(nine); }, 9},
        {"its middle the frame's whole width", [&] { nine->setCapInsets(Rect(0, 5, 20, 10)); }, -6},
        {"a nine-slice's frame that is missing", [&] { nine->setSpriteFrame(nullptr, "kept_nine"); }, std::nullopt},
        {"its frame back", [&] { nine->setSpriteFrame(frame); }, std::nullopt},
        {"the nine-slice removed", [&] { nine->removeFromParent(); }, -3},
        {"an empty bar added", [&] { row->addChild(bar); }, 0},
        {"filled halfway", [&] { bar->setPercentage(50); }, 1},
        {"filled further", [&] { bar->setPercentage(80); }, 0},
        {"emptied", [&] { bar->setPercentage(0); }, -1},
        {"a sweep a third round", [&] { bar->setType(ProgressTimer::Type::Radial); bar->setPercentage(30); }, 1},
        // Too thin for the bar's span to differ from nothing, until the bar no longer shrinks with it.
        {"a bar of a sliver", [&] { bar->setType(ProgressTimer::Type::Bar); bar->setPercentage(1e-6f); }, -1},
        {"the sliver's bar at full width", [&] { bar->setBarChangeRate({0, 0}); }, 1},
        {"the bar's sprite gone", [&] { bar->setSprite(nullptr); }, -1},
        {"the bar removed", [&] { bar->removeFromParent(); }, 0},
        {"a frame that is missing", [&] { icon->setSpriteFrame("kept_missing"); }, std::nullopt},
        {"the frame back", [&] { icon->setSpriteFrame("kept_a"); }, std::nullopt},
        {"an empty sprite frame", [&] { icon->setSpriteFrame(SpriteFramePtr()); }, -1},
        {"a frame again", [&] { icon->setSpriteFrame(frame); }, 1},
        {"a caption of one line", [&] { caption->setString("one"); }, -1},
        {"an outlined caption", [&] { caption->enableOutline({0, 0, 0, 255}, 2.f); }, 1},
        {"an empty caption", [&] { caption->setString(""); }, -2},
        {"the shade not filled", [&] { shade->setFillEnabled(false); }, -1},
        {"the panel faded", [&] { panel->setOpacity(0); }, -2},
        {"the panel back with a grey sprite", [&] { panel->setOpacity(255); probe->setGrey(true); }, 2},
        {"the ticker gone", [&] { ticker->removeFromParent(); }, -1},
        {"the ticker back behind the others", [&] { panel->addChild(ticker, -1); }, 1},
        {"all children of the panel gone", [&] { panel->removeAllChildren(); }, -3},
    };
    Counts before = kept();
    for (const auto& c : cases) {
        c.change();
        // The expected count comes from the whole walk, and the delta is checked against it before
        // the kept count is taken. A wrong number in the table and a stale count in the renderer
        // therefore show up as different failures.
        const Counts want = fresh();
        if (c.delta) {
            EXPECT_EQ(static_cast<int>(want.calls) - static_cast<int>(before.calls), *c.delta) << c.what;
        }
        const Counts got = kept();
        EXPECT_EQ(got, want) << c.what;
        // The frame after the change may already be counted from what was kept during it, so a
        // plan stored wrongly shows up here and not in the check above.
        EXPECT_EQ(kept(), want) << c.what << ", the frame after";
        before = got;
    }
}

// A stand-in's label is listed with each frame's count, so a subtree that shows one is not kept;
// another renderer counts from a walk of its own.
TEST_F(KeptDrawTest, StandInsAndANewRendererAreCountedAfresh)
{
    icon->setSpriteFrame("kept_missing");
    const Counts first = kept();
    EXPECT_EQ(first.placeholders, 1);
    EXPECT_EQ(kept(), first);
    // Calling front() on an empty list is undefined, so the test must end here if no label was
    // listed.
    ASSERT_FALSE(backend->renderer().placeholderLabelsThisFrame().empty());
    EXPECT_EQ(backend->renderer().placeholderLabelsThisFrame().front(), "kept_missing");

    // This backend is local to the test. The fixture's own is put back at the end, before this one
    // is destroyed, so that the Director is not left with a dangling pointer.
    auto other = createNullBackend(BackendOptions{});
    Director::getInstance().setBackend(other.get());
    const int draws = probe->draws;
    Director::getInstance().drawScene();
    EXPECT_EQ(other->renderer().drawCallsThisFrame(), static_cast<int>(first.calls));
    EXPECT_EQ(probe->draws, draws + 1) << "drawn for the new renderer";
    Director::getInstance().setBackend(backend.get());
}

// An armature is counted without posing its bones while its movement cannot change what it draws.
// Two twins get the same steps and the same changes from the game; one is only ever counted by the
// headless renderer, the other only walked whole, so a count gone stale shows at the frame it does.
namespace {

// The movements run opacity in different ways. "walk" holds it steady, "blink" reaches zero
// between frames 10 and 20 and returns, "dim" stops at 120, and "pulse" starts each round from
// zero. "swap" changes displays, where -1 shows none, and "spare" begins with none. "hit" carries
// the event that the fixture's handler answers.
constexpr const char* kTwinDescription = R"({
  "name": "kept_twin", "size": [60, 60],
  "bones": [ { "name": "body", "offset": [0, 10] },
             { "name": "arm", "parent": "body", "offset": [20, 0] },
             { "name": "glow", "offset": [-5, 5] },
             { "name": "fx", "offset": [0, 30] },
             { "name": "spare", "offset": [5, 5], "display": -1 } ],
  "skins": { "body": ["kept_a"], "arm": ["kept_a"], "fx": ["kept_a", "kept_a"], "spare": ["kept_a"], "glow": ["kept_a"] },
  "movements": [
    { "name": "walk", "duration": 20, "loop": true,
      "bones": { "body": [ { "frame": 0, "rotation": -5 }, { "frame": 10, "rotation": 5 }, { "frame": 20, "rotation": -5 } ],
                 "arm": [ { "frame": 0, "offset": [0, 0], "opacity": 200 }, { "frame": 20, "offset": [4, 2], "opacity": 200 } ] } },
    { "name": "blink", "duration": 30,
      "bones": { "fx": [ { "frame": 0 }, { "frame": 10, "opacity": 0 }, { "frame": 20, "opacity": 0 }, { "frame": 30 } ] } },
    { "name": "dim", "duration": 30, "loop": true,
      "bones": { "fx": [ { "frame": 0 }, { "frame": 15, "opacity": 120, "tween": "ease" }, { "frame": 30 } ],
                 "arm": [ { "frame": 0, "opacity": 0 } ] } },
    { "name": "swap", "duration": 20,
      "bones": { "fx": { "every": 4, "displays": [1, -1, 0] }, "spare": [ { "frame": 0 }, { "frame": 10, "display": 0 } ] } },
    { "name": "hit", "duration": 12, "events": [ { "frame": 5, "name": "drop" } ] },
    { "name": "burst", "duration": 30,
      "bones": { "fx": [ { "frame": 0 }, { "frame": 8 }, { "frame": 20, "opacity": 0 } ],
                 "glow": [ { "frame": 0, "opacity": 0 }, { "frame": 4 }, { "frame": 22, "opacity": 180 }, { "frame": 30, "opacity": 0 } ] } },
    { "name": "pulse", "duration": 20, "loop": true,
      "bones": { "fx": [ { "frame": 0, "opacity": 0 }, { "frame": 5 }, { "frame": 20 } ] } },
    { "name": "fadeout", "duration": 40,
      "bones": { "fx": [ { "frame": 0 }, { "frame": 40, "opacity": 0, "tween": "easeOut" } ] } },
    { "name": "rest", "duration": 10, "loop": true } ] })";

// Adds two armatures of the same description to the base tree. Both stand in the running scene, so
// one tick of the Director steps them alike.
class KeptArmatureTest : public KeptDrawTest {
protected:
    struct Twin {
        // A plain parent for the armature, from which each twin is visited on its own, apart from
        // the rest of the scene.
        NodePtr holder;
        ArmaturePtr armature;
    };
    void SetUp() override
    {
        // The base must run first: it makes the scene the twins are added to and registers
        // "kept_a", the frame their skins name.
        KeptDrawTest::SetUp();
        ArmatureDataManager::getInstance().reset();
        ArmatureDataManager::getInstance().addArmatureData(parseArmatureFile(kTwinDescription), "kept_twin.json");
        for (Twin* t : {&counted, &walked}) {
            t->holder = Node::create();
            t->armature = Armature::create("kept_twin");
            t->holder->addChild(t->armature);
            scene->addChild(t->holder);
            // The handler gets the armature whose event fired, so the same function serves both
            // twins. It takes the display of "fx" away in the middle of a step, which the next
            // count has to notice.
            t->armature->getAnimation().setFrameEventCallFunc([](Armature& a, const std::string&, int) {
                a.getBone("fx")->changeDisplayWithIndex(-1);
            });
        }
    }
    void TearDown() override
    {
        // Lets go of the fixture's own handles to both twins before the shared armature data is
        // reset.
        counted = walked = {};
        ArmatureDataManager::getInstance().reset();
        KeptDrawTest::TearDown();
    }
    // The game's change, made to both twins.
    void both(const std::function<void(Armature&)>& change)
    {
        // The same function runs once per twin, so a node it captured from outside would be handed
        // to both. Changes that add a display therefore create it inside the function.
        change(*counted.armature);
        change(*walked.armature);
    }
    // Visits one twin in a frame of its own without the Director, so the result leaves out the
    // rest of the scene. The renderer is the same at each call, which lets it reuse its earlier
    // counts.
    Counts countedNow()
    {
        Renderer& r = backend->renderer();
        r.beginFrame({});
        counted.holder->visit(r, DrawState{});
        return {static_cast<size_t>(r.drawCallsThisFrame()), r.placeholdersThisFrame()};
    }
    // The counterpart of countedNow(): a new recorder each time, so this twin is walked in full at
    // every frame.
    Counts walkedNow()
    {
        testsupport::RecordingRenderer all;
        all.beginFrame({});
        walked.holder->visit(all, DrawState{});
        return {all.calls.size(), all.placeholdersThisFrame()};
    }

    Twin counted, walked;
};

} // namespace

// The cases run on from one another, as a game's changes would: the movement, speed and opacity
// left by one are the start of the next. The counts are compared at every tick, because a stale
// count could be right again by the end of a fade.
TEST_F(KeptArmatureTest, EveryKindOfArmatureChangeIsCountedAsAWholeWalkCountsIt)
{
    struct Case {
        const char* what;
        std::function<void(Armature&)> change;
        // How many ticks are checked after the change. Fades get more ticks than their movement
        // has frames, such as 35 for the 30 of "blink", so its end is covered as well.
        int frames;
        bool afterStep = false;   // made between a step and the count, as a handler of the game's would
    };
    const auto bone = [](Armature& a, const char* name) { return a.getBone(name); };
    const auto withFaintChild = [this](Armature& a) {
        auto display = Sprite::createWithSpriteFrame(frame);
        auto faint = Sprite::createWithSpriteFrame(frame);
        // With "dim" at its lowest, 120, the child's share is 1 x 120 / 255, about 0.47 and less
        // than one step of opacity, while the display above it is still plain to see. A count that
        // looked at the display's own opacity alone would miss the child.
        faint->setOpacity(1);
        display->addChild(faint);
        a.getBone("fx")->addDisplay(display, 0);
        a.getAnimation().play("dim");
    };
    const std::vector<Case> cases = {
        {"a still armature", [](Armature&) {}, 3},
        {"a movement that keeps its bones' opacity", [](Armature& a) { a.getAnimation().play("walk"); }, 25},
        {"a keyed bone the game fades out", [&](Armature& a) { bone(a, "arm")->setOpacity(0); }, 3},
        {"and its keys bring back", [](Armature&) {}, 2},
        {"a bone the game hides", [&](Armature& a) { bone(a, "body")->setVisible(false); }, 3},
        {"and shows again", [&](Armature& a) { bone(a, "body")->setVisible(true); }, 3},
        {"a fade out and in again", [](Armature& a) { a.getAnimation().play("blink"); }, 35},
        {"a fade that never reaches nothing, and a bone keyed out", [](Armature& a) { a.getAnimation().play("dim"); }, 32},
        {"two bones fading out in turn", [](Armature& a) { a.getAnimation().play("burst"); }, 32},
        {"a fade in at the start of each round of a loop", [](Armature& a) { a.getAnimation().play("pulse"); }, 45},
        {"the loop at twice the speed", [](Armature& a) { a.getAnimation().setSpeedScale(2.f); }, 25},
        {"and back to its start", [](Armature& a) { a.getAnimation().setSpeedScale(1.f); a.getAnimation().gotoAndPlay(1); }, 8},
        {"the same fade under a faint parent", [](Armature& a) { a.setOpacity(3); }, 32},
        {"the parent back", [](Armature& a) { a.setOpacity(255); }, 2},
        {"a fading bone the game sets apart from its keys once posed",
         [&](Armature& a) {
             (void)bone(a, "fx")->getPosition();
             // The position is read first so that the bone is posed from its keys before this
             // opacity is set. The other way round, posing could write the keyed opacity over it.
             bone(a, "fx")->setOpacity(0);
         },
         3, true},
        {"a fade over a display with a faint child of its own", withFaintChild, 32},
        {"keys that show another display and none", [](Armature& a) { a.getAnimation().play("swap"); }, 22},
        {"a frame event that takes a display away", [](Armature& a) { a.getAnimation().play("hit"); }, 12},
        {"a display the game shows", [&](Armature& a) { bone(a, "fx")->changeDisplayWithIndex(0); }, 2},
        {"a fading movement paused", [](Armature& a) { a.getAnimation().play("dim"); a.getAnimation().pause(); }, 3},
        {"resumed", [](Armature& a) { a.getAnimation().resume(); }, 10},
        {"stopped mid-fade", [](Armature& a) { a.getAnimation().stop(); }, 3},
        {"a movement that keys nothing puts every bone back", [](Armature& a) { a.getAnimation().play("rest"); }, 3},
        {"the armature faded out", [](Armature& a) { a.setOpacity(0); }, 2},
        {"and back", [](Armature& a) { a.setOpacity(255); }, 2},
        {"two movements in one step", [](Armature& a) { a.getAnimation().play("blink"); a.getAnimation().gotoAndPlay(12); }, 3},
        {"a display the game replaces", [&](Armature& a) { bone(a, "fx")->addDisplay(Node::create(), 0); }, 2},
    };
    // The twins must agree before anything is changed; otherwise the failures below would say
    // nothing about the cases they name.
    ASSERT_EQ(countedNow(), walkedNow());
    for (const auto& c : cases) {
        if (!c.afterStep)
            both(c.change);
        for (int f = 0; f < c.frames; ++f) {
            Director::getInstance().tick(1.f / 60.f);
            // The late change is made once, after the first tick and before either twin is
            // counted. The remaining ticks then check what the keys make of it.
            if (c.afterStep && f == 0)
                both(c.change);
            const Counts want = walkedNow();
            EXPECT_EQ(countedNow(), want) << c.what << ", frame " << f;
        }
    }
}

TEST_F(KeptArmatureTest, AMovementThatKeepsItsOpacityIsCountedWithoutPosingTheBones)
{
    // Each twin gets a sprite of its own, since a node has one parent. The draws of this one tell
    // about the counted armature alone, because walkedNow() draws the other.
    auto probe = std::make_shared<CountedSprite>();
    probe->setSpriteFrame(frame);
    auto twin = std::make_shared<CountedSprite>();
    twin->setSpriteFrame(frame);
    counted.armature->getBone("body")->addDisplay(probe, 0);
    walked.armature->getBone("body")->addDisplay(twin, 0);
    both([](Armature& a) {
        a.getAnimation().play("walk");
        a.setPosition(40, 40);
    });
    // Three frames are counted before the draws are noted, so that the walk which the new display
    // and movement call for is already over.
    for (int f = 0; f < 3; ++f) {
        Director::getInstance().tick(1.f / 60.f);
        EXPECT_EQ(countedNow(), walkedNow());
    }
    const int draws = probe->draws;
    for (int f = 0; f < 30; ++f) {
        Director::getInstance().tick(1.f / 60.f);
        // Both twins move by the same steps, from x = 40 to 69, which keeps their final transforms
        // comparable.
        both([f](Armature& a) { a.setPosition(40.f + static_cast<float>(f), 40.f); });
        EXPECT_EQ(countedNow(), walkedNow());
    }
    EXPECT_EQ(probe->draws, draws) << "neither moving nor posing the armature walks it again";
    // The pose read afterwards is the one the walked twin drew.
    const Transform a = probe->getNodeToWorldTransform(), b = twin->getNodeToWorldTransform();
    // The counted twin was not drawn during those 30 frames, so reading its transform has to bring
    // the pose up to date by itself. Comparing with the twin that was walked at each frame shows
    // whether skipping the work left the pose behind.
    EXPECT_FLOAT_EQ(a.a, b.a);
    EXPECT_FLOAT_EQ(a.b, b.b);
    EXPECT_FLOAT_EQ(a.tx, b.tx);
    EXPECT_FLOAT_EQ(a.ty, b.ty);
}

TEST_F(KeptArmatureTest, ABoneFadingOutIsCountedWithoutWalkingItUntilItsDisplayVanishes)
{
    auto probe = std::make_shared<CountedSprite>();
    probe->setSpriteFrame(frame);
    counted.armature->getBone("fx")->addDisplay(probe, 0);
    // The walked twin needs the same number of displays, not a counter, so a plain sprite does.
    walked.armature->getBone("fx")->addDisplay(Sprite::createWithSpriteFrame(frame), 0);
    both([](Armature& a) { a.getAnimation().play("fadeout"); });
    // Taken before the first tick, while "fx" still shows its display; the last check measures
    // against it.
    const Counts start = walkedNow();
    int walks = 0;
    // Fifty ticks against a fade of 40 frames, so the loop also covers frames after the display
    // has gone.
    for (int f = 0; f < 50; ++f) {
        const int draws = probe->draws;
        Director::getInstance().tick(1.f / 60.f);
        const Counts want = walkedNow();
        EXPECT_EQ(countedNow(), want) << "frame " << f;
        // Adds 1 for a frame in which the probe was drawn at all, so this counts frames with a
        // walk and not single draws.
        walks += probe->draws != draws;
    }
    EXPECT_EQ(walkedNow().calls + 1, start.calls) << "the fade took its display away";
    // Without the plan the probe would be drawn at each frame where it still shows, far more than
    // 3 of the 50. The equality inside the loop guards the other side, that skipping those walks
    // never gives a wrong count.
    EXPECT_LE(walks, 3) << "walked as the fade starts and as its display vanishes, not at every frame between";
}
