// The interface of the battle's active wave scheduler (normal, castle, endless, escort), as the
// battle scene, the monster registry, the head-up display and the obstacles call it.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "engine/Types.hpp"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class WaveDelegate {
public:
    // What the head-up display keeps about the monsters of a tollgate the player has not met.
    struct WavesInfo {
        std::vector<std::map<std::string, int>> perWave;   // per wave entry: monster id -> 1 if first met there
        std::set<std::string> newMonsters;                 // every monster id not met before
        std::map<std::string, int> bosses;                 // boss id -> 1 when new
    };

    virtual ~WaveDelegate() = default;

    // Every battle start and restart (and the map preview), after the end points were prepared:
    // builds the plan of the current tollgate afresh and lays the map out (road tiles, obstacles
    // through GameMap::initBlock, the background through BackgroundLayer::setBackgroundID).
    virtual void init() = 0;
    // Moves to the next wave. The endless scheduler takes the position of the monster that died.
    virtual void setNextWave(std::optional<engine::Vec2> position = std::nullopt) = 0;
    // One frame of spawning; dt as the monster registry scales it.
    virtual void update(float dt) = 0;
    // True once no further monster will be spawned (the endless scheduler never ends).
    [[nodiscard]] virtual bool isEnd() const = 0;
    // A monster left the registry (killed or escaped).
    virtual void onMonsterDie(const MonsterPtr& monster) = 0;
    // The level in the obstacle hit-point rule.
    [[nodiscard]] virtual long long getBlockLevel() const = 0;
    // Only the normal scheduler fills it; the others answer three empty tables.
    [[nodiscard]] virtual WavesInfo getMonsterWavesInfo() const { return {}; }
    // Castle and endless schedulers: their spawn-path bound becomes n - 1 (0 stops spawning).
    virtual void setPathEnd(int /*n*/) {}
};
using WaveDelegatePtr = std::shared_ptr<WaveDelegate>;
