// ProgressTimer: the shown part of the sprite as triangles, bar or radial.
#include "engine/ProgressTimer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

// Clockwise angle from twelve o'clock of the direction from `m` to `p`, in [0, 2 pi).
float clockAngle(Vec2 m, Vec2 p)
{
    float a = std::atan2(p.x - m.x, p.y - m.y);
    return a < 0.f ? a + kTwoPi : a;
}

// Where the ray from `m` at clock angle `a` leaves the unit square.
Vec2 edgePoint(Vec2 m, float a)
{
    const Vec2 d{std::sin(a), std::cos(a)};
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1.f - m.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.f - m.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
    return {std::clamp(m.x + d.x * t, 0.f, 1.f), std::clamp(m.y + d.y * t, 0.f, 1.f)};
}

void pushQuad(std::vector<Vec2>& out, Vec2 lo, Vec2 hi)
{
    out.insert(out.end(), {lo, {hi.x, lo.y}, hi, lo, hi, {lo.x, hi.y}});
}

} // namespace

std::shared_ptr<ProgressTimer> ProgressTimer::create(const SpritePtr& sprite)
{
    auto p = std::make_shared<ProgressTimer>();
    p->setSprite(sprite);
    return p;
}

ProgressTimer::ProgressTimer()
{
    setAnchorPoint({0.5f, 0.5f});
    // The sprite it shows is not its child, but nothing of that sprite changes whether it draws:
    // only having one (its size comes with it, which says so), the percentage, type and rate do.
    setDrawTracked(true);
}

void ProgressTimer::setSprite(const SpritePtr& sprite)
{
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setType(Type t)
{
    changeShown([&] { type_ = t; });
}

void ProgressTimer::setPercentage(float percent)
{
    changeShown([&] { percent_ = std::clamp(percent, 0.f, 100.f); });
}

void ProgressTimer::setMidpoint(Vec2 m) { midpoint_ = {std::clamp(m.x, 0.f, 1.f), std::clamp(m.y, 0.f, 1.f)}; }

void ProgressTimer::setBarChangeRate(Vec2 r)
{
    changeShown([&] { rate_ = {std::clamp(r.x, 0.f, 1.f), std::clamp(r.y, 0.f, 1.f)}; });
}

Vec2 ProgressTimer::barSpan() const
{
    // Each axis shows a span of 1 - rate * (1 - alpha), pushed out from the midpoint.
    const float alpha = percent_ / 100.f;
    return {1.f - rate_.x * (1.f - alpha), 1.f - rate_.y * (1.f - alpha)};
}

bool ProgressTimer::showsAny() const
{
    if (percent_ / 100.f <= 0.f)
        return false;
    if (type_ != Type::Bar)
        return true;
    const Vec2 f = barSpan();
    return !(f.x <= 0.f || f.y <= 0.f);
}

std::vector<Vec2> ProgressTimer::unitTriangles() const
{
    std::vector<Vec2> out;
    if (!showsAny())
        return out;
    const float alpha = percent_ / 100.f;
    if (type_ == Type::Bar) {
        const Vec2 f = barSpan();
        const Vec2 lo{midpoint_.x * (1.f - f.x), midpoint_.y * (1.f - f.y)};
        pushQuad(out, lo, lo + f);
        return out;
    }
    if (alpha >= 1.f) {
        pushQuad(out, {0, 0}, {1, 1});
        return out;
    }
    const Vec2 m = midpoint_;
    const float end = alpha * kTwoPi;
    std::vector<Vec2> rim{edgePoint(m, 0.f)};
    // The corners the sweep has passed, in clockwise order from the top.
    std::vector<std::pair<float, Vec2>> corners;
    for (Vec2 c : {Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}, Vec2{0, 1}}) {
        if (c == m)
            continue;
        const float a = clockAngle(m, c);
        if (a > 0.f && a < end)
            corners.emplace_back(a, c);
    }
    std::sort(corners.begin(), corners.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [a, c] : corners)
        rim.push_back(c);
    rim.push_back(edgePoint(m, end));
    for (size_t i = 0; i + 1 < rim.size(); ++i)
        out.insert(out.end(), {m, rim[i], rim[i + 1]});
    return out;
}

void ProgressTimer::draw(Renderer& renderer, const DrawState& state)
{
    if (!sprite_ || state.opacity == 0)
        return;
    const auto tris = unitTriangles();
    if (tris.empty())
        return;
    const Size s = getContentSize();
    const uint8_t opacity = static_cast<uint8_t>(state.opacity * sprite_->getOpacity() / 255);
    const Color3B sc = sprite_->getColor();
    Color3B shown{static_cast<uint8_t>(state.colour.r * sc.r / 255), static_cast<uint8_t>(state.colour.g * sc.g / 255),
                  static_cast<uint8_t>(state.colour.b * sc.b / 255)};
    const Texture* tex = sprite_->isPlaceholder() ? nullptr : sprite_->getTexture();
    if (!tex) {
        const Color3B p = placeholderColour(sprite_->getPlaceholderLabel());
        shown = {static_cast<uint8_t>(shown.r * p.r / 255), static_cast<uint8_t>(shown.g * p.g / 255),
                 static_cast<uint8_t>(shown.b * p.b / 255)};
    }
    const Color4B colour = sprite_->drawColour(shown, opacity);
    const Rect uv = sprite_->getTextureUv();
    std::vector<Vertex> verts;
    std::vector<int> indices;
    verts.reserve(tris.size());
    indices.reserve(tris.size());
    for (Vec2 u : tris) {
        indices.push_back(static_cast<int>(verts.size()));
        verts.push_back({state.world.apply({u.x * s.width, u.y * s.height}), colour,
                         {uv.origin.x + u.x * uv.size.width, uv.origin.y + (1.f - u.y) * uv.size.height}});
    }
    renderer.drawTriangles(tex, verts, indices, sprite_->getBlendMode(), sprite_->isGrey());
}

} // namespace engine
