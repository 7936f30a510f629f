// The skill-pause layer.
#include "battle/SkillLayer.hpp"

#include "core/Global.hpp"

namespace SkillLayer {

// Builds a hidden layer over a half-transparent black one, shifted by diffX and diffY, replaces
// mInstance with it and starts the pause state from zero.
engine::NodePtr create()
{
    mInstance = engine::Layer::create();
    auto dark = engine::LayerColor::create({0, 0, 0, 128}, Global::resSize.width, Global::resSize.height);
    dark->setPosition(-Global::diffX, -Global::diffY);
    mInstance->addChild(dark);
    mInstance->setVisible(false);
    isPause = false;
    comboCount = 0;
    damageIncrease = 0;
    castTowers.clear();
    return mInstance;
}

}  // namespace SkillLayer
