// Sprites and their frames: sheets, purges and pins, and the placeholder that stands in for missing art.
#include "engine/Armature.hpp"
#include "engine/Backend.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "tests/engine/RecordingRenderer.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

namespace {

// Checks what sprites draw and which frames and pictures the SpriteFrameCache keeps, without a
// window or real art. The fixture writes small sheets and bare PNG headers into a scratch folder,
// the cache loads them under a null backend, and a RecordingRenderer catches the triangles a node
// sends when visited. The placeholder tests read those recorded calls; the cache tests load, pin,
// purge and replace sheets and then ask what is left. Director and SpriteFrameCache are
// singletons, so both are reset before and after each test to keep one test's scene and frames out
// of the next.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = createNullBackend(BackendOptions{});
        auto& d = Director::getInstance();
        d.reset();
        d.setBackend(backend.get());
        SpriteFrameCache::getInstance().reset();
        scene = Scene::create();
        d.runWithScene(scene);
    }
    void TearDown() override
    {
        // The director and the cache are reset while the backend is still set. The director was
        // given a bare pointer, so it is cleared last, before the fixture destroys `backend`.
        Director::getInstance().reset();
        SpriteFrameCache::getInstance().reset();
        Director::getInstance().setBackend(nullptr);
    }

    void write(const std::string& name, const std::string& content)
    {
        // Binary mode keeps the \r\n in the PNG signature as it is on every platform. The stream
        // is a temporary, so the file is closed and complete when the statement ends.
        std::ofstream(folder / name, std::ios::binary) << content;
    }
    // The headless renderer reads only a PNG's header for its size.
    void writePngHeader(const std::string& name, int w, int h)
    {
        std::string bytes = "\x89PNG\r\n\x1a\n";
        // The length is passed because the literal begins with zero bytes, where a plain C string
        // would end. They belong to the chunk's big-endian length, 13, which its type follows.
        bytes += std::string("\0\0\0\x0dIHDR", 8);
        // PNG stores both numbers with the highest byte first: 256 goes out as 0, 0, 1, 0. The
        // file ends after them, 24 bytes in all, with no pixels.
        for (int v : {w, h})
            for (int shift : {24, 16, 8, 0})
                bytes += static_cast<char>((v >> shift) & 0xff);
        write(name, bytes);
    }
    // Two frames of a 256 x 128 sheet.
    std::string writeSheet(const std::string& base, bool withImage = true)
    {
        // Without the image the description still names its frames, which is how a test gets a
        // sheet whose picture is missing.
        if (withImage)
            writePngHeader(base + ".png", 256, 128);
        // Frame names start with `base`, so several sheets can be loaded together without one
        // replacing another's frames.
        write(base + ".json", R"({"frames": {
            ")" + base + R"(_a.png": {"x": 0, "y": 0, "w": 64, "h": 32},
            ")" + base + R"(_b.png": {"x": 64, "y": 0, "w": 100, "h": 50}}})");
        return folder / (base + ".json");
    }
    // Everything the node drew, in world points.
    std::vector<testsupport::RecordingRenderer::Call> drawOf(const NodePtr& node)
    {
        // A fresh recorder for each call keeps earlier draws out of the result. The node is
        // visited directly with a default state, so no parent's transform takes part.
        testsupport::RecordingRenderer rec;
        node->visit(rec, DrawState{});
        return rec.calls;
    }

    // Members are destroyed from the last to the first: the scene goes before the backend it was
    // made under, and the folder outlives both.
    ScratchFolder folder;
    std::unique_ptr<Backend> backend;
    ScenePtr scene;
};

} // namespace

TEST_F(SpriteTest, MissingArtDrawsAPlaceholderOfTheDeclaredSize)
{
    struct Case {
        SpritePtr sprite;
        Size size;
    };
    // Missing frames and missing image files are tried both with and without a declared size;
    // without one the placeholder is 80 x 80.
    const Case cases[] = {
        {Sprite::createWithSpriteFrameName("no_such_frame.png"), {80, 80}},
        {Sprite::createWithSpriteFrameName("no_such_frame.png", {120, 40}), {120, 40}},
        {Sprite::create(folder / "no_such_image.png"), {80, 80}},
        {Sprite::create(folder / "no_such_image.png", {30, 200}), {30, 200}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.sprite->isPlaceholder());
        EXPECT_EQ(c.sprite->getContentSize(), c.size);
        c.sprite->setPosition(300, 400);   // anchored at its centre
        const auto calls = drawOf(c.sprite);
        ASSERT_FALSE(calls.empty());
        // The flat box covers exactly the sprite; its label is clipped to it.
        const Rect expected(300 - c.size.width / 2, 400 - c.size.height / 2, c.size.width, c.size.height);
        // The first call must be the background. For the 120 x 40 case centred on (300, 400) its
        // bounds are (240, 380, 120, 40).
        EXPECT_EQ(calls.front().texture, nullptr);
        EXPECT_EQ(calls.front().bounds(), expected);
        // The loop alone would also pass if no label were drawn, so a textured call has to be seen
        // at least once.
        bool labelled = false;
        for (const auto& call : calls) {
            if (call.texture) {
                labelled = true;
                EXPECT_EQ(call.clip, std::optional<Rect>(expected));
            } else {
                // Cutting a rectangle by one that contains it leaves it unchanged, so equality
                // means this part lies within the box.
                const Rect b = call.bounds();
                EXPECT_EQ(expected.intersection(b), b);
            }
        }
        EXPECT_TRUE(labelled) << "the placeholder names what is missing";
    }
}

TEST_F(SpriteTest, PlaceholderTakesTheNodesTransformAndGreyLook)
{
    auto s = Sprite::createWithSpriteFrameName("icn_locked.png", {100, 50});
    s->setAnchorPoint({0, 0});
    s->setPosition(10, 20);
    s->setScale(2.f);
    // With the anchor at the lower left corner the position is that corner, and a scale of 2 makes
    // 100 x 50 into 200 x 100.
    EXPECT_EQ(drawOf(s).front().bounds(), Rect(10, 20, 200, 100));

    s->setGrey(true);
    const Color4B c = drawOf(s)[1].vertices[0].color;   // the fill inside the border
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
}

TEST_F(SpriteTest, PlaceholderRedrawnByTheSameRendererFollowsItsLabelAndSize)
{
    // One recorder serves all the draws here, unlike in `drawOf`, so the test also covers whatever
    // is reused when the same renderer draws a placeholder again.
    testsupport::RecordingRenderer rec;
    // The written lines as the sizes of their pictures, and every vertex drawn.
    auto draw = [&](const NodePtr& node) {
        rec.beginFrame({});
        node->visit(rec, DrawState{});
        std::vector<std::pair<int, int>> lines;
        std::vector<Vec2> corners;
        for (const auto& call : rec.calls) {
            if (call.texture)
                lines.emplace_back(call.texture->width(), call.texture->height());
            for (const auto& v : call.vertices)
                corners.push_back(v.pos);
        }
        return std::pair(lines, corners);
    };
    auto s = Sprite::createWithSpriteFrameName("first_name.png", {100, 50});
    // The expected widths are half the text height for each character plus 1: 14 * 5 + 1 = 71.
    const auto first = draw(s);
    // 10-point text: 14 characters on one line.
    EXPECT_EQ(first.first, (std::vector<std::pair<int, int>>{{71, 10}}));
    EXPECT_EQ(draw(s), first) << "a second frame draws the same";

    s->setSpriteFrame("a_much_longer_name.png");
    // The 22 characters break into 18 and 4, giving 18 * 5 + 1 = 91 and 4 * 5 + 1 = 21.
    EXPECT_EQ(draw(s).first, (std::vector<std::pair<int, int>>{{91, 10}, {21, 10}}))
        << "the new label, wrapped between characters";
    s->setPlaceholderSize({100, 80});
    // At height 16 the same 22 characters fall into two lines of 11, each 11 * 8 + 1 = 89 wide.
    EXPECT_EQ(draw(s).first, (std::vector<std::pair<int, int>>{{89, 16}, {89, 16}}))
        << "a taller box writes larger";
    // Going back to the first label and size must give the first drawing again, with nothing left
    // of the longer name or the taller box.
    s->setSpriteFrame("first_name.png");
    s->setPlaceholderSize({100, 50});
    EXPECT_EQ(draw(s), first);
    // Only the corners are compared, as a move leaves the sizes of the lines alone.
    s->setPosition(5, 7);
    EXPECT_NE(draw(s).second, first.second) << "the same look drawn where the node now stands";
}

TEST_F(SpriteTest, APlaceholdersLabelReadsUprightOnADarkStripHoweverTheBoxIsTurnedOrMirrored)
{
    struct Case {
        const char* what;
        float scaleX, scaleY, rotation;
        NodePtr node;
    };
    // Two negative scales and a half turn both put the box upside down by different routes, and
    // the quarter turn swaps its sides. The armature must keep the same rules as the sprites.
    const Case cases[] = {
        {"plain", 1, 1, 0, Sprite::createWithSpriteFrameName("a_long_frame_name.png", {100, 60})},
        {"mirrored", -1, 1, 0, Sprite::createWithSpriteFrameName("a_long_frame_name.png", {100, 60})},
        {"upside down", 1, -1, 0, Sprite::createWithSpriteFrameName("a_long_frame_name.png", {100, 60})},
        {"both", -2, -2, 0, Sprite::createWithSpriteFrameName("a_long_frame_name.png", {100, 60})},
        {"turned over", 1, 1, 180, Sprite::createWithSpriteFrameName("a_long_frame_name.png", {100, 60})},
        {"mirrored and turned", -1, 1, 90, Sprite::createWithSpriteFrameName("a_long_frame_name.png", {100, 60})},
        {"mirrored armature", -1.5f, 1.5f, 0, Armature::create("Level1_M_Bug_01_Act")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.node->setPosition(300, 400);
        c.node->setScale(c.scaleX, c.scaleY);
        c.node->setRotation(c.rotation);
        const auto calls = drawOf(c.node);
        // These are the bounds after the node's transform: the 100 x 60 box turned by 90 degrees
        // about its centre covers x 270 to 330 and y 350 to 450.
        const Rect box = calls.front().bounds();
        int lines = 0;
        for (size_t i = 0; i < calls.size(); ++i) {
            if (!calls[i].texture)
                continue;
            ++lines;
            // The picture's corners by their place in the picture: v grows downwards.
            Vec2 bottomLeft, bottomRight, topLeft;
            // The corners are told apart by their texture coordinates, not by their order in the
            // call, so the test does not depend on how the quad is built.
            for (const auto& v : calls[i].vertices) {
                if (v.uv.x == 0.f && v.uv.y == 1.f)
                    bottomLeft = v.pos;
                if (v.uv.x == 1.f && v.uv.y == 1.f)
                    bottomRight = v.pos;
                if (v.uv.x == 0.f && v.uv.y == 0.f)
                    topLeft = v.pos;
            }
            EXPECT_GT(bottomRight.x, bottomLeft.x) << "written left to right";
            // Equal heights mean the line stays level even where the box itself is turned by 90
            // degrees.
            EXPECT_FLOAT_EQ(bottomRight.y, bottomLeft.y);
            EXPECT_GT(topLeft.y, bottomLeft.y) << "and not upside down";
            EXPECT_FLOAT_EQ(topLeft.x, bottomLeft.x);
            EXPECT_TRUE(box.containsPoint((bottomRight + topLeft) * 0.5f)) << "inside its own box";
            // Right before it, a dark strip under the whole line.
            ASSERT_GT(i, 0U);
            const auto& strip = calls[i - 1];
            EXPECT_EQ(strip.texture, nullptr);
            EXPECT_EQ(strip.vertices[0].color.rgb(), Color3B(0, 0, 0));
            EXPECT_GT(strip.vertices[0].color.a, 0);
            // The strip covers the whole line only if cutting it by the line's bounds gives those
            // bounds back.
            EXPECT_EQ(strip.bounds().intersection(calls[i].bounds()), calls[i].bounds());
        }
        // Without this a node that drew no text would pass, since the loop skips every untextured
        // call.
        EXPECT_GT(lines, 0);
    }
}

TEST_F(SpriteTest, SheetFramesGiveTheirSizeAndAFrameWithoutItsImageStandsIn)
{
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(writeSheet("ui")));
    EXPECT_TRUE(cache.hasFrame("ui_a.png"));
    EXPECT_FALSE(cache.hasFrame("ui_c.png"));

    auto s = Sprite::createWithSpriteFrameName("ui_b.png");
    EXPECT_FALSE(s->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), Size(100, 50));
    const Rect uv = s->getTextureUv();
    // The frame starts at x = 64 in a picture 256 wide, so u is 64 / 256 = 0.25. Its width of 100
    // gives 0.390625, as does its height of 50 in 128.
    EXPECT_FLOAT_EQ(uv.origin.x, 0.25f);
    EXPECT_FLOAT_EQ(uv.size.width, 100.f / 256.f);
    EXPECT_FLOAT_EQ(uv.size.height, 50.f / 128.f);
    s->setFlippedX(true);
    // The flipped rectangle starts at the frame's right edge, 0.25 + 0.390625 = 0.640625.
    EXPECT_FLOAT_EQ(s->getTextureUv().getMinX(), 0.25f + 100.f / 256.f) << "a flip runs the picture backwards";

    // The description loads without its image: its frames draw as placeholders of their own size.
    ASSERT_TRUE(cache.addSpriteFramesWithFile(writeSheet("lost", false)));
    auto lost = Sprite::createWithSpriteFrameName("lost_b.png");
    EXPECT_TRUE(lost->isPlaceholder());
    EXPECT_EQ(lost->getContentSize(), Size(100, 50));

    // A file that is not there and one that is cut off in the middle both make the load return
    // false.
    EXPECT_FALSE(cache.addSpriteFramesWithFile(folder / "absent.json"));
    write("broken.json", "{\"frames\": [1, 2");
    EXPECT_FALSE(cache.addSpriteFramesWithFile(folder / "broken.json"));
}

TEST_F(SpriteTest, PurgeKeepsFramesInUseAndPinnedSheets)
{
    auto& cache = SpriteFrameCache::getInstance();
    const std::string ui = writeSheet("ui"), battle = writeSheet("battle");
    ASSERT_TRUE(cache.addSpriteFramesWithFile(ui));
    ASSERT_TRUE(cache.addSpriteFramesWithFile(battle));
    cache.pinSheet(battle);
    // `inUse` keeps ui_a in use through the purge. The frame ui_b is only passed through on the
    // next line, so nothing but the cache's two names for it remains.
    auto inUse = Sprite::createWithSpriteFrameName("ui_a.png");
    cache.addSpriteFrame(cache.getSpriteFrame("ui_b.png"), "avatar_1");

    cache.purge();
    EXPECT_TRUE(cache.hasFrame("ui_a.png")) << "a sprite still shows it";
    EXPECT_FALSE(cache.hasFrame("ui_b.png"));
    EXPECT_FALSE(cache.hasFrame("avatar_1")) << "a second name is no use by itself";
    EXPECT_TRUE(cache.hasFrame("battle_a.png"));
    EXPECT_TRUE(cache.hasFrame("battle_b.png"));
    EXPECT_TRUE(cache.hasTexture(folder / "ui.png")) << "its frame in use holds the texture";
    // Each picture counts 256 * 128 * 4 = 131072 bytes, 262144 for the two, although only one
    // frame of the first sheet is left.
    EXPECT_EQ(cache.textureBytes(), 2u * 256 * 128 * 4) << "both sheets' pictures, 32 bits a pixel";

    // With the sprite gone and the pin lifted nothing holds either sheet, so the same purge now
    // empties the cache.
    inUse.reset();
    cache.unpinSheet(battle);
    cache.purge();
    EXPECT_EQ(cache.frameCount(), 0u);
    EXPECT_EQ(cache.textureCount(), 0u);
    EXPECT_EQ(cache.textureBytes(), 0u);

    // Loading again brings the purged frames back.
    ASSERT_TRUE(cache.addSpriteFramesWithFile(ui));
    EXPECT_TRUE(cache.hasFrame("ui_b.png"));
}

TEST_F(SpriteTest, ASheetLoadedAgainKeepsItsFramesUntilOneIsTakenOrTheFilesChange)
{
    auto& cache = SpriteFrameCache::getInstance();
    const std::string ui = writeSheet("ui");
    ASSERT_TRUE(cache.addSpriteFramesWithFile(ui));
    const auto first = cache.getSpriteFrame("ui_a.png");
    ASSERT_TRUE(cache.addSpriteFramesWithFile(ui));
    // The frame has to be the very one fetched before, not an equal one read anew.
    EXPECT_EQ(cache.getSpriteFrame("ui_a.png"), first) << "whole and unchanged: nothing read again";

    // A frame of the same name from elsewhere replaces it; loading the sheet puts its own back.
    cache.addSpriteFrame(SpriteFrame::create(nullptr, "other.png", Rect(0, 0, 8, 8)), "ui_a.png");
    ASSERT_TRUE(cache.addSpriteFramesWithFile(ui));
    // The replacement was 8 x 8 and came from no sheet; both the sheet's path and the 64 x 32
    // rectangle show that the original is back.
    EXPECT_EQ(cache.getSpriteFrame("ui_a.png")->sheet, ui);
    EXPECT_EQ(cache.getSpriteFrame("ui_a.png")->rect, Rect(0, 0, 64, 32));

    // A frame taken away, or purged unused, comes back with the next load.
    cache.removeSpriteFrame("ui_b.png");
    // A sheet that has lost a frame no longer counts as whole, so this load must not be skipped
    // like the second one above.
    ASSERT_TRUE(cache.addSpriteFramesWithFile(ui));
    EXPECT_TRUE(cache.hasFrame("ui_b.png"));
    cache.removeUnusedSpriteFrames();
    ASSERT_FALSE(cache.hasFrame("ui_a.png"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile(ui));
    EXPECT_TRUE(cache.hasFrame("ui_a.png"));

    // Under another renderer the frames draw from that renderer's picture.
    auto other = createNullBackend(BackendOptions{});
    // The cache is deliberately not reset here: its frames still belong to the first renderer, and
    // loading the sheet again has to move them to the new one's picture.
    Director::getInstance().setBackend(other.get());
    ASSERT_TRUE(cache.addSpriteFramesWithFile(ui));
    const auto picture = cache.getTexture(folder / "ui.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(cache.getSpriteFrame("ui_a.png")->texture, picture);
    // `other` is destroyed when the test body ends, before TearDown runs, so the director must be
    // given the fixture's backend again first.
    Director::getInstance().setBackend(backend.get());

    // A write through the file layer is a change of the files: the sheet is read again.
    ASSERT_TRUE(FileUtils::getInstance().writeStringToFile(
        R"({"frames": {"ui_a.png": {"x": 0, "y": 0, "w": 16, "h": 16}}})", ui));
    // The new description gives ui_a a 16 x 16 rectangle, so a load answered from the cache would
    // still show 64 x 32.
    ASSERT_TRUE(cache.addSpriteFramesWithFile(ui));
    EXPECT_EQ(cache.getSpriteFrame("ui_a.png")->rect, Rect(0, 0, 16, 16));
}

TEST_F(SpriteTest, ASceneChangeLetsGoOfThePicturesOnlyTheLastSceneShowedAndAFrameAskedAgainLoadsItsPicture)
{
    auto& cache = SpriteFrameCache::getInstance();
    auto& director = Director::getInstance();
    const std::string hub = writeSheet("hub"), kit = writeSheet("kit"), pinned = writeSheet("pinned"),
                      later = writeSheet("later");
    writePngHeader("avatar.png", 32, 32);
    for (const auto& sheet : {hub, kit, pinned, later})
        ASSERT_TRUE(cache.addSpriteFramesWithFile(sheet));
    cache.pinSheet(pinned);
    // This frame comes from no sheet description; the cache knows it only because it was added by
    // hand.
    cache.addSpriteFrame(SpriteFrame::create(cache.getTexture(folder / "avatar.png"), folder / "avatar.png"), "avatar");
    scene->addChild(Sprite::createWithSpriteFrameName("hub_a.png"));
    scene->addChild(Sprite::createWithSpriteFrameName("kit_a.png"));
    // Kept by value before the picture is released, to compare with the frame after it is loaded
    // again.
    const Rect hubUv = cache.getSpriteFrame("hub_b.png")->uvRect();

    // The next scene shows a frame of the shared sheet and keeps one for later.
    auto next = Scene::create();
    auto shared = Sprite::createWithSpriteFrameName("kit_b.png");
    next->addChild(shared);
    // No node of the new scene shows this sheet, so the hold is its only claim on the picture.
    next->holdTexture(cache.sheetTexture(later));
    director.replaceScene(next);
    // The fixture's own pointer to the old scene has to go too, so that the test itself does not
    // keep that scene's sprites alive. The checks come after a tick, which gives the director a
    // frame to finish the change.
    scene.reset();
    director.tick(0.1f);
    EXPECT_FALSE(cache.hasTexture(folder / "hub.png")) << "only the last scene showed it";
    EXPECT_TRUE(cache.hasTexture(folder / "kit.png")) << "the new scene shows it";
    EXPECT_EQ(shared->getTexture(), cache.sheetTexture(kit).get()) << "the same picture, not a copy";
    EXPECT_TRUE(cache.hasTexture(folder / "later.png")) << "held for the new scene";
    EXPECT_TRUE(cache.hasTexture(folder / "pinned.png"));
    EXPECT_TRUE(cache.hasTexture(folder / "avatar.png")) << "a frame added by code keeps its picture";
    // Three sheets of 131072 bytes remain, kit, later and pinned, plus 4096 for the 32 x 32
    // avatar: 397312 in all.
    EXPECT_EQ(cache.textureBytes(), 3u * 256 * 128 * 4 + 32 * 32 * 4);

    // A frame of the released sheet is still known: asked for again, it loads its picture again.
    EXPECT_TRUE(cache.hasFrame("hub_b.png"));
    auto again = Sprite::createWithSpriteFrameName("hub_b.png");
    EXPECT_FALSE(again->isPlaceholder());
    EXPECT_EQ(again->getContentSize(), Size(100, 50));
    // The reloaded frame must cut out the same part of the picture as before the release.
    EXPECT_EQ(again->getTextureUv(), hubUv);
    EXPECT_TRUE(cache.hasTexture(folder / "hub.png"));
    // Only hub_b was asked for, yet hub_a gets the picture as well, so one sheet is not loaded
    // twice for two frames.
    EXPECT_EQ(cache.getSpriteFrame("hub_a.png")->texture, cache.getSpriteFrame("hub_b.png")->texture)
        << "both frames draw from the one picture loaded again";

    // The held picture goes with the scene that held it.
    again.reset();
    director.replaceScene(Scene::create());
    next.reset();
    shared.reset();
    director.tick(0.1f);
    EXPECT_FALSE(cache.hasTexture(folder / "later.png"));
    EXPECT_FALSE(cache.hasTexture(folder / "kit.png"));
    EXPECT_FALSE(cache.hasTexture(folder / "hub.png"));
    // The pin outlasts both scene changes, although no scene here ever showed a frame of that
    // sheet.
    EXPECT_TRUE(cache.hasTexture(folder / "pinned.png"));
}
