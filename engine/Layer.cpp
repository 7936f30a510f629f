// Layer, LayerColor and LayerGradient.
#include "engine/Layer.hpp"

#include "engine/Director.hpp"

namespace engine {
namespace {

// Creates layers and draws their flat or graded rectangles. A width or height of 0 or less is
// replaced by the Director's window size when a coloured layer is created. Both draw methods pass
// the content rectangle's corners through the world transform; the flat layer uses the node's
// colour and opacity directly, while the gradient multiplies them into its two end colours.
Size sizeOr(float w, float h)
{
    const Size win = Director::getInstance().getWinSize();
    return {w > 0.f ? w : win.width, h > 0.f ? h : win.height};
}

Color4B shade(Color4B c, Color3B tint, uint8_t opacity)
{
    // Integer maths with 255 as full strength: a channel of 200 tinted by 128 becomes 100, and a
    // tint of 255 changes nothing.
    return {static_cast<uint8_t>(c.r * tint.r / 255), static_cast<uint8_t>(c.g * tint.g / 255),
            static_cast<uint8_t>(c.b * tint.b / 255), static_cast<uint8_t>(c.a * opacity / 255)};
}

} // namespace

std::shared_ptr<Layer> Layer::create() { return std::make_shared<Layer>(); }

Layer::Layer()
{
    setContentSize(Director::getInstance().getWinSize());
    setDrawTracked(true);
}

std::shared_ptr<LayerColor> LayerColor::create(Color4B colour, float width, float height)
{
    auto l = std::make_shared<LayerColor>();
    l->setColour(colour);
    l->setContentSize(sizeOr(width, height));
    return l;
}

void LayerColor::setColour(Color4B colour)
{
    // The alpha is stored as the node's opacity, so a later setOpacity replaces it and getColour
    // reports the new value.
    setColor(colour.rgb());
    setOpacity(colour.a);
}

void LayerColor::draw(Renderer& renderer, const DrawState& state)
{
    if (!fill_)
        return;
    const Size s = getContentSize();
    const Vec2 corners[4] = {state.world.apply({0, 0}), state.world.apply({s.width, 0}),
                             state.world.apply({s.width, s.height}), state.world.apply({0, s.height})};
    drawQuad(renderer, nullptr, corners, Color4B(state.colour, state.opacity), blend_);
}

std::shared_ptr<LayerGradient> LayerGradient::create(Color4B top, Color4B bottom, float width, float height)
{
    auto l = std::make_shared<LayerGradient>();
    l->top_ = top;
    l->bottom_ = bottom;
    l->setContentSize(sizeOr(width, height));
    return l;
}

void LayerGradient::draw(Renderer& renderer, const DrawState& state)
{
    const Size s = getContentSize();
    const Color4B top = shade(top_, state.colour, state.opacity);
    const Color4B bottom = shade(bottom_, state.colour, state.opacity);
    // Corners run from the bottom left, with y growing upwards; the two triangles share the
    // diagonal between corners 0 and 2.
    const Vertex v[4] = {
        {state.world.apply({0, 0}), bottom, {}},
        {state.world.apply({s.width, 0}), bottom, {}},
        {state.world.apply({s.width, s.height}), top, {}},
        {state.world.apply({0, s.height}), top, {}},
    };
    static constexpr int indices[6] = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(nullptr, v, indices, BlendMode::Alpha);
}

} // namespace engine
