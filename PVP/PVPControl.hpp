// The arena scene: its layers, the armies built step by step, the fight switch every unit's tick
// consults, and the three seconds of game time between the deciding death and the report.
#pragma once
#include "PVP/PVPPresentation.hpp"
#include "engine/Json.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace PVPControl {

enum FightState : int { READY = 1, START = 2 };

// One step of game time: the fight advances so, however fast the window draws.
inline constexpr float kStep = 1.f / 60.f;
// Game time from the result to the report.
inline constexpr float kReportDelay = 3.f;

inline int state = READY;
inline engine::ScenePtr scene;
// The battle layer every unit stands on; null once the scene is left.
inline engine::NodePtr layer;
// The next army to build: 1..5 the player's, 6..10 the opponent's.
inline int counter = 1;
// Set when a build step failed (a formation the battle cannot field).
inline std::string buildError;
// A new empty scene and its twelve build steps, in order, into `steps`, or without it queued on
// the arena loading (which runs one per 0.1 s). Its units show for `audience`: a fight nobody
// watches (simulate()'s) makes nothing that only shows.
engine::ScenePtr createScene(std::vector<std::function<void()>>* steps = nullptr,
                             ArenaAudience audience = ArenaAudience::Player);
// Build step: the scene's layers, both registries emptied.
void create();
// Build step: the next army, shown for `audience`.
void createPVPPlayerAndEnemy(ArenaAudience audience = ArenaAudience::Player);
// Where army `army` of `side` stands (the head-up display's markers "Player"n / "Other"n).
[[nodiscard]] engine::Vec2 armyPoint(int side, int army);
// The start countdown on `node`; at its end the fight begins.
void countDown(const engine::NodePtr& node);
// The countdown's end: every unit begins to fight.
void beginFight();
[[nodiscard]] bool isStart();
// A side is empty: the fight stops and the report leaves 3 s of game time later.
void result(bool win);
// A lord back where it was built and ready again (PVPPlayer::returnReady), by side and army in the
// order they came; nothing in the fight asks for them.
inline std::vector<std::pair<int, int>> readyLords;
void lordReady(int side, int army);
// Leaving the scene.
void onExit();

// A start answer ({"self", "enemy", "seed"}) becomes the battle: its record, the scene's steps on
// the arena loading, and the loading shown. False with the reason, nothing shown, for an answer
// the battle cannot be fought from.
bool enter(const engine::Json& answer, int mode, std::string* error = nullptr);

// Runs a whole battle nobody watches from a start answer's two sides and seed at fixed steps, to
// its report; nothing is sent.
struct Outcome {
    bool ok = false;             // built and decided within the limit
    std::string error;
    engine::Json report;         // {"win": 1|0, ...}
    double seconds = 0;          // game time from the fight's start to the report
    double playerHp = 0;         // the side totals at the report
    double enemyHp = 0;
    long long frames = 0;
};
// `first`, when given, says whether the guided first battle runs (the server knows it from the
// account's guide steps, not from a player on this machine).
Outcome simulate(const engine::Json& self, const engine::Json& enemy, int mode, const engine::Json& coe,
                 uint64_t seed, double limitSeconds = 600, std::optional<bool> first = std::nullopt);

void reset();

}  // namespace PVPControl
