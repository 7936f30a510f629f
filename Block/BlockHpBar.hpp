// The small hit-point bar over an obstacle, fortress or sealed tower: a green part at the share
// left and a yellow part that lags behind a loss, hidden while whole and a few seconds after the
// last change. The plain kind (createBar) has neither the lag nor the timers.
#pragma once
#include "engine/Node.hpp"

#include <memory>

class BlockHpBar : public engine::Node {
public:
    // Hidden; the owner places it (the node is the bar's centre) and adds it to a parent.
    [[nodiscard]] static std::shared_ptr<BlockHpBar> create(bool lagging = true);

    // The share of hit points left (below 0 counts as 0): shown below 1, hidden at 1 or above.
    void setHp(double ratio);
    // Hides the bar once `seconds` have passed (ticks of 0.1 s), unless it is whole.
    void setVisibleTime(float seconds);
    // setHp and 2 seconds of showing: what every obstacle does at a change of hit points.
    void setRatio(double ratio)
    {
        setHp(ratio);
        setVisibleTime(2.f);
    }

    [[nodiscard]] double getRatio() const { return last_; }
    // The outlets; null when the layout could not be read.
    [[nodiscard]] const engine::NodePtr& green() const { return green_; }
    [[nodiscard]] const engine::NodePtr& yellow() const { return yellow_; }
    [[nodiscard]] bool hideTimerRuns() const;

private:
    engine::NodePtr green_;
    engine::NodePtr yellow_;
    bool lagging_ = true;
    double last_ = 1;
    float visibleLeft_ = 0;
};

namespace CCBBlock {
[[nodiscard]] inline std::shared_ptr<BlockHpBar> createHpBar() { return BlockHpBar::create(true); }
[[nodiscard]] inline std::shared_ptr<BlockHpBar> createBar() { return BlockHpBar::create(false); }
}  // namespace CCBBlock
