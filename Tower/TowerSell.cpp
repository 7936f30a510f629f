// The tower menu: opening on a tower, its buttons and the level-3 skill button.
#include "Tower/TowerSell.hpp"

#include "Block/Block.hpp"
#include "Monster/Monster.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerMenuNodes.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/Grid.hpp"
#include "battle/SkillControl.hpp"
#include "battle/TouchLayer.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/BattleGold.hpp"
#include "core/BattleHelpers.hpp"
#include "core/CCBResource.hpp"
#include "core/Global.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <cmath>

namespace TowerSell {
namespace {

// Puts upgrade, skill and sell buttons around the tapped tower, with its range circles and power
// display, and passes taps on to the tower. create loads the parts once, showTowerSell fills and
// places them for the tower, and hideTowerSell parks them again. Buttons act on the tower of
// TouchLayer::clickGrid at the moment of the tap, while clickTowerGrid remembers the cell the menu
// was opened on so that refreshPower can ignore other towers.
const char* const kEnergyWidget = "UI/EnergyBar/EnergyBar.ExportJson";
constexpr int kSkillIconTag = 200;

using TowerMenu::enable;
using TowerMenu::setText;
using TowerMenu::show;

// The buttons' callbacks by name.
class Owner : public engine::LayoutOwner {
public:
    // The callbacks capture nothing and work on the namespace's state, so they stay valid when the
    // menu is rebuilt. An unknown name gets an empty callback.
    engine::LayoutCallback resolveCallback(const std::string& name) override
    {
        if (name == "onClickTowerUpgradeButton")
            return [](engine::Node*, int) { upGrade(); };
        if (name == "onClickSkillBtn")
            return [](engine::Node*, int) { onClickSkillBtn(); };
        if (name == "sell")
            return [](engine::Node*, int) { sell(); };
        if (name == "sellyes")
            return [](engine::Node*, int) { sellyes(); };
        return {};
    }
};
// Lives as long as the program, because the layouts are given its address.
Owner owner;

// Reads the live cell rather than clickTowerGrid, which hideTowerSell clears. That is why upGrade
// and sell can close the menu first and still find the tower.
TowerPtr clickedTower()
{
    return TouchLayer::clickGrid ? TouchLayer::clickGrid->getTower() : nullptr;
}

void park() { TowerMenu::park(mInstance); }

// Moves a button to another anchor of the UI layout. A node has one parent at a time, so it leaves
// the old one first; a button already in place is left alone.
void moveButton(const CCBNodePtr& button, const char* anchor)
{
    auto place = UI ? UI->outlet(anchor) : nullptr;
    if (!button || !place)
        return;
    auto node = button->node();
    if (node->getParent() == place.get())
        return;
    auto keep = node;
    if (node->getParent())
        node->removeFromParent();
    place->addChild(node, 0);
}

// Finds the point a skill is aimed at, or nothing when there is no target. A monster is preferred
// to an obstacle.
std::optional<engine::Vec2> aimPoint(Tower& tower)
{
    // Type 7 aims at a tower instead: the first in list order within the skill's range, not the
    // nearest. A tower at offset 30, 40 is 50 away and counts for a range of 50.
    if (tower.getType() == 7) {
        const double range = tower.getSkill() ? tower.getSkill()->getRange() : 0;
        const auto from = tower.getPosition();
        for (auto n = TowerMng::towers.first(); n; n = n->mNext) {
            const auto& other = n->mValue;
            if (!other)
                continue;
            const auto p = other->getPosition();
            if (std::hypot(p.x - from.x, p.y - from.y) <= range)
                return p;
        }
        return std::nullopt;
    }
    const auto target = tower.getTargetObject();
    if (target.monster)
        return target.monster->getPosition();
    // An obstacle is aimed at its centre, across every cell it covers.
    if (target.block)
        return target.block->getPosition();
    return std::nullopt;
}

}  // namespace

// Keeps the buttons off the screen's edges: low rows leave the bottom anchor free, high rows the
// top one, and the side button points towards the middle. Column 2, row 2 gives TopNode and
// RightNode; column 7, row 11 gives LeftNode and BottomNode.
Anchors placeFor(int column, int row)
{
    const bool left = column <= 4;
    if (row <= 3)
        return {"TopNode", left ? "RightNode" : "LeftNode"};
    if (row >= 10)
        return {left ? "RightNode" : "LeftNode", "BottomNode"};
    return {"TopNode", "BottomNode"};
}

void create()
{
    // Drops any earlier menu first, so calling this twice does not leave two roots on the layer.
    clear();
    auto root = engine::Node::create();
    mInstance = root;
    std::weak_ptr<engine::Node> weak = root;
    root->setOnExitCallback([weak] {
        // Only the current root clears the pointer; the exit of an older one leaves its successor
        // alone.
        if (mInstance == weak.lock())
            mInstance.reset();
    });
    upBtn = CCBNode::create(CCBResource::UI::TOWERUPBTN, &owner);
    show(upBtn->outlet("TowerUpgradeButton"), true);
    show(upBtn->outlet("TowerUpgradeNode"), true);
    show(upBtn->outlet("Topgrade"), false);
    sellBtn = CCBNode::create(CCBResource::UI::TOWERSELLBTN, &owner);
    setOutletCaptions(upBtn, {{"TowerUpgradeButton", "HintUiPvpLegion_3"}});
    setOutletCaptions(sellBtn, {{"TowerSell", "HintUiButton_5"}, {"TowerSellYes", "HintUiCharacter_10"}});
    UI = CCBNode::create(CCBResource::UI::TOWERSELL, &owner);
    // The anchors belong to the UI layout, so this has to follow its loading. showTowerSell moves
    // the buttons again for each cell.
    moveButton(upBtn, "TopNode");
    moveButton(sellBtn, "BottomNode");

    if (auto widget = engine::LayoutReader::loadWidget(kEnergyWidget)) {
        energyWidget = widget;
        energyWidget->setPosition(0, Global::gridHeight / 2);
        // Stays null when the child is missing or is not a progress timer; showPower tests for
        // that.
        energyBar = std::dynamic_pointer_cast<engine::ProgressTimer>(energyWidget->getChildByTag(1));
        root->addChild(energyWidget, 0);
    }
    root->addChild(UI->node(), 1);
    if (UserInterfaceLayer::mInstance)
        UserInterfaceLayer::mInstance->addChild(root, 0);
    park();
    openFlag = false;

    cdBar = TowerMenu::createRing({64, 64}, 1.4f);
    if (auto place = upBtn->outlet("SkillProgressNode"))
        place->addChild(cdBar, 0);

    auto& link = Global::battleLink;
    // The links read the namespace's variables when called, so they follow each opening, and the
    // button link gives null after clear.
    link.towerMenuUpgradePrice = [] { return money; };
    link.towerMenuUpgradeButton = []() -> std::shared_ptr<engine::Node> {
        return upBtn ? upBtn->outlet("TowerUpgradeButton") : nullptr;
    };
}

void showTowerSell()
{
    auto cell = TouchLayer::clickGrid;
    auto tower = clickedTower();
    if (!mInstance || !cell || !tower)
        return;
    // Selling is enabled from tollgate 4 on.
    enable(sellBtn->outlet("TowerSell"), TollgateData::getCurrentID() >= 4);
    mInstance->setPosition(cell->getWorldPosition());
    mInstance->setVisible(true);
    // The tower may refuse to be selected. The menu is already placed and visible by then, so it
    // has to be parked again.
    if (!tower->beSelected()) {
        clickTowerGrid.reset();
        park();
        openFlag = false;
        return;
    }
    const auto anchors = placeFor(cell->gridX, cell->gridY);
    moveButton(upBtn, anchors.upgrade);
    moveButton(sellBtn, anchors.sell);

    const long long gold = GameBattleMain::getGold();
    const long long upgrade = tower->getUpgradePrice();
    // Kept for the upgrade price link, which is asked outside this function.
    money = upgrade;
    setText(sellBtn->outlet("TowerSellPrice"), std::to_string(tower->getSellPrice()));
    const float s = Global::scaleFactor;
    if (auto range = UI->outlet("ATTRange"))
        range->setScale(static_cast<float>(tower->getRange() / (125 * s)));
    if (auto blind = UI->outlet("ATTRange2"))
        blind->setScale(static_cast<float>(tower->getBlindRange() / (85 * s)));
    // Called directly because refreshPower would return at once: openFlag and clickTowerGrid are
    // set only at the end.
    showPower(*tower);

    // Level 3 swaps the upgrade button for the skill button, which shares its anchor.
    if (tower->getLevel() == 3) {
        show(upBtn->outlet("UpgradeBtnNode"), false);
        show(upBtn->outlet("SkillBtnNode"), true);
        if (auto place = upBtn->outlet("SkillNode")) {
            // The icon of the tower opened before is removed, or the icons would pile up.
            place->removeAllChildren();
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("tower/" + tower->csv->Prototype + "/icon.plist");
            const std::string frame = tower->getSkill() ? tower->getSkill()->getSkillFile() : std::string();
            auto icon = engine::Sprite::createWithSpriteFrameName(frame, {56, 56});
            icon->setTag(kSkillIconTag);
            place->addChild(icon, 1);
        }
    } else {
        show(upBtn->outlet("UpgradeBtnNode"), true);
        show(upBtn->outlet("SkillBtnNode"), false);
        setText(upBtn->outlet("TowerUpgradePrice"), std::to_string(upgrade));
        // Gold equal to the price is enough to enable the button.
        enable(upBtn->outlet("TowerUpgradeButton"), gold >= upgrade);
    }
    clickTowerGrid = cell;
    openFlag = true;
}

bool hideTowerSell()
{
    if (!mInstance || !mInstance->isVisible())
        return false;
    if (sellBtn) {
        // Puts the first sell button back in place of the confirming one, so the next opening
        // starts from the first step.
        show(sellBtn->outlet("TowerSell"), true);
        show(sellBtn->outlet("TowerSellYes"), false);
    }
    park();
    clickTowerGrid.reset();
    openFlag = false;
    return true;
}

// Compares the tower's address with the one on the opened cell, so power changes of other towers
// do not move the bars.
void refreshPower(const Tower& tower)
{
    if (!openFlag || !clickTowerGrid || clickTowerGrid->getTower().get() != &tower)
        return;
    showPower(tower);
}

void showPower(const Tower& tower)
{
    const auto power = static_cast<float>(tower.getNowPower());
    if (energyBar)
        energyBar->setPercentage(power);
    // The ring shows what is still lacking: at power 30 the bar stands at 30 and the ring at 70,
    // and at 100 the ring is empty.
    if (cdBar)
        cdBar->setPercentage(100 - power);
}

// The menu closes even when the cell no longer has a tower; the upgrade is then skipped.
void upGrade()
{
    hideTowerSell();
    if (auto tower = clickedTower())
        tower->upGrade();
}

void sell()
{
    hideTowerSell();
    if (auto tower = clickedTower())
        tower->sell();
}

void sellyes() { sell(); }

void onClickSkillBtn()
{
    auto tower = clickedTower();
    // Below full power the tap does nothing and the menu stays open.
    if (!tower || tower->getNowPower() < 100)
        return;
    const auto aim = aimPoint(*tower);
    // The aim is stored before the skill starts, so it is in place when useSkill runs. Without a
    // target it is empty and the angle is 0.
    SkillControl::useSkillPoint = aim;
    const double angle = aim ? Global::countAngleForUp(tower->getPosition(), aim) : 0.0;
    tower->useSkill(angle);
    hideTowerSell();
}

void clear()
{
    if (mInstance && mInstance->getParent())
        mInstance->removeFromParent();
    mInstance.reset();
    UI.reset();
    upBtn.reset();
    sellBtn.reset();
    energyWidget.reset();
    energyBar.reset();
    cdBar.reset();
    clickTowerGrid.reset();
    // Back to the starting value, so the price link no longer reports the last tower's price.
    money = 1000000;
    openFlag = false;
}

}  // namespace TowerSell
