// The arena's hub: the own record, the best three, a row of opponents, the challenges left with
// paid resets, the daily rank reward with its count-down to 20:00, and the ways to the legion,
// the reward list and the merit shop; it starts arena battles.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Json.hpp"
#include "ui/MainPanel.hpp"
#include "ui/PvpMainUIState.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace PvpMainUI {

// The opponent cell, in design points (times the scale factor on screen).
inline constexpr float kCellWidth = 194.f;
inline constexpr float kCellHeight = 200.f;
// Paid resets of the day's challenges, and the diamonds each costs (the server's price).
inline constexpr int kDailyResets = 5;
inline constexpr int kResetPrice = 30;

[[nodiscard]] const MainPanel& panel();
void beforeShowUI(std::function<void()> done);
void show();
void hide();
[[nodiscard]] engine::NodePtr getPanel();
[[nodiscard]] CCBNodePtr layout();
// The opponent cells in list order, while the panel stands.
[[nodiscard]] const std::vector<CCBNodePtr>& cells();

// Fights the given opponent, or the one chosen last when an argument is missing.
void startBattle(std::optional<std::string> uin = std::nullopt, std::optional<long long> rank = std::nullopt);
// The challenge of opponent cell `index` (0-based), as its button does.
void challenge(size_t index);
void onClickUpdateButton();
// The reset of the day's challenges: refused when the resets are used up, else asked and sent.
void resetFlow();
// The claim popup of the daily rank reward, or null when the last settlement's rank has no band.
CCBNodePtr showClaimPopup();

// The own record's numbers as the screen reads them (decimal text or numbers).
[[nodiscard]] long long dailyTimes();
[[nodiscard]] long long refreshTimes();
[[nodiscard]] bool rewardReady();

// The count-down at a local time of day: the rest to the next 20:00 as "HH:MM:SS", and whether
// the timer stops (exactly at 20:00:00).
struct Countdown {
    std::string text;
    bool stop = false;
};
[[nodiscard]] Countdown countdownAt(int secondsOfDay);
// Whether the count-down timer runs.
[[nodiscard]] bool countdownRunning();

void reset();

}  // namespace PvpMainUI
