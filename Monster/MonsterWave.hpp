// The normal wave scheduler (campaign, elite, timed and activity tollgates): the tollgate's wave list
// as a timetable of spawns, the boss warning, the early next-wave call and its reward, the star
// boxes on chosen monsters, and the idle rule that brings the next wave to an empty field.
#pragma once
#include "battle/WaveDelegate.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace MonsterWave {

// One monster of a wave, due `CoolDown` seconds after its wave started.
struct Slot {
    std::string Name;
    int Path = 1;
    double Level = 1;
    double HPRate = 1;
    double CoolDown = 0;
    std::optional<int> dropBoxStar;
    bool mShowNextWave = false;  // the middle slot of every wave but the last
};

struct WaveRecord {
    std::vector<Slot> Monsters;
    size_t CurrentIndex = 0;
    double Time = 0;
    double NextTime = 1;
    double EndTime = 0;
    bool mHasBoss = false;

    [[nodiscard]] bool finished() const { return CurrentIndex >= Monsters.size(); }
};

// What the early call and the next-wave button reach in modules of their own; one left unset is
// skipped.
struct Links {
    std::function<void(double percent)> feverByNextWave;        // Fever.inscreaseByNextWave
    std::function<void(double percent)> towerCooldownCut;       // TowerSelect.clickNextWave
    std::function<void(long long gold)> missionNextWaveGold;    // Mission.judgeNextWaveGainMoneyComplete
    std::function<void(const WaveRecord& wave)> enableNextWave; // GameBattleMain.enableNextWave
    std::function<void(const std::string& firstMonster, bool isLast)> disableNextWave;
    std::function<void(double percent)> setActiveBar;           // GameBattleMain.mActiveBar
};
inline Links links;

// The scheduler as the battle scene selects it.
[[nodiscard]] WaveDelegatePtr get();

// Builds the timetable of the current tollgate and lays the map out. A wave entry naming a group
// without a row, or a group naming a monster without a row, is logged and skipped.
void init();
// Starts the next wave, paying the early call when the skip percentage is above 0.
void setNextWave();
void update(float dt);
[[nodiscard]] bool isEnd();
[[nodiscard]] long long getBlockLevel();
[[nodiscard]] WaveDelegate::WavesInfo getMonsterWavesInfo();

// The record of wave n, made empty when there is none.
WaveRecord& create(int n);
[[nodiscard]] const WaveRecord* getTollgateWave(int n);
// The waves of the tollgate (W), the highest started, the lowest that may still spawn.
[[nodiscard]] int waveCount();
[[nodiscard]] int currentWave();
[[nodiscard]] int firstSpawningWave();
// (EndTime - Time) / (EndTime - NextTime) x 100 of the current wave; 0 outside its window.
[[nodiscard]] double skipPercentage();

// Puts the server's stars on the slots of `waves` (numbered from 1): the first on the last monster,
// then each wave's last monster in shuffled wave order, then random monsters; a star with no room
// goes back to the server's list when there are fewer monsters than boxes.
void placeStars(std::vector<WaveRecord*>& waves);

// Nothing kept (tests).
void reset();

}  // namespace MonsterWave
