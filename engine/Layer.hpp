// Layers: a plain full-screen holder, a flat colour rectangle and a vertical gradient.
#pragma once
#include "engine/Node.hpp"
#include "engine/Renderer.hpp"

namespace engine {

// A node the size of the design area, anchored at its bottom-left corner.
class Layer : public Node {
public:
    [[nodiscard]] static std::shared_ptr<Layer> create();
    Layer();
};

// A rectangle of one colour. Its alpha is the node's opacity, so fades and cascades work on it.
class LayerColor : public Layer {
public:
    // The design area's size when `width` or `height` is 0 or less.
    [[nodiscard]] static std::shared_ptr<LayerColor> create(Color4B colour, float width = 0.f, float height = 0.f);

    void setColour(Color4B colour);
    Color4B getColour() const { return Color4B(getColor(), getOpacity()); }
    // Multiply darkens what lies beneath by the colour (shadows, night); Additive brightens.
    void setBlendMode(BlendMode b)
    {
        blend_ = b;
        dropKeptDraw();
    }
    BlendMode getBlendMode() const { return blend_; }
    // Off: the rectangle is not drawn, the children still are (a holder that keeps its size).
    void setFillEnabled(bool on)
    {
        fill_ = on;
        dropKeptDraw();
    }
    bool isFillEnabled() const { return fill_; }

protected:
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    BlendMode blend_ = BlendMode::Alpha;
    bool fill_ = true;
};

// A rectangle shading from one colour at the top to another at the bottom, alpha included; the
// node's colour and opacity multiply both ends.
class LayerGradient : public Layer {
public:
    [[nodiscard]] static std::shared_ptr<LayerGradient> create(Color4B top, Color4B bottom, float width = 0.f,
                                                               float height = 0.f);

    void setTopColour(Color4B c)
    {
        top_ = c;
        dropKeptDraw();
    }
    Color4B getTopColour() const { return top_; }
    void setBottomColour(Color4B c)
    {
        bottom_ = c;
        dropKeptDraw();
    }
    Color4B getBottomColour() const { return bottom_; }

protected:
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    Color4B top_;
    Color4B bottom_;
};

} // namespace engine
