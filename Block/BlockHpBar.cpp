// The obstacle hit-point bar: the layout, the share and the hide timer.
#include "Block/BlockHpBar.hpp"

#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"
#include "engine/Log.hpp"

#include <algorithm>

std::shared_ptr<BlockHpBar> BlockHpBar::create()
{
    auto bar = std::make_shared<BlockHpBar>();
    try {
        auto layout = CCBNode::create(CCBResource::Effect::HPBAR);
        bar->addChild(layout->node());
        bar->green_ = layout->outlet("GreenBar");
        // The lagging part is not used: the green share alone.
        if (auto yellow = layout->outlet("YellowBar"))
            yellow->setScaleX(0);
    } catch (const std::exception& e) {
        // A bar that cannot be drawn must not stop the battle.
        engine::logError(e.what());
    }
    bar->setVisible(false);
    return bar;
}

void BlockHpBar::setRatio(double ratio)
{
    ratio_ = std::max(ratio, 0.0);
    if (green_)
        green_->setScaleX(static_cast<float>(ratio_));
    setVisible(true);
    std::weak_ptr<engine::Node> weak = shared_from_this();
    scheduleOnce([weak](float) {
        if (auto bar = weak.lock())
            bar->setVisible(false);
    }, kShowSeconds, "hide");
}
