// The options screen's help, notice and about tabs, built into its holders by the panel's tab switch.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/LayoutReader.hpp"

#include <string>

namespace OptionTabs {

// The options screen's own words, "HintUiOption_" and their number.
[[nodiscard]] std::string optionText(int n);

// Each builds its tab into the panel's "Node1" (the notices into "Size"); the layout it returns is
// the tab's own, owned by `owner`.
CCBNodePtr buildHelp(const CCBNodePtr& panel, engine::LayoutCallbackTable& owner);
void buildNotices(const CCBNodePtr& panel);
CCBNodePtr buildAbout(const CCBNodePtr& panel, engine::LayoutCallbackTable& owner);
// The tab's state goes with its nodes (a tab switch, the panel closed).
void forgetTab();
void closeFeedback();
void reset();

}  // namespace OptionTabs
