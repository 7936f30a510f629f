// Nine-slice drawing: fixed corners, stretched edges and middle.
#include "engine/Scale9Sprite.hpp"

#include "engine/Renderer.hpp"
#include "engine/ResourceMisses.hpp"
#include "engine/Sprite.hpp"

#include <algorithm>

namespace engine {

// Cuts a frame into a three by three grid and draws the cells as quads that fill the node's
// content size. The factories store the insets, then set the frame, which also settles the label
// and the starting size. Slices are worked out afresh at each draw from the frame, insets and
// size, so nothing derived has to be kept in step. Without a frame or its texture, a labelled
// placeholder box is drawn instead.
std::shared_ptr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, Rect capInsets)
{
    auto s = std::make_shared<Scale9Sprite>();
    s->capInsets_ = capInsets;
    s->setSpriteFrame(frameName);
    return s;
}

std::shared_ptr<Scale9Sprite> Scale9Sprite::create(const std::string& imagePath, Rect capInsets)
{
    auto s = std::make_shared<Scale9Sprite>();
    s->capInsets_ = capInsets;
    auto tex = SpriteFrameCache::getInstance().getTexture(imagePath);
    // The path doubles as the label, so a failed load still names the file on its placeholder.
    s->setSpriteFrame(tex ? SpriteFrame::create(std::move(tex), imagePath) : nullptr, imagePath);
    return s;
}

std::shared_ptr<Scale9Sprite> Scale9Sprite::createWithSpriteFrame(const SpriteFramePtr& frame, Rect capInsets)
{
    auto s = std::make_shared<Scale9Sprite>();
    s->capInsets_ = capInsets;
    s->setSpriteFrame(frame);
    return s;
}

Scale9Sprite::Scale9Sprite()
{
    setAnchorPoint({0.5f, 0.5f});
    // Its frame, insets and size reach it through setters that say so.
    setDrawTracked(true);
}

bool Scale9Sprite::setSpriteFrame(const std::string& frameName)
{
    auto frame = SpriteFrameCache::getInstance().getSpriteFrame(frameName);
    setSpriteFrame(frame, frameName);
    // An empty name counts as no frame asked for: it returns false and shows the placeholder, but
    // is not reported.
    if (!frame && !frameName.empty())
        reportMissingResource(ResourceKind::SpriteFrame, frameName, "sprite frame missing: " + frameName);
    return frame != nullptr;
}

void Scale9Sprite::setSpriteFrame(const SpriteFramePtr& frame, std::string label)
{
    // Read before both fields are overwritten. Setting a null frame with no label leaves both
    // empty, so the next frame still counts as the first and brings its own size.
    const bool first = !frame_ && label_.empty();
    frame_ = frame;
    label_ = !label.empty() ? std::move(label) : (frame ? frame->texturePath : std::string());
    dropKeptDraw();
    // A new picture keeps the size the caller chose; only the first one sets it.
    if (first || getContentSize() == Size())
        setContentSize(frame ? frame->getOriginalSize() : Sprite::kDefaultPlaceholderSize);
}

Size Scale9Sprite::getOriginalSize() const { return frame_ ? frame_->getOriginalSize() : getContentSize(); }

std::vector<Scale9Sprite::Slice> Scale9Sprite::slices() const
{
    std::vector<Slice> out;
    if (!frame_)
        return out;
    const Size orig = frame_->getOriginalSize();
    // Both sizes are divisors for the texture coordinates below.
    if (orig.width <= 0.f || orig.height <= 0.f)
        return out;
    Rect inner = capInsets_;
    // One empty side is enough to replace the whole rectangle. A 30 by 30 frame then gets a middle
    // from 10 to 20 on both axes.
    if (inner.size.width <= 0.f || inner.size.height <= 0.f)
        inner = Rect(orig.width / 3.f, orig.height / 3.f, orig.width / 3.f, orig.height / 3.f);
    // Insets reaching past the frame are cut to it, so no slice samples a neighbouring picture on
    // the sheet.
    inner = inner.intersection(Rect(0, 0, orig.width, orig.height));
    // Frame columns and rows in frame pixels, rows counted from the top as the image is stored.
    const float cols[4] = {0.f, inner.getMinX(), inner.getMaxX(), orig.width};
    const float rows[4] = {0.f, inner.getMinY(), inner.getMaxY(), orig.height};
    const Size s = getContentSize();
    // Corners shrink together when the size is smaller than both corners.
    float left = cols[1], right = orig.width - cols[2], top = rows[1], bottom = orig.height - rows[2];
    // With 10-pixel corners and a width of 15, the factor is 15 / 20 = 0.75: both corners become
    // 7.5 wide and the middle column vanishes. Each axis shrinks by its own factor, so squeezed
    // corners may lose their proportions.
    if (left + right > s.width && left + right > 0.f) {
        const float k = s.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > s.height && top + bottom > 0.f) {
        const float k = s.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // Destination columns left to right, rows top to bottom in node space (y up).
    const float dx[4] = {0.f, left, s.width - right, s.width};
    // Runs downwards to match the top-first rows: row r lies between dy[r + 1] below and dy[r]
    // above. Neighbouring slices share these edge values, so they meet without a gap.
    const float dy[4] = {s.height, s.height - top, bottom, 0.f};
    const Rect uv = frame_->uvRect();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const float w = dx[c + 1] - dx[c], h = dy[r] - dy[r + 1];
            // The source is tested as well as the destination: insets that touch the frame's edge
            // leave a column or row with no pixels to show.
            if (w <= 0.f || h <= 0.f || cols[c + 1] <= cols[c] || rows[r + 1] <= rows[r])
                continue;
            Slice sl;
            sl.dest = Rect(dx[c], dy[r + 1], w, h);
            // Frame pixels become fractions of the frame's own uv rectangle. With uv from x 0.5,
            // 0.3 wide, the middle column of a 30-pixel frame (10 to 20) starts at 0.6 and is 0.1
            // wide.
            sl.uv = Rect(uv.origin.x + uv.size.width * cols[c] / orig.width,
                         uv.origin.y + uv.size.height * rows[r] / orig.height,
                         uv.size.width * (cols[c + 1] - cols[c]) / orig.width,
                         uv.size.height * (rows[r + 1] - rows[r]) / orig.height);
            out.push_back(sl);
        }
    }
    return out;
}

void Scale9Sprite::draw(Renderer& renderer, const DrawState& state)
{
    if (state.opacity == 0)
        return;
    // Returning here also guarantees the frame and texture used by the loop below.
    if (isPlaceholder()) {
        drawPlaceholder(renderer, state, getContentSize(), label_, false, &placeholder_);
        return;
    }
    const Color4B colour(state.colour, state.opacity);
    for (const Slice& sl : slices()) {
        const Rect& d = sl.dest;
        // Bottom-left, bottom-right, top-right, top-left, the order drawQuad pairs with its
        // texture corners. Transforming all four lets the slices follow a rotated node.
        const Vec2 corners[4] = {state.world.apply({d.getMinX(), d.getMinY()}), state.world.apply({d.getMaxX(), d.getMinY()}),
                                 state.world.apply({d.getMaxX(), d.getMaxY()}), state.world.apply({d.getMinX(), d.getMaxY()})};
        drawQuad(renderer, frame_->texture.get(), corners, colour, BlendMode::Alpha, sl.uv);
    }
}

} // namespace engine
