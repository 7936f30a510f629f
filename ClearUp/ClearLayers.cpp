// The background, tile and effect layers of the match-3 scene.
#include "ClearUp/ClearLayers.hpp"

#include "core/Global.hpp"
#include "engine/Sprite.hpp"

namespace {

// A layer that its module remembers until the layer leaves the stage.
std::shared_ptr<engine::Layer> remembered(std::weak_ptr<engine::Layer>& slot)
{
    // The slot holds the layer weakly, so the stage decides how long it lives and the slot empties
    // itself once the layer is destroyed.
    auto layer = engine::Layer::create();
    slot = layer;
    // A shared pointer kept in the layer's own callback would make the layer own itself, so the
    // callback gets a raw one.
    engine::Layer* self = layer.get();
    layer->setOnExitCallback([&slot, self] {
        // A newer layer may already fill the slot when this one leaves. If A was created and then
        // B, the exit of A must leave B remembered.
        if (slot.lock().get() == self)
            slot.reset();
    });
    return layer;
}

void addTo(const std::weak_ptr<engine::Layer>& slot, const engine::NodePtr& node, int zOrder, int tag)
{
    // The caller gets no sign that a node was dropped, so the layer has to be created before the
    // first node is added.
    if (auto layer = slot.lock())
        layer->addChild(node, zOrder, tag);
}

// Both slots live at namespace scope, so the reference kept by an exit callback stays valid after
// remembered returns.
std::weak_ptr<engine::Layer> gridLayer;
std::weak_ptr<engine::Layer> effectLayer;

}  // namespace

namespace ClearUpBackgroundUI {

std::shared_ptr<engine::Layer> create()
{
    auto layer = engine::Layer::create();
    auto picture = engine::Sprite::create("level1/bg/Level1_T_Scene.png", {640.f, 960.f});
    picture->setPosition(Global::centerPoint);
    layer->addChild(picture);
    return layer;
}

}  // namespace ClearUpBackgroundUI

namespace ClearGridLayer {

std::shared_ptr<engine::Layer> create() { return remembered(gridLayer); }
void addChild(const engine::NodePtr& node, int zOrder, int tag) { addTo(gridLayer, node, zOrder, tag); }
std::shared_ptr<engine::Layer> layer() { return gridLayer.lock(); }
void reset() { gridLayer.reset(); }

}  // namespace ClearGridLayer

namespace ClearUpEffectLayer {

std::shared_ptr<engine::Layer> create() { return remembered(effectLayer); }
void addChild(const engine::NodePtr& node, int zOrder, int tag) { addTo(effectLayer, node, zOrder, tag); }
std::shared_ptr<engine::Layer> layer() { return effectLayer.lock(); }
void reset() { effectLayer.reset(); }

}  // namespace ClearUpEffectLayer
