// The head-up display's labels, menu button and the start of play.
#include "battle/GameBattleMain.hpp"

#include "Monster/MonsterManager.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameScene.hpp"
#include "core/BattleGold.hpp"
#include "core/CCBResource.hpp"
#include "engine/ControlButton.hpp"

#include <string>

namespace GameBattleMain {
namespace {

void showOutlet(const std::string& name, bool visible)
{
    if (mCCB)
        if (auto node = mCCB->outlet(name))
            node->setVisible(visible);
}

std::shared_ptr<engine::ControlButton> button(const std::string& name)
{
    return mCCB ? mCCB->outlet<engine::ControlButton>(name) : nullptr;
}

}  // namespace

engine::NodePtr create()
{
    mWaveType = 1;
    missionUseCounts.fill(0);
    engine::LayoutCallbackTable owner;
    owner.set("onPauseClicked", std::function<void()>([] { onPauseClicked(); }));
    for (const char* name : {"onStartClicked", "onNextClicked", "onSkill1Clicked", "onSkill2Clicked", "onClickNewMonster",
                             "onClickFeverButton"})
        owner.set(name, std::function<void()>([] {}));
    mCCB = CCBNode::create(CCBResource::UI::BATTLEMAIN, &owner);
    mInstance = mCCB->node();
    std::weak_ptr<engine::Node> weak = mInstance;
    mInstance->setOnExitCallback([weak] {
        if (mInstance == weak.lock())
            mInstance.reset();
    });
    minUpgradePrice = 100000000;
    const bool infinite = GameScene::IsInfinite(), special = GameScene::IsSpecial();
    if (infinite || special)
        if (auto next = button("NextWave"))
            next->setEnabled(false);
    if (GameScene::isCastle() || GameScene::IsRunLoop() || GameScene::IsOnionGirl()) {
        if (auto next = button("NextWave")) {
            next->setEnabled(false);
            next->setVisible(false);
        }
        showOutlet("StartButton", false);
    }
    return mInstance;
}

void reset()
{
    for (const char* name : {"NewMonsterNode", "NormalDisableNode", "FlyDisableNode", "GhostDisableNode", "BossDisableNode"})
        showOutlet(name, false);
    if (mCCB)
        if (auto hint = mCCB->outlet("HintNode"))
            hint->removeAllChildren();
    mWaveType = 1;
    missionUseCounts.fill(0);
    if (auto next = button("NextWave"))
        next->setEnabled(false);
}

void startGame()
{
    GameScene::changeStatus(GameScene::GS_Start);
    Global::hideCanSelectGrid();
    if (MonsterManager::mPaused)
        MonsterManager::resume();
    const bool infinite = GameScene::IsInfinite(), special = GameScene::IsSpecial();
    const bool plain = !(GameScene::IsOnionGirl() || GameScene::isCastle() || GameScene::IsRunLoop() || infinite);
    showOutlet("DisableNextwaveTitle", plain);
    showOutlet("DisableBossNextwaveTitle", plain);
    MonsterManager::start();
    showOutlet("StartButton", false);
    if (auto next = button("NextWave"))
        next->setVisible(!(infinite || special) && next->isVisible());
    if (GameScene::WaveDelegate)
        mWavesInfo = GameScene::WaveDelegate->getMonsterWavesInfo();
}

void setMenuBtnEnable(bool enabled)
{
    if (auto stop = button("stop"))
        stop->setEnabled(enabled);
}

bool isMenuBtnEnabled()
{
    auto stop = button("stop");
    return stop && stop->isEnabled();
}

void onPauseClicked() { GameScene::pause(); }

bool isOpenNextWave() { return TollgateData::getLastUnlock() < 16; }

void setWave(int n, std::optional<int> total)
{
    if (!mInstance || GameScene::IsDieCountDown())
        return;
    if (auto wave = label("Wave"))
        wave->setString(total ? std::to_string(n) + "/" + std::to_string(*total) : std::to_string(n));
}

void setBoxNum(int n)
{
    if (auto box = label("Box"))
        box->setString(std::to_string(n));
}

void showBossWarning() { mBossWarning = true; }

void correctMinUpgradePrice(long long price)
{
    if (price < minUpgradePrice)
        minUpgradePrice = price;
}

void judgeCanUpgrade(bool /*skipWhenPoor*/) {}

std::shared_ptr<engine::Label> label(const std::string& outlet)
{
    return mCCB && mInstance ? mCCB->outlet<engine::Label>(outlet) : nullptr;
}

long long getGold()
{
    auto gold = label("Gold");
    if (!gold)
        return 0;
    try {
        return std::stoll(gold->getString());
    } catch (const std::exception&) {
        return 0;
    }
}

void setGold(long long gold)
{
    if (auto label_ = label("Gold"))
        label_->setString(std::to_string(gold));
}

void setScore(long long score)
{
    if (auto diamond = label("Diamond"))
        diamond->setString(std::to_string(score));
}

void clear()
{
    mInstance.reset();
    mCCB.reset();
    mBossWarning = false;
    mWaveType = 1;
    missionUseCounts.fill(0);
    minUpgradePrice = 100000000;
    mWavesInfo = {};
}

}  // namespace GameBattleMain
