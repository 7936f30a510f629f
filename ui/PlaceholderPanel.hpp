// A panel name the hub has no screen for: a labelled stand-in with a way back home, so a wrong
// name in content shows as such instead of stopping the hub.
#pragma once
#include "ui/MainPanel.hpp"

namespace PlaceholderPanel {

// The stand-in panel of that name (one per name for the whole run).
[[nodiscard]] const MainPanel& get(const std::string& name);
// The argument the last show of that panel was given (null before any).
[[nodiscard]] engine::Json lastArgument(const std::string& name);

void reset();

}  // namespace PlaceholderPanel
