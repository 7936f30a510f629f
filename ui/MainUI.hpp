// The main scene: the hub the player returns to after login and after every battle. One layout with
// the top bar, the panel area (one MainPanel at a time, switched by showUI), the side-button strip
// and the bottom bar; it also holds the tutorial's menu spotlight.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Json.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Scene.hpp"
#include "ui/MainPanel.hpp"

#include <functional>
#include <memory>
#include <string>

namespace MainUI {

// The main scene while it exists.
inline engine::ScenePtr mInstance;
// The main layout and the bottom bar of the latest build.
inline std::shared_ptr<CCBNode> UI;
inline std::shared_ptr<CCBNode> bottomUI;
// The current panel, or null.
inline const MainPanel* mShowUI = nullptr;
// The name of the panel last made current ("" before any); kept for the screens that ask by name.
inline std::string mCurrentPanel;
inline std::shared_ptr<engine::ProgressTimer> mStrengthBar;
// True once the login has loaded the game modules; the next build opens the notices (the options
// panel), once that screen is built.
inline bool firstOpenGame = true;
// The treasure side button's cool-down refresh (cleared by its press).
inline bool IsUpdateCdTimer = true;

// Makes the main scene (not yet shown); callers hand it to the loading scene.
[[nodiscard]] engine::ScenePtr create();
// The hub's sheets and effects, before show.
void onSceneLoaded();
// Builds the layout, the bars, the timers and the listeners, and sends the opening requests.
void show();

// Makes `panel` current: its preparation first, the old panel hidden, then a pop-in of 0.45 s unless
// `noAnimation`; `callback` runs when the new panel is in place (see MainPanel).
void showUI(const MainPanel& panel, const engine::Json& argument = nullptr, std::function<void()> callback = {},
            bool noAnimation = false);
// The same by the panel's name, as the battle's exits and the foundation's hooks ask for it.
void showUI(const std::string& panelName, const engine::Json& argument = nullptr, std::function<void()> callback = {},
            bool noAnimation = false);
// The panel of that name: the game's screen, else a labelled panel naming it (a name no screen has).
[[nodiscard]] const MainPanel& panelByName(const std::string& panelName);
// Whether the game has a screen of that name.
[[nodiscard]] bool hasScreen(const std::string& panelName);
// Hides the current panel and forgets it.
void hide();
// Slides the home carousel down by a quarter of the layout's height, or back.
void offsetTabNode(bool down);
// The energy bar of a top bar layout, filling from the left, placed in its LifeBarNode.
[[nodiscard]] std::shared_ptr<engine::ProgressTimer> createStrengthBar(const CCBNode& bar);
// The parent of every centre panel (the layout's TabNode), null before a build.
[[nodiscard]] engine::NodePtr tabNode();
// Puts a screen's `root` onto `host`: over the screen it was opened from (`embedded`) at the
// screen's centre, else as the current panel `panel`.
void mountPanel(const engine::NodePtr& host, const engine::NodePtr& root, bool embedded, const MainPanel& panel);

// The tutorial's menu spotlight over `node` (made on the scene last started through the loading
// scene, z 1001, when none is held); with no node it is removed.
void showClipOnUI(const engine::NodePtr& node);
// Closes the held spotlight's hole: the dark layer stays and takes every touch. Nothing when none.
void showClipNilUI();
// Whether a menu spotlight is held on the stage.
[[nodiscard]] bool clipShown();

// The bars (top numbers, dots, daily energy).
void refreshTopBar();
void refreshMailTip();
void refreshFriendTip();
void refreshRewardTip();
void refreshCharacterTip();
void refreshAtlasTip();
void refreshDailyEnergyButton();
// The one-second daily-energy countdown.
void dailyEnergyTick();
[[nodiscard]] std::shared_ptr<CCBNode> createBottomBar();
void openFromBottomBar(const std::string& panelName);
// The month card's remaining time as the toast shows it ("" when there is no time left).
[[nodiscard]] std::string monthCardText(long long secondsLeft);

void reset();

}  // namespace MainUI
