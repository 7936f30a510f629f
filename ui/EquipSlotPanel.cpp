// The equipment panels of the hero screen.
#include "ui/EquipSlotPanel.hpp"

#include "account/Equip.hpp"
#include "account/OwnedTower.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "core/StringUtil.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/Audio.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/CharacterTipsUI.hpp"
#include "ui/EquipmentUI.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"

#include <array>
#include <memory>
#include <vector>

namespace EquipSlotPanel {
namespace {

// The oils open at tollgate 2.
constexpr long long kOilUnlock = 2;
// Compared with "greater than", unlike the oils' limit: at 4 no panel shows the ready mark, at 5
// it can.
constexpr long long kReadyUnlock = 4;
// The one-key flash in a panel's icon holder: a redraw of the icon leaves it to play its course.
constexpr int kFlashTag = 7301;

// The layout gets a bare pointer to the callback table, so the table is kept here beside it. The
// mark is held weakly because its parent node owns it: once that is gone, refresh finds it empty
// and can make another.
struct Panel {
    CCBNodePtr ccb;
    std::shared_ptr<engine::LayoutCallbackTable> owner;
    std::weak_ptr<engine::Node> readyMark;
    bool opening = false;
};
std::array<Panel, 3> mPanels;

// slot must be 1 to 3; the public functions check it before they come here.
Panel& at(int slot) { return mPanels[static_cast<size_t>(slot - 1)]; }

// Looked up at each use, so a button acts on the hero in focus when it is pressed, not when the
// panel was built.
OwnedTowerPtr hero() { return PlayerData::getMainTowerBySlot(CharacterMainUI::FocusedTowerSlot); }

// Null without a hero, for a slot outside 1 to 3 or when nothing is worn there.
EquipPtr pieceOf(const OwnedTowerPtr& owner, int slot)
{
    return owner && slot >= 1 && slot <= 3 ? owner->mEquips[static_cast<size_t>(slot - 1)] : nullptr;
}

engine::ArmaturePtr effect(const std::string& name) { return Global::createUIEffect(name); }

// Not a plain query: when the answer is yes it also shows the player the unlock hint, over the
// panel's Botton1 if the panel is built.
bool locked(int slot)
{
    if (TollgateData::getLastUnlock() >= kOilUnlock)
        return false;
    CommonFunc::showToast(at(slot).ccb ? at(slot).ccb->outlet("Botton1") : nullptr,
                          string::format(Global::getMessage("HintUnlockWeaponOil"), {kOilUnlock}));
    return true;
}

void onReplace(int slot)
{
    // Hero and piece are read inside the callback, once pending level-ups are dealt with, and the
    // screen is checked again because it may have closed by then.
    CharacterMainUI::commitLevelUps([slot] {
        auto owner = hero();
        if (!owner || !CharacterMainUI::getPanel())
            return;
        // Both are set before either way of opening below, as the equipment screen is given only
        // the slot, not the piece.
        EquipmentUI::mEquip = pieceOf(owner, slot);
        EquipmentUI::mTower = owner;
        // Embedded, the hero screen is only hidden and comes back when the equipment screen
        // closes. It is fetched anew then, so nothing happens if it has gone meanwhile.
        if (CharacterMainUI::isEmbedded()) {
            auto root = CharacterMainUI::getPanel();
            root->setVisible(false);
            EquipmentUI::show({CharacterMainUI::FocusedTowerSlot, CharacterMainUI::embedParent()}, [] {
                if (auto again = CharacterMainUI::getPanel()) {
                    again->setVisible(true);
                    CharacterMainUI::refreshTowerInfo(CharacterMainUI::FocusedTowerSlot);
                }
            });
            return;
        }
        MainUI::showUI(EquipmentUI::panel(), engine::Json{{"slot", CharacterMainUI::FocusedTowerSlot}});
    });
}

void onEnhance(int slot)
{
    if (locked(slot))
        return;
    CharacterMainUI::commitLevelUps([slot] { CharacterMainUI::showCombineView(slot, false, 2); });
}

void onOil(int slot)
{
    if (locked(slot) || at(slot).opening)
        return;
    // Set until the callback runs, so further taps during the commit do not open a second dialog.
    at(slot).opening = true;
    CharacterMainUI::commitLevelUps([slot] {
        at(slot).opening = false;
        if (auto piece = pieceOf(hero(), slot))
            CharacterTipsUI::showWeaponOilDialog(piece, slot);
    });
}

// The handlers capture the slot number and no panel, so they hold nothing alive and test whether
// the panel still exists when they run.
std::shared_ptr<engine::LayoutCallbackTable> bind(int slot)
{
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    owner->set("onClickEquipButton", std::function<void()>([slot] { onReplace(slot); }));
    owner->set("onClickSkillButton", std::function<void()>([slot] {
                   auto piece = pieceOf(hero(), slot);
                   if (piece && at(slot).ccb)
                       CommonFunc::showToast(at(slot).ccb->outlet("SkillButton"), Global::getMessage("TowerSkillDescription_" + piece->getSkillID()));
               }));
    owner->set("onClickIcon1", std::function<void()>([slot] {
                   if (at(slot).ccb)
                       CommonFunc::showToast(at(slot).ccb->outlet("Icon1"), Global::getMessage("DamageRate"));
               }));
    // Bound but without effect: a tap on this icon shows no hint, unlike its two neighbours.
    owner->set("onClickIcon2", std::function<void()>([] {}));
    owner->set("onClickIcon3", std::function<void()>([slot] {
                   if (at(slot).ccb)
                       CommonFunc::showToast(at(slot).ccb->outlet("Icon3"), Global::getMessage("HitRate"));
               }));
    owner->set("onClicksyntheticButton", std::function<void()>([slot] { onOil(slot); }));
    owner->set("onClickBotton1", std::function<void()>([slot] { onEnhance(slot); }));
    return owner;
}

}  // namespace

void build(int slot)
{
    if (slot < 1 || slot > 3)
        return;
    Panel& p = at(slot);
    // A second call does not rebuild the layout, it only brings it up to date.
    if (p.ccb) {
        refresh(slot);
        return;
    }
    auto holder = CharacterMainUI::outlet("EquipNode" + std::to_string(slot));
    if (!holder)
        return;
    // Made before the layout, which is handed a pointer to it.
    p.owner = bind(slot);
    p.ccb = CCBNode::create(CCBResource::UI::CHARACTER_EQUIP, p.owner.get());
    if (!p.ccb)
        return;
    // The callback is stored on the node itself, so a strong pointer in it would keep the node
    // alive for good.
    std::weak_ptr<engine::Node> weak = p.ccb->node();
    p.ccb->node()->setOnExitCallback([slot, weak] {
        Panel& gone = at(slot);
        // Clears the entry only if it still holds this very node and the node has no parent. An
        // old node's exit thus cannot wipe a newer panel, and a panel that is still attached keeps
        // its entry.
        if (gone.ccb && gone.ccb->node() == weak.lock() && !gone.ccb->node()->getParent())
            gone = {};
    });
    holder->removeAllChildren();
    holder->addChild(p.ccb->node());
    refresh(slot);
    // The oil and compose lessons lead through the first panel's enhance button.
    if (GuildHelper::needGuildEquipAddExp()) {
        // Only the first panel of the first team slot is pointed at; other builds leave the guide
        // as it is.
        if (CharacterMainUI::FocusedTowerSlot == 1 && slot == 1)
            MainUI::showClipOnUI(p.ccb->outlet("Botton1"));
    } else if (GuildHelper::needGuildEquipCompose()) {
        // The lesson belongs to one particular hero, so the focus moves there before its button is
        // highlighted.
        if (CharacterMainUI::FocusedTowerSlot != PlayerData::getComTowerIndex())
            CharacterMainUI::focusTowerSlot(PlayerData::getComTowerIndex());
        // Reached from the build of any slot; if panel 1 does not exist yet, nothing is
        // highlighted.
        if (auto first = panel(1))
            MainUI::showClipOnUI(first->outlet("Botton1"));
    }
}

void refresh(int slot)
{
    if (slot < 1 || slot > 3)
        return;
    Panel& p = at(slot);
    auto owner = hero();
    auto piece = pieceOf(owner, slot);
    if (!p.ccb || !owner)
        return;
    // An empty slot hides the whole panel and leaves its old contents; the next piece makes it
    // visible and overwrites them.
    p.ccb->node()->setVisible(piece != nullptr);
    if (!piece)
        return;
    const auto& row = piece->getCsv();
    const auto* skill = Global::TowerSkillCsv.find(row.Skill);
    setOutletText(p.ccb, "EquipName", Global::getMessage("EquipName_" + row.ID));
    setOutletText(p.ccb, "SkillName", skill ? Global::getMessage("TowerSkillName_" + skill->SkillID) : "");
    if (auto icon = p.ccb->outlet("EqupIcon")) {
        // Walks a copy of the list, since removing a child changes the original.
        for (const auto& child : std::vector<engine::NodePtr>(icon->getChildren()))
            if (child->getTag() != kFlashTag)
                child->removeFromParent();
        if (auto picture = Global::showEquipmentIcon(row.ID)) {
            picture->setScale(0.9f);
            icon->addChild(picture);
        }
    }
    if (auto holder = p.ccb->outlet("SkillIcon")) {
        holder->removeAllChildren();
        if (skill)
            if (auto picture = ItemView::skillIcon(skill->SkillFile, piece->getClass()))
                holder->addChild(picture);
        holder->setScale(0.5f);
    }
    setOutletText(p.ccb, "lv1", "LV" + std::to_string(piece->getCurrLevel()));
    setOutletShown(p.ccb, "strongest", false);
    setOutletShown(p.ccb, "Botton1", true);
    setOutletShown(p.ccb, "synthetic", true);
    if (auto main = p.ccb->outlet("MainNode"))
        main->setLocalZOrder(10000);
    // The mark needs a piece that can be composed or upgraded at the hero's level, and the
    // tollgate limit passed as well.
    const bool ready = (piece->needShowCombineEffect(&row) || piece->judgeCanUpgrade(owner->getCurrLevel())) &&
                       TollgateData::getLastUnlock() > kReadyUnlock;
    auto mark = p.readyMark.lock();
    // The effect is made the first time it is needed and from then on only shown or hidden, so
    // refreshes do not stack copies.
    if (ready && !mark)
        if (auto place = p.ccb->outlet("CombineMark"); place && place->getParent())
            if (auto made = effect("eff_ui_button_yaoyiyao")) {
                made->setPosition(place->getPosition());
                // Added beside CombineMark and not under it, because CombineMark is hidden below
                // and would hide its children too.
                place->getParent()->addChild(made, place->getLocalZOrder());
                p.readyMark = made;
                mark = made;
            }
    if (mark)
        mark->setVisible(ready);
    setOutletShown(p.ccb, "CombineMark", false);
    auto better = owner->getBestEquip(slot);
    auto point = p.ccb->outlet("addPoint");
    if (point) {
        // Pieces are compared by UUID, so another copy of the same equipment still counts as a
        // better one when getBestEquip picks it.
        const bool shows = better && better->getUUID() != piece->getUUID();
        if (!shows)
            point->removeAllChildren();
        else if (point->getChildrenCount() == 0)
            if (auto made = effect("eff_ui_Inscription_Equipment"))
                point->addChild(made);
    }
}

void refreshAll()
{
    for (int slot = 1; slot <= 3; ++slot)
        refresh(slot);
}

CCBNodePtr panel(int slot) { return slot >= 1 && slot <= 3 ? at(slot).ccb : nullptr; }

// Plays over the old icon and swaps the picture midway: the "onEffect" frame calls refresh, which
// spares the child tagged kFlashTag. The effect removes itself when it completes.
void flash(int slot)
{
    auto ccb = panel(slot);
    auto icon = ccb ? ccb->outlet("EqupIcon") : nullptr;
    auto made = icon ? effect("eff_ui_Upgrade_righticon") : nullptr;
    if (!made)
        return;
    made->getAnimation().setFrameEventCallFunc([slot](engine::Armature&, const std::string& event, int) {
        if (event == "onEffect" && pieceOf(hero(), slot))
            refresh(slot);
    });
    made->getAnimation().setMovementEventCallFunc([](engine::Armature& a, engine::MovementEventType type, const std::string&) {
        if (type == engine::MovementEventType::Complete)
            a.removeFromParent();
    });
    icon->addChild(made, 5, kFlashTag);
}

void reset()
{
    for (auto& p : mPanels) {
        // Detached before the entry is cleared; otherwise the holder would keep showing a layout
        // whose callback table is gone.
        if (p.ccb && p.ccb->node()->getParent())
            p.ccb->node()->removeFromParent();
        p = {};
    }
}

}  // namespace EquipSlotPanel
