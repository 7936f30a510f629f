// The four wave schedulers as far as the battle needs them until the monster code lands: each lays
// the map out at every battle start (road tiles, obstacles, background) and counts its waves; none
// spawns a monster yet. The escort scheduler walks the princess every frame.
#pragma once
#include "battle/WaveDelegate.hpp"

namespace MonsterWave {
// The normal scheduler (normal, elite, activity and timed tollgates).
[[nodiscard]] WaveDelegatePtr get();
}  // namespace MonsterWave

namespace PointWave {
// The castle scheduler.
[[nodiscard]] WaveDelegatePtr get();
}  // namespace PointWave

namespace OnionGirlWave {
// The escort scheduler.
[[nodiscard]] WaveDelegatePtr get();
}  // namespace OnionGirlWave

namespace InfiniteWave {
// The endless scheduler.
[[nodiscard]] WaveDelegatePtr get();
// The wave reached in the run.
[[nodiscard]] long long getWaveIndex();
}  // namespace InfiniteWave
