// Arena stand-ins for the hero behaviours' flag-4 branches: an attacking unit whose target is an
// enemy unit, with real skill objects, a set damage, an aimed point and the enemy army; and enemy
// units that record each beAttacked, beAttackByHurt and buff they are given (RecordingTower).
#pragma once
#include "Tower/TowerSkill.hpp"
#include "tests/support/RecordingTower.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ArenaUnit : public RecordingTower {
public:
    [[nodiscard]] static std::shared_ptr<ArenaUnit> create(engine::Vec2 at)
    {
        auto u = std::make_shared<ArenaUnit>();
        u->position = at;
        u->attackFlag = 4;
        return u;
    }
    bool dead = false;
    engine::Size box{40, 40};
    int getBuffType() const override { return 3; }
    bool getDieFlag() const override { return dead; }
    engine::Rect getRect() const override
    {
        return {position.x - box.width / 2, position.y - box.height / 2, box.width, box.height};
    }
    // Buffs given to it (tower-style buffs land here through propChange).
    int buffs() const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c.rfind("propChange:", 0) == 0;
        return n;
    }
};

class ArenaAttacker : public ArenaUnit {
public:
    [[nodiscard]] static std::shared_ptr<ArenaAttacker> create(int heroType, const std::string& normal,
                                                               const std::string& trigger, const std::string& active)
    {
        auto a = std::make_shared<ArenaAttacker>();
        a->type = heroType;
        a->level = 3;
        a->attackFlag = 4;
        if (!normal.empty())
            a->normal = TowerSkill::createSkill(normal);
        if (!trigger.empty())
            a->trigger = TowerSkill::createSkill(trigger);
        if (!active.empty())
            a->active = TowerSkill::createSkill(active);
        return a;
    }
    std::shared_ptr<TowerSkill> normal, trigger, active;
    std::shared_ptr<TowerCharacter> character;
    std::vector<std::shared_ptr<TowerHost>> enemies, army;
    std::optional<engine::Vec2> aimed;
    double damage = 100;

    TowerCharacter* getTower() override { return character.get(); }
    TowerSkill* getNormalSkill() override { return normal.get(); }
    TowerSkill* getTriggerSkill() override { return trigger.get(); }
    TowerSkill* getSkill() override { return active.get(); }
    double getDamage(int, int) const override { return damage; }
    std::vector<std::shared_ptr<TowerHost>> getOtherPlayerUnits() const override { return enemies; }
    std::vector<std::shared_ptr<TowerHost>> getMyPlayerData() const override { return army; }
    TowerTargetObject getTargetObject() const override { return {}; }
    std::optional<engine::Vec2> getTargetPt() override
    {
        if (aimed)
            return aimed;
        auto t = target.tower.lock();
        return t ? std::optional(t->getPosition()) : std::nullopt;
    }
    std::optional<engine::Vec2> getTargetWorldPosition() override { return getTargetPt(); }
    engine::Vec2 getWayOut1(int) const override { return position; }
    engine::Vec2 getWayOut2(int) const override { return position; }

    // An enemy at the point, made the target when `target` is set.
    std::shared_ptr<ArenaUnit> enemy(engine::Vec2 at, bool makeTarget = false)
    {
        auto u = ArenaUnit::create(at);
        enemies.push_back(u);
        if (makeTarget)
            target = TowerTarget::ofTower(u);
        return u;
    }
};

}  // namespace testsupport
