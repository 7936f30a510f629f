// ClippingNode and ClippingRectangleNode: clip rectangles around the children's visit.
#include "engine/ClippingNode.hpp"

#include "engine/Director.hpp"
#include "engine/Renderer.hpp"

namespace engine {
namespace {

// The children in draw order, inside whatever clip is current; clipping nodes draw nothing themselves.
void visitKids(const Node& node, Renderer& renderer, const DrawState& kids)
{
    for (const auto& c : node.getChildren())
        c->visit(renderer, kids);
}

} // namespace

std::shared_ptr<ClippingNode> ClippingNode::create(const NodePtr& stencil)
{
    auto c = std::make_shared<ClippingNode>();
    c->setStencil(stencil);
    return c;
}

// The stencil is not among the node's children, so going on and off stage has to be passed to it
// by hand, here and in onEnter, onExit and cleanup. Setting the same stencil again returns early,
// as leaving and entering again would disturb it for nothing.
void ClippingNode::setStencil(const NodePtr& stencil)
{
    if (stencil_ == stencil)
        return;
    if (stencil_ && isRunning())
        stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && isRunning())
        stencil_->onEnter();
}

Rect ClippingNode::stencilWorldRect(const Transform& world) const
{
    if (!stencil_)
        return Rect();
    const Size s = stencil_->getContentSize();
    // The stencil's own box goes through its placement in this node first, then through this
    // node's world transform.
    return (world * stencil_->getNodeToParentTransform()).applyToRect(Rect(0, 0, s.width, s.height));
}

void ClippingNode::visitChildren(Renderer& renderer)
{
    visitKids(*this, renderer, drawStateForChildren());
}

void ClippingNode::visit(Renderer& renderer, const DrawState& parent)
{
    if (!isVisible())
        return;
    const DrawState& self = drawState(parent);
    // Without a stencil, inverted_ makes no difference: the children are drawn once, unclipped.
    if (!stencil_) {
        visitChildren(renderer);
        return;
    }
    const Rect hole = stencilWorldRect(self.world);
    if (!inverted_) {
        renderer.pushClip(hole);
        visitChildren(renderer);
        renderer.popClip();
        return;
    }
    // Around the hole: the strips below and above run the whole width, the ones left and right
    // fill the hole's height between them.
    const Size win = Director::getInstance().getWinSize();
    // The strips share out the clip already in force, or the whole window. With a 640 x 960 window
    // and a hole at (200, 300) of 100 x 50, they are 640 x 300 below, 640 x 610 above from y =
    // 350, 200 x 50 on the left and 340 x 50 on the right from x = 300.
    const Rect all = renderer.currentClip().value_or(Rect(0, 0, win.width, win.height));
    const Rect strips[4] = {
        Rect(all.getMinX(), all.getMinY(), all.size.width, hole.getMinY() - all.getMinY()),
        Rect(all.getMinX(), hole.getMaxY(), all.size.width, all.getMaxY() - hole.getMaxY()),
        Rect(all.getMinX(), hole.getMinY(), hole.getMinX() - all.getMinX(), hole.size.height),
        Rect(hole.getMaxX(), hole.getMinY(), all.getMaxX() - hole.getMaxX(), hole.size.height),
    };
    for (const Rect& strip : strips) {
        // A hole may reach past the area: one starting at y = 1000 over a 960-high window makes
        // the lower strip 1000 high, cut back to 960 here. Strips with no extent left are skipped,
        // which saves a visit of the children.
        const Rect r = strip.intersection(all);
        if (r.size.width <= 0.f || r.size.height <= 0.f)
            continue;
        renderer.pushClip(r);
        visitChildren(renderer);
        renderer.popClip();
    }
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    // The check keeps a stencil that is already on stage from being entered a second time.
    if (stencil_ && !stencil_->isRunning())
        stencil_->onEnter();
}

void ClippingNode::onExit()
{
    if (stencil_ && stencil_->isRunning())
        stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup()
{
    if (stencil_)
        stencil_->cleanup();
    Node::cleanup();
}

std::shared_ptr<ClippingRectangleNode> ClippingRectangleNode::create(Rect region)
{
    auto c = std::make_shared<ClippingRectangleNode>();
    c->region_ = region;
    return c;
}

void ClippingRectangleNode::visit(Renderer& renderer, const DrawState& parent)
{
    if (!isVisible())
        return;
    const DrawState& self = drawState(parent);
    // The region is in the node's own space, so it follows the node's world transform before it
    // becomes a clip.
    if (enabled_)
        renderer.pushClip(self.world.applyToRect(region_));
    visitKids(*this, renderer, drawStateForChildren());
    if (enabled_)
        renderer.popClip();
}

} // namespace engine
