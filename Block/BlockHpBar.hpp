// The hit-point bar over an obstacle that can be struck (sealed towers, castle fortresses): the
// obstacle bar layout, its green part at the share left, shown for 2 seconds after each change.
#pragma once
#include "engine/Node.hpp"

#include <memory>

class BlockHpBar : public engine::Node {
public:
    static constexpr float kShowSeconds = 2.f;

    // Hidden; the owner places it (the node is the bar's centre) and adds it to a parent.
    [[nodiscard]] static std::shared_ptr<BlockHpBar> create();

    // The share of hit points left; below 0 counts as 0.
    void setRatio(double ratio);
    [[nodiscard]] double getRatio() const { return ratio_; }
    // The green part; null when the layout could not be read.
    [[nodiscard]] const engine::NodePtr& green() const { return green_; }

private:
    engine::NodePtr green_;
    double ratio_ = 1;
};
