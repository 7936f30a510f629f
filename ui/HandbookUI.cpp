// The handbook's frame (tabs, the shared grid with its pages, touches and stored selections, the
// model loads) and its hero tab with the compose button.
#include "ui/HandbookUI.hpp"

#include "account/Backpack.hpp"
#include "account/Equip.hpp"
#include "account/Fates.hpp"
#include "account/OwnedTower.hpp"
#include "account/ServerRequests.hpp"
#include "account/TowerCollection.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "engine/Actions.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Director.hpp"
#include "engine/Easing.hpp"
#include "engine/Events.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "ui/HandbookParts.hpp"
#include "ui/ShownArea.hpp"
#include "ui/HomeUI.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace HandbookUI {
namespace {

using detail::TabOps;

// One hero per prototype, as buildHeroes fills it: id and type both hold the prototype id, atktype
// picks the sword or staff mark, and sort orders the grid.
struct HeroEntry {
    std::string id;
    std::string type;
    int atktype = 1;
    int sort = 0;
};

// What a tap on a cell's compose button needs: the cell, and the prototype id that goes to the
// server as comtype.
struct ComposeEntry {
    CCBNodePtr node;
    std::string comtype;
};

// One caller waiting for a model file. The equipment is kept per request, so two callers waiting
// for the same ModelID can still get differently dressed models.
struct PendingModel {
    std::function<void(engine::ArmaturePtr)> callback;
    std::array<std::string, 3> equips;
};
using PendingList = std::vector<PendingModel>;

// Kept for the whole run.
std::array<std::pair<int, int>, 5> mSelected = {{{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}};
// The tab last chosen. It outlives a closed panel, and afterShowUI hands it back to switchTab;
// mOpenTab is the one that says whether a tab is open now.
int mTab = kHeroTab;

// One opening.
std::shared_ptr<CCBNode> mLayout;
// The callback tables live at namespace scope because the layouts are created with pointers to
// them; they have to outlast every node built from them.
engine::LayoutCallbackTable mOwner;
// Index 0 stays unused here and in the other arrays of kCells + 1, so a cell number from 1 to
// kCells is used directly as the index.
std::array<CCBNodePtr, kCells + 1> mCells;
std::array<engine::LayoutCallbackTable, kCells + 1> mCellOwners;
// Tab contents by tab number, created the first time a tab is shown in an opening and then only
// hidden or shown again until forget() clears them.
std::map<int, CCBNodePtr> mContents;
// 0 means no tab is open yet. Grid touches, arrows and tab buttons check for 0 before they act,
// since mOps is still empty then.
int mOpenTab = 0;
// The open tab's functions: entry count, page drawing, detail and ids. Shared paging code goes
// through these, so it has to test count first while no tab is installed.
TabOps mOps;
// The page on view, which can differ from the stored selection's page: turning pages leaves the
// selection where it was.
int mPage = 1;
// Consulted for taps on the monster tab only; the other tabs accept a tap on any filled cell.
std::array<bool, kCells + 1> mSelectable{};
std::vector<HeroEntry> allTowers;
bool mHeroesBuilt = false;
std::array<std::optional<ComposeEntry>, kCells + 1> mCompose;
// Requests waiting for an armature file, keyed by ModelID. The list is shared with the load's
// callback, which compares the pointer to learn whether its requests were dropped in the meantime.
std::map<std::string, std::shared_ptr<PendingList>> mPending;
// A counter that beforeShow, hide and the layout's exit each raise. Asynchronous callbacks capture
// its value and compare it later, so an answer meant for a closed opening is ignored.
int mOpening = 0;
std::shared_ptr<engine::Layer> mTouchLayer;
float mTouchStartX = 0.f;

// The hero tab's content and detail.
engine::LayoutCallbackTable mHeroOwner;
// Prototype id to level of the owned heroes, a snapshot that refreshOwned rebuilds. An id that is
// absent means the hero isn't owned.
std::map<std::string, int> mOwnedLevel;
std::array<std::string, 3> mDetailSkills;
// True only when all three equipment pieces of the shown hero lead to a skill record; the skill
// buttons stay silent otherwise.
bool mDetailSkillsKnown = false;
std::array<std::array<std::string, 5>, 2> mFateMembers;
// Borrowed pointers to records in Global::fateCsv, one for each fate block; null marks a block
// that is hidden.
std::array<const Global::fateCsvRecord*, 2> mShownFates = {nullptr, nullptr};
std::string mDetailHero;
int mDetailAtkType = 1;

// The icon values and the text keys below are parallel lists: the same position in both stands for
// the same bonus, so they have to be extended or reordered together.
const char* const kPropIcons[] = {"hit", "crit", "hp", "spd", "pDef", "mDef", "atk"};
const char* const kPropKeys[] = {"HitRate", "CritRate", "HealthPoint", "SpeedRate", "ArmorClass", "SpellResistance", "DamageRate"};

// Gives a 1-based position because the icon outlets are numbered from 1, which leaves 0 free for
// an unknown value. For example \"hp\" is at index 2 and gives 3.
int propIndex(std::string_view value)
{
    for (int i = 0; i < 7; ++i)
        if (value == kPropIcons[i])
            return i + 1;
    return 0;
}

// Short form for the many visibility changes below.
void shown(const CCBNodePtr& ccb, const std::string& name, bool visible) { setOutletShown(ccb, name, visible); }

void setScale(const CCBNodePtr& ccb, const std::string& name, float s)
{
    if (auto n = ccb ? ccb->outlet(name) : nullptr)
        n->setScale(s);
}

// Cell k back to its plain look.
void plain(int k)
{
    if (k < 1 || k > kCells)
        return;
    setScale(mCells[static_cast<size_t>(k)], "NodeBase", 1.f);
    shown(mCells[static_cast<size_t>(k)], "BG_Focus", false);
}

void highlight(int k)
{
    if (k < 1 || k > kCells)
        return;
    // Size and frame of the focus come from the open tab, so a tab can mark its choice by scale
    // alone, as the hero tab does with 1.2 and no frame.
    setScale(mCells[static_cast<size_t>(k)], "NodeBase", mOps.focusScale);
    shown(mCells[static_cast<size_t>(k)], "BG_Focus", mOps.focusFrame);
}

// Rounds up, and an empty list still counts as one page so that mPage has a valid value. With 10
// cells, 23 entries give (23 + 9) / 10 = 3 pages.
int pagesOf(size_t count) { return std::max(1, static_cast<int>((count + kCells - 1) / kCells)); }

// Direction 1 goes forward and 0 goes back. At either end nothing is redrawn, and the stored
// selection isn't changed by a page turn.
void turnPage(int direction)
{
    if (!mOps.count)
        return;
    const int pages = pagesOf(mOps.count());
    if (direction == 1 && mPage < pages)
        ++mPage;
    else if (direction == 0 && mPage > 1)
        --mPage;
    else
        return;
    mOps.displayPage();
}

void selectCell(int c)
{
    if (!mOps.count)
        return;
    // n is the number of filled cells on this page, so a tap on the empty rest of a short last
    // page selects nothing.
    const auto [first, n] = detail::pageSpan();
    if (c < 1 || static_cast<size_t>(c) > n)
        return;
    Global::playButtonSound();
    auto& stored = mSelected[static_cast<size_t>(mOpenTab)];
    // The old mark goes before the new one is set, so choosing the same cell again leaves it
    // highlighted. The stored cell may belong to another page; plain() is then merely redundant.
    plain(stored.second);
    stored = {mPage, c};
    highlight(c);
    if (mOps.showDetail)
        mOps.showDetail();
}

// The grid's touches: a swipe turns a page, a tap selects.
bool inGrid(engine::Vec2 p)
{
    auto size = mLayout ? mLayout->outlet("Size") : nullptr;
    // A node outside the running scene has no useful world position, so touches are refused until
    // the grid is on stage and after it has left.
    if (!size || !size->isRunning())
        return false;
    const auto origin = size->convertToWorldSpace({0.f, 0.f});
    const auto box = size->getContentSize();
    return p.x >= origin.x && p.x <= origin.x + box.width && p.y >= origin.y && p.y <= origin.y + box.height;
}

void gridEnded(engine::Vec2 p)
{
    if (!inGrid(p) || mOpenTab == 0)
        return;
    Global::playButtonSound();
    // Start minus end: a finger moving left gives a positive d and the next page. From 300 to 200,
    // d is 100. Distances between kTapSlop and kSwipe count as neither tap nor swipe.
    const float d = mTouchStartX - p.x;
    if (d > kSwipe) {
        turnPage(1);
    } else if (d < -kSwipe) {
        turnPage(0);
    } else if (d > -kTapSlop && d < kTapSlop) {
        auto size = mLayout->outlet("Size");
        const auto origin = size->convertToWorldSpace({0.f, 0.f});
        const auto box = size->getContentSize();
        // Cells number left to right from the top row, while y grows upwards. In a 500 by 200
        // grid, a tap at (230, 150) gives column 3, row 2 and cell 3; at (230, 50) it gives row 1
        // and cell 8. The clamp catches a tap exactly on the left or bottom edge, where ceil
        // yields 0.
        const int column = std::clamp(static_cast<int>(std::ceil((p.x - origin.x) / (box.width / 5.f))), 1, 5);
        const int row = std::clamp(static_cast<int>(std::ceil((p.y - origin.y) / (box.height / 2.f))), 1, 2);
        const int c = column + (2 - row) * 5;
        if (mOpenTab != kMonsterTab || mSelectable[static_cast<size_t>(c)])
            selectCell(c);
    }
}

void addTouchLayer()
{
    auto size = mLayout->outlet("Size");
    if (!size)
        return;
    mTouchLayer = engine::Layer::create();
    mTouchLayer->setContentSize(size->getContentSize());
    size->addChild(mTouchLayer, -1);
    auto listener = engine::EventListenerTouchOneByOne::create();
    // Touches pass on to whatever else listens, so the compose buttons lying on the grid still get
    // theirs.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [](engine::Touch& t) {
        // Returning false declines the touch, and the engine then sends no end for it; gridEnded
        // therefore relies on a start position recorded inside the grid.
        if (!inGrid(t.getLocation()))
            return false;
        mTouchStartX = t.getLocation().x;
        return true;
    };
    listener->onTouchEnded = [](engine::Touch& t) { gridEnded(t.getLocation()); };
    // The listener is tied to the layer's place in the scene and goes away with the layer.
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, mTouchLayer.get());
}

// Hero models ------------------------------------------------------------------------------------

engine::ArmaturePtr heroModel(const Global::TowerCsvRecord& row, const std::array<std::string, 3>& equips)
{
    auto& frames = engine::SpriteFrameCache::getInstance();
    // The hero's equipment frames are loaded before the skins are created further down.
    frames.addSpriteFramesWithFile("tower/" + row.Prototype + "/equip.plist");
    auto armature = engine::Armature::create(row.ModelID);
    if (auto head = armature->getBone("Head")) {
        head->addDisplay("bangdingdian_" + row.ModelID + ".png", 0);
        head->changeDisplayWithIndex(0);
    }
    for (size_t slot = 0; slot < 3; ++slot) {
        auto item = Equip::createLocal(equips[slot], 0);
        auto bone = armature->getBone(PlayerData::mSlotName[slot]);
        // A slot without an item or without a matching bone is left as the armature has it, so an
        // empty equipment id yields a model lacking just that piece.
        if (item && bone) {
            bone->addDisplay(item->createEquipSkin(), 0);
            bone->changeDisplayWithIndex(0);
        }
    }
    // Models are handed out standing still. The detail view starts animation 0 itself, while the
    // grid cells leave theirs stopped.
    armature->getAnimation().stop();
    return armature;
}

// Owned heroes and what a hero picture wears -----------------------------------------------------

void refreshOwned()
{
    mOwnedLevel.clear();
    // When several owned heroes share a prototype, the last one visited sets the level.
    for (const auto& [id, hero] : PlayerData::towers)
        if (hero && hero->csv)
            mOwnedLevel[hero->getPrototype()] = hero->csv->Level;
}

// A linear search that returns the first owned hero of the prototype, or null if there is none.
OwnedTowerPtr ownedOf(const std::string& prototype)
{
    for (const auto& [id, hero] : PlayerData::towers)
        if (hero && hero->csv && hero->getPrototype() == prototype)
            return hero;
    return nullptr;
}

std::array<std::string, 3> heroEquipment(const std::string& prototype)
{
    if (auto hero = ownedOf(prototype))
        if (auto detail = PlayerData::getTowerDetail(hero->getTowerID())) {
            const auto& items = detail->mEquips;
            // The worn set counts only when complete. With one slot empty, or without detail data,
            // the picture falls back to the base weapon, off-hand and hat of the hero's record; an
            // unknown prototype gives three empty ids.
            if (items[0] && items[1] && items[2])
                return {items[0]->getEquipID(), items[1]->getEquipID(), items[2]->getEquipID()};
        }
    const auto* row = Global::TowerCsv.find(prototype);
    if (!row)
        return {};
    return {row->BaseWeapon, row->BaseOffWeapon, row->BaseHat};
}

void buildHeroes()
{
    // The list is built once and kept until beforeShow or reset clears the flag. heroIds can call
    // this without the panel being open.
    if (mHeroesBuilt)
        return;
    mHeroesBuilt = true;
    allTowers.clear();
    std::vector<std::string> seen;
    for (const auto& entry : Global::TowerCsv) {
        const std::string& prototype = entry.record->Prototype;
        if (std::find(seen.begin(), seen.end(), prototype) != seen.end())
            continue;
        // Marked as seen before the lookup, so a prototype that has no record of its own is
        // skipped once and not tried again for its other records.
        seen.push_back(prototype);
        const auto* proto = Global::TowerCsv.find(prototype);
        if (!proto)
            continue;
        allTowers.push_back({prototype, prototype, proto->AtkType, proto->Sort});
    }
    // Stable, so heroes with equal sort values keep the order in which the table lists them.
    std::stable_sort(allTowers.begin(), allTowers.end(), [](const HeroEntry& a, const HeroEntry& b) { return a.sort < b.sort; });
}

// The hero tab -----------------------------------------------------------------------------------

CCBNodePtr heroContent() { return content(kHeroTab); }

// Turns the stored page and cell into a list index: with 10 cells a page, page 2 and cell 3 give
// (2 - 1) * 10 + 3 - 1 = 12. Returns null when the list has no such entry; the pointer lasts until
// allTowers is rebuilt.
const HeroEntry* storedHero()
{
    const auto& [page, c] = mSelected[kHeroTab];
    const size_t index = static_cast<size_t>((page - 1) * kCells + c - 1);
    return index < allTowers.size() ? &allTowers[index] : nullptr;
}

// Builds a curved bar from three sprites: bg is the stencil, track shows the empty groove, and bar
// is turned so that only its part inside the stencil is seen.
engine::NodePtr gauge(long long pieces, long long need)
{
    auto bg = engine::Sprite::createWithSpriteFrameName("tujian_jindutiao_bg.png");
    auto track = engine::Sprite::createWithSpriteFrameName("tujian_jindutiao_bg.png");
    auto bar = engine::Sprite::createWithSpriteFrameName("tujian_jindutiao.png");
    // An anchor y of 2.15 puts the pivot well above the sprite, so rotation swings the bar along
    // an arc. All three share it, or they would no longer lie on each other.
    for (const auto& s : {bg, track, bar})
        s->setAnchorPoint({0.485f, 2.15f});
    bar->setRotation(gaugeRotation(pieces, need));
    auto clip = engine::ClippingNode::create(bg);
    clip->setInverted(false);
    clip->addChild(track);
    clip->addChild(bar);
    return clip;
}

// Brings a cell and the reward tip up to date after a successful compose, without reloading the
// page's models.
void updateComState(int k)
{
    shown(mCells[static_cast<size_t>(k)], "NodeButton", false);
    shown(mCells[static_cast<size_t>(k)], "NodeBar", false);
    refreshOwned();
    shown(mLayout, "TipReward", PlayerData::canComposeTower());
}

void compose(int k)
{
    if (k < 1 || k > kCells || !mCompose[static_cast<size_t>(k)])
        return;
    const std::string type = mCompose[static_cast<size_t>(k)]->comtype;
    // A hero already owned isn't requested again, which also covers a second tap that arrives
    // after the first answer.
    if (PlayerData::hasCatecgoryOfTower(type))
        return;
    const int opening = mOpening;
    // The type is copied into the callback because mCompose may be refilled or cleared before the
    // answer comes. The gain effect is shown even if the panel has closed; the cells are touched
    // only while the same opening lives.
    Server::composeTower(type, [type, k, opening](int status, const engine::Json& data) {
        if (status != 0) {
            Global::showMessageConfirmWithID(data.is_string() ? data.get<std::string>() : "HintSystemError");
            return;
        }
        ItemView::showGetTowerEffect(type);
        if (opening == mOpening && mLayout)
            updateComState(k);
    });
}

// Fills up to two fate blocks for the hero. It expects the hero content to exist, and clears the
// stored fates and members first so that taps can't reach those of the hero shown before.
void showFates(const Global::TowerCsvRecord& row)
{
    auto ccb = heroContent();
    shown(ccb, "FateNode1", false);
    shown(ccb, "FateNode2", false);
    mShownFates = {nullptr, nullptr};
    mFateMembers = {};
    std::vector<std::string> owned;
    for (const auto& [id, hero] : PlayerData::towers)
        if (hero && hero->csv)
            owned.push_back(hero->getPrototype());
    // A fate may name a record other than the prototype's own, so the member is mapped to its
    // prototype before it is compared with the owned ones.
    const auto ownsType = [&](const std::string& member) {
        const auto* r = Global::TowerCsv.find(member);
        const std::string proto = r ? r->Prototype : member;
        return std::find(owned.begin(), owned.end(), proto) != owned.end();
    };
    int n = 0;
    for (const std::string* fateId : {&row.Fate1, &row.Fate2, &row.Fate3, &row.Fate4}) {
        // The first empty id ends the list. Fates that are unknown or not of type 1 are skipped
        // without using up one of the two blocks.
        if (fateId->empty())
            break;
        const auto* fate = Global::fateCsv.find(*fateId);
        if (!fate || fate->Type != 1 || n >= 2)
            continue;
        const bool active = PlayerData::FateData.count(*fateId) > 0;
        ++n;
        mShownFates[static_cast<size_t>(n - 1)] = fate;
        const std::string s = std::to_string(n);
        shown(ccb, "FateNode" + s, true);
        setOutletText(ccb, "FateName" + s, Global::getMessage(*fateId + "_Name") + ":");
        auto name = ccb->outlet("FateName" + s);
        auto attr1 = ccb->outlet("NodeAttr" + s + "_1");
        auto attr2 = ccb->outlet("NodeAttr" + s + "_2");
        // The bonuses are laid out after the name's real width. With scaleFactor 1, a name at x
        // 100 and 80 wide gives w = 85 and attr1 at 185; if attr1 is 60 wide, attr2 starts at 245
        // and the background becomes 155 wide.
        if (name && attr1 && attr2) {
            const float w = name->getContentSize().width + 5.f * Global::scaleFactor;
            attr1->setPositionX(name->getPositionX() + w);
            attr2->setPositionX(attr1->getPositionX() + attr1->getContentSize().width);
            if (auto bg = ccb->outlet("BGDescribe" + s))
                bg->setContentSize({w + attr1->getContentSize().width + 10.f * Global::scaleFactor, bg->getContentSize().height});
        }
        const std::array<const std::string*, 5> members = {&fate->Tower1, &fate->Tower2, &fate->Tower3, &fate->Tower4, &fate->Tower5};
        for (size_t m = 0; m < 5; ++m) {
            const std::string slot = s + "_" + std::to_string(m + 1);
            auto holder = ccb->outlet("TowerIcon" + slot);
            if (holder)
                holder->removeAllChildren();
            shown(ccb, "black" + slot, false);
            const std::string& member = *members[m];
            if (member.empty() || !Global::TowerCsv.find(member))
                continue;
            if (holder)
                if (auto icon = Global::showTowerIcon(member))
                    holder->addChild(icon);
            // A member is darkened only if the fate is inactive and no hero of its prototype is
            // owned; an active fate shows all its members bright.
            shown(ccb, "black" + slot, !active && !ownsType(member));
            // Recorded only for members that are drawn. Empty slots keep an empty id, which the
            // member buttons take as nothing to open.
            mFateMembers[static_cast<size_t>(n - 1)][m] = member;
        }
        showFateProps(ccb, *fate, n);
    }
}

// Draws the stored selection, not the page on view, so the detail stays on its hero while the
// player leafs through other pages.
void showHeroDetail()
{
    const auto* entry = storedHero();
    auto ccb = heroContent();
    if (!entry || !ccb)
        return;
    const auto* row = Global::TowerCsv.find(entry->id);
    if (!row)
        return;
    mDetailHero = entry->id;
    mDetailAtkType = entry->atktype;
    const auto equips = heroEquipment(entry->id);
    const auto sel = mSelected[kHeroTab];
    const int opening = mOpening;
    // Emptied at once, so the previous hero's model doesn't stand beside the new name while the
    // load runs.
    if (auto holder = ccb->outlet("NodeTower"))
        holder->removeAllChildren();
    loadTowerModel(entry->id, equips, [sel, opening](engine::ArmaturePtr model) {
        // The player may have picked another hero, changed the tab or closed the panel during the
        // load; the model is then discarded.
        if (!detail::stillSelected(kHeroTab, sel, opening))
            return;
        model->setScale(1.8f);
        model->getAnimation().playWithIndex(0);
        detail::fill(heroContent(), "NodeTower", model);
    });
    setOutletText(ccb, "TTF_Name", Global::getTowerName(entry->id));
    detail::fitBackground(ccb, "TTF_Name", "BGName", 15.f * Global::scaleFactor, 5.f * Global::scaleFactor);
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("tower/" + entry->id + "/icon.plist");
    mDetailSkillsKnown = true;
    for (size_t i = 0; i < 3; ++i) {
        const auto* item = Global::EquipCsv.find(equips[i]);
        mDetailSkills[i] = item ? item->Skill : std::string{};
        const auto* skill = item ? Global::TowerSkillCsv.find(item->Skill) : nullptr;
        if (!skill)
            mDetailSkillsKnown = false;
        // A missing skill passes null, which still empties the holder and so removes the icon of
        // the hero shown before.
        detail::fill(ccb, "NodeSkill" + std::to_string(i + 1),
                     skill ? engine::Sprite::createWithSpriteFrameName(skill->SkillFile) : nullptr);
    }
    shown(ccb, "CCSpriteSword", entry->atktype == 1);
    shown(ccb, "CCSpriteStaff", entry->atktype != 1);
    showFates(*row);
}

void displayHeroPage()
{
    // Must come before the new loads. The cells are reused from page to page and the cell
    // callbacks check only the opening, so dropping the waiting requests is what keeps the last
    // page's models out of this page's cells.
    detail::dropModelLoads();
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("newui/HandBook.plist");
    detail::pageHighlight();
    refreshOwned();
    for (int k = 1; k <= kCells; ++k) {
        auto c = mCells[static_cast<size_t>(k)];
        // A cell stays hidden until its model arrives and pops in; cells past the end of the list
        // stay hidden.
        c->node()->setVisible(false);
        for (const char* b : {"Boder_1", "Boder_2", "Boder_3"})
            shown(c, b, false);
    }
    const auto [first, n] = detail::pageSpan();
    const int opening = mOpening;
    for (size_t j = 0; j < n; ++j) {
        const auto& entry = allTowers[first + j];
        const int k = static_cast<int>(j) + 1;
        auto c = mCells[static_cast<size_t>(k)];
        shown(c, "NodeButton", false);
        if (auto level = mOwnedLevel.find(entry.type); level != mOwnedLevel.end()) {
            // Levels 2 to 4 map to borders 1 to 3, so level 3 shows Boder_2. Level 1 and levels
            // above 4 have no border.
            if (level->second >= 2 && level->second <= 4)
                shown(c, "Boder_" + std::to_string(level->second - 1), true);
            shown(c, "NodeBar", false);
        } else if (const auto* row = Global::TowerCsv.find(entry.id)) {
            const long long pieces = PlayerData::getTowerPieceCount(row->UpgradeMaterial);
            const long long need = row->MadeUp;
            // Enough pieces show the compose button, fewer show the gauge with its count, such as
            // 30/120.
            if (pieces >= need) {
                shown(c, "NodeButton", true);
                shown(c, "NodeBar", false);
            } else {
                shown(c, "NodeBar", true);
                setOutletText(c, "BlueBarT", std::to_string(pieces) + "/" + std::to_string(need));
                auto icon = Global::showTowerPieceIcon(row->UpgradeMaterial);
                // The negative x scale mirrors the icon as well as shrinking it.
                if (icon)
                    icon->setScale(-0.4f, 0.4f);
                detail::fill(c, "PieceIcon", icon);
                detail::fill(c, "NodeProgress", gauge(pieces, need));
            }
        }
        mCompose[static_cast<size_t>(k)] = ComposeEntry{c, entry.type};
        loadTowerModel(entry.id, heroEquipment(entry.id), [c, opening](engine::ArmaturePtr model) {
            if (opening != mOpening)
                return;
            c->node()->setVisible(true);
            // The scale is set before fitInCell, which multiplies the scale the model already has
            // and would otherwise have its result overwritten.
            model->setScale(1.2f);
            detail::fill(c, "NodePos", model);
            detail::fitInCell(c, model);
            detail::popIn(c);
        });
    }
    // Asked for after the cells. If the selected hero is on this page, its request joins the
    // cell's pending load for the same ModelID.
    showHeroDetail();
    detail::pageIndicator();
}

void openHeroes()
{
    mCompose = {};
    // The content has to exist before openWith, because drawing the page also fills the detail in
    // it.
    auto ccb = detail::showContent(kHeroTab, CCBResource::UI::HANDBOOK_TAB_TOWER, &mHeroOwner);
    setOutletText(ccb, "TTF_Tip", Global::getMessage("HintFate"));
    setOutletText(ccb, "GainTitle", Global::getMessage("HintUiHandbook_5"));
    buildHeroes();
    TabOps ops;
    ops.count = [] { return allTowers.size(); };
    ops.displayPage = [] { displayHeroPage(); };
    ops.showDetail = [] { showHeroDetail(); };
    ops.idAt = [](size_t i) { return allTowers[i].id; };
    ops.focusScale = 1.2f;
    ops.focusFrame = false;
    detail::openWith(kHeroTab, std::move(ops));
}

void toastAt(const CCBNodePtr& ccb, const std::string& outlet, const std::string& key)
{
    if (auto node = ccb ? ccb->outlet(outlet) : nullptr)
        CommonFunc::showToast(node, Global::getMessage(key));
}

void bindHeroCallbacks()
{
    // These callbacks read the detail state when tapped, so one binding serves every hero shown
    // later.
    for (int i = 1; i <= 3; ++i)
        mHeroOwner.set("onClickS" + std::to_string(i) + "Button", [i] {
            if (!mDetailSkillsKnown)
                return;
            toastAt(heroContent(), "NodeSkill" + std::to_string(i), "TowerSkillDescription_" + mDetailSkills[static_cast<size_t>(i - 1)]);
        });
    mHeroOwner.set("onClickGainPath", [] {
        if (const auto* row = Global::TowerCsv.find(mDetailHero))
            ItemView::showTowerPieceGuide(*row);
    });
    for (int s = 1; s <= 2; ++s)
        for (int m = 1; m <= 5; ++m)
            mHeroOwner.set("onClickTowerButton" + std::to_string(s) + "_" + std::to_string(m), [s, m] {
                const auto& member = mFateMembers[static_cast<size_t>(s - 1)][static_cast<size_t>(m - 1)];
                if (const auto* row = member.empty() ? nullptr : Global::TowerCsv.find(member))
                    ItemView::showTowerPieceGuide(*row);
            });
    mHeroOwner.set("onClickAttackTypeIcon", [] {
        toastAt(heroContent(), "CCSpriteLevel", mDetailAtkType == 2 ? "Tower_Atktype1" : "Tower_Atktype");
    });
    for (int s = 1; s <= 2; ++s)
        for (int b = 1; b <= 2; ++b) {
            const std::string name = "Icon" + std::to_string(s) + "_" + std::to_string(b);
            mHeroOwner.set("onClick" + name, [s, b, name] {
                const auto* fate = mShownFates[static_cast<size_t>(s - 1)];
                auto ccb = heroContent();
                // The toast appears at the tapped icon; showPropToast ignores a null outlet and an
                // unknown bonus value.
                if (fate && ccb)
                    showPropToast(b == 1 ? fate->Prop1 : fate->Prop2, ccb->outlet(name));
            });
        }
}

// The frame ---------------------------------------------------------------------------------------

void switchTab(int t)
{
    if (!mLayout)
        return;
    // Runs while mTab still names the old tab. The grid cells are shared by all tabs, so a focus
    // left behind would show on the next tab's entry.
    plain(mSelected[static_cast<size_t>(mTab)].second);
    for (int i = 1; i <= 4; ++i) {
        const std::string p = "T0" + std::to_string(i);
        shown(mLayout, p, i != t);
        shown(mLayout, p + "_T", i != t);
        shown(mLayout, p + "_HL", i == t);
        shown(mLayout, p + "_HL_T", i == t);
    }
    // Borders, compose button and gauge belong to the hero tab; they are hidden here so that they
    // don't linger on cells another tab fills.
    for (int k = 1; k <= kCells; ++k)
        for (const char* name : {"Boder_1", "Boder_2", "Boder_3", "NodeButton", "NodeBar"})
            shown(mCells[static_cast<size_t>(k)], name, false);
    mTab = t;
    switch (t) {
    case kHeroTab: openHeroes(); break;
    case kMonsterTab: detail::openMonsters(); break;
    case kEquipTab: detail::openEquipment(); break;
    default: detail::openProps(); break;
    }
}

// Forgets the opening's nodes (the stored selections and the tab stay).
void forget()
{
    // Once mLayout is null, the exit callback and late model loads see that the opening is over
    // and do nothing.
    mLayout.reset();
    mCells = {};
    mContents.clear();
    mOpenTab = 0;
    mOps = {};
    mCompose = {};
    mPending.clear();
    mTouchLayer.reset();
    mShownFates = {nullptr, nullptr};
    mFateMembers = {};
    detail::forgetTabs();
}

void bindCallbacks()
{
    mOwner.set("onClickCancel", [] {
        Global::playButtonSound();
        MainUI::showUI(HomeUI::panel());
    });
    for (int t = 1; t <= 4; ++t)
        mOwner.set("onClickT0" + std::to_string(t) + "Button", [t] {
            // Until the pop-in has opened a tab there is nothing to switch from.
            if (mOpenTab == 0)
                return;
            Global::playButtonSound();
            switchTab(t);
        });
    mOwner.set("onClickLeftButton", [] {
        auto arrow = mLayout ? mLayout->outlet("LeftSprite") : nullptr;
        // The arrow's visibility, set by pageIndicator, doubles as the button's enabled state.
        if (mOpenTab != 0 && arrow && arrow->isVisible())
            turnPage(0);
    });
    mOwner.set("onClickRightButton", [] {
        auto arrow = mLayout ? mLayout->outlet("RightSprite") : nullptr;
        if (mOpenTab != 0 && arrow && arrow->isVisible())
            turnPage(1);
    });
    bindHeroCallbacks();
}

void beforeShow(std::function<void()> next)
{
    mSelectable.fill(true);
    mHeroesBuilt = false;
    allTowers.clear();
    mPending.clear();
    mOps = {};
    mOpenTab = 0;
    // Raised before anything is built, so answers still on their way from an earlier opening no
    // longer match.
    ++mOpening;
    detail::forgetTabs();
    if (next)
        next();
}

void show()
{
    // A second show with the layout still up changes nothing.
    if (mLayout)
        return;
    mContents.clear();
    mOpenTab = 0;
    bindCallbacks();
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/CommonButton.plist", "ui/CommonIcon.plist", "ui/ItemView.plist", "ui/LevelStart.plist",
                              "newui/character.plist", "ui/HeroScreen.plist", "newui/HandBook.plist", "ui/towerAtlas.plist"})
        frames.addSpriteFramesWithFile(sheet);
    mLayout = CCBNode::create(CCBResource::UI::HANDBOOK, &mOwner);
    if (!mLayout)
        return;
    for (int t = 1; t <= 4; ++t)
        setOutletText(mLayout, "T0" + std::to_string(t) + "_T", Global::getMessage("HintUiHandbook_" + std::to_string(t)));
    for (int t = 1; t <= 4; ++t)
        setOutletText(mLayout, "T0" + std::to_string(t) + "_HL_T", Global::getMessage("HintUiHandbook_" + std::to_string(t)));
    setOutletText(mLayout, "Title", Global::getMessage("HintUiMainPanel_HandbookUI"));
    shown(mLayout, "T03Button", true);
    for (int k = 1; k <= kCells; ++k) {
        mCellOwners[static_cast<size_t>(k)].set("onClickControlButton", [k] { compose(k); });
        auto c = CCBNode::create(CCBResource::UI::HANDBOOK_TAB_CIRCLE, &mCellOwners[static_cast<size_t>(k)]);
        setOutletText(c, "ComposeTitle", Global::getMessage("HintUiEquip_1"));
        // Maps the cell number to its holder: k = 7 gives row 2, column 2 and the outlet CCNode22.
        const int row = k <= 5 ? 1 : 2;
        const int column = (k - 1) % 5 + 1;
        if (auto holder = mLayout->outlet("CCNode" + std::to_string(row) + std::to_string(column)))
            holder->addChild(c->node());
        c->node()->setVisible(false);
        mCells[static_cast<size_t>(k)] = c;
    }
    addTouchLayer();
    if (auto tab = MainUI::tabNode())
        tab->addChild(mLayout->node());
    // A weak pointer, because a strong one held by the node's own callback would keep the node
    // alive for ever.
    std::weak_ptr<engine::Node> weak = mLayout->node();
    mLayout->node()->setOnExitCallback([weak] {
        // Covers a layout that leaves the scene without hide(). After hide(), mLayout is already
        // null and the cleanup isn't run twice.
        if (mLayout && mLayout->node() == weak.lock()) {
            ++mOpening;
            forget();
        }
    });
    shown(mLayout, "TipReward", PlayerData::canComposeTower());
}

void hide()
{
    // The copy keeps the layout alive past forget(), so the node can still be taken out of its
    // parent.
    auto layout = mLayout;
    ++mOpening;
    forget();
    if (layout)
        layout->node()->removeFromParent();
}

}  // namespace

// Shared with the tabs -----------------------------------------------------------------------------

namespace detail {

// Hides the open tab's content and shows the wanted one, creating it on first use. Setting
// mOpenTab here also unlocks the touches and buttons that wait for an open tab.
CCBNodePtr showContent(int tab, const std::string& layoutKey, engine::LayoutOwner* owner)
{
    if (mOpenTab != 0)
        if (auto old = mContents.find(mOpenTab); old != mContents.end())
            shown(old->second, "NodeBase", false);
    auto& ccb = mContents[tab];
    if (!ccb) {
        ccb = CCBNode::create(layoutKey, owner);
        if (auto top = mLayout ? mLayout->outlet("NodeTop") : nullptr)
            top->addChild(ccb->node());
    }
    shown(ccb, "NodeBase", true);
    mOpenTab = tab;
    return ccb;
}

void openWith(int tab, TabOps ops)
{
    mOpenTab = tab;
    mOps = std::move(ops);
    const int pages = pagesOf(mOps.count());
    // The list may be shorter than when the page was stored, so it is clamped: stored page 4 with
    // 25 entries and 10 cells opens page 3. The stored selection itself isn't altered.
    mPage = std::clamp(mSelected[static_cast<size_t>(tab)].first, 1, pages);
    mOps.displayPage();
}

// Index of the page's first entry and the number of entries on it. With 23 entries, 10 cells and
// page 3 the result is {20, 3}.
std::pair<size_t, size_t> pageSpan()
{
    const size_t count = mOps.count ? mOps.count() : 0;
    const size_t first = static_cast<size_t>(mPage - 1) * kCells;
    // Without this check, the unsigned count - first would wrap round to a huge number for a page
    // past the end.
    if (first >= count)
        return {first, 0};
    return {first, std::min<size_t>(kCells, count - first)};
}

void pageHighlight()
{
    // Only the selection's own page shows the mark. On other pages the same cell holds a different
    // entry and has to look plain.
    const auto& [page, c] = mSelected[static_cast<size_t>(mOpenTab)];
    if (page == mPage)
        highlight(c);
    else
        plain(c);
}

void pageIndicator()
{
    const int pages = mOps.count ? pagesOf(mOps.count()) : 1;
    setOutletText(mLayout, "number", std::to_string(mPage) + "/" + std::to_string(pages));
    shown(mLayout, "LeftSprite", mPage > 1);
    shown(mLayout, "RightSprite", mPage < pages);
}

void popIn(const CCBNodePtr& c)
{
    auto node = c ? c->node() : nullptr;
    if (!node)
        return;
    // A pop-in still running from an earlier page would go on scaling the node against the new
    // one.
    node->stopAllActions();
    node->setScale(0.f);
    node->runAction(engine::EaseInOut::create(engine::ScaleTo::create(0.4f, 1.f), 1.4f));
}

// The test for late model loads of a detail view: same opening, layout still there, same tab open
// and the same page and cell selected.
bool stillSelected(int tab, std::pair<int, int> sel, int openingId)
{
    return openingId == mOpening && mLayout && mOpenTab == tab && mSelected[static_cast<size_t>(tab)] == sel;
}

int opening() { return mOpening; }

// How far in from its edge the cell's disc draws its wooden ring, as a share of the disc's side.
constexpr float kCellRing = 8.f / 88.f;

// A model drawn larger than its cell (a boss, a hero with sword and shield) stands inside the disc's ring at its top and sides,
// shrunk towards its foot; the feet keep standing on the ring's bottom, as every model's do.
void fitInCell(const CCBNodePtr& c, const engine::NodePtr& picture)
{
    auto base = c->outlet("NodeBase");
    auto disc = base ? base->getChildByName("disc") : nullptr;
    if (!disc)
        return;
    const engine::Rect box = disc->getBoundingBox();
    const float ring = kCellRing * box.size.height;
    // The room reaches one disc height below the disc, so only the sides and the top limit the
    // picture. For an 88 by 88 disc at (0, 0) the ring is 8 and the room spans x 8 to 80 and y -88
    // to 80.
    const engine::Rect room(box.getMinX() + ring, box.getMinY() - box.size.height, box.size.width - 2.f * ring,
                            2.f * box.size.height - ring);
    picture->setScale(picture->getScaleX() * ShownArea::fitInside(*picture, *base, room));
}

// Replaces whatever the holder contains; a null node just empties it.
void fill(const CCBNodePtr& ccb, const std::string& outlet, const engine::NodePtr& node)
{
    auto holder = ccb ? ccb->outlet(outlet) : nullptr;
    if (!holder)
        return;
    holder->removeAllChildren();
    if (node) {
        // A node can have one parent only, so it is taken out of its old one before being added.
        if (node->getParent())
            node->removeFromParent();
        holder->addChild(node);
    }
}

void fitBackground(const CCBNodePtr& ccb, const std::string& label, const std::string& background, float padW, float padH)
{
    auto text = ccb ? ccb->outlet(label) : nullptr;
    auto bg = ccb ? ccb->outlet(background) : nullptr;
    if (!text || !bg)
        return;
    const auto size = text->getContentSize();
    bg->setContentSize({size.width + padW, size.height + padH});
}

// The file loads themselves run on; their callbacks no longer find their list in mPending and
// return.
void dropModelLoads() { mPending.clear(); }

const std::vector<std::string>& heroIds()
{
    // The returned reference points at this one list, which each call rewrites; a caller that
    // needs the ids for longer should copy them.
    static std::vector<std::string> ids;
    buildHeroes();
    ids.clear();
    for (const auto& h : allTowers)
        ids.push_back(h.id);
    return ids;
}

void setSelectable(int k, bool on)
{
    if (k >= 1 && k <= kCells)
        mSelectable[static_cast<size_t>(k)] = on;
}

}  // namespace detail

// The panel ------------------------------------------------------------------------------------------

const MainPanel& panel()
{
    // show builds the frame with empty cells, and the tab is opened in afterShowUI from the
    // remembered mTab.
    static const MainPanel p{.name = "HandbookUI",
                             .show = [](const engine::Json&) { show(); },
                             .hide = [] { hide(); },
                             .getPanel = [] { return getPanel(); },
                             .beforeShowUI = [](std::function<void()> next) { beforeShow(std::move(next)); },
                             .afterShowUI = [] { switchTab(mTab); }};
    return p;
}

engine::NodePtr getPanel() { return mLayout ? mLayout->node() : nullptr; }
std::shared_ptr<CCBNode> layout() { return mLayout; }
CCBNodePtr cell(int k) { return k >= 1 && k <= kCells ? mCells[static_cast<size_t>(k)] : nullptr; }

CCBNodePtr content(int tab)
{
    auto it = mContents.find(tab);
    return it == mContents.end() ? nullptr : it->second;
}

int currentTab() { return mTab; }
int openTab() { return mOpenTab; }
int page() { return mPage; }
// 0 while no tab is installed, whereas an open tab with an empty list reports 1.
int pageCount() { return mOps.count ? pagesOf(mOps.count()) : 0; }
// {0, 0} answers an unknown tab; stored pages and cells start at 1, so it can't be mistaken for a
// selection.
std::pair<int, int> selection(int tab) { return tab >= 1 && tab <= 4 ? mSelected[static_cast<size_t>(tab)] : std::pair{0, 0}; }

std::vector<std::string> entries()
{
    std::vector<std::string> out;
    if (!mOps.count || !mOps.idAt)
        return out;
    for (size_t i = 0; i < mOps.count(); ++i)
        out.push_back(mOps.idAt(i));
    return out;
}

// Counts waiting requests, not files: two heroes waiting for one ModelID count as two. The monster
// tab's loads are added in.
size_t pendingLoads()
{
    size_t n = detail::pendingMonsterLoads();
    for (const auto& [key, list] : mPending)
        n += list->size();
    return n;
}

// Full is 0 degrees and empty is 80. With 30 of 120 pieces, p is 25 and the angle is 60. Surplus
// pieces are capped at full, and a need of 0 or less counts as full instead of dividing by it.
float gaugeRotation(long long pieces, long long need)
{
    if (need <= 0)
        return 0.f;
    const double p = std::min(100.0, static_cast<double>(pieces) * 100.0 / static_cast<double>(need));
    return static_cast<float>(80.0 * (1.0 - p / 100.0));
}

void loadTowerModel(const std::string& heroId, const std::array<std::string, 3>& equips, std::function<void(engine::ArmaturePtr)> ready)
{
    const auto* row = Global::TowerCsv.find(heroId);
    if (!row || !ready)
        return;
    const std::string key = row->ModelID;
    // A load for this model is already running, so the request joins its list and no second load
    // is started.
    if (auto it = mPending.find(key); it != mPending.end()) {
        it->second->push_back({std::move(ready), equips});
        return;
    }
    auto list = std::make_shared<PendingList>();
    list->push_back({std::move(ready), equips});
    // Entered before the load starts, so the callback finds its list even if the loader were to
    // answer at once.
    mPending[key] = list;
    const int opening = mOpening;
    const std::string id = heroId;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfoAsync(row->ModelFile, [opening, key, list, id](bool) {
        if (opening != mOpening || !mLayout)
            return;
        auto it = mPending.find(key);
        // After dropModelLoads the key may be gone or may belong to a newer request list. Only the
        // list this load was started for may be served by it.
        if (it == mPending.end() || it->second != list)
            return;
        // Removed before the callbacks run, so a callback that asks for the same model starts a
        // fresh load instead of joining a list already being worked through.
        mPending.erase(it);
        const auto* hero = Global::TowerCsv.find(id);
        if (!hero)
            return;
        for (auto& request : *list)
            request.callback(heroModel(*hero, request.equips));
    });
}

void showFateProps(const CCBNodePtr& node, const Global::fateCsvRecord& fate, int n)
{
    const std::string s = std::to_string(n);
    for (int i = 1; i <= 2; ++i) {
        const std::string& value = i == 1 ? fate.Prop1 : fate.Prop2;
        const int number = i == 1 ? fate.Number1 : fate.Number2;
        const std::string holder = "NodeIcon" + s + "_" + std::to_string(i);
        const std::string label = "TTF_Prop" + s + "_" + std::to_string(i);
        // The bonus's button goes with it: a fate of one bonus leaves no bare tap area behind its name.
        const std::string button = "Icon" + s + "_" + std::to_string(i);
        // A value of at most one character means the fate has no such bonus, so icon holder, label
        // and button are all hidden.
        if (value.size() <= 1) {
            shown(node, holder, false);
            shown(node, label, false);
            shown(node, button, false);
            continue;
        }
        shown(node, holder, true);
        shown(node, label, true);
        shown(node, button, true);
        const int icon = propIndex(value);
        // Seven icons lie in the same place and one is shown. For fate 1, bonus 2 and \"hp\", icon
        // is 3 and Icon1_23 stays visible; an unknown value gives 0 and hides all seven.
        for (int k = 1; k <= 7; ++k)
            shown(node, "Icon" + s + "_" + std::to_string(i) + std::to_string(k), k == icon);
        setOutletText(node, label, "+" + std::to_string(number) + "%");
    }
}

void showPropToast(const std::string& value, const engine::NodePtr& at)
{
    const int i = propIndex(value);
    if (i == 0 || !at)
        return;
    CommonFunc::showToast(at, Global::getMessage(kPropKeys[i - 1]));
}

void reset()
{
    // Closing comes first, so callbacks still on their way are outdated before the selections and
    // the hero list go back to their starting state.
    hide();
    mSelected = {{{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}};
    mTab = kHeroTab;
    mHeroesBuilt = false;
    allTowers.clear();
    mSelectable.fill(true);
}

}  // namespace HandbookUI
