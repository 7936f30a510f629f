// The four wave schedulers the battle scene chooses from: the normal one (MonsterWave), the castle
// and escort ones (PointWave, OnionGirlWave) and the endless one (InfiniteWave).
#pragma once
#include "Monster/CastleWaves.hpp"
#include "Monster/InfiniteWave.hpp"
#include "Monster/MonsterWave.hpp"
#include "battle/WaveDelegate.hpp"
