// Battle gold, its pop-ups and price marks; the target marker; the build-cell marks.
#include "core/BattleGold.hpp"

#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"
#include "core/Global.hpp"
#include "core/StringUtil.hpp"
#include "engine/Audio.hpp"
#include "engine/ControlButton.hpp"

#include <cmath>

namespace Global {
namespace {

// Keeps the battle's gold in the text of the head-up display's label: a payment reads the number,
// adds to it and writes it back, then shows a pop-up, refreshes the open menus and plays the
// sound. The battle is reached through the callbacks of battleLink, each tested before its call,
// so the functions still run when parts of the battle are unset. The target marker and its two
// labels stay in shared Global variables between createTargetEff and hideTarget, while build-cell
// marks are found again by tag.
const std::string kGoldSound = "sound/effectsound/sound_getgold.mp3";
constexpr int kCellMarkTag = 130;

// Calling an empty std::function throws, so optional callbacks go through here. A set callback may
// still return null, which callers check themselves. T is deduced from both arguments and they
// must agree, hence 0LL and typed empty pointers instead of 0 and nullptr.
template <class T>
T ask(const std::function<T()>& fn, T otherwise)
{
    return fn ? fn() : otherwise;
}

// A pop-up that removes itself when its timeline reaches its onComplete keyframe callback.
CCBNodePtr goldPopUp(const std::string& layout, long long amount)
{
    // The callback has to exist before the layout loads, but the node it removes only comes out of
    // that load. The shared slot is filled afterwards, and it is weak so that the callback does
    // not keep its own node alive.
    auto removeMe = std::make_shared<std::weak_ptr<engine::Node>>();
    engine::LayoutCallbackTable owner;
    owner.set("onComplete", std::function<void()>([removeMe] {
        if (auto n = removeMe->lock(); n && n->getParent())
            n->removeFromParent();
    }));
    auto popUp = CCBNode::create(layout, &owner);
    *removeMe = popUp->node();
    if (auto label = popUp->outlet<engine::Label>("MoneyTTF"))
        label->setString(std::to_string(amount));
    return popUp;
}

// A label showing "120" and an amount of 30 gives "150". Without a label nothing is written, yet
// the upgrade marks are still judged.
void addGold(long long amount)
{
    if (auto label = ask(battleLink.goldLabel, std::shared_ptr<engine::Label>()))
        label->setString(std::to_string(battleGold() + amount));
    if (battleLink.judgeCanUpgrade)
        battleLink.judgeCanUpgrade(true);
}

} // namespace

long long battleGold()
{
    auto label = ask(battleLink.goldLabel, std::shared_ptr<engine::Label>());
    if (!label)
        return 0;
    // Text that is no number counts as 0; a fraction is rounded to the nearest whole, halves away
    // from zero.
    const auto n = string::toNumber(label->getString());
    return n ? static_cast<long long>(std::llround(*n)) : 0;
}

void dieGetMoney(long long amount, engine::Vec2 position)
{
    // Only an exact 0 stops here; a negative amount would go on and lower the label.
    if (amount == 0)
        return;
    addGold(amount);
    auto popUp = goldPopUp(CCBResource::Effect::MONEY, amount);
    popUp->node()->setPosition(position);
    if (auto under = ask(battleLink.underLayer, engine::NodePtr()))
        under->addChild(popUp->node(), UNDER_ZORDER_MONSTER_MONEY);
    // The gold is read again after addGold, so prices are compared with the new total.
    refreshAffordablePrices(battleGold());
    engine::Audio::getInstance().playEffect(kGoldSound, false);
}

void clickGetMoney(long long amount, const engine::NodePtr& node)
{
    addGold(amount);
    auto popUp = goldPopUp(CCBResource::Effect::MONEY_EX, amount);
    if (node) {
        // The node's position is relative to its parent, which the pop-up joins too, so no
        // conversion is needed.
        popUp->node()->setPosition(node->getPosition() - engine::Vec2(20.f * scaleFactor, 0.f));
        if (auto parent = node->getParent())
            parent->addChild(popUp->node(), 1);
    }
    refreshAffordablePrices(battleGold());
    engine::Audio::getInstance().playEffect(kGoldSound, false);
}

void refreshAffordablePrices(long long gold)
{
    if (ask(battleLink.buildMenuOpen, false) && battleLink.buildMenuIcons) {
        for (const auto& icon : battleLink.buildMenuIcons()) {
            // A price equal to the gold is affordable: 100 passes with 100 gold. Hidden icons are
            // left as they are.
            if (!icon.icon || !icon.icon->isVisible() || icon.price > gold)
                continue;
            if (icon.Price1)
                icon.Price1->setVisible(true);
            if (icon.Price2)
                icon.Price2->setVisible(false);
            if (icon.Mask)
                icon.Mask->setVisible(false);
        }
    }
    // An unset price counts as 0. This branch only enables the button; too little gold leaves its
    // state unchanged.
    if (ask(battleLink.towerMenuOpen, false) && gold >= ask(battleLink.towerMenuUpgradePrice, 0LL)) {
        auto button = ask(battleLink.towerMenuUpgradeButton, std::shared_ptr<engine::Node>());
        if (auto control = std::dynamic_pointer_cast<engine::ControlButton>(button))
            control->setEnabled(true);
    }
}

void createTargetEff()
{
    auto ui = ask(battleLink.uiLayer, engine::NodePtr());
    auto marker = CCBNode::create(CCBResource::Effect::TARGET);
    marker->node()->setVisible(false);
    mBlockTargetEff = marker->node();
    const float s = scaleFactor;
    auto hp = engine::Label::create("", "font/JYT.TTF", 50.f * s);
    auto level = engine::Label::create("", "font/JYT.TTF", 50.f * s);
    hp->setPosition(centerPoint.x, 100.f);
    level->setPosition(centerPoint.x, 200.f);
    hp->setVisible(false);
    level->setVisible(false);
    mHpLabel = hp;
    mLevelLabel = level;
    // The marker and labels are stored above even without an interface layer; they are then simply
    // not attached.
    if (ui) {
        ui->addChild(mBlockTargetEff, -1);
        ui->addChild(hp);
        ui->addChild(level);
    }
}

void hideTarget()
{
    if (mBlockTargetEff)
        mBlockTargetEff->setVisible(false);
    if (battleLink.removeMonsterTarget)
        battleLink.removeMonsterTarget();
    if (mHpLabel)
        mHpLabel->setVisible(false);
    if (mLevelLabel)
        mLevelLabel->setVisible(false);
}

void showCanSelectGrid()
{
    auto hud = ask(battleLink.hudRoot, engine::NodePtr());
    if (!hud || !battleLink.buildCells)
        return;
    for (const auto& [cellId, position] : battleLink.buildCells()) {
        // Dropping an earlier mark first keeps a second call from stacking two marks on one cell.
        // Cell 7 uses tag 137.
        hud->removeChildByTag(kCellMarkTag + cellId);
        auto mark = CCBNode::create(CCBResource::Effect::CHOOSE);
        std::weak_ptr<engine::Node> weak = mark->node();
        mark->playAnimation("Default Timeline", [weak] {
            if (auto n = weak.lock(); n && n->getParent())
                n->removeFromParent();
        });
        // Cells come in world coordinates, while a child is placed in the space of its parent.
        mark->node()->setPosition(hud->convertToNodeSpace(position));
        hud->addChild(mark->node(), -1, kCellMarkTag + cellId);
    }
}

// Tags are worked out again from the current cell list, so nothing is remembered between showing
// and hiding; a cell that has left the list is not visited.
void hideCanSelectGrid()
{
    auto hud = ask(battleLink.hudRoot, engine::NodePtr());
    if (!hud || !battleLink.buildCells)
        return;
    for (const auto& [cellId, position] : battleLink.buildCells())
        hud->removeChildByTag(kCellMarkTag + cellId);
}

}  // namespace Global
