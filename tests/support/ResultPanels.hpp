// Getting past a battle's result panels: Continue on the result panel, then the drop panel's reveal
// run out, as a player waits before pressing Again or Exit.
#pragma once
#include "battle/PanelResult.hpp"

#include <functional>

namespace linktest {

// `runUntil` runs frames until its condition holds (false when it never does).
inline bool reachReadyDropPanel(const std::function<bool(const std::function<bool()>&)>& runUntil)
{
    if (!runUntil([] { return PanelResult::mResultPanel != nullptr || PanelResult::mDropPanel != nullptr; }))
        return false;
    PanelResult::onClickContinue();
    return runUntil([] { return PanelResult::mDropPanel != nullptr && PanelResult::mReady; });
}

}  // namespace linktest
