// Scripted monsters behind the towers' monster link.
#include "tests/support/ScriptedMonster.hpp"

#include "Tower/TowerHost.hpp"
#include "core/Global.hpp"

// Points the towers' monster link at callbacks that answer from `monsters_`, so the towers see
// what a test adds there. Positions, boxes and targets are refused once hp is 0 or less, while the
// flying and hidden flags still answer for a dead monster. Strikes are noted in `hits` and taken
// off hp, which totalHits() counts later. The callbacks hold `this`, so the destructor has to
// replace the link.
ScriptedMonsters::ScriptedMonsters()
{
    auto& link = TowerMng::monsterLink;
    link.liveMonsters = [this] {
        std::vector<int> out;
        for (const auto& [id, m] : monsters_)
            if (m.hp > 0)
                out.push_back(id);
        return out;
    };
    link.isLive = [this](int id) {
        auto* m = find(id);
        return m && m->hp > 0;
    };
    auto at = [this](int id) -> std::optional<engine::Vec2> {
        auto* m = find(id);
        if (!m || m->hp <= 0)
            return std::nullopt;
        return m->position;
    };
    link.position = at;
    link.displayPosition = at;
    link.armaturePosition = [at](int id) -> std::optional<engine::Vec2> {
        auto p = at(id);
        if (!p)
            return std::nullopt;
        return engine::Vec2{p->x + Global::diffX, p->y + Global::diffY};
    };
    link.rect = [at](int id) -> std::optional<engine::Rect> {
        auto p = at(id);
        if (!p)
            return std::nullopt;
        // With the point at (100, 50) and diffX, diffY of 30 and 10, the box starts at (110, 40)
        // and is centred on the armature position (130, 60).
        return engine::Rect{p->x + Global::diffX - 20, p->y + Global::diffY - 20, 40, 40};
    };
    link.isFlying = [this](int id) {
        auto* m = find(id);
        return m && m->flying;
    };
    link.isBurrowed = [](int) { return false; };
    link.isHidden = [this](int id) {
        auto* m = find(id);
        return m && m->hidden;
    };
    link.hideType = [this](int id) {
        auto* m = find(id);
        return m ? m->hideType : 0;
    };
    link.target = [this](int id) -> std::optional<TowerMng::MonsterLink::Target> {
        auto* m = find(id);
        if (!m || m->hp <= 0)
            return std::nullopt;
        return TowerMng::MonsterLink::Target{m->position, m->flying, false, m->hidden, m->hideType};
    };
    link.beAttacked = [this](int id, TowerHost& host, const std::string&, int slot, double rate, int hit) {
        TowerMng::MonsterLink::Strike out;
        auto* m = find(id);
        if (!m)
            return out;
        const auto att = host.getAtt(slot, hit);
        // Both kinds of attack count in full: 10 physical and 5 magical at rate 2 take 30 off.
        const double amount = (att.physical + att.magical) * rate;
        m->hits.push_back({slot, hit, amount, false});
        m->hp -= amount;
        out.killed = m->hp <= 0;
        return out;
    };
    link.beAttackByHurt = [this](int id, TowerHost&, int type, double amount, const std::string&) {
        auto* m = find(id);
        if (!m)
            return false;
        // The damage type goes into the slot field; `fixed` tells the two uses apart.
        m->hits.push_back({type, 0, amount, true});
        m->hp -= amount;
        return m->hp <= 0;
    };
}

ScriptedMonsters::~ScriptedMonsters() { TowerMng::monsterLink = TowerMng::registryMonsterLink(); }

ScriptedMonster& ScriptedMonsters::add(int uuid, engine::Vec2 position, double hp)
{
    // An id already present keeps its flags and hits; only its position and hp are set anew. The
    // reference holds until kill() erases the entry.
    auto& m = monsters_[uuid];
    m.UUID = uuid;
    m.position = position;
    m.hp = hp;
    return m;
}

ScriptedMonster* ScriptedMonsters::find(int uuid)
{
    auto it = monsters_.find(uuid);
    return it == monsters_.end() ? nullptr : &it->second;
}

int ScriptedMonsters::totalHits() const
{
    int n = 0;
    // Monsters struck down to 0 hp still count; those removed by kill() took their hits with them.
    for (const auto& [id, m] : monsters_)
        n += static_cast<int>(m.hits.size());
    return n;
}
