// The tools' layer and its flags.
#include "battle/ToolManager.hpp"

namespace ToolManager {

engine::NodePtr create()
{
    mInstance = engine::Layer::create();
    timeDownFlag = false;
    return mInstance;
}

void reset() { timeDownFlag = false; }

void clear()
{
    timeDownFlag = false;
    mInstance.reset();
}

void setGuildCanUser(bool flag) { guildCanUser = flag; }

}  // namespace ToolManager
