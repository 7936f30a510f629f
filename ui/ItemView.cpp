// The item detail popups and the drop-kind routing.
#include "ui/ItemView.hpp"

#include "account/Equip.hpp"
#include "account/TollgateData.hpp"
#include "account/OwnedTower.hpp"
#include "account/TowerCollection.hpp"
#include "battle/GameScene.hpp"
#include "battle/LevelStartUI.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "core/LoadingScene.hpp"
#include "core/StringUtil.hpp"
#include "core/TipsLayer.hpp"
#include "core/UIHelper.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TableView.hpp"
#include "ui/MainUI.hpp"
#include "ui/ShownArea.hpp"
#include "ui/WorldMap.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace ItemView {
namespace {

// Sheet of the damage_sort_ frames, used here for the weakness icons of showTowerDetail and the
// heading icon of showDamageSort.
const std::string kAttributeSheet = "ui/icn_attribute.plist";
// Fallback sheet for skillIcon when a class has no hero row, and the sheet the piece frame in
// showEquipDetail comes from.
const std::string kTowerAtlas = "ui/towerAtlas.plist";

// Lets a popup's own buttons close it without keeping it alive.
using Handle = std::shared_ptr<std::weak_ptr<TipsLayer>>;

void close(const Handle& handle)
{
    // The weak pointer is empty until open() has stored the layer and expires once the layer is
    // gone, so closing twice, or before the popup exists, does nothing.
    if (auto layer = handle->lock())
        layer->removeFromParent();
}

// Opens `key` with the callbacks of `owner` on a dimming layer, 60 units above the centre.
Shown open(const std::string& key, engine::LayoutCallbackTable& owner, const Handle& handle)
{
    Global::playButtonSound();
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/ItemView.plist");
    // The callback can be registered before the layer exists because it captures the shared
    // handle, not the layer. The handle's content is filled in further down, before the player can
    // press anything.
    owner.set("onClickCancel", [handle] {
        Global::playButtonSound();
        close(handle);
    });
    // The callback table goes in here, so each caller registers its own button callbacks on owner
    // before it calls open(). Data that depends on the finished layout reaches those callbacks
    // through shared containers filled afterwards.
    auto ccb = CCBNode::create(key, &owner);
    ccb->node()->setPosition(Global::centerPoint + engine::Vec2{0.f, 60.f});
    auto layer = TipsLayer::create(ccb->node());
    *handle = layer;
    return {layer, ccb};
}

// Empties an outlet and puts `piece` in it.
void fill(const CCBNodePtr& ccb, const std::string& outlet, const engine::NodePtr& piece, float scale = 1.f)
{
    // A layout without this outlet is accepted: the piece is dropped and nothing else changes.
    auto holder = ccb->outlet(outlet);
    if (!holder)
        return;
    // The holder is emptied before the null check, so fill(ccb, name, nullptr) is the way to clear
    // an outlet. showTowerDetail relies on this to wipe a slot that may end up with no icon.
    holder->removeAllChildren();
    if (!piece)
        return;
    piece->setScale(scale);
    holder->addChild(piece);
}

engine::SpritePtr frameFrom(const std::string& sheet, const std::string& name)
{
    // The sheet is loaded only when the frame is not cached yet. Frame names are looked up across
    // the whole cache, so a frame of the same name from another loaded sheet is used as it is.
    auto& cache = engine::SpriteFrameCache::getInstance();
    if (!cache.hasFrame(name))
        cache.addSpriteFramesWithFile(sheet);
    return engine::Sprite::createWithSpriteFrameName(name);
}

std::string heroOfClass(int equipmentClass)
{
    // Class 7 gives T0701 and class 12 gives T1201. Sixteen bytes hold even the longest int: one
    // letter, eleven characters, two digits and the terminator make fifteen.
    char id[16];
    std::snprintf(id, sizeof id, "T%02d01", equipmentClass);
    return id;
}

// A stat as the popups write it: whole numbers bare, others to two decimals at most.
std::string number(double value)
{
    // The tolerance absorbs floating point noise, so 3.0000001 is written as 3 and not as 3.00
    // with its zeros cut.
    if (std::abs(value - std::round(value)) < 1e-6)
        return std::to_string(static_cast<long long>(std::llround(value)));
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    // Drops the padding zeros of the fixed two decimals: 1.50 becomes 1.5, while 1.25 stays as it
    // is.
    while (s.back() == '0')
        s.pop_back();
    return s;
}

// The weakness classes of a hero's XiangKe: only the pieces a ";" follows.
std::vector<std::string> weaknessClasses(const std::string& text)
{
    // With "2;5;" the result is 2 and 5. With "2;5" it is only 2, because the text after the last
    // semicolon is never pushed.
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t semi = text.find(';'); semi != std::string::npos; semi = text.find(';', start)) {
        // Two semicolons in a row, or one at the start, would give an empty class, so such pieces
        // are skipped: ";;3;" yields just 3.
        if (semi > start)
            out.push_back(text.substr(start, semi - start));
        start = semi + 1;
    }
    return out;
}

// Outlets a popup's buttons point at after it is built, held weakly with the popup's nodes.
using Outlets = std::shared_ptr<std::map<std::string, std::weak_ptr<engine::Node>>>;

void remember(const Outlets& outlets, const CCBNodePtr& ccb, std::initializer_list<const char*> names)
{
    // Names the layout does not have are left out of the map, and tip() then stays silent for
    // them. Call this after open(), when the outlets exist; the button callbacks already share the
    // same map.
    for (const char* name : names)
        if (auto node = ccb->outlet(name))
            (*outlets)[name] = node;
}

// A tip bubble over a remembered outlet.
void tip(const Outlets& outlets, const std::string& outlet, const std::string& key)
{
    // Two things can be missing: the name was never remembered, or its node has since been
    // destroyed. Either way no toast is shown.
    const auto it = outlets->find(outlet);
    if (it != outlets->end())
        if (auto node = it->second.lock())
            CommonFunc::showToast(node, Global::getMessage(key));
}

// The battle counts as running when the current loading scene is the game scene itself. The first
// test matters because two null instances would otherwise compare equal.
bool inBattle() { return LoadingScene::mInstance && LoadingScene::mInstance == GameScene::mInstance; }

Shown showMaterialPopup(const std::string& nameKey, const engine::NodePtr& icon, const std::string& describeKey)
{
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    auto handle = std::make_shared<std::weak_ptr<TipsLayer>>();
    auto shown = open(CCBResource::UI::VIEW_MATERIAL, *owner, handle);
    // These outlets of the material layout are not used by any popup built through this helper, so
    // they are hidden before the texts go in.
    setOutletShown(shown.ccb, "StarBG1", false);
    setOutletShown(shown.ccb, "GetExperience", false);
    setOutletShown(shown.ccb, "GetExperienceTitle", false);
    // An empty key leaves the text already in the layout. showToolDetail passes empty keys on
    // purpose and writes its own texts afterwards.
    if (!nameKey.empty())
        setOutletText(shown.ccb, "ItemName", Global::getMessage(nameKey));
    // The test keeps the layout's own icon when there is none to show; calling fill() with null
    // would empty the holder instead.
    if (icon)
        fill(shown.ccb, "ItemIcon", icon);
    if (!describeKey.empty())
        setOutletText(shown.ccb, "MaterialDescribe1", Global::getMessage(describeKey));
    return shown;
}

// A jumping guide is hidden at once and removed a moment later, so the touch that jumped ends first.
void hideThenRemove(const Handle& handle)
{
    auto layer = handle->lock();
    if (!layer)
        return;
    layer->setVisible(false);
    // The action runs on the layer itself, so its callback holds the layer weakly. A strong
    // pointer would make the layer own an action that owns the layer.
    std::weak_ptr<TipsLayer> weak = layer;
    layer->runAction(engine::Sequence::create({engine::DelayTime::create(0.01f), engine::CallFunc::create([weak] {
        if (auto l = weak.lock())
            l->removeFromParent();
    })}));
}

void activityJump(const Handle& handle, long long tollgate)
{
    hideThenRemove(handle);
    // The stage page comes from the thousands digit, counted from one: tollgate 23012 gives 23,
    // then 3, then page 4.
    MainUI::showUI("ActivityStageUI", engine::Json((tollgate / 1000) % 10 + 1));
    UIHelper::commitJump();
}

void tollgateJump(const Handle& handle, long long tollgate)
{
    // The chosen tollgate is stored first, so both ways below open their screens with it already
    // set.
    TollgateData::setTollgate(tollgate);
    // When the world map is already the current scene it is kept: the guide goes away, the start
    // dialog opens on top and the event tells listeners about the new tollgate. Reloading the map
    // is only needed from elsewhere.
    if (WorldMap::mInstance && WorldMap::mInstance == LoadingScene::mInstance) {
        hideThenRemove(handle);
        LevelStartUI::show(tollgate);
        engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(Global::MSG_TOLLGATE);
    } else {
        MainUI::hide();
        // WorldMap::show is handed over as a callback and captures the number by value, since this
        // function has returned by the time a delayed load would run it.
        LoadingScene::start(WorldMap::create(), [tollgate] { WorldMap::show(tollgate); });
    }
    UIHelper::commitJump();
}

// One source row for tollgate t; returns its jump (empty when the row cannot jump).
std::function<void()> fillSource(const CCBNodePtr& tab, long long t, const Handle& handle)
{
    // Every row starts from the same state, with the plain hint line visible and the stage details
    // hidden. The branches below then change only what differs for their kind of source.
    setOutletShown(tab, "Elite", false);
    setOutletShown(tab, "Ordinary", false);
    setOutletShown(tab, "CCNode1", false);
    setOutletShown(tab, "Below2", true);
    const auto* row = Global::TollgateScv.find(t);
    // An unknown tollgate gets an empty title, so the text in the layout does not show through.
    setOutletText(tab, "TopTitle", row ? Global::getMessage("TollgateName_" + row->MapID) : std::string());
    std::function<void()> jump;
    bool locked = false;
    // The number itself tells the kind of source: 0 is treasure, 10001 to 19999 infinity, above
    // 20000 activity, and below 10000 a map stage. Treasure and infinity rows only show a hint and
    // return an empty jump.
    if (t == 0) {
        setOutletText(tab, "Below2", Global::getMessage("HintFromTreasure"));
    } else if (t > 10000 && t < 20000) {
        setOutletText(tab, "Below2", Global::getMessage("HintFromInfinity"));
    } else if (t > 20000) {
        setOutletText(tab, "Below2", Global::getMessage("HintFromActivity"));
        setOutletShown(tab, "Nomber", false);
        // A missing row or an Unlock text that is not a whole number means there is no star
        // requirement, and the row counts as open.
        const auto need = row ? string::toWhole(row->Unlock) : std::nullopt;
        // The requirement is inclusive: with 30 needed, 29 stars keep the row locked and 30 open
        // it.
        locked = need && TollgateData::getTotalStar() < *need;
        if (!locked)
            jump = [handle, t] { activityJump(handle, t); };
    } else if (t < 10000) {
        // Map stages swap the single hint line for the detailed block with the stage number and
        // its Ordinary or Elite mark.
        setOutletShown(tab, "CCNode1", true);
        setOutletShown(tab, "Below2", false);
        locked = !TollgateData::isUnlock(t);
        setOutletShown(tab, "Nomber", !locked);
        if (!locked) {
            const auto times = TollgateData::getRemainTimes(t);
            // Without a record of attempts the default RemainTimes is shown, so the row still has
            // a counter and can still jump.
            const auto tries = times ? *times : TollgateData::RemainTimes{};
            setOutletText(tab, "Nomber", std::to_string(tries.remain) + "/" + std::to_string(tries.restrictions));
            jump = [handle, t] { tollgateJump(handle, t); };
        }
        // Stage numbers below 2000 are marked Ordinary, and 2000 to 9999 Elite.
        setOutletShown(tab, t < 2000 ? "Ordinary" : "Elite", true);
        char below[128];
        std::snprintf(below, sizeof below, Global::getMessage("HintTollgate").c_str(),
                      static_cast<int>(TollgateData::getTollgateIndex(t)));
        setOutletText(tab, "Below", below);
    }
    // The lock and the start button are never visible together. A locked row also leaves here with
    // an empty jump, so touching the row itself does nothing either.
    setOutletShown(tab, "Unlocked", locked);
    setOutletShown(tab, "ButtonStartBattle", !locked);
    return jump;
}

Shown showGuide(const std::string& title, const engine::NodePtr& icon, const std::string& itemId)
{
    // The list is copied into shared storage because the table asks for its cells after this
    // function has returned. An item without a drop entry gives an empty list and a popup with no
    // rows.
    auto sources = std::make_shared<std::vector<long long>>();
    if (const auto* list = Global::DropTollgateMap.find(itemId))
        *sources = *list;
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    auto handle = std::make_shared<std::weak_ptr<TipsLayer>>();
    auto shown = open(CCBResource::UI::HANDBOOK_CHARACTER_PANEL, *owner, handle);
    setOutletCaptions(shown.ccb, {{"sourcesCaption", "HintUiHandbook_5"}});
    setOutletText(shown.ccb, "ItemName", title);
    // The icon is drawn at 0.8 when the scale factor is exactly 1 and at half that for any other
    // factor.
    fill(shown.ccb, "ItemIcon", icon, Global::scaleFactor == 1.f ? 0.8f : 0.4f);
    // Size2 sets the area of the list. Without it the popup is still returned, with title and icon
    // but no sources.
    auto size = shown.ccb->outlet("Size2");
    if (!size)
        return shown;
    // Each row's jump, fixed when the row is built.
    auto jumps = std::make_shared<std::map<size_t, std::function<void()>>>();
    const float s = Global::scaleFactor;
    engine::TableViewDataSource source;
    source.numberOfCells = [sources](engine::TableView&) { return sources->size(); };
    source.cellSize = [s](engine::TableView&, size_t) { return engine::Size{300.f * s, 75.f * s}; };
    // Cells are built on demand and reused, so everything a row needs is captured by value or
    // shared, and nothing refers to this function's locals.
    source.cellAtIndex = [sources, jumps, handle](engine::TableView& table, size_t i) {
        auto cell = table.dequeueCell();
        if (!cell)
            cell = engine::TableViewCell::create();
        // A reused cell still carries the row it showed before; without this the old and new rows
        // would lie on top of each other.
        cell->removeAllChildren();
        auto rowOwner = std::make_shared<engine::LayoutCallbackTable>();
        // The jump is looked up at the moment of the click, because fillSource stores it only
        // after the button is wired. The second test is needed since calling an empty
        // std::function throws.
        rowOwner->set("onClickBattle", [jumps, i] {
            const auto it = jumps->find(i);
            if (it != jumps->end() && it->second)
                it->second();
        });
        auto tab = CCBNode::create(CCBResource::UI::HANDBOOK_CHARACTER_TAB, rowOwner.get());
        setOutletCaptions(tab, {{"GoCaption", "HintUiReward_8"}});
        (*jumps)[i] = fillSource(tab, (*sources)[i], handle);
        cell->addChild(tab->node());
        return cell;
    };
    auto table = engine::TableView::create(std::move(source), size->getContentSize());
    table->setVerticalFillOrder(engine::TableFillOrder::TopDown);
    // Touching the row anywhere does the same as its button. The index is read from the cell at
    // touch time, as a reused cell changes its row.
    table->setCellTouchedHandler([jumps](engine::TableView&, engine::TableViewCell& cell) {
        const auto it = jumps->find(cell.getIdx());
        if (it != jumps->end() && it->second)
            it->second();
    });
    size->addChild(table);
    table->reloadData();
    return shown;
}

} // namespace

engine::SpritePtr skillIcon(const std::string& skillFile, int equipmentClass)
{
    // Skill icons live on the sheet of the class's first hero, the one heroOfClass names. If that
    // hero has no row, the common atlas is tried.
    std::string sheet = kTowerAtlas;
    if (const auto* hero = Global::TowerCsv.find(heroOfClass(equipmentClass)))
        sheet = "tower/" + hero->Prototype + "/icon.plist";
    return frameFrom(sheet, skillFile);
}

Shown showMaterialGuide(const std::string& itemId)
{
    // Equipment and materials share this guide. An id found in the equipment table takes its name
    // from there, and any other id is treated as a material.
    const std::string title = Global::getMessage((Global::EquipCsv.find(itemId) ? "EquipName_" : "MaterialName_") + itemId);
    return showGuide(title, Global::showItemIcon(itemId), itemId);
}

Shown showTowerPieceGuide(const Global::TowerCsvRecord& hero)
{
    const std::string& piece = hero.UpgradeMaterial;
    // The guide still opens for a piece without a row, with an empty icon holder. The sources are
    // looked up by the piece id, not by the hero id.
    auto icon = Global::TowerPieces.find(piece) ? Global::showTowerPieceIcon(piece) : nullptr;
    return showGuide(Global::getMessage("TowerName_" + hero.Prototype + "_pi"), icon, piece);
}

Shown showTowerDetail(const std::string& heroId)
{
    const auto* row = Global::TowerCsv.find(heroId);
    // Callers get an empty Shown for an unknown hero, so they must check it before using its layer
    // or ccb.
    if (!row) {
        engine::logWarning("showTowerDetail: no hero row " + heroId);
        return {};
    }
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    auto handle = std::make_shared<std::weak_ptr<TipsLayer>>();
    // The (skill, equipment) pair of each of the three positions, kept for the skill popup.
    struct Pair {
        // Both pointers stay null for a position whose equipment or skill is not found, and the
        // click callback takes that as nothing to open.
        const Global::TowerSkillCsvRecord* skill = nullptr;
        const Global::EquipCsvRecord* equip = nullptr;
    };
    auto pairs = std::make_shared<std::array<Pair, 3>>();
    const auto classes = weaknessClasses(row->XiangKe);
    for (int i = 0; i < 3; ++i)
        owner->set("onClickChoose" + std::to_string(i + 1), [handle, pairs, i] {
            // The pair is copied to the stack before the popup closes, so opening the skill popup
            // no longer reads the shared array. The records it points to belong to the global
            // tables.
            const Pair p = (*pairs)[i];
            if (!p.skill || !p.equip)
                return;
            close(handle);
            showSkillDetail(*p.skill, *p.equip);
        });
    owner->set("onClickButton", [handle, heroId] {
        close(handle);
        if (const auto* hero = Global::TowerCsv.find(heroId))
            showTowerPieceGuide(*hero);
    });
    auto outlets = std::make_shared<Outlets::element_type>();
    for (size_t n = 0; n < 2; ++n)
        owner->set("onClickSubButton" + std::to_string(n + 1), [outlets, classes, n] {
            // A hero may have fewer than two weaknesses, and a button past the end does nothing.
            // For "2;5;" the second button shows HintDamageSort_5 over SubNode2.
            if (n < classes.size())
                tip(outlets, "SubNode" + std::to_string(n + 1), "HintDamageSort_" + classes[n]);
        });

    auto shown = open(CCBResource::UI::VIEW_TOWER, *owner, handle);
    setOutletCaptions(shown.ccb, {{"skillsCaption", "HintUiHandbook_7"}, {"weakCaption", "HintUiItemView_1"}, {"AccessT", "HintUiHandbook_5"}});
    remember(outlets, shown.ccb, {"SubNode1", "SubNode2"});
    const auto& ccb = shown.ccb;
    setOutletText(ccb, "Name", Global::getMessage("TowerName_" + row->Prototype));
    setOutletText(ccb, "Title", Global::getMessage("TowerDescription_" + heroId));
    if (ccb->outlet("MonsterNode")) {
        // The animation is stopped so the hero stands still, which also gives the fitting below a
        // pose that does not change.
        auto model = Global::showTowerIconWithoutFrame(heroId, 3.f);
        if (model)
            model->getAnimation().stop();
        fill(ccb, "MonsterNode", model, 3.f);
        // The heroes are drawn at sizes of their own: each stands inside the stage it is shown on.
        if (auto stage = engine::findNodeByName(ccb->node(), "stage"); model && stage) {
            // The margin is taken off both sides: at scale factor 1 a stage 200 wide leaves a room
            // 180 wide, starting 10 in from its edge.
            const float margin = 10.f * Global::scaleFactor;
            const engine::Rect room(stage->getPositionX() + margin, stage->getPositionY() + margin,
                                    stage->getContentSize().width - 2.f * margin, stage->getContentSize().height - 2.f * margin);
            // This replaces the scale that fill() set. It runs after fill() so that the model
            // already hangs in the popup's tree when it is measured against the popup's node.
            model->setScale(3.f * ShownArea::fitInside(*model, *ccb->node(), room));
        }
    }
    setOutletShown(ccb, "CCSpriteStaff", row->AtkType == 2);
    setOutletShown(ccb, "CCSpriteSword", row->AtkType != 2);

    const std::string iconSheet = "tower/" + row->Prototype + "/icon.plist";
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(iconSheet);
    std::array<std::string, 3> equipIds{row->BaseWeapon, row->BaseOffWeapon, row->BaseHat};
    if (auto hero = PlayerData::getTowerDetail(heroId)) {
        // It is all or nothing: the player's own equipment replaces the base set only when no slot
        // is empty. With two of three slots filled, all three icons still show base equipment.
        const bool full = std::all_of(hero->mEquips.begin(), hero->mEquips.end(), [](const auto& e) { return e != nullptr; });
        if (full)
            for (int i = 0; i < 3; ++i)
                equipIds[i] = hero->mEquips[i]->getEquipID();
    }
    static const char* const kSkillNodes[] = {"SkillNode1", "SkillNode2", "IconNode3"};
    for (int i = 0; i < 3; ++i) {
        // The slot is cleared before the lookups, so a position without a skill ends up empty and
        // does not keep the layout's sample content.
        fill(ccb, kSkillNodes[i], nullptr);
        const auto* equip = Global::EquipCsv.find(equipIds[i]);
        const auto* skill = equip ? Global::TowerSkillCsv.find(equip->Skill) : nullptr;
        if (!skill)
            continue;
        (*pairs)[i] = {skill, equip};
        fill(ccb, kSkillNodes[i], frameFrom(iconSheet, skill->SkillFile), 0.4f);
    }
    for (const char* hidden : {"GreenButton", "GreenText", "RedButton", "RedText"})
        setOutletShown(ccb, hidden, false);
    // Both weakness nodes are cleared, and only as many are filled as the hero has classes;
    // further classes beyond the second are not shown.
    for (size_t n = 0; n < 2; ++n) {
        const std::string outlet = "SubNode" + std::to_string(n + 1);
        fill(ccb, outlet, nullptr);
        if (n < classes.size())
            fill(ccb, outlet, frameFrom(kAttributeSheet, "damage_sort_" + classes[n] + ".png"), 0.35f);
    }
    // The source guide opened by onClickButton can start a change of scene through its rows, so
    // the access button and its caption are hidden during a battle.
    if (inBattle()) {
        setOutletShown(ccb, "Button", false);
        setOutletShown(ccb, "AccessT", false);
    }
    return shown;
}

Shown showGoldDetail(std::optional<long long> amount)
{
    return showMaterialPopup("Gold", Global::showGoldIcon(amount), "GoldInfo");
}

Shown showExpDatail(std::optional<long long> amount)
{
    return showMaterialPopup("EXPInfo", Global::showPlayExp(amount), "EXPInfo1");
}

Shown showResDetail(int kind, std::optional<long long> amount)
{
    // An unlisted kind still opens a popup, with the name, icon and description left as the layout
    // has them.
    switch (kind) {
    case 1: return showMaterialPopup("Gold", Global::showGoldIcon(amount), "GoldInfo");
    case 2: return showMaterialPopup("DiamondInfo", Global::showDiamondIcon(amount), "DiamondInfo1");
    case 3: return showMaterialPopup("PhysicalPowerInfo", Global::showPowerIcon(amount), "PhysicalPowerInfo1");
    case 8: return showMaterialPopup("MeritInfo", Global::showSuccessIcon(amount), "MeritInfo1");
    default: return showMaterialPopup("", nullptr, "");
    }
}

Shown showToolDetail(const std::string& toolId)
{
    if (!Global::ToolCsv.find(toolId))
        return {};
    // Both sheets are loaded before showToolIcon is called further down, so their frames are in
    // the cache when the icon is built.
    auto& cache = engine::SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("ui/CommonIcon.plist");
    cache.addSpriteFramesWithFile("ui/icn_material.plist");
    static const std::pair<std::string_view, std::pair<const char*, const char*>> kTexts[] = {
        {"DJ202", {"ShopItemName_Freeze_1", "ShopItemDescription_Freeze_1"}},
        {"DJ003", {"ShopItemName_Bomb_1", "ShopItemDescription_Time_1"}},
        {"DJ011", {"ShopItemName_RefreshCard_1", "ShopItemDescription_RefreshCard_1"}},
        {"DJ012", {"ShopItemName_TollgateCard_1", "ShopItemDescription_TollgateCard_1"}},
        {"DJ013", {"ShopItemName_IndianOil_S", "ShopItemDescription_IndianOil_S"}},
        {"DJ014", {"ShopItemName_IndianOil_M", "ShopItemDescription_IndianOil_M"}},
        {"DJ015", {"ShopItemName_IndianOil_L", "ShopItemDescription_IndianOil_L"}},
        {"DJ016", {"GiftCardInfo", "GiftCardInfo01"}},
    };
    // A tool that has a row but no entry in the text table keeps these empty. They are written to
    // the popup all the same, so the layout's sample text is cleared.
    std::string name;
    std::string describe;
    for (const auto& [id, keys] : kTexts)
        if (id == toolId) {
            name = Global::getMessage(keys.first);
            describe = Global::getMessage(keys.second);
        }
    // Empty keys make the helper skip both texts, because the strings here are already looked up
    // and must not be passed through getMessage again.
    auto shown = showMaterialPopup("", Global::showToolIcon(toolId), "");
    setOutletText(shown.ccb, "ItemName", name);
    setOutletText(shown.ccb, "MaterialDescribe1", describe);
    return shown;
}

void showDropDetail(const std::string& dropId)
{
    const auto* drop = Global::TollgateDrop.find(dropId);
    if (!drop) {
        engine::logWarning("showDropDetail: no drop row " + dropId);
        return;
    }
    switch (drop->IsPieces) {
    case 2: showTowerDetail(dropId); return;
    case 3: showEquipDetail(dropId, 1); return;
    case 4: showMaterialGuide(dropId); return;
    // For pieces the last three characters are cut off to get the hero's id: T0101_pi becomes
    // T0101. An id of three characters or fewer is passed whole, so it is not cut to nothing.
    case 1: showTowerDetail(dropId.size() > 3 ? dropId.substr(0, dropId.size() - 3) : dropId); return;
    default: break;
    }
    // Searching backwards from position 0 makes this a test for the prefix alone: Gold_50 matches,
    // BigGold does not. What matches neither the kinds above nor the prefix goes to the general
    // item popup.
    if (dropId.rfind("Gold", 0) == 0)
        showGoldDetail(std::nullopt);
    else
        Global::showItemDetail(dropId);
}

Shown showEquipDetail(const std::string& equipId, int level)
{
    const auto* row = Global::EquipCsv.find(equipId);
    // The object exists only to compute the stats for this level; the popup reads its attributes
    // while it is built and keeps no reference to it.
    auto object = row ? Equip::createLocalWithLevel(equipId, level) : nullptr;
    if (!object) {
        engine::logWarning("showEquipDetail: no equipment row " + equipId);
        return {};
    }
    const auto* skill = Global::TowerSkillCsv.find(row->Skill);
    // The first hero of the equipment's class with an upgrade piece wears it.
    std::string ownerHero;
    std::string pieceFrame;
    // The search stops at the first match in table order, so changing the order of the heroes can
    // change which one is shown and opened.
    for (const auto& entry : Global::TowerCsv) {
        const auto& hero = *entry.record;
        if (hero.Type != row->Class || hero.UpgradeMaterial.empty())
            continue;
        // The hero is taken even if its piece has no row. In that case the icon is empty but the
        // click still opens the hero.
        ownerHero = hero.ID;
        if (const auto* piece = Global::TowerPieces.find(hero.UpgradeMaterial))
            pieceFrame = piece->ModelID;
        break;
    }
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    auto handle = std::make_shared<std::weak_ptr<TipsLayer>>();
    auto outlets = std::make_shared<Outlets::element_type>();
    const int slot = row->Slot;
    // Without a skill row the raw id from the equipment is used, so the tip still has a key to
    // look up.
    const std::string skillId = skill ? skill->SkillID : row->Skill;
    owner->set("onClickAbilityButton", [outlets, skillId] {
        Global::playButtonSound();
        tip(outlets, "Ability", "TowerSkillDescription_" + skillId);
    });
    owner->set("onClickPiecesIcon", [handle, ownerHero] {
        Global::playButtonSound();
        // No hero of this class was found, so the popup stays open instead of closing with nothing
        // to follow.
        if (ownerHero.empty())
            return;
        close(handle);
        showTowerDetail(ownerHero);
    });
    owner->set("onClickAttackIcon", [outlets] { tip(outlets, "Icon1", "DamageRate"); });
    // The meaning of the second and third stat depends on the slot: 3 is spell resistance and
    // health, 2 armour and critical rate, and the rest speed and hit rate. Keep both callbacks in
    // step with the icons chosen below.
    owner->set("onClickIcon2", [outlets, slot] {
        tip(outlets, "Icon2", slot == 3 ? "SpellResistance" : slot == 2 ? "ArmorClass" : "SpeedRate");
    });
    owner->set("onClickIcon3", [outlets, slot] {
        tip(outlets, "Icon3", slot == 3 ? "HealthPoint" : slot == 2 ? "CritRate" : "HitRate");
    });

    auto shown = open(CCBResource::UI::VIEW_EQUIP, *owner, handle);
    setOutletCaptions(shown.ccb, {{"piecesCaption", "HintTowerPiece"}});
    remember(outlets, shown.ccb, {"Ability", "Icon1", "Icon2", "Icon3"});
    const auto& ccb = shown.ccb;
    if (auto name = ccb->outlet<engine::Label>("ItemName")) {
        name->setString(Global::getMessage("EquipName_" + equipId));
        // The name's colour follows the stars 4, 3 and 2; any other count gets the light grey.
        const engine::Color3B colour = row->Star == 4 ? engine::Color3B{238, 117, 253}
                                       : row->Star == 3 ? engine::Color3B{44, 221, 254}
                                       : row->Star == 2 ? engine::Color3B{90, 255, 113}
                                                        : engine::Color3B{237, 237, 237};
        name->setColor(colour);
    }
    fill(ccb, "ItemIcon", Global::showEquipmentIcon(equipId));
    // All six outlets are set each time, so three stars show Star1 to Star3 and hide the rest.
    for (int i = 1; i <= 6; ++i)
        setOutletShown(ccb, "Star" + std::to_string(i), i <= row->Star);
    setOutletText(ccb, "Attack", number(object->getAttack()));
    for (int i = 1; i <= 3; ++i) {
        // Only the icon whose number equals the slot's last digit is visible. Slot 2 shows Icon2_2
        // and Icon3_2, and a last digit of 0 or above 3 hides all of them.
        setOutletShown(ccb, "Icon2_" + std::to_string(i), i == slot % 10);
        setOutletShown(ccb, "Icon3_" + std::to_string(i), i == slot % 10);
    }
    setOutletText(ccb, "TTF_Prop1", number(object->getPMAttrBySlot()));
    setOutletText(ccb, "TTF_Prop2", number(object->getHCAttrBySlot()));
    setOutletText(ccb, "Skill", Global::getMessage("TowerSkillName_" + row->Skill));
    setOutletText(ccb, "Local", Global::getMessage("SlotName_" + std::to_string(slot)));
    setOutletShown(ccb, "Local", true);
    if (auto ability = ccb->outlet("Ability")) {
        ability->removeAllChildren();
        if (skill) {
            auto icon = skillIcon(skill->SkillFile, row->Class);
            // The icon is centred in the holder's own coordinates. The holder is scaled
            // afterwards, which shrinks the icon with it and keeps it centred.
            const auto s = ability->getContentSize();
            icon->setPosition(s.width / 2.f, s.height / 2.f);
            ability->addChild(icon);
        }
        ability->setScale(0.6f);
    }
    setOutletText(ccb, "SkillExplain", Global::getMessage("TowerSkillDescription_" + row->Skill));
    setOutletShown(ccb, "SkillExplain", true);
    setOutletShown(ccb, "Pieces", true);
    // With no piece frame this clears the holder, so a sample icon is not taken for the owner.
    fill(ccb, "Pieces", pieceFrame.empty() ? nullptr : frameFrom(kTowerAtlas, pieceFrame), 0.5f);
    return shown;
}

Shown showSkillDetail(const Global::TowerSkillCsvRecord& skill, const Global::EquipCsvRecord& equip)
{
    // The callback keeps its own copy of the hero id. The two records are read only while the
    // popup is built, so they need not outlive this call.
    const std::string ownerHero = heroOfClass(equip.Class);
    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    auto handle = std::make_shared<std::weak_ptr<TipsLayer>>();
    owner->set("onClickPiecesIcon", [handle, ownerHero] {
        close(handle);
        showTowerDetail(ownerHero);
    });
    auto shown = open(CCBResource::UI::VIEW_SKILL, *owner, handle);
    setOutletCaptions(shown.ccb, {{"ownerCaption", "HintUiItemView_2"}});
    const auto& ccb = shown.ccb;
    setOutletText(ccb, "ItemName", Global::getMessage("TowerSkillName_" + skill.SkillID));
    setOutletText(ccb, "SkillDescribe", Global::getMessage("TowerSkillDescription_" + skill.SkillID));
    fill(ccb, "ItemIcon", skillIcon(skill.SkillFile, equip.Class));
    // The hero id is composed from the class and may have no row, so it is checked before an icon
    // is asked for; otherwise the holder is just emptied.
    fill(ccb, "Pieces", Global::TowerCsv.find(ownerHero) ? Global::showTowerIcon(ownerHero) : nullptr, 0.6f);
    return shown;
}

Shown showDamageSort(std::string_view weakClass)
{
    const std::string cls(weakClass);
    const auto code = string::toWhole(cls);
    // The set removes duplicates and sorts: matching entries with tower types 3, 1 and 3 give 1
    // and 3, shown as T0101 and then T0301. A class that is not a whole number matches nothing and
    // leaves the list empty.
    std::set<long long> types;
    for (const auto& group : Global::Restrain)
        for (const auto& entry : group.second)
            if (code && entry.record->Restrain == *code)
                types.insert(entry.record->TowerType);
    // Shared because the table's callbacks read the list for as long as the popup is open.
    auto heroes = std::make_shared<std::vector<std::string>>();
    for (long long t : types)
        heroes->push_back(heroOfClass(static_cast<int>(t)));

    auto owner = std::make_shared<engine::LayoutCallbackTable>();
    auto handle = std::make_shared<std::weak_ptr<TipsLayer>>();
    auto shown = open(CCBResource::UI::VIEWITEM_FEAR, *owner, handle);
    const auto& ccb = shown.ccb;
    setOutletShown(ccb, "RightButton", false);
    setOutletShown(ccb, "RightSprite", false);
    setOutletText(ccb, "ItemName", Global::getMessage("HintDamageSort_" + cls));
    fill(ccb, "ItemIcon", frameFrom(kAttributeSheet, "damage_sort_" + cls + ".png"), 0.8f);

    auto size = ccb->outlet("Size");
    if (!size)
        return shown;
    const float s = Global::scaleFactor;
    engine::TableViewDataSource source;
    // Rounds up to full rows of three: four heroes make (4 + 2) / 3 = 2 rows, and none make 0.
    source.numberOfCells = [heroes](engine::TableView&) { return (heroes->size() + 2) / 3; };
    source.cellSize = [s](engine::TableView&, size_t) { return engine::Size{300.f * s, 160.f * s}; };
    source.cellAtIndex = [heroes](engine::TableView& table, size_t row) {
        auto cell = table.dequeueCell();
        if (!cell)
            cell = engine::TableViewCell::create();
        cell->removeAllChildren();
        // The row's own callbacks open its heroes' popups over this one.
        auto rowOwner = std::make_shared<engine::LayoutCallbackTable>();
        for (size_t j = 0; j < 3; ++j) {
            // Row 1 covers heroes 3 to 5. The check against the size keeps the last row from
            // reading past the end, and its spare places get no callback.
            const size_t k = row * 3 + j;
            if (k < heroes->size())
                rowOwner->set("onClickPiecesIcon" + std::to_string(j + 1), [hero = (*heroes)[k]] { showTowerDetail(hero); });
        }
        auto tab = CCBNode::create(CCBResource::UI::VIEWITEM_FEAR_TAB, rowOwner.get());
        for (size_t j = 0; j < 3; ++j) {
            const size_t k = row * 3 + j;
            const std::string n = std::to_string(j + 1);
            if (k < heroes->size()) {
                fill(tab, "MaterialNode" + n, Global::showTowerIcon((*heroes)[k]));
                setOutletText(tab, "ItemName" + n, Global::getTowerName((*heroes)[k]));
            } else {
                // Spare places in the last row are hidden piece by piece, since the row layout
                // always has three. With four heroes, the second row shows one and hides two.
                setOutletShown(tab, "ItemName" + n, false);
                setOutletShown(tab, "PiecesIcon" + n, false);
                setOutletShown(tab, "MaterialNode" + n, false);
            }
        }
        cell->addChild(tab->node());
        return cell;
    };
    auto table = engine::TableView::create(std::move(source), size->getContentSize());
    table->setVerticalFillOrder(engine::TableFillOrder::TopDown);
    size->addChild(table);
    table->reloadData();
    return shown;
}

void install()
{
    // Code that goes through these hooks reaches the popups without depending on this module, so
    // install() has to run before the first hook is called. The wrappers drop the returned Shown;
    // code that needs the layer must call the functions directly.
    auto& views = Global::itemViews;
    views.showEquipDetail = [](const std::string& id, int level) { showEquipDetail(id, level); };
    views.showTowerDetail = [](const std::string& id) { showTowerDetail(id); };
    views.showGoldDetail = [](std::optional<long long> amount) { showGoldDetail(amount); };
    views.showToolDetail = [](const std::string& id) { showToolDetail(id); };
    views.showResDetail = [](int kind, std::optional<long long> amount) { showResDetail(kind, amount); };
    views.showExpDatail = [](std::optional<long long> amount) { showExpDatail(amount); };
    views.showMaterialGuide = [](const std::string& id) { showMaterialGuide(id); };
}

} // namespace ItemView
