// The developer panel: game speed, fever and power fills, monster edits and spawns, gold and
// end-point hit points, kill all, build cooldowns, animation previews. It exists only in builds
// with DEVELOPER_PANEL (Debug); elsewhere `create` installs nothing and the values stay as below.
#pragma once
#include "engine/Node.hpp"

#include <optional>
#include <string>

namespace Control {

// The arena energy factor, 1 or 10.
inline double pvpFac = 1;
// Set by the full-power button for the rest of the run: active skills then cost no power.
inline bool power = false;
// When set, the next monster made takes this id.
inline std::optional<std::string> monsterID;
// The host's running mode (GetRuningMode); 1 lets a tap on path 1's end cell open the panel.
inline int RunningMode = 0;
// While true the grave-accent key toggles the panel.
inline bool flag = true;

// Installs the panel's keyboard listener under the parent (the head-up display, the arena layer).
void create(const engine::NodePtr& parent);
// Shows or hides the panel, building it on first use.
void showPanel();

#ifdef DEVELOPER_PANEL
// The panel (null until first opened and after it leaves the stage) and its widget root.
[[nodiscard]] engine::NodePtr getLayer();
[[nodiscard]] engine::NodePtr getUI();
[[nodiscard]] engine::NodePtr getDetailLayer();
// Runs the action of the button with that tag; sets the text of the field with that tag.
void pressButton(int tag);
void setField(int tag, const std::string& text);
// A released key, as the keyboard listener hands it on.
void keyReleased(int code);
// Whether the typed keys are the unlock code of the settings file ("ControlUnlockCode"); nothing
// matches without the setting. Nothing calls it.
[[nodiscard]] bool checkUnlockCode(const std::string& typed);
// The field 154 name check: [A-Za-z0-9_], 1 to 64 characters.
[[nodiscard]] bool validModelName(const std::string& name);
// The texture-memory view over the display; a second call removes it. Nothing opens it.
void showMemory();
#endif

// Everything back to the start (tests).
void reset();

}  // namespace Control
