// The bag's and the equipment list's cells: pooled layouts filled in full on every use, and the
// icon-tap layer that opens an icon's popup only inside the list's visible area.
#include "ui/ItemView.hpp"

#include "account/Equip.hpp"
#include "core/CCBPool.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "engine/Director.hpp"
#include "engine/Events.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace ItemView {
namespace {

// The value as the cells write it: whole numbers bare, others to one decimal.
std::string value(double v)
{
    // Values within a millionth of a whole number count as whole, so rounding noise adds no
    // decimal: 12.0000001 gives "12" and 12.34 gives "12.3". A value such as 11.96 is not whole,
    // so it is written as "12.0".
    if (std::abs(v - std::round(v)) < 1e-6)
        return std::to_string(static_cast<long long>(std::llround(v)));
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// These cells use only ItemName_1. The other four name labels are hidden on every use, as a pooled
// cell may come back with one showing.
void hideNames(const CCBNodePtr& cell)
{
    for (int i = 2; i <= 5; ++i)
        setOutletShown(cell, "ItemName_" + std::to_string(i), false);
}

void refill(const CCBNodePtr& cell, const std::string& outlet, const engine::NodePtr& piece, float scale)
{
    auto holder = cell->outlet(outlet);
    if (!holder)
        return;
    // Emptied even when there is no new piece, so a reused cell cannot keep its last icon. For
    // "ItemIcon" this also removes the touch layer that attachDetailLayer added, so refilling must
    // come before attaching.
    holder->removeAllChildren();
    if (!piece)
        return;
    piece->setScale(scale);
    holder->addChild(piece);
}

// The button handlers are made before the cell exists, so they share a weak pointer that is filled
// in later. If the cell is gone or lacks the outlet, no tip shows.
void tipOver(const std::shared_ptr<std::weak_ptr<CCBNode>>& weak, const std::string& outlet, const std::string& key)
{
    if (auto cell = weak->lock())
        if (auto node = cell->outlet(outlet))
            CommonFunc::showToast(node, Global::getMessage(key));
}

// The entry whose icon holds the point, first in list order; none outside the list's view.
const IconTap* hit(const std::vector<IconTap>& entries, const PtInView& ptInView, engine::Vec2 point)
{
    // An empty ptInView means there is no visible area to respect, and every point is accepted.
    if (ptInView && !ptInView(point.x, point.y))
        return nullptr;
    for (const auto& entry : entries) {
        if (!entry.icon || !entry.icon->getParent())
            continue;
        // An icon's box is in its parent's coordinates, so the point is converted separately for
        // each entry. This lets one list hold icons from different holders. A point exactly on an
        // edge is a miss.
        const engine::Vec2 p = entry.icon->getParent()->convertToNodeSpace(point);
        const engine::Rect box = entry.icon->getBoundingBox();
        if (p.x > box.getMinX() && p.x < box.getMaxX() && p.y > box.getMinY() && p.y < box.getMaxY())
            return &entry;
    }
    return nullptr;
}

// The shared body of the piece and material cells; piece selects the text keys and the icon. Every
// outlet that differs between uses is set explicitly, because the pool may return a cell in the
// state its last user left.
CCBNodePtr bagCell(const std::string& id, const PtInView& ptInView, std::function<void()> select, bool piece)
{
    engine::logDebug("id:" + id);
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    owner->set("onClickSelectEquipButton", [select = std::move(select)] {
        if (select)
            select();
    });
    // The sheet is loaded before the layout is allocated, so that its frames are there when the
    // cell needs them.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/ItemView.plist");
    auto cell = CCBPool::allocAutoDealloc(CCBResource::UI::DEPOT_TAB2, owner.get(), [] {});
    setOutletCaptions(cell, {{"GreenCaption", "HintUiBag_5"}, {"SelectCaption", "HintUiAssist_1"}});
    hideNames(cell);
    setOutletShown(cell, "ItemName_1", true);
    setOutletText(cell, "ItemName_1", Global::getMessage((piece ? "TowerName_" : "MaterialName_") + id));
    setOutletText(cell, "MaterialDescribe", Global::getMessage((piece ? "TowerDescription_" : "MaterialDescribe_") + id));
    auto icon = piece ? Global::showTowerPieceIcon(id) : Global::showMaterialIcon(id);
    // A piece's diamond is drawn a little smaller, so the count has room in the slot's corner beside it.
    refill(cell, "ItemIcon", icon, icon && Global::isFragment(*icon) ? 0.62f : 0.7f);
    for (const char* hidden : {"SkillNode1", "SelectNode", "SelectEquipButton", "EquipNode", "ItemLayer"})
        setOutletShown(cell, hidden, false);
    for (const char* shown : {"LevelNode", "EquipBagNode", "EquipGreenTitle", "EquipBagButton"})
        setOutletShown(cell, shown, true);
    if (icon)
        attachDetailLayer(cell, ptInView, {{icon, [id] { Global::showItemDetail(id); }}});
    return cell;
}

} // namespace

// Fills a pooled cell for one piece of equipment, or returns null when there is none. The handlers
// copy the id, level and UUID, so they keep what the cell showed when it was filled even if the
// equipment changes later.
CCBNodePtr createEquipGridNew(const EquipPtr& equip, const PtInView& ptInView, bool worn,
                              std::function<void(const std::string& uuid)> select)
{
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    if (!equip)
        return nullptr;
    // The tips find the cell through this, once it exists.
    auto weak = std::make_shared<std::weak_ptr<CCBNode>>();
    const std::string id = equip->getEquipID();
    const int slot = equip->getSlot();
    const int level = equip->getCurrLevel();
    owner->set("onClickEquipViewButton", [id, level] {
        Global::playButtonSound();
        showEquipDetail(id, level);
    });
    // Equipment without a UUID reports an empty string to select.
    owner->set("onClickSelectEquipButton", [uuid = equip->getUUID().value_or(""), select = std::move(select)] {
        if (select)
            select(uuid);
    });
    // The tip depends on the slot just as the stat icons further down do: slot 2, slot 3 and
    // everything else. The two choices must be changed together, or a tip would explain a
    // different stat from the one drawn.
    owner->set("onClickControlButton1", [weak, slot] {
        tipOver(weak, "ControlButton1", slot == 2 ? "ArmorClass" : slot == 3 ? "SpellResistance" : "SpeedRate");
    });
    owner->set("onClickControlButton2", [weak, slot] {
        tipOver(weak, "ControlButton2", slot == 2 ? "CritRate" : slot == 3 ? "HealthPoint" : "HitRate");
    });
    // The price key is its own Chinese text; its row gives the English.
    owner->set("onClickControlButton", [weak] { tipOver(weak, "ControlButton", "售价"); });
    owner->set("onClickAttackIcon", [weak] { tipOver(weak, "AttackIcon", "DamageRate"); });
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/ItemView.plist");
    auto cell = CCBPool::allocAutoDealloc(CCBResource::UI::DEPOT_TAB1, owner.get(), [] {});
    setOutletCaptions(cell, {{"SelectCaption", "HintUiAssist_1"}, {"EquipWorn", "HintEquiped"}});
    *weak = cell;

    hideNames(cell);
    setOutletText(cell, "ItemName_1", Global::getMessage("EquipName_" + id));
    // EquipBagNode and EquipNode are alternatives, so both are set every time: a reused cell may
    // have last shown the other one.
    setOutletShown(cell, "EquipBagNode", !worn);
    setOutletShown(cell, "EquipNode", worn);
    auto icon = Global::showEquipmentIcon(id);
    refill(cell, "ItemIcon", icon, 0.7f);
    setOutletText(cell, "lv1", "Lv" + std::to_string(level));
    // Inside the piece's own frame, where the slot's frame line and the icon's would cross it.
    if (auto label = cell->outlet<engine::Label>("lv1"); label && icon)
        Global::placeLevelInSlot(*label, *icon);
    setOutletShown(cell, "ItemLevel", false);
    setOutletText(cell, "AttackPoint", value(equip->getAttack()));
    setOutletText(cell, "SellPrice", std::to_string(equip->getCsv().SellPrice));
    setOutletShown(cell, "SellPrice", true);

    // Null when the table has no such skill. The name is then cleared, the picture holder emptied
    // and no skill popup attached.
    const auto* skill = Global::TowerSkillCsv.find(equip->getSkillID());
    setOutletShown(cell, "SkillName2", true);
    setOutletText(cell, "SkillName2", skill ? Global::getMessage("TowerSkillName_" + skill->SkillID) : "");
    engine::SpritePtr skillPicture = skill ? skillIcon(skill->SkillFile, equip->getClass()) : nullptr;
    // The skill's picture reads at this side whatever size its sheet draws it.
    constexpr float kSkillSide = 40.f;
    // The longer side is scaled to 40 and the proportions are kept: an 80 by 64 picture gets a
    // scale of 0.5 and is drawn 40 by 32. With no picture the side is 0, and the scale falls back
    // to 1 instead of dividing by it.
    const engine::Size drawn = skillPicture ? skillPicture->getContentSize() : engine::Size{};
    const float side = std::max(drawn.width, drawn.height);
    refill(cell, "Ability", skillPicture, side > 0.f ? kSkillSide / side : 1.f);
    // The holder's own scale would multiply the picture's, so it is set to 1 to make the computed
    // size hold.
    if (auto ability = cell->outlet("Ability"))
        ability->setScale(1.f);

    setOutletShown(cell, "SelectNode", false);
    // All six stat icons are hidden first and then the slot's pair is shown, so nothing remains
    // from a cell last used for another slot.
    for (const char* stat : {"Speed", "Attack", "Crit", "Physicaldefense", "Magicdefense", "Toughness"})
        setOutletShown(cell, stat, false);
    if (slot == 3) {
        setOutletShown(cell, "Attack", true);
        setOutletShown(cell, "Magicdefense", true);
    } else if (slot == 2) {
        setOutletShown(cell, "Crit", true);
        setOutletShown(cell, "Physicaldefense", true);
    } else {
        setOutletShown(cell, "Speed", true);
        setOutletShown(cell, "Toughness", true);
    }
    setOutletText(cell, "ScoreIncrease", value(equip->getPMAttrBySlot()));
    setOutletText(cell, "ScoreIncrease2", value(equip->getHCAttrBySlot()));

    std::vector<IconTap> taps;
    if (icon)
        taps.push_back({icon, [id, level] { showEquipDetail(id, level); }});
    if (skillPicture && skill) {
        // The handler keeps plain pointers to the skill and equipment rows, so both must stay in
        // place for as long as the cell can be tapped.
        const auto* equipRow = &equip->getCsv();
        taps.push_back({skillPicture, [skill, equipRow] { showSkillDetail(*skill, *equipRow); }});
    }
    // Attached last, since the layer lives in "ItemIcon" and an earlier one would be removed by
    // refill.
    if (!taps.empty())
        attachDetailLayer(cell, ptInView, std::move(taps));
    return cell;
}

CCBNodePtr createTowerPiece(const std::string& pieceId, const PtInView& ptInView, std::function<void()> select)
{
    return bagCell(pieceId, ptInView, std::move(select), true);
}

CCBNodePtr createMaterialItem(const std::string& materialId, const PtInView& ptInView, std::function<void()> select)
{
    return bagCell(materialId, ptInView, std::move(select), false);
}

// Makes icons tappable through one layer placed in the cell's "ItemIcon". The entries may sit in
// other holders, because hit tests each in its own parent. Without a cell or that outlet nothing
// is attached.
void attachDetailLayer(const CCBNodePtr& cell, const PtInView& ptInView, std::vector<IconTap> entries)
{
    auto holder = cell ? cell->outlet("ItemIcon") : nullptr;
    if (!holder)
        return;
    auto layer = engine::Layer::create();
    holder->addChild(layer);
    auto listener = engine::EventListenerTouchOneByOne::create();
    struct State {
        std::vector<IconTap> entries;
        PtInView ptInView;
        // Points into entries of the same State. That vector is not changed after creation, so the
        // pointer stays valid between the start and the end of a touch.
        const IconTap* pressed = nullptr;
    };
    auto state = std::make_shared<State>(State{std::move(entries), ptInView, nullptr});
    // Only a touch that starts on an icon inside the visible area is claimed; others return false
    // and go on to the listeners behind.
    listener->onTouchBegan = [state](engine::Touch& touch) {
        state->pressed = hit(state->entries, state->ptInView, touch.getLocation());
        return state->pressed != nullptr;
    };
    listener->onTouchEnded = [state](engine::Touch& touch) {
        // Taken and cleared before the popup runs, so no press is left over for the next touch.
        const IconTap* pressed = std::exchange(state->pressed, nullptr);
        // The touch must end on the icon where it began, and still inside the visible area. A
        // finger that slides off and lifts elsewhere opens nothing.
        if (pressed && hit(state->entries, state->ptInView, touch.getLocation()) == pressed && pressed->run)
            pressed->run();
    };
    listener->onTouchCancelled = [state](engine::Touch&) { state->pressed = nullptr; };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer.get());
}

} // namespace ItemView
