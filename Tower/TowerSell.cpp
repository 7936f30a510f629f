// The tower menu's flag.
#include "Tower/TowerSell.hpp"

namespace TowerSell {

void create() { openFlag = false; }
void hideTowerSell() { openFlag = false; }

}  // namespace TowerSell
