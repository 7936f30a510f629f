// The battle tools' layer as the battle scene makes, resets and clears it. The slow-down and freeze
// tools themselves are not built yet, so the slow-down never runs.
#pragma once
#include "engine/Layer.hpp"

namespace ToolManager {

inline std::shared_ptr<engine::Layer> mInstance;
// True while the slow-down runs.
inline bool timeDownFlag = false;
// While true a tool button uses its tool for free (a lesson's switch).
inline bool guildCanUser = false;

engine::NodePtr create();
void reset();
// The battle scene's exit.
void clear();
void setGuildCanUser(bool flag = false);

}  // namespace ToolManager
