// The registry's battle-flow operations now live with the registry itself.
#pragma once
#include "Tower/TowerMng.hpp"
