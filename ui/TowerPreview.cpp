// The hero preview: one model in the whole game, mirrored and dressed, playing its idle movement.
#include "ui/TowerPreview.hpp"

#include "account/Equip.hpp"
#include "account/OwnedTower.hpp"
#include "account/TowerCollection.hpp"
#include "engine/Armature.hpp"
#include "engine/SpriteFrameCache.hpp"

namespace TowerPreview {
namespace {

// The preview's own node inside its holder; when the holder's screen closes it goes with it.
std::weak_ptr<engine::Node> mSprite;
std::weak_ptr<engine::Node> mHolder;

}  // namespace

void createTowerIdlePreview(const std::string& towerId, const engine::NodePtr& holder)
{
    if (auto old = mSprite.lock()) {
        // Effects placed on the last holder go with its model.
        if (auto last = mHolder.lock())
            last->removeAllChildren();
        old->removeFromParent();
    }
    mSprite.reset();
    mHolder.reset();
    if (!holder)
        return;
    auto hero = PlayerData::getTowerDetail(towerId);
    if (!hero || !hero->csv)
        return;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui.plist");
    auto armature = hero->createArmature(3);
    if (!armature)
        return;
    // Every worn piece shows, the hand's bind point too (the battle hides it under the weapon).
    if (auto hand = armature->getBone("Hand"))
        hand->addDisplay("bangdingdian_" + hero->getModelID() + ".png", 0);
    armature->setScale(-1.5f, 1.5f);
    auto sprite = engine::Node::create();
    sprite->setName("TowerPreview");
    sprite->addChild(armature);
    holder->addChild(sprite);
    armature->getAnimation().play("Idle");
    mSprite = sprite;
    mHolder = holder;
}

engine::NodePtr currentHolder()
{
    if (mSprite.expired())
        return nullptr;
    return mHolder.lock();
}

void reset()
{
    if (auto old = mSprite.lock())
        old->removeFromParent();
    mSprite.reset();
    mHolder.reset();
}

}  // namespace TowerPreview
