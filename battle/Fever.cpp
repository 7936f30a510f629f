// The fever gauge's amount.
#include "battle/Fever.hpp"

namespace Fever {

void create() { reset(); }

void reset()
{
    mNumber = 0;
    speed = 0;
    scale = 1;
}

void increase(double amount)
{
    if (amount > 0)
        mNumber += amount;
}

void clickFeverButton() {}

}  // namespace Fever
