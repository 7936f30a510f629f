// The team selection: the team positions, the roster table, picks and empties, and the save.
#include "ui/ChangeCharacterUI.hpp"

#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/TowerCollection.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "engine/Armature.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"
#include "guide/OnionDialog.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"
#include "ui/PickGrid.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace ChangeCharacterUI {
namespace {

constexpr int kCellTag = 777;
// Applied to each hero before teamPower adds them up, so five heroes at this cap sum to 499995.
constexpr long long kHeroPowerCap = 99999;
constexpr long long kTeamPowerCap = 999999;
constexpr float kRowHeight = 150.f;
// The roster rows are as wide as the roster: flush with its left edge, or the fifth column is cut.
constexpr float kRowLeft = 0.f;
const std::string kTeamLayout = "ccbUI/ChangeTower.ccbi";
// The locked fifth position's own line, also its text key: a single treasure-hunt draw gives the
// fifth hero.
const std::string kFifthLocked = "寻宝单抽获得南瓜";

// Doubles as the open flag: show returns early while it is set, and the tap handlers do nothing
// while it is null.
CCBNodePtr mRoot;
// The layouts are given the addresses of these two tables, so both live as long as the program.
// One row table serves all roster rows.
engine::LayoutCallbackTable mOwner;
engine::LayoutCallbackTable mRowOwner;
// The working copy of the team, position p at index p - 1. Picks and empties change this copy
// alone; onClickCancel sends it to the server. Closing the screen leaves it filled until the next
// show or reset.
std::array<Entry, 5> mTeam{};
std::vector<std::vector<Entry>> mRoster;
PickGrid::Grid mGridView;
// Positions above this number are locked: pick, emptyPosition and the save stop at it. Read again
// at each show.
int mUnlocked = 5;
// The fifth position's figure while the team lesson keeps it looking empty.
std::weak_ptr<engine::Node> mGuideFigure;
// Set when the grid builds row 0, so it stays null for an empty roster. The team lesson needs it
// to find the mark and the hero it points at.
CCBNodePtr mFirstRow;

// Rounds down, then caps: 1234.9 gives 1234 and 150000 gives 99999. An empty position counts as 0.
long long heroPower(const OwnedTowerPtr& hero)
{
    return hero ? std::min(kHeroPowerCap, static_cast<long long>(std::floor(hero->battlePower()))) : 0;
}

// The sides of the insides of the frames a figure stands in: a team position's and, smaller, a
// roster cell's. A figure clipped to more covers the frame's border.
constexpr float kTeamFigureSide = 94.f;
constexpr float kRosterFigureSide = 86.f;

// Builds a square window of the given side, anchored at its middle, and clips the hero's model to
// it. The model sits 40 lower than the window's origin. Without a model the empty window is still
// returned, so callers can add the result unchecked.
engine::NodePtr figure(const OwnedTower& hero, float side)
{
    auto window = engine::Node::create();
    window->setContentSize({side, side});
    window->setAnchorPoint({0.5f, 0.5f});
    auto clip = engine::ClippingNode::create(window);
    if (auto model = hero.createArmature(3)) {
        model->setPosition(0.f, -40.f);
        clip->addChild(model);
    }
    return clip;
}

// The position cells, as put under tag 777 of CCNode1-5.
std::array<CCBNodePtr, 5> mCells{};

// Null while the screen is closed, for a position outside 1-5, and for one whose cell could not be
// built.
CCBNodePtr cellAt(int position)
{
    if (!mRoot || position < 1 || position > 5)
        return nullptr;
    return mCells[static_cast<size_t>(position - 1)];
}

// The suffix tells the roster columns apart and is empty for a team cell. Rank 4 in column 2 shows
// Star12 to Star42 and hides Star52 and Star62; in a team cell the names are plain Star1 to Star6.
void stars(const CCBNodePtr& ccb, int rank, const std::string& suffix)
{
    for (int j = 1; j <= 6; ++j)
        setOutletShown(ccb, "Star" + std::to_string(j) + suffix, j <= rank);
}

void refreshPower()
{
    setOutletText(mRoot, "PowerNumber", std::to_string(teamPower()));
}

// The layout names the fifth column's mark without a number: column 3 gives "Selected3", column 5
// gives "Selected".
std::string selectedMark(int column) { return column == 5 ? "Selected" : "Selected" + std::to_string(column); }

// Looks the hero up by table id, because a team entry does not know its roster cell. Rows the grid
// has not built are skipped; buildRow sets their marks from the team when it makes them.
void markRoster(const std::string& id, bool on)
{
    for (size_t r = 0; r < mRoster.size(); ++r)
        for (const Entry& e : mRoster[r])
            if (e.id == id && mGridView.row(r))
                setOutletShown(mGridView.row(r), selectedMark(e.pos), on);
}

// Puts a hero into a position, both on screen and in mTeam, so the two stay in step. The hero must
// not be null. A cell without a figure node still gets its mTeam entry, with a null parentNode.
void fillCell(const CCBNodePtr& cell, int position, const OwnedTowerPtr& hero)
{
    auto node = cell ? cell->outlet("TowerNode") : nullptr;
    if (node) {
        node->removeAllChildren();
        node->addChild(figure(*hero, kTeamFigureSide));
    }
    setOutletText(cell, "Number", std::to_string(heroPower(hero)));
    setOutletShown(cell, "Number", true);
    setOutletShown(cell, "Sword", hero->csv->AtkType == 1);
    setOutletShown(cell, "Staff", hero->csv->AtkType != 1);
    setOutletShown(cell, "StarBG1", true);
    stars(cell, hero->getRank(), "");
    mTeam[static_cast<size_t>(position - 1)] = {hero->getTowerID(), hero, node, 0};
}

// Makes the five cells anew from the player's current team. Each cell is first brought to a plain
// state, then takes one of three ways: locked, empty or filled. Needs mRoot and an up-to-date
// mUnlocked. With 4 unlocked, position 5 takes the locked way whatever the team holds.
void buildTeamCells()
{
    auto team = PlayerData::getMainTowerTeam();
    for (int n = 1; n <= 5; ++n) {
        auto holder = mRoot->outlet("CCNode" + std::to_string(n));
        if (!holder)
            continue;
        holder->removeAllChildren();
        auto cell = CCBNode::create(CCBResource::UI::CHANGETOWER_TAB);
        if (!cell)
            continue;
        holder->addChild(cell->node(), 0, kCellTag);
        mCells[static_cast<size_t>(n - 1)] = cell;
        setOutletShown(cell, "BG1", true);
        setOutletShown(cell, "BG2", false);
        setOutletShown(cell, "Selected", false);
        setOutletShown(cell, "power2", false);
        setOutletShown(cell, "lv1", false);
        setOutletShown(cell, "LVBG", false);
        setOutletShown(cell, "BGLock", false);
        setOutletShown(cell, "CCLabelTTF", false);
        stars(cell, 0, "");
        if (n > mUnlocked) {
            for (const char* name : {"BG2", "Selected", "Sword", "Staff", "Number", "StarBG1"})
                setOutletShown(cell, name, false);
            setOutletShown(cell, "BGLock", true);
            setOutletShown(cell, "CCLabelTTF", true);
            // The fifth position has a text of its own; another locked one puts its number into
            // the shared text, such as 4 for the fourth.
            setOutletText(cell, "CCLabelTTF", n == 5 ? Global::getMessage(kFifthLocked) : string::format(Global::getMessage("UnlockTollgate"), {static_cast<long long>(n)}));
            // A pick never fills a position above the team size, so it holds nothing; what it held
            // for the account logged in before must not tick that hero on this one's roster.
            mTeam[static_cast<size_t>(n - 1)] = {};
            continue;
        }
        auto it = team.find(n);
        // An absent hero must be caught here, since fillCell dereferences the one it is given.
        if (it == team.end() || !it->second) {
            mTeam[static_cast<size_t>(n - 1)] = {};
            setOutletText(cell, "Number", "0");
            setOutletShown(cell, "Sword", false);
            setOutletShown(cell, "Staff", false);
            setOutletShown(cell, "StarBG1", false);
            continue;
        }
        fillCell(cell, n, it->second);
        // fillCell has just emptied this node and added the figure, so the first child is that
        // figure. It is held weakly: the lesson must not keep it alive once the position is
        // emptied.
        if (n == 5)
            if (auto node = cell->outlet("TowerNode"); node && !node->getChildren().empty())
                mGuideFigure = node->getChildren().front();
    }
}

// Must run before buildTable: the grid learns the row count here, and buildRow indexes mRoster
// with the row it is asked for. parentNode stays null until the row is built.
void buildRoster()
{
    mRoster = PickGrid::rowsByType<Entry>(PlayerData::getAllOwnedTowers(), [](const OwnedTowerPtr& hero, int column) {
        return Entry{hero->getTowerID(), hero, nullptr, column};
    });
    mGridView.setRows(mRoster.size());
}

bool inTeam(const std::string& id)
{
    return std::any_of(mTeam.begin(), mTeam.end(), [&](const Entry& e) { return e.tower && e.id == id; });
}

// Lays out one roster row when the grid asks for it. Marks come from mTeam at that moment, so a
// row built late still shows picks made earlier.
CCBNodePtr buildRow(size_t r)
{
    auto row = CCBNode::create(CCBResource::UI::CHANGETOWER_TAB2, &mRowOwner);
    if (!row)
        return nullptr;
    for (int c = 1; c <= 5; ++c) {
        const std::string col = std::to_string(c);
        // The first column's detail button is spelled differently in the layout; the detail
        // callback in bindCallbacks uses the same two spellings.
        const std::string detail = c == 1 ? "Botton1" : "Button" + col;
        // A short row hides its unused columns: with three heroes, columns 4 and 5 lose their
        // cell, detail button and look widget.
        if (static_cast<size_t>(c) > mRoster[r].size()) {
            setOutletShown(row, "CCNode" + col, false);
            setOutletShown(row, detail, false);
            setOutletShown(row, "Look" + col, false);
            continue;
        }
        Entry& e = mRoster[r][static_cast<size_t>(c - 1)];
        e.parentNode = row->node();
        setOutletShown(row, "CCNode" + col, true);
        if (auto node = row->outlet("TowerNode" + col)) {
            node->removeAllChildren();
            node->addChild(figure(*e.tower, kRosterFigureSide));
        }
        setOutletText(row, "Number" + col, std::to_string(heroPower(e.tower)));
        setOutletShown(row, "ChooseTower" + col, false);
        setOutletShown(row, "Sword" + col, e.tower->csv->AtkType == 1);
        setOutletShown(row, "Staff" + col, e.tower->csv->AtkType != 1);
        stars(row, e.tower->getRank(), col);
        setOutletShown(row, selectedMark(c), inTeam(e.id));
    }
    if (r == 0)
        mFirstRow = row;
    return row;
}

void buildTable()
{
    mGridView.build(mRoot->outlet("Size"), {.rowHeight = kRowHeight, .rowLeft = kRowLeft, .buildRow = buildRow, .tapRow = tapRow});
}

// Ignores locked and already empty positions, so it can be called for whichever button was
// pressed.
void emptyPosition(int p)
{
    if (p < 1 || p > mUnlocked)
        return;
    Entry& e = mTeam[static_cast<size_t>(p - 1)];
    if (!e.tower)
        return;
    // Has to come before the entry is cleared, because the id is read from that entry.
    markRoster(e.id, false);
    e = {};
    if (auto cell = cellAt(p)) {
        if (auto node = cell->outlet("TowerNode"))
            node->removeAllChildren();
        setOutletShown(cell, "Sword", false);
        setOutletShown(cell, "Staff", false);
        setOutletText(cell, "Number", "0");
        setOutletShown(cell, "StarBG1", false);
        stars(cell, 0, "");
    }
    refreshPower();
}

// Fills both tables before the layouts that are given them are created.
void bindCallbacks()
{
    mOwner.set("onClickCancel", std::function<void()>([] { onClickCancel(); }));
    for (int n = 1; n <= 5; ++n)
        mOwner.set("onClickButton" + std::to_string(n), std::function<void()>([n] {
                       Global::playButtonSound();
                       onClickButton(n);
                   }));
    for (int c = 1; c <= 5; ++c) {
        // A callback knows its column but not its row, as all rows share the table. The row is
        // found by comparing the pressed button with the detail button of each built row.
        mRowOwner.set("onClickBotton" + std::to_string(c), engine::LayoutCallback([c](engine::Node* sender, int) {
                          Global::playButtonSound();
                          for (size_t r = 0; r < mGridView.rows(); ++r) {
                              if (!mGridView.row(r) || static_cast<size_t>(c) > mRoster[r].size())
                                  continue;
                              const auto detail = mGridView.row(r)->outlet(c == 1 ? "Botton1" : "Button" + std::to_string(c));
                              if (detail.get() == sender)
                                  (void)ItemView::showTowerDetail(mRoster[r][static_cast<size_t>(c - 1)].tower->getTowerID());
                          }
                      }));
        // The choose buttons do nothing themselves; a pick arrives through the grid's tap handler,
        // tapRow.
        mRowOwner.set("onClickChooseTower" + std::to_string(c), std::function<void()>([] {}));
    }
}

// Drops the layout and what points into it, but leaves mTeam and mRoster, so teamEntry and roster
// still answer after closing.
void forget()
{
    mRoot.reset();
    mGridView.clear();
    mCells = {};
    mFirstRow.reset();
    mGuideFigure.reset();
}

}  // namespace

const MainPanel& panel()
{
    static const MainPanel p{.name = "ChangeCharacterUI",
                             .show = [](const engine::Json&) { show(nullptr); },
                             .hide = [] { hide(); },
                             .getPanel = [] { return getPanel(); }};
    return p;
}

void show(const engine::NodePtr& parent)
{
    if (mRoot)
        return;
    auto host = parent ? parent : MainUI::tabNode();
    if (!host)
        return;
    // The sheets are loaded before the layout is created, so that the frames it names are in the
    // cache.
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/CommonButton.plist", "ui/CommonIcon.plist", "ui/ItemView.plist", "ui/LevelStart.plist", "ui/Nmain.plist"})
        frames.addSpriteFramesWithFile(sheet);
    bindCallbacks();
    mRoot = CCBNode::create(kTeamLayout, &mOwner);
    if (!mRoot)
        return;
    std::weak_ptr<engine::Node> weak = mRoot->node();
    // Covers a root that something else takes off the scene. The weak pointer keeps the callback
    // from owning its own node, and the comparison keeps an old root's exit from wiping a newer
    // one.
    mRoot->node()->setOnExitCallback([weak] {
        if (mRoot && mRoot->node() == weak.lock() && !mRoot->node()->getParent())
            forget();
    });
    setOutletText(mRoot, "Tip", Global::getMessage("HintCharacterChoose"));
    setOutletText(mRoot, "TTFMyTeam", Global::getMessage("HintUiChangeTower_1"));
    // The order matters from here on: the unlocked count decides which cells are locked, and the
    // team must stand before the roster rows, which tick the heroes found in it.
    mUnlocked = PlayerData::getUnlockedSlots();
    buildTeamCells();
    refreshPower();
    buildRoster();
    for (int n = 1; n <= 5; ++n)
        setOutletShown(mRoot, "YellowArrow" + std::to_string(n), false);
    MainUI::mountPanel(host, mRoot->node(), parent != nullptr, panel());
    buildTable();
    // The hero screen marks its change button while this flag is set; opening the team selection
    // clears it.
    PlayerData::hasNewTower = false;
    // The team lesson makes the fifth position look empty although mTeam still holds its hero. It
    // hides that cell's figure and numbers and the mark in the first row's fifth column; tapRow
    // brings them back.
    if (GuildHelper::needGuildChangeCharacter() && mFirstRow) {
        auto cell = cellAt(5);
        for (const char* name : {"Staff", "Sword", "Number"})
            setOutletShown(cell, name, false);
        setOutletShown(mFirstRow, "Selected", false);
        if (auto figure5 = mGuideFigure.lock())
            figure5->setVisible(false);
        MainUI::showClipOnUI(nullptr);
        // Checked again because the screen may have closed while the dialog was up; forget clears
        // mFirstRow.
        OnionDialog::diaLogChangeCharacter([] {
            if (mFirstRow)
                MainUI::showClipOnUI(mFirstRow->outlet("ChooseTower5"));
        });
    }
}

void hide()
{
    if (mRoot && mRoot->node()->getParent())
        mRoot->node()->removeFromParent();
    forget();
}

engine::NodePtr getPanel() { return mRoot ? mRoot->node() : nullptr; }

// A position outside 1-5 gives a shared empty entry, so callers need test nothing but its tower.
const Entry& teamEntry(int position)
{
    static const Entry none;
    if (position < 1 || position > 5)
        return none;
    return mTeam[static_cast<size_t>(position - 1)];
}

const std::vector<std::vector<Entry>>& roster() { return mRoster; }

CCBNodePtr rowLayout(size_t row) { return mGridView.row(row); }

CCBNodePtr layout() { return mRoot; }

CCBNodePtr teamCell(int position) { return cellAt(position); }

long long teamPower()
{
    long long total = 0;
    for (const Entry& e : mTeam)
        total += heroPower(e.tower);
    return std::min(total, kTeamPowerCap);
}

void tapRow(size_t row, float worldX)
{
    if (!mRoot || row >= mRoster.size())
        return;
    // Column 0 means that the tap hit no column.
    const int column = mGridView.columnAt(row, worldX);
    if (column == 0)
        return;
    // While the lesson hides the fifth figure, a tap on column 5 reveals it and ends the step
    // without picking, since the hero is already in the team. Clearing mGuideFigure makes the next
    // tap an ordinary pick.
    if (GuildHelper::needGuildChangeCharacter() && column == 5 && !mGuideFigure.expired()) {
        auto cell = cellAt(5);
        setOutletShown(cell, "Staff", true);
        setOutletShown(cell, "Number", true);
        if (mFirstRow)
            setOutletShown(mFirstRow, "Selected", true);
        if (auto figure5 = mGuideFigure.lock())
            figure5->setVisible(true);
        mGuideFigure.reset();
        MainUI::showClipOnUI(nullptr);
        GuildHelper::setTollateId(1004);
        return;
    }
    pick(row, column);
}

// Toggles a hero. With positions 1, 2 and 4 filled, a new hero goes to 3 and a second tap on it
// empties 3 again. With no unlocked position free, the tap does nothing.
void pick(size_t row, int column)
{
    if (!mRoot || row >= mRoster.size() || column < 1 || static_cast<size_t>(column) > mRoster[row].size())
        return;
    const Entry& hero = mRoster[row][static_cast<size_t>(column - 1)];
    for (int p = 1; p <= 5; ++p)
        if (mTeam[static_cast<size_t>(p - 1)].tower && mTeam[static_cast<size_t>(p - 1)].id == hero.id) {
            emptyPosition(p);
            return;
        }
    // Only the positions the team has: a locked one is never filled.
    int free = 0;
    for (int p = 1; p <= mUnlocked && free == 0; ++p)
        if (!mTeam[static_cast<size_t>(p - 1)].tower)
            free = p;
    if (free == 0)
        return;
    if (auto layout = mGridView.row(row))
        setOutletShown(layout, selectedMark(column), true);
    fillCell(cellAt(free), free, hero.tower);
    refreshPower();
}

void onClickButton(int position) { emptyPosition(position); }

// Saves and leaves. One empty unlocked position stops it with a message, so the team sent has a
// hero for each unlocked position, in position order.
void onClickCancel()
{
    if (!mRoot)
        return;
    Global::playButtonSound();
    Server::Ids ids;
    for (int p = 1; p <= mUnlocked; ++p) {
        const Entry& e = mTeam[static_cast<size_t>(p - 1)];
        if (!e.tower) {
            Global::showMessageConfirmWithID("Characterchose");
            return;
        }
        ids.push_back(e.tower->getID());
    }
    // A refused save shows its error and still leaves the screen, by the same way as an accepted
    // one.
    Server::ChangeTower(ids, [](int status, const engine::Json& answer) {
        if (status != 0)
            Global::showMessageConfirmWithID(Server::errorKey(answer));
        if (mCancelCallback) {
            // The hook is moved out and cleared first, because it may open a screen that sets a
            // new one. Hiding comes before the call: the hook can reopen the hero screen on the
            // same parent.
            auto hook = std::move(mCancelCallback);
            mCancelCallback = nullptr;
            hide();
            hook();
            return;
        }
        MainUI::showUI(CharacterMainUI::panel());
    });
}

// Also clears what hide leaves behind: the hook, the team, the roster and the unlocked count.
void reset()
{
    hide();
    mCancelCallback = nullptr;
    mTeam = {};
    mRoster.clear();
    mUnlocked = 5;
}

}  // namespace ChangeCharacterUI
