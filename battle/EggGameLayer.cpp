// The bonus-egg layer node.
#include "battle/EggGameLayer.hpp"

namespace EggGameLayer {

engine::NodePtr create()
{
    mInstance = engine::Layer::create();
    return mInstance;
}

void reset()
{
    if (mInstance)
        mInstance->removeAllChildren();
}

void clear() { reset(); }

}  // namespace EggGameLayer
