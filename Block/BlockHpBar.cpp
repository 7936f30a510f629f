// The obstacle hit-point bar: the layout's two parts, the lag and the hide timer.
#include "Block/BlockHpBar.hpp"

#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"
#include "engine/Actions.hpp"
#include "engine/Log.hpp"

#include <algorithm>

namespace {
// Shows an obstacle's remaining hit points as a green part, with a yellow part that trails behind
// in the lagging form. The last ratio set decides whether yellow shrinks or jumps, and whether the
// separate hide timer may start, so setHp must come before setVisibleTime.
constexpr float kTick = 0.1f;
constexpr const char* kHideKey = "hide";
}  // namespace

std::shared_ptr<BlockHpBar> BlockHpBar::create(bool lagging)
{
    auto bar = std::make_shared<BlockHpBar>();
    bar->lagging_ = lagging;
    try {
        auto layout = CCBNode::create(CCBResource::Effect::HPBAR);
        bar->addChild(layout->node());
        bar->green_ = layout->outlet("GreenBar");
        bar->yellow_ = layout->outlet("YellowBar");
        // Without the lag the yellow part stays at zero width and is not seen.
        if (!lagging && bar->yellow_)
            bar->yellow_->setScaleX(0);
    } catch (const std::exception& e) {
        // A bar that cannot be drawn must not stop the battle.
        engine::logError(e.what());
    }
    bar->setVisible(false);
    return bar;
}

void BlockHpBar::setHp(double ratio)
{
    ratio = std::max(ratio, 0.0);
    setVisible(ratio < 1);
    if (green_)
        green_->setScaleX(static_cast<float>(ratio));
    if (!lagging_) {
        last_ = ratio;
        return;
    }
    // The action runs on a child of the bar, so it must not own the bar.
    std::weak_ptr<engine::Node> weak = shared_from_this();
    auto hideBar = engine::CallFunc::create([weak] {
        if (auto bar = weak.lock())
            bar->setVisible(false);
    });
    if (yellow_) {
        // A new value cancels the pending hide, and the 3 s start again.
        yellow_->stopAllActions();
        if (ratio < last_) {
            // From 0.8 to 0.5, yellow starts at 0.8, shrinks for 0.3 s, waits 2.7 s, and the bar
            // hides.
            yellow_->setScaleX(static_cast<float>(last_));
            yellow_->runAction(engine::Sequence::create({engine::ScaleTo::create(0.3f, static_cast<float>(ratio), 1.f),
                                                         engine::DelayTime::create(2.7f), hideBar}));
        } else {
            yellow_->setScaleX(static_cast<float>(ratio));
            yellow_->runAction(engine::Sequence::create({engine::DelayTime::create(3.f), hideBar}));
        }
    }
    last_ = ratio;
}

void BlockHpBar::setVisibleTime(float seconds)
{
    // Comes before the test, so a full bar also loses its old timer.
    unschedule(kHideKey);
    if (last_ >= 1)
        return;
    visibleLeft_ = seconds;
    std::weak_ptr<engine::Node> weak = shared_from_this();
    schedule(
        [weak](float dt) {
            auto node = weak.lock();
            if (!node)
                return;
            auto& bar = static_cast<BlockHpBar&>(*node);
            // Once the time is used up the bar is hidden at every tick, until the next call.
            bar.visibleLeft_ -= dt;
            if (bar.visibleLeft_ <= 1e-4f)
                bar.setVisible(false);
        },
        kHideKey, kTick);
}

bool BlockHpBar::hideTimerRuns() const
{
    // Stays true after the time is used up, since the tick hides the bar without unscheduling
    // itself.
    return isScheduled(kHideKey);
}
