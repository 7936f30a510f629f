// The endless run's box seed.
#include "battle/InfinityDrop.hpp"

namespace InfinityDrop {

void create(long long seed_, long long randomValue, int count)
{
    seed = seed_;
    randValue = randomValue;
    maxBoxes = count > 0 ? count : 0;
}

void reset()
{
    seed = 0;
    randValue = 0;
    maxBoxes = 0;
}

}  // namespace InfinityDrop
