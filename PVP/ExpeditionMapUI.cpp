// The expedition map.
#include "PVP/ExpeditionMapUI.hpp"

#include "PVP/ExpeditionInfoUI.hpp"
#include "PVP/PVPData.hpp"
#include "account/PlayerData.hpp"
#include "account/ServerRequests.hpp"
#include "core/CCBResource.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/ItemIcons.hpp"
#include "core/LoadingScene.hpp"
#include "core/UIHelper.hpp"
#include "core/UITouchLayer.hpp"
#include "engine/Actions.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/Log.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "ui/HubFrame.hpp"
#include "ui/MainUI.hpp"

#include <array>
#include <cmath>
#include <cstdio>

namespace ExpeditionMapUI {
namespace {

// Runs the expedition map from the server's answer to the claimed chest. show() fetches the
// answer, store() turns it into the shared state in the header, and buildMap() makes the layout,
// stage buttons and chest from that state, so store() has to come first. Stage clicks open the
// info panel, while a chest click sends the claim, plays the opening and then shows the popup.
// Answers and actions can arrive late, so their callbacks hold weak pointers and compare them with
// the present scene or chest before touching shared state.
const char* const kMapLayout = "ccbUI/levelmap_yuanzheng.ccbi";
const char* const kChestFile = "Eff/UI/eff_box_settlement/eff_box_settlement.ExportJson";
const char* const kChestArmature = "eff_box_settlement";
constexpr int kMaskZ = 1000;
constexpr int kTouchZ = 1001;
constexpr int kMapZ = 10;
constexpr int kDropSlots = 3;

engine::LayoutCallbackTable mOwner;
// Indexed by stage number from 1, so slot 0 stays unused. Each layout is given the address of its
// table, which therefore has to outlive the function that builds the button.
std::array<engine::LayoutCallbackTable, kStages + 1> mButtonOwners;
engine::LayoutCallbackTable mPopupOwner;
std::array<CCBNodePtr, kStages + 1> mButtons;
CCBNodePtr mPopup;
engine::ArmaturePtr mChest;
// The chest's claim is out, or it was taken: no second claim until the map is built again.
bool mClaiming = false;
bool mClaimed = false;
bool mComplete = false;
// Set by store() and read by buildChest(). forgetMap() leaves it alone, because buildMap() calls
// that after the answer is stored and before the chest is made.
bool mChestWaiting = false;
// The drops the popup shows, slot by slot.
std::array<std::string, kDropSlots> mDropIds;
std::array<long long, kDropSlots> mDropCounts{};

void playSound(const char* file) { engine::Audio::getInstance().playEffect(file, false); }

// A refusal whose data is a string carries the key of its own message; data of another type falls
// back to the general one.
std::string errorKey(const engine::Json& data) { return data.is_string() ? data.get<std::string>() : "HintSystemError"; }

std::string twoDigits(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Ids may come as text or as whole numbers. Other values give an empty string, which the popup
// takes as a slot without a drop.
std::string idText(const engine::Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_integer())
        return std::to_string(value.get<long long>());
    return {};
}

// Drops what belongs to one build of the map but keeps what store() took from the answer. Letting
// go of the chest also voids a claim still under way: its answer no longer finds its chest and
// returns early without clearing mClaiming, so the flag is cleared here.
void forgetMap()
{
    mUI.reset();
    mButtons = {};
    mPopup.reset();
    mChest.reset();
    mClaiming = mClaimed = false;
}

CCBNodePtr buildStageButton(int n)
{
    auto& owner = mButtonOwners[static_cast<size_t>(n)];
    owner = engine::LayoutCallbackTable();
    owner.set("onClickLevel", [n] { onClickStage(n); });
    // The stage buttons are the world map's level buttons; their bonus and friend buttons stay
    // hidden here.
    owner.set("onClickLevelsx", [n] { onClickStage(n); });
    owner.set("onClickFriendList", [] {});
    auto button = CCBNode::create(CCBResource::UI::LEVELMAP_BUTTON_TAB, &owner);
    // With Unlocked at 4, buttons 1, 2 and 4 are open and 5 onwards show the gray number alone;
    // stage 3 is a picture and gets no button.
    const bool open = n <= Unlocked;
    setOutletShown(button, "StarNode", false);
    setOutletText(button, "NumberGray", twoDigits(n));
    setOutletText(button, "NumberRed", twoDigits(n));
    setOutletShown(button, "NumberGray", true);
    setOutletShown(button, "NumberRed", open);
    setOutletShown(button, "ButtonAble", open);
    return button;
}

void buildStages()
{
    for (int n = 1; n <= kStages; ++n) {
        auto holder = mUI->outlet("Level" + std::to_string(n));
        if (holder) {
            holder->removeAllChildren();
            // A picture stage leaves its mButtons entry null, which is what stageButton() then
            // returns for it.
            if (const int k = pictureOf(n))
                holder->addChild(engine::Sprite::createWithSpriteFrameName("yuanzheng" + std::to_string(k) + ".png"));
            else {
                mButtons[static_cast<size_t>(n)] = buildStageButton(n);
                holder->addChild(mButtons[static_cast<size_t>(n)]->node());
            }
        }
        // Every chest holder is emptied here, so buildChest() has to run afterwards or its chest
        // would be removed again.
        if (auto chestHolder = mUI->outlet("Level" + std::to_string(n) + "B"))
            chestHolder->removeAllChildren();
    }
}

void buildChest()
{
    if (!mChestWaiting)
        return;
    // The armature's file has to be registered before create() can find the armature by name.
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(kChestFile);
    mChest = engine::Armature::create(kChestArmature);
    // The chest stands still until claimed() plays its opening.
    mChest->getAnimation().stop();
    // At stage 1 no stage was won before it: the chest has no holder and stays off the map.
    if (const int stage = chestStage())
        if (auto holder = mUI->outlet("Level" + std::to_string(stage) + "B"))
            holder->addChild(mChest);
}

void buildTopBar()
{
    // The chest's answer brings new gold and diamonds: the strip follows the player model.
    MainUI::followPlayerNumbers(mUI, mUI->outlet("LifeBarNode") ? MainUI::createStrengthBar(*mUI) : nullptr);
    setOutletText(mUI, "Title", Global::getMessage("HintUiExpedition_1"));
    setOutletText(mUI, "BackCaption", Global::getMessage("HintUiMain_Back"));
}

void buildMap()
{
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/LevelMap.plist", "ui/Nmain.plist", "ui/MainHub.plist"})
        frames.addSpriteFramesWithFile(sheet);
    // Comes before the new layout, buttons and chest are made, as it would clear them too.
    forgetMap();
    mOwner = engine::LayoutCallbackTable();
    mOwner.set("onClickCancel", [] { onClickCancel(); });
    for (int n = 1; n <= kStages; ++n) {
        // All twelve chest buttons are bound, and onClickItem() lets through only the stage that
        // holds the chest.
        mOwner.set("onClickItem" + std::to_string(n), [n] { onClickItem(n); });
        // Stages 3, 6, 9 and 12 have no button layout of their own, so their clicks come through
        // the map's table.
        if (pictureOf(n))
            mOwner.set("onClickButton" + std::to_string(n), [n] { onClickStage(n); });
    }
    mUI = CCBNode::create(kMapLayout, &mOwner);
    buildStages();
    buildChest();
    mUI->node()->setPositionX(Global::winSize.width / 2);
    mInstance->addChild(mUI->node(), kMapZ);
    buildTopBar();
    CommonFunc::playMusic("music/Main_BGM.mp3", true);
}

void openPopup()
{
    mPopupOwner = engine::LayoutCallbackTable();
    mPopupOwner.set("onClickYes", [] { onClickYes(); });
    // Slots 0 to 2 stand for the layout's items 2 to 4, here and for the Drop holders below. The
    // ids are read at the click, not when the table is filled.
    for (int slot = 0; slot < kDropSlots; ++slot)
        mPopupOwner.set("onClickItem" + std::to_string(slot + 2), [slot] {
            if (!mDropIds[static_cast<size_t>(slot)].empty())
                Global::showItemDetail(mDropIds[static_cast<size_t>(slot)], mDropCounts[static_cast<size_t>(slot)]);
        });
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/ItemView.plist");
    mPopup = CCBNode::create(CCBResource::UI::PVP_MSG, &mPopupOwner);
    setOutletText(mPopup, "MessageContents", Global::getMessage("HintCrusadeReward"));
    setOutletText(mPopup, "YesCaption", Global::getMessage("HintUiExpedition_6"));
    for (int slot = 0; slot < kDropSlots; ++slot) {
        auto holder = mPopup->outlet("Drop" + std::to_string(slot + 2));
        if (!holder || mDropIds[static_cast<size_t>(slot)].empty())
            continue;
        // A drop without an icon leaves its slot empty.
        if (auto icon = Global::showItemIcon(mDropIds[static_cast<size_t>(slot)], mDropCounts[static_cast<size_t>(slot)]))
            holder->addChild(icon);
    }
    if (mMaskLayer) {
        // The popup becomes a child of the mask, so the screen centre is converted into the mask's
        // own coordinates.
        mPopup->node()->setPosition(mMaskLayer->convertToNodeSpace(Global::centerPoint));
        mMaskLayer->addChild(mPopup->node(), 10);
        mMaskLayer->setVisible(true);
    }
}

void claimed(const engine::Json& answer)
{
    mClaimed = true;
    mDropIds = {};
    mDropCounts = {};
    const auto drops = answer.is_object() ? answer.value("drop_list", engine::Json::array()) : engine::Json::array();
    int slot = 0;
    // An answer without a usable list still opens the popup, with its slots empty.
    for (const auto& drop : drops.is_array() ? drops : engine::Json::array()) {
        if (slot >= kDropSlots)
            break;
        if (drop.is_object()) {
            mDropIds[static_cast<size_t>(slot)] = idText(drop.value("drop_id", engine::Json()));
            mDropCounts[static_cast<size_t>(slot)] = PVPData::number(drop.value("count", engine::Json())).value_or(0);
        }
        // An entry that is no object still uses up its slot: if the first of two is unusable, slot
        // 0 stays empty and the second drop goes to slot 1.
        ++slot;
    }
    if (!mChest) {
        openPopup();
        return;
    }
    mChest->getAnimation().playWithIndex(0);
    playSound("music/openchest.mp3");
    std::weak_ptr<engine::Armature> weak = mChest;
    // The popup waits one second while the opening plays. The chest owns this action, so a strong
    // pointer captured in it would make the two keep each other alive.
    mChest->runAction(engine::Sequence::create({engine::DelayTime::create(1.f), engine::CallFunc::create([weak] {
                                                    if (auto c = weak.lock())
                                                        c->stopAllActions();
                                                    openPopup();
                                                })}));
}

}  // namespace

Step stepOf(double step)
{
    if (step == -1)
        return {kStages, true};
    // Written as a negated range so that NaN fails it too, which keeps the cast below within
    // 0..12. A step of 4.7 becomes 4, and 13 gives stage 12, not complete.
    if (!(step >= 0 && step <= kStages))
        return {kStages, false};
    return {static_cast<int>(step), false};
}

// Stage 3 gives 5 - 1 = 4 and stage 12 gives 5 - 4 = 1; stage 4 is no multiple of three and gives
// 0.
int pictureOf(int stage) { return stage >= 3 && stage <= kStages && stage % 3 == 0 ? 5 - stage / 3 : 0; }

int chestStage()
{
    // Tested first because a finished expedition also has Unlocked at 12, and the subtraction
    // below would give 11. Otherwise Unlocked 5 gives 4, and Unlocked 1 gives 0.
    if (mComplete)
        return kStages;
    return Unlocked - 1 >= 1 ? Unlocked - 1 : 0;
}

bool isComplete() { return mComplete; }

double powerOf(const engine::Json& atk, const engine::Json& coe)
{
    // A missing power counts as 0 and a missing coefficient as 1. For example 1001 times 1.5 is
    // 1501.5, shown as 1502; a product that is not finite shows as 0.
    const double power = PVPData::number(atk).value_or(0) * PVPData::number(coe).value_or(1);
    return std::isfinite(power) ? std::ceil(power) : 0;
}

bool store(const engine::Json& answer)
{
    // The step is checked before anything is written, so a rejected answer leaves the earlier
    // state whole.
    const auto step = answer.is_object() ? PVPData::number(answer.value("step", engine::Json())) : std::nullopt;
    if (!step)
        return false;
    ExpData = answer;
    const Step s = stepOf(*step);
    Unlocked = s.unlocked;
    mComplete = s.complete;
    const auto enemy = answer.value("enemy_formation", engine::Json::array());
    // The default above only covers an absent key, so a value of another type is replaced by an
    // empty list here.
    Enemy = enemy.is_array() ? enemy : engine::Json::array();
    EnemyPower = powerOf(answer.value("pvp_atk", engine::Json()), answer.value("coe", engine::Json()));
    const auto hp = answer.value("lord_hp", engine::Json::array());
    LordHp = hp.is_array() ? hp : engine::Json::array();
    // Only a numeric 0 means a chest is waiting. A missing or unreadable value is an empty
    // optional, which does not equal 0.0, so no chest appears.
    mChestWaiting = PVPData::number(answer.value("is_reward", engine::Json())) == 0.0;
    return true;
}

engine::ScenePtr create()
{
    mInstance = engine::Scene::create();
    mInstance->setName("ExpeditionMapUI");
    mMaskLayer = CommonFunc::createMaskLayer();
    mMaskLayer->setVisible(false);
    mInstance->addChild(mMaskLayer, kMaskZ);
    mInstance->addChild(UITouchLayer::create(), kTouchZ);
    std::weak_ptr<engine::Scene> weak = mInstance;
    mInstance->setOnExitCallback([weak] {
        // When a newer map scene has already taken over mInstance, the exit of the old one must
        // not clear the new one's state.
        if (mInstance != weak.lock())
            return;
        ExpeditionInfoUI::hide();
        forgetMap();
        mInstance.reset();
        mMaskLayer.reset();
    });
    return mInstance;
}

void show()
{
    std::weak_ptr<engine::Scene> weak = mInstance;
    Server::GetExpeditionMapData([weak](int status, const engine::Json& data) {
        // store() runs only for a status of 0, and it runs even if the scene has gone; only the
        // building below depends on the scene.
        if (status != 0 || !store(data)) {
            // The dialog goes onto the main scene, which the loading has made the current one.
            UIHelper::showMainUI();
            Global::showMessageConfirmWithID(status != 0 ? errorKey(data) : "HintSystemError", {}, LoadingScene::mInstance);
            return;
        }
        if (auto scene = weak.lock(); scene && scene == mInstance)
            buildMap();
    });
}

void onClickStage(int stage)
{
    Global::playButtonSound();
    if (mComplete) {
        Global::showMessageConfirmWithID("HintExpeditionClear");
        return;
    }
    // Whichever stage was clicked, the panel shows and starts the current one.
    ExpeditionInfoUI::show(stage, Enemy, LordHp);
}

void onClickItem(int stage)
{
    // Only the holder with the chest claims, and only that chest's stage.
    if (!mChest || mClaiming || mClaimed || stage < 1 || stage != chestStage())
        return;
    mClaiming = true;
    std::weak_ptr<engine::Armature> weak = mChest;
    Server::GetExpeditionReward(stage, [weak](int status, const engine::Json& data) {
        // The chest identifies the claim. If the map was left or rebuilt meanwhile, this answer
        // belongs to an earlier chest and must not change the flags of the present one.
        if (weak.lock() != mChest || !mChest)
            return;
        // After a refusal the player can click again; after a success mClaimed, set in claimed(),
        // blocks further claims.
        mClaiming = false;
        if (status != 0) {
            Global::showMessageConfirmWithID(errorKey(data));
            return;
        }
        claimed(data);
    });
}

void onClickCancel()
{
    playSound("music/Common_S_Exit.mp3");
    ExpeditionInfoUI::hide();
    UIHelper::showMainUI();
}

void onClickYes()
{
    Global::playButtonSound();
    if (mPopup)
        mPopup->node()->removeFromParent();
    mPopup.reset();
    if (mMaskLayer)
        mMaskLayer->setVisible(false);
    if (!mChest)
        return;
    // The chest stays until the popup is confirmed, then fades for half a second before it leaves
    // the map.
    std::weak_ptr<engine::Armature> weak = mChest;
    mChest->runAction(engine::Sequence::create({engine::FadeOut::create(0.5f), engine::CallFunc::create([weak] {
                                                    auto c = weak.lock();
                                                    if (!c)
                                                        return;
                                                    c->getAnimation().stop();
                                                    c->removeFromParent();
                                                    // Clears the shared pointer only if it still means
                                                    // the faded chest, so one from a newer build is
                                                    // kept. The local pointer keeps the chest alive
                                                    // while it is taken off its parent.
                                                    if (mChest == c)
                                                        mChest.reset();
                                                })}));
}

engine::ArmaturePtr chest() { return mChest; }

CCBNodePtr rewardPopup() { return mPopup; }

CCBNodePtr stageButton(int stage)
{
    // The range is checked before the index is used, so a stage outside 1..12 gives null.
    return stage >= 1 && stage <= kStages ? mButtons[static_cast<size_t>(stage)] : nullptr;
}

void reset()
{
    ExpeditionInfoUI::reset();
    forgetMap();
    mInstance.reset();
    mMaskLayer.reset();
    // forgetMap() does not touch the state taken from the answer, so it goes back to its starting
    // values here, along with the drops.
    ExpData = engine::Json::object();
    Enemy = engine::Json::array();
    EnemyPower = 0;
    Unlocked = 1;
    LordHp = engine::Json::array();
    mComplete = false;
    mChestWaiting = false;
    mDropIds = {};
    mDropCounts = {};
}

}  // namespace ExpeditionMapUI
