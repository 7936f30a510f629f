// Clipping: children shown only inside a stencil node's box (or only around it), or inside a rectangle.
#pragma once
#include "engine/Node.hpp"

namespace engine {

// The clip is the stencil's bounding box, as it stands in the clipping node's space (the stencil
// is placed like a child but never drawn). Inverted, the children show everywhere except the box:
// they are drawn up to four times, clipped to the strips around the hole.
class ClippingNode : public Node {
public:
    [[nodiscard]] static std::shared_ptr<ClippingNode> create(const NodePtr& stencil = nullptr);

    // The stencil goes on and off stage with the clipping node, so its actions run.
    void setStencil(const NodePtr& stencil);
    const NodePtr& getStencil() const { return stencil_; }
    void setInverted(bool on) { inverted_ = on; }
    bool isInverted() const { return inverted_; }
    // Kept for the callers that set it; the clip is the stencil's box whatever its pixels are.
    void setAlphaThreshold(float t) { alphaThreshold_ = t; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    // The hole (or window) in world design points for a given world transform of this node;
    // empty without a stencil. Without one the children are drawn unclipped.
    Rect stencilWorldRect(const Transform& world) const;

    void visit(Renderer& renderer, const DrawState& parent) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

private:
    void visitChildren(Renderer& renderer);

    NodePtr stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1.f;
};

// Shows its children only inside a rectangle of its own space.
class ClippingRectangleNode : public Node {
public:
    [[nodiscard]] static std::shared_ptr<ClippingRectangleNode> create(Rect region);

    void setClippingRegion(Rect region) { region_ = region; }
    Rect getClippingRegion() const { return region_; }
    // Off: the children are drawn unclipped.
    void setClippingEnabled(bool on) { enabled_ = on; }
    bool isClippingEnabled() const { return enabled_; }

    void visit(Renderer& renderer, const DrawState& parent) override;

private:
    Rect region_;
    bool enabled_ = true;
};

} // namespace engine
