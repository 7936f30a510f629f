// The legion upgrade screen: the slot tabs, the chosen lord's values and radar, the held upgrade
// press with its one report, and the way back.
#include "ui/PvpLegionManagerUI.hpp"

#include "account/PlayerData.hpp"
#include "account/ServerRequests.hpp"
#include "account/TowerCollection.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/PurchaseConfirm.hpp"
#include "data/Tables.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/ControlButton.hpp"
#include "engine/DrawNode.hpp"
#include "engine/Label.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"
#include "ui/PvpLegionUI.hpp"
#include "ui/PvpMainUIState.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace PvpLegionManagerUI {
namespace {

const std::string kLayout = "ccbUI/PVP_LegionUP_3.ccbi";
const std::string kEffectFile = "Eff/UI/eff_ui_upgrade/eff_ui_upgrade.ExportJson";
constexpr int kTabTag = 777;
constexpr int kGuideStep = 1010;
// Between a caption and the numbers after it.
constexpr float kFollowGap = 6.f;
constexpr float kStepSeconds = 0.1f;
constexpr float kReportSeconds = 0.5f;
constexpr float kEffectDrop = 80.f;
constexpr const char* kStepTimer = "PvpLegionManagerUI.step";
constexpr const char* kReportTimer = "PvpLegionManagerUI.report";
constexpr const char* kParameterTimer = "PvpLegionManagerUI.parameter";
constexpr int kParameterSteps = 20;
constexpr float kParameterSeconds = 0.02f;
// The tips of the six attribute icons, in the icons' order.
const std::array<std::string, 6> kIconTips = {"DamageRate", "HitRate", "CritRate", "SpellResistance", "ArmorClass", "HealthPoint"};

// The chosen lord as the screen shows it: the level, power and attributes move with each level-up
// before the server has confirmed any of them.
struct Shown {
    LordPtr lord;
    int level = 0;
    double power = 0;
    std::array<double, 6> prop{};
    std::array<double, 6> gain{};
    double cpPerLevel = 0;
    int cap = 0;
};

// The levels raised in the current run, not yet reported: for the lord raised, whichever is chosen
// when the report goes out, and the gold they cost, which a refusal gives back.
struct Pending {
    LordPtr lord;
    int level = 0;
    long long spent = 0;
};

CCBNodePtr mRoot;
engine::LayoutCallbackTable mOwner;
std::optional<Options> mOptions;
std::array<CCBNodePtr, 5> mTabs{};
int mSelected = 1;
Shown mShown;
double mTotalPower = 0;
bool mHeld = false;
bool mGuide = false;
// Step 1010 was due when the screen opened: its spotlight is this screen's to remove.
bool mGuideRan = false;
std::optional<Pending> mPending;
std::weak_ptr<engine::Armature> mEffect;
std::array<engine::Vec2, 6> mFullScale{};
std::weak_ptr<engine::DrawNode> mRadar;
std::array<double, 6> mParameter{};

enum class LevelUp { Raised, AtCap, GoldShort };

std::string lv(int level) { return "Lv" + std::to_string(level); }
std::string whole(double value) { return std::to_string(static_cast<long long>(std::floor(value + 1e-9))); }

LordPtr lordAt(int slot)
{
    const auto& team = PlayerData::getMainLordTeam();
    return slot >= 1 && static_cast<size_t>(slot) <= team.size() ? team[static_cast<size_t>(slot - 1)] : nullptr;
}

// The gold that raises a corps from `level` to the next; none past the table.
std::optional<long long> priceOf(int level)
{
    const auto* row = Global::CorpsExp.find(level);
    if (!row)
        return std::nullopt;
    return static_cast<long long>(row->LevelExp);
}

// A corps never passes its hero's level; a lord whose hero the player lacks stays where it is.
int capOf(const Lord& lord)
{
    auto hero = PlayerData::getTowerByTowerID(lord.getNo());
    const int heroLevel = hero ? hero->getCurrLevel() : lord.getCorpsLevel();
    return std::min(heroLevel, Lord::kMaxCorpsLevel);
}

void showGold()
{
    if (MainUI::UI)
        setOutletText(MainUI::UI, "NumGold", std::to_string(PlayerData::mGold));
}

void showTotal() { setOutletText(mRoot, "JuntuanzongzhanliTTF", whole(mTotalPower)); }

// The levels of a run not yet confirmed count with the lord raised.
double shownPower(const Lord& lord)
{
    return mPending && mPending->lord.get() == &lord && mShown.lord.get() == &lord ? mShown.power : lord.getBattlePower();
}
int shownLevelOf(const Lord& lord)
{
    return mPending && mPending->lord.get() == &lord && mShown.lord.get() == &lord ? mShown.level : lord.getCorpsLevel();
}

void countTotal()
{
    mTotalPower = 0;
    for (int slot = 1; slot <= 5; ++slot)
        if (auto lord = lordAt(slot))
            mTotalPower += shownPower(*lord);
    showTotal();
}

void putIcon(const engine::NodePtr& holder, const Lord& lord, int level, float scale)
{
    if (!holder)
        return;
    holder->removeAllChildren();
    auto icon = ItemView::showCorpsElementClippingIcon(lord, level);
    icon->setScale(scale);
    holder->addChild(icon);
}

void buildTabs()
{
    for (int slot = 1; slot <= 5; ++slot) {
        auto holder = mRoot->outlet("CCNode" + std::to_string(slot));
        mTabs[static_cast<size_t>(slot - 1)] = nullptr;
        if (!holder)
            continue;
        holder->removeAllChildren();
        auto tab = CCBNode::create(CCBResource::UI::CHANGETOWER_TAB);
        if (!tab)
            continue;
        holder->addChild(tab->node(), 0, kTabTag);
        mTabs[static_cast<size_t>(slot - 1)] = tab;
        for (const char* hidden : {"power2", "Selected", "StarBG1"})
            setOutletShown(tab, hidden, false);
        auto lord = lordAt(slot);
        if (!lord) {
            setOutletText(tab, "Number", "0");
            setOutletText(tab, "lv1", "");
            setOutletShown(tab, "Sword", false);
            setOutletShown(tab, "Staff", false);
            continue;
        }
        putIcon(tab->outlet("TowerNode"), *lord, shownLevelOf(*lord), 1.f);
        setOutletText(tab, "Number", whole(shownPower(*lord)));
        setOutletText(tab, "lv1", lv(shownLevelOf(*lord)));
        setOutletShown(tab, "Sword", lord->heroRow().AtkType == 1);
        setOutletShown(tab, "Staff", lord->heroRow().AtkType != 1);
    }
    countTotal();
}

void buttonState()
{
    if (!mRoot)
        return;
    const auto price = priceOf(mShown.level);
    const bool atCap = !mShown.lord || mShown.level >= mShown.cap || !price;
    const bool short_ = !atCap && PlayerData::mGold < *price;
    setOutletShown(mRoot, "UpgradeTitle2", atCap);
    setOutletShown(mRoot, "UpgradeTitle1", !atCap);
    setOutletShown(mRoot, "GoldNode", !atCap);
    setOutletShown(mRoot, "UpgradeGold1", !short_);
    setOutletShown(mRoot, "UpgradeGold2", short_);
    if (short_)
        setOutletText(mRoot, "UpgradeGold2", std::to_string(*price));
}

void showValues()
{
    const bool any = mShown.lord != nullptr;
    if (auto big = mRoot->outlet("xuanzhong1")) {
        if (any)
            putIcon(big, *mShown.lord, mShown.level, 2.f);
        else
            big->removeAllChildren();
    }
    setOutletText(mRoot, "level", any ? lv(mShown.level) : "");
    setOutletText(mRoot, "lv1", any ? lv(mShown.level + 1) : "");
    setOutletText(mRoot, "power1", any ? whole(mShown.power) : "0");
    setOutletText(mRoot, "power2", any ? "+" + whole(mShown.cpPerLevel) : "");
    // The power and its gain follow the caption, as long as the language makes it.
    placeAfterCaption(mRoot, "powerTitle", "power1", kFollowGap);
    placeAfterCaption(mRoot, "power1", "power2", kFollowGap);
    const auto price = priceOf(mShown.level);
    setOutletText(mRoot, "UpgradeGold1", price ? std::to_string(*price) : "");
    for (size_t i = 0; i < 6; ++i) {
        setOutletText(mRoot, "benshen" + std::to_string(i + 1), any ? whole(mShown.prop[i]) : "");
        setOutletText(mRoot, "RolePower" + std::to_string(i + 1), any ? "+" + whole(mShown.gain[i]) : "");
    }
}

void load(int slot)
{
    mShown = {};
    mShown.lord = lordAt(slot);
    if (const auto& lord = mShown.lord) {
        mShown.level = lord->getCorpsLevel();
        mShown.power = lord->getBattlePower();
        mShown.prop = lord->getProp();
        mShown.gain = lord->getPropPerLevel();
        mShown.cpPerLevel = lord->getCPPerLevel();
        mShown.cap = capOf(*lord);
    }
}

void stopEffect()
{
    if (auto effect = mEffect.lock())
        effect->removeFromParent();
    mEffect.reset();
}

void playEffect()
{
    auto holder = mRoot ? mRoot->outlet("xuanzhong1") : nullptr;
    if (!holder)
        return;
    engine::Audio::getInstance().playEffect("music/Levelup.mp3", false);
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(kEffectFile);
    auto effect = engine::Armature::create("eff_ui_upgrade");
    effect->setScale(2.f);
    effect->setPosition(0.f, -kEffectDrop * Global::scaleFactor);
    std::weak_ptr<engine::Armature> weak = effect;
    effect->getAnimation().setMovementEventCallFunc([weak](engine::Armature&, engine::MovementEventType type, const std::string&) {
        if (type != engine::MovementEventType::Complete)
            return;
        // Removed after the handler returns: the armature is still walking its own animation.
        if (auto self = weak.lock())
            self->scheduleOnce([weak](float) {
                if (auto done = weak.lock())
                    done->removeFromParent();
            }, 0.f, "remove");
    });
    effect->getAnimation().playWithIndex(0);
    holder->addChild(effect, 10);
    mEffect = effect;
}

void cancelTimers()
{
    if (!mRoot)
        return;
    mRoot->node()->unschedule(kStepTimer);
    mRoot->node()->unschedule(kReportTimer);
}

// The lord raised is taken back to what the player model holds, with the gold its run cost.
void refused(const Pending& run, const engine::Json& answer)
{
    PlayerData::mGold += run.spent;
    showGold();
    Global::showMessageConfirmWithID(Server::errorKey(answer));
    if (!mRoot)
        return;
    buildTabs();
    if (mShown.lord == run.lord) {
        load(mSelected);
        showValues();
    }
    buttonState();
}

void confirmed(const engine::Json& answer)
{
    if (answer.is_object() && answer.contains("upgrade_corps"))
        PlayerData::updateLordStatus(answer["upgrade_corps"]);
    PvpMainUI::mUpdateFlag = true;
    if (!mRoot)
        return;
    buildTabs();
    buttonState();
}

// Sends the run's levels at once (nothing when no level was raised).
void report()
{
    cancelTimers();
    if (!mPending)
        return;
    Pending run = std::move(*mPending);
    mPending.reset();
    if (!run.lord || run.level == run.lord->getCorpsLevel())
        return;
    Server::UpgradeCorps(run.lord->getId(), run.level, [run](int status, const engine::Json& answer) {
        if (status == 0)
            confirmed(answer);
        else
            refused(run, answer);
    });
}

LevelUp levelUp()
{
    const auto price = priceOf(mShown.level);
    if (!mShown.lord || mShown.level >= mShown.cap || !price) {
        buttonState();
        return LevelUp::AtCap;
    }
    if (PlayerData::mGold < *price) {
        buttonState();
        Global::showMessageConfirmCancelWithID("HintInsufficientGold_2", [] { (void)Global::showAddGoldConfirm(); });
        return LevelUp::GoldShort;
    }
    PlayerData::mGold -= *price;
    showGold();
    mTotalPower += mShown.cpPerLevel;
    showTotal();
    mShown.power += mShown.cpPerLevel;
    mShown.level += 1;
    for (size_t i = 0; i < 6; ++i)
        mShown.prop[i] += mShown.gain[i];
    if (!mPending || mPending->lord != mShown.lord) {
        report();
        mPending = Pending{mShown.lord, mShown.level, 0};
    }
    mPending->level = mShown.level;
    mPending->spent += *price;
    if (auto tab = mTabs[static_cast<size_t>(mSelected - 1)]) {
        setOutletText(tab, "lv1", lv(mShown.level));
        setOutletText(tab, "Number", whole(mShown.power));
    }
    showValues();
    return LevelUp::Raised;
}

void showNewLevel()
{
    stopEffect();
    if (auto tab = mTabs[static_cast<size_t>(mSelected - 1)])
        putIcon(tab->outlet("TowerNode"), *mShown.lord, mShown.level, 1.f);
    playEffect();
}

void step()
{
    if (!mRoot || !mHeld)
        return;
    if (levelUp() != LevelUp::Raised) {
        report();
        return;
    }
    showNewLevel();
    cancelTimers();
    mRoot->node()->scheduleOnce([](float) { report(); }, kReportSeconds, kReportTimer);
    mRoot->node()->scheduleOnce([](float) { step(); }, kStepSeconds, kStepTimer);
    buttonState();
}

void select(int slot)
{
    stopEffect();
    mHeld = false;
    // The levels already raised for the lord left belong to that lord: they go out now.
    report();
    setOutletShown(mRoot, "jiantou" + std::to_string(mSelected), false);
    mSelected = slot;
    setOutletShown(mRoot, "jiantou" + std::to_string(mSelected), true);
    load(slot);
    showValues();
    buttonState();
}

void guidedLevelUp()
{
    Global::playButtonSound();
    if (levelUp() == LevelUp::Raised)
        showNewLevel();
    report();
    GuildHelper::setTollateId(kGuideStep);
    mGuide = false;
    if (auto cancel = mRoot->outlet("Cancel"))
        MainUI::showClipOnUI(cancel);
}

void drawRadar()
{
    auto radar = mRadar.lock();
    if (!radar)
        return;
    radar->clear();
    const auto points = radarVertices();
    radar->drawPolygon(points, {120, 200, 90, 130}, 2.f, {60, 130, 40, 255});
}

void bindCallbacks()
{
    for (int slot = 1; slot <= 5; ++slot)
        mOwner.set("onClickButton" + std::to_string(slot), std::function<void()>([slot] {
                       Global::playButtonSound();
                       onClickButton(slot);
                   }));
    for (int icon = 1; icon <= 6; ++icon)
        mOwner.set("onClickIconButton" + std::to_string(icon), std::function<void()>([icon] { onClickIconButton(icon); }));
    mOwner.set("onClickUpgradeButton", engine::LayoutCallback([](engine::Node*, int event) { onClickUpgradeButton(event); }));
    mOwner.set("onClickCancel", std::function<void()>([] { onClickCancel(); }));
    mOwner.set("onClickChangeCharacter", std::function<void()>([] { onClickChangeCharacter(); }));
}

void forget()
{
    mRoot.reset();
    mTabs = {};
    mShown = {};
    mHeld = false;
    mGuide = false;
    mGuideRan = false;
    mOptions.reset();
    mEffect.reset();
    mRadar.reset();
}

void setTexts()
{
    setOutletText(mRoot, "title", Global::getMessage("HintUiMainPanel_PvpLegionManagerUI"));
    setOutletText(mRoot, "zongzhanli", Global::getMessage("HintUiPvpLegion_1"));
    setOutletText(mRoot, "ChangeTitle", Global::getMessage("HintUiPvpLegion_2"));
    setOutletText(mRoot, "UpgradeTitle1", Global::getMessage("HintUiPvpLegion_3"));
    setOutletText(mRoot, "UpgradeTitle2", Global::getMessage("HintUiPvpLegion_4"));
    setOutletText(mRoot, "powerTitle", Global::getMessage("PlyerpowerRate") + ":");
}

}  // namespace

const MainPanel& panel()
{
    static const MainPanel p{.name = "PvpLegionManagerUI",
                             .show = [](const engine::Json&) { show(); },
                             .hide = [] { hide(); },
                             .getPanel = [] { return getPanel(); }};
    return p;
}

void show(std::optional<Options> options)
{
    if (mRoot)
        return;
    auto host = options && options->parent ? options->parent : MainUI::tabNode();
    if (!host)
        return;
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"ui/CommonIcon.plist", "ui/ItemView.plist", "ui/LevelStart.plist", "ui/Nmain.plist", "ui/PvpLegion.plist"})
        frames.addSpriteFramesWithFile(sheet);
    bindCallbacks();
    mRoot = CCBNode::create(kLayout, &mOwner);
    if (!mRoot)
        return;
    mOptions = std::move(options);
    std::weak_ptr<engine::Node> weak = mRoot->node();
    mRoot->node()->setOnExitCallback([weak] {
        if (mRoot && mRoot->node() == weak.lock() && !mRoot->node()->getParent()) {
            report();
            forget();
        }
    });
    setTexts();
    // The full-scale vertices stand in "parameter", as the radar drawn into it.
    for (size_t i = 0; i < 6; ++i)
        if (auto point = mRoot->outlet("point" + std::to_string(i + 1)))
            mFullScale[i] = point->getPosition();
    buildTabs();
    MainUI::mountPanel(host, mRoot->node(), mOptions.has_value(), panel());
    for (int slot = 1; slot <= 5; ++slot)
        setOutletShown(mRoot, "jiantou" + std::to_string(slot), false);
    int first = std::clamp(mSelected, 1, 5);
    mGuide = GuildHelper::needGuildPvp(kGuideStep);
    mGuideRan = mGuide;
    if (mGuide) {
        first = 1;
        if (const auto lordId = PlayerData::getPvpLvlIndex())
            for (int slot = 1; slot <= 5; ++slot)
                if (auto lord = lordAt(slot); lord && lord->getId() == *lordId)
                    first = slot;
        if (auto button = mRoot->outlet("UpgradeButton"))
            MainUI::showClipOnUI(button);
    }
    mSelected = first;
    select(first);
    countTotal();
    if (auto parameter = mRoot->outlet("parameter")) {
        auto radar = engine::DrawNode::create();
        parameter->addChild(radar, 5);
        mRadar = radar;
        drawRadar();
        mRoot->node()->schedule([](float) { drawRadar(); }, "PvpLegionManagerUI.radar");
    }
}

void hide()
{
    report();
    if (mRoot && mRoot->node()->getParent())
        mRoot->node()->removeFromParent();
    forget();
}

engine::NodePtr getPanel() { return mRoot ? mRoot->node() : nullptr; }

CCBNodePtr layout() { return mRoot; }

CCBNodePtr slotTab(int slot) { return slot >= 1 && slot <= 5 ? mTabs[static_cast<size_t>(slot - 1)] : nullptr; }

int selectedSlot() { return mSelected; }

int shownLevel() { return mShown.level; }

long long totalPower() { return static_cast<long long>(std::floor(mTotalPower + 1e-9)); }

bool reportPending() { return mPending.has_value(); }

std::array<engine::Vec2, 6> radarVertices()
{
    std::array<engine::Vec2, 6> points{};
    for (size_t i = 0; i < 6; ++i) {
        double f = 0;
        if (const auto& lord = mShown.lord) {
            const auto handle = lord->mRadarPercentageHandle.find(Lord::mParameterList[i]);
            if (handle != lord->mRadarPercentageHandle.end() && handle->second)
                f = std::clamp(handle->second(mShown.prop[i]) / 100.0, 0.0, 1.0);
        }
        points[i] = {mFullScale[i].x * static_cast<float>(f), mFullScale[i].y * static_cast<float>(f)};
    }
    return points;
}

void onClickButton(int slot)
{
    if (!mRoot || slot < 1 || slot > 5)
        return;
    select(slot);
}

void onClickUpgradeButton(int controlEvent)
{
    if (!mRoot)
        return;
    if (mGuide) {
        if (controlEvent == engine::ControlEvent::TouchUpInside)
            guidedLevelUp();
        return;
    }
    if (controlEvent == engine::ControlEvent::TouchDown) {
        Global::playButtonSound();
        mHeld = true;
        step();
    } else {
        mHeld = false;
    }
    if (!mRoot)
        return;
    buttonState();
    if (mShown.lord && mShown.level >= mShown.cap)
        CommonFunc::showToast(mRoot->outlet("ToastNode"), Global::getMessage("HintArmyTraining"));
}

void onClickIconButton(int icon)
{
    if (!mRoot || icon < 1 || icon > 6)
        return;
    Global::playButtonSound();
    auto button = mRoot->outlet("IconButton" + std::to_string(icon));
    CommonFunc::showToast(button ? button : mRoot->outlet("ToastNode"), Global::getMessage(kIconTips[static_cast<size_t>(icon - 1)]));
}

void onClickCancel()
{
    if (!mRoot)
        return;
    Global::playButtonSound();
    if (mOptions && mOptions->closeFunc) {
        report();
        auto close = mOptions->closeFunc;
        close();
        return;
    }
    const bool guided = mGuideRan;
    MainUI::showUI("PvpMainUI");
    if (guided)
        MainUI::showClipOnUI(nullptr);
}

void onClickChangeCharacter()
{
    if (!mRoot)
        return;
    Global::playButtonSound();
    if (!mOptions || !mOptions->parent) {
        MainUI::showUI(PvpLegionUI::panel());
        return;
    }
    report();
    mHeld = false;
    auto mask = CommonFunc::createMaskLayer();
    mOptions->parent->addChild(mask, 100);
    std::weak_ptr<MaskLayer> weakMask = mask;
    PvpLegionUI::show(PvpLegionUI::Options{.parent = mask, .closeFunc = [weakMask] {
                                                if (auto layer = weakMask.lock())
                                                    layer->removeFromParent();
                                                if (!mRoot)
                                                    return;
                                                buildTabs();
                                                select(1);
                                            }});
}

void updateLegionParameter()
{
    if (!mRoot)
        return;
    const auto from = mShown.prop;
    const auto gain = mShown.gain;
    mParameter = from;
    // Counted in steps, not summed from dt: the last step lands on value plus gain exactly.
    mRoot->node()->schedule(
        [from, gain, step = std::make_shared<int>(0)](float) {
            const double f = static_cast<double>(++*step) / kParameterSteps;
            for (size_t i = 0; i < mParameter.size(); ++i)
                mParameter[i] = from[i] + gain[i] * f;
        },
        kParameterTimer, kParameterSeconds, kParameterSteps - 1);
}

const std::array<double, 6>& legionParameter() { return mParameter; }

void reset()
{
    mPending.reset();
    mParameter = {};
    if (mRoot)
        cancelTimers();
    if (mRoot && mRoot->node()->getParent())
        mRoot->node()->removeFromParent();
    forget();
    mSelected = 1;
    mTotalPower = 0;
    mFullScale = {};
}

}  // namespace PvpLegionManagerUI
