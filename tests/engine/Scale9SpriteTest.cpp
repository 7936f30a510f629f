// Nine-slice sprites: corners keep their size, the rest stretches, and each piece samples its own part.
#include "engine/Director.hpp"
#include "engine/Scale9Sprite.hpp"
#include "tests/engine/RecordingRenderer.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Director::getInstance() is shared by the whole process, so it is reset on both sides of each
// test to keep state from leaking between them.
class Scale9SpriteTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override { Director::getInstance().reset(); }

    // A 30 x 30 frame at (60, 0) of a 90 x 30 sheet, stretched through its middle 10 x 10.
    Scale9SpritePtr framed()
    {
        auto frame = SpriteFrame::create(texture, "sheet.png", Rect(60, 0, 30, 30));
        // The inner rect is relative to the frame, not the sheet: its x of 10 lands at 60 + 10 =
        // 70 on the sheet, as the middle's uv expects.
        return Scale9Sprite::createWithSpriteFrame(frame, Rect(10, 10, 10, 10));
    }

    std::shared_ptr<Texture> texture = std::make_shared<testsupport::RecordingRenderer::FakeTexture>(90, 30);
};

// Compares with a tolerance because the uv values are fractions such as 60/90 that floats can't
// hold exactly; `what` names the failing slice.
void expectRect(const Rect& got, const Rect& want, const char* what)
{
    EXPECT_NEAR(got.origin.x, want.origin.x, 1e-4) << what;
    EXPECT_NEAR(got.origin.y, want.origin.y, 1e-4) << what;
    EXPECT_NEAR(got.size.width, want.size.width, 1e-4) << what;
    EXPECT_NEAR(got.size.height, want.size.height, 1e-4) << what;
}

} // namespace

TEST_F(Scale9SpriteTest, CornersKeepTheirSizeAndTheMiddleStretches)
{
    auto s = framed();
    EXPECT_EQ(s->getOriginalSize(), Size(30, 30));
    EXPECT_EQ(s->getPreferredSize(), Size(30, 30));
    s->setPreferredSize({100, 50});
    const auto slices = s->slices();
    // ASSERT rather than EXPECT, since the checks below index up to slices[8].
    ASSERT_EQ(slices.size(), 9u);
    // Top-left first, row by row; images count rows from the top, nodes from the bottom.
    expectRect(slices[0].dest, Rect(0, 40, 10, 10), "top-left");
    expectRect(slices[0].uv, Rect(60.f / 90, 0, 10.f / 90, 1.f / 3), "top-left uv");
    // 100 - 10 - 10 leaves 80 across and 50 - 10 - 10 leaves 30 up.
    expectRect(slices[4].dest, Rect(10, 10, 80, 30), "middle");
    expectRect(slices[4].uv, Rect(70.f / 90, 1.f / 3, 10.f / 90, 1.f / 3), "middle uv");
    expectRect(slices[8].dest, Rect(90, 0, 10, 10), "bottom-right");
    expectRect(slices[8].uv, Rect(80.f / 90, 2.f / 3, 10.f / 90, 1.f / 3), "bottom-right uv");

    // Smaller than its corners: they shrink together and the middle goes.
    s->setPreferredSize({10, 40});
    // Width 10 can't hold two 10-wide corners, so each is halved to 5; height 40 still can, so the
    // top row starts at 40 - 10 = 30.
    const auto squeezed = s->slices();
    expectRect(squeezed.front().dest, Rect(0, 30, 5, 10), "squeezed top-left");
    for (const auto& sl : squeezed)
        EXPECT_GT(sl.dest.size.width, 0.f);
}

TEST_F(Scale9SpriteTest, DrawsNinePiecesOrAPlaceholderForMissingArt)
{
    auto s = framed();
    s->setPreferredSize({100, 50});
    s->setAnchorPoint({0, 0});
    testsupport::RecordingRenderer r;
    s->visit(r, DrawState{});
    ASSERT_EQ(r.calls.size(), 9u);
    float area = 0.f;
    for (const auto& c : r.calls) {
        EXPECT_EQ(c.texture, texture.get());
        area += c.area();
    }
    // Corners 400, top and bottom edges 1600, side edges 600 and middle 2400 add up to 5000.
    EXPECT_NEAR(area, 100.f * 50.f, 1e-2) << "the pieces cover the size exactly";

    auto missing = Scale9Sprite::createWithSpriteFrameName("tips.png");
    missing->setPreferredSize({120, 40});
    EXPECT_TRUE(missing->isPlaceholder());
    // The recorder still holds the first sprite's nine calls, which would otherwise be the ones
    // checked below.
    r.calls.clear();
    missing->visit(r, DrawState{});
    ASSERT_FALSE(r.calls.empty());
    EXPECT_EQ(r.calls[0].texture, nullptr);
    EXPECT_EQ(missing->getPreferredSize(), Size(120, 40));
}
