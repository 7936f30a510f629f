// What the build menu and the tower menu both do to their layouts' outlets, and the ring both
// draw over a hero: the build cooldown and the skill's power.
#pragma once
#include "core/Global.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/Node.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <memory>
#include <string>

namespace TowerMenu {

// Outlets a layout may lack are skipped.
inline void show(const engine::NodePtr& node, bool on)
{
    if (node)
        node->setVisible(on);
}

inline void setText(const engine::NodePtr& node, const std::string& text)
{
    if (auto label = std::dynamic_pointer_cast<engine::Label>(node))
        label->setString(text);
}

inline void enable(const engine::NodePtr& node, bool on)
{
    if (auto button = std::dynamic_pointer_cast<engine::ControlButton>(node))
        button->setEnabled(on);
}

// A full radial ring over the build sheet's tower frame; `size` is the placeholder's without it.
inline std::shared_ptr<engine::ProgressTimer> createRing(engine::Size size, float scale)
{
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/Ntowerbuild.plist");
    auto ring = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("AgameTower_BG.png", size));
    ring->setType(engine::ProgressTimer::Type::Radial);
    ring->setScale(scale);
    ring->setPercentage(100);
    return ring;
}

// A closed menu: hidden and parked out of sight.
inline void park(const engine::NodePtr& root)
{
    if (!root)
        return;
    root->setVisible(false);
    root->setPosition(Global::initPoint);
}

}  // namespace TowerMenu
