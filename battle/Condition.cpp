// The objectives and pause dialog.
#include "battle/Condition.hpp"

#include "account/TollgateData.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameScene.hpp"
#include "battle/Mission.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/CCBResource.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/ActionComposite.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/Audio.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"

#include <string>

namespace Condition {
namespace {

CCBNodePtr mCCB;
bool mContinued = false;
bool mShowing = false;
bool mPanelOpen = false;
bool mObjectives = false;
bool mRestartPressed = false;

void buttonSound() { engine::Audio::getInstance().playEffect(Global::kButtonSound, false); }

void setText(const std::string& outlet, const std::string& text)
{
    if (auto label = mCCB->outlet<engine::Label>(outlet))
        label->setString(text);
}

void show(const std::string& outlet, bool visible)
{
    if (auto node = mCCB->outlet(outlet))
        node->setVisible(visible);
}

void hideButton(const std::string& outlet)
{
    if (auto button = mCCB->outlet<engine::ControlButton>(outlet)) {
        button->setVisible(false);
        button->setEnabled(false);
    }
}

void showObjectives()
{
    if (!mObjectives)
        return;
    for (size_t i = 0; i < Bonus::bonuses.size() && i < 3; ++i)
        setText("TTF" + std::to_string(i + 4), Bonus::bonuses[i]->getBonusWords());
    for (size_t i = 0; i < Mission::missions.size() && i < 3; ++i)
        setText("TTF" + std::to_string(i + 1), Mission::missions[i]->getMissionWords());
}

}  // namespace

void create()
{
    engine::LayoutCallbackTable owner;
    owner.set("onClickContinue", std::function<void()>([] { onClickContinue(); }));
    owner.set("onScreenClicked", std::function<void()>([] { onScreenClicked(); }));
    owner.set("onClickReStart", std::function<void()>([] { onClickReStart(); }));
    owner.set("onClickExit", std::function<void()>([] { onClickExit(); }));
    owner.set("onClickRecondi", std::function<void()>([] { onClickRecondi(); }));
    auto ccb = CCBNode::create(CCBResource::UI::CONDITION, &owner);
    mCCB = ccb;
    std::weak_ptr<CCBNode> weak = ccb;
    ccb->node()->setOnExitCallback([weak] {
        mContinued = false;
        mShowing = false;
        mRestartPressed = false;
        if (mCCB == weak.lock())
            mCCB.reset();
    });
    const bool special = GameScene::IsSpecial(), infinite = GameScene::IsInfinite();
    if (special) {
        hideButton("ReStart");
        hideButton("condi");
    }
    if (UserInterfaceLayer::mInstance)
        UserInterfaceLayer::mInstance->addChild(ccb->node(), 10);
    if (special || infinite) {
        show("huode1", false);
        show("huode2", false);
        show("huode3", true);
        const auto* row = TollgateData::getCurrentCsv();
        setText("huode3", special ? (row ? row->Information : std::string()) : Global::getMessage("HintInfinity"));
        show("ConditionNode", false);
        mObjectives = false;
    } else {
        setText("huode1", Global::getMessage("HintLevel"));
        setText("huode2", std::to_string(TollgateData::getTollgateIndex(TollgateData::getCurrentID())));
        show("huode3", false);
        show("ConditionNode", true);
        mObjectives = true;
    }
    showObjectives();
    setVisible(true);
}

void reset()
{
    if (mCCB) {
        auto old = mCCB;
        old->node()->removeFromParent();
        mCCB.reset();
    }
    mContinued = false;
    mShowing = false;
    mRestartPressed = false;
    create();
}

void setVisible(bool visible)
{
    if (!mCCB)
        return;
    auto node = mCCB->node();
    if (!visible) {
        show("DialogBlackBG", false);
        engine::Vec2 target = node->getPosition();
        if (GameBattleMain::mCCB && node->getParent())
            if (auto stop = GameBattleMain::mCCB->outlet("stop"))
                target = node->getParent()->convertToNodeSpace(stop->convertToWorldSpaceAR({}));
        std::weak_ptr<engine::Node> weakNode = node;
        node->stopAllActions();
        node->runAction(engine::Sequence::create({
            engine::Spawn::create({engine::MoveTo::create(0.3f, target), engine::ScaleTo::create(0.3f, 0.1f)}),
            engine::CallFunc::create([weakNode] {
                mShowing = false;
                if (auto n = weakNode.lock())
                    n->setVisible(false);
            }),
        }));
        return;
    }
    if (mShowing)
        return;
    mPanelOpen = false;
    mPanelOpen = !mPanelOpen && mObjectives;
    show("ConditionNode", mPanelOpen);
    show("DialogBlackBG", true);
    mShowing = true;
    node->stopAllActions();
    node->setScale(1.f);
    node->setPosition(Global::mapCenterPoint);
    node->setVisible(true);
}

engine::NodePtr getPanel() { return mCCB ? mCCB->node() : nullptr; }
CCBNodePtr getLayout() { return mCCB; }

void onClickContinue()
{
    buttonSound();
    if (mContinued) {
        GameScene::resume();
        return;
    }
    setVisible(false);
    GameScene::countDown();
    mContinued = true;
}

void onScreenClicked() { onClickContinue(); }

void onClickReStart()
{
    if (mRestartPressed)
        return;
    engine::Director::getInstance().setTimeScale(1.f);
    buttonSound();
    GameScene::resume();
    mRestartPressed = true;
    if (GameScene::IsInfinite() || GameScene::IsSpecial())
        GameScene::restartInfinity();
    else
        GameScene::restart();
}

void onClickExit()
{
    engine::Director::getInstance().setTimeScale(1.f);
    buttonSound();
    GameScene::quit({});
}

void onClickRecondi()
{
    buttonSound();
    if (!mObjectives || !mCCB)
        return;
    mPanelOpen = !mPanelOpen;
    show("ConditionNode", mPanelOpen);
}

bool isContinued() { return mContinued; }
bool isShowing() { return mShowing; }
bool isPanelOpen() { return mPanelOpen; }

void clear()
{
    mCCB.reset();
    mContinued = false;
    mShowing = false;
    mPanelOpen = false;
    mObjectives = false;
    mRestartPressed = false;
}

}  // namespace Condition
