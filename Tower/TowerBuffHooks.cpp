// How a battle tower's buff holder reaches the tower's own looks and the menu over it.
#include "Tower/Tower.hpp"
#include "Tower/TowerDisplay.hpp"
#include "Tower/TowerSell.hpp"
#include "battle/Grid.hpp"
#include "battle/SkillControl.hpp"
#include "battle/TouchLayer.hpp"
#include "engine/Armature.hpp"

TowerBuffHooks Tower::buffHooks()
{
    std::weak_ptr<Tower> weak = weak_from_this();
    TowerBuffHooks hooks;
    hooks.stopActions = [weak] {
        if (auto t = weak.lock(); t && t->towerSprite)
            t->towerSprite->stopAllActions();
    };
    hooks.setArmatureVisible = [weak](bool visible) {
        if (auto t = weak.lock())
            if (auto a = t->getArmature())
                a->setVisible(visible);
    };
    hooks.setColor = [weak](int r, int g, int b, int) {
        if (auto t = weak.lock(); t && t->getDisplay())
            t->getDisplay()->setColor({static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
    };
    hooks.resetColor = [weak](int, int, int, int) {
        if (auto t = weak.lock())
            t->resetColor();
    };
    // A snowman on the tower whose menu is open closes the menu.
    hooks.closeOwnMenu = [weak] {
        auto t = weak.lock();
        const auto& g = TouchLayer::clickGrid;
        if (t && g && g->getTower() == t && TowerSell::openFlag)
            TowerSell::hideTowerSell();
    };
    // A silence ending on the aimed tower lets the aim take it again.
    hooks.silentOver = [weak] {
        auto t = weak.lock();
        const auto& g = TouchLayer::clickGrid;
        if (t && g && g->getTower() == t)
            SkillControl::silentOver();
    };
    return hooks;
}
