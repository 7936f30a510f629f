// The compose and enhance dialog: opening, the hero and piece selection, the modes, the compose view
// with its drill-down, breadcrumbs and branches, the compose request and its animation, the detour
// to the team selection and closing.
#include "ui/EquipCombineView.hpp"

#include "account/Backpack.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "core/LoadingScene.hpp"
#include "core/StringUtil.hpp"
#include "core/UIHelper.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/Audio.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/Events.hpp"
#include "engine/Layer.hpp"
#include "engine/DrawNode.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/ChangeCharacterUI.hpp"
#include "ui/EquipEnhancePanel.hpp"
#include "ui/EquipStats.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"
#include "ui/TowerPreview.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace EquipCombineView {
namespace {

// Z orders among the scene's children. The change-character detour hangs its own mask at 10000, so
// within one scene it covers this dialog's mask at 1000.
constexpr int kMaskZ = 1000;
constexpr int kDetourZ = 10000;
// Compose opens at tollgate 5; the toast names the tollgate before it.
constexpr long long kComposeUnlock = 5;
constexpr long long kComposeUnlockShown = 4;
// The counts' green of the recipe's other labels: a paler green does not read on the cream.
const engine::Color3B kHave{60, 150, 50};
const engine::Color3B kLack{217, 32, 0};
const char* const kChoose[] = {"onClickChooseOnionButton", "onClickChooseMushroomButton", "onClickChooseBroccoliButton",
                               "onClickChoosePeanutButton", "onClickChoosePumpkinButton"};

// The arguments of the last show(). The detour to the character selection copies them so that it
// can reopen the dialog with the same hero, keepRecipe and onClose, but it takes the piece slot
// from the current selection instead of equipSlot.
struct Opening {
    int equipSlot = 1;          // as opened, for the jump source and the detour
    OwnedTowerPtr hero;
    bool keepRecipe = false;
    std::function<void(bool)> onClose;
};

// A non-null mRoot is what counts as open: show() refuses to run while it is set, and the click
// handlers return when it is null. The layout node is a child of the mask, so removing the mask
// takes the whole dialog off the scene.
std::shared_ptr<MaskLayer> mMask;
CCBNodePtr mRoot;
// CCBNode::create receives the address of this table. As a namespace variable it outlives every
// layout built with it, and bindCallbacks() fills it again on each opening.
engine::LayoutCallbackTable mOwner;
Opening mOpened;
int mMode = kCompose;
int mTeamSlot = 1;
int mEquipSlot = 1;
OwnedTowerPtr mHero;
bool mBusy = false;
bool mKeepOnce = false;     // the opening's kept recipe survives the first selection only
// Weak because the box nodes own the effects. When a layout goes, its markers expire with it, and
// showMarker() makes new ones in the next layout.
std::array<std::weak_ptr<engine::Node>, 2> mMarkers;  // input 1 (Box4), input 2 (Box3)
// Over the oil lesson's spotlight (z 1001 of the scene): the locked compose tab still answers.
constexpr int kOverSpotlightZ = 1002;
std::weak_ptr<engine::Node> mComposeTabAnswer;

void playAudio(const char* name)
{
    if (const auto* sound = Global::AudioCsv.find(name); sound && !sound->Path.empty())
        engine::Audio::getInstance().playEffect(sound->Path, false);
}

// Gives null when the dialog is closed or the layout lacks the name, so callers test the result
// before using it.
engine::NodePtr at(const std::string& name) { return mRoot ? mRoot->outlet(name) : nullptr; }

// Replaces whatever the outlet holds. A null child just empties it, which is how boxes are
// cleared.
void fill(const std::string& outlet, const engine::NodePtr& child)
{
    if (auto holder = at(outlet)) {
        holder->removeAllChildren();
        if (child)
            holder->addChild(child);
    }
}

// Slots count from 1 and mEquips from 0, so slot 3 reads index 2. A null hero or a slot outside 1
// to 3 gives null instead of an index out of range.
EquipPtr itemOf(const OwnedTowerPtr& hero, int slot)
{
    return hero && slot >= 1 && slot <= 3 ? hero->mEquips[static_cast<size_t>(slot - 1)] : nullptr;
}

// Splits the row's NextEquip on semicolons and drops empty parts, so "A;;B" gives A and B and an
// empty field gives no grades. More than one id means that the piece can be composed along several
// branches.
std::vector<std::string> nextGrades(const EquipPtr& item)
{
    std::vector<std::string> ids;
    if (!item)
        return ids;
    for (auto& id : string::split(item->getCsv().NextEquip, ';'))
        if (!id.empty())
            ids.push_back(id);
    return ids;
}

bool hasNextGrade(const EquipPtr& item) { return !nextGrades(item).empty(); }

// An id has a recipe when its row names a main input.
bool hasRecipe(std::string_view id)
{
    const auto* row = Global::EquipCsv.find(id);
    // An id shorter than two characters counts as no input, the same test that input() and
    // composableNow() apply to the other ids.
    return row && row->Material.size() >= 2;
}

long long materialHeld(const std::string& id)
{
    // Looks the id up with find, because indexing the map would insert a zero entry for a material
    // the player does not hold.
    auto held = PlayerData::mMaterials.find(id);
    return held == PlayerData::mMaterials.end() ? 0 : held->second;
}

// Reads the second input of a recipe when n is 2 and the third otherwise. Kind 1 is equipment,
// counted as separate items whose uuids the compose request needs later; other kinds are stacked
// materials with a plain count.
CombineInput input(const Global::EquipCsvRecord& row, int n, const EquipPtr& main)
{
    const std::string& id = n == 2 ? row.Material2 : row.Material3;
    CombineInput in;
    if (id.size() < 2)
        return in;
    in.id = id;
    in.kind = n == 2 ? row.MaterialType2 : row.MaterialType3;
    in.need = n == 2 ? row.MNumbers2 : row.MNumbers3;
    if (in.kind == 1) {
        // The bag holds only unworn items; the level's own main input is never counted.
        in.equips = EquipData::getEquipsByID(id, main.get());
        in.has = static_cast<long long>(in.equips.size());
    } else {
        in.has = materialHeld(id);
    }
    return in;
}

// Index 0 is the recipe's Material2 and index 1 its Material3. The layout crosses them: index 0 is
// drawn in Drop4 and index 1 in Drop3, and the click bindings and the shake follow the same order.
void count(CombineLevel& level)
{
    level.material = {input(*level.csv, 2, level.equip), input(*level.csv, 3, level.equip)};
}

// Builds (or, keeping, refreshes) the paths for the piece `hero` wears in `slot`; false when it
// has no next grade.
bool buildPaths(const OwnedTowerPtr& hero, int slot, bool keep)
{
    auto item = itemOf(hero, slot);
    const auto ids = nextGrades(item);
    // Returning before mBranches is touched leaves the earlier paths in place, so a caller must
    // look at the result before drawing.
    if (ids.empty())
        return false;
    // Keeping needs something to keep: with no stored branches the paths are built afresh even
    // when keep is set. A fresh build also goes back to branch 1 with one level per next grade.
    if (!keep || mBranches.empty()) {
        mBranch = 1;
        mBranches.clear();
        for (const auto& id : ids) {
            const auto* row = Global::EquipCsv.find(id);
            // A next grade without a table row is skipped, so there can be fewer branches than
            // ids, and the function fails when none is left.
            if (!row)
                continue;
            CombineLevel first{row, item, {}};
            count(first);
            mBranches.push_back({first});
        }
        return !mBranches.empty();
    }
    for (auto& branch : mBranches)
        for (size_t i = 0; i < branch.size(); ++i) {
            // The first level upgrades the piece the hero wears; deeper levels take their main
            // input from the bag by id. Both are looked up again because items may have been spent
            // or gained since the path was stored.
            branch[i].equip = i == 0 ? item : EquipData::getOneEquipByID(branch[i].csv->Material);
            count(branch[i]);
        }
    mBranch = std::clamp(mBranch, 1, static_cast<int>(mBranches.size()));
    return true;
}

// mBranch counts from 1, hence the index minus one. The pointer goes into mBranches, so it must
// not be held across buildPaths(), which can clear the vector. A non-null result has at least one
// level, and callers use back() on the strength of that.
CombinePath* currentPath()
{
    if (mBranch < 1 || mBranch > static_cast<int>(mBranches.size()) || mBranches[static_cast<size_t>(mBranch - 1)].empty())
        return nullptr;
    return &mBranches[static_cast<size_t>(mBranch - 1)];
}

// A piece may be fed only while its level is below its owner's: with a hero at level 20, a piece
// at 19 qualifies and one at 20 does not. Holding some oil is required as well.
bool canEnhance(const EquipPtr& item, const OwnedTowerPtr& owner)
{
    return item && owner && item->getCurrLevel() < owner->getCurrLevel() && EquipStats::holdsOil();
}

bool composeReady(const EquipPtr& item) { return item && item->needShowCombineEffect(&item->getCsv()); }

engine::ArmaturePtr effect(const std::string& name) { return Global::createUIEffect(name); }

// Plays an effect once on `holder`; it goes when done, then `done` runs.
void playOnce(const engine::NodePtr& holder, const std::string& name, engine::Vec2 at, std::function<void()> done)
{
    auto made = holder ? effect(name) : nullptr;
    // Without a holder or an effect, done still runs at once. The compose animation ends by
    // clearing mBusy in such a callback, so dropping it here would leave the dialog blocked.
    if (!made) {
        if (done)
            done();
        return;
    }
    made->setPosition(at);
    made->getAnimation().setMovementEventCallFunc(
        [done](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            // The armature reports other movement events too; acting on those would remove the
            // effect before it has finished.
            if (type != engine::MovementEventType::Complete)
                return;
            a.removeFromParent();
            if (done)
                done();
        });
    holder->addChild(made);
}

void shake(const std::string& outlet)
{
    auto node = at(outlet);
    if (!node)
        return;
    node->stopAllActions();
    // Four moves of 0.025 s, repeated four times, last 0.4 s. The offsets cancel out, -4 + 4
    // across and 4 - 4 upwards, so a full run ends where it began.
    const float d = 0.025f;
    node->runAction(engine::Repeat::create(
        engine::Sequence::create({engine::MoveBy::create(d, {-4.f, 0.f}), engine::MoveBy::create(d, {4.f, 0.f}),
                                  engine::MoveBy::create(d, {0.f, 4.f}), engine::MoveBy::create(d, {0.f, -4.f})}),
        4));
}

std::string signedWhole(double value)
{
    // Rounds down, not towards zero: 2.9 gives "+2", 0 gives "+0" and -0.5 gives "-1". Negative
    // numbers bring their own sign from to_string.
    const long long whole = static_cast<long long>(std::floor(value));
    return (whole >= 0 ? "+" : "") + std::to_string(whole);
}

// Links the target to its main input with a straight line and to the other inputs with elbows.
// Drop1 to Drop4 may sit under different parents, so their positions go through world space into
// glNode0's space before anything is drawn.
void drawLines(const CombinePath& path)
{
    auto holder = at("glNode0");
    if (!holder)
        return;
    holder->removeAllChildren();
    auto lines = engine::DrawNode::create();
    auto centre = [&](const char* outlet) {
        auto node = at(outlet);
        return node && node->getParent() ? holder->convertToNodeSpace(node->getParent()->convertToWorldSpace(node->getPosition()))
                                         : engine::Vec2{};
    };
    const engine::Color4B colour{150, 96, 48, 255};
    const auto top = centre("Drop1");
    const auto main = centre("Drop2");
    lines->drawLine(top, main, 4.f, colour);
    const CombineLevel& last = path.back();
    for (int n = 0; n < 2; ++n) {
        if (last.material[static_cast<size_t>(n)].need <= 0)
            continue;
        const auto box = centre(n == 0 ? "Drop4" : "Drop3");
        // The elbow turns halfway between target and main input: with those at y 200 and 100 the
        // horizontal part runs at y 150, from the main line to the box's x, and then a vertical
        // part goes to the box.
        const engine::Vec2 knee{box.x, (top.y + main.y) / 2.f};
        lines->drawLine({main.x, knee.y}, knee, 4.f, colour);
        lines->drawLine(knee, box, 4.f, colour);
    }
    holder->addChild(lines);
}

// A box outlet's button frame (its parent) shown or hidden.
void showBox(const std::string& outlet, bool shown)
{
    if (auto holder = at(outlet); holder && holder->getParent())
        holder->getParent()->setVisible(shown);
}

void showMarker(int n, bool shown)
{
    auto marker = mMarkers[static_cast<size_t>(n)].lock();
    // The effect is built the first time the marker has to show, and later calls just switch its
    // visibility. Hiding a marker that was never made does nothing.
    if (!marker && shown)
        if (auto box = at(n == 0 ? "Box4" : "Box3"))
            if (auto made = effect("eff_ui_Inscription_Equipment")) {
                made->setPosition(engine::Vec2{24.f, -24.f} * Global::scaleFactor);
                box->addChild(made);
                mMarkers[static_cast<size_t>(n)] = made;
                marker = made;
            }
    if (marker)
        marker->setVisible(shown);
}

// Redraws the last level of the current path from the counts stored in it. It does not count
// again, so whoever changes the bag or the path must call count() or buildPaths() first.
void drawComposeView()
{
    const CombinePath* path = currentPath();
    if (!mRoot || !path)
        return;
    for (const char* name : {"Drop1", "Drop2", "Drop3", "Drop4", "Box1", "ABox2", "ButtonEffectNode"})
        fill(name, nullptr);
    // The labels depend on the level and on what is held, so all are hidden first and the branches
    // below show those that apply. Otherwise a "short" label could stay visible beside the "met"
    // one.
    for (const char* name : {"Ttiaojian1", "Ttiaojian2", "Ttiaojian3", "Ttiaojian4", "Ttiaojian5", "ketuhuki1"})
        setOutletShown(mRoot, name, false);
    const CombineLevel& last = path->back();
    const std::string& target = last.csv->ID;
    // Boxes with nothing to show go with their frames: the upper target, the other branch, input 2.
    showBox("Drop0", path->size() > 1);
    if (path->size() > 1)
        fill("Drop0", Global::showItemIcon((*path)[path->size() - 2].csv->ID));
    showBox("ABox2", path->size() == 1 && mBranches.size() == 2);
    showBox("Drop3", last.material[1].need > 0);
    fill("Drop1", Global::showItemIcon(target));
    setOutletText(mRoot, "Tname", Global::getMessage("EquipName_" + target));
    if (path->size() == 1) {
        if (mBranches.size() == 2) {
            // Index of the branch not chosen: mBranch 1 gives index 1 and mBranch 2 gives index 0.
            // This works for exactly two branches, which the condition above ensures.
            const auto& other = mBranches[static_cast<size_t>(2 - mBranch)];
            if (!other.empty())
                fill("ABox2", Global::showItemIcon(other.front().csv->ID));
        }
        setOutletText(mRoot, "Tzhuangbei", Global::getMessage("HintEquiped"));
        setOutletShown(mRoot, "Tzhuangbei", true);
    } else {
        // On a deeper level the main input comes from the bag, so it gets a count of its own. On
        // the first level it is the worn piece, and the label says so instead.
        setOutletText(mRoot, "Ttiaojian5", last.equip ? "1/1" : "0/1");
        if (auto label = at("Ttiaojian5"))
            label->setColor(last.equip ? kHave : kLack);
        setOutletShown(mRoot, "Ttiaojian5", true);
        setOutletShown(mRoot, "Tzhuangbei", false);
    }
    fill("Drop2", Global::showItemIcon(last.csv->Material));
    // The button glows only when the main input is there and both other inputs are covered; an
    // input with no need is passed over and does not hold it back.
    bool ready = last.equip != nullptr;
    const char* const boxes[] = {"Drop4", "Drop3"};
    const char* const shortLabels[] = {"Ttiaojian4", "Ttiaojian2"};
    const char* const metLabels[] = {"Ttiaojian3", "Ttiaojian1"};
    for (int n = 0; n < 2; ++n) {
        const CombineInput& in = last.material[static_cast<size_t>(n)];
        if (in.need <= 0) {
            showMarker(n, false);
            continue;
        }
        fill(boxes[n], Global::showItemIcon(in.id));
        const char* label = in.has < in.need ? shortLabels[n] : metLabels[n];
        setOutletText(mRoot, label, std::to_string(in.has) + "/" + std::to_string(in.need));
        setOutletShown(mRoot, label, true);
        if (n == 1)
            setOutletShown(mRoot, "ketuhuki1", true);
        // The marker tells whether the input itself could be composed from what is held now. It
        // does not depend on whether enough of that input is already there.
        showMarker(n, composableNow(in.id));
        ready = ready && in.has >= in.need;
    }
    if (ready)
        if (auto glow = effect("eff_ui_button_time"))
            if (auto holder = at("ButtonEffectNode"))
                holder->addChild(glow);
    EquipStats::showSlotIcons(mRoot, last.csv->Slot, "1");
    // The preview gives the target the experience of the present piece, so the differences show
    // what the new grade changes. If the main input is missing, both sides are created with zero
    // experience.
    auto next = Equip::createLocal(target, last.equip ? last.equip->getExp() : 0);
    auto old = last.equip ? last.equip : Equip::createLocal(last.csv->Material, 0);
    if (next && old) {
        setOutletText(mRoot, "Damage", signedWhole(next->getAttack() - old->getAttack()));
        setOutletText(mRoot, "CritRate", signedWhole(next->getHCAttrBySlot() - old->getHCAttrBySlot()));
        if (last.csv->Slot == 1) {
            // Slot 1 shows speed as a percentage of the old speed: from 2.0 to 2.5 reads
            // "+25.00%". An old speed of zero shows 0.00% instead of dividing by it.
            const double before = old->getCsv().Speed;
            char text[48];
            std::snprintf(text, sizeof text, "+%.2f%%", before != 0 ? (next->getCsv().Speed - before) * 100.0 / before : 0.0);
            setOutletText(mRoot, "AttackSpeed", text);
        } else {
            setOutletText(mRoot, "AttackSpeed", signedWhole(next->getPMAttrBySlot() - old->getPMAttrBySlot()));
        }
    }
    drawLines(*path);
    // The breadcrumbs stand for the last three levels once the player drilled down.
    const int n = static_cast<int>(path->size());
    for (int k = 1; k <= 3; ++k) {
        const std::string name = "Eqiup" + std::to_string(k - 1);
        // Maps the three crumbs to levels. With five levels they show 3, 4 and 5; with two they
        // show 1 and 2, and the third is hidden because level 3 is past the end.
        // onClickBreadcrumb() relies on the same formula.
        const int level = std::max(n - 2, 1) + k - 1;
        const bool shown = n > 1 && level <= n;
        setOutletShown(mRoot, name, shown);
        if (shown)
            fill(name + "Icon", Global::showItemIcon((*path)[static_cast<size_t>(level - 1)].csv->ID));
    }
}

void selectEquipSlot(int k)
{
    auto item = itemOf(mHero, k);
    // A piece of the top grade has no recipe to draw, so in compose mode the old selection stays
    // and a toast explains why. Enhance mode accepts it.
    if (mMode == kCompose && !hasNextGrade(item)) {
        CommonFunc::showToast(at("ZB_Box" + std::to_string(k)), Global::getMessage("HintEquipmentFullGrade_1"));
        return;
    }
    mEquipSlot = k;
    if (auto frame = at("Zhuangbeizhong"))
        if (auto box = at("ZB_Box" + std::to_string(k)))
            frame->setPosition(box->getPosition());
    // The flag is read and cleared together. show() has already built the paths, and without the
    // flag this first selection would build them again and lose the kept drill-down; later
    // selections start afresh.
    const bool keep = mKeepOnce;
    mKeepOnce = false;
    if (buildPaths(mHero, k, keep))
        drawComposeView();
    fill("Drop0", nullptr);
    EquipEnhancePanel::rebuild(mRoot, item, mHero, k);
    EquipStats::showSlotIcons(mRoot, k, std::to_string(mMode));
}

// Reads the hero again from PlayerData and redraws the team row, the three pieces and both views.
// Since it ends in selectEquipSlot(), it normally also takes the compose path back to branch 1 and
// its first level.
void refreshFor(int slot)
{
    if (!mRoot)
        return;
    mTeamSlot = slot;
    mHero = PlayerData::getMainTowerBySlot(slot);
    TowerPreview::createTowerIdlePreview(mHero ? mHero->getTowerID() : std::string(), at("Tower"));
    const int unlocked = std::min(5, PlayerData::getUnlockedSlots());
    for (int n = 1; n <= unlocked; ++n) {
        const std::string index = std::to_string(n);
        auto owner = PlayerData::getMainTowerBySlot(n);
        fill("ETowerNode" + index, owner ? ItemView::teamSlotFigure(*owner) : nullptr);
        setOutletShown(mRoot, "T0" + index + "Size", true);
        setOutletText(mRoot, "level" + index, owner ? std::to_string(owner->getCurrLevel()) : "");
        bool mark = false;
        // The mark on a hero covers both tabs: one piece that can be enhanced or composed is
        // enough. The marks on the pieces further down follow the current mode alone.
        for (int k = 1; owner && k <= 3; ++k)
            mark = mark || canEnhance(itemOf(owner, k), owner) || composeReady(itemOf(owner, k));
        setOutletShown(mRoot, "UpgradeT0" + index, mark);
    }
    for (int k = 1; k <= 3; ++k) {
        const std::string index = std::to_string(k);
        auto item = itemOf(mHero, k);
        fill("ZB_" + index, item ? Global::showEquipmentIcon(item->getEquipID()) : nullptr);
        setOutletText(mRoot, "zblv" + index, item ? std::to_string(item->getCurrLevel()) : "");
        setOutletShown(mRoot, "ZB_Upgrade" + index, mMode == kCompose ? composeReady(item) : canEnhance(item, mHero));
    }
    selectEquipSlot(mEquipSlot);
}

// mMode must be set before refreshFor(), since the marks on the pieces and the top-grade check in
// selectEquipSlot() both read it.
void applyMode(int m)
{
    mMode = m;
    for (const char* name : {"Tag1", "TagT1", "Tag2", "TagT2"})
        setOutletShown(mRoot, name, true);
    if (m == kEnhance) {
        for (const char* name : {"PO1", "Tag1", "TagT1"})
            setOutletShown(mRoot, name, false);
        setOutletShown(mRoot, "PO2", true);
    } else {
        setOutletShown(mRoot, "PO1", true);
        for (const char* name : {"PO2", "Tag2", "TagT2"})
            setOutletShown(mRoot, name, false);
    }
    EquipStats::showSlotIcons(mRoot, mEquipSlot, std::to_string(m));
    refreshFor(mTeamSlot);
}

void dropComposeTabAnswer()
{
    // The layer is a child of the scene, not of the mask, so removing the dialog does not remove
    // it. That is why close() and the root's exit callback both call this.
    if (auto layer = mComposeTabAnswer.lock())
        layer->removeFromParent();
    mComposeTabAnswer.reset();
}

// While the oil lesson holds the dialog, a tap on the compose tab before tollgate 5 still says why
// it does not open (the spotlight swallows every other touch).
void answerComposeTabUnderTheLesson(const engine::NodePtr& scene)
{
    dropComposeTabAnswer();
    auto layer = engine::Layer::create();
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Checked anew at every touch. Once the dialog is closed or the lesson is over it returns
    // false, the listener does not claim the touch, and the touch goes on to whatever lies below.
    const auto onTab = [](engine::Vec2 p) {
        auto tab = at("MainBt1");
        if (!mRoot || !tab || !GuildHelper::needGuildEquipAddExp())
            return false;
        const auto size = tab->getContentSize();
        // Two opposite corners are taken to world space and compared through min and max, so the
        // test also holds if a negative scale swaps them.
        const auto a = tab->convertToWorldSpace({0.f, 0.f}), b = tab->convertToWorldSpace({size.width, size.height});
        return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
    };
    listener->onTouchBegan = [onTab](engine::Touch& t) { return onTab(t.getLocation()); };
    listener->onTouchEnded = [onTab](engine::Touch& t) {
        if (onTab(t.getLocation()))
            onClickMainButton(kCompose);
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer.get());
    scene->addChild(layer, kOverSpotlightZ);
    mComposeTabAnswer = layer;
}

// Takes the dialog down but leaves mBranches and mBranch as they are, because a later show() with
// keepRecipe reads them. reset() is what clears them.
void close(bool callOnClose)
{
    dropComposeTabAnswer();
    // Works on a copy: an onClose that opens the dialog again makes show() assign mOpened, which
    // would destroy the function while it runs. For the same reason the call comes last, when
    // mRoot is already null and show() will accept it.
    auto onClose = mOpened.onClose;
    if (mMask)
        mMask->removeFromParent();
    mMask.reset();
    mRoot.reset();
    mBusy = false;
    mMarkers = {};
    EquipEnhancePanel::reset();
    if (callOnClose && onClose)
        onClose(false);
}

// Records where the player came from before the where-to-get guide may take them to a tollgate.
void openGuide(const std::string& id)
{
    UIHelper::setSourceCombind(mOpened.equipSlot, mBranch);
    (void)ItemView::showMaterialGuide(id);
}

void bindCallbacks()
{
    for (int n = 1; n <= 5; ++n)
        mOwner.set(kChoose[n - 1], std::function<void()>([n] { onClickChooseSlot(n); }));
    for (int k = 1; k <= 3; ++k)
        mOwner.set("onClickCurrEquip" + std::to_string(k), std::function<void()>([k] { onClickCurrEquip(k); }));
    mOwner.set("onClickMainButton1", std::function<void()>([] { onClickMainButton(kCompose); }));
    mOwner.set("onClickMainButton2", std::function<void()>([] { onClickMainButton(kEnhance); }));
    mOwner.set("onClickItem1", std::function<void()>([] { onClickTarget(); }));
    mOwner.set("onClickItem2", std::function<void()>([] { onClickMainInput(); }));
    // Item4 is the first extra input and Item3 the second, matching the boxes drawComposeView()
    // fills.
    mOwner.set("onClickItem4", std::function<void()>([] { onClickInput(1); }));
    mOwner.set("onClickItem3", std::function<void()>([] { onClickInput(2); }));
    mOwner.set("onClickItem8", std::function<void()>([] { onClickBranch(); }));
    mOwner.set("onClickItem0", std::function<void()>([] { onClickBackToFirst(); }));
    for (int k = 1; k <= 3; ++k)
        mOwner.set("onClickEqiup" + std::to_string(k - 1), std::function<void()>([k] { onClickBreadcrumb(k); }));
    mOwner.set("onClickStartGame", std::function<void()>([] { onClickStartGame(); }));
    // Tools 2 to 4 stand for 1 to 3 in the enhance panel. They use the callback form with an event
    // code, which the panel needs and a plain click function would not pass on.
    for (int k = 1; k <= 3; ++k)
        mOwner.set("onClickTool" + std::to_string(k + 1),
                   engine::LayoutCallback([k](engine::Node*, int event) { EquipEnhancePanel::onClickTool(k, event); }));
    for (int k = 5; k <= 7; ++k)
        mOwner.set("onClickTool" + std::to_string(k), std::function<void()>([] {}));
    mOwner.set("onClickChangeCharacter", std::function<void()>([] { onClickChangeCharacter(); }));
    mOwner.set("onClickCancel", std::function<void()>([] { onClickCancel(); }));
}

// Runs when the compose animation ends. A compose on the first level changed the worn piece, so
// everything is read again. A deeper one made an input for the level above, so that level becomes
// the last one and its counts are renewed.
void composeDone(bool oneLevel)
{
    mBusy = false;
    if (oneLevel) {
        refresh();
        return;
    }
    if (auto* path = currentPath(); path && path->size() > 1) {
        path->pop_back();
        CombineLevel& last = path->back();
        // Below the first level the main input is a bag item that the compose may have used up, so
        // one no longer in mEquips is looked up again by id. The first level keeps the worn piece,
        // which must not be replaced by one from the bag.
        if (path->size() > 1 && (!last.equip || !last.equip->getUUID() || !EquipData::mEquips.count(*last.equip->getUUID())))
            last.equip = EquipData::getOneEquipByID(last.csv->Material);
        count(last);
    }
    drawComposeView();
}

}  // namespace

void show(int equipSlot, const OwnedTowerPtr& hero, bool keepRecipe, std::function<void(bool)> onClose, int heroSlot, int mode)
{
    auto scene = LoadingScene::mInstance ? LoadingScene::mInstance : engine::Director::getInstance().getRunningScene();
    if (mRoot || !scene)
        return;
    const int slot = std::clamp(equipSlot, 1, 3);
    // Compose mode without a next grade does not open at all, whereas enhance mode goes on. The
    // hero passed in is used for this build and for reopening; the selection below reads the hero
    // from the team slot instead.
    if (!buildPaths(hero, slot, keepRecipe) && mode == kCompose)
        return;
    mOpened = {slot, hero, keepRecipe, std::move(onClose)};
    mEquipSlot = slot;
    mTeamSlot = std::clamp(heroSlot, 1, 5);
    mKeepOnce = keepRecipe;
    mBusy = false;
    mMarkers = {};
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/CommonIcon.plist", "ui/Nmain.plist", "ui/CommonButton.plist", "ui/ItemView.plist",
                              "ui/HeroScreen.plist", "ui/LevelStart.plist", "ui/RewardAchievements.plist"})
        frames.addSpriteFramesWithFile(sheet);
    bindCallbacks();
    mRoot = CCBNode::create("ccbUI/Hecheng_Qianghua.ccbi", &mOwner);
    if (!mRoot)
        return;
    mMask = CommonFunc::createMaskLayer();
    // The mask joins the scene before the layout is placed, because converting the screen centre
    // into the mask's space depends on where the mask sits.
    scene->addChild(mMask, kMaskZ);
    mRoot->node()->setPosition(mMask->convertToNodeSpace(Global::centerPoint));
    mMask->addChild(mRoot->node());
    // The message handler holds the mask weakly, so the mask does not keep itself alive, and
    // compares it with mMask, so a handler from an earlier opening cannot close the present
    // dialog.
    std::weak_ptr<MaskLayer> weakMask = mMask;
    CommonFunc::UIRegisterListener(mMask, {{Global::MSG_TOLLGATE, [weakMask] {
                                                if (auto mask = weakMask.lock(); mask && mask == mMask)
                                                    close(false);
                                            }}},
                                   {});
    std::weak_ptr<engine::Node> weakRoot = mRoot->node();
    mRoot->node()->setOnExitCallback([weakRoot] {
        // Covers a root node detached from the mask by something other than close(). In close()
        // the mask is removed with the root still attached, so this condition fails and close()
        // does the clean-up itself.
        if (mRoot && mRoot->node() == weakRoot.lock() && !mRoot->node()->getParent()) {
            dropComposeTabAnswer();
            mRoot.reset();
            mMask.reset();
            mBusy = false;
            EquipEnhancePanel::reset();
        }
    });
    for (const char* name : {"TipLabel", "Xuanzhong", "Zhuangbeizhong2"})
        setOutletShown(mRoot, name, false);
    const int unlocked = PlayerData::getUnlockedSlots();
    for (int n = 1; n <= 5; ++n) {
        const std::string index = std::to_string(n);
        if (auto button = std::dynamic_pointer_cast<engine::ControlButton>(at("T0" + index + "Button")))
            button->setEnabled(n <= unlocked);
        setOutletShown(mRoot, "juesedengji" + index, n <= unlocked);
        setOutletShown(mRoot, "T0" + index + "Disable", n > unlocked);
    }
    setOutletText(mRoot, "TagT1", Global::getMessage("HintUiEquip_1"));
    setOutletText(mRoot, "TagT2", Global::getMessage("HintUiEquip_2"));
    setOutletText(mRoot, "MainTitle1", Global::getMessage("HintUiEquip_1"));
    setOutletText(mRoot, "MainTitle2", Global::getMessage("HintUiEquip_2"));
    setOutletText(mRoot, "StartTitle", Global::getMessage("HintUiEquip_1"));
    setOutletText(mRoot, "ChangeTitle", Global::getMessage("HintUiCharacter_8"));
    EquipEnhancePanel::prepareGlow(mRoot);
    // While mBusy is set, the layer blocks touches to the dialog, so the paths do not change under
    // a running compose animation.
    CommonFunc::createTouchBlockLayer(mRoot->node(), [] { return mBusy; });
    int chosen = mode == kEnhance ? kEnhance : kCompose;
    // These checks override the requested mode. Before tollgate 5, or during the oil lesson,
    // enhance wins; the compose lesson gets its tab only when neither holds.
    if (TollgateData::getLastUnlock() < kComposeUnlock || GuildHelper::needGuildEquipAddExp())
        chosen = kEnhance;
    else if (GuildHelper::needGuildEquipCompose())
        chosen = kCompose;
    // A top-grade piece has nothing to compose: it opens on enhance.
    if (chosen == kCompose && !hasNextGrade(itemOf(PlayerData::getMainTowerBySlot(mTeamSlot), mEquipSlot)))
        chosen = kEnhance;
    applyMode(chosen);
    if (GuildHelper::needGuildEquipCompose()) {
        MainUI::showClipOnUI(at("StartGame"));
    } else if (GuildHelper::needGuildEquipAddExp()) {
        // The oil lesson points at an oil the player can feed (boxes 2 to 4 hold oils 1 to 3); with
        // none held the hero screen's hole goes too, and the lesson waits for an oil.
        const int oil = EquipEnhancePanel::firstHeldOil();
        MainUI::showClipOnUI(oil > 0 ? at("HQBox" + std::to_string(oil + 1)) : nullptr);
        if (oil > 0 && TollgateData::getLastUnlock() < kComposeUnlock)
            answerComposeTabUnderTheLesson(scene);
    }
}

bool isOpen() { return mRoot != nullptr; }
CCBNodePtr layout() { return mRoot; }
int mode() { return mMode; }
int teamSlot() { return mTeamSlot; }
int equipSlot() { return mEquipSlot; }
OwnedTowerPtr currentHero() { return mHero; }
EquipPtr currentItem() { return itemOf(mHero, mEquipSlot); }
const CombinePath* path() { return currentPath(); }
bool busy() { return mBusy; }
void setBusy(bool on) { mBusy = on; }

void refresh()
{
    if (mRoot)
        refreshFor(mTeamSlot);
}

// Answers whether the held items cover all inputs of the recipe at once. An id without a row, or
// one whose first input has no type, is not composable.
bool composableNow(std::string_view id)
{
    const auto* row = Global::EquipCsv.find(id);
    if (!row || row->MaterialType1 < 1)
        return false;
    // Needs are added up per id before comparing. If two inputs ask for 1 and 2 of the same item,
    // 3 must be held; testing them one by one would pass with 2.
    std::map<std::string, long long> equipment, materials;
    const std::array<std::tuple<const std::string*, int, long long>, 3> inputs{{
        {&row->Material, 1, row->MNumbers1},
        {&row->Material2, row->MaterialType2, row->MNumbers2},
        {&row->Material3, row->MaterialType3, row->MNumbers3},
    }};
    for (const auto& [input, kind, need] : inputs) {
        if (input->size() < 2)
            continue;
        (kind == 1 ? equipment : materials)[*input] += need;
    }
    for (const auto& [item, need] : equipment)
        if (static_cast<long long>(EquipData::getEquipsByID(item).size()) < need)
            return false;
    for (const auto& [material, need] : materials)
        if (materialHeld(material) < need)
            return false;
    return true;
}

void onClickChooseSlot(int slot)
{
    if (!mRoot || slot < 1 || slot > 5)
        return;
    Global::playButtonSound();
    if (slot == mTeamSlot)
        return;
    // The switch keeps the selected piece slot, so in compose mode the other hero's piece there
    // must have a next grade. Otherwise the current hero stays.
    if (mMode == kCompose && !hasNextGrade(itemOf(PlayerData::getMainTowerBySlot(slot), mEquipSlot))) {
        CommonFunc::showToast(at("T0" + std::to_string(slot) + "Size"), Global::getMessage("HintEquipmentFullGrade_1"));
        return;
    }
    refreshFor(slot);
}

void onClickCurrEquip(int slot)
{
    if (mRoot && slot >= 1 && slot <= 3)
        selectEquipSlot(slot);
}

// Enhance opens without conditions. Compose needs tollgate 5 and a piece with a next grade, tested
// in that order, so before tollgate 5 the unlock toast is the one shown.
void onClickMainButton(int tab)
{
    if (!mRoot)
        return;
    if (tab == kEnhance) {
        applyMode(kEnhance);
        return;
    }
    if (TollgateData::getLastUnlock() < kComposeUnlock) {
        CommonFunc::showToast(at("MainBt1"), string::format(Global::getMessage("HintUnlockEquipUpgrade"), {kComposeUnlockShown}));
        return;
    }
    if (!hasNextGrade(currentItem())) {
        CommonFunc::showToast(at("ZB_Box" + std::to_string(mEquipSlot)), Global::getMessage("HintEquipmentFullGrade_1"));
        return;
    }
    applyMode(kCompose);
}

void onClickTarget()
{
    const CombinePath* p = currentPath();
    if (mRoot && !mBusy && mMode == kCompose && p)
        Global::showItemDetail(p->back().csv->ID);
}

// The main input does not open a deeper level: with a recipe it shows the item's details, without
// one the guide to where it is found. Drilling down goes through onClickInput().
void onClickMainInput()
{
    const CombinePath* p = currentPath();
    if (!mRoot || mBusy || !p)
        return;
    const std::string& id = p->back().csv->Material;
    if (!hasRecipe(id))
        openGuide(id);
    else
        Global::showItemDetail(id);
}

void onClickInput(int which)
{
    CombinePath* p = currentPath();
    if (!mRoot || mBusy || !p || which < 1 || which > 2)
        return;
    // Taken as a copy, which stays valid when push_back() below moves the path's levels.
    const CombineInput in = p->back().material[static_cast<size_t>(which - 1)];
    if (in.need <= 0)
        return;
    if (!hasRecipe(in.id)) {
        openGuide(in.id);
        return;
    }
    fill("Drop0", Global::showItemIcon(p->back().csv->ID));
    // hasRecipe() has just found this row, so csv is not null. The main input on the next line may
    // be null when the bag has none; the view then shows 0/1.
    CombineLevel deeper{Global::EquipCsv.find(in.id), nullptr, {}};
    deeper.equip = EquipData::getOneEquipByID(deeper.csv->Material);
    count(deeper);
    p->push_back(deeper);
    drawComposeView();
}

void onClickBranch()
{
    if (!mRoot || mBusy || mBranches.size() < 2)
        return;
    // Switches between branches 1 and 2, then cuts the newly chosen path to its first level, so an
    // earlier drill-down there is not resumed.
    mBranch = mBranch == 1 ? 2 : 1;
    if (auto* p = currentPath())
        p->resize(1);
    drawComposeView();
}

void onClickBackToFirst()
{
    if (!mRoot)
        return;
    fill("Drop0", nullptr);
    if (auto* p = currentPath())
        p->resize(1);
    drawComposeView();
}

void onClickBreadcrumb(int button)
{
    CombinePath* p = currentPath();
    if (!mRoot || mBusy || !p)
        return;
    const int n = static_cast<int>(p->size());
    if (button >= n)
        return;
    // The first level to drop. With five levels the crumbs show 3, 4 and 5; button 1 gives 4, so
    // three levels stay and level 3 is shown. Button 3 gives 6 and changes nothing. The check
    // above stops buttons beyond the path's length.
    const int from = std::max(n - 2, 1) + button;
    p->resize(static_cast<size_t>(from - 1));
    if (p->size() == 1)
        fill("Drop0", nullptr);
    drawComposeView();
}

void onClickStartGame()
{
    CombinePath* p = currentPath();
    if (!mRoot || mBusy || !p || !mHero)
        return;
    const CombineLevel& last = p->back();
    // All inputs are checked before giving up, so every missing one shakes on the same press and
    // not just the first.
    bool shook = false;
    if (!last.equip) {
        shake("Drop2");
        shook = true;
    }
    const char* const boxes[] = {"Drop4", "Drop3"};
    std::vector<std::string> cost;
    for (int n = 0; n < 2; ++n) {
        const CombineInput& in = last.material[static_cast<size_t>(n)];
        if (in.need <= 0)
            continue;
        if (in.has < in.need) {
            shake(boxes[n]);
            shook = true;
            continue;
        }
        // Only equipment goes into the cost list, as the uuids of the first items found. The index
        // stays in range because has is the size of equips and was just found to be at least need.
        for (long long i = 0; in.kind == 1 && i < in.need; ++i)
            if (const auto& uuid = in.equips[static_cast<size_t>(i)]->getUUID())
                cost.push_back(*uuid);
    }
    // The order matters: shook is true whenever last.equip is null, so the second test is reached
    // only with a piece to read.
    if (shook || !last.equip->getUUID())
        return;
    // The lesson counts as done once the player presses compose, whatever the server answers.
    if (GuildHelper::needGuildEquipCompose()) {
        MainUI::showClipOnUI(nullptr);
        GuildHelper::setTollateId(1006);
    }
    // On the first level the piece is worn, so the request names the hero; deeper it lies in the
    // bag and no hero is sent. Both flags are plain copies because the answer arrives later, when
    // the reference to the level may no longer be valid.
    const bool oneLevel = p->size() == 1;
    const bool second = last.material[1].need > 0;
    Server::combine(oneLevel ? std::optional<std::string>(mHero->getID()) : std::nullopt, *last.equip->getUUID(), last.csv->ID, cost,
                    [oneLevel, second](int status, const engine::Json& answer) {
                        if (status != 0) {
                            Global::showMessageConfirmWithID(Server::errorKey(answer));
                            return;
                        }
                        // The player may have closed the dialog before the answer came; there is
                        // then nothing to animate.
                        if (!mRoot)
                            return;
                        // Set before the animation starts, since playOnce() may run its callback
                        // at once and composeDone() clears the flag. The chain is light line, then
                        // ball, then composeDone(); the second line has no callback and holds
                        // nothing up.
                        mBusy = true;
                        auto centre = at("CenterNode");
                        const engine::Vec2 below{0.f, -62.f * Global::scaleFactor};
                        playOnce(centre, "eff_ui_light_line", below, [oneLevel] {
                            playAudio("EquipCompose");
                            playOnce(at("Box1"), "eff_ui_light_ball", {}, [oneLevel] { composeDone(oneLevel); });
                        });
                        if (second)
                            playOnce(centre, "eff_UI_linght_line2", below, {});
                        fill("Drop0", nullptr);
                    });
}

void onClickChangeCharacter()
{
    auto scene = engine::Director::getInstance().getRunningScene();
    if (!mRoot || !scene)
        return;
    auto detour = CommonFunc::createMaskLayer();
    scene->addChild(detour, kDetourZ);
    // Copies the opening and the selection now, because by the time the player comes back another
    // show() or reset() may have changed the shared state.
    const Opening opened = mOpened;
    const int equip = mEquipSlot, team = mTeamSlot, m = mMode;
    std::weak_ptr<MaskLayer> weak = detour;
    ChangeCharacterUI::mCancelCallback = [weak, opened, equip, team, m] {
        if (auto mask = weak.lock())
            mask->removeFromParent();
        show(equip, opened.hero, opened.keepRecipe, opened.onClose, team, m);
    };
    // Closes without calling onClose, since the player is only away for a while. The callback
    // above passes the same onClose to show(), so it still runs when the reopened dialog is
    // cancelled. mRoot must be null by then, or show() would return at once.
    close(false);
    ChangeCharacterUI::show(detour);
}

// This is the one way out that calls onClose. It is refused while a compose animation runs.
void onClickCancel()
{
    if (!mRoot || mBusy)
        return;
    close(true);
}

void reset()
{
    // The dialog goes first, without telling the caller; then the state that close() leaves behind
    // is cleared, including the stored recipe paths and the references to the hero.
    close(false);
    mBranches.clear();
    mBranch = 1;
    mOpened = {};
    mHero.reset();
    mMode = kCompose;
    mTeamSlot = 1;
    mEquipSlot = 1;
    mKeepOnce = false;
}

}  // namespace EquipCombineView

namespace ItemView {

void showEquipCombineView(int equipSlot, const OwnedTowerPtr& hero, bool keepRecipe, std::function<void(bool)> onClose,
                          int heroSlot, int mode)
{
    EquipCombineView::show(equipSlot, hero, keepRecipe, std::move(onClose), heroSlot, mode);
}

}  // namespace ItemView
