// The kill-item layer node.
#include "Block/KillBonusItemFactor.hpp"

namespace KillBonusItemFactor {

engine::NodePtr create()
{
    mInstance = engine::Layer::create();
    return mInstance;
}

void clear()
{
    if (mInstance)
        mInstance->removeAllChildren();
}

}  // namespace KillBonusItemFactor
