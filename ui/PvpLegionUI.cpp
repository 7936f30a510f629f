// The legion team screen: the slots, the lord grid, picks and empties, and the save on leaving.
#include "ui/PvpLegionUI.hpp"

#include "account/PlayerData.hpp"
#include "account/ServerRequests.hpp"
#include "account/TowerCollection.hpp"
#include "core/CCBResource.hpp"
#include "core/Dialogs.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"
#include "ui/PickGrid.hpp"
#include "ui/PvpLegionManagerUI.hpp"
#include "PVP/PVPData.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace PvpLegionUI {
namespace {

const std::string kRowLayout = "ccbUI/PVP_LegionUP_tab2.ccbi";
constexpr int kTabTag = 777;
constexpr float kRowHeight = 150.f;
constexpr float kRowLeft = 0.f;
const std::string kFastUpgradeFile = "Eff/UI/eff_ui_FastUpgrade/eff_ui_FastUpgrade.ExportJson";
// Above the corps icon in its holder.
constexpr int kBurstZ = 10;
constexpr long long kHeroPowerCap = 9999;

CCBNodePtr mRoot;
engine::LayoutCallbackTable mOwner;
engine::LayoutCallbackTable mRowOwner;
std::optional<Options> mOptions;
std::array<Entry, 5> mSlots{};
std::array<CCBNodePtr, 5> mTabs{};
std::vector<std::vector<Entry>> mGrid;
PickGrid::Grid mGridView;
// The legion the player model holds when the screen opens: the one last saved, as the save's
// answer rebuilds it (the lords' own positions wait for the next arena fetch).
std::vector<std::string> mFound;

std::string whole(double value) { return std::to_string(static_cast<long long>(std::floor(value + 1e-9))); }

// The power's icon and number follow its caption, however long the caption reads.
void showPower()
{
    setOutletText(mRoot, "PowerNumber", std::to_string(legionPower()));
    placeAfterCaption(mRoot, "zhandouli", "PowerIcon", 8.f);
    placeAfterCaption(mRoot, "PowerIcon", "PowerNumber", 6.f);
}

// The lord of an entry as the player model holds it now: an arena fetch may have replaced it.
LordPtr current(const Entry& e)
{
    const auto it = PlayerData::lords.find(e.id);
    return it != PlayerData::lords.end() && it->second ? it->second : e.lord;
}

void markGrid(const std::string& no, bool on)
{
    for (size_t r = 0; r < mGrid.size(); ++r)
        for (const Entry& e : mGrid[r])
            if (e.no == no && mGridView.row(r))
                setOutletShown(mGridView.row(r), "Yes" + std::to_string(e.column), on);
}

bool inLegion(const std::string& no)
{
    return std::any_of(mSlots.begin(), mSlots.end(), [&](const Entry& e) { return e.lord && e.no == no; });
}

void fillTab(int slot, const LordPtr& lord)
{
    auto tab = mTabs[static_cast<size_t>(slot - 1)];
    if (tab) {
        if (auto node = tab->outlet("TowerNode")) {
            node->removeAllChildren();
            node->addChild(ItemView::showCorpsElementClippingIcon(*lord));
        }
        setOutletText(tab, "lv1", "Lv" + std::to_string(lord->getCorpsLevel()));
        setOutletText(tab, "Number", whole(lord->getBattlePower()));
        setOutletShown(tab, "Sword", lord->heroRow().AtkType == 1);
        setOutletShown(tab, "Staff", lord->heroRow().AtkType != 1);
    }
    mSlots[static_cast<size_t>(slot - 1)] = {lord->getNo(), lord->getId(), lord, 0};
}

void emptySlot(int slot)
{
    if (slot < 1 || slot > 5)
        return;
    Entry& e = mSlots[static_cast<size_t>(slot - 1)];
    if (!e.lord)
        return;
    markGrid(e.no, false);
    e = {};
    if (auto tab = mTabs[static_cast<size_t>(slot - 1)]) {
        if (auto node = tab->outlet("TowerNode"))
            node->removeAllChildren();
        setOutletShown(tab, "Sword", false);
        setOutletShown(tab, "Staff", false);
        setOutletText(tab, "Number", "0");
        setOutletText(tab, "lv1", "");
    }
    showPower();
}

void buildSlots()
{
    const auto& team = PlayerData::getMainLordTeam();
    for (int n = 1; n <= 5; ++n) {
        mSlots[static_cast<size_t>(n - 1)] = {};
        mTabs[static_cast<size_t>(n - 1)] = nullptr;
        auto holder = mRoot->outlet("CCNode" + std::to_string(n));
        if (!holder)
            continue;
        holder->removeAllChildren();
        auto tab = CCBNode::create(CCBResource::UI::CHANGETOWER_TAB);
        if (!tab)
            continue;
        holder->addChild(tab->node(), 0, kTabTag);
        mTabs[static_cast<size_t>(n - 1)] = tab;
        for (const char* hidden : {"power2", "Selected", "StarBG1"})
            setOutletShown(tab, hidden, false);
        if (static_cast<size_t>(n) <= team.size() && team[static_cast<size_t>(n - 1)]) {
            fillTab(n, team[static_cast<size_t>(n - 1)]);
        } else {
            setOutletText(tab, "Number", "0");
            setOutletText(tab, "lv1", "");
            setOutletShown(tab, "Sword", false);
            setOutletShown(tab, "Staff", false);
        }
    }
    showPower();
}

void buildGrid()
{
    std::vector<LordPtr> all;
    for (const auto& [id, lord] : PlayerData::lords)
        if (lord)
            all.push_back(lord);
    mGrid = PickGrid::rowsByType<Entry>(std::move(all), [](const LordPtr& lord, int column) {
        return Entry{lord->getNo(), lord->getId(), lord, column};
    });
    mGridView.setRows(mGrid.size());
}

CCBNodePtr buildRow(size_t r)
{
    auto row = CCBNode::create(kRowLayout, &mRowOwner);
    if (!row)
        return nullptr;
    for (int c = 1; c <= 5; ++c) {
        const std::string col = std::to_string(c);
        if (static_cast<size_t>(c) > mGrid[r].size()) {
            setOutletShown(row, "CCNode" + col, false);
            continue;
        }
        const Entry& e = mGrid[r][static_cast<size_t>(c - 1)];
        setOutletShown(row, "CCNode" + col, true);
        if (auto node = row->outlet("TowerNode" + col)) {
            node->removeAllChildren();
            node->addChild(ItemView::showCorpsElementClippingIcon(*e.lord));
        }
        setOutletText(row, "Number" + col, whole(e.lord->getBattlePower()));
        setOutletShown(row, "ChooseTower" + col, false);
        setOutletShown(row, "Sword" + col, e.lord->getAtkType() == 1);
        setOutletShown(row, "Staff" + col, e.lord->getAtkType() != 1);
        setOutletText(row, "lv" + col, "Lv" + std::to_string(e.lord->getCorpsLevel()));
        setOutletShown(row, "Yes" + col, inLegion(e.no));
    }
    return row;
}

void buildTable()
{
    mGridView.build(mRoot->outlet("Size"), {.rowHeight = kRowHeight, .rowLeft = kRowLeft, .buildRow = buildRow, .tapRow = tapRow});
}

std::vector<std::string> legionIds()
{
    std::vector<std::string> ids;
    for (const LordPtr& lord : PlayerData::getMainLordTeam())
        if (lord)
            ids.push_back(lord->getId());
    return ids;
}

// After the save, or at once when nothing changed: both ways lead to the upgrade screen (embedded,
// the one this screen lies over).
void goOn()
{
    if (mOptions) {
        auto close = mOptions->closeFunc;
        hide();
        if (close)
            close();
        return;
    }
    MainUI::showUI(PvpLegionManagerUI::panel());
}

void save()
{
    if (!mRoot)
        return;
    Server::Ids ids;
    for (const Entry& e : mSlots) {
        if (!e.lord) {
            Global::showMessageConfirmWithID("Characterchose");
            return;
        }
        ids.push_back(e.id);
    }
    if (ids == mFound) {
        goOn();
        return;
    }
    Server::ChangeCorps(ids, [](int status, const engine::Json& answer) {
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(answer));
            return;
        }
        if (answer.is_object() && answer.contains("update_battle_team_data"))
            PlayerData::updateLords(answer["update_battle_team_data"]);
        if (mRoot) {
            mFound = legionIds();
            goOn();
        }
    });
}

void bindCallbacks()
{
    mOwner.set("onClickCancel", std::function<void()>([] { onClickCancel(); }));
    mOwner.set("juntuanshengji", std::function<void()>([] { onClickUpgrade(); }));
    // The layout names them; they do nothing.
    mOwner.set("yijianzhuangbei", std::function<void()>([] {}));
    mOwner.set("yijiantuoxia", std::function<void()>([] {}));
    for (int n = 1; n <= 5; ++n)
        mOwner.set("onClickButton" + std::to_string(n), std::function<void()>([n] {
                       Global::playButtonSound();
                       onClickButton(n);
                   }));
}

void forget()
{
    mRoot.reset();
    mGridView.clear();
    mTabs = {};
    mOptions.reset();
    mFound.clear();
}

}  // namespace

const MainPanel& panel()
{
    static const MainPanel p{.name = "PvpLegionUI",
                             .show = [](const engine::Json&) { show(); },
                             .hide = [] { hide(); },
                             .getPanel = [] { return getPanel(); }};
    return p;
}

void show(std::optional<Options> options)
{
    if (mRoot)
        return;
    auto host = options && options->parent ? options->parent : MainUI::tabNode();
    if (!host)
        return;
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/CommonIcon.plist", "ui/ItemView.plist", "ui/LevelStart.plist", "ui/Nmain.plist"})
        frames.addSpriteFramesWithFile(sheet);
    bindCallbacks();
    mRoot = CCBNode::create(CCBResource::UI::PVPLEGION, &mOwner);
    if (!mRoot)
        return;
    mOptions = std::move(options);
    mFound = legionIds();
    std::weak_ptr<engine::Node> weak = mRoot->node();
    mRoot->node()->setOnExitCallback([weak] {
        if (mRoot && mRoot->node() == weak.lock() && !mRoot->node()->getParent())
            forget();
    });
    setOutletText(mRoot, "title", Global::getMessage("HintUiMainPanel_PvpLegionUI"));
    setOutletText(mRoot, "Tip", Global::getMessage("HintCharacterChoose"));
    setOutletText(mRoot, "zhandouli", Global::getMessage("PlyerpowerRate") + ":");
    setOutletText(mRoot, "UpgradeTitle", Global::getMessage("HintUiMainPanel_PvpLegionManagerUI"));
    buildSlots();
    buildGrid();
    for (int n = 1; n <= 5; ++n)
        setOutletShown(mRoot, "YellowArrow" + std::to_string(n), false);
    MainUI::mountPanel(host, mRoot->node(), mOptions.has_value(), panel());
    PlayerData::hasNewTower = false;
    buildTable();
}

void hide()
{
    if (mRoot && mRoot->node()->getParent())
        mRoot->node()->removeFromParent();
    forget();
}

engine::NodePtr getPanel() { return mRoot ? mRoot->node() : nullptr; }

CCBNodePtr layout() { return mRoot; }

const Entry& slot(int slot)
{
    static const Entry none;
    return slot >= 1 && slot <= 5 ? mSlots[static_cast<size_t>(slot - 1)] : none;
}

CCBNodePtr slotTab(int slot) { return slot >= 1 && slot <= 5 ? mTabs[static_cast<size_t>(slot - 1)] : nullptr; }

const std::vector<std::vector<Entry>>& grid() { return mGrid; }

CCBNodePtr rowLayout(size_t row) { return mGridView.row(row); }

long long legionPower()
{
    double total = 0;
    for (const Entry& e : mSlots)
        if (e.lord)
            total += e.lord->getBattlePower();
    return static_cast<long long>(std::floor(total + 1e-9));
}

void tapRow(size_t row, float worldX)
{
    if (!mRoot || row >= mGrid.size())
        return;
    if (const int column = mGridView.columnAt(row, worldX))
        pick(row, column);
}

void pick(size_t row, int column)
{
    if (!mRoot || row >= mGrid.size() || column < 1 || static_cast<size_t>(column) > mGrid[row].size())
        return;
    const Entry& lord = mGrid[row][static_cast<size_t>(column - 1)];
    for (int n = 1; n <= 5; ++n)
        if (mSlots[static_cast<size_t>(n - 1)].lord && mSlots[static_cast<size_t>(n - 1)].no == lord.no) {
            emptySlot(n);
            return;
        }
    int free = 0;
    for (int n = 1; n <= 5 && free == 0; ++n)
        if (!mSlots[static_cast<size_t>(n - 1)].lord)
            free = n;
    if (free == 0)
        return;
    if (auto layout = mGridView.row(row))
        setOutletShown(layout, "Yes" + std::to_string(column), true);
    fillTab(free, lord.lord);
    showPower();
}

void onClickButton(int slot) { emptySlot(slot); }

void onClickCancel()
{
    if (!mRoot)
        return;
    Global::playButtonSound();
    save();
}

void onClickUpgrade()
{
    if (!mRoot)
        return;
    Global::playButtonSound();
    save();
}

void reset()
{
    hide();
    mSlots = {};
    mGrid.clear();
}

std::map<std::string, SoldierRecovery> recoverSoldiers(const engine::Json& records, double now, double interval)
{
    std::map<std::string, SoldierRecovery> out;
    if (!records.is_array())
        return out;
    auto field = [](const engine::Json& record, const char* name) {
        return PVPData::number(record.value(name, engine::Json())).value_or(0);
    };
    for (const auto& record : records) {
        if (!record.is_object())
            continue;
        const auto no = record.find("lord_no");
        if (no == record.end() || !no->is_string() || no->get_ref<const std::string&>().empty())
            continue;
        const double max = std::max(0.0, field(record, "corps_soldier_count_max"));
        double soldiers = field(record, "corps_soldier_count");
        double remaining = 0;
        if (interval > 0) {
            const double elapsed = now - field(record, "corps_soldier_ts");
            const double back = std::floor(elapsed / interval);
            soldiers += back;
            remaining = elapsed - back * interval;
        }
        out[no->get<std::string>()] = {static_cast<int>(std::clamp(soldiers, 0.0, max)), remaining};
    }
    return out;
}

void playFastUpgrade()
{
    if (!mRoot)
        return;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(kFastUpgradeFile);
    for (size_t r = 0; r < mGrid.size(); ++r) {
        const auto row = mGridView.row(r);
        if (!row)
            continue;
        for (const Entry& e : mGrid[r]) {
            const auto icon = row->outlet("TowerNode" + std::to_string(e.column));
            auto burst = icon ? engine::Armature::create("eff_ui_FastUpgrade") : nullptr;
            if (!burst)
                continue;
            burst->getAnimation().setMovementEventCallFunc(Global::removeWhenPlayed());
            burst->getAnimation().playWithIndex(0);
            icon->addChild(burst, kBurstZ);
        }
    }
}

void refreshPower()
{
    if (!mRoot)
        return;
    for (size_t n = 0; n < mSlots.size(); ++n) {
        Entry& e = mSlots[n];
        if (!e.lord)
            continue;
        e.lord = current(e);
        setOutletText(mTabs[n], "Number", whole(e.lord->getBattlePower()));
    }
    for (size_t r = 0; r < mGrid.size(); ++r)
        for (Entry& e : mGrid[r]) {
            e.lord = current(e);
            setOutletText(mGridView.row(r), "Number" + std::to_string(e.column), whole(e.lord->getBattlePower()));
        }
    showPower();
}

long long heroPower(double power)
{
    if (std::isnan(power))
        return 0;
    // Held from below only so the conversion stays defined; a power is never near it.
    return static_cast<long long>(std::clamp(std::floor(power + 1e-9), -1e15, static_cast<double>(kHeroPowerCap)));
}

}  // namespace PvpLegionUI
