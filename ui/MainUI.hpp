// The main scene as a battle returns to it: made, shown, and a panel chosen. The hub's panels are
// not built yet; the scene carries only the name of the panel asked for.
#pragma once
#include "engine/Scene.hpp"

#include <memory>

#include <string>

namespace MainUI {

// The main scene while it exists.
inline engine::ScenePtr mInstance;
// The panel last asked for by name ("HomeUI", "ActivityStageUI"); empty before any.
inline std::string mCurrentPanel;

// Makes the main scene (not yet shown).
[[nodiscard]] engine::ScenePtr create();
// Shows it: the loading scene has already switched to it; nothing more is needed yet.
void show();
// Shows a panel of the main scene by name.
void showUI(const std::string& panel);

// The tutorial's menu spotlight over `node` (made on the scene last started through the loading
// scene, z 1001, when none is held); with no node it is removed.
void showClipOnUI(const engine::NodePtr& node);
// Closes the held spotlight's hole: the dark layer stays and takes every touch. Nothing when none.
void showClipNilUI();

void reset();

}  // namespace MainUI
