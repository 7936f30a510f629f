// The openings of the castle, endless and escort fortresses as the battle scene and the escort call
// them; they live with the fortress modules.
#pragma once
#include "Monster/Fortresses.hpp"
