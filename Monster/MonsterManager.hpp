// The battle's registry of live monsters: it makes and numbers them, runs the per-frame monster loop
// (wave scheduler, every monster, the thief's escape), counts them for the win, and holds the focus
// target and the thief boss the server names.
#pragma once
#include "Monster/Monster.hpp"
#include "engine/Layer.hpp"

#include <map>
#include <optional>
#include <string>

namespace MonsterManager {

// The registry's layer (on the under layer at z 310) while a battle scene exists.
inline std::shared_ptr<engine::Layer> mLayer;
// Registered monsters by UUID, dying ones included, until their removal finishes.
inline std::map<int, MonsterPtr> mAllMonsters;
// The next UUID; never reset, so ids keep growing across battles.
inline int mGlobalUUID = 1;
inline int mBossNumber = 0;
inline int mNormalNumber = 0;
// Summons in flight; the battle cannot be won while it is not 0.
inline int mSpawnNumber = 0;
inline bool mPaused = false;
// The monster hit-point level of the battle.
inline int mHpLevel = 1;
// The monster the player has focused.
inline std::optional<int> nowMonsterUUID;

// The layer and an empty registry.
void init();
// The update stops; every monster is removed unpaid; boxes, counters and the focus go.
void reset();
// The update runs every frame at priority 1 and the scheduler brings its first wave.
void start();
void pause();
void resume();
// One frame: nothing while a lesson holds the monsters or the registry is paused; in escort
// tollgates only the escort walks until she has walked her start cells; else the wave scheduler,
// every monster, and the thief's escape. The slow-down tool slows all of it.
void update(float dt);
// The per-monster pass of one frame.
void DropBlockDel(float dt);

// A new registered monster on cell `point` of `path`; nothing (logged) for an id without a row.
MonsterPtr spawnMonster(const std::string& id, int path, int point, double hpLevel, double hpRate,
                        bool spawnEffect = false);
// A new registered monster at a map position with a heading (released and summoned monsters).
MonsterPtr spawnMonsterWithPosition(const std::string& id, const std::string& direction, int path, int point,
                                    engine::Vec2 position, double hpLevel, double hpRate,
                                    const Monster::DisplayOptions& options = {});
void initMonster(const MonsterPtr& monster, const std::string& direction, engine::Vec2 position, bool spawnEffect);

// The battle's thief boss (none for none); the battle start sets it after the reset.
void setRandomBoss(std::optional<std::string> monsterId);
[[nodiscard]] const std::string& getRandomBoss();
// The kill streak's count after a counted kill: the thief may come.
void spawnRandBoss(int kills);
// The live thief, or null.
[[nodiscard]] MonsterPtr getThief();

[[nodiscard]] bool hasNoMonsters();
// The waves are over, no monster is registered, no summon is in flight.
[[nodiscard]] bool allDead();
// The monster by UUID while it is alive, else null.
[[nodiscard]] MonsterPtr getMonster(int uuid);
[[nodiscard]] bool monsterExist(int uuid);
// Unregisters a monster and tells the wave scheduler; nothing for one no longer registered.
void removeMonster(const MonsterPtr& monster);
void removeMonsterTarget();

// Everything back to the program's start (tests).
void resetModule();

}  // namespace MonsterManager
