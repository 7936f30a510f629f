// The developer panel's values; builds without the panel install nothing.
#include "battle/Control.hpp"

namespace Control {

#ifndef DEVELOPER_PANEL
void create(const engine::NodePtr& /*parent*/) {}
void showPanel() {}

void reset()
{
    pvpFac = 1;
    power = false;
    monsterID.reset();
    RunningMode = 0;
    flag = true;
}
#endif

}  // namespace Control
