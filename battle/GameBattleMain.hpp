// The battle's head-up display: the gold and score labels, the wave counter, the next-wave button
// with its kind markers and charge ring, the boss warning, the new-monster notice and its monster
// card, the box counter, the kill-streak multiplier banner, the menu button, the two tool buttons
// and the marks on towers whose upgrade the player can afford.
#pragma once
#include "battle/WaveDelegate.hpp"
#include "core/CCBNode.hpp"
#include "engine/Label.hpp"
#include "engine/ProgressTimer.hpp"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace GameBattleMain {

// The display's root while a battle scene exists, else null; its layout.
inline engine::NodePtr mInstance;
inline CCBNodePtr mCCB;
// Set by the boss warning until a scheduler spawns the boss.
inline bool mBossWarning = false;
// The kind of the coming wave: 1 land, 2 flying, 3 stealth, 4 boss.
inline int mWaveType = 1;
// The next-wave charge ring (the normal scheduler sets its percentage each frame).
inline std::shared_ptr<engine::ProgressTimer> mActiveBar;
// The four next-wave effects (land, flying, stealth, boss) and the start-wave effect.
inline std::array<CCBNodePtr, 4> mNextWaveActivate;
inline CCBNodePtr mStartWave;
// The kind markers, in wave-kind order.
inline const std::array<std::string, 4> mWaveNodeName = {"NormalDisableNode", "FlyDisableNode", "GhostDisableNode",
                                                         "BossDisableNode"};
// The five mission and bonus notice slots (0 free, 1 used).
inline std::array<int, 5> missionUseCounts{};
// The cheapest upgrade price seen in this scene.
inline long long minUpgradePrice = 100000000;
// What the scheduler told about new monsters when play started.
inline WaveDelegate::WavesInfo mWavesInfo;

// The coming wave as the normal scheduler describes it.
struct ComingWave {
    std::string firstMonsterId;
    bool hasBoss = false;
};

// Makes the display ("ccbUI/gamebattle_main.ccbi") and returns its root.
engine::NodePtr create();
// A restart in place.
void reset();
// Starts the battle: status Start, build-cell marks gone, the monster registry running and the
// first wave called, the start button hidden; the next-wave counter and new-monster table anew.
void startGame();
// The menu (pause) button.
void setMenuBtnEnable(bool enabled);
[[nodiscard]] bool isMenuBtnEnabled();
// True while the next-wave feature is locked (last unlocked tollgate below 16).
[[nodiscard]] bool isOpenNextWave();
// The next wave is due / has been called (the normal scheduler).
void enableNextWave(const ComingWave& wave);
void disableNextWave(const std::string& monsterId, bool isLast);
// The wave label: n, or n "/" total; nothing in tollgates with a time limit (the clock owns it).
void setWave(int n, std::optional<int> total = std::nullopt);
void setBoxNum(int n);
void showBossWarning();
// A spawned monster walked: announces a monster of the new-monster table once.
void showNewMonsterNot(const std::string& monsterId);
// The kill-streak multiplier banner; a text of more than four characters is a content error.
void showSerialKillBonus(const std::string& multiplier);
// The streak count in the four digit slots: below 100 in slots 2 and 3 (one digit: slot 2 only),
// from 100 on in slots 1 to 4.
void drawKillNumber(int count);
// A node on the battle's main layer that runs `tick` every `interval` seconds under `key`; `holder`
// keeps it and is emptied when the node leaves the stage. The scoring modules own their ticks so.
void startTicker(engine::NodePtr& holder, const std::string& key, float interval, std::function<void()> tick);
void correctMinUpgradePrice(long long price);
// The height in world points below which the top bar leaves the field free; none without the display.
[[nodiscard]] std::optional<float> topBarBottom();
// Moves a node that speaks over the field (a speech bubble) so that its box lies inside the
// window's sides and below the top bar, where it would hide neither the gold, the score, the clock
// nor the pause button. Nothing moves without the display or a parent.
void keepClearOfTheTopBar(engine::Node& node);
// Shows the can-upgrade mark on every tower whose upgrade the gold covers; with `skipWhenPoor`
// nothing happens while the gold is below the cheapest price seen.
void judgeCanUpgrade(bool skipWhenPoor);

// The layout's callbacks.
void onStartClicked();
void onNextClicked();
void onPauseClicked();
void onSkill1Clicked();
void onSkill2Clicked();
void onClickNewMonster();

// The monster card's buttons and state (tests).
namespace Card {
void onClickCancel();
void onClickRedButton();
void onClickGreenButton();
void onClickChoose(int i);
void onClickButton7();
void onClickButton0();
[[nodiscard]] CCBNodePtr layout();
[[nodiscard]] engine::NodePtr overlay();
// The monster on the card, its resistance code (-1 none) and the met list.
[[nodiscard]] std::string shownMonster();
[[nodiscard]] int resistCode();
[[nodiscard]] const std::vector<std::string>& metList();
// Shows one monster's row on the card.
void show(const std::string& monsterId);
}  // namespace Card

// The new-monster table: id -> 0 not met, 1 met.
[[nodiscard]] const std::map<std::string, int>& newMonsterTable();
// The next-wave call counter.
[[nodiscard]] int nextWaveCounter();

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
