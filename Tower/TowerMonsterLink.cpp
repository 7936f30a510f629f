// The towers' monster hooks over the live-monster registry.
#include "Tower/TowerMonsterLink.hpp"

#include "Monster/Monster.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "core/Global.hpp"
#include "Tower/TowerHost.hpp"

namespace TowerMng {
namespace {

// For a strike, which may remove the monster: the caller holds it meanwhile.
MonsterPtr alive(int uuid)
{
    auto it = MonsterManager::mAllMonsters.find(uuid);
    if (it == MonsterManager::mAllMonsters.end() || !it->second || !it->second->isAlive())
        return nullptr;
    return it->second;
}

// For a look that changes nothing: no reference taken.
const Monster* seen(int uuid)
{
    const auto it = MonsterManager::mAllMonsters.find(uuid);
    if (it == MonsterManager::mAllMonsters.end() || !it->second || !it->second->isAlive())
        return nullptr;
    return it->second.get();
}

}  // namespace

MonsterLink registryMonsterLink()
{
    MonsterLink link;
    // Returns UUIDs by value, so callers may strike and kill while walking the list. A later hook
    // call answers afresh for one that died meanwhile.
    link.liveMonsters = [] {
        std::vector<int> out;
        for (const auto& [uuid, m] : MonsterManager::mAllMonsters)
            if (m && m->isAlive())
                out.push_back(uuid);
        return out;
    };
    link.isLive = [](int uuid) {
        const auto it = MonsterManager::mAllMonsters.find(uuid);
        return it != MonsterManager::mAllMonsters.end() && it->second && it->second->isAlive();
    };
    link.position = [](int uuid) -> std::optional<engine::Vec2> {
        if (auto* m = seen(uuid))
            return m->getPosition();
        return std::nullopt;
    };
    link.displayPosition = [](int uuid) -> std::optional<engine::Vec2> {
        if (auto* m = seen(uuid))
            return m->getDisplayPosition();
        return std::nullopt;
    };
    link.armaturePosition = [](int uuid) -> std::optional<engine::Vec2> {
        if (auto* m = seen(uuid))
            return m->getArmaturePosition();
        return std::nullopt;
    };
    link.rect = [](int uuid) -> std::optional<engine::Rect> {
        // A live monster whose display or armature isn't there has no box, so callers must treat
        // an empty answer as a miss.
        auto* m = seen(uuid);
        if (!m || !m->mDisplay || !m->mDisplay->getArmature())
            return std::nullopt;
        // The armature's box on the monster layer, which stands at the map offset.
        auto box = m->mDisplay->getArmature()->getBoundingBox();
        // Moves the box from layer to window points: x 30 with an offset of 100 becomes 130.
        box.origin.x += Global::diffX;
        box.origin.y += Global::diffY;
        return box;
    };
    link.isFlying = [](int uuid) {
        auto* m = seen(uuid);
        // A bouncing monster counts as flying while its counter is above 0, whatever its flight
        // type. The `target` hook repeats this test, so change both together.
        return m && (m->getFlightType() == 1 || m->mIsBouncing > 0);
    };
    link.isBurrowed = [](int uuid) {
        auto* m = seen(uuid);
        return m && m->getIsBurrowed();
    };
    link.isHidden = [](int uuid) {
        auto* m = seen(uuid);
        return m && m->getIsHidden();
    };
    link.hideType = [](int uuid) {
        auto* m = seen(uuid);
        return m ? m->getHideType() : 0;
    };
    link.target = [](int uuid) -> std::optional<MonsterLink::Target> {
        auto* m = seen(uuid);
        if (!m)
            return std::nullopt;
        // The values fill the struct by position, so their order must match its fields. Swapping
        // the burrowed and hidden flags would still compile.
        return MonsterLink::Target{m->getDisplayPosition(), m->getFlightType() == 1 || m->mIsBouncing > 0,
                                   m->getIsBurrowed(), m->getIsHidden(), m->getHideType()};
    };
    link.beAttacked = [](int uuid, TowerHost& host, const std::string& hitEffect, int slot, double rate, int hit) {
        // A monster that is no longer alive leaves the default result: not killed, state 0. That
        // reads like a plain hit, so callers can't tell the two apart.
        MonsterLink::Strike out;
        if (auto m = alive(uuid)) {
            const auto r = m->beAttacked(host, hitEffect, slot, rate, hit);
            // An empty answer about the kill counts as not killed.
            out.killed = r.killed.value_or(false);
            out.state = r.hitKind;
        }
        return out;
    };
    link.beAttackByHurt = [](int uuid, TowerHost& host, int damageType, double amount, const std::string& hitEffect) {
        auto m = alive(uuid);
        if (!m)
            return false;
        // The attacker is passed as the host together with its tower ID. As above, an empty answer
        // becomes false.
        return m->beAttackByHurt(MonsterAttacker{&host, host.getHostTowerID()}, damageType, amount, hitEffect)
            .value_or(false);
    };
    return link;
}

}  // namespace TowerMng
