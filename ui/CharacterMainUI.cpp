// The hero screen over the world map: one hero, its level-up button and the way back.
#include "ui/CharacterMainUI.hpp"

#include "account/OwnedTower.hpp"
#include "account/PlayerData.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/TowerCollection.hpp"
#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/Audio.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/MainUI.hpp"

#include <memory>

namespace CharacterMainUI {
namespace {

std::shared_ptr<CCBNode> mRoot;
std::shared_ptr<engine::LayoutCallbackTable> mOwner;
Options mOptions;
// A level-up request is out: a second press waits for its answer.
bool mBusy = false;

void buttonSound() { engine::Audio::getInstance().playEffect(Global::kButtonSound, false); }

OwnedTowerPtr focusedHero() { return PlayerData::getMainTowerBySlot(FocusedTowerSlot); }

void setText(const std::string& outlet, const std::string& text)
{
    if (!mRoot)
        return;
    if (auto label = mRoot->outlet<engine::Label>(outlet))
        label->setString(text);
}

void refresh()
{
    if (!mRoot)
        return;
    auto hero = focusedHero();
    if (!hero)
        return;
    setText("TowerName", Global::getMessage("TowerName_" + hero->getTowerID()));
    setText("CharacterLevel", std::to_string(hero->getCurrLevel()));
    const int state = hero->canUpgrade(PlayerData::mGold);
    const bool capped = state == -1;
    setText("UpgradeGold2", capped ? "" : std::to_string(hero->getUpgradeCost()));
    if (auto full = mRoot->outlet("FullScale"))
        full->setVisible(capped);
    if (auto label = mRoot->outlet<engine::Label>("UpgradeGold2"))
        label->setColor(state == -2 ? engine::Color3B{255, 0, 0} : engine::Color3B{150, 90, 40});
    if (auto button = mRoot->outlet<engine::ControlButton>("UpgradeButton2"))
        button->setEnabled(!capped);
    if (auto holder = mRoot->outlet("Tower")) {
        holder->removeAllChildren();
        if (auto model = hero->createArmature(3))
            holder->addChild(model);
    }
}

void playLevelUp()
{
    if (const auto* sound = Global::AudioCsv.find("LevelUp"); sound && !sound->Path.empty())
        engine::Audio::getInstance().playEffect(sound->Path, false);
}

}  // namespace

void show(const engine::NodePtr& parent, Options options)
{
    if (mRoot || !parent)
        return;
    mOptions = std::move(options);
    mBusy = false;
    mOwner = std::make_shared<engine::LayoutCallbackTable>();
    mOwner->set("onClickUpgradeButton2", std::function<void()>([] { onClickUpgradeButton2(); }));
    mOwner->set("onClickCancel", std::function<void()>([] { onClickCancel(); }));
    mRoot = CCBNode::create(CCBResource::UI::CHARACTER_MAIN, mOwner.get());
    std::weak_ptr<CCBNode> weak = mRoot;
    mRoot->node()->setOnExitCallback([weak] {
        if (auto self = weak.lock(); self && self == mRoot && !self->node()->getParent()) {
            mRoot.reset();
            upBtn.reset();
        }
    });
    setText("TTFLevel", Global::getMessage("HintUiCharacter_2"));
    mRoot->node()->setPosition(parent->convertToNodeSpace(Global::centerPoint));
    parent->addChild(mRoot->node());
    upBtn = mRoot->outlet("UpgradeButton2");
    refresh();
}

void hide()
{
    if (mRoot)
        mRoot->node()->removeFromParent();
    mRoot.reset();
    upBtn.reset();
    FocusedTowerSlot = 1;
}

engine::NodePtr getPanel() { return mRoot ? mRoot->node() : nullptr; }

engine::NodePtr outlet(const std::string& name) { return mRoot ? mRoot->outlet(name) : nullptr; }

bool canLevelUpNow()
{
    auto hero = focusedHero();
    return mRoot && hero && hero->canUpgrade(PlayerData::mGold) == 0;
}

void onClickUpgradeButton2()
{
    auto hero = focusedHero();
    if (!mRoot || !hero || mBusy)
        return;
    switch (hero->canUpgrade(PlayerData::mGold)) {
    case 0:
        break;
    case -2:
        Global::showMessageConfirmWithID("HintInsufficientGold");
        return;
    case -3:
        CommonFunc::showToast(upBtn, Global::getMessage("HintCharacterUpgrade"));
        return;
    default:
        return;
    }
    // Asked before the level is gained, which may end the lesson's condition.
    const bool lesson = GuildHelper::needLevelUp();
    mBusy = true;
    const std::string id = hero->getID();
    Server::CharacterUpgrade(id, 1, [lesson](int status, const engine::Json& answer) {
        mBusy = false;
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(answer));
            return;
        }
        // The transport has applied the hero and the player's gold (and told the bars).
        playLevelUp();
        refresh();
        if (lesson) {
            GuildHelper::sendGuildMessage("GuildMessageTowerLevelup");
            MainUI::showClipOnUI(nullptr);
        }
    });
}

void onClickCancel()
{
    if (!mRoot || mBusy)
        return;
    buttonSound();
    auto close = mOptions.closeFunc;
    hide();
    if (close)
        close();
}

void reset()
{
    if (mRoot && mRoot->node()->getParent())
        mRoot->node()->removeFromParent();
    mRoot.reset();
    mOwner.reset();
    mOptions = {};
    upBtn.reset();
    FocusedTowerSlot = 1;
    mBusy = false;
}

}  // namespace CharacterMainUI
