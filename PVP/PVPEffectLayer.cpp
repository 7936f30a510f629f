/*
 * Holds the one layer for critical marks, death effects and nodes handed to add(), and relays lord
 * deaths and side hit points to whoever set the callbacks. create() makes its layer current in
 * mInstance; without one, the drawing functions do nothing. The two relays work without a layer
 * and need only their callback.
 */
#include "PVP/PVPEffectLayer.hpp"

#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"
#include "core/Effects.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"

namespace PVPEffectLayer {

engine::NodePtr create()
{
    auto layer = engine::Layer::create();
    engine::Node* self = layer.get();
    layer->setOnExitCallback([self] {
        // After a second create() the older layer's exit must not clear the newer one.
        if (mInstance.get() == self)
            mInstance.reset();
    });
    mInstance = layer;
    return layer;
}

void add(const engine::NodePtr& node)
{
    if (mInstance && node)
        mInstance->addChild(node);
}

void showCritical(engine::Vec2 at, double damage)
{
    if (!mInstance)
        return;
    auto ccb = CCBNode::create(CCBResource::Effect::HIT_CRITICAL);
    if (!ccb)
        return;
    if (auto label = ccb->outlet<engine::Label>("CriticalTTF"))
        label->setString(std::to_string(static_cast<long long>(damage)));
    ccb->node()->setPosition(at);
    mInstance->addChild(ccb->node());
    // Held weakly, so the callback does not keep the mark alive.
    std::weak_ptr<engine::Node> weakRoot = ccb->node();
    ccb->playAnimation("Default Timeline", [weakRoot] {
        if (auto root = weakRoot.lock())
            root->removeFromParent();
    });
}

void showDeath(engine::Vec2 at, float scale)
{
    if (!mInstance)
        return;
    // An effect that already has a parent is left there.
    if (auto effect = Global::createDieEff(at, scale))
        if (!effect->getParent())
            mInstance->addChild(effect);
}

void maskPortrait(bool player, int army)
{
    if (onLordDied)
        onLordDied(player, army);
}

void showSideHp(bool player, double share)
{
    if (onSideHp)
        onSideHp(player, share);
}

}  // namespace PVPEffectLayer
