// The collection handbook: a main-scene panel with four tabs (heroes, monsters, equipment, props)
// that share one grid of ten cells in pages, a swipe or the arrows turning pages and a tap
// selecting an entry, whose detail shows above the grid. The hero tab composes a hero not yet
// owned from its pieces.
#pragma once
#include "core/CCBNode.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "ui/MainPanel.hpp"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace HandbookUI {

inline constexpr int kHeroTab = 1;
inline constexpr int kMonsterTab = 2;
inline constexpr int kEquipTab = 3;
inline constexpr int kPropTab = 4;
inline constexpr int kCells = 10;
// A touch that ends this far (unscaled points) from where it began turns a page; under kTapSlop it taps.
inline constexpr float kSwipe = 40.f;
inline constexpr float kTapSlop = 10.f;

// The panel for MainUI::showUI.
[[nodiscard]] const MainPanel& panel();
[[nodiscard]] engine::NodePtr getPanel();

// What the panel shows (tests and pages read it).
[[nodiscard]] std::shared_ptr<CCBNode> layout();
// Grid cell 1-10 of this opening, null while closed.
[[nodiscard]] CCBNodePtr cell(int k);
// The content node of a tab, null until the tab has been opened in this opening.
[[nodiscard]] CCBNodePtr content(int tab);
// The tab the buttons last chose (kept across openings) and the tab open now (0 before the
// pop-in has finished and opened one).
[[nodiscard]] int currentTab();
[[nodiscard]] int openTab();
// The page on show of the open tab and its number of pages.
[[nodiscard]] int page();
[[nodiscard]] int pageCount();
// The stored (page, cell) of a tab.
[[nodiscard]] std::pair<int, int> selection(int tab);
// The ids the open tab lists, in grid order (hero prototypes, monster ids, prop ids).
[[nodiscard]] std::vector<std::string> entries();
// Model loads not yet placed.
[[nodiscard]] size_t pendingLoads();

// The arc gauge's rotation for `pieces` of `need`.
[[nodiscard]] float gaugeRotation(long long pieces, long long need);

// Builds a hero model wearing three items (slot order) and hands it to `ready` once its model
// file has loaded; loads of one model wait for the one running. Nothing is placed once the panel
// has closed or the page that asked has gone.
void loadTowerModel(const std::string& heroId, const std::array<std::string, 3>& equips,
                    std::function<void(engine::ArmaturePtr)> ready);
// The bonuses of a fate row in fate slot n (1 or 2) of a layout; a toast of a bonus kind's meaning.
void showFateProps(const CCBNodePtr& node, const Global::fateCsvRecord& fate, int n);
void showPropToast(const std::string& value, const engine::NodePtr& at);

// Monster-tab and prop-tab rules, read by the tabs and their tests.
// Met: a thing first met in tollgate `occur` (a hard one above 2000) once that tollgate is cleared;
// monsters of tollgate 1 and props below tollgate 10 always.
[[nodiscard]] bool isMet(long long occur, bool prop);
// The monster grid: one id per class, in Queue order, of the atlas monsters met.
[[nodiscard]] std::vector<std::string> monsterClasses();
// The prop groups met, each by its first listed row; a group's members and its family key.
[[nodiscard]] std::vector<std::string> propGroups();
[[nodiscard]] std::vector<std::string> propMembers(const std::string& propId);
[[nodiscard]] std::string propFamily(const std::string& propId);
// A hero's best items and the six-item upgrade chain of a slot (1 weapon, 2 off-hand, 3 hat).
[[nodiscard]] std::array<std::string, 3> bestItems(const std::string& prototype);
[[nodiscard]] std::array<std::string, 6> slotChain(const std::string& prototype, int slot);

void reset();

}  // namespace HandbookUI
