// The defended end points: a princess with a hit-point label on every end cell, one shared pool of
// hit points that escaping monsters drain, the start markers on the spawn cells and, in escort
// tollgates, the princess who walks path 1 herself and wins the battle at its end.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "core/CCBNode.hpp"
#include "engine/Armature.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Terminal {
public:
    enum Direction : int { None = 0, Left = 1, Right = 2, Down = 3, Up = 4 };

    // The shared hit points, and the most they can be (the tollgate's runOut).
    double HP = 0;
    double maxHp = 0;

    // Princesses and their labels by the GridID of their end cell; start markers by path.
    std::map<int, engine::ArmaturePtr> princesses;
    std::map<int, CCBNodePtr> labels;
    std::map<int, engine::ArmaturePtr> startMarkers;
    // The figure and label made last: the escort's walker.
    engine::ArmaturePtr walker;
    CCBNodePtr walkerLabel;
    engine::Vec2 startPoint;
    // The spawn effect that goes with the escort princess's appearance, or null.
    engine::ArmaturePtr spawnEffect;
    // The speech bubble of the escort, or null.
    CCBNodePtr bubble;
    int lastPose = 1;
    // An escort tollgate's end points: the princess walks.
    bool escort = false;

    // Escort state.
    bool walking = false;
    float elapsed = 0;
    bool shown = false;
    int position = 1;           // the index on path 1 of the next cell to reach
    int direction = None;
    float speed = 0;
    float strideBudget = 0;
    bool strideLong = true;     // the kind of the stride last taken
    int cellsWalked = 0;
    int startCells = 5;
    float fortressWait = 5;
    bool released = false;
    std::function<void()> currentFortress;   // the fortress's release of its monsters; empty for none
    std::string step = "step1";
    float stepTimer = 0;
    bool canMonster = false;

    // Every battle start and restart, before the wave scheduler's: full pool, escort at the start.
    void init();
    // Takes cost off the pool; true when the pool is empty afterwards (the battle is then lost).
    // Nothing when the pool is already empty; a cost of 0 or less is refused.
    bool onHurt(double cost);
    // The developer panel's setting; true when the value is 0 or less (the battle is then lost).
    bool setHp(double value);
    // The path's start marker for the monster about to come.
    void playStartAnim(int path, const std::string& monsterId);
    // One frame of the escort princess while the battle runs.
    void moveact(float dt);
    void setOninGridVis(bool show);
    // Escort: true while the princess has not yet walked her start cells.
    bool monsterLimit();
    [[nodiscard]] bool canMonsterFunc() const { return canMonster; }

    // floor(7 - 6 x HP / max), within 1..7.
    [[nodiscard]] int poseIndex() const;

private:
    void showHp(double value, bool speak);
    void playPose(const std::string& prefix);
    void showBubble();
    void advanceStride(float dt);
    void walk(float distance);
    void arrive();
    void checkCollisions();
    void runStep(float dt);
    void placeWalker(engine::Vec2 point);
    void placeBubble(engine::Vec2 at);
    engine::Vec2 walkerPosition() const;
};
using TerminalPtr = std::shared_ptr<Terminal>;

namespace TerminalMng {

// Builds the figures for paths 1 to `pathCount` of the current map on the battle's under layer.
[[nodiscard]] TerminalPtr create(int pathCount);

// A live monster as the escort princess meets it.
struct MonsterOnWay {
    MonsterPtr monster;
    engine::Vec2 position;      // map coordinates
    std::string id;             // its MonsterCsv id
    double cost = 0;            // what it takes off the pool
};

// What the end points ask of the monster registry and the escort fortresses; each is set by its
// module, and one left unset answers nothing.
struct Links {
    // The live monsters of the registry.
    std::function<std::vector<MonsterOnWay>()> liveMonsters;
    // Takes a monster out of the battle and the registry, without pay.
    std::function<void(const MonsterPtr&)> removeMonster;
    // Asks the escort fortresses in list order whether the princess on that cell stops there; the
    // first that does answers its release of monsters, the others nothing.
    std::function<std::function<void()>(int cell)> tryOnionPass;
    // The escort fortresses' first opening (OnionGridBlock.playShowMonster).
    std::function<void()> playShowMonster;
    // The build menu's cooldowns all end (TowerSelect.cdTime percent 0).
    std::function<void()> endBuildCooldowns;
};
inline Links links;

// The lowest the escort's speed falls when monsters run into her, in map units per second (times
// the scale factor).
inline constexpr float kMinEscortSpeed = 10.f;
// Tollgate 1's escort walks this much faster, times the scale factor (the lesson keeps it short).
inline constexpr float kLessonEscortSpeedUp = 72.f;
// At a fortress, after its wait, she powers up this long before she walks on.
inline constexpr float kPowerUpSeconds = 1.f;
// Cells she walks after the power-up before the fortress releases its monsters and she looks for
// the next one.
inline constexpr int kCellsAfterPowerUp = 5;

}  // namespace TerminalMng
