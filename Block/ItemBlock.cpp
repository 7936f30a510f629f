// What every kill item shares: the root on the head-up display, the parachute, the fall, the
// pick-up and the flight back after a refused drop, the range circle and the removal.
#include "Block/ItemBlock.hpp"

#include "Block/KillBonusItemFactor.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameMap.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "engine/Actions.hpp"
#include "engine/Audio.hpp"
#include "engine/Random.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

namespace {
constexpr int kRootZ = 11000;
}

ItemBlock::ItemBlock(const Global::KillPropCsvRecord& row) : csvData(row)
{
    // fallFrom() takes this value as its length in seconds, so a zero would drop the item past the
    // bottom and remove it at once.
    if (csvData.DisplayTime == 0)
        csvData.DisplayTime = 10;
    sprite = engine::Node::create();
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setScale(0.f);
    sprite->runAction(engine::ScaleTo::create(0.5f, 1.f));
    // Above everything else on the head-up display; the factory's layer stands in without one.
    if (GameBattleMain::mInstance)
        GameBattleMain::mInstance->addChild(sprite, kRootZ);
    else if (KillBonusItemFactor::mInstance)
        KillBonusItemFactor::mInstance->addChild(sprite, kRootZ);
}

ItemBlock::Touch ItemBlock::onTouch(const std::string&, float, float) { return Touch::Refused; }

// Call this before hangPicture() and startFall(): the first needs the parachute, the second the
// root's height, which is taken from the armature here. When the effect can't be made, the
// parachute stays null and hangPicture() does nothing.
void ItemBlock::openParachute(const std::string& effectId)
{
    auto effect = Global::createCCSEffect(effectId);
    if (!effect)
        return;
    parachute = effect->armature();
    parachute->getAnimation().play("xiajiang_01");
    engine::Audio::getInstance().playEffect("music/ParachuteOpen.mp3");
    const auto size = parachute->getContentSize();
    parachute->setAnchorPoint({0.5f, 0.5f});
    parachute->setPosition({size.width / 2, size.height / 2});
    sprite->addChild(parachute);
    sprite->setContentSize(size);
}

void ItemBlock::hangPicture()
{
    if (!parachute || csvData.ModelID.empty())
        return;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("killprop.plist");
    auto picture = engine::Sprite::createWithSpriteFrameName(csvData.ModelID);
    if (!picture)
        return;
    // Set even when the bone below is missing. hitBox() reads an unset value as 0.
    sizeDiffY = picture->getContentSize().height / 2;
    if (auto bone = parachute->getBone("Bonusitems")) {
        bone->addDisplay(picture, 0);
        bone->changeDisplayWithIndex(0);
    }
}

void ItemBlock::startFall()
{
    const float h = sprite->getContentSize().height;
    const float width = Global::winSize.width;
    // Keeps the root's centre out of the outer tenths of the window: on a width of 1000, a draw of
    // 0.5 gives 100 + 400 = 500.
    const float x = static_cast<float>(width * (0.1 + 0.8 * engine::Random::nextReal()));
    sprite->setPosition({x, h + Global::winSize.height});
    fallFrom(sprite->getPosition(), static_cast<float>(csvData.DisplayTime));
}

// Runs one straight drop followed by the removal. It needs an item already owned by a shared_ptr:
// during construction weak_from_this() is empty, and the callback would never find the item. The
// capture is weak because the item owns the sprite that runs the action.
void ItemBlock::fallFrom(engine::Vec2 from, float seconds)
{
    sprite->setPosition(from);
    std::weak_ptr<ItemBlock> weak = weak_from_this();
    auto fall = engine::Sequence::create(
        {engine::MoveTo::create(seconds, {from.x, -sprite->getContentSize().height}), engine::CallFunc::create([weak] {
             if (auto self = weak.lock())
                 self->onDestroy();
         })});
    // The tag sits on the whole sequence, so stopping it cancels the removal at the end together
    // with the movement.
    fall->setTag(kFallTag);
    sprite->runAction(fall);
}

ItemBlock::Touch ItemBlock::pickUp()
{
    if (refusing())
        return Touch::Refused;
    // Without this the fall would pull against the finger and could remove the item while it is
    // held.
    sprite->stopActionByTag(kFallTag);
    touchBeginPos = sprite->getPosition();
    return Touch::Taken;
}

void ItemBlock::follow(float x, float y)
{
    if (sprite)
        sprite->setPosition({x, y});
}

// The refusal is tested on every phase, so an item destroyed while held answers Refused instead of
// touching its null sprite.
ItemBlock::Touch ItemBlock::dragOntoCell(const std::string& phase, float x, float y)
{
    if (refusing())
        return Touch::Refused;
    if (phase == "began")
        return pickUp();
    if (phase == "moved") {
        follow(x, y);
        return Touch::Taken;
    }
    // acceptsCell() is also asked about a null cell, after a cancelled touch or a drop outside the
    // map, so each override has to answer for null.
    const auto cell = phase == "ended" ? cellAt(x, y) : nullptr;
    if (acceptsCell(cell))
        onUsed(cell);
    else
        returnOrigPoint();
    return Touch::Taken;
}

void ItemBlock::returnOrigPoint()
{
    if (!touchBeginPos || !sprite)
        return;
    const auto home = *touchBeginPos;
    // One window width takes a second: 500 back on a width of 1000 takes 0.5 s.
    const float seconds = sprite->getPosition().distance(home) / Global::winSize.width;
    // The flight carries no tag, so pickUp() couldn't stop it; refusing touches until it lands
    // keeps the two from moving the root together.
    bAppearing = true;
    std::weak_ptr<ItemBlock> weak = weak_from_this();
    sprite->runAction(engine::Sequence::create(
        {engine::EaseBackOut::create(engine::MoveTo::create(seconds, home)), engine::CallFunc::create([weak] {
             auto self = weak.lock();
             if (!self || !self->sprite)
                 return;
             self->bAppearing = false;
             const float h = self->sprite->getContentSize().height;
             const auto at = self->sprite->getPosition();
             // The rest of the way down takes its share of the whole fall's time.
             const double share = (at.y + h) / (h + Global::winSize.height);
             self->fallFrom(at, static_cast<float>(share * self->csvData.DisplayTime));
         })}));
}

engine::Rect ItemBlock::hitBox() const
{
    if (!sprite)
        return {};
    const auto box = sprite->getBoundingBox();
    const float d = sizeDiffY.value_or(0.f);
    const float height = 1.2f * (box.size.height + d);
    const float bottom = box.origin.y + box.size.height / 2 - d - 0.1f * height;
    return {box.origin.x, bottom, box.size.width, height};
}

void ItemBlock::createUsedRangeSprite(const std::string& frame, float radius)
{
    // Dropping the old circle first keeps at most one under the root.
    hideUsedRangeSprite();
    if (!sprite)
        return;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/CastSkill.plist");
    rangeSprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!rangeSprite)
        return;
    // At a scaleFactor of 1, a radius of 120 gives a scale of 2.4.
    rangeSprite->setScale(radius / (60 * Global::scaleFactor) + 0.4f);
    rangeSprite->setAnchorPoint({0.5f, 0.5f});
    const auto size = sprite->getContentSize();
    rangeSprite->setPosition({size.width / 2, size.height / 2});
    sprite->addChild(rangeSprite);
}

void ItemBlock::hideUsedRangeSprite()
{
    if (rangeSprite && rangeSprite->getParent())
        rangeSprite->removeFromParent();
    rangeSprite.reset();
}

void ItemBlock::onDestroy()
{
    // The factory's list may hold the last other reference, and forget() drops it; this one keeps
    // the object alive until the method returns.
    auto keep = shared_from_this();
    hideUsedRangeSprite();
    if (sprite) {
        sprite->stopAllActions();
        if (sprite->getParent())
            sprite->removeFromParent();
    }
    // A null sprite is the mark of a removed item that refusing() and isGone() test. A second call
    // then finds no sprite and no list entry.
    sprite.reset();
    parachute.reset();
    KillBonusItemFactor::forget(this);
}

// Goes from the display's space through world space to the map's, because the two layers may be
// placed differently. Without a map layer the offsets diffX and diffY stand in for its position.
GridPtr ItemBlock::cellAt(float x, float y)
{
    const engine::Vec2 hud{x, y};
    const auto world = GameBattleMain::mInstance ? GameBattleMain::mInstance->convertToWorldSpace(hud) : hud;
    const auto map = GameMap::mInstance ? GameMap::mInstance->convertToNodeSpace(world)
                                        : engine::Vec2{world.x - Global::diffX, world.y - Global::diffY};
    return GameMap::getGrid(map);
}
