// Sprite: frames, placeholders for missing art, and the quad it draws.
#include "engine/Sprite.hpp"

#include "engine/Label.hpp"
#include "engine/ResourceMisses.hpp"
#include "engine/TextLayout.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {
namespace {

// The hash is computed by hand so that a name gives the same value in every run and on every
// platform, and so the same colour. Taking the bytes as unsigned char keeps non-ASCII names
// independent of whether char is signed, and the unsigned product wraps by definition.
uint32_t hashName(std::string_view s)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

} // namespace

// A muted colour from the hue wheel, bright enough for white text on it.
Color3B placeholderColour(std::string_view label)
{
    // The hue lies in [0, 6), so its whole part picks one of six sectors. A remainder of 90 gives
    // 1.5: sector 1, where x is half of c (0.1575), so red is (0.1575 + 0.385) * 255 = 138 and
    // blue, at m alone, is 98. Channels stay between m and v, so the byte cast can't overflow.
    const float hue = static_cast<float>(hashName(label) % 360u) / 60.f;
    const float v = 0.70f, s = 0.45f;
    const float c = v * s, x = c * (1.f - std::fabs(std::fmod(hue, 2.f) - 1.f)), m = v - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
    }
    auto byte = [&](float f) { return static_cast<uint8_t>(std::lround((f + m) * 255.f)); };
    return {byte(r), byte(g), byte(b)};
}

// A placeholder's colour, written label and the label's line pictures: the same for every frame
// it is drawn in, so they are worked out once rather than re-measured and re-wrapped each draw.
struct PlaceholderLook {
    // Kept without grey, tint or opacity, which drawPlaceholder applies at each draw, so one look
    // serves every state of a sprite.
    Color3B fill;
    TextLayoutResult layout;
    // Runs parallel to layout.lines: entry i is the picture of line i, and may be null.
    std::vector<std::shared_ptr<Texture>> lines;
};

namespace {

Color3B toGrey(Color3B c)
{
    // The weights add up to 1000, so white stays 255 and the result always fits a byte. (200, 100,
    // 50) gives 124200 / 1000 = 124.
    const auto l = static_cast<uint8_t>((c.r * 299 + c.g * 587 + c.b * 114) / 1000);
    return {l, l, l};
}

Color4B times(Color3B a, Color3B b, uint8_t alpha)
{
    // 255 counts as one, so white leaves the other colour as it is; 200 times 128 gives 100,
    // rounded down.
    return {static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
            static_cast<uint8_t>(a.b * b.b / 255), alpha};
}

void fillRect(Renderer& r, const Transform& t, Rect rect, Color4B c)
{
    // Each corner is transformed on its own, so the rectangle turns and mirrors with the box. The
    // order is that of the sprite's own quad: from (min, min) along x, then up and back.
    const Vec2 corners[4] = {t.apply({rect.getMinX(), rect.getMinY()}), t.apply({rect.getMaxX(), rect.getMinY()}),
                             t.apply({rect.getMaxX(), rect.getMaxY()}), t.apply({rect.getMinX(), rect.getMaxY()})};
    drawQuad(r, nullptr, corners, c);
}

std::shared_ptr<const PlaceholderLook> placeholderLook(Renderer& renderer, FontMetrics& metrics, const FontStyle& style,
                                                       Size box, std::string_view label, std::string_view name)
{
    // Both are shared by all calls without a lock, so calls must not overlap. The key string is
    // reused to spare an allocation at each look-up.
    static std::unordered_map<std::string, std::shared_ptr<const PlaceholderLook>> cache;
    static std::string key;
    constexpr size_t kMaxEntries = 512;
    // The renderer and metrics a look was made with, the text size, the box, then the label.
    const uint64_t serial = renderer.serial();
    const void* fonts = &metrics;
    // The fields fill a head of fixed length, so the label after it can't be confused with them.
    // Of the style only the size is in the key, since drawPlaceholder leaves the rest at its
    // defaults; a caller that varied another field would have to add it here. The name needs no
    // place, as it follows from the label and the box.
    char head[sizeof serial + sizeof fonts + 3 * sizeof(float)];
    char* at = head;
    for (auto [field, bytes] : {std::pair<const void*, size_t>{&serial, sizeof serial}, {&fonts, sizeof fonts},
                                {&style.size, sizeof(float)}, {&box.width, sizeof(float)}, {&box.height, sizeof(float)}}) {
        std::memcpy(at, field, bytes);
        at += bytes;
    }
    key.assign(head, sizeof head);
    key.append(label);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // Emptying the whole cache bounds it when sizes keep changing. Looks still held by a sprite's
    // memo live on through their shared pointers.
    if (cache.size() >= kMaxEntries)
        cache.clear();
    auto look = std::make_shared<PlaceholderLook>();
    look->fill = placeholderColour(label);
    if (!name.empty())
        look->layout = layoutText(metrics, style, name, box, TextHAlign::Center, TextVAlign::Center);
    // A line whose picture could not be made still gets its null entry, or later pictures would
    // slip onto the wrong lines.
    for (const TextLine& line : look->layout.lines)
        look->lines.push_back(renderer.renderText(style, line.text));
    return cache.emplace(key, std::move(look)).first->second;
}

// The box's own frame without its turn or mirroring: the same centre and the same scale along
// each side, so what is written in it reads upright.
Transform upright(const Transform& world, Size size)
{
    // (a, b) and (c, d) are the images of the two axes, and their lengths give the scale without
    // turn or sign: a box mirrored at double size has a = -2, b = 0, and sx = 2. The offset then
    // puts the upright frame's centre back on the box's centre.
    const Vec2 centre = world.apply({size.width / 2.f, size.height / 2.f});
    const float sx = std::hypot(world.a, world.b), sy = std::hypot(world.c, world.d);
    return {sx, 0.f, 0.f, sy, centre.x - sx * size.width / 2.f, centre.y - sy * size.height / 2.f};
}

} // namespace

Color3B halfStrength(Color3B tint)
{
    // Works on the distance from white: 0 becomes 128, 100 becomes 178 and 255 stays. No channel
    // falls below 128, so the art keeps at least half its brightness.
    auto mid = [](uint8_t v) { return static_cast<uint8_t>(255 - (255 - v) / 2); };
    return {mid(tint.r), mid(tint.g), mid(tint.b)};
}

void drawPlaceholder(Renderer& renderer, const DrawState& state, Size size, std::string_view label, bool grey,
                     PlaceholderMemo* memo)
{
    if (size.width <= 0.f || size.height <= 0.f || state.opacity == 0)
        return;
    renderer.countPlaceholder(label);
    // At most a quarter of the shorter side, so a tiny box still shows its fill. An 80 by 80 box
    // gets a border of 2 and a pad of 4; a 4 by 4 box gets 1 and 3, which leaves no room for text.
    const float border = std::min({2.f, size.width / 4.f, size.height / 4.f});
    const float pad = border + 2.f;
    FontMetrics& metrics = activeFontMetrics();
    std::shared_ptr<const PlaceholderLook> found;
    // The line pictures belong to one renderer and were measured with one set of metrics, so a
    // change of either makes the memo useless, as does a new size or label.
    if (memo && memo->look && memo->serial == renderer.serial() && memo->fonts == &metrics && memo->size == size &&
        memo->label == label) {
        found = memo->look;
    } else {
        // The label without its folders: "ui/icons/icn_gold.png" reads "icn_gold.png".
        std::string_view name = label;
        if (auto slash = name.find_last_of('/'); slash != std::string_view::npos)
            name.remove_prefix(slash + 1);
        FontStyle style;
        // A fifth of the shorter side, within 8 to 16: a side of 50 gives 10, a side of 30 would
        // give 6 and is raised to 8.
        style.size = std::clamp(std::min(size.width, size.height) / 5.f, 8.f, 16.f);
        const Size box(size.width - 2 * pad, size.height - 2 * pad);
        const bool written = !name.empty() && box.width > 0.f && box.height > 0.f;
        // The full label, not the short name, goes into the key and the colour, so files of the
        // same name in different folders keep separate looks.
        found = placeholderLook(renderer, metrics, style, written ? box : Size(), label, written ? name : "");
        if (memo) {
            memo->serial = renderer.serial();
            memo->fonts = &metrics;
            memo->size = size;
            memo->label.assign(label);
            memo->look = found;
        }
    }
    const PlaceholderLook& look = *found;

    Color3B fill = look.fill;
    if (grey)
        fill = toGrey(fill);
    const Color3B edge{static_cast<uint8_t>(fill.r * 3 / 5), static_cast<uint8_t>(fill.g * 3 / 5),
                       static_cast<uint8_t>(fill.b * 3 / 5)};
    // The edge colour covers the whole box and the fill is laid over its inside, which leaves the
    // border; the order can't be swapped.
    fillRect(renderer, state.world, Rect(0, 0, size.width, size.height), times(edge, state.colour, state.opacity));
    fillRect(renderer, state.world, Rect(border, border, size.width - 2 * border, size.height - 2 * border),
             times(fill, state.colour, state.opacity));
    const TextLayoutResult& layout = look.layout;
    // Leaves before the clip is pushed, so each pushClip below still meets its popClip.
    if (layout.lines.empty())
        return;
    const Transform text = upright(state.world, size);
    const Color4B textColour = times(Color3B::white(), state.colour, state.opacity);
    const Color4B strip(0, 0, 0, static_cast<uint8_t>(state.opacity * 3 / 5));
    // The text never spills out of its box.
    renderer.pushClip(state.world.applyToRect(Rect(0, 0, size.width, size.height)));
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        const Texture* tex = look.lines[i].get();
        if (!tex)
            continue;
        const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
        // The picture is centred in its line's height. With a line height of 20, a picture of 16,
        // an origin of 10 and a pad of 4, the top is 32 and the bottom 16, inside a slot from 14
        // to 34.
        const float left = pad + line.origin.x;
        const float top = pad + line.origin.y + layout.lineHeight - (layout.lineHeight - h) * 0.5f;
        // The strip goes down before the text, one unit wider at each end. It fades with the
        // sprite: full opacity gives it an alpha of 153.
        fillRect(renderer, text, Rect(left - 1.f, top - h, w + 2.f, h), strip);
        const Vec2 corners[4] = {text.apply({left, top - h}), text.apply({left + w, top - h}),
                                 text.apply({left + w, top}), text.apply({left, top})};
        drawQuad(renderer, tex, corners, textColour);
    }
    renderer.popClip();
}

std::shared_ptr<Sprite> Sprite::create() { return std::make_shared<Sprite>(); }

std::shared_ptr<Sprite> Sprite::create(const std::string& imagePath, Size placeholderSize)
{
    auto s = std::make_shared<Sprite>();
    // Must be set before setTexture, which takes the content size from it when the image is
    // missing.
    s->placeholderSize_ = placeholderSize;
    s->setTexture(imagePath);
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName, Size placeholderSize)
{
    auto s = std::make_shared<Sprite>();
    s->placeholderSize_ = placeholderSize;
    s->setSpriteFrame(frameName);
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrame(const SpriteFramePtr& frame)
{
    auto s = std::make_shared<Sprite>();
    s->setSpriteFrame(frame);
    return s;
}

Sprite::Sprite()
{
    setAnchorPoint({0.5f, 0.5f});
    setDrawTracked(true);
}

bool Sprite::setSpriteFrame(const std::string& frameName)
{
    // Stored before the look-up so that a missing frame already has the name its placeholder
    // shows. An empty name is not reported and leaves the sprite drawing nothing.
    label_ = frameName;
    frame_ = SpriteFrameCache::getInstance().getSpriteFrame(frameName);
    setContentSize(frame_ ? frame_->getOriginalSize() : placeholderSize_);
    if (!frame_ && !frameName.empty())
        reportMissingResource(ResourceKind::SpriteFrame, frameName, "sprite frame missing: " + frameName);
    return frame_ != nullptr;
}

void Sprite::setSpriteFrame(const SpriteFramePtr& frame)
{
    // A null frame clears the label too, so the sprite becomes empty rather than a placeholder. A
    // frame without a texture does become one, labelled with its texture path.
    frame_ = frame;
    label_ = frame ? frame->texturePath : std::string();
    setContentSize(frame ? frame->getOriginalSize() : Size());
}

bool Sprite::setTexture(const std::string& imagePath)
{
    label_ = imagePath;
    // The cache reports a missing image itself, so nothing is reported here.
    auto tex = SpriteFrameCache::getInstance().getTexture(imagePath);
    if (!tex) {
        frame_.reset();
        setContentSize(placeholderSize_);
        return false;
    }
    frame_ = SpriteFrame::create(std::move(tex), imagePath);
    setContentSize(frame_->getOriginalSize());
    return true;
}

// A frame whose texture failed to load counts as a placeholder and keeps the frame's size; without
// a frame, a label tells missing art from an empty sprite.
bool Sprite::isPlaceholder() const { return frame_ ? !frame_->texture : !label_.empty(); }

void Sprite::setPlaceholderSize(Size s)
{
    placeholderSize_ = s;
    if (!frame_ && !label_.empty())
        setContentSize(s);
}

void Sprite::setNearestFilter(bool on)
{
    // Nothing is remembered for later: a texture the sprite takes on afterwards keeps its own
    // sampling.
    if (frame_ && frame_->texture)
        frame_->texture->setNearestFilter(on);
}

const Texture* Sprite::getTexture() const { return frame_ ? frame_->texture.get() : nullptr; }

Rect Sprite::getTextureUv() const
{
    Rect uv = frame_ ? frame_->uvRect() : Rect(0, 0, 1, 1);
    // A negative extent runs the coordinates backwards: the quad helper then mirrors the picture.
    if (flipX_)
        uv = Rect(uv.getMaxX(), uv.origin.y, -uv.size.width, uv.size.height);
    // Each flip touches one axis only, so both can apply together. A range from 0.25 with height
    // 0.5 becomes one from 0.75 with height -0.5.
    if (flipY_)
        uv = Rect(uv.origin.x, uv.origin.y + uv.size.height, uv.size.width, -uv.size.height);
    return uv;
}

Color4B Sprite::drawColour(Color3B displayed, uint8_t opacity) const
{
    return times(displayed, halfTint_ ? halfStrength(*halfTint_) : Color3B::white(), opacity);
}

void Sprite::draw(Renderer& renderer, const DrawState& state)
{
    if (isPlaceholder()) {
        DrawState tinted = state;
        // Only the colour is replaced. The opacity stays in the state, where drawPlaceholder
        // applies it once.
        tinted.colour = drawColour(state.colour, state.opacity).rgb();
        drawPlaceholder(renderer, tinted, getContentSize(), label_, grey_, &placeholder_);
        return;
    }
    const Texture* tex = getTexture();
    if (!tex || state.opacity == 0)
        return;
    const Size s = getContentSize();
    const Vec2 corners[4] = {state.world.apply({0, 0}), state.world.apply({s.width, 0}),
                             state.world.apply({s.width, s.height}), state.world.apply({0, s.height})};
    drawQuad(renderer, tex, corners, drawColour(state.colour, state.opacity), blend_, getTextureUv(), grey_);
}

} // namespace engine
