// The kill-item layer node.
#include "Block/KillBonusItemFactor.hpp"

#include "data/Tables.hpp"
#include "engine/Log.hpp"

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

engine::NodePtr createItemBlock(const Global::KillPropCsvRecord& row)
{
    engine::logInfo("KillBonusItemFactor: the kill item " + row.ID + " (" + row.UseType
                    + ") would fall now; kill items are not built yet");
    return nullptr;
}

}  // namespace KillBonusItemFactor
