// Fitting a caption into the row it shares with its value, in whichever language it reads.
#pragma once
#include "core/CCBNode.hpp"

#include <string>

// A caption left of its value, both in one row of fixed width: the caption keeps its own size while
// it ends `gap` points short of the value's left edge, else it is scaled down until it does, so a
// long caption in the player's language never runs into its value. Passes by missing outlets.
void fitCaptionBefore(const CCBNodePtr& ccb, const std::string& caption, const std::string& value, float gap);
