// The bag panel: rows per tab, the star filter, the selection and selling.
#include "ui/DepotBagUI.hpp"

#include "account/Backpack.hpp"
#include "account/Equip.hpp"
#include "account/PlayerData.hpp"
#include "account/ServerRequests.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "core/List.hpp"
#include "core/LoadingScene.hpp"
#include "engine/Armature.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TableView.hpp"
#include "ui/HomeUI.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"
#include "ui/TableCells.hpp"
#include "ui/WorldMap.hpp"

#include <algorithm>
#include <map>

namespace DepotBagUI {
namespace {

// Shows the bag in two tabs: single pieces of equipment that can be selected and sold, and counted
// pieces and materials. show creates the layout if needed, rebuildRows fills the rows from the
// account data, and switchTab builds the table, which asks buildCell for cells as they are needed.
// A selection lives in three places, the row's isSelected, mSelected and mTotal, and these have to
// change together. After a sale the rows are rebuilt from the account data instead of being
// edited. Hiding the panel and leaving its scene both end in forget, which drops the layout and
// the rows.
constexpr float kCellWidth = 300.f;
constexpr float kCellHeight = 156.f;
constexpr float kCellRaise = 6.f;
constexpr int kFlyUpZ = 10000;

std::shared_ptr<CCBNode> mLayout;
engine::LayoutCallbackTable mOwner;
int mTab = 1;
// A tab without an entry has no rows table yet: switching to it does nothing.
std::map<int, std::vector<BagRowPtr>> mRows = {{1, {}}};
// The node the list stands in. It is held weakly because the layout owns it, and ptInView uses it
// as the visible area.
std::weak_ptr<engine::Node> mHost;
std::shared_ptr<engine::TableView> mTable;
List<BagRowPtr> mSelected;
long long mTotal = 0;
int mEquipCount = 0;  // the rows listed under the filter
int mBagCount = 0;    // every item in the bag, whatever the filter: what fills it up to its limit
int mFilter = 0;

// Indexed by the filter value: 0 lists everything, 1 to 4 are compared with a piece's Star.
const char* const kFilterKeys[] = {"HintBag_1", "HintBag_2", "HintBag_3", "HintBag_4", "HintBag_5"};
const char* const kMenu[] = {"Name_white", "Name_green", "Name_blue", "Name_purple", "Name_all",
                             "beixuan",    "Cilck2",     "Cilck3",    "Cilck4",      "Cilck5", "Cilck6"};

void shown(const std::string& name, bool visible) { setOutletShown(mLayout, name, visible); }

bool isShown(const std::string& name)
{
    auto node = mLayout ? mLayout->outlet(name) : nullptr;
    return node && node->isVisible();
}

const std::vector<BagRowPtr>& currentRows()
{
    // Gives the returned reference something lasting to point to when the tab has no rows.
    static const std::vector<BagRowPtr> none;
    auto it = mRows.find(mTab);
    return it == mRows.end() ? none : it->second;
}

void setTick(const BagRow& row, bool on)
{
    // A row without a cell is off screen or not built yet; buildCell sets its tick from isSelected
    // later.
    if (!row.ccb)
        return;
    if (auto tick = row.ccb->outlet("SelectItemYes"))
        tick->setVisible(on);
}

void refreshLabels()
{
    const auto count = static_cast<long long>(mSelected.size());
    setOutletText(mLayout, "Quantity", std::to_string(count));
    setOutletText(mLayout, "AllSellPrice", std::to_string(mTotal));
    // Compared with the rows under the filter, so ticking the last row by hand also turns on the
    // mark for all. An empty list doesn't count as fully selected.
    const bool all = count == mEquipCount && mEquipCount != 0;
    shown("AllSelectYes1", all);
    shown("AllSelectTitle1", !all);
    setOutletText(mLayout, "TTFTotal", std::to_string(mBagCount) + "/" + std::to_string(bagLimit()));
}

// The rows are unmarked before the list lets go of them, as nothing else records which ones were
// selected. The labels are left alone, so callers that stay on screen call refreshLabels
// afterwards.
void clearSelection()
{
    for (auto n = mSelected.first(); n; n = n->mNext) {
        n->mValue->isSelected = false;
        setTick(*n->mValue, false);
    }
    mSelected.clear();
    mTotal = 0;
}

// A pooled cell goes back to the pool when its table cell scrolls out, and may come back for
// another row: only the row it was last built for may tick it.
void claimCell(const CCBNodePtr& cell, const BagRowPtr& row)
{
    for (const auto& [tab, list] : mRows)
        for (const auto& other : list)
            if (other != row && other->ccb == cell)
                other->ccb.reset();
    row->ccb = cell;
}

CCBNodePtr buildCell(const BagRowPtr& row)
{
    const ItemView::PtInView inView = [](float x, float y) { return ptInView(x, y); };
    const auto sound = [] { Global::playButtonSound(); };
    CCBNodePtr cell;
    switch (row->kind) {
    case BagRow::Kind::Equipment: {
        // The row holds its cell and the cell holds this callback, so a strong pointer here would
        // be a cycle. A click that comes after the row is gone does nothing.
        std::weak_ptr<BagRow> weak = row;
        cell = ItemView::createEquipGridNew(row->equip, inView, false, [weak](const std::string&) {
            if (auto r = weak.lock())
                toggle(r);
        });
        if (!cell)
            return nullptr;
        setOutletShown(cell, "SelectNode", true);
        if (auto tick = cell->outlet("SelectItemYes")) {
            // Taken from the row, since a selected row may scroll out and come back in another
            // cell.
            tick->setVisible(row->isSelected);
            tick->setLocalZOrder(1);
        }
        setOutletShown(cell, "EquipBagNode", false);
        break;
    }
    case BagRow::Kind::Piece:
        cell = ItemView::createTowerPiece(row->ID, inView, sound);
        break;
    case BagRow::Kind::Material:
        // Loaded here because create doesn't load this sheet with the others.
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/icn_material.plist");
        cell = ItemView::createMaterialItem(row->ID, inView, sound);
        break;
    }
    if (!cell)
        return nullptr;
    if (row->kind != BagRow::Kind::Equipment) {
        setOutletText(cell, "ItemLevel", "x" + std::to_string(row->Count));
        // In the slot's corner the count stays clear of a piece's slanted frame as well.
        auto count = cell->outlet<engine::Label>("ItemLevel");
        auto holder = cell->outlet("ItemIcon");
        // The first child of the icon holder is taken as the picture; it decides whether the count
        // is placed for a fragment or for a plain slot.
        const auto picture = holder && !holder->getChildren().empty() ? holder->getChildren().front() : nullptr;
        if (auto slot = cell->outlet("IconSlot"); slot && count && picture && Global::isFragment(*picture))
            Global::placeCountBesideFragment(*count, *slot, *picture);
        else if (slot && count)
            Global::placeCountInSlot(*count, *slot);
    }
    claimCell(cell, row);
    return cell;
}

// The tabs have separate hosts, so the old one is emptied first, or its table and scrollbar would
// stay behind. Without a host mTable stays null and reloadView does nothing.
void buildList(const engine::NodePtr& host)
{
    if (auto old = mHost.lock())
        old->removeAllChildren();
    mTable.reset();
    mHost = host;
    shown("ListTab", false);
    if (!host)
        return;
    engine::TableViewDataSource source;
    // The rows are looked up at each call instead of being captured, so after a change of rows a
    // reload is enough and the table needn't be built again.
    source.numberOfCells = [](engine::TableView&) { return currentRows().size(); };
    source.cellSize = [](engine::TableView&, size_t) {
        return engine::Size{kCellWidth * Global::scaleFactor, kCellHeight * Global::scaleFactor};
    };
    source.cellAtIndex = [](engine::TableView& table, size_t i) {
        // The cell is emptied before the row is built: a pooled layout may hang in it.
        auto cell = TableCells::fresh(table);
        // The table may still ask for an index from before the rows shrank; it then gets an empty
        // cell.
        if (const auto& rows = currentRows(); i < rows.size())
            TableCells::hold(*cell, buildCell(rows[i]), {0.f, kCellRaise * Global::scaleFactor});
        return cell;
    };
    mTable = engine::TableView::create(std::move(source), host->getContentSize());
    mTable->setVerticalFillOrder(engine::TableFillOrder::TopDown);
    mTable->setPosition(0.f, 0.f);
    host->addChild(mTable);
    if (auto bar = CommonFunc::createScrollbar(mTable))
        host->addChild(bar);
    mTable->reloadData();
}

void reloadView()
{
    if (mTable)
        mTable->reloadData();
}

// Copies the values the sort and the sale need, so they stay fixed for the life of the row. A
// later change to the piece shows in them after the next rebuildRows.
BagRowPtr equipmentRow(const std::string& uuid, const EquipPtr& item)
{
    auto row = std::make_shared<BagRow>();
    row->kind = BagRow::Kind::Equipment;
    row->ID = uuid;
    row->Type = 1;
    const auto& csv = item->getCsv();
    row->Sort = csv.Sort;
    row->Star = csv.Star;
    row->SellPrice = csv.SellPrice;
    row->Slot = csv.Slot;
    row->Class = csv.Class;
    row->Lv = item->getCurrLevel();
    row->Atk = item->getAttack();
    row->Exp = item->getCurrLvExp();
    row->equip = item;
    return row;
}

BagRowPtr countRow(BagRow::Kind kind, const std::string& id, long long count)
{
    auto row = std::make_shared<BagRow>();
    row->kind = kind;
    row->ID = id;
    row->Count = count;
    return row;
}

// Makes new rows for both tabs and drops the selection, whose entries belong to the old rows. The
// table isn't reloaded here: callers follow with reloadView or, in show, with switchTab.
void rebuildRows()
{
    mEquipCount = 0;
    mBagCount = 0;
    clearSelection();
    shown("NodeQuanXuan", true);
    std::vector<BagRowPtr> equipment;
    for (const auto& [uuid, item] : EquipData::getUnEquipedEquips()) {
        // Counted before the filter is applied, so the bag total doesn't fall when fewer rows are
        // listed; a null item adds 0.
        mBagCount += item != nullptr;
        if (!item || (mFilter > 0 && item->getCsv().Star != mFilter))
            continue;
        equipment.push_back(equipmentRow(uuid, item));
        ++mEquipCount;
    }
    // Slot and Class run upwards, then Star, Lv, Exp and Atk downwards, then Sort upwards. Within
    // the same slot, class and star, level 10 with 50 experience comes before level 9 with 400.
    // Complete ties keep the order in which the pieces were read.
    std::stable_sort(equipment.begin(), equipment.end(), [](const BagRowPtr& a, const BagRowPtr& b) {
        if (a->Slot != b->Slot)
            return a->Slot < b->Slot;
        if (a->Class != b->Class)
            return a->Class < b->Class;
        if (a->Star != b->Star)
            return a->Star > b->Star;
        if (a->Lv != b->Lv)
            return a->Lv > b->Lv;
        if (a->Exp != b->Exp)
            return a->Exp > b->Exp;
        if (a->Atk != b->Atk)
            return a->Atk > b->Atk;
        return a->Sort < b->Sort;
    });
    std::vector<BagRowPtr> held;
    for (const auto& [id, count] : PlayerData::towerPiece)
        if (count > 0)
            held.push_back(countRow(BagRow::Kind::Piece, id, count));
    for (const auto& [id, count] : PlayerData::mMaterials)
        if (count > 0)
            held.push_back(countRow(BagRow::Kind::Material, id, count));
    mRows = {{1, std::move(equipment)}, {2, std::move(held)}};
    refreshLabels();
}

// `forced` is for show: mTab is already 1 after forget, so a plain switch to 1 would return
// without building the list. A switch also drops the selection.
void switchTab(int tab, bool forced)
{
    if (!mLayout || (!forced && tab == mTab) || !mRows.count(tab))
        return;
    mTab = tab;
    for (int t : {1, 2}) {
        const std::string prefix = "T0" + std::to_string(t);
        shown(prefix + "_HL", t == tab);
        shown(prefix + "_HL_T", t == tab);
    }
    const bool first = tab == 1;
    shown("NodeQuanXuan", first);
    shown("NodeButton", first);
    shown("BrownBG2", !first);
    for (const char* name : {"Cilck1", "DownButton", "OptionBG", "Name_now"})
        shown(name, first);
    // Hidden first and shown again just for a second tab without rows.
    shown("CCNode1", false);
    buildList(mLayout->outlet(first ? "Size" : "Size2"));
    if (!first && currentRows().empty())
        shown("CCNode1", true);
    reloadView();
    if (mTable)
        mTable->setTouchEnabled(true);
    clearSelection();
    refreshLabels();
}

void openMenu(bool open)
{
    for (const char* name : kMenu)
        shown(name, open);
}

void chooseFilter(int filter)
{
    Global::playButtonSound();
    // Choosing the filter already in force just closes the menu and keeps the selection; a new one
    // drops it through rebuildRows.
    if (filter != mFilter) {
        mFilter = filter;
        rebuildRows();
        reloadView();
        setOutletText(mLayout, "Name_now", Global::getMessage(kFilterKeys[filter]));
    }
    openMenu(false);
}

void selectAll()
{
    Global::playButtonSound();
    if (isShown("AllSelectYes1")) {
        shown("NodeQuanXuan", true);
        clearSelection();
    } else {
        for (const auto& row : currentRows()) {
            // Rows already picked by hand are passed over, or their price would be added to the
            // total twice.
            if (row->kind != BagRow::Kind::Equipment || row->isSelected)
                continue;
            row->isSelected = true;
            setTick(*row, true);
            mSelected.pushBack(row);
            mTotal += row->SellPrice;
        }
        shown("AllSelectYes1", true);
        shown("AllSelectTitle1", false);
    }
    // Sets the mark again from the counts, so with an empty list it goes back to unselected.
    refreshLabels();
}

// Handles success and failure alike at the end: the rows are rebuilt and the selection is gone, so
// after a refusal it has to be made again.
void sold(int status, const engine::Json& data, long long goldBefore)
{
    if (status == 0) {
        long long gold = goldBefore;
        // The gold in the answer is optional. Without a number there the two values stay equal and
        // no gain is shown; with 1000 before and 1250 in the answer the fly-up reads 250.
        if (data.is_object() && data.contains("player") && data["player"].is_object() && data["player"].contains("gold") &&
            data["player"]["gold"].is_number())
            gold = data["player"]["gold"].get<long long>();
        if (gold > goldBefore)
            if (auto scene = engine::Director::getInstance().getRunningScene()) {
                // The fly-up runs its timeline and stays; nothing waits for its end.
                engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/Nshop.plist");
                // Static because the layout is given a pointer to it and outlives this call.
                static engine::LayoutCallbackTable flyOwner;
                flyOwner.set("onComplete", [] {});
                auto fly = CCBNode::create("ccbUI/RewardDailytast_Gold.ccbi", &flyOwner);
                setOutletText(fly, "MoneyTTF", std::to_string(gold - goldBefore));
                fly->node()->setPosition(Global::winSize.width / 2.f, Global::winSize.height / 2.f);
                scene->addChild(fly->node(), kFlyUpZ);
            }
    } else {
        Global::showMessageConfirmWithID(data.is_string() ? data.get<std::string>() : "HintSystemError");
    }
    // The panel may have been closed while the request was under way; the message or the fly-up
    // above is shown all the same.
    if (!mLayout)
        return;
    rebuildRows();
    reloadView();
}

void sell()
{
    engine::Json list = engine::Json::array();
    bool precious = false;
    for (auto n = mSelected.first(); n; n = n->mNext) {
        // One object per piece, with its uuid as the key and 1 as the count, since equipment
        // doesn't stack.
        list.push_back(engine::Json{{n->mValue->ID, 1}});
        // A single piece of 3 stars or more is enough to ask for confirmation of the whole sale.
        precious = precious || n->mValue->Star >= 3;
    }
    const long long goldBefore = PlayerData::mGold;
    // Holds the list and the gold by value, because with a confirmation it runs later, when the
    // selection may have changed.
    auto send = [list, goldBefore] {
        Server::sellItem(engine::Json{{"1", list}},
                         [goldBefore](int status, const engine::Json& data) { sold(status, data, goldBefore); });
    };
    if (precious)
        Global::showMessageConfirmCancel(Global::getMessage("SellInfo"), send);
    else
        send();
}

// The filter and the selection stay until the next show resets them.
void forget()
{
    // The cells go back to the pool with the node; the selection kept until then must not tick them.
    for (const auto& [tab, list] : mRows)
        for (const auto& row : list)
            row->ccb.reset();
    mLayout.reset();
    mTable.reset();
    // Back to an empty first tab and no second one, so switchTab refuses tab 2 until rebuildRows
    // has run.
    mRows = {{1, {}}};
    mTab = 1;
    mHost.reset();
}

void bindCallbacks()
{
    mOwner.set("onClickCancel", [] {
        MainUI::showUI(HomeUI::panel());
        Global::playButtonSound();
    });
    mOwner.set("onClickCancelSell", [] {
        Global::playButtonSound();
        shown("NodeQuanXuan", true);
        clearSelection();
        refreshLabels();
    });
    mOwner.set("onClickT01Button", [] {
        Global::playButtonSound();
        switchTab(1, false);
    });
    mOwner.set("onClickT02Button", [] {
        Global::playButtonSound();
        switchTab(2, false);
    });
    mOwner.set("onClickChooseYes", [] {
        Global::playButtonSound();
        if (mSelected.size() == 0)
            return;
        sell();
    });
    mOwner.set("onClickAllSelect1", [] { selectAll(); });
    mOwner.set("onClickBattle", [] {
        Global::playButtonSound();
        MainUI::showUI("TreasureUI");
    });
    mOwner.set("onClickUpgradeButton", [] {
        Global::playButtonSound();
        MainUI::hide();
        LoadingScene::start(WorldMap::create(), [] { WorldMap::show(); });
    });
    mOwner.set("onClickCilck1", [] {
        Global::playButtonSound();
        openMenu(!isShown("beixuan"));
    });
    // The filter buttons are numbered from 2, and the last one stands for no filter: button 4 is i
    // = 2 and gives filter 3, button 6 gives 0.
    const int filters[] = {1, 2, 3, 4, 0};
    for (int i = 0; i < 5; ++i) {
        const int filter = filters[i];
        mOwner.set("onClickCilck" + std::to_string(i + 2), [filter] { chooseFilter(filter); });
    }
}

}  // namespace

int bagLimit() { return EquipData::mLimitNumData[1]; }

const MainPanel& panel()
{
    static const MainPanel p{.name = "DepotBagUI",
                             .show = [](const engine::Json&) { show(); },
                             .hide = [] { hide(); },
                             .getPanel = [] { return getPanel(); }};
    return p;
}

// Does nothing while a layout exists, so show can call it each time. The callbacks are bound first
// because the layout is created with their table.
void create()
{
    if (mLayout)
        return;
    bindCallbacks();
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/CommonButton.plist", "ui/LevelStart.plist", "ui/CommonIcon.plist", "ui/ItemView.plist"})
        frames.addSpriteFramesWithFile(sheet);
    mLayout = CCBNode::create(CCBResource::UI::DEPOT_BAG, &mOwner);
    if (!mLayout)
        return;
    if (auto tab = MainUI::tabNode())
        tab->addChild(mLayout->node());
    // A scene left without hiding the panel takes the node with it: the next show builds anew.
    std::weak_ptr<engine::Node> weak = mLayout->node();
    // The comparison keeps a late exit of an old node from forgetting a newer layout. The weak
    // pointer keeps the node from owning itself through its callback.
    mLayout->node()->setOnExitCallback([weak] {
        if (mLayout && mLayout->node() == weak.lock())
            forget();
    });
    setOutletCaptions(mLayout, {{"TitleCaption", "HintUiMainPanel_DepotBagUI"},
                                {"T01Caption", "HintUiHandbook_3"},
                                {"T01_HL_T", "HintUiHandbook_3"},
                                {"T02Caption", "HintUiBag_1"},
                                {"T02_HL_T", "HintUiBag_1"},
                                {"Name_now", kFilterKeys[0]},
                                {"Name_white", kFilterKeys[1]},
                                {"Name_green", kFilterKeys[2]},
                                {"Name_blue", kFilterKeys[3]},
                                {"Name_purple", kFilterKeys[4]},
                                {"Name_all", kFilterKeys[0]},
                                {"EmptyNote", "HintUiBag_2"},
                                {"LevelsCaption", "HintUiBag_3"},
                                {"TreasureCaption", "HintUiBag_4"},
                                {"AllTitle", "HintUiFriend_12"},
                                {"AllYes", "HintUiFriend_12"},
                                {"TTFQuantity", "HintUiDepot_bag_1"},
                                {"TTFAllSellPrice", "HintUiDepot_bag_2"},
                                {"ChooseYesTitle", "HintUiButton_5"},
                                {"DisselectTitle", "HintUiOption_24"},
                                {"ComfirmTitle", "HintUiButton_6"}});
    mLayout->node()->setVisible(false);
    shown("ListTab", false);
    openMenu(false);
    buildList(mLayout->outlet("Size"));
}

void show()
{
    create();
    if (!mLayout)
        return;
    mFilter = 0;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/All/eff_Prepare_Cast3/eff_Prepare_Cast3.ExportJson");
    mLayout->node()->setVisible(true);
    shown("NodeQuanXuan", true);
    shown("Disselect", false);
    shown("DisselectTitle", false);
    shown("ChooseYes", true);
    shown("ChooseYesTitle", true);
    shown("ComfirmTitle", false);
    // The rows come before the forced switch, because the table built there reads its number of
    // cells from them.
    rebuildRows();
    switchTab(1, true);
}

void hide()
{
    // The copy keeps the layout alive while forget clears mLayout. As that happens before the node
    // is removed, the exit callback finds no layout and doesn't run forget a second time.
    auto layout = mLayout;
    forget();
    if (layout)
        layout->node()->removeFromParent();
}

engine::NodePtr getPanel() { return mLayout ? mLayout->node() : nullptr; }

bool ptInView(float x, float y)
{
    auto host = mHost.lock();
    if (!host || !host->isRunning())
        return false;
    const auto size = host->getContentSize();
    const auto a = host->convertToWorldSpace({0.f, 0.f});
    const auto b = host->convertToWorldSpace({size.width, size.height});
    // The corners are ordered by min and max, so the test holds even if the conversion turns an
    // axis round. A point exactly on the edge counts as outside.
    return x > std::min(a.x, b.x) && x < std::max(a.x, b.x) && y > std::min(a.y, b.y) && y < std::max(a.y, b.y);
}

std::shared_ptr<CCBNode> layout() { return mLayout; }
int currentTab() { return mTab; }
int starFilter() { return mFilter; }

// Returns a copy of the list that shares the rows themselves; an unknown tab gives an empty one.
std::vector<BagRowPtr> rows(int tab)
{
    auto it = mRows.find(tab);
    return it == mRows.end() ? std::vector<BagRowPtr>{} : it->second;
}

std::vector<BagRowPtr> selection()
{
    std::vector<BagRowPtr> out;
    for (auto n = mSelected.first(); n; n = n->mNext)
        out.push_back(n->mValue);
    return out;
}

long long selectedTotal() { return mTotal; }

// Adds or takes back one row, as a click on its cell does. With prices 30 and 50 selected the
// total is 80, and toggling the second again brings it to 30.
void toggle(const BagRowPtr& row)
{
    if (!row)
        return;
    shown("AllSelectTitle1", true);
    shown("AllSelectYes1", false);
    if (row->isSelected) {
        row->isSelected = false;
        setTick(*row, false);
        // The entry is there to be found because isSelected is set and cleared together with the
        // list.
        mSelected.erase(mSelected.find(row));
        mTotal -= row->SellPrice;
    } else {
        row->isSelected = true;
        setTick(*row, true);
        mSelected.pushBack(row);
        mTotal += row->SellPrice;
    }
    refreshLabels();
}

// Hides first, so the rows have let go of their cells by the time the selection is cleared.
void reset()
{
    hide();
    clearSelection();
    mFilter = 0;
}

}  // namespace DepotBagUI
