// What the handbook's frame shares with its tabs: the opening's cells and contents, the open
// tab's operations, paging and the highlight rules.
#pragma once
#include "core/CCBNode.hpp"
#include "ui/HandbookUI.hpp"

#include <functional>
#include <string>
#include <vector>

namespace HandbookUI::detail {

// What the open tab gives the frame.
struct TabOps {
    std::function<size_t()> count;      // entries in the tab's grid list
    std::function<void()> displayPage;  // draws page page() of the list
    std::function<void()> showDetail;   // the detail of the stored selection
    std::function<std::string(size_t)> idAt;
    float focusScale = 1.1f;
    bool focusFrame = true;
};

// The content node of tab `tab` shown (created from `layoutKey` on first use in this opening),
// the one of the tab open so far hidden.
CCBNodePtr showContent(int tab, const std::string& layoutKey, engine::LayoutOwner* owner);
// Installs the tab's operations and displays the page of its stored selection.
void openWith(int tab, TabOps ops);
// Highlight of a page display by the tab's rule.
void pageHighlight();
// Page label and arrows.
void pageIndicator();
// The grid entries of the page on show: first index and count.
[[nodiscard]] std::pair<size_t, size_t> pageSpan();
// The cell pops in from nothing.
void popIn(const CCBNodePtr& cell);
// The stored selection of the open tab is still (page, cell) of the given opening.
[[nodiscard]] bool stillSelected(int tab, std::pair<int, int> sel, int opening);
[[nodiscard]] int opening();
// Replaces the contents of a layout's outlet with `node` (nothing for a missing outlet).
void fill(const CCBNodePtr& ccb, const std::string& outlet, const engine::NodePtr& node);
// A model drawn larger than its round cell is shrunk towards its foot to stay inside the ring.
void fitInCell(const CCBNodePtr& cell, const engine::NodePtr& picture);
// A label's box with padding in the outlet of a background frame.
void fitBackground(const CCBNodePtr& ccb, const std::string& label, const std::string& background, float padW, float padH);
void dropModelLoads();
// The hero list's prototypes in list order (built once per opening, shared by the hero and
// equipment tabs).
const std::vector<std::string>& heroIds();
// The tabs other than heroes, and what they keep of an opening.
void openMonsters();
void openEquipment();
void openProps();
void forgetTabs();
[[nodiscard]] size_t pendingMonsterLoads();
// Whether a tap on grid cell k selects (the monster tab clears it for a locked picture).
void setSelectable(int k, bool on);

}  // namespace HandbookUI::detail
