// The pieces battle lessons are built from: spotlight, polled states, pointing, strikes, drag hint.
#include "guide/LessonKit.hpp"

#include "Block/Block.hpp"
#include "Tower/SealTower.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerSelect.hpp"
#include "Tower/TowerSell.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "core/Global.hpp"
#include "engine/ActionComposite.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/Director.hpp"
#include "engine/Scheduler.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"

#include <cmath>

namespace GuildHelper {
namespace {

constexpr int kSpotlightZ = 1000;
constexpr float kSpotlightScale = 0.6f;

engine::Vec2 scaled(engine::Vec2 v) { return {v.x * Global::scaleFactor, v.y * Global::scaleFactor}; }

// A node placed at a world point in `parent`'s space.
void placeAt(const engine::NodePtr& node, const engine::Node& parent, engine::Vec2 world)
{
    node->setPosition(parent.convertToNodeSpace(world));
}

engine::NodePtr markerSprite()
{
    return TowerSelect::chooseEff ? TowerSelect::chooseEff->outlet("ChooseSprite") : nullptr;
}

}  // namespace

GuideSpotlightPtr addLessonSpotlight()
{
    auto layer = guideLayer();
    if (!layer)
        return nullptr;
    auto clip = showClipUI(kSpotlightScale);
    layer->addChild(clip, kSpotlightZ);
    return clip;
}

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
    return GameScene::mLayerUnderMain ? GameScene::mLayerUnderMain->convertToWorldSpace(local) : local;
}

void pointAtCell(const GuideSpotlightPtr& clip, int gridId, bool finger)
{
    TowerSelect::create();
    if (TowerSelect::chooseEff && GridTable.find(gridId)) {
        const auto& mark = TowerSelect::chooseEff->node();
        const auto world = cellWorldPosition(gridId);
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
            clip->setClipUI(sprite, false, finger);
}

void pointAtBuildIcon(const GuideSpotlightPtr& clip, int index)
{
    if (!clip || index < 1 || static_cast<size_t>(index) > TowerSelect::towerIcon.size())
        return;
    auto node = TowerSelect::towerIcon[static_cast<size_t>(index - 1)]->node();
    if (!node)
        return;
    // The icon's button is what takes the tap.
    auto button = node->getChildByName("clickmage");
    clip->setClipUI(button ? button : node, false, true);
}

void pointAtUpgradeButton(const GuideSpotlightPtr& clip)
{
    if (!clip || !TowerSell::upBtn)
        return;
    auto button = TowerSell::upBtn->outlet("TowerUpgradeButton");
    clip->setClipUI(button ? button : TowerSell::upBtn->node(), false, true);
}

void pointAtBlock(const GuideSpotlightPtr& clip, int gridId)
{
    auto block = blockOn(gridId);
    if (!clip || !block)
        return;
    engine::NodePtr sprite = block->sprite;
    if (auto seal = std::dynamic_pointer_cast<SealTower>(block))
        sprite = seal->getSprite();
    if (sprite)
        clip->setClipUI(sprite, false, true);
    else
        clip->setClipPosition(cellWorldPosition(gridId));
}

void setBlockHp(int gridId, double hp)
{
    if (auto block = blockOn(gridId))
        block->setHp(hp);
}

void strikeTwice(const engine::NodePtr& on, const TowerPtr& tower, int blockGridId)
{
    if (!on)
        return;
    std::weak_ptr<engine::Node> weakOn = on;
    std::weak_ptr<Tower> weakTower = tower;
    auto strike = [weakOn, weakTower, blockGridId] {
        if (blockOn(blockGridId)) {
            if (auto t = weakTower.lock())
                t->attackBlock();
        } else if (auto node = weakOn.lock()) {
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

// Polled states ------------------------------------------------------------------------------------

std::shared_ptr<LessonStates> LessonStates::create() { return std::make_shared<LessonStates>(); }

void LessonStates::start(const engine::NodePtr& node)
{
    if (!node)
        return;
    stop();
    node_ = node;
    std::weak_ptr<LessonStates> weak = weak_from_this();
    engine::Director::getInstance().getScheduler().scheduleUpdate(node.get(), 1,
                                                                  engine::holdingNode(node.get(), [weak](float) {
                                                                      if (auto self = weak.lock())
                                                                          self->poll();
                                                                  }));
}

void LessonStates::stop()
{
    if (auto node = node_.lock())
        engine::Director::getInstance().getScheduler().unscheduleUpdate(node.get());
    node_.reset();
}

bool LessonStates::polling() const { return !node_.expired(); }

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

void SkillDragHint::canShowSkill()
{
    if (!config.clip)
        return;
    auto tower = towerOn(config.fromGridId);
    if (!tower || !tower->pattern || !tower->pattern->isVisible())
        return;
    showUserSkill();
}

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

    isShowMonster = false;
    clip->setVisible(true);

    arrow = add(engine::Sprite::createWithSpriteFrameName("guide_UpgradeArrow.png"), p + scaled(config.rotationPos), 1101);
    arrow->setRotation(config.rotationVlaue);

    // The drag starts inside the hole; the shape only gives it its size.
    hole = add(engine::Sprite::createWithSpriteFrameName("block_guild_shape.png"), p + scaled(config.posOffset), 0);
    hole->setScaleX(config.alapteScale.x);
    hole->setScaleY(config.alapteScale.y);
    hole->setVisible(false);
    clip->setClipUI(hole, false, false);

    const engine::Vec2 markStart{p.x, p.y - 70 * s};
    marker = add(engine::Sprite::createWithSpriteFrameName("guild_mubiao.png"),
                 config.dir == 1 ? engine::Vec2{p.x + 95 * s, p.y - 70 * s} : markStart, 1101);

    for (const auto& at : {p, q}) {
        auto circle = add(engine::Sprite::createWithSpriteFrameName("skillSputtering.png"), at, 1101);
        circle->setScale(config.quanScale);
    }

    const engine::Vec2 r0{p.x, p.y - 20 * s};
    ripple = add(engine::Sprite::createWithSpriteFrameName("eff_Course_Ripple_2.png"), r0, 1106);
    ripple->setScale(0.6f);

    float n = 0;
    engine::Vec2 rippleGoal, markGoal;
    if (config.dir == 1) {
        n = std::fabs(q.x - p.x) / 20.f;
        rippleGoal = {q.x, p.y - 20 * s};
        markGoal = {q.x, p.y - 70 * s};
    } else {
        n = std::fabs(q.y - p.y) / 20.f;
        rippleGoal = {q.x, q.y - 20 * s};
        markGoal = {q.x, q.y - 70 * s};
    }
    const auto local = [&clip](engine::Vec2 world) { return clip->convertToNodeSpace(world); };

    const int from = config.fromGridId;
    auto topUp = [from] {
        auto hero = towerOn(from);
        if (hero && hero->getNowPower() < hero->getNeedPower())
            hero->increasePower(10000);
    };
    ripple->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::MoveTo::create(1.3f, local(rippleGoal)),
        engine::FadeOut::create(0.2f),
        engine::Place::create(local(r0)),
        engine::FadeIn::create(0.f),
        engine::CallFunc::create(topUp),
    })));
    marker->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::MoveTo::create(1.3f, local(markGoal)),
        engine::FadeOut::create(0.2f),
        engine::Place::create(local(markStart)),
        engine::FadeIn::create(0.f),
    })));

    const int copies = static_cast<int>(n);
    for (int i = 0; i < copies; ++i) {
        auto line = add(engine::Sprite::createWithSpriteFrameName("skillLine_1.png"), p + scaled(config.lineOffset), 1101);
        line->setRotation(90.f);
    }

    if (config.userFuncCall)
        config.userFuncCall();
}

void SkillDragHint::clear()
{
    if (config.clip)
        config.clip->setClipNil();
    for (const auto& node : sprites)
        if (node)
            node->removeFromParent();
    sprites.clear();
    arrow.reset();
    hole.reset();
    marker.reset();
    ripple.reset();
}

}  // namespace GuildHelper
