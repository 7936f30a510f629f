// The endless scheduler: monsters drawn from pools built out of the monster table, 30 a wave, every
// wave stronger, a boss opening every third wave and an "Eboss" every sixth; paths join the
// rotation as the endless fortresses open.
#pragma once
#include "battle/WaveDelegate.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace InfiniteWave {

// Pool kind ("Normal", "Elite", "Boss", "Eboss") -> tier -> monster ids.
using Pools = std::map<std::string, std::map<int, std::vector<std::string>>>;

// The box roll of a finished wave (InfinityDrop.judgeDrop), set by its module; unset skips it.
struct Links {
    std::function<void(std::optional<engine::Vec2> position, long long wave)> judgeDrop;
};
inline Links links;

inline constexpr int kWaveSize = 30;
inline constexpr int kAliveLimit = 30;
inline constexpr int kElitesPerWave = 2;

[[nodiscard]] WaveDelegatePtr get();

// Fills the pools from the monster table's InfType, emptied first so a second login does not
// double every entry.
void initRandomPool();
[[nodiscard]] const Pools& pools();

void init();
// Starts the next wave once this one has spawned its 30 (or at the start).
void setNextWave(std::optional<engine::Vec2> position = std::nullopt);
void update(float dt);
void onMonsterDie(const MonsterPtr& monster);
// An opening fortress: the lowest open path and the current path become n - 1.
void setPathEnd(int n);
[[nodiscard]] long long getBlockLevel();
[[nodiscard]] long long getWaveIndex();

// The state the tests read.
struct State {
    long long wave = 0;
    double normalLevel = 5, normalRate = 2, bossLevel = 5, bossRate = 2;
    int spawned = 0;
    int elites = 0;
    double timer = 0;
    std::string kind;
    int tier = 0;
    int lowestPath = 0;
    int currentPath = 0;
};
[[nodiscard]] const State& state();
void reset();

}  // namespace InfiniteWave
