// The touch ripple layer.
#include "core/UITouchLayer.hpp"

#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Director.hpp"

namespace UITouchLayer {

// Builds a layer that holds one hidden ripple armature and a touch listener. The listener claims a
// touch at its beginning because only a claimed touch reports its end, where the ripple is moved,
// shown and played from the start. There is a single ripple, so a quick second touch takes it away
// from the first.
std::shared_ptr<engine::Layer> create()
{
    auto layer = engine::Layer::create();
    mInstance = layer;
    std::weak_ptr<engine::Layer> weakLayer = layer;
    layer->setOnExitCallback([weakLayer] {
        // When a newer layer was created before this one leaves, mInstance already points to the
        // newer one and must stay.
        if (mInstance.lock() == weakLayer.lock())
            mInstance.reset();
    });

    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/eff_ui_touch/eff_ui_touch.ExportJson");
    auto ripple = engine::Armature::create("eff_ui_touch");
    ripple->setVisible(false);
    ripple->getAnimation().setMovementEventCallFunc(
        [](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            // Events other than Start hide the ripple, so it does not stand on its last frame.
            if (type != engine::MovementEventType::Start)
                a.setVisible(false);
        });
    layer->addChild(ripple);

    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](engine::Touch&) { return true; };
    std::weak_ptr<engine::Armature> weakRipple = ripple;
    listener->onTouchEnded = [weakLayer, weakRipple](engine::Touch& touch) {
        auto l = weakLayer.lock();
        auto r = weakRipple.lock();
        if (!l || !r)
            return;
        r->setPosition(l->convertToNodeSpace(touch.getLocation()));
        r->setVisible(true);
        r->getAnimation().playWithIndex(0);
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer.get());
    return layer;
}

void remove()
{
    if (auto layer = mInstance.lock())
        layer->removeFromParent();
    mInstance.reset();
}

}  // namespace UITouchLayer
