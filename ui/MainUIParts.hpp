// What the main scene's files share among themselves.
#pragma once
#include "engine/LayoutReader.hpp"

namespace MainUI::detail {

// The top bar's callbacks of the main layout.
void bindTopBar(engine::LayoutCallbackTable& owner);
// Forgets the daily-energy re-fetch mark of the build (a new build asks again).
void newBuild();

}  // namespace MainUI::detail
