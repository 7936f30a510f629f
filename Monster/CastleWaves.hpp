// The castle scheduler (PointWave) and the escort scheduler (OnionGirlWave): the tollgate's whole
// wave list as one flat list dealt out over the open fortresses' paths, lap after lap.
#pragma once
#include "Monster/SpawnList.hpp"
#include "battle/WaveDelegate.hpp"

#include <vector>

namespace PointWave {
[[nodiscard]] WaveDelegatePtr get();
void init();
void setNextWave();
void update(float dt);
// True once path 1's fortress has fallen.
[[nodiscard]] bool isEnd();
// A falling fortress: the paths left become n - 1.
void setPathEnd(int n);

[[nodiscard]] const std::vector<SpawnList::Slot>& slots();
[[nodiscard]] int lap();
[[nodiscard]] size_t nextIndex();
[[nodiscard]] double countdown();
[[nodiscard]] double pause();
[[nodiscard]] int pathsLeft();
void reset();
}  // namespace PointWave

namespace OnionGirlWave {
// The boss tollgate 1's lesson sends once the princess has passed its third obstacle.
inline constexpr const char* kLessonBoss = "ExA10106";
[[nodiscard]] WaveDelegatePtr get();
void init();
void setNextWave();
void update(float dt);
void onMonsterDie();
// Only with no path: an escort battle is won by the princess, never by clearing the monsters.
[[nodiscard]] bool isEnd();

[[nodiscard]] const std::vector<SpawnList::Slot>& slots();
[[nodiscard]] int lap();
[[nodiscard]] size_t nextIndex();
[[nodiscard]] int liveCount();
[[nodiscard]] int limit();
void reset();
}  // namespace OnionGirlWave
