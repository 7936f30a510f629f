// The shop as a paused battle shows it: a panel on a parent with its cancel hook. Its goods are not
// built yet; the panel offers only its cancel button.
#pragma once
#include "engine/Node.hpp"

#include <functional>

namespace ShopGoodsUI {

// Run once by the cancel button, which then clears it and hides the shop.
inline std::function<void()> mCancelCallback;
// The shown shop panel, or null.
inline engine::NodePtr mInstance;
// The tab shown (0 before any switch).
inline int mTabIndex = 0;

// Shows the shop on the parent at the screen centre.
void show(const engine::NodePtr& parent);
// With the flag, switches the shown shop to that tab.
void setTabIndex(int tab, bool flag);
// The cancel button.
void onClickCancel();

void reset();

}  // namespace ShopGoodsUI
