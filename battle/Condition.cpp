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
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "data/Tables.hpp"

#include <string>

namespace Condition {
namespace {

// An activity tollgate's label is the Chinese name of its area as it stands: in another language
// the text table's name for the same area, the one the activity list shows.
std::string activityTitle(const Global::TollgateScvRecord* row)
{
    // A tollgate without a table row gets an empty title rather than a null dereference.
    if (!row)
        return {};
    // The text table is used only when the row's Information equals that entry's CN text exactly;
    // any other title, an empty one included, is returned as the row has it.
    if (const auto* area = Global::LangOtherCsv.find("TollgateName_A"); area && !row->Information.empty()
        && area->CN == row->Information)
        return Global::getMessage("TollgateName_A");
    return row->Information;
}

// Keeps the current dialog alive. The helpers below dereference it unchecked, so every caller must
// make sure it is set first.
CCBNodePtr mCCB;
// False until the first continue. It decides whether a press starts the countdown or resumes a
// running battle.
bool mContinued = false;
// Stays true through the hiding move and falls only in that move's final callback, so mHiding is
// needed to tell a shown dialog from one on its way out.
bool mShowing = false;
bool mPanelOpen = false;
// Whether this tollgate has mission and bonus rows. create sets it, and the objectives panel can
// open only while it is true.
bool mObjectives = false;
// Lets one restart through per dialog. The exit callback, reset and clear lower it again.
bool mRestartPressed = false;
// The hiding move is under way.
bool mHiding = false;

// An outlet that is absent, or is not a label, is skipped silently, so layouts may leave some out.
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

// Clears the node before adding the sprite, so a second call replaces the picture instead of
// stacking another on it. An empty frame name returns earlier and leaves the old picture in place.
void putPicture(const std::string& outlet, const std::string& frame)
{
    auto node = mCCB->outlet(outlet);
    if (!node || frame.empty())
        return;
    node->removeAllChildren();
    auto sprite = engine::Sprite::createWithSpriteFrameName(frame);
    sprite->setScale(0.6f);
    node->addChild(sprite);
}

}  // namespace

void create()
{
    // The button handlers are collected first because the table is handed to CCBNode::create along
    // with the layout name.
    engine::LayoutCallbackTable owner;
    owner.set("onClickContinue", std::function<void()>([] { onClickContinue(); }));
    owner.set("onScreenClicked", std::function<void()>([] { onScreenClicked(); }));
    owner.set("onClickReStart", std::function<void()>([] { onClickReStart(); }));
    owner.set("onClickExit", std::function<void()>([] { onClickExit(); }));
    owner.set("onClickRecondi", std::function<void()>([] { onClickRecondi(); }));
    auto ccb = CCBNode::create(CCBResource::UI::CONDITION, &owner);
    setOutletCaptions(ccb, {{"ContinueCaption", "HintUiButton_1"},
                            {"RestartCaption", "HintUiPause_1"},
                            {"ExitCaption", "HintUiPause_2"},
                            {"GoalCaption", "HintUiPause_3"}});
    // Must be set before the show and setText calls below, which all reach the layout through
    // mCCB.
    mCCB = ccb;
    // The node keeps this callback, so a strong pointer in it would make the layout hold itself
    // alive. The comparison with mCCB keeps a dialog that leaves late from dropping the one that
    // replaced it.
    std::weak_ptr<CCBNode> weak = ccb;
    ccb->node()->setOnExitCallback([weak] {
        mContinued = false;
        mShowing = false;
        mHiding = false;
        mRestartPressed = false;
        if (mCCB == weak.lock())
            mCCB.reset();
    });
    const bool special = GameScene::IsSpecial(), infinite = GameScene::IsInfinite();
    if (special) {
        hideButton("ReStart");
        hideButton("condi");
    }
    // Without a UI layer the node gets no parent but still lives through mCCB; setVisible
    // therefore checks for a parent before converting positions.
    if (UserInterfaceLayer::mInstance)
        UserInterfaceLayer::mInstance->addChild(ccb->node(), 10);
    // Activity and endless tollgates have no numbered level: the single huode3 line replaces the
    // huode1 and huode2 pair, and the objectives panel stays shut.
    if (special || infinite) {
        show("huode1", false);
        show("huode2", false);
        show("huode3", true);
        const auto* row = TollgateData::getCurrentCsv();
        setText("huode3", special ? activityTitle(row) : Global::getMessage("HintInfinity"));
        show("ConditionNode", false);
        mObjectives = false;
    } else {
        setText("huode1", Global::getMessage("HintLevel"));
        setText("huode2", std::to_string(TollgateData::getTollgateIndex(TollgateData::getCurrentID())));
        show("huode3", false);
        show("ConditionNode", true);
        mObjectives = true;
    }
    showBonusDetail();
    showMissionDetail();
    // Comes last because it opens the panel according to mObjectives, chosen above. It returns
    // early if mShowing is still set, which is why reset lowers the flags before calling create.
    setVisible(true);
}

void reset()
{
    if (mCCB) {
        // The local pointer keeps the layout alive while removeFromParent runs, since the exit
        // callback may clear mCCB in the middle of that call.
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
        // Falls back to the dialog's own position, so without a "stop" button or a parent it
        // shrinks where it stands. Otherwise the button's origin goes through world space into the
        // parent's space, the one MoveTo works in.
        engine::Vec2 target = node->getPosition();
        if (GameBattleMain::mCCB && node->getParent())
            if (auto stop = GameBattleMain::mCCB->outlet("stop"))
                target = node->getParent()->convertToNodeSpace(stop->convertToWorldSpaceAR({}));
        std::weak_ptr<engine::Node> weakNode = node;
        node->stopAllActions();
        mHiding = true;
        // Move and shrink run together for 0.3 s, and only then does the callback lower the flags
        // and hide the node. It holds the node weakly because the node owns the action.
        node->runAction(engine::Sequence::create({
            engine::Spawn::create({engine::MoveTo::create(0.3f, target), engine::ScaleTo::create(0.3f, 0.1f)}),
            engine::CallFunc::create([weakNode] {
                mShowing = false;
                mHiding = false;
                if (auto n = weakNode.lock())
                    n->setVisible(false);
            }),
        }));
        return;
    }
    // A show during the hiding move stops the move and shows the dialog.
    if (mShowing && !mHiding)
        return;
    mHiding = false;
    mPanelOpen = false;
    // mPanelOpen was just cleared, so the result equals mObjectives: each showing opens the panel
    // where there are objectives, whatever onClickRecondi left.
    mPanelOpen = !mPanelOpen && mObjectives;
    show("ConditionNode", mPanelOpen);
    show("DialogBlackBG", true);
    mShowing = true;
    // Also drops the pending callback of a hiding move, which would otherwise hide the dialog
    // again moments after it was shown. Scale and position are then restored because that move may
    // have changed both.
    node->stopAllActions();
    node->setScale(1.f);
    node->setPosition(Global::mapCenterPoint);
    node->setVisible(true);
}

engine::NodePtr getPanel() { return mCCB ? mCCB->node() : nullptr; }
CCBNodePtr getLayout() { return mCCB; }

void onClickContinue()
{
    Global::playButtonSound();
    // After the first continue a press only resumes the battle: no second countdown, and no hiding
    // move started from here.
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
    // The time scale belongs to the director, not to the battle, so a changed game speed would
    // otherwise carry over into the restarted one.
    engine::Director::getInstance().setTimeScale(1.f);
    Global::playButtonSound();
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
    Global::playButtonSound();
    GameScene::quit({});
}

void onClickRecondi()
{
    Global::playButtonSound();
    // The click sounds in any case, but the panel toggles only where there are objectives to show.
    if (!mObjectives || !mCCB)
        return;
    mPanelOpen = !mPanelOpen;
    show("ConditionNode", mPanelOpen);
}

void showMissionDetail()
{
    if (!mCCB || GameScene::IsInfinite() || GameScene::IsSpecial())
        return;
    // Both sheets are loaded before the loop, because putPicture looks its frames up by name.
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("ui/target.plist");
    frames.addSpriteFramesWithFile("ui/cleanup.plist");
    // The layout has three mission rows, numbered from 1: missions[0] fills TTF1 and TargetNode1.
    // Further missions are ignored. One whose id is not in MissionCsv still gets its words and
    // marks, only no picture.
    for (size_t i = 0; i < Mission::missions.size() && i < 3; ++i) {
        const auto& mission = Mission::missions[i];
        const int n = static_cast<int>(i) + 1;
        showMissionItemDetail(n, *mission);
        setText("TTF" + std::to_string(n), mission->getMissionWords());
        if (const auto* row = Global::MissionCsv.find(mission->getID()))
            putPicture("TargetNode" + std::to_string(n), row->picture);
    }
}

void showMissionItemDetail(int i, const Mission& mission)
{
    if (!mCCB || GameScene::IsInfinite() || GameScene::IsSpecial())
        return;
    const std::string n = std::to_string(i);
    // i counts from 1. Each case sets all five marks of the row, so a row can be refreshed from
    // any earlier state without leaving an old star or failure mark behind.
    switch (mission.getFlag()) {
    case Mission::Achieved:
        show("Star" + n, true);
        for (const char* name : {"Number", "Starbg", "fenshubg", "Failure"})
            show(name + n, false);
        break;
    case Mission::Failed:
        show("Failure" + n, true);
        for (const char* name : {"Number", "Starbg", "fenshubg", "Star"})
            show(name + n, false);
        break;
    default: {
        show("Starbg" + n, true);
        show("Star" + n, false);
        show("Failure" + n, false);
        // An open mission with zero progress shows just the empty star background; the number and
        // its backing appear once there is something to count.
        const bool counted = mission.getProgress() != 0;
        show("Number" + n, counted);
        show("fenshubg" + n, counted);
        if (counted)
            setText("Number" + n, mission.getShowPercent());
        break;
    }
    }
}

void showBonusDetail()
{
    if (!mCCB || GameScene::IsInfinite() || GameScene::IsSpecial())
        return;
    for (size_t i = 0; i < Bonus::bonuses.size() && i < 3; ++i) {
        const auto& bonus = Bonus::bonuses[i];
        const int n = static_cast<int>(i) + 1;
        // Bonuses use two numberings: words, picture and count sit in rows 4 to 6, icons and the
        // achieved mark in slots 1 to 3. The second bonus (i = 1) thus fills TTF5, TargetNode5 and
        // Number5, but GoldIcon2, DiamondIcon2 and Yes2.
        const std::string slot = std::to_string(n), row3 = std::to_string(n + 3);
        setText("TTF" + row3, bonus->getBonusWords());
        // A kind without a table row keeps its words only; the icon, count and achieved mark are
        // skipped with it.
        const auto* row = Global::BonusCsv.find(bonus->getKind());
        if (!row)
            continue;
        putPicture("TargetNode" + row3, row->picture);
        if (row->Bonustype == 1) {
            show("GoldIcon" + slot, true);
            show("DiamondIcon" + slot, false);
        } else if (row->Bonustype == 2) {
            show("GoldIcon" + slot, false);
            show("DiamondIcon" + slot, true);
        } else if (row->Bonustype == 4) {
            const auto* tool = Global::ToolCsv.find(row->BonusToolID);
            if (!tool) {
                // A content error: the bonus shows without its icon.
                engine::logError("ToolIcon id:" + row->BonusToolID);
            } else if (auto diamond = mCCB->outlet("DiamondIcon" + slot); diamond && diamond->getParent()) {
                engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/icn_material.plist");
                auto icon = engine::Sprite::createWithSpriteFrameName(tool->photo);
                icon->setName("ToolIcon");
                icon->setScale(0.6f);
                // The tool's picture takes the diamond's place: same parent, so the same
                // coordinates hold.
                icon->setPosition(diamond->getPosition());
                diamond->getParent()->addChild(icon);
            }
            show("GoldIcon" + slot, false);
            show("DiamondIcon" + slot, false);
            // Raises the achieved mark above the tool icon just added, which would otherwise cover
            // it.
            if (auto yes = mCCB->outlet("Yes" + slot); yes && yes->getParent())
                yes->setLocalZOrder(100);
        }
        // A count of one is left unwritten; any other count is shown as a number.
        if (row->Bonuscount == 1) {
            show("Number" + row3, false);
        } else {
            show("Number" + row3, true);
            setText("Number" + row3, std::to_string(row->Bonuscount));
        }
        showBonusItemDetail(n, *bonus);
    }
}

void showBonusItemDetail(int i, const Bonus& bonus)
{
    if (!mCCB || GameScene::IsInfinite() || GameScene::IsSpecial())
        return;
    show("Yes" + std::to_string(i), bonus.getFlag() == 1);
}

bool isContinued() { return mContinued; }
bool isShowing() { return mShowing; }
bool isPanelOpen() { return mPanelOpen; }

// Forgets the dialog and all flags without taking the node off its parent; reset is the one that
// removes it.
void clear()
{
    mCCB.reset();
    mContinued = false;
    mShowing = false;
    mHiding = false;
    mPanelOpen = false;
    mObjectives = false;
    mRestartPressed = false;
}

}  // namespace Condition
