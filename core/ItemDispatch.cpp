// Which kind an item id is, tried in the game's order, for its icon, its name and its popup.
#include "core/ItemIcons.hpp"

#include "core/CommonFunc.hpp"
#include "core/GlobalText.hpp"
#include "core/LoadingScene.hpp"
#include "core/ScriptError.hpp"
#include "core/StringUtil.hpp"
#include "data/Tables.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Log.hpp"
#include "engine/SpriteFrameCache.hpp"

namespace Global {
namespace {

// Decides what an item id stands for and passes it on to the matching icon, name or popup. The id
// tables are asked in a fixed order and the first hit wins, so moving a test can change the result
// for an id that fits two kinds. Ids that fit nothing are logged and give a null icon, an empty
// name or no popup. Further entry points choose by a number instead: the piece kind of a drop row,
// or the reward kind given to setItemIcon.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

void noKind(std::string_view id) { cclog("itemID:" + std::string(id)); }

} // namespace

engine::NodePtr showItemIcon(std::string_view id, std::optional<long long> count)
{
    if (EquipCsv.find(id))
        return showEquipmentIcon(id, count);
    if (TowerCsv.find(id))
        return showTowerIcon(id);
    if (TowerPieces.find(id))
        return showTowerPieceIcon(id);
    if (ToolCsv.find(id))
        return showToolIcon(id, count);
    // Any id beginning with a capital "Gold" is accepted here, such as "Gold500", but in lower
    // case only the exact "gold".
    if (id == "gold" || startsWith(id, "Gold"))
        return showGoldIcon(count);
    if (id == "Diamonds")
        return showDiamondIcon(count);
    if (id == "PlayerExp")
        return showPlayExp(count);
    // Passing false asks for the single fragment look even when the count is above one.
    if (Material.find(id))
        return showMaterialIcon(id, count, false);
    noKind(id);
    return nullptr;
}

std::string getItemName(std::string_view id)
{
    if (EquipCsv.find(id))
        return getMessage("EquipName_" + std::string(id));
    // A hero's name hangs on its prototype, so all rows sharing a prototype share one name.
    if (const auto* hero = TowerCsv.find(id))
        return getMessage("TowerName_" + hero->Prototype);
    if (TowerPieces.find(id))
        return getMessage("TowerName_" + std::string(id));
    // Tools are named only through this list. A tool id outside it goes on to the material table
    // and, if absent there too, ends in the log with an empty name.
    static const std::pair<std::string_view, const char*> kNamed[] = {
        {"DJ202", "ShopItemName_Freeze_1"}, {"DJ003", "ShopItemName_Bomb_1"},
        {"DJ011", "ShopItemName_RefreshCard_1"}, {"DJ012", "ShopItemName_TollgateCard_1"},
        {"DJ016", "GiftCardInfo"}, {"gold", "Gold"}, {"Diamonds", "DiamondInfo"},
    };
    for (auto [named, key] : kNamed)
        if (id == named)
            return getMessage(key);
    if (Material.find(id))
        return getMessage("MaterialName_" + std::string(id));
    noKind(id);
    return {};
}

void showItemDetail(std::string_view id, std::optional<long long> amount)
{
    const std::string text(id);
    // The popups are hooks that may be unset; an unset one is skipped silently.
    auto call = [](const auto& fn, auto&&... args) {
        if (fn)
            fn(std::forward<decltype(args)>(args)...);
    };
    if (EquipCsv.find(id))
        return call(itemViews.showEquipDetail, text, 1);
    if (TowerCsv.find(id))
        return call(itemViews.showTowerDetail, text);
    // A hero fragment opens the popup of the hero it is composed into.
    if (const auto* piece = TowerPieces.find(id))
        return call(itemViews.showTowerDetail, piece->Compose);
    if (id == "gold")
        return call(itemViews.showGoldDetail, amount);
    // Tools are recognised by their prefix here, not by a table row as in showItemIcon.
    if (startsWith(id, "DJ"))
        return call(itemViews.showToolDetail, text);
    if (id == "Diamonds")
        return call(itemViews.showResDetail, 2, amount);
    if (id == "PlayerExp")
        return call(itemViews.showExpDatail, amount);
    if (Material.find(id))
        return call(itemViews.showMaterialGuide, text);
    noKind(id);
}

// Splits an id into base and level at its last "L": "ABL12" gives "AB" and 12. An id that is
// itself an equipment row is not split, and neither is one with nothing before the "L".
std::optional<LevelledEquipment> levelledEquipment(std::string_view id)
{
    const auto l = id.rfind('L');
    if (EquipCsv.find(id) || l == std::string_view::npos || l == 0)
        return std::nullopt;
    const std::string_view digits = id.substr(l + 1);
    // One to three digits and nothing else may follow. This keeps std::stoi from throwing on text
    // or on a number too large for an int.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return LevelledEquipment{std::string(id.substr(0, l)), std::stoi(std::string(digits))};
}

engine::NodePtr showTreasureIcon(std::string_view dropId)
{
    const auto* row = TollgateDrop.find(dropId);
    // The row is dereferenced right below, so the id must exist in the drop table.
    gameAssert(row != nullptr, std::string(dropId));
    // The count of 1 passed in some cases draws no badge, as the builders show one only above 1.
    // The hero case checks its table first because showTowerIcon asserts that the row exists.
    switch (row->IsPieces) {
    case 0: return showMaterialIconByModel(row->ModelID, row->Star);
    case 1: return showTowerPieceIcon(dropId, 1);
    case 2:
        // The drop table also grants heroes of types without rows ("T1604_1"): no icon, and a log line.
        if (!TowerCsv.find(dropId)) {
            engine::logError("drop hero \"" + std::string(dropId) + "\" has no row in TowerCsv");
            return nullptr;
        }
        return showTowerIcon(dropId);
    case 3: return showEquipmentIcon(dropId, 1);
    case 4: return showEquipmentPieceIcon(dropId, 1, false);
    default: return nullptr;
    }
}

engine::NodePtr setItemIcon(const engine::NodePtr& parent, long long kind, std::string_view id, long long amount)
{
    engine::NodePtr icon;
    switch (kind) {
    case 1: icon = showGoldIcon(amount); break;
    case 2: icon = showDiamondIcon(amount); break;
    case 3: icon = showPowerIcon(amount); break;
    // Kinds 4 to 7 share one path: the id alone decides the icon, which may be null for an unknown
    // id.
    case 4:
    case 5:
    case 6:
    case 7: icon = showItemIcon(id, amount); break;
    case 8: icon = showSuccessIcon(amount); break;
    default: return nullptr;
    }
    // A null parent is allowed; the caller then gets the icon back unattached.
    if (icon && parent)
        parent->addChild(icon);
    return icon;
}

engine::NodePtr setItemIcon(const engine::NodePtr& parent, std::string_view kind, std::string_view id, long long amount)
{
    // Kinds also arrive as text; one that is not a whole number gives no icon.
    const auto number = string::toWhole(kind);
    if (!number)
        return nullptr;
    return setItemIcon(parent, *number, id, amount);
}

engine::ArmaturePtr showTowerIconWithoutFrame(std::string_view heroId, std::optional<float> scale)
{
    const auto* row = TowerCsv.find(heroId);
    gameAssert(row != nullptr, "showTowerIconWithoutFrame id:" + std::string(heroId));
    // The armature file and the equipment sheet are loaded first, because creating the armature
    // and adding displays refer to them by name.
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(row->ModelFile);
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("tower/" + row->Prototype + "/equip.plist");
    auto armature = engine::Armature::create(row->ModelID);
    // Pairs each basic equipment id of the hero with the bone that carries it. A slot without an
    // equipment row or without its bone is left as the model has it.
    const std::pair<const std::string*, const char*> slots[] = {
        {&row->BaseWeapon, "MainHand"}, {&row->BaseOffWeapon, "OffHand"}, {&row->BaseHat, "Helmet"}};
    for (auto [equipId, boneName] : slots) {
        const auto* equip = EquipCsv.find(*equipId);
        auto bone = armature->getBone(boneName);
        if (!equip || !bone)
            continue;
        // The display is put at index 0 and then selected, so the bone shows the new picture.
        bone->addDisplay(equip->ModelID, 0);
        bone->changeDisplayWithIndex(0);
    }
    if (auto head = armature->getBone("Head")) {
        head->addDisplay("bangdingdian_" + row->ModelID + ".png", 0);
        head->changeDisplayWithIndex(0);
    }
    if (scale)
        armature->setScale(*scale);
    // The figure serves as a still picture, so its animation is stopped.
    armature->getAnimation().stop();
    return armature;
}

}  // namespace Global
