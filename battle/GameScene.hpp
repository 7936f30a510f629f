// The battle scene module: the battle status every battle part asks, the mode of the current
// tollgate, entering a tollgate and assembling its scene, the start countdown, pause and resume,
// restart, quit and the one game over of a battle with its report to the server.
#pragma once
#include "battle/WaveDelegate.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"

#include <functional>
#include <memory>
#include <optional>

class Terminal;
namespace Global {
struct TollgateScvRecord;
}

namespace GameScene {

enum EStatus : int {
    GS_Prepare = 1,     // assembled; the objectives dialog or the countdown still stands before play
    GS_Start = 2,       // the battle runs
    GS_Pause = 3,       // menu dialog, tutorial step, new-monster card, tool purchase
    GS_Over = 4,        // game over, a restart or quit under way, or the scene left
};

// The battle scene while one exists.
inline engine::ScenePtr mInstance;
// The map layer and the layer above it, both at (Global::diffX, Global::diffY).
inline engine::NodePtr mLayerUnderMain;
inline engine::NodePtr mLayerTopMain;
// The battle tools' layer.
inline engine::NodePtr mLayerTool;
// The end points of the battle.
inline std::shared_ptr<Terminal> terminalMng;
// The active wave scheduler.
inline WaveDelegatePtr WaveDelegate;
// The player's focus: 0 none, 1 a monster, 2 an obstacle.
inline int clickFlag = 0;
// The damage factor every hit takes; set by the starts, kept by restarts.
inline double hurtFactor = 1;
// Meant for the battle's tollgate row; nothing ever sets it.
inline const Global::TollgateScvRecord* mTollgateCsv = nullptr;

// Status ------------------------------------------------------------------------------------
// The guarded change: Over from any status but Over; Prepare always; Start from Prepare or
// Pause; Pause from Start only. The battle UI layer catches touches unless the new status is
// Start. True when the status changed.
bool changeStatus(int status);
// Unguarded, and the UI layer is left alone (the arena).
void setStatus(int status);
[[nodiscard]] bool isPlaying();
[[nodiscard]] bool isPause();
[[nodiscard]] bool isOver();
// Start or Pause.
[[nodiscard]] bool isStart();

// Mode of the current tollgate ---------------------------------------------------------------
[[nodiscard]] bool IsInfinite();        // 10000 < id < 20000
[[nodiscard]] bool IsSpecial();         // id > 20000
[[nodiscard]] bool isCastle();          // class 5 and not endless
[[nodiscard]] bool IsOnionGirl();       // class 6: escort
[[nodiscard]] bool IsRunLoop();         // class 4: timed
[[nodiscard]] bool IsDieCountDown();    // class 4 or castle: a time limit

// Score -----------------------------------------------------------------------------------------
[[nodiscard]] long long getCurrScore();
// Adds to the score, shows it on the Diamond label and judges the score missions.
void increaseCurrScore(long long amount);

// Start -----------------------------------------------------------------------------------------
// Enters the current tollgate ("enter_tollgate"); a failure is shown and nothing else happens.
void normalStart();
// Enters endless mode ("get_endless_germ"); every endless run is tollgate 10001.
void startInfinity();
// Preloads the battle's sheets and shows a new battle scene through the loading scene.
void start();
// Makes the scene node; leaving the stage runs the exit handling.
engine::ScenePtr create();
// The world-intro comic when it is due, then the assembly.
void show();
// Status Prepare, scheduler choice, end points, map and monsters reset, music.
void preparePhase();
// Gold and score labels to their start values.
void menuInit();
// The start countdown, run by the objectives dialog's first continue.
void countDown();
// Tutorial lessons: true shows the objectives dialog, false starts the battle.
void onGuildFinish(bool show);
// A still preview of the current tollgate's map for the level-start panel.
engine::NodePtr getSceneCapture();

// Pause, restart, quit, game over ------------------------------------------------------------------
// Only from Start: menus closed, display, projectiles, towers and monsters paused.
bool gamePause();
// From Pause (or Prepare): monsters, display, projectiles and towers resumed.
bool gameResume();
// The menu pause: dialog shown, the engine's frame loop and sound effects paused.
void pause();
// The menu resume; with `force` the status and the battle parts are left alone.
void resume(bool force = false);
// A lesson's hold: the engine keeps running; towers keep running with `keepTowers`.
bool GuildPause(bool keepTowers = false);
bool GuildResume(bool keepTowers = false);
// The shop over a paused battle on a mask; `onClose` runs when the shop is closed; tab 0: none.
void pauseGameAndShowShopUI(const engine::NodePtr& parent, std::function<void()> onClose, int tab);
// Restart of a normal tollgate: reports success 2, then re-enters the tollgate.
void restart();
void restartSendMsg();
// Resets every battle part in place; nothing is sent.
void restartGame();
// Restart of an endless or activity battle.
void restartInfinity();
// Reports success 1 and leaves; `after` runs once the player has left.
void quit(std::function<void()> after = {});
// Leaves the battle for the main scene or the world map.
void quitGame();
// The one game over of a battle; `position` (map coordinates) on a win spills the boxes left there.
void gameover(bool win, std::optional<engine::Vec2> position = std::nullopt);

// The request a game over, quit or endless restart sends in this mode.
[[nodiscard]] const char* gameEndRequest();

// Sets the hooks other modules read of the battle (done by every start); the module loader may
// call it earlier.
void load();
// Everything back to the program's start (tests).
void reset();

}  // namespace GameScene

// Assembles the battle scene in its fixed order; show() calls it.
void showGameScene();
