// The touch layer node and its switches.
#include "battle/TouchLayer.hpp"

#include "battle/Grid.hpp"

namespace TouchLayer {
namespace {

bool mUpgradeEnable = true;
bool mSlideEnabled = true;

}  // namespace

engine::NodePtr create()
{
    mInstance = engine::Layer::create();
    ptNow.reset();
    clickGrid.reset();
    std::weak_ptr<engine::Layer> weak = mInstance;
    mInstance->setOnExitCallback([weak] {
        if (mInstance == weak.lock())
            mInstance.reset();
    });
    return mInstance;
}

void setUpgradeEnable(bool enabled) { mUpgradeEnable = enabled; }
void setSlideEnabled(bool enabled) { mSlideEnabled = enabled; }

}  // namespace TouchLayer
