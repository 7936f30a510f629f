// The arena's head-up display and its result panels.
#include "PVP/PVPGameUI.hpp"

#include "PVP/PVPData.hpp"
#include "PVP/PVPPlayerMng.hpp"
#include "account/Lord.hpp"
#include "account/OwnedTower.hpp"
#include "account/PlayerData.hpp"
#include "account/ThirdParty.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/HeadData.hpp"
#include "engine/Armature.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/Log.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"

namespace PVPGameUI {
namespace {

const char* const kExpeditionResult = "ccbUI/Expedition_jiesuan.ccbi";
const char* const kWinMusic = "music/sound_pvp_victory.mp3";
const char* const kLoseMusic = "music/sound_pvp_fail.mp3";
constexpr int kPanelZ = 100;
constexpr int kExpeditionZ = 9999;

std::shared_ptr<engine::ProgressTimer> mPlayerBar;
std::shared_ptr<engine::ProgressTimer> mEnemyBar;
// Passed by address to CCBNode::create(), so the table lives at file scope and outlasts the
// function that fills it. mResultOwner is used the same way.
engine::LayoutCallbackTable mOwner;
engine::LayoutCallbackTable mResultOwner;
// What the result panel's button takes off the scene with it.
engine::NodePtr mResultLayer;
// Tells leave() which link to follow; set by whichever result panel was opened last.
bool mExpedition = false;

// A null layout or a missing outlet is ignored. A null child still clears the holder, leaving the
// slot empty.
void emptyAndAdd(const CCBNodePtr& ccb, const std::string& outlet, const engine::NodePtr& child)
{
    auto holder = ccb ? ccb->outlet(outlet) : nullptr;
    if (!holder)
        return;
    holder->removeAllChildren();
    if (child)
        holder->addChild(child);
}

// Ids may arrive as text or as whole numbers: "1001" and 1001 both give "1001". Fractions, null
// and the rest give nothing, so the caller picks the fallback.
std::optional<std::string> textOf(const engine::Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_integer())
        return std::to_string(value.get<long long>());
    return std::nullopt;
}

// Accepts numeric text as well as numbers and drops the fraction, so "7.9" gives 7.
std::optional<int> wholeOf(const engine::Json& value)
{
    if (auto n = PVPData::number(value))
        return static_cast<int>(*n);
    return std::nullopt;
}

std::string whole(double v) { return std::to_string(static_cast<long long>(v)); }

// The lord's armature, stopped, wearing its items; an item without a row ends the dressing.
engine::ArmaturePtr lordArmature(const engine::Json& entry, bool headBeforeLast, bool hand)
{
    // The table is searched by text, so a numeric lord_no is converted first. An unknown lord
    // returns null, and both callers then leave out the figure.
    const std::string lordNo = textOf(entry.value("lord_no", engine::Json())).value_or("");
    const auto* row = Global::TowerCsv.find(lordNo);
    if (!row)
        return nullptr;
    // The armature file and the equipment frames are registered first, because the calls below
    // refer to them by name.
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(row->ModelFile);
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("tower/" + row->Prototype + "/equip.plist");
    auto armature = engine::Armature::create(row->ModelID);
    const std::string head = "bangdingdian_" + row->ModelID + ".png";
    // Puts the lord's own head picture on the Head bone, and on the Hand bone too when `hand` is
    // set. A bone the armature lacks is skipped.
    auto dressHead = [&] {
        for (const char* bone : {"Head", "Hand"}) {
            if (std::string(bone) == "Hand" && !hand)
                continue;
            if (auto b = armature->getBone(bone))
                b->addDisplay(head, 0);
        }
    };
    const auto equips = entry.value("lord_equip", engine::Json::array());
    size_t i = 0;
    bool headDone = false;
    for (const auto& item : equips.is_array() ? equips : engine::Json::array()) {
        // `i` counts the items already passed, so the head goes on just before the third one.
        if (headBeforeLast && i == 2 && !headDone) {
            dressHead();
            headDone = true;
        }
        ++i;
        const std::string no = textOf(item.value("no", engine::Json())).value_or("");
        const auto* equip = Global::EquipCsv.find(no);
        if (!equip) {
            engine::logDebug(no + " not found");
            break;
        }
        // Slot counts from 1 and mSlotName from 0, so slot 3 reads index 2. An item with a slot
        // outside 1..3 is skipped without ending the loop.
        if (equip->Slot >= 1 && equip->Slot <= 3)
            if (auto bone = armature->getBone(PlayerData::mSlotName[static_cast<size_t>(equip->Slot - 1)]))
                bone->addDisplay(equip->ModelID, 0);
    }
    // Also reached after the break above, so in this mode an unknown item does not cost the lord
    // its head.
    if (!headBeforeLast)
        dressHead();
    armature->getAnimation().stop();
    return armature;
}

// The two sides name their outlets differently. For army 2 the player has TowerNode2, Mask2 and
// T02HL, the opponent TowerNode2Rt, MaskRt2 and T02HLRt. The mask hidden here is the one
// setTowerDieMask() shows again when the lord falls.
void placePortrait(bool player, int army, const engine::Json& entry)
{
    const std::string n = std::to_string(army);
    auto holder = engine::Node::create();
    if (auto armature = lordArmature(entry, true, false))
        holder->addChild(armature);
    emptyAndAdd(mLayout, player ? "TowerNode" + n : "TowerNode" + n + "Rt", holder);
    setOutletShown(mLayout, player ? "Mask" + n : "MaskRt" + n, false);
    setOutletShown(mLayout, player ? "T0" + n + "HL" : "T0" + n + "HLRt", false);
}

// The loaded widget holds both sides' bars, told apart by tags 1 and 2. `keep` is the tag that
// stays visible and also picks the holder: 1 goes to BarCCNode1, 2 to BarCCNode2. If the kept node
// is no ProgressTimer the result is null, and setHp() then does nothing for that side.
std::shared_ptr<engine::ProgressTimer> hpBar(int keep, int hide)
{
    auto widget = engine::LayoutReader::loadWidget(CCBResource::UI::PVPHPBAR);
    if (!widget)
        return nullptr;
    if (auto other = engine::findNodeByTag(widget, hide))
        other->setVisible(false);
    auto bar = std::dynamic_pointer_cast<engine::ProgressTimer>(engine::findNodeByTag(widget, keep));
    emptyAndAdd(mLayout, keep == 1 ? "BarCCNode1" : "BarCCNode2", widget);
    setOutletShown(mLayout, keep == 1 ? "BarCCNode1" : "BarCCNode2", true);
    return bar;
}

// The outlets mirror `speed`: BeginButton3 shows at 1, BeginButton and PvpNumber at 2. The time
// scale belongs to the director, not to this scene, which is why leave() has to put it back.
void applySpeed()
{
    setOutletShown(mLayout, "BeginButton3", speed == 1);
    setOutletShown(mLayout, "BeginButton", speed != 1);
    setOutletShown(mLayout, "PvpNumber", speed != 1);
    engine::Director::getInstance().setTimeScale(static_cast<float>(speed));
}

// A web picture's address when the record gives one; a number there is no address.
engine::NodePtr avatarOf(const PVPData::SideSummary& side)
{
    std::optional<std::string> address;
    if (side.avtar.is_string())
        address = side.avtar.get<std::string>();
    return HeadData::showIcon(address.value_or(""), wholeOf(side.icon));
}

void leave()
{
    // The scale would otherwise carry over into whatever scene the link opens.
    engine::Director::getInstance().setTimeScale(1.f);
    const bool expedition = mExpedition;
    if (mResultLayer)
        mResultLayer->removeFromParent();
    mResultLayer.reset();
    // Cleared before the link is called, so a clickCancel() from then on does nothing.
    mResult.reset();
    if (expedition) {
        if (links.leaveExpedition)
            links.leaveExpedition();
    } else if (links.leaveArena) {
        links.leaveArena();
    }
}

CCBNodePtr openArenaPanel(const std::string& key, bool win)
{
    // A fresh table, so that a win's onComplete does not linger on a later defeat panel.
    mResultOwner = engine::LayoutCallbackTable();
    mResultOwner.set("ClickCancel", std::function<void()>([] { leave(); }));
    if (win) {
        mResultOwner.set("onComplete", std::function<void()>([] {
            // mResult is null until showOnDim() has run, so a completion that comes earlier adds
            // no effect.
            if (mResult)
                if (auto effect = Global::createCCSEffect("eff_pvp_Victory"))
                    emptyAndAdd(mResult, "SLguang", effect->armature());
        }));
    }
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("newui/PvpMain.plist");
    frames.addSpriteFramesWithFile("ui/ItemView.plist");
    auto ccb = CCBNode::create(key, &mResultOwner);
    CommonFunc::playMusic(win ? kWinMusic : kLoseMusic, false);
    return ccb;
}

void fillSides(const CCBNodePtr& ccb)
{
    emptyAndAdd(ccb, "BoxNode1", avatarOf(PVPData::player));
    emptyAndAdd(ccb, "BoxNode2", avatarOf(PVPData::enemy));
    setOutletText(ccb, "TitName", PVPData::player.name);
    setOutletText(ccb, "TitName1", PVPData::enemy.name);
    setOutletText(ccb, "UpNumber2", whole(PVPData::player.power));
    setOutletText(ccb, "DownNumber2", whole(PVPData::enemy.power));
}

// Last step of both arena results: it publishes the panel and its layer for leave(). The panel is
// a child of the dim layer, so removing mResultLayer takes both away.
void showOnDim(const CCBNodePtr& ccb)
{
    auto scene = engine::Director::getInstance().getRunningScene();
    auto dim = CommonFunc::creaeWidthLayer();
    dim->setColor({0, 0, 0});
    // 204 of 255 is 80 percent black, so the battle stays faintly visible behind the panel.
    dim->setOpacity(204);
    dim->setPosition(0, 0);
    ccb->node()->setPosition(Global::centerPoint);
    dim->addChild(ccb->node());
    if (scene)
        scene->addChild(dim, kPanelZ);
    mResultLayer = dim;
    mResult = ccb;
    mExpedition = false;
    // Happens when the panel opens, not when it closes. On the way through sendMsg(), the same
    // check has already been read for the report's gs value.
    if (GuildHelper::needGuildPvp(1011))
        GuildHelper::setTollateId(1011);
}

void showExpResult(bool win)
{
    auto scene = engine::Director::getInstance().getRunningScene();
    auto mask = CommonFunc::createMaskLayer();
    if (scene)
        scene->addChild(mask, kExpeditionZ);
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/Nmain.plist");
    mResultOwner = engine::LayoutCallbackTable();
    mResultOwner.set("ClickCancel", std::function<void()>([] { leave(); }));
    auto ccb = CCBNode::create(kExpeditionResult, &mResultOwner);
    ccb->node()->setPosition(Global::centerPoint);
    mask->addChild(ccb->node());
    mResultLayer = mask;
    mResult = ccb;
    mExpedition = true;

    // The first row is the winner's.
    const std::string ownRow = win ? "ETowerNode" : "TowerNode";
    // On a win the player's lords go to the ETowerNode row and the opponent's to TowerNode; on a
    // loss they change places. The two name outlets below swap in the same way.
    const std::string otherRow = win ? "TowerNode" : "ETowerNode";
    int n = 0;
    // The player's row comes from the account's main team and the opponent's from the battle
    // record, so the two loops draw their portraits by different means.
    for (const auto& lord : PlayerData::getMainLordTeam()) {
        if (++n > 5)
            break;
        // An empty team position, or no lordIcon link, passes null and clears the slot instead of
        // shifting later lords forward.
        emptyAndAdd(ccb, ownRow + std::to_string(n), lord && links.lordIcon ? links.lordIcon(*lord) : nullptr);
    }
    n = 0;
    for (const auto& entry : PVPData::enemyData) {
        if (++n > 5)
            break;
        emptyAndAdd(ccb, otherRow + std::to_string(n), expeditionPortrait(entry));
    }
    setOutletText(ccb, win ? "wofang" : "difang", PlayerData::playerName);
    setOutletText(ccb, win ? "difang" : "wofang", PVPData::enemy.name);
    setOutletShown(ccb, "Win", win);
    setOutletShown(ccb, "Lose", !win);
    setOutletText(ccb, "Title", Global::getMessage(win ? "HintUiPvp_Battle_5" : "HintUiPvp_Battle_6"));
    setOutletText(ccb, "ButtonText", Global::getMessage("HintUiPvp_Battle_7"));
    // The path comes from the audio table here, and a missing row means no music; the arena panels
    // use fixed paths.
    if (const auto* sound = Global::AudioCsv.find(win ? "sound_pvp_victory" : "sound_pvp_fail"))
        CommonFunc::playMusic(sound->Path, false);
}

}  // namespace

engine::NodePtr expeditionPortrait(const engine::Json& entry)
{
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/Depot.plist");
    // The sprite is the stencil: with inversion off, only what falls inside its shape is drawn.
    auto clip = engine::ClippingNode::create(engine::Sprite::createWithSpriteFrameName("NmainRole_HL1.png"));
    clip->setInverted(false);
    auto background = engine::Sprite::createWithSpriteFrameName("changeBG_2_3.png");
    // Dressed with the head last and on both bones, unlike the portraits of the head-up display.
    // If the lord is unknown, the background is shown alone.
    if (auto armature = lordArmature(entry, false, true)) {
        armature->setPosition(background->getContentSize().width / 2, background->getContentSize().height / 2);
        background->addChild(armature);
    }
    clip->addChild(background, 777);
    return clip;
}

engine::NodePtr create()
{
    auto layer = engine::Layer::create();
    mOwner = engine::LayoutCallbackTable();
    mOwner.set("onClickEvolveButton2", std::function<void()>([] { setSpeed(1); }));
    mOwner.set("onClickEvolveButton3", std::function<void()>([] { setSpeed(2); }));
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("newui/PvpMain.plist");
    // Must come before applySpeed(), the portraits and the bars, which all look up their outlets
    // in mLayout.
    mLayout = CCBNode::create(CCBResource::UI::PVPPANEL, &mOwner);
    applySpeed();
    layer->addChild(mLayout->node());
    mInstance = layer;
    engine::Node* self = layer.get();
    layer->setOnExitCallback([self] {
        // Only the current layer's exit clears the state. If create() ran again in the meantime,
        // the older layer finds another instance here and leaves the new display alone.
        if (mInstance.get() != self)
            return;
        mInstance.reset();
        mLayout.reset();
        mPlayerBar.reset();
        mEnemyBar.reset();
        speed = 1;
    });

    // The player's picture and name come from HeadData and ThirdParty here, whereas the arena
    // result panels take them from the start answer.
    emptyAndAdd(mLayout, "ImageNodeLeft", HeadData::showIcon());
    emptyAndAdd(mLayout, "ImageNodeRight", avatarOf(PVPData::enemy));
    setOutletText(mLayout, "CCLabelTTF6", ThirdParty::GetDisplayName());
    setOutletText(mLayout, "CCLabelTTF7", PVPData::enemy.name);
    setOutletText(mLayout, "PvpNumber", Global::getMessage("HintUiPvp_Battle_8"));
    int army = 0;
    for (const auto& entry : PVPData::playerData)
        if (++army <= 5)
            placePortrait(true, army, entry);
    army = 0;
    for (const auto& entry : PVPData::enemyData)
        if (++army <= 5)
            placePortrait(false, army, entry);
    mPlayerBar = hpBar(1, 2);
    mEnemyBar = hpBar(2, 1);
    return layer;
}

void resetHpBar()
{
    // A side with no maximum yet, such as one whose armies are not built, shows an empty bar
    // instead of dividing by zero. With 500 of 2000 left the share is 0.25.
    auto share = [](const PVPArmyRegistry& r) { return r.getMaxHp() > 0 ? r.getHp() / r.getMaxHp() : 0.0; };
    setHp(share(PVPPlayerMng::mInstance), true);
    setHp(share(PVPEnemyMng::mInstance), false);
}

void setHp(double share, bool player)
{
    const auto& bar = player ? mPlayerBar : mEnemyBar;
    // The share is clamped first, so 1.2 fills the bar to 100 and a negative share empties it.
    // Without a display there is no bar and the call has no effect.
    if (bar)
        bar->setPercentage(static_cast<float>(100.0 * std::clamp(share, 0.0, 1.0)));
}

float barPercent(bool player)
{
    const auto& bar = player ? mPlayerBar : mEnemyBar;
    // -1 lies outside the 0..100 a bar can show, so a missing bar can be told from an empty one.
    return bar ? bar->getPercentage() : -1.f;
}

void setTowerDieMask(bool player, int army)
{
    setOutletShown(mLayout, (player ? "Mask" : "MaskRt") + std::to_string(army), true);
}

std::optional<engine::Vec2> getPointByName(const std::string& name)
{
    auto node = mLayout ? mLayout->outlet(name) : nullptr;
    if (!node)
        return std::nullopt;
    const auto size = node->getContentSize();
    const auto anchor = node->getAnchorPoint();
    // The anchor is a fraction of the size, while the conversion wants a point in the node's own
    // space. A 100 by 40 node anchored at (0.5, 0.5) converts (50, 20).
    return node->convertToWorldSpace({size.width * anchor.x, size.height * anchor.y});
}

std::optional<engine::Vec2> findDesPt(bool player) { return getPointByName(player ? "Player1" : "Other1"); }

void setSpeed(int value)
{
    // Only 1 and 2 exist; any other value falls back to 1.
    speed = value == 2 ? 2 : 1;
    applySpeed();
}

void showResultWin(long long score, long long gold, long long ownRank, const engine::Json& enemyRank)
{
    auto ccb = openArenaPanel(CCBResource::UI::PVPRESULT1, true);
    setOutletText(ccb, "goldnumber", std::to_string(gold));
    setOutletText(ccb, "Medalnumber", std::to_string(score));
    // A smaller number is a better rank, compared with the one in the start answer: from 120 to 95
    // is a rise, while an unchanged 120 is not.
    const bool rose = ownRank < PVPData::player.rank;
    ccb->playAnimation(rose ? "play" : "stop");
    if (rose) {
        setOutletText(ccb, "UpNumber1", std::to_string(ownRank));
        setOutletText(ccb, "DownNumber1", textOf(enemyRank).value_or(""));
    }
    // Without a rise the rank numbers and both arrows are hidden together, so the texts left unset
    // above do not show.
    for (const char* outlet : {"UpNumber1", "DownNumber1", "ArrowYellow", "ArrowBlue"})
        setOutletShown(ccb, outlet, rose);
    if (auto effect = Global::createCCSEffect("eff_ui_victory_Twinkle")) {
        effect->armature()->setScale(1.2f);
        emptyAndAdd(ccb, "guang", effect->armature());
    }
    if (auto effect = Global::createCCSEffect("eff_ui_NewRole_Light"))
        emptyAndAdd(ccb, "beiguang", effect->armature());
    setOutletText(ccb, "Title", Global::getMessage("HintUiPvp_Battle_1"));
    setOutletText(ccb, "GoldCaption", Global::getMessage("HintUiPvp_Battle_2"));
    setOutletText(ccb, "MedalCaption", Global::getMessage("HintUiPvp_Battle_3"));
    setOutletText(ccb, "ButtonText", Global::getMessage("HintUiPvp_Battle_7"));
    fillSides(ccb);
    showOnDim(ccb);
}

// Takes the same four values as showResultWin() but shows only the gold; the score and both ranks
// are ignored.
void showResultLose(long long score, long long gold, long long ownRank, const engine::Json& enemyRank)
{
    (void)score;
    (void)ownRank;
    (void)enemyRank;
    auto ccb = openArenaPanel(CCBResource::UI::PVPRESULT2, false);
    setOutletText(ccb, "goldnumber", std::to_string(gold));
    if (auto effect = Global::createCCSEffect("eff_ui_Failure_Lightning"))
        emptyAndAdd(ccb, "guang", effect->armature());
    setOutletText(ccb, "Title", Global::getMessage("HintUiPvp_Battle_4"));
    setOutletText(ccb, "GoldCaption", Global::getMessage("HintUiPvp_Battle_2"));
    setOutletText(ccb, "ButtonText", Global::getMessage("HintUiPvp_Battle_7"));
    fillSides(ccb);
    showOnDim(ccb);
}

void showExpResultWin() { showExpResult(true); }

void showExpResultLose() { showExpResult(false); }

// Does what the panel's button does, but only while a result is up; otherwise it would reset the
// speed and leave in the middle of a fight.
void clickCancel()
{
    if (mResult)
        leave();
}

// Unlike leave(), this follows no link and does not touch the director's time scale; only the
// `speed` variable goes back to 1.
void reset()
{
    if (mResultLayer)
        mResultLayer->removeFromParent();
    mResultLayer.reset();
    mResult.reset();
    // With mInstance cleared, the display layer's exit callback finds no match if it runs later,
    // and so changes nothing.
    mInstance.reset();
    mLayout.reset();
    mPlayerBar.reset();
    mEnemyBar.reset();
    speed = 1;
    mExpedition = false;
}

}  // namespace PVPGameUI
