// The fever gauge's amount.
#include "battle/Fever.hpp"

#include "data/Tables.hpp"

namespace Fever {

void create()
{
    reset();
    if (const auto* row = Global::globalCsv.find(1); row && row->FeverMaxNumber > 0)
        maxNumber = row->FeverMaxNumber;
}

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
