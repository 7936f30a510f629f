// How a battle tower's buff holder reaches the tower's own looks and the menu over it.
#include "Tower/Tower.hpp"
#include "Tower/TowerSell.hpp"
#include "battle/Grid.hpp"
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
    return hooks;
}
