// The lessons of the kill items (8 the protection potion, 38 the supply box), the mine cart (39)
// and the cards alone: item cards for 18, 28 and 48, buff-cell cards for 26, 42, 56, 72, 86 and 102.
#include "guide/LessonKit.hpp"

#include "Block/BlockMng.hpp"
#include "Block/ItemBlock.hpp"
#include "Block/KillBonusItemFactor.hpp"
#include "Block/MoveBlock.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSelect.hpp"
#include "Tower/TowerSell.hpp"
#include "battle/GameScene.hpp"
#include "battle/TouchLayer.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/ActionComposite.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/Armature.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"
#include "guide/OnionDialog.hpp"

namespace GuildHelper {
namespace {

// A null pointer is accepted, and the caller's pointer stays set after the node is detached. That
// is why later steps ask clip->getParent(), and not just clip, whether the spotlight is still on
// screen.
void removeSpotlight(const GuideSpotlightPtr& clip)
{
    if (clip)
        clip->removeFromParent();
}

// A position is stored in the space of the node's parent, so the parent has to convert it. A node
// without a parent gives its own position unchanged.
engine::Vec2 worldPosition(const engine::NodePtr& node)
{
    const auto* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

std::shared_ptr<engine::Label> lessonLabel(const std::string& text)
{
    return engine::Label::create(text, "font/JYT.TTF", 24.f * Global::scaleFactor);
}

// A picture added to the spotlight at a world point, stretched, for the hole to take its size.
engine::NodePtr holePicture(const GuideSpotlightPtr& clip, const std::string& frame, engine::Vec2 world,
                            engine::Vec2 stretch, int z = 1)
{
    // The sheet has to be registered before the sprite is made, because the frame is looked up by
    // name in the cache.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/introduction.plist");
    auto sprite = engine::Sprite::createWithSpriteFrameName(frame);
    // The stretch is what shapes the hole later: {1, 4} keeps the width and makes the picture four
    // times as tall.
    sprite->setScaleX(stretch.x);
    sprite->setScaleY(stretch.y);
    clip->addChild(sprite, z);
    // The caller works in world points, but a child is placed in its parent's space, so the point
    // is converted to the spotlight's space.
    sprite->setPosition(clip->convertToNodeSpace(world));
    return sprite;
}

// A kill item made for the lesson: no fall, carried in `seconds` to the world point `to`.
void carryItem(const ItemBlockPtr& item, engine::Vec2 to, float seconds, std::function<void()> then)
{
    // With no item or no sprite there is nothing to move, so the next step runs at once. Returning
    // without it would leave the lesson stuck, since the callback is what carries it on.
    if (!item || !item->sprite) {
        if (then)
            then();
        return;
    }
    const auto& sprite = item->sprite;
    // The fall started with the item is stopped first, or two actions would both be setting the
    // sprite's position.
    sprite->stopActionByTag(ItemBlock::kFallTag);
    // MoveTo works in the space of the sprite's parent, so the world point is converted before the
    // action is made.
    const auto* parent = sprite->getParent();
    const auto local = parent ? parent->convertToNodeSpace(to) : to;
    sprite->runAction(engine::Sequence::create({
        engine::MoveTo::create(seconds, local),
        engine::CallFunc::create(std::move(then)),
    }));
}

// Lesson 8 -------------------------------------------------------------------------------------------

constexpr int kPotionCell = 74;

// The battle runs normally until the GuildShowKnowInfo message, which pauses it and opens a
// dialog, then the card. Closing the card creates the item and carries it to its cell, where the
// spotlight marks it. The UserToolsFinish message ends the lesson. The object must already be
// owned by a shared_ptr when start() runs, because its callbacks are built from
// shared_from_this().
class PotionLesson : public std::enable_shared_from_this<PotionLesson> {
public:
    // Nothing is paused or drawn here. Old handlers are cleared before the new one is set; the
    // other order would wipe out the handler this lesson depends on.
    void start()
    {
        clearGuildMessageHandlers();
        setGuildMessageHandler("GuildShowKnowInfo", weakly(shared_from_this(), &PotionLesson::onStreak));
    }

private:
    // The pause taken here lasts through the dialog, the card and the item's flight. It is given
    // back in onUsed, or in showCard if no spotlight can be made.
    void onStreak()
    {
        GameScene::GuildPause();
        OnionDialog::diaLogDragVimble(weakly(shared_from_this(), &PotionLesson::showCard));
    }
    void showCard()
    {
        clip = addLessonSpotlight();
        // Without a spotlight the later steps are never reached, so the pause from onStreak has to
        // be undone here.
        if (!clip) {
            GameScene::GuildResume();
            return;
        }
        clip->setClipNil();
        // A build menu left open would share the screen with the card, so both the sell and the
        // select panels are closed first.
        if (TowerSelect::openFlag) {
            TowerSell::hideTowerSell();
            TowerSelect::hideTowerSelect();
        }
        card = makeItemCard(2, "HintGuildInfo18", "HintGuildInfo19", weakly(shared_from_this(), &PotionLesson::onCard));
        addAtScreenCentre(card, clip, 100);
    }
    void onCard()
    {
        // The card pointer doubles as a flag. It is reset below, so a second tap finds it null and
        // cannot create a second item.
        if (!card)
            return;
        card->node()->removeFromParent();
        card.reset();
        // The handler is set before the item exists, so a use during the 2.5 second flight still
        // ends the lesson.
        setGuildMessageHandler("UserToolsFinish", weakly(shared_from_this(), &PotionLesson::onUsed));
        auto item = KillBonusItemFactor::createItemBlockById("DragProtect001");
        carryItem(item, cellWorldPosition(kPotionCell), 2.5f, weakly(shared_from_this(), &PotionLesson::pointAtItem));
    }
    void pointAtItem()
    {
        // If the item was used in flight, onUsed has already detached the spotlight. Going on
        // would set setTouched(false) again after onUsed had set it to true, with no later step to
        // undo it.
        if (!clip || !clip->getParent())
            return;
        const auto p = cellWorldPosition(kPotionCell);
        const float w = Global::gridWidth;
        // The picture sits half a grid width above the cell's point and is four times its normal
        // height, and the hole takes its size from it.
        auto grid = holePicture(clip, "guide_grid.png", {p.x, p.y + w / 2}, {1, 4});
        clip->setClipUI(grid, true);
        const char* keys[] = {"HintGuildInfo14", "HintGuildInfo15"};
        const float below[] = {1.5f, 2.f};
        // Both lines are centred on the screen, not on the cell, at 1.5 and 2 grid widths below
        // it. With a grid width of 80 that is 120 and 160 below.
        for (int i = 0; i < 2; ++i) {
            auto label = lessonLabel(Global::getMessage(keys[i]));
            clip->addChild(label, 1);
            label->setPosition(clip->convertToNodeSpace({Global::centerPoint.x, p.y - below[i] * w}));
        }
        KillBonusItemFactor::setTouched(false);
    }
    // This undoes both things the lesson holds: the pause from onStreak and the setTouched(false)
    // from pointAtItem.
    void onUsed()
    {
        removeSpotlight(clip);
        GameScene::GuildResume();
        KillBonusItemFactor::setTouched(true);
    }

    // Null until showCard. It stays set after the spotlight is removed.
    GuideSpotlightPtr clip;
    CCBNodePtr card;
};

// Lesson 38 ------------------------------------------------------------------------------------------

constexpr int kSupplyCell = 56;

// After the card is closed, a small state machine follows the player: open the build menu, place a
// hero, then receive the supply box. From there the steps are driven by the carry action and the
// DropSeleTowerFinish message. What start() holds is released in onDropped.
class SupplyLesson : public std::enable_shared_from_this<SupplyLesson> {
public:
    void start()
    {
        clearGuildMessageHandlers();
        clip = holdWithSpotlight();
        if (!clip)
            return;
        clip->setClipNil();
        card = makeItemCard(5, "HintGuildInfo22", "HintGuildInfo23", weakly(shared_from_this(), &SupplyLesson::onCard));
        addAtScreenCentre(card, clip, 100);
        // The table only ties names to steps. Nothing is polled until onCard picks the first state
        // and starts the machine on the spotlight.
        states->setTable({
            {"WaitTowerSelect", weakly(shared_from_this(), &SupplyLesson::waitTowerSelect)},
            {"WaitTowerChoose", weakly(shared_from_this(), &SupplyLesson::waitTowerChoose)},
            {"WaitUpgrapeTower", weakly(shared_from_this(), &SupplyLesson::waitUpgrapeTower)},
        });
    }

    // Kept as a member because the box outlives the step that makes it: pointAtSupply and
    // onDropped both need it later. It can be null, so they test it.
    std::shared_ptr<DragToTowerItem> supply;

private:
    void onCard()
    {
        if (!card)
            return;
        card->node()->removeFromParent();
        card.reset();
        // The spotlight goes to the cell before polling starts, so the player sees where to tap
        // while the first state waits for the menu.
        pointAtCell(clip, kSupplyCell, true);
        states->set("WaitTowerSelect");
        states->start(clip);
    }
    void waitTowerSelect()
    {
        // Until the menu opens the step returns with the state unchanged, so the same test is made
        // on the next poll.
        if (!TowerSelect::isOpened())
            return;
        pointAtBuildIcon(clip, 1);
        states->set("WaitTowerChoose");
    }
    void waitTowerChoose()
    {
        // Any tower in the list satisfies this test; the cell it stands on is not checked.
        if (TowerMng::towers.size() < 1)
            return;
        clip->setClipNil();
        states->set("WaitUpgrapeTower");
    }
    // This state waits for nothing. It stops the machine before doing its work, so it runs once
    // and makes a single box.
    void waitUpgrapeTower()
    {
        states->clear();
        states->stop();
        // The cast gives null when nothing was created or the item is of another type. carryItem
        // then goes straight on to pointAtSupply, so the lesson does not stall.
        supply = std::dynamic_pointer_cast<DragToTowerItem>(KillBonusItemFactor::createItemBlockById("Supply002"));
        KillBonusItemFactor::setTouched(false);
        TouchLayer::setSlideEnabled(false);
        if (supply)
            supply->IsTPos = true;
        // The box stops one grid width above the hero's cell, which leaves the drag down onto the
        // hero to the player. With the cell at y 300 and a grid width of 80 it stops at 380.
        const auto p = cellWorldPosition(kSupplyCell);
        carryItem(supply, {p.x, p.y + Global::gridWidth}, 3.5f, weakly(shared_from_this(), &SupplyLesson::pointAtSupply));
    }
    void pointAtSupply()
    {
        if (!clip || !clip->getParent())
            return;
        const auto p = cellWorldPosition(kSupplyCell);
        const float w = Global::gridWidth;
        const engine::Vec2 q{p.x, p.y + w};
        // carryItem moves only the sprite, so the item's own pos is brought into line with the
        // place where the box now hangs.
        if (supply && supply->sprite)
            if (auto* parent = supply->sprite->getParent())
                supply->pos = parent->convertToNodeSpace(q);
        auto grid = holePicture(clip, "guide_grid.png", q, {1, 6});
        clip->setClipUI(grid, true);
        auto label = lessonLabel(Global::getMessage("HintGuildInfo26"));
        clip->addChild(label, 1);
        label->setPosition(clip->convertToNodeSpace({p.x, p.y - w}));
        // The finger shows the drag from the box down onto the hero, over and over.
        if (auto finger = currentFinger()) {
            // An armature finger has its own looping movement, which is stopped so that only the
            // drag is seen.
            if (auto armature = std::dynamic_pointer_cast<engine::Armature>(finger))
                armature->getAnimation().stop();
            if (auto* parent = finger->getParent()) {
                // Both ends are converted to the space of the finger's own parent, which need not
                // be the spotlight.
                const auto from = parent->convertToNodeSpace(q), to = parent->convertToNodeSpace(p);
                finger->setPosition(from);
                // One round is 0.7 seconds down and 0.2 seconds fading out. The jump back to the
                // box happens while the finger is invisible, and the zero-length fade-in shows it
                // again for the next round.
                finger->runAction(engine::RepeatForever::create(engine::Sequence::create({
                    engine::MoveTo::create(0.7f, to),
                    engine::FadeOut::create(0.2f),
                    engine::Place::create(from),
                    engine::FadeIn::create(0.f),
                })));
            }
        }
        setGuildMessageHandler("DropSeleTowerFinish", weakly(shared_from_this(), &SupplyLesson::onDropped));
    }
    // The touch settings that waitUpgrapeTower turned off are turned back on here, and the battle
    // held since start() is released.
    void onDropped()
    {
        removeSpotlight(clip);
        isShowMonster = true;
        TouchLayer::setSlideEnabled(true);
        releaseBattle();
        KillBonusItemFactor::setTouched(true);
        if (supply)
            supply->IsTPos = false;
    }

    GuideSpotlightPtr clip;
    CCBNodePtr card;
    LessonStatesPtr states = LessonStates::create();
};

// Lesson 39 ------------------------------------------------------------------------------------------

constexpr int kLeverCell = 36;
// The picture that shapes the hole during the ride is centred on this cell's point.
constexpr int kRideCell = 54;
// Position of the wanted hero among the build icons, counted from 1. A smaller team gets its last
// icon instead.
constexpr int kCartHero = 4;

// Progress is found by polling game state, not by guild messages: the menu opens, a hero stands,
// the lever moves. The spotlight and one reused label go from the cart to the lever and then to
// the ride, and the Continue button hands the battle back.
class CartLesson : public std::enable_shared_from_this<CartLesson> {
public:
    void start()
    {
        clip = holdWithSpotlight();
        if (!clip)
            return;
        clip->setClipNil();
        states->setTable({
            {"WaitTowerSelect", weakly(shared_from_this(), &CartLesson::waitTowerSelect)},
            {"WaitTowerChoose", weakly(shared_from_this(), &CartLesson::waitTowerChoose)},
            {"WaitBlockMoving", weakly(shared_from_this(), &CartLesson::waitBlockMoving)},
        });
        showObstacleCard(7, 4, weakly(shared_from_this(), &CartLesson::afterCard));
    }

    // Null until afterCard, so showLabel must not be called before then. The same label serves all
    // three texts.
    std::shared_ptr<engine::Label> label;

private:
    // The digit completes the message key, so k = 2 reads HintGuildInfo12. The point is a world
    // point and is converted to the spotlight's space.
    void showLabel(int k, engine::Vec2 world)
    {
        label->setString(Global::getMessage("HintGuildInfo1" + std::to_string(k)));
        label->setPosition(clip->convertToNodeSpace(world));
        label->setVisible(true);
    }
    void afterCard()
    {
        if (!clip || !clip->getParent())
            return;
        label = lessonLabel("");
        label->setVisible(false);
        clip->addChild(label, 1);
        const float s = Global::scaleFactor;
        // The cart's spotlight and text are optional. Without a cart the polling below still
        // starts and the lesson goes on.
        if (!BlockMng::towerPosAll.empty() && BlockMng::towerPosAll.front().cart) {
            const auto& cart = BlockMng::towerPosAll.front().cart;
            clip->setClipUI(cart, true);
            // The hole is one cell plus a margin: with a scale of 1 and an 80 by 80 cell it is 90
            // by 95.
            clip->setClipSize(Global::gridWidth + 10 * s, Global::gridHeight + 15 * s);
            showLabel(1, worldPosition(cart) + engine::Vec2{125 * s, -70 * s});
        }
        states->set("WaitTowerSelect");
        states->start(clip);
    }
    void waitTowerSelect()
    {
        if (!TowerSelect::isOpened())
            return;
        // Six icons give 4, three give 3, and an empty list still gives 1.
        const int icons = static_cast<int>(TowerSelect::towerIcon.size());
        pointAtBuildIcon(clip, icons >= kCartHero ? kCartHero : std::max(icons, 1));
        label->setVisible(false);
        states->set("WaitTowerChoose");
    }
    void waitTowerChoose()
    {
        if (TowerMng::towers.size() < 1)
            return;
        // A missing lever costs only the spotlight and its text. The state moves on either way.
        if (auto lever = blockOn(kLeverCell); lever && lever->sprite) {
            clip->setClipUI(lever->sprite, true);
            const float s = Global::scaleFactor;
            showLabel(2, worldPosition(lever->sprite) + engine::Vec2{80 * s, -70 * s});
        }
        states->set("WaitBlockMoving");
    }
    // Polled until the cart sets off, then once: waiting a single frame would leave the battle
    // held with every touch swallowed.
    void waitBlockMoving()
    {
        // The block is looked up again on each poll, and the cast gives null if the cell is empty
        // or holds something other than a lever.
        auto lever = std::dynamic_pointer_cast<LeverBlock>(blockOn(kLeverCell));
        if (!lever || !lever->isMoving())
            return;
        // Polling ends before the picture and button are added, otherwise each poll while the cart
        // moves would add another pair.
        states->clear();
        states->stop();
        const float s = Global::scaleFactor;
        // The picture is hidden and only lends its outline to the hole. It lies at depth 0, below
        // the label at 1 and the button at 2.
        auto shape = holePicture(clip, "block_guild_shape.png", cellWorldPosition(kRideCell), {2, 3.5f}, 0);
        shape->setVisible(false);
        clip->setClipUI(shape, false);
        clip->VisibleBg(true);
        button = loadLessonLayout("ccbUI/Sethelp_button", weakly(shared_from_this(), &CartLesson::onContinue));
        clip->addChild(button->node(), 2);
        button->node()->setPosition(clip->convertToNodeSpace({Global::centerPoint.x, Global::centerPoint.y + 190 * s}));
        showLabel(3, {Global::centerPoint.x, Global::centerPoint.y + 110 * s});
    }
    void onContinue()
    {
        removeSpotlight(clip);
        releaseBattle();
    }

    GuideSpotlightPtr clip;
    LessonStatesPtr states = LessonStates::create();
    CCBNodePtr button;
};

// The cards alone ------------------------------------------------------------------------------------

struct CardLesson {
    // The key in the lesson table, also handed on to the function that shows the card.
    long long tollgate;
    bool item;      // the item card, else the buff-cell card
    int slot;
    // Read only for buff-cell rows; item rows carry 0.
    int text;       // buff-cell text
    // Both keys are read only for item rows, so the null pointers in buff-cell rows are never
    // used.
    const char* key1;
    const char* key2;
};

// The row {18, true, 3, ...} becomes showItemCard(18, 3, "HintGuildInfo20", "HintGuildInfo21"),
// and {26, false, 2, 2, ...} becomes showGroundCellCard(26, 2, 2).
const CardLesson kCardLessons[] = {
    {18, true, 3, 0, "HintGuildInfo20", "HintGuildInfo21"},
    {26, false, 2, 2, nullptr, nullptr},
    {28, true, 4, 0, "HintGuildInfo16", "HintGuildInfo17"},
    {42, false, 6, 4, nullptr, nullptr},
    {48, true, 6, 0, "HintGuildInfo27", "HintGuildInfo28"},
    {56, false, 4, 6, nullptr, nullptr},
    {72, false, 8, 8, nullptr, nullptr},
    {86, false, 5, 5, nullptr, nullptr},
    // Written for a tollgate the campaign does not have.
    {102, false, 7, 7, nullptr, nullptr},
};

}  // namespace

// Entries are assigned by tollgate number, so an entry already in the table under the same number
// is replaced.
void addItemLessons(LessonTable& table)
{
    table[8] = lesson<PotionLesson>();
    table[38] = lesson<SupplyLesson>();
    table[39] = lesson<CartLesson>();
    for (const auto& c : kCardLessons)
        table[c.tollgate] = [c] {
            // A card alone has no lesson object, so the previous one is let go here. The row is
            // captured by value, so each entry keeps its own copy.
            mRunningLesson.reset();
            if (c.item)
                showItemCard(c.tollgate, c.slot, c.key1, c.key2);
            else
                showGroundCellCard(c.tollgate, c.slot, c.text);
        };
}

}  // namespace GuildHelper
