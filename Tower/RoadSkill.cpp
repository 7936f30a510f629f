// Ground effects: none is made yet, so clearing has nothing to remove.
#include "Tower/RoadSkill.hpp"

namespace RoadSkill {

void clear() {}

}  // namespace RoadSkill
