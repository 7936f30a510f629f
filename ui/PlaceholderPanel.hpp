// The hub's panels whose screens are not built yet: a labelled stand-in with a way back home.
#pragma once
#include "ui/MainPanel.hpp"

namespace PlaceholderPanel {

// The stand-in panel of that name (one per name for the whole run).
[[nodiscard]] const MainPanel& get(const std::string& name);
// The argument the last show of that panel was given (null before any).
[[nodiscard]] engine::Json lastArgument(const std::string& name);

void reset();

}  // namespace PlaceholderPanel
