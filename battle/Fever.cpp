// The fever gauge's amount.
#include "battle/Fever.hpp"

#include "data/Tables.hpp"
#include "engine/Audio.hpp"

#include <algorithm>
#include <cmath>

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

int charges(double value)
{
    if (value <= 0)
        return 0;
    return std::clamp(static_cast<int>(std::ceil(value / 100.0)) - 1, 0, 3);
}

void inscreaseByNextWave(double percent)
{
    if (charges(mNumber) >= 3 || percent <= 0)
        return;
    const auto* row = Global::globalCsv.find(1);
    if (!row)
        return;
    engine::Audio::getInstance().playEffect("music/Vimbleincrease.mp3", false);
    mNumber += row->FeverNextWave * percent / 100.0;
}

void clickFeverButton() {}

}  // namespace Fever
