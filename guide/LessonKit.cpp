// The pieces battle lessons are built from: spotlight, polled states, pointing, strikes, drag hint.
#include "guide/LessonKit.hpp"

#include "Block/Block.hpp"
#include "Tower/SealTower.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerSelect.hpp"
#include "Tower/TowerSell.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "core/CommonFunc.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/Label.hpp"
#include "engine/ActionComposite.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/Director.hpp"
#include "engine/Scheduler.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"
#include "guide/OnionDialog.hpp"

#include <cmath>

namespace GuildHelper {
namespace {

// The spotlight and the card layers both go on the guide layer with this z.
constexpr int kSpotlightZ = 1000;
constexpr float kSpotlightScale = 0.6f;

engine::Vec2 scaled(engine::Vec2 v) { return {v.x * Global::scaleFactor, v.y * Global::scaleFactor}; }

// A node placed at a world point in `parent`'s space.
void placeAt(const engine::NodePtr& node, const engine::Node& parent, engine::Vec2 world)
{
    // Positions are relative to the parent, so a world point has to be converted before it is set.
    // `node` should be a child of `parent`, or the result is read in the wrong space.
    node->setPosition(parent.convertToNodeSpace(world));
}

// Null until the choose effect exists, so callers have to test the result.
engine::NodePtr markerSprite()
{
    return TowerSelect::chooseEff ? TowerSelect::chooseEff->outlet("ChooseSprite") : nullptr;
}

}  // namespace

// Returns null when there is no guide layer. Otherwise the new spotlight is already a child of
// that layer, and the caller gets a second reference for pointing it at things.
GuideSpotlightPtr addLessonSpotlight()
{
    auto layer = guideLayer();
    if (!layer)
        return nullptr;
    auto clip = showClipUI(kSpotlightScale);
    layer->addChild(clip, kSpotlightZ);
    return clip;
}

GuideSpotlightPtr holdWithSpotlight()
{
    // The flag goes down before the spotlight is made and comes back up if none could be made.
    // Otherwise the battle would be held with nothing on screen to lead the player on. It is set
    // to true, not to its earlier value.
    isShowMonster = false;
    auto clip = addLessonSpotlight();
    if (!clip)
        isShowMonster = true;
    return clip;
}

// Null both for an id that is not in the grid and for a cell without a tower, so callers need only
// one check.
TowerPtr towerOn(int gridId)
{
    auto cell = GridTable.find(gridId);
    return cell ? cell->getTower() : nullptr;
}

BlockPtr blockOn(int gridId)
{
    auto cell = GridTable.find(gridId);
    return cell ? cell->getBlock() : nullptr;
}

engine::Vec2 cellWorldPosition(int gridId)
{
    auto cell = GridTable.find(gridId);
    if (!cell)
        return {};
    const auto local = cell->getPosition();
    // A cell's position is local to the layer under the main one. Without that layer the local
    // position is returned unconverted.
    return GameScene::mLayerUnderMain ? GameScene::mLayerUnderMain->convertToWorldSpace(local) : local;
}

void pointAtCell(const GuideSpotlightPtr& clip, int gridId, bool finger)
{
    // Called before `chooseEff` is read below. If the effect is still missing, or the cell id is
    // unknown, the mark is not moved, yet the spotlight is still pointed at whatever marker there
    // is.
    TowerSelect::create();
    if (TowerSelect::chooseEff && GridTable.find(gridId)) {
        const auto& mark = TowerSelect::chooseEff->node();
        const auto world = cellWorldPosition(gridId);
        // With a parent the world point is converted into its space; without one the world point
        // is used as it is.
        if (auto* parent = mark->getParent())
            placeAt(mark, *parent, world);
        else
            mark->setPosition(world);
        mark->setVisible(true);
        TowerSelect::chooseEff->playAnimation("Default Timeline");
    }
    pointAtMarker(clip, finger);
}

void pointAtMarker(const GuideSpotlightPtr& clip, bool finger)
{
    if (clip)
        if (auto sprite = markerSprite())
            clip->setClipUI(sprite, finger);
}

void pointAtBuildIcon(const GuideSpotlightPtr& clip, int index)
{
    // `index` counts from 1: index 1 reads `towerIcon[0]`, and with six icons 1 to 6 are accepted.
    // Zero must be refused here, because `index - 1` would turn into a huge unsigned subscript.
    if (!clip || index < 1 || static_cast<size_t>(index) > TowerSelect::towerIcon.size())
        return;
    auto node = TowerSelect::towerIcon[static_cast<size_t>(index - 1)]->node();
    if (!node)
        return;
    // The icon's button is what takes the tap.
    auto button = node->getChildByName("clickmage");
    // Falls back to the whole icon when it has no child of that name.
    clip->setClipUI(button ? button : node, true);
}

void pointAtUpgradeButton(const GuideSpotlightPtr& clip)
{
    if (!clip || !TowerSell::upBtn)
        return;
    auto button = TowerSell::upBtn->outlet("TowerUpgradeButton");
    clip->setClipUI(button ? button : TowerSell::upBtn->node(), true);
}

void pointAtBlock(const GuideSpotlightPtr& clip, int gridId)
{
    auto block = blockOn(gridId);
    if (!clip || !block)
        return;
    // A seal tower is found through the block lookup too, but its picture comes from
    // `getSprite()`, which replaces the block's own sprite here.
    engine::NodePtr sprite = block->sprite;
    if (auto seal = std::dynamic_pointer_cast<SealTower>(block))
        sprite = seal->getSprite();
    if (sprite)
        clip->setClipUI(sprite, true);
    else
        clip->setClipPosition(cellWorldPosition(gridId));
}

void setBlockHp(int gridId, double hp)
{
    if (auto block = blockOn(gridId))
        block->setHp(hp);
}

// Runs one strike at once and a second 1.8 seconds later, as actions on `on`. The block is looked
// up by cell id at each strike, so one destroyed by the first strike is not struck again.
void strikeTwice(const engine::NodePtr& on, const TowerPtr& tower, int blockGridId)
{
    if (!on)
        return;
    // The node owns the action and the action owns the lambda, so a strong pointer to the node
    // would form a cycle. The weak tower pointer lets the tower be removed between the strikes;
    // that strike then does nothing.
    std::weak_ptr<engine::Node> weakOn = on;
    std::weak_ptr<Tower> weakTower = tower;
    auto strike = [weakOn, weakTower, blockGridId] {
        if (blockOn(blockGridId)) {
            if (auto t = weakTower.lock())
                t->attackBlock();
        } else if (auto node = weakOn.lock()) {
            // With no block left on the cell, this ends every action on the node, not just this
            // sequence. Pass a node whose other actions may be cut short.
            node->stopAllActions();
        }
    };
    on->runAction(engine::Sequence::create({
        engine::CallFunc::create(strike),
        engine::DelayTime::create(1.8f),
        engine::CallFunc::create(strike),
    }));
}

void readyBuildCooldowns() { TowerSelect::endCooldowns(); }

// Shared steps and cards ---------------------------------------------------------------------------

void releaseBattle()
{
    // Undoes the hold made by clearing `isShowMonster`. The finish call is made only while the
    // scene is not yet playing, so releasing a battle already under way just raises the flag.
    isShowMonster = true;
    if (!GameScene::isPlaying())
        GameScene::onGuildFinish(true);
}

void addSkillInfoDialog(const std::string& step)
{
    // Nothing is shown yet: the dialog waits until this message arrives. The battle is paused
    // before the dialog opens and resumed from the dialog's callback. `step` is captured by copy
    // because the handler outlives this call.
    setGuildMessageHandler("showAttackSkillInfoFunc", [step] {
        GameScene::GuildPause();
        OnionDialog::diaLogGuild1(step, [] { GameScene::GuildResume(); });
    });
}

void replaceBySkillInfoDialog(const std::string& step)
{
    // Drops all guide message handlers, not only an earlier one for this message, so register any
    // others after this call.
    clearGuildMessageHandlers();
    addSkillInfoDialog(step);
}

namespace {

// Outlets are numbered from 1. With prefix "CCNode", count 9 and slot 3, CCNode3 is shown and the
// other eight are hidden. A slot outside 1 to `count` hides them all.
void showOnly(const CCBNodePtr& card, const std::string& prefix, int count, int slot)
{
    for (int n = 1; n <= count; ++n)
        setOutletShown(card, prefix + std::to_string(n), n == slot);
}

// A card's own layer over the battle; null without a guide layer.
std::shared_ptr<MaskLayer> cardLayer(engine::Color4B colour)
{
    auto guide = guideLayer();
    if (!guide)
        return nullptr;
    auto layer = MaskLayer::create(colour);
    guide->addChild(layer, kSpotlightZ);
    return layer;
}

// The card on its layer: the button removes the layer first, then runs `then`.
engine::NodePtr showOnLayer(engine::Color4B colour, const std::function<CCBNodePtr(std::function<void()>)>& make,
                            std::function<void()> then)
{
    auto layer = cardLayer(colour);
    if (!layer)
        return nullptr;
    // The card sits on the layer and its button holds this callback, so a strong pointer to the
    // layer would keep the whole group alive in a cycle.
    std::weak_ptr<MaskLayer> weak = layer;
    auto card = make([weak, then = std::move(then)] {
        auto shown = weak.lock();
        // Once the layer has been taken off, a further click finds no parent and returns, so
        // `then` cannot run twice for one card.
        if (!shown || !shown->getParent())
            return;
        // `then` runs with the card already gone and may put up something new. The local `shown`
        // keeps the layer alive until `then` has returned.
        shown->removeFromParent();
        if (then)
            then();
    });
    addAtScreenCentre(card, layer, 1);
    return layer;
}

// The skill-info dialog a card's lesson waits for after the card, by tollgate.
void afterCard(long long tollgate, long long withDialog, const char* step)
{
    // On any other tollgate the handlers already registered stay as they are.
    if (tollgate == withDialog)
        replaceBySkillInfoDialog(step);
}

}  // namespace

CCBNodePtr loadLessonLayout(const std::string& path, std::function<void()> onClick)
{
    // The frames are loaded before the layout is built, so its sprites can find them.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/introduction.plist");
    // The button keeps its own copy of the function, so the table may go.
    engine::LayoutCallbackTable owner;
    owner.set("onClickButton1", [onClick = std::move(onClick)] {
        // An empty function makes the button do nothing; calling it would throw.
        if (onClick)
            onClick();
    });
    auto card = CCBNode::create(path, &owner);
    for (const auto& [name, node] : owner.outlets())
        if (node && node->getName().empty())
            node->setName(name);
    setHelpCardCaptions(card);
    return card;
}

// One table serves every layout loaded above: outlet name on the left, string key on the right. A
// new card with fixed captions needs its pairs added here.
void setHelpCardCaptions(const CCBNodePtr& card)
{
    setOutletCaptions(card, {{"know", "HintUiButton_4"},
                             {"ContinueCaption", "HintUiButton_1"},
                             {"ObstacleTitle", "HintUiHelpCard_1"},
                             {"EscortTitle", "HintUiHelpCard_2"},
                             {"FeverTitle", "HintUiHelpCard_3"},
                             {"FreezeTitle", "HintUiHelpCard_4"},
                             {"FreezeText", "HintGuideFreeze"},
                             {"TimeTitle", "HintUiHelpCard_5"},
                             {"CellTitle", "HintUiHelpCard_6"}});
}

// `slot` chooses the part of the layout and `text` the message, independently. Slot 2 with text 5
// shows CCNode2, puts HintGuildObstacleTitle_5 in CCLabelTTF2 and HintGuildObstacleDesc_5 in TTF2.
CCBNodePtr makeObstacleCard(int slot, int text, std::function<void()> onClick)
{
    auto card = loadLessonLayout("ccbUI/Sethelp6", std::move(onClick));
    setOutletShown(card, "Button1", true);
    setOutletShown(card, "know", true);
    showOnly(card, "CCNode", 9, slot);
    const auto n = std::to_string(slot), k = std::to_string(text);
    setOutletText(card, "CCLabelTTF" + n, Global::getMessage("HintGuildObstacleTitle_" + k));
    setOutletText(card, "TTF" + n, Global::getMessage("HintGuildObstacleDesc_" + k));
    return card;
}

CCBNodePtr makeGroundCellCard(int slot, int text, std::function<void()> onClick)
{
    auto card = loadLessonLayout("ccbUI/Sethelp9", std::move(onClick));
    setOutletShown(card, "Button1", true);
    setOutletShown(card, "know", true);
    showOnly(card, "dige", 8, slot);
    // The 0 belongs to the fixed key prefix and is not padding: slot 3 with text 4 puts
    // HintGirdInfo04 in TTF3.
    setOutletText(card, "TTF" + std::to_string(slot), Global::getMessage("HintGirdInfo0" + std::to_string(text)));
    return card;
}

CCBNodePtr makeItemCard(int slot, const std::string& key1, const std::string& key2, std::function<void()> onClick)
{
    auto card = loadLessonLayout("ccbUI/Sethelp11", std::move(onClick));
    showOnly(card, "tishi", 6, slot);
    const auto n = std::to_string(slot);
    // Slot and line number are joined, so slot 2 fills TTF21 with `key1` and TTF22 with `key2`.
    setOutletText(card, "TTF" + n + "1", Global::getMessage(key1));
    setOutletText(card, "TTF" + n + "2", Global::getMessage(key2));
    return card;
}

void addAtScreenCentre(const CCBNodePtr& card, const engine::NodePtr& parent, int z)
{
    if (!card || !parent)
        return;
    const auto& root = card->node();
    // The anchor is moved to the middle so that the card's centre, not a corner, lands on the
    // screen centre.
    root->setAnchorPoint({0.5f, 0.5f});
    parent->addChild(root, z);
    placeAt(root, *parent, Global::centerPoint);
}

// Unlike the two cards below, this one darkens the battle with half-transparent black and leaves
// `isShowMonster` alone. Whatever should follow the click has to be in `then`.
engine::NodePtr showObstacleCard(int slot, int text, std::function<void()> then)
{
    return showOnLayer(
        {0, 0, 0, 128}, [slot, text](std::function<void()> click) { return makeObstacleCard(slot, text, std::move(click)); },
        std::move(then));
}

engine::NodePtr showGroundCellCard(long long tollgate, int slot, int text)
{
    isShowMonster = false;
    return showOnLayer(
        {0, 0, 0, 0}, [slot, text](std::function<void()> click) { return makeGroundCellCard(slot, text, std::move(click)); },
        [tollgate] {
            // The dialog handler is registered before the battle is released, so a message sent as
            // soon as play goes on already finds it.
            afterCard(tollgate, 26, "skillUser26_1");
            releaseBattle();
        });
}

engine::NodePtr showItemCard(long long tollgate, int slot, const std::string& key1, const std::string& key2)
{
    isShowMonster = false;
    return showOnLayer(
        {0, 0, 0, 0},
        [slot, key1, key2](std::function<void()> click) { return makeItemCard(slot, key1, key2, std::move(click)); },
        [tollgate] {
            afterCard(tollgate, 18, "skillUser18_1");
            releaseBattle();
        });
}

// Maps a trap type to a fixed grid cell id; types other than 1 to 3 give 0.
int lessonTrapCell(int trapType)
{
    switch (trapType) {
    case 1: return 104;
    case 2: return 113;
    case 3: return 75;
    default: return 0;
    }
}

// Builds the hole and a looping ripple that shows the drag from the trap's cell to `goal`.
// `holePoint` and `goal` are world points. Both sprites become children of the spotlight and are
// returned to the caller; without a spotlight the result is empty.
TrapPrompt showTrapDragPrompt(const GuideSpotlightPtr& clip, int trapCell, engine::Vec2 holePoint, engine::Vec2 stretch,
                              engine::Vec2 goal)
{
    TrapPrompt out;
    if (!clip)
        return out;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/introduction.plist");
    clip->setVisible(true);
    out.grid = engine::Sprite::createWithSpriteFrameName("guide_grid.png");
    out.grid->setScaleX(stretch.x);
    out.grid->setScaleY(stretch.y);
    clip->addChild(out.grid, 1);
    placeAt(out.grid, *clip, holePoint);
    clip->setClipUI(out.grid, false);

    // Move and place actions work in the parent's space, so both ends of the path are converted to
    // the spotlight's space.
    const auto from = clip->convertToNodeSpace(cellWorldPosition(trapCell));
    out.ripple = engine::Sprite::createWithSpriteFrameName("eff_Course_Ripple_2.png");
    out.ripple->setScale(0.6f);
    clip->addChild(out.ripple, 1101);
    out.ripple->setPosition(from);
    // One lap takes 1.5 seconds: slide, fade, jump back unseen, reappear at once. Without the jump
    // the next slide would start at the goal and stand still; without the zero-length fade in, the
    // ripple would stay invisible.
    out.ripple->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::MoveTo::create(1.3f, clip->convertToNodeSpace(goal)),
        engine::FadeOut::create(0.2f),
        engine::Place::create(from),
        engine::FadeIn::create(0.f),
    })));
    return out;
}

// Polled states ------------------------------------------------------------------------------------

std::shared_ptr<LessonStates> LessonStates::create() { return std::make_shared<LessonStates>(); }

// Polls the current state on the node's update. A null node changes nothing, so polling already
// under way goes on. The object must be owned by a shared pointer, as `create()` makes it, for
// `weak_from_this()` to work.
void LessonStates::start(const engine::NodePtr& node)
{
    if (!node)
        return;
    // Must come before `node_` is set: it takes the update off the old node and then clears
    // `node_`.
    stop();
    node_ = node;
    // The node's callback does not keep the states alive, so the lesson has to hold them for as
    // long as they should be polled.
    std::weak_ptr<LessonStates> weak = weak_from_this();
    node->scheduleUpdate(1, engine::holdingNode(node.get(), [weak](float) {
        if (auto self = weak.lock())
            self->poll();
    }));
}

void LessonStates::stop()
{
    if (auto node = node_.lock())
        node->unscheduleUpdate();
    node_.reset();
}

// Tells only whether the node given to `start()` still exists and `stop()` has not been called; it
// can be true with no current state.
bool LessonStates::polling() const { return !node_.expired(); }

// Runs the current state's function once per update. With no current state, or one with no
// function in the table, the tick passes without effect.
void LessonStates::poll()
{
    if (!current_)
        return;
    auto it = table_.find(*current_);
    if (it == table_.end() || !it->second)
        return;
    // The state may swap the table that holds it.
    auto fn = it->second;
    fn();
}

// Skill-drag hint ----------------------------------------------------------------------------------

std::shared_ptr<SkillDragHint> SkillDragHint::create(Config config)
{
    auto hint = std::make_shared<SkillDragHint>();
    hint->config = std::move(config);
    return hint;
}

// Shows the hint only when the hero's cell holds a tower whose `pattern` is visible; otherwise it
// returns without changing anything, so it can be tried again later.
void SkillDragHint::canShowSkill()
{
    if (!config.clip)
        return;
    auto tower = towerOn(config.fromGridId);
    if (!tower || !tower->pattern || !tower->pattern->isVisible())
        return;
    showUserSkill();
}

// Every hint sprite goes through here, because `clear()` removes just what is listed in `sprites`.
// `config.clip` must not be null; `showUserSkill()` checks it first.
engine::NodePtr SkillDragHint::add(const engine::NodePtr& node, engine::Vec2 world, int z)
{
    config.clip->addChild(node, z);
    placeAt(node, *config.clip, world);
    sprites.push_back(node);
    return node;
}

void SkillDragHint::showUserSkill()
{
    auto clip = config.clip;
    if (!clip)
        return;
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("ui/introduction.plist");
    frames.addSpriteFramesWithFile("ui/CastSkill.plist");
    const float s = Global::scaleFactor;
    const engine::Vec2 p = cellWorldPosition(config.fromGridId);
    const engine::Vec2 q = cellWorldPosition(config.toGridId);

    // `clear()` does not raise this flag again; `releaseBattle()` does.
    isShowMonster = false;
    clip->setVisible(true);

    arrow = add(engine::Sprite::createWithSpriteFrameName("guide_UpgradeArrow.png"), p + scaled(config.rotationPos), 1101);
    arrow->setRotation(config.rotationVlaue);

    // The drag starts inside the hole; the shape only gives it its size.
    hole = add(engine::Sprite::createWithSpriteFrameName("block_guild_shape.png"), p + scaled(config.posOffset), 0);
    hole->setScaleX(config.alapteScale.x);
    hole->setScaleY(config.alapteScale.y);
    hole->setVisible(false);
    clip->setClipUI(hole, false);

    const engine::Vec2 markStart{p.x, p.y - 70 * s};
    marker = add(engine::Sprite::createWithSpriteFrameName("guild_mubiao.png"),
                 config.dir == 1 ? engine::Vec2{p.x + 95 * s, p.y - 70 * s} : markStart, 1101);

    // One circle on each end of the drag. They have no field of their own, so `clear()` reaches
    // them only through `sprites`.
    for (const auto& at : {p, q}) {
        auto circle = add(engine::Sprite::createWithSpriteFrameName("skillSputtering.png"), at, 1101);
        circle->setScale(config.quanScale);
    }

    const engine::Vec2 r0{p.x, p.y - 20 * s};
    ripple = add(engine::Sprite::createWithSpriteFrameName("eff_Course_Ripple_2.png"), r0, 1106);
    ripple->setScale(0.6f);
    // Named, so a look at the stage can tell the two moving marks from the other sprites.
    marker->setName("SkillDragTarget");
    ripple->setName("SkillDragRipple");

    // The ripple and the target end where the drag must end: on the target cell itself, or for a
    // sideways drag straight beside the hero at the target's column.
    const float n = config.dir == 1 ? std::fabs(q.x - p.x) / 20.f : std::fabs(q.y - p.y) / 20.f;
    // For example, with the hero at (100, 200) and the target at (340, 260), a sideways drag ends
    // at (340, 200) and any other at (340, 260).
    const engine::Vec2 goal = config.dir == 1 ? engine::Vec2{q.x, p.y} : q;
    const auto local = [&clip](engine::Vec2 world) { return clip->convertToNodeSpace(world); };

    const int from = config.fromGridId;
    // Runs at the end of each ripple lap, about every 1.5 seconds, so the skill stays ready
    // however long the player takes. The tower is looked up by cell each time and may have gone by
    // then.
    auto topUp = [from] {
        auto hero = towerOn(from);
        if (hero && hero->getNowPower() < hero->getNeedPower())
            hero->increasePower(10000);
    };
    ripple->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::MoveTo::create(1.3f, local(goal)),
        engine::FadeOut::create(0.2f),
        engine::Place::create(local(r0)),
        engine::FadeIn::create(0.f),
        engine::CallFunc::create(topUp),
    })));
    // Uses the same timings as the ripple, so the two marks stay in step.
    marker->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::MoveTo::create(1.3f, local(goal)),
        engine::FadeOut::create(0.2f),
        engine::Place::create(local(markStart)),
        engine::FadeIn::create(0.f),
    })));

    const int copies = static_cast<int>(n);
    for (int i = 0; i < copies; ++i) {
        auto line = add(engine::Sprite::createWithSpriteFrameName("skillLine_1.png"), p + scaled(config.lineOffset), 1101);
        line->setRotation(90.f);
    }

    // Called last, when all the sprites are already on the spotlight.
    if (config.userFuncCall)
        config.userFuncCall();
}

// Takes the hint down but leaves the spotlight itself in place. The hole is let go before its
// sprite is removed. A second call finds an empty list and removes nothing.
void SkillDragHint::clear()
{
    if (config.clip)
        config.clip->setClipNil();
    for (const auto& node : sprites)
        if (node)
            node->removeFromParent();
    sprites.clear();
    // These fields point to nodes also listed in `sprites`, so they are dropped too; otherwise
    // they would keep the removed nodes alive.
    arrow.reset();
    hole.reset();
    marker.reset();
    ripple.reset();
}

}  // namespace GuildHelper
