// The shop panel with only its cancel button until the goods are built.
#include "ui/ShopGoodsUI.hpp"

#include "core/Global.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Layer.hpp"

namespace ShopGoodsUI {

void show(const engine::NodePtr& parent)
{
    if (!parent)
        return;
    if (mInstance)
        mInstance->removeFromParent();
    auto panel = engine::LayerColor::create({250, 231, 190, 255}, 540.f * Global::scaleFactor, 700.f * Global::scaleFactor);
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(parent->convertToNodeSpace(Global::centerPoint));
    auto cancel = engine::ControlButton::create("X", {}, 30.f);
    cancel->setPosition(510.f * Global::scaleFactor, 670.f * Global::scaleFactor);
    cancel->addHandler(engine::ControlEvent::TouchUpInside, [](engine::ControlButton*, int) { onClickCancel(); });
    panel->addChild(cancel);
    parent->addChild(panel);
    mInstance = panel;
    mTabIndex = 0;
}

void setTabIndex(int tab, bool flag)
{
    if (flag && mInstance)
        mTabIndex = tab;
}

void onClickCancel()
{
    auto callback = std::move(mCancelCallback);
    mCancelCallback = nullptr;
    if (mInstance) {
        mInstance->removeFromParent();
        mInstance.reset();
    }
    if (callback)
        callback();
}

void reset()
{
    mCancelCallback = nullptr;
    mInstance.reset();
    mTabIndex = 0;
}

}  // namespace ShopGoodsUI
