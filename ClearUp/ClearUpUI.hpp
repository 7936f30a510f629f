// The match-3 score layer: the score line, the Retry button and the tip line.
#pragma once
#include "engine/Layer.hpp"

namespace engine {
class Label;
class ControlButton;
}

namespace ClearUpUI {

inline int score = 0;

// The layer; the score starts at 0.
[[nodiscard]] std::shared_ptr<engine::Layer> create();
// The score of a clear step of n tiles: 30 + (n - 3) x 30, nothing below 2 tiles.
[[nodiscard]] int scoreFor(int n);
void addScore(int n);
// Score 0, the label "0", the tip line empty.
void reStart();

// The layer's parts while it is on stage (null otherwise).
[[nodiscard]] std::shared_ptr<engine::Label> scoreLabel();
[[nodiscard]] std::shared_ptr<engine::Label> tipLabel();
[[nodiscard]] std::shared_ptr<engine::ControlButton> retryButton();
void reset();

}  // namespace ClearUpUI
