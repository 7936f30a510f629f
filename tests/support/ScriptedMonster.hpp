// Scripted monsters for the tower tests: points on the map that the towers can find, strike and
// kill, reached through the towers' monster link, with a record of every strike they took. Each
// stands in a 40 x 40 box around its point.
#pragma once
#include "Tower/TowerMonsterLink.hpp"
#include "engine/Types.hpp"

#include <map>
#include <string>
#include <vector>

struct ScriptedMonster {
    int UUID = 0;
    engine::Vec2 position;
    bool flying = false;
    bool hidden = false;
    int hideType = 0;   // the hider class some hero types see through
    double hp = 1000;
    // Strikes taken: slot and hit of rolled strikes, damage type and amount of fixed ones.
    struct Hit {
        int slot = 0;
        int hit = 0;
        double amount = 0;
        bool fixed = false;
    };
    std::vector<Hit> hits;
};

class ScriptedMonsters {
public:
    // Installs the link; the destructor takes it away.
    ScriptedMonsters();
    ~ScriptedMonsters();
    ScriptedMonsters(const ScriptedMonsters&) = delete;
    ScriptedMonsters& operator=(const ScriptedMonsters&) = delete;

    ScriptedMonster& add(int uuid, engine::Vec2 position, double hp = 1000);
    void kill(int uuid) { monsters_.erase(uuid); }
    ScriptedMonster* find(int uuid);
    size_t size() const { return monsters_.size(); }
    // Every rolled strike deals the host's attack of its slot and hit.
    int totalHits() const;

private:
    std::map<int, ScriptedMonster> monsters_;
};
