// The expedition's stage panel.
#include "PVP/ExpeditionInfoUI.hpp"

#include "PVP/ExpeditionMapUI.hpp"
#include "PVP/PVPControl.hpp"
#include "PVP/PVPData.hpp"
#include "PVP/PVPGameUI.hpp"
#include "account/Lord.hpp"
#include "account/ServerRequests.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace ExpeditionInfoUI {
namespace {

const char* const kLayout = "ccbUI/Expedition.ccbi";
constexpr int kSlots = 5;
constexpr int kPictureZ = 777;
constexpr int kShadeZ = 778;
constexpr float kShadeScale = 1.35f;

CCBNodePtr mPanel;
engine::LayoutCallbackTable mOwner;
// Indexed by slot number 1 to 5, so element 0 stays empty. A null entry means that the slot has no
// shade.
std::array<std::shared_ptr<engine::ProgressTimer>, kSlots + 1> mShades;
// The carried list the player's side was drawn with, drawn again after the legion screen.
engine::Json mLordHp = engine::Json::array();
// Set from the click on start until the server replies, so that a second click sends no second
// request.
bool mStarting = false;

// Rounds down and drops the decimals: 1234.9 is shown as 1234.
std::string whole(double v) { return std::to_string(static_cast<long long>(std::floor(v))); }

// Returns nothing when the list has no entry for the lord, which is different from an entry with 0
// hp: the first draws no shade, the second a full one. The first matching entry wins.
std::optional<double> carriedHp(const engine::Json& lordHp, const std::string& lordId)
{
    if (!lordHp.is_array())
        return std::nullopt;
    for (const auto& entry : lordHp) {
        if (!entry.is_object())
            continue;
        const auto id = entry.value("lord_id", engine::Json());
        // The id may arrive as text or as an integer; both become text, so 17 and "17" match the
        // same lord.
        const std::string text = id.is_string() ? id.get<std::string>() : id.is_number_integer() ? std::to_string(id.get<long long>()) : "";
        if (!text.empty() && text == lordId)
            return PVPData::number(entry.value("hp", engine::Json()));
    }
    return std::nullopt;
}

// `percent` is the part of the picture to cover, as `shadeOf` computes it, so it stands for lost
// health and not for what is left.
std::shared_ptr<engine::ProgressTimer> makeShade(int percent)
{
    auto bar = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("AgameTower_BG.png"));
    bar->setType(engine::ProgressTimer::Type::Bar);
    // Fills from the top down.
    bar->setMidpoint({0.5f, 1.f});
    // Only the height changes with the percentage; the width stays full.
    bar->setBarChangeRate({0.f, 1.f});
    bar->setScale(kShadeScale);
    bar->setPercentage(static_cast<float>(percent));
    return bar;
}

void drawPlayerSide()
{
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("ui/Ntowerbuild.plist");
    frames.addSpriteFramesWithFile("ui/Nmain.plist");
    // Cleared first, so `shade()` cannot return a bar from the previous drawing for a slot that
    // gets none this time.
    mShades = {};
    double power = 0;
    int n = 0;
    for (const auto& lord : PlayerData::getMainLordTeam()) {
        if (++n > kSlots)
            break;
        auto holder = mPanel->outlet("TowerNode" + std::to_string(n));
        if (!holder || !lord)
            continue;
        holder->removeAllChildren();
        if (PVPGameUI::links.lordIcon)
            if (auto picture = PVPGameUI::links.lordIcon(*lord))
                holder->addChild(picture, kPictureZ);
        power += lord->getBattlePower();
        if (const auto hp = carriedHp(mLordHp, lord->getId())) {
            auto bar = makeShade(shadeOf(*hp, lord->getGroupMaxHitPoint()));
            holder->addChild(bar, kShadeZ);
            mShades[static_cast<size_t>(n)] = bar;
        }
    }
    // Empties the slots beyond the team. With three lords the loop above leaves n at 3, so slots 4
    // and 5 are cleared; with five or more there is nothing left to clear.
    for (++n; n <= kSlots; ++n)
        if (auto holder = mPanel->outlet("TowerNode" + std::to_string(n)))
            holder->removeAllChildren();
    setOutletText(mPanel, "wofangzhandouli", whole(power));
}

void drawEnemySide(const engine::Json& enemy)
{
    int n = 0;
    // Anything but an array counts as an empty list, which clears all the enemy slots. An entry
    // that is no object still takes up its slot, but shows no portrait.
    for (const auto& entry : enemy.is_array() ? enemy : engine::Json::array()) {
        if (++n > kSlots)
            break;
        if (auto holder = mPanel->outlet("ETowerNode" + std::to_string(n))) {
            holder->removeAllChildren();
            if (entry.is_object())
                holder->addChild(PVPGameUI::expeditionPortrait(entry));
        }
    }
    for (++n; n <= kSlots; ++n)
        if (auto holder = mPanel->outlet("ETowerNode" + std::to_string(n)))
            holder->removeAllChildren();
    // The total comes from the map screen and is not summed from the entries drawn here.
    setOutletText(mPanel, "difangzhandouli", whole(ExpeditionMapUI::EnemyPower));
}

void makePanel()
{
    mOwner = engine::LayoutCallbackTable();
    mOwner.set("onClickCancel", [] { onClickCancel(); });
    mOwner.set("onClickguanlijuntuan", [] { onClickLegion(); });
    mOwner.set("onClickkaishitiaozhan", [] { onClickStart(); });
    mPanel = CCBNode::create(kLayout, &mOwner);
    setOutletText(mPanel, "Title", Global::getMessage("HintUiExpedition_1"));
    setOutletText(mPanel, "OwnPowerCaption", Global::getMessage("HintUiExpedition_2"));
    setOutletText(mPanel, "EnemyPowerCaption", Global::getMessage("HintUiExpedition_3"));
    setOutletText(mPanel, "LegionCaption", Global::getMessage("HintUiExpedition_4"));
    setOutletText(mPanel, "StartCaption", Global::getMessage("HintUiExpedition_5"));
    auto mask = ExpeditionMapUI::mMaskLayer;
    // The screen centre is converted into the mask's own coordinates because the panel becomes its
    // child.
    mPanel->node()->setPosition(mask->convertToNodeSpace(Global::centerPoint));
    mask->addChild(mPanel->node(), 1);
    // Forgotten once it leaves the stage with the map.
    std::weak_ptr<CCBNode> weak = mPanel;
    // The callback holds the panel weakly, since a strong pointer would let the panel keep itself
    // alive through its own node. The comparison with mPanel stops an older panel's exit from
    // clearing a newer one.
    mPanel->node()->setOnExitCallback([weak] {
        auto self = weak.lock();
        if (self && self == mPanel && !self->node()->isRunning()) {
            mPanel.reset();
            mShades = {};
        }
    });
}

}  // namespace

// The kept share is rounded up, so a lord with little health left still shows a sliver: 1 of 3000
// keeps 1 % and gives 99, while 150 of 200 gives 25. Health above the maximum is clamped to 0.
int shadeOf(double hp, double maxHp)
{
    if (!std::isfinite(hp) || !std::isfinite(maxHp))
        return 0;
    // Without a usable maximum there is no ratio, so the lord counts as either untouched or fully
    // lost.
    if (maxHp <= 0)
        return hp > 0 ? 0 : 100;
    // A hair below the whole number, so 20 of 2000 keeps 1 % and not 1.0000000001.
    const double kept = std::ceil(100.0 * hp / maxHp - 1e-9);
    return static_cast<int>(std::clamp(100.0 - kept, 0.0, 100.0));
}

void show(int stage, const engine::Json& enemy, const engine::Json& lordHp)
{
    (void)stage;
    if (!ExpeditionMapUI::mMaskLayer)
        return;
    // A panel closed with cancel is only hidden and gets reused here. One that hangs under a
    // different mask, or under none, is replaced.
    if (!mPanel || mPanel->node()->getParent() != ExpeditionMapUI::mMaskLayer.get()) {
        mPanel.reset();
        makePanel();
    }
    // Must be stored before `drawPlayerSide()`, which reads it from here and not from a parameter.
    mLordHp = lordHp;
    ExpeditionMapUI::mMaskLayer->setVisible(true);
    mPanel->node()->setVisible(true);
    drawPlayerSide();
    drawEnemySide(enemy);
}

// Removes the panel for good, unlike `onClickCancel()`, which keeps it for the next `show()`.
void hide()
{
    if (mPanel)
        mPanel->node()->removeFromParent();
    mPanel.reset();
    mShades = {};
}

void onClickCancel()
{
    Global::playButtonSound();
    if (ExpeditionMapUI::mMaskLayer)
        ExpeditionMapUI::mMaskLayer->setVisible(false);
    if (mPanel)
        mPanel->node()->setVisible(false);
}

void onClickLegion()
{
    Global::playButtonSound();
    if (!links.openLegion || !ExpeditionMapUI::mMaskLayer)
        return;
    links.openLegion(ExpeditionMapUI::mMaskLayer, [] {
        // Levels and powers may have changed; the opponent has not.
        if (mPanel)
            drawPlayerSide();
    });
}

void onClickStart()
{
    if (mStarting)
        return;
    mStarting = true;
    Server::startCrusade(ExpeditionMapUI::Unlocked, [](int status, const engine::Json& data) {
        // Cleared before the status is looked at, so the player can try again after a refusal.
        mStarting = false;
        if (status != 0) {
            // On failure, text in `data` is used as the message id; any other content falls back
            // to the general system error.
            Global::showMessageConfirmWithID(data.is_string() ? data.get<std::string>() : "HintSystemError");
            return;
        }
        if (links.battleStarted)
            links.battleStarted();
        // Entering can still fail after the server has agreed; `battleStarted` has already been
        // called by then.
        if (!PVPControl::enter(data, PVPData::Expedition))
            Global::showMessageConfirmWithID("HintSystemError");
    });
}

CCBNodePtr layout() { return mPanel; }

// Takes the slot number from 1. The result is null outside 1 to 5 and for a slot drawn without
// carried health.
std::shared_ptr<engine::ProgressTimer> shade(int n)
{
    return n >= 1 && n <= kSlots ? mShades[static_cast<size_t>(n)] : nullptr;
}

// Also drops the links, so they must be set again before the legion screen can open.
void reset()
{
    hide();
    mLordHp = engine::Json::array();
    mStarting = false;
    links = {};
}

}  // namespace ExpeditionInfoUI
