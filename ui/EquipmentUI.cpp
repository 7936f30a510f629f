// The replacement list: the tabs, the list of one slot and the swap request.
#include "ui/EquipmentUI.hpp"

#include "account/Fates.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/TowerCollection.hpp"
#include "core/Behavior.hpp"
#include "core/CCBResource.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TableView.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"

#include <algorithm>

namespace EquipmentUI {
namespace {

constexpr float kRowHeight = 147.5f;
const std::string kLayout = "ccbUI/depot_equipment.ccbi";
// Tab 2 lists slot 3 and tab 3 slot 2.
constexpr int kSlotOfTab[] = {0, 1, 3, 2};

// Null while no panel is built. Server answers and clicks can come after the panel has closed, so
// the functions below test it first.
CCBNodePtr mRoot;
engine::LayoutCallbackTable mOwner;
// Survives hide, so a later show without a slot keeps the earlier one; onClickCancel hands it to
// the hero screen.
std::optional<int> mSlot;
// Set only when the panel is embedded. onClickCancel reads an expired pointer as the main scene's
// panel.
std::weak_ptr<engine::Node> mParent;
std::function<void()> mClose;
// 0 means that no tab is chosen; pick does nothing in that state.
int mTab = 0;
std::vector<Row> mRows;
std::shared_ptr<engine::TableView> mTable;

// The reverse of kSlotOfTab: slot 2 gives tab 3, slot 3 gives tab 2, and any other slot falls to
// tab 1.
int tabOfSlot(int slot) { return slot == 2 ? 3 : slot == 3 ? 2 : 1; }

// The hero as the model holds it now (a swap replaces its record).
OwnedTowerPtr hero()
{
    if (!mTower)
        return nullptr;
    // Looks the hero up by id on each call, since mTower may still point to the record from before
    // a swap. A hero no longer in the model falls back to mTower.
    auto it = PlayerData::towers.find(mTower->getID());
    return it == PlayerData::towers.end() ? mTower : it->second;
}

void buildList(int slot)
{
    mRows.clear();
    auto owner = hero();
    if (!owner || !mRoot)
        return;
    // getEquip gives a plain pointer, while a row needs the shared one, so the same object is
    // searched for in mEquips.
    if (const Equip* worn = owner->getEquip(slot))
        for (const auto& item : owner->mEquips)
            if (item.get() == worn)
                mRows.push_back({item, true});
    for (const auto& item : EquipData::getEquips(owner->getType(), slot))
        mRows.push_back({item, false});
    // The worn piece was pushed first and the sort is stable, so it leads the pieces of equal
    // star: worn 3 with others 5 and 3 gives 5, worn 3, 3.
    std::stable_sort(mRows.begin(), mRows.end(), [](const Row& a, const Row& b) { return a.equip->getUserStar() > b.equip->getUserStar(); });
    auto host = mRoot->outlet("Size");
    if (!host)
        return;
    // Each rebuild makes a new table, so the old one has to leave the host first or both would be
    // drawn.
    host->removeAllChildren();
    // The callbacks read mRows itself and not a copy, so a change to mRows shows only after the
    // table is reloaded or built again.
    engine::TableViewDataSource source;
    source.numberOfCells = [](engine::TableView&) { return mRows.size(); };
    // A row is as wide as the list: its select button stands at the row's right end.
    source.cellSize = [](engine::TableView& table, size_t) { return engine::Size{table.getViewSize().width, kRowHeight * Global::scaleFactor}; };
    source.cellAtIndex = [](engine::TableView& table, size_t i) {
        auto cell = table.dequeueCell();
        if (!cell)
            cell = engine::TableViewCell::create();
        // A dequeued cell still carries the grid of the row it showed before.
        cell->removeAllChildren();
        // The cell is returned even for an index past the rows; it then stays empty.
        if (i < mRows.size()) {
            const Row& row = mRows[i];
            auto grid = ItemView::createEquipGridNew(row.equip, [](float x, float y) { return ptInView(x, y); }, row.worn,
                                                     [](const std::string& uuid) { pick(uuid); });
            if (grid) {
                // A node can hang under one parent only, so a grid that still has one is detached
                // before it joins this cell.
                if (grid->node()->getParent())
                    grid->node()->removeFromParent();
                grid->node()->setAnchorPoint({0.f, 0.f});
                grid->node()->setPosition(5.f, 0.f);
                cell->addChild(grid->node());
            }
        }
        return cell;
    };
    mTable = engine::TableView::create(std::move(source), host->getContentSize());
    mTable->setVerticalFillOrder(engine::TableFillOrder::TopDown);
    host->addChild(mTable);
    mTable->reloadData();
}

void selectTab(int tab, bool force)
{
    // A click on the open tab is ignored unless force is set; pick uses force to rebuild the list
    // in place.
    if (!mRoot || tab < 1 || tab > 3 || (tab == mTab && !force))
        return;
    mTab = tab;
    for (int t = 1; t <= 3; ++t) {
        const std::string name = "T0" + std::to_string(t) + "_HL";
        setOutletShown(mRoot, name, t == tab);
        setOutletShown(mRoot, name + "_T", t == tab);
    }
    buildList(kSlotOfTab[tab]);
}

}  // namespace

const MainPanel& panel()
{
    static const MainPanel p{.name = "EquipmentUI",
                             .show =
                                 [](const engine::Json& argument) {
                                     Args args;
                                     // Any other argument leaves args.slot empty, and show then
                                     // keeps the slot it had.
                                     if (argument.is_object() && argument.contains("slot") && argument["slot"].is_number_integer())
                                         args.slot = argument["slot"].get<int>();
                                     show(args);
                                 },
                             .hide = [] { hide(); },
                             .getPanel = [] { return getPanel(); }};
    return p;
}

void show(const Args& args, std::function<void()> closeCallback)
{
    if (args.slot)
        mSlot = args.slot;
    mClose = std::move(closeCallback);
    if (mRoot) {
        mRoot->node()->setVisible(true);
    } else {
        // Without a parent the panel goes into the main scene's tab node; with neither there is
        // nothing to mount on, and no panel is built.
        auto host = args.parent ? args.parent : MainUI::tabNode();
        if (!host)
            return;
        auto& frames = engine::SpriteFrameCache::getInstance();
        for (const char* sheet : {"ui/CommonButton.plist", "ui/CommonIcon.plist", "ui/ItemView.plist", "ui/LevelStart.plist"})
            frames.addSpriteFramesWithFile(sheet);
        mOwner.set("onClickCancel", std::function<void()>([] { onClickCancel(); }));
        for (int t = 1; t <= 3; ++t)
            mOwner.set("onClickT0" + std::to_string(t) + "Button", std::function<void()>([t] {
                           Global::playButtonSound();
                           onClickTab(t);
                       }));
        mRoot = CCBNode::create(kLayout, &mOwner);
        if (!mRoot)
            return;
        std::weak_ptr<engine::Node> weak = mRoot->node();
        // Exit can also fire while the node still has a parent, and the state is then kept. The
        // comparison with mRoot stops an older panel's exit from clearing a newer one, and the
        // weak pointer keeps the node from owning itself through its own callback.
        mRoot->node()->setOnExitCallback([weak] {
            if (mRoot && mRoot->node() == weak.lock() && !mRoot->node()->getParent()) {
                mRoot.reset();
                mTable.reset();
                mRows.clear();
                mTab = 0;
            }
        });
        mParent = args.parent;
        MainUI::mountPanel(host, mRoot->node(), args.parent != nullptr, panel());
        setOutletShown(mRoot, "ListTab", false);
        // Tab 2 is the head and tab 3 the off hand, as the slots' lists go.
        for (int t = 1; t <= 3; ++t) {
            const std::string name = Global::getMessage("SlotName_" + std::to_string(kSlotOfTab[t]));
            setOutletText(mRoot, "T0" + std::to_string(t) + "Title", name);
            setOutletText(mRoot, "T0" + std::to_string(t) + "_HL_T", name);
        }
    }
    // With the tab back at 0, selectTab does not take the coming tab for the open one, so a panel
    // shown again gets a fresh list without force.
    mTab = 0;
    // The tab follows the worn piece: a piece of slot 2 opens tab 3. Without a piece the list
    // opens on slot 1.
    selectTab(tabOfSlot(mEquip ? mEquip->getSlot() : 1), false);
}

void hide()
{
    // Only the built panel and its list go. mTower, mEquip, mSlot and mClose stay, so the list can
    // be shown again for the same hero.
    if (mRoot && mRoot->node()->getParent())
        mRoot->node()->removeFromParent();
    mParent.reset();
    mRoot.reset();
    mTable.reset();
    mRows.clear();
    mTab = 0;
}

engine::NodePtr getPanel() { return mRoot ? mRoot->node() : nullptr; }

bool ptInView(float x, float y)
{
    auto host = mRoot ? mRoot->outlet("Size") : nullptr;
    if (!host)
        return false;
    // Both corners are taken to world space, so x and y must be world coordinates too. A point
    // exactly on the border counts as outside.
    const auto origin = host->convertToWorldSpace({0.f, 0.f});
    const auto corner = host->convertToWorldSpace({host->getContentSize().width, host->getContentSize().height});
    return x > origin.x && x < corner.x && y > origin.y && y < corner.y;
}

int currentTab() { return mTab; }
const std::vector<Row>& rows() { return mRows; }
CCBNodePtr layout() { return mRoot; }

void onClickTab(int tab) { selectTab(tab, false); }

void pick(const std::string& uuid)
{
    auto owner = hero();
    if (!owner || !mRoot || mTab == 0)
        return;
    const int slot = kSlotOfTab[mTab];
    const Equip* worn = owner->getEquip(slot);
    // An empty id stands for a bare slot, and the request then goes out with it as the piece to
    // replace.
    const std::string wornId = worn && worn->getUUID() ? *worn->getUUID() : std::string();
    // The chosen piece is already worn, so the list is out of step with the model. The click is
    // logged and the list rebuilt, with no request sent.
    if (uuid == wornId) {
        Behavior::logEvent("ClickChangeEquipmentError", "TowerID: " + owner->getID() + " EquipID: " + wornId + " TargetID: " + uuid, true);
        selectTab(mTab, true);
        return;
    }
    Server::replaceEquipment(owner->getID(), wornId, uuid, [slot](int status, const engine::Json& answer) {
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(answer));
            return;
        }
        // Stays null when the answer names no broken fates; delFate is called either way.
        const engine::Json* broken = answer.is_object() && answer.contains("del_fate") ? &answer["del_fate"] : nullptr;
        PlayerData::delFate(broken);
        // The panel may have been closed while the request ran; the model is updated all the same,
        // and only the list is skipped.
        if (mRoot)
            buildList(slot);
    });
}

void onClickCancel()
{
    if (!mRoot)
        return;
    Global::playButtonSound();
    if (mSlot)
        CharacterMainUI::FocusedTowerSlot = *mSlot;
    // The callback is moved out and the member emptied before the call. If the callback opens the
    // list again with a new one, clearing mClose afterwards would lose it.
    auto close = std::move(mClose);
    mClose = nullptr;
    if (close)
        close();
    // An embedded panel just goes away, while the main scene's panel has to be replaced by the
    // hero screen.
    if (!mParent.expired()) {
        hide();
        return;
    }
    MainUI::showUI(CharacterMainUI::panel());
}

void reset()
{
    // Goes further than hide: the hero, the piece, the slot and the callback are dropped too, so a
    // new show needs them set again.
    hide();
    mTower.reset();
    mEquip.reset();
    mSlot.reset();
    mClose = nullptr;
    mParent.reset();
}

}  // namespace EquipmentUI
