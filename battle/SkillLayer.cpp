// The skill-aiming layer node.
#include "battle/SkillLayer.hpp"

namespace SkillLayer {

engine::NodePtr create()
{
    mInstance = engine::Layer::create();
    return mInstance;
}

}  // namespace SkillLayer
