// The battle's head-up display as far as the battle scene drives it: the gold and score labels,
// the wave counter, the box counter, the menu button, and the start of play. The next-wave button,
// the boss warning, the new-monster card and the tool buttons are not built yet.
#pragma once
#include "battle/WaveDelegate.hpp"
#include "core/CCBNode.hpp"
#include "engine/Label.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace GameBattleMain {

// The display's root while a battle scene exists, else null; its layout.
inline engine::NodePtr mInstance;
inline CCBNodePtr mCCB;
// Set by the boss warning until a scheduler spawns the boss.
inline bool mBossWarning = false;
// The kind of the coming wave: 1 land, 2 flying, 3 stealth, 4 boss.
inline int mWaveType = 1;
// The five mission and bonus notice slots (0 free, 1 used).
inline std::array<int, 5> missionUseCounts{};
// The cheapest upgrade price seen in this scene.
inline long long minUpgradePrice = 100000000;
// What the scheduler told about new monsters when play started.
inline WaveDelegate::WavesInfo mWavesInfo;

// Makes the display ("ccbUI/gamebattle_main.ccbi") and returns its root.
engine::NodePtr create();
// A restart in place: the wave kind and the notice slots back to their start.
void reset();
// Starts the battle: status Start, build-cell marks gone, the monster registry running and the
// first wave called, the start button hidden.
void startGame();
// The menu (pause) button.
void setMenuBtnEnable(bool enabled);
[[nodiscard]] bool isMenuBtnEnabled();
// The menu button's handler: the player's pause.
void onPauseClicked();
// True while the next-wave feature is locked (last unlocked tollgate below 16).
[[nodiscard]] bool isOpenNextWave();
// The wave label: n, or n "/" total; nothing in tollgates with a time limit (the clock owns it).
void setWave(int n, std::optional<int> total = std::nullopt);
void setBoxNum(int n);
void showBossWarning();
void correctMinUpgradePrice(long long price);
// No tower shows an upgrade mark yet, so there is nothing to judge.
void judgeCanUpgrade(bool skipWhenPoor);

// A label outlet of the display, or null.
[[nodiscard]] std::shared_ptr<engine::Label> label(const std::string& outlet);
// The number on the Gold label: the BattleGold (0 without a display).
[[nodiscard]] long long getGold();
void setGold(long long gold);
// The number on the Diamond label: the score shown.
void setScore(long long score);

// Nothing kept (tests).
void clear();

}  // namespace GameBattleMain
