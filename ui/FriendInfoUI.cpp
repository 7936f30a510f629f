/*
 * Shows another player's profile in a popup filled from a server answer. show() sends the request;
 * its callback finds the player's entry with findInfo and passes it to build, which closes any
 * earlier popup, fills the panel and ends by selecting the first hero. The open popup lives in
 * mPopup, which selectHero, panel and close work on, so build has to set it and fill its heroes
 * before it calls selectHero. Handlers that outlast a popup hold it weakly and compare it with
 * mPopup, so a late event cannot act on its successor.
 */
#include "ui/FriendInfoUI.hpp"

#include "account/AnswerValue.hpp"
#include "account/Equip.hpp"
#include "account/OwnedTower.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/HeadData.hpp"
#include "core/ItemIcons.hpp"
#include "data/Tables.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/Layer.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "ui/ItemView.hpp"
#include "ui/WorldMap.hpp"

#include <cmath>
#include <vector>

namespace FriendInfoUI {
namespace {

// A tap closes only when the finger moved no further than this between down and up.
constexpr float kTapTolerance = 15.f;
// Matches the panel's outlets numbered 1 to 5. Longer teams are cut to this and the slots left
// over are switched off.
constexpr int kMaxHeroes = 5;
// Each name serves twice: as the button's outlet and, after "onClick", as its callback. The order
// gives the slot, so "ChooseBroccoliButton" at index 2 selects hero 3.
const char* const kSlotButtons[kMaxHeroes] = {"ChooseOnionButton", "ChooseMushroomButton", "ChooseBroccoliButton",
                                              "ChoosePeanutButton", "ChoosePumpkinButton"};

// Everything that must live as long as the popup. `cards` and `cardOwners` grow in step, one pair
// for each equipment card of the selected hero, and are replaced at the next selection.
struct Popup {
    std::shared_ptr<MaskLayer> layer;
    CCBNodePtr panel;
    std::vector<OwnedTowerPtr> heroes;
    std::vector<CCBNodePtr> cards;
    std::vector<std::shared_ptr<engine::LayoutCallbackTable>> cardOwners;
    engine::LayoutCallbackTable owner;
};
// Null while no popup is open; there is at most one.
std::shared_ptr<Popup> mPopup;

// Text for a field that may be absent or come as a number or as text. A missing key gives "-", so
// the label never keeps its layout text.
std::string valueOr(const engine::Json& info, const char* key)
{
    const auto* value = AnswerValue::member(info, key);
    if (!value)
        return "-";
    return AnswerValue::isNumber(*value) ? std::to_string(AnswerValue::whole(*value)) : AnswerValue::idText(*value);
}

// The result points into `payload`, so it may be used only while the answer is alive; show() uses
// it inside the callback. Null when the list, the player or the player's "info" is missing.
const engine::Json* findInfo(const engine::Json& payload, const std::string& uin)
{
    const auto* list = AnswerValue::member(payload, "user_info");
    if (!list || !list->is_array())
        return nullptr;
    // Ids are compared in their text form. The first entry with a matching id decides, even when
    // it has no "info".
    for (const auto& entry : *list)
        if (const auto* id = AnswerValue::member(entry, "id"); id && AnswerValue::idText(*id) == uin)
            return AnswerValue::member(entry, "info");
    return nullptr;
}

// The stencil sprite gives the hero's outline: where its alpha is not above the threshold of one
// half, nothing of the hero is drawn. A tower without an armature gives an empty clip, not null.
engine::NodePtr clippedHero(const OwnedTowerPtr& tower)
{
    auto stencil = engine::Sprite::createWithSpriteFrameName("NmainRole_HL1.png");
    auto clip = engine::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.5f);
    if (auto armature = tower->createArmature(3))
        clip->addChild(armature);
    clip->setScale(0.95f);
    return clip;
}

// Checks the team before touching anything, so an answer without one leaves a popup that is
// already open in place.
void build(const engine::NodePtr& parent, engine::Vec2 position, const engine::Json& info, const Row& row)
{
    const auto* team = AnswerValue::member(info, "tower");
    if (!team || !team->is_array() || team->empty())
        return;
    // Of two answers that arrive one after the other, the later replaces the earlier popup.
    close();
    // The sheets come first because the layout and the hero stencil look their frames up by name.
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/Friends.plist", "ui/ItemView.plist", "ui/Nmain.plist", "ui/HeroScreen.plist"})
        frames.addSpriteFramesWithFile(sheet);
    auto popup = std::make_shared<Popup>();
    // Set before the panel is filled, since selectHero at the end reaches the popup through
    // mPopup.
    mPopup = popup;
    popup->owner.set("onClickCancel", [] {
        Global::playButtonSound();
        close();
    });
    // `i` is captured by value, so each button keeps its own slot; slots count from 1.
    for (int i = 0; i < kMaxHeroes; ++i)
        popup->owner.set(std::string("onClick") + kSlotButtons[i], [i] { selectHero(i + 1); });
    popup->panel = CCBNode::create(CCBResource::UI::FRIEND_INFO, &popup->owner);
    auto& panel = popup->panel;

    // The dimming layer is centred on `position`, the panel on the layer's centre.
    popup->layer = CommonFunc::createMaskLayer();
    const auto area = popup->layer->getContentSize();
    // With an area 640 wide and position.x 400 the layer starts at 80, and the panel at 320 inside
    // it lands on 400 again.
    popup->layer->setPosition(position.x - area.width / 2.f, position.y - area.height / 2.f);
    panel->node()->setPosition(area.width / 2.f, area.height / 2.f);
    // Taps on the dimming outside the panel close it; a drag does not.
    auto catcher = engine::Layer::create();
    catcher->setContentSize(area);
    // Below the panel in z-order, so with scene graph priority the panel's own buttons get a touch
    // before the catcher does.
    popup->layer->addChild(catcher, 0);
    popup->layer->addChild(panel->node(), 1);
    auto listener = engine::EventListenerTouchOneByOne::create();
    // Together with the `true` from onTouchBegan this stops a touch here, so what lies under the
    // popup does not react to it.
    listener->setSwallowTouches(true);
    // Shared by both handlers: the first stores where the finger went down, the second measures
    // from there.
    auto start = std::make_shared<engine::Vec2>();
    listener->onTouchBegan = [start](engine::Touch& touch) {
        *start = touch.getLocation();
        return true;
    };
    // The popup holds the layer, the layer the catcher, and the catcher's listener these handlers;
    // a strong pointer here would close a cycle and the popup would never be freed.
    std::weak_ptr<Popup> weak = popup;
    listener->onTouchEnded = [start, weak](engine::Touch& touch) {
        auto p = weak.lock();
        if (!p || p != mPopup)
            return;
        const auto end = touch.getLocation();
        // At scale 1 a move of 9 by 12 is exactly 15 long and still closes; at scale 2 the limit
        // is 30.
        if (std::hypot(end.x - start->x, end.y - start->y) > kTapTolerance * Global::scaleFactor)
            return;
        // A tap on the panel's background keeps the popup open. Without that outlet a tap anywhere
        // on the catcher closes it.
        if (auto inside = p->panel->outlet("backGround"); inside && touch.isInside(*inside))
            return;
        Global::playButtonSound();
        close();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, catcher.get());
    parent->addChild(popup->layer, 1000);
    // Covers the layer leaving the stage without close(), for instance together with its parent:
    // panel() then returns null again. After close() mPopup is already empty and this does
    // nothing.
    popup->layer->setOnExitCallback([weak] {
        if (auto p = weak.lock(); p && p == mPopup && !p->layer->isRunning())
            mPopup.reset();
    });

    setOutletText(panel, "Title", Global::getMessage("HintUiMainPanel_FriendInfoUI"));
    for (int i = 1; i <= 4; ++i)
        setOutletText(panel, "RecordNameTTF" + std::to_string(i), Global::getMessage("HintProfile_" + std::to_string(i)));
    // The answer's avatar, icon and level win; the caller's row only fills in what the answer
    // lacks.
    const std::string avtar = AnswerValue::text(info, "avtar", row.avtar.value_or(""));
    const int icon = AnswerValue::member(info, "icon") ? AnswerValue::wholeInt(info["icon"]) : row.icon.value_or(0);
    if (auto head = panel->outlet("Sprite6")) {
        head->removeAllChildren();
        head->addChild(HeadData::showIcon(avtar, icon));
        head->setVisible(true);
    }
    setOutletText(panel, "Name", AnswerValue::text(info, "dis_name"));
    setOutletShown(panel, "Name", true);
    setOutletText(panel, "powerInfoLab", valueOr(info, "atk"));
    const long long level = AnswerValue::member(info, "level") ? AnswerValue::whole(info["level"]) : row.level.value_or(0);
    setOutletText(panel, "level", std::to_string(level));

    // All three must hold: hard mode, an existing world map, and that map being the running scene.
    // Elsewhere the normal record shows even in hard mode.
    const bool eliteOnMap = TollgateData::isHardMode() && WorldMap::mInstance &&
                            engine::Director::getInstance().getRunningScene() == WorldMap::mInstance;
    if (eliteOnMap)
        setOutletText(panel, "RecordNameTTF1", Global::getMessage("HintProfile_1x"));
    setOutletText(panel, "TextGreen1", firstRecord(info, row, eliteOnMap));
    // A missing rank reads as 0, and 0 shows the "locked" text in place of a number.
    const long long pvpRank = AnswerValue::whole(info, "pvp_rank", 0);
    setOutletText(panel, "TextGreen2", pvpRank == 0 ? Global::getMessage("HintFunctionLocked") : std::to_string(pvpRank));
    setOutletText(panel, "TextGreen3", valueOr(info, "endless_max_score"));
    setOutletText(panel, "TextGreen4", valueOr(info, "endless_rank"));

    // Records that give no tower are skipped and the rest move up, so the heroes fill the slots
    // without gaps: if record 2 fails, record 3 takes slot 2.
    for (const auto& record : *team) {
        if (static_cast<int>(popup->heroes.size()) >= kMaxHeroes)
            break;
        if (auto hero = PlayerData::makeTower(record))
            popup->heroes.push_back(hero);
    }
    const int n = static_cast<int>(popup->heroes.size());
    for (int i = 1; i <= kMaxHeroes; ++i) {
        const std::string s = std::to_string(i);
        if (auto button = panel->outlet<engine::ControlButton>(kSlotButtons[i - 1]))
            button->setEnabled(i <= n);
        // The level's parent is hidden with it, so whatever surrounds the number goes too.
        auto lvParent = panel->outlet("towerLv" + s) ? panel->outlet("towerLv" + s)->getParent() : nullptr;
        if (i > n) {
            for (const char* part : {"fazhang", "xiaojian", "Textwhite"})
                setOutletShown(panel, part + s, false);
            if (lvParent)
                lvParent->setVisible(false);
            continue;
        }
        const auto& hero = popup->heroes[static_cast<size_t>(i - 1)];
        if (auto holder = panel->outlet("TowerNode" + s)) {
            holder->removeAllChildren();
            holder->addChild(clippedHero(hero));
        }
        setOutletText(panel, "Textwhite" + s, std::to_string(static_cast<long long>(hero->battlePower())));
        // Exactly one of the two icons shows. AtkType 2 gives "fazhang"; any other type, or a hero
        // without a table row, gives "xiaojian".
        const bool magic = hero->csv && hero->csv->AtkType == 2;
        setOutletShown(panel, "fazhang" + s, magic);
        setOutletShown(panel, "xiaojian" + s, !magic);
        if (lvParent)
            lvParent->setVisible(true);
        setOutletText(panel, "towerLv" + s, std::to_string(hero->getCurrLevel()));
    }
    // Silent, because opening the popup is not a tap on a hero. With no readable hero it returns
    // at once and no hero is marked.
    selectHero(1, false);
    for (int i = 1; i <= kMaxHeroes; ++i)
        setOutletShown(panel, "infoOrange" + std::to_string(i), true);
}

}  // namespace

// Elite mode prefers the caller's level2, turned into an index, over the answer's
// "elite_max_tollgate".
std::string firstRecord(const engine::Json& info, const Row& row, bool eliteOnMap)
{
    if (!eliteOnMap)
        return valueOr(info, "max_tollgate");
    if (!row.level2)
        return valueOr(info, "elite_max_tollgate");
    const long long index = TollgateData::getTollgateIndex(*row.level2);
    // The index is shown one higher until it reaches UnlockTollgate: with a limit of 40, index 12
    // shows "13", while index 40 stays "40".
    return std::to_string(index < Config::UnlockTollgate ? index + 1 : index);
}

void show(const engine::NodePtr& parent, engine::Vec2 position, const Row& row)
{
    if (!parent || row.uin.empty())
        return;
    // The answer comes later, when the parent may be gone; a weak pointer lets it go and the
    // answer is then dropped.
    std::weak_ptr<engine::Node> weakParent = parent;
    Server::GetFriendInfo({row.uin}, [weakParent, position, row](int status, const engine::Json& payload) {
        if (status != 0) {
            const std::string key = Server::errorKey(payload);
            Global::showMessageConfirmWithID(key.empty() ? "HintNetError" : key);
            return;
        }
        auto p = weakParent.lock();
        const auto* info = findInfo(payload, row.uin);
        if (p && info)
            build(p, position, *info, row);
    });
}

CCBNodePtr panel() { return mPopup ? mPopup->panel : nullptr; }

// Registers the tips in `owner` first and creates the card from it afterwards. `owner` is passed
// by address, so it has to live as long as the card's buttons can be tapped.
CCBNodePtr equipCard(const EquipPtr& item, int slot, engine::LayoutCallbackTable& owner)
{
    const std::string id = item->getEquipID();
    // An id without a table row is used as it stands for the text keys, and the card then has no
    // skill picture.
    const auto* skill = Global::TowerSkillCsv.find(item->getSkillID());
    const std::string skillId = skill ? skill->SkillID : item->getSkillID();
    // The tips are made before the card exists, so they share this slot, which is filled once it
    // does. It is weak so that the callbacks do not keep the card alive.
    auto holder = std::make_shared<std::weak_ptr<CCBNode>>();
    auto tip = [holder](const char* outlet, std::string key) {
        // `outlet` is kept as a bare pointer, so pass only string literals; `key` is built at run
        // time and therefore copied.
        return [holder, outlet, key] {
            if (auto c = holder->lock())
                CommonFunc::showToast(c->outlet(outlet), Global::getMessage(key));
        };
    };
    const char* second[] = {"HitRate", "CritRate", "HealthPoint"};
    const char* third[] = {"Toughness", "ArmorClass", "SpellResistance"};
    // Slot 2 gives index 1, hence "CritRate" and "ArmorClass"; a slot outside 1 to 3 takes the
    // nearest one.
    const int s = std::clamp(slot, 1, 3) - 1;
    owner.set("onClickSkillButton", tip("SkillButton", "TowerSkillDescription_" + skillId));
    // The first argument is the outlet the toast appears at, the second the message key. The
    // outlets are the same for every slot; only the messages of icons 2 and 3 change.
    owner.set("onClickIcon1", tip("Damage", "DamageRate"));
    owner.set("onClickIcon2", tip("AttackSpeed", second[s]));
    owner.set("onClickIcon3", tip("CritRate", third[s]));
    auto card = CCBNode::create(CCBResource::UI::CHARACTER_EQUIP_TAB, &owner);
    *holder = card;
    setOutletText(card, "EquipName", Global::getMessage("EquipName_" + id));
    setOutletText(card, "SkillName", Global::getMessage("TowerSkillName_" + skillId));
    if (auto holder = card->outlet("EqupIcon")) {
        holder->removeAllChildren();
        if (auto icon = Global::showEquipmentIcon(id)) {
            icon->setScale(0.9f);
            holder->addChild(icon);
        }
    }
    if (auto holder = card->outlet("SkillIcon")) {
        holder->removeAllChildren();
        if (skill)
            if (auto picture = ItemView::skillIcon(skill->SkillFile, item->getClass()))
                holder->addChild(picture);
        holder->setScale(0.55f);
    }
    setOutletText(card, "Damage", std::to_string(static_cast<long long>(std::floor(item->getAttack()))));
    // The first two values round down and the third rounds up: 12.4 shows as 12 here but as 13
    // under "CritRate".
    setOutletText(card, "AttackSpeed", std::to_string(static_cast<long long>(std::floor(item->getHCAttrBySlot()))));
    setOutletText(card, "CritRate", std::to_string(static_cast<long long>(std::ceil(item->getPMAttrBySlot()))));
    setOutletText(card, "lv1", "LV" + std::to_string(item->getCurrLevel()));
    for (const char* hidden : {"Up", "nextlevellayer", "renxing"})
        setOutletShown(card, hidden, false);
    // Each slot shows the icons of its own two values, no other.
    const char* secondIcons[] = {"HitIcon", "CritIcon", "shenmingzhi"};
    const char* thirdIcons[] = {"SpeedIcon", "wulifangyu", "mofayangyumofayangyu"};
    for (int k = 0; k < 3; ++k) {
        setOutletShown(card, secondIcons[k], k == s);
        setOutletShown(card, thirdIcons[k], k == s);
    }
    return card;
}

// A slot without a hero changes nothing, so the current selection stays.
void selectHero(int slot, bool sound)
{
    // This copy keeps the popup alive to the end of the call.
    auto popup = mPopup;
    if (!popup || slot < 1 || slot > static_cast<int>(popup->heroes.size()))
        return;
    if (sound)
        Global::playButtonSound();
    const auto& hero = popup->heroes[static_cast<size_t>(slot - 1)];
    auto& panel = popup->panel;
    setOutletText(panel, "TowerName", Global::getTowerName(hero->towerID));
    setOutletShown(panel, "TowerName", true);
    for (int j = 1; j <= kMaxHeroes; ++j) {
        setOutletShown(panel, "T0" + std::to_string(j), j == slot);
        setOutletShown(panel, "T0" + std::to_string(j) + "HL", j == slot);
    }
    popup->cards.clear();
    popup->cardOwners.clear();
    for (int k = 1; k <= 3; ++k) {
        auto holder = panel->outlet("CharacterTab2" + std::to_string(k));
        if (!holder)
            continue;
        holder->removeAllChildren();
        // Outlets "CharacterTab21" to "CharacterTab23" show mEquips 0 to 2. An empty equipment
        // slot leaves its holder empty.
        const auto& item = hero->mEquips[static_cast<size_t>(k - 1)];
        if (!item)
            continue;
        // One table for each card, because equipCard sets the same callback names every time; in a
        // shared table the last card's tips would replace the others'.
        auto owner = std::make_shared<engine::LayoutCallbackTable>();
        auto card = equipCard(item, k, *owner);
        card->node()->setPosition(0.f, 0.f);
        holder->addChild(card->node());
        popup->cards.push_back(card);
        popup->cardOwners.push_back(owner);
    }
}

// Does nothing when no popup is open.
void close()
{
    // mPopup is emptied before the layer is removed, so the exit callback finds no open popup,
    // while the local pointer keeps the popup alive during the removal.
    auto popup = std::move(mPopup);
    mPopup.reset();
    if (popup && popup->layer)
        popup->layer->removeFromParent();
}

void reset() { close(); }

}  // namespace FriendInfoUI
