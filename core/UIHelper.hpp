// Return jumps (back to the hero screen after a material's drop guide), the experience bar widget,
// and the battle frame log.
#pragma once
#include "engine/Node.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Scene.hpp"

#include <functional>
#include <optional>
#include <tuple>

namespace UIHelper {

// What the main scene offers the jump, set by the main hub's modules when they load.
struct Links {
    std::function<engine::ScenePtr()> createMainScene;       // MainUI.create
    std::function<void()> onSceneLoaded;                     // MainUI.onSceneLoaded
    std::function<void()> show;                              // MainUI.show
    std::function<int()> focusedTowerSlot;                   // CharacterMainUI.FocusedTowerSlot
    std::function<void(int)> setFocusedTowerSlot;
    // MainUI.showUI(CharacterMainUI) without its animation; `done` runs when it is shown.
    std::function<void(std::function<void()> done)> showCharacterPanel;
    std::function<void()> afterShowCharacter;                // CharacterMainUI.afterShowUI
    std::function<void()> showHome;                          // MainUI.showUI(HomeUI)
};
inline Links links;

// Remembers the equipment slot and the compose view's tab as the source of a jump (not yet taken),
// and the hero screen's focused slot now.
void setSourceCombind(int equipSlot, int tab);
// The player picked a tollgate from the drop guide: the jump is taken.
void commitJump();
// (the tab when the jump was taken, else nothing; the focused slot; the equipment slot).
[[nodiscard]] std::tuple<std::optional<int>, std::optional<int>, std::optional<int>> jumpSource();
void clrSourceCombind();
// Forgets everything, the taken mark too.
void init();
// Goes to the main scene through the loading scene: the hero screen at the remembered slot after
// a taken jump, else the home panel; then forgets the jump.
void showMainUI();

}  // namespace UIHelper

namespace Global {

// The experience bar widget added to `parent` at z 10; returns its bar. Look 1 is the header's
// narrow bar, look 2 the world map's; any other look keeps the widget's own.
std::shared_ptr<engine::ProgressTimer> showProgress(const engine::NodePtr& parent, int look);

}  // namespace Global

namespace LogFrame {

// Off as shipped: then create and clear do nothing. On, create empties "logFrame.txt" in the
// writable folder and appends, every 0.1 s on `layer`'s scheduler, live monsters | towers |
// seconds per frame | frame rate; clear stops it.
inline bool enabled = false;
// The counts the log writes (MonsterManager and TowerMng), set by the battle.
inline std::function<int()> monsterCount;
inline std::function<int()> towerCount;

void create(const engine::NodePtr& layer);
void clear(const engine::NodePtr& layer);

}  // namespace LogFrame

class CCBNode;

namespace UIHelper {

// Fills and wires the player header of a screen layout (mode 1 the main scene, 2 the world map):
// the avatar, the month-card marks kept current while `yuekaButton` is on stage (and the month-card
// tick meanwhile), the experience bar, and the level (in mode 1 also the name and experience) kept
// current while the bar is on stage.
void createHeadInfo(const std::shared_ptr<CCBNode>& ui, int mode);

}  // namespace UIHelper
