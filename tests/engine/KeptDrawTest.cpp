// The headless renderer counts a still subtree's calls again instead of walking it: after every kind
// of change a frame counts what a fresh walk of the whole tree counts.
#include "engine/Backend.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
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
    int draws = 0;

protected:
    void draw(Renderer& renderer, const DrawState& state) override
    {
        ++draws;
        const Vec2 corners[4] = {state.world.apply({0, 0}), state.world.apply({1, 0}), state.world.apply({1, 1}),
                                 state.world.apply({0, 1})};
        drawQuad(renderer, nullptr, corners, Color4B(255, 255, 255, 255));
    }
};

struct Counts {
    size_t calls = 0;
    int placeholders = 0;
    bool operator==(const Counts&) const = default;
};

class KeptDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance().reset();
        backend = createNullBackend(BackendOptions{});
        Director::getInstance().setBackend(backend.get());
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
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
        Director::getInstance().setBackend(nullptr);
    }

    Counts kept()
    {
        Director::getInstance().drawScene();
        const Renderer& r = backend->renderer();
        return {static_cast<size_t>(r.drawCallsThisFrame()), r.placeholdersThisFrame()};
    }
    // Every node walked and drawn, nothing kept.
    Counts fresh()
    {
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
    std::shared_ptr<Ticker> ticker = std::make_shared<Ticker>();
};

} // namespace

TEST_F(KeptDrawTest, AStillTreeIsCountedWithoutDrawingItAgain)
{
    const Counts first = kept();
    EXPECT_EQ(first, fresh());
    EXPECT_EQ(first.calls, 6u) << "two sprites, two lines, the ticker, the shade";
    const int draws = probe->draws;
    const int ticks = ticker->draws;
    EXPECT_EQ(kept(), first);
    EXPECT_EQ(kept(), first);
    EXPECT_EQ(probe->draws, draws) << "the still sprite was counted, not drawn";
    EXPECT_EQ(ticker->draws, ticks + 2) << "what is not tracked is drawn every frame";
    // A move of an ancestor draws it again (its place is part of what it drew last).
    panel->setPosition(10, 0);
    EXPECT_EQ(kept(), first);
    EXPECT_EQ(probe->draws, draws) << "a parent's place does not change what a subtree counts";
    probe->setPosition(3, 3);
    EXPECT_EQ(kept(), first);
    EXPECT_EQ(probe->draws, draws + 1);
}

TEST_F(KeptDrawTest, EveryChangeIsCountedAsAFreshWalkCountsIt)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        std::optional<int> delta; // calls after the change minus calls before, when it is plain
    };
    auto extra = Sprite::createWithSpriteFrame(frame);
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
        const Counts want = fresh();
        if (c.delta) {
            EXPECT_EQ(static_cast<int>(want.calls) - static_cast<int>(before.calls), *c.delta) << c.what;
        }
        const Counts got = kept();
        EXPECT_EQ(got, want) << c.what;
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
    ASSERT_FALSE(backend->renderer().placeholderLabelsThisFrame().empty());
    EXPECT_EQ(backend->renderer().placeholderLabelsThisFrame().front(), "kept_missing");

    auto other = createNullBackend(BackendOptions{});
    Director::getInstance().setBackend(other.get());
    const int draws = probe->draws;
    Director::getInstance().drawScene();
    EXPECT_EQ(other->renderer().drawCallsThisFrame(), static_cast<int>(first.calls));
    EXPECT_EQ(probe->draws, draws + 1) << "drawn for the new renderer";
    Director::getInstance().setBackend(backend.get());
}
