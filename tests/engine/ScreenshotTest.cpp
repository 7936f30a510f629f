// The off-screen SDL backend: what the scene draws ends up in the PNG, the right way up.
#include "engine/Backend.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/sdl/SdlImage.hpp"
#include "engine/sdl/SdlWindowChecks.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

class SdlOffscreenBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        backend = createSdlOffscreenBackend(BackendOptions{}, error);
        ASSERT_TRUE(backend) << error;
        auto& d = Director::getInstance();
        d.reset();
        SpriteFrameCache::getInstance().reset();
        d.setBackend(backend.get());
        scene = Scene::create();
        d.runWithScene(scene);
    }
    void TearDown() override
    {
        auto& d = Director::getInstance();
        d.reset();
        SpriteFrameCache::getInstance().reset();
        d.setBackend(nullptr);
    }

    // Draws one frame and reads the written picture back.
    ImagePixels shoot(const std::string& name)
    {
        Director::getInstance().frame(1.f / 60.f);
        const std::string path = folder / name;
        EXPECT_TRUE(backend->saveScreenshot(path));
        auto img = readImagePixels(path);
        EXPECT_TRUE(img.has_value());
        return img.value_or(ImagePixels{});
    }
    // The pixel under a design point (y up); the picture's rows run from the top.
    static Color4B at(const ImagePixels& img, float x, float y)
    {
        return img.at(static_cast<int>(x), img.height - 1 - static_cast<int>(y));
    }

    ScratchFolder folder;
    std::unique_ptr<Backend> backend;
    ScenePtr scene;
};

} // namespace

TEST_F(SdlOffscreenBackendTest, ScreenshotShowsTheNodesWhereTheyStand)
{
    auto ground = LayerColor::create({200, 0, 0, 255}, 640, 480);   // the lower half
    scene->addChild(ground);
    auto box = LayerColor::create({0, 200, 0, 255}, 100, 100);
    box->setPosition(500, 800);
    scene->addChild(box);
    auto shade = LayerColor::create({128, 128, 128, 255}, 100, 100);
    shade->setBlendMode(BlendMode::Multiply);
    shade->setPosition(0, 0);
    scene->addChild(shade);

    const ImagePixels img = shoot("nodes.png");
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 960);
    EXPECT_EQ(at(img, 300, 200), Color4B(200, 0, 0, 255));
    EXPECT_EQ(at(img, 550, 850), Color4B(0, 200, 0, 255));
    EXPECT_EQ(at(img, 300, 700), Color4B(0, 0, 0, 255)) << "the clear colour shows where nothing is drawn";
    const Color4B darkened = at(img, 50, 50);
    EXPECT_NEAR(darkened.r, 100, 2) << "a multiplying layer halves the red under it";
    EXPECT_EQ(darkened.g, 0);
}

TEST_F(SdlOffscreenBackendTest, ChineseTextLeavesInkInItsBox)
{
    auto label = Label::create("关卡胜利", {}, 48.f);
    label->setPosition(320, 480);
    scene->addChild(label);
    const Rect box = label->getBoundingBox();
    ASSERT_GT(box.size.width, 150.f) << "four Chinese characters at 48 points";

    const ImagePixels img = shoot("text.png");
    int inked = 0;
    for (float y = box.getMinY(); y < box.getMaxY(); y += 1.f)
        for (float x = box.getMinX(); x < box.getMaxX(); x += 1.f)
            if (at(img, x, y).r > 128)
                ++inked;
    const float boxArea = box.size.width * box.size.height;
    EXPECT_GT(inked, boxArea * 0.05f) << "glyphs are drawn";
    EXPECT_LT(inked, boxArea * 0.8f) << "glyphs, not a filled box";
}

// The fonts keep one open font per file for every size and outline: a line at one size, drawn
// after lines at other sizes and outlines in both files of a mixed line, is the line a fresh
// backend draws, pixel for pixel, and measures the same.
TEST(SdlOffscreenFontsTest, ALineDrawnAfterOtherSizesIsTheLineAFreshBackendDraws)
{
    struct Style {
        const char* font;
        float size;
        float outline;
    };
    const Style styles[] = {{"", 24.f, 0.f}, {"", 30.f, 2.f}, {"Comfortaa:bold", 18.f, 0.f},
                            {"Comfortaa:bold", 26.f, 1.5f}, {"", 18.f, 0.f}, {"", 24.f, 2.f}};
    const std::string_view text = "Gold 金币 x12";
    constexpr int kStyles = static_cast<int>(std::size(styles));
    auto rowOf = [](int i) { return 60.f + 120.f * static_cast<float>(i); };
    ScratchFolder folder;
    // Shows the lines in `order` (each in its own row), returns the picture and their measures.
    auto shoot = [&](const std::vector<int>& order, const std::string& name, std::vector<Size>& measured) {
        std::string error;
        auto backend = createSdlOffscreenBackend(BackendOptions{}, error);
        EXPECT_TRUE(backend) << error;
        if (!backend)
            return ImagePixels{};
        auto& d = Director::getInstance();
        d.reset();
        d.setBackend(backend.get());
        auto scene = Scene::create();
        d.runWithScene(scene);
        measured.assign(kStyles, Size{});
        for (int i : order) {
            const Style& s = styles[i];
            auto label = Label::create(text, s.font, s.size);
            if (s.outline > 0.f)
                label->enableOutline({0, 0, 255, 255}, s.outline);
            label->setPosition(320, rowOf(i));
            scene->addChild(label);
            const FontStyle style{s.font, s.size, s.outline};
            measured[static_cast<size_t>(i)] = {backend->fonts().measure(style, text).width, backend->fonts().lineHeight(style)};
        }
        d.frame(1.f / 60.f);
        EXPECT_TRUE(backend->saveScreenshot(folder / name));
        d.reset();
        d.setBackend(nullptr);
        return readImagePixels(folder / name).value_or(ImagePixels{});
    };
    std::vector<int> all, reversed;
    for (int i = 0; i < kStyles; ++i)
        all.push_back(i);
    reversed.assign(all.rbegin(), all.rend());
    std::vector<Size> sharedMeasures, againMeasures;
    const ImagePixels shared = shoot(all, "shared.png", sharedMeasures);
    const ImagePixels again = shoot(reversed, "reversed.png", againMeasures);
    ASSERT_EQ(shared.width, 640);
    for (int i = 0; i < kStyles; ++i) {
        SCOPED_TRACE(::testing::Message() << "style " << i);
        std::vector<Size> aloneMeasures;
        const ImagePixels alone = shoot({i}, "alone" + std::to_string(i) + ".png", aloneMeasures);
        ASSERT_EQ(alone.width, 640);
        EXPECT_EQ(sharedMeasures[static_cast<size_t>(i)].width, aloneMeasures[static_cast<size_t>(i)].width);
        EXPECT_EQ(sharedMeasures[static_cast<size_t>(i)].height, aloneMeasures[static_cast<size_t>(i)].height);
        EXPECT_EQ(againMeasures[static_cast<size_t>(i)].width, aloneMeasures[static_cast<size_t>(i)].width);
        int inked = 0, differing = 0, differingAgain = 0;
        const int top = alone.height - 1 - static_cast<int>(rowOf(i) + 50.f);
        for (int y = top; y < top + 100; ++y)
            for (int x = 0; x < alone.width; ++x) {
                inked += alone.at(x, y) != Color4B(0, 0, 0, 255);
                differing += shared.at(x, y) != alone.at(x, y);
                differingAgain += again.at(x, y) != alone.at(x, y);
            }
        EXPECT_GT(inked, 100) << "the line is drawn";
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(differingAgain, 0);
    }
}

TEST_F(SdlOffscreenBackendTest, GreySpriteDrawsItsImageInGreys)
{
    // Make a pure red picture with the backend itself, then draw it as a locked item.
    scene->addChild(LayerColor::create({220, 30, 30, 255}));
    shoot("red.png");
    scene->removeAllChildren();
    SpriteFrameCache::getInstance().reset();

    auto locked = Sprite::create(folder / "red.png");
    ASSERT_FALSE(locked->isPlaceholder());
    locked->setGrey(true);
    locked->setAnchorPoint({0, 0});
    scene->addChild(locked);
    auto plain = Sprite::create(folder / "red.png");
    plain->setAnchorPoint({0, 0});
    plain->setScale(0.25f);
    scene->addChild(plain);

    const ImagePixels img = shoot("grey.png");
    const Color4B grey = at(img, 400, 600);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    EXPECT_GT(grey.r, 40);
    EXPECT_EQ(at(img, 50, 50), Color4B(220, 30, 30, 255)) << "the same texture still draws in colour";
}

// A texture keeps no decoded copy of its picture: the grey copy, asked for later, reads the file
// again (here changed on disk meanwhile, so its greys show which pixels it came from).
TEST_F(SdlOffscreenBackendTest, AGreyCopyIsDecodedAgainFromTheFile)
{
    scene->addChild(LayerColor::create({220, 30, 30, 255}));
    shoot("red.png");
    scene->removeAllChildren();
    scene->addChild(LayerColor::create({30, 30, 220, 255}));
    shoot("blue.png");
    scene->removeAllChildren();
    SpriteFrameCache::getInstance().reset();

    auto sprite = Sprite::create(folder / "red.png");
    ASSERT_FALSE(sprite->isPlaceholder());
    sprite->setAnchorPoint({0, 0});
    scene->addChild(sprite);
    EXPECT_EQ(at(shoot("colour.png"), 300, 300), Color4B(220, 30, 30, 255));
    std::filesystem::copy_file(folder / "blue.png", folder / "red.png", std::filesystem::copy_options::overwrite_existing);
    sprite->setGrey(true);
    const Color4B grey = at(shoot("grey-again.png"), 300, 300);
    EXPECT_NEAR(grey.r, (30 * 299 + 30 * 587 + 220 * 114) / 1000, 2) << "the greys of the file as it is now";
    EXPECT_EQ(grey.r, grey.b);
    sprite->setGrey(false);
    EXPECT_EQ(at(shoot("colour-again.png"), 300, 300), Color4B(220, 30, 30, 255)) << "the colour texture is the one loaded";
}

// The window backend on SDL's dummy video driver: a software renderer without vsync, as on a
// machine without a GPU.
TEST(SdlWindowBackendTest, AStillScreenIsDrawnOnceAndAChangeOrAnUncoveredWindowDrawsAgain)
{
    const char* before = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    const BackendOptions options;
    auto backend = createSdlWindowBackend(options, error);
    ASSERT_TRUE(backend) << error;
    auto& d = Director::getInstance();
    d.reset();
    d.setBackend(backend.get());
    auto scene = Scene::create();
    auto box = LayerColor::create({0, 200, 0, 255}, 100, 100);
    scene->addChild(box);
    auto label = Label::create("1", "", 30.f);
    label->setPosition(320, 480);
    scene->addChild(label);
    d.runWithScene(scene);

    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i)
            d.frame(1.f / 60.f);
        return sdl::framesDrawn(*backend);
    };
    // The window's own first events (shown, exposed) come with the first frames.
    const uint64_t first = run(3);
    EXPECT_GE(first, 1u);
    EXPECT_EQ(run(30), first) << "thirty frames of a still screen are not rasterised again";
    box->setPosition(10, 0);
    EXPECT_EQ(run(5), first + 1) << "a node that moved";
    label->setString("2");
    EXPECT_EQ(run(5), first + 2) << "a text that changed";
    box->setColor({0, 100, 0});
    EXPECT_EQ(run(5), first + 3) << "a colour that changed";
    // The window uncovered: what it showed is gone and the same frame is drawn again.
    ASSERT_TRUE(sdl::queueWindowUncovered(*backend));
    EXPECT_EQ(run(5), first + 4);

    // A screenshot after left-out frames still holds the frame on screen (the design area fills
    // the window: 0.75 pixels a point).
    ScratchFolder folder;
    ASSERT_TRUE(backend->saveScreenshot(folder / "window.png"));
    const auto img = readImagePixels(folder / "window.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, options.windowWidth);
    EXPECT_EQ(img->at(static_cast<int>(50 * 0.75f), options.windowHeight - 1 - static_cast<int>(50 * 0.75f)), Color4B(0, 100, 0, 255));
    EXPECT_EQ(img->at(static_cast<int>(300 * 0.75f), options.windowHeight - 1 - static_cast<int>(50 * 0.75f)), Color4B(0, 0, 0, 255));

    d.reset();
    d.setBackend(nullptr);
    backend.reset();
    if (saved.empty())
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
}
