// Nothing here: the registry's battle-flow operations are in TowerMng.cpp.
#include "Tower/TowerMngBattle.hpp"
