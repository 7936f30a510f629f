// Sealed towers: made from a map record, struck as obstacles, released into towers.
#include "Tower/SealTower.hpp"

#include "Block/BlockMng.hpp"
#include "Block/BlockMngBattle.hpp"
#include "Tower/TowerMng.hpp"
#include "account/Equip.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Log.hpp"

#include <cstdlib>

namespace {

// Builds a frozen hero as an obstacle, keeps its bar in step with its hit points and turns it into
// a tower at its death. createOneSealTower returns null before building anything if the cell or a
// needed row is missing; otherwise it hangs hero and ice under one sprite and appends the obstacle
// to BlockMng::blockList. setHp only stores and redraws, while die is a separate call that passes
// towerID, items and level to TowerMng. Positions are kept in map coordinates, and Global::diffX
// and diffY are added for the bar, getArmaturePosition and getRect.
const char* const kDeathFile = "Eff/All/eff_death/eff_death.ExportJson";

// A missing key and a null both read as empty text. Other non-string values come back as their
// JSON text, so an ID written as the number 12 still finds the row "12".
std::string text(const engine::Json& record, const char* key)
{
    auto it = record.find(key);
    if (it == record.end() || it->is_null())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    return it->dump();
}

// Map files write the level as a number or as its digits.
int number(const engine::Json& record, const char* key)
{
    auto it = record.find(key);
    if (it == record.end())
        return 0;
    if (it->is_number())
        return it->get<int>();
    // Text without leading digits gives 0, as a missing key does; the caller's clamp then raises
    // it to level 1.
    return it->is_string() ? std::atoi(it->get<std::string>().c_str()) : 0;
}

// An effect of the registry, or a bare armature of that name when the registry lacks it.
engine::ArmaturePtr overlay(const std::string& id)
{
    // A registered effect that cannot be created also falls through to the bare armature.
    if (Global::hasEffect(id))
        if (auto effect = Global::createCCSEffect(id, {}, {}, false))
            return effect->armature();
    return engine::Armature::create(id);
}

}  // namespace

// The cell is held weakly, so the obstacle does not keep its Grid alive and die has to lock it
// first.
SealTower::SealTower(std::shared_ptr<const Global::BlockCsvRecord> row, const GridPtr& grid) :
    Block(std::move(row), 3), cell(grid)
{
}

std::shared_ptr<SealTower> SealTower::createOneSealTower(float x, float y, const GridPtr& grid,
                                                         const engine::Json& record)
{
    if (!grid)
        return nullptr;
    const std::string heroId = text(record, "ID");
    const auto* heroRow = Global::TowerCsv.find(heroId);
    if (!heroRow) {
        engine::logError("ID:" + heroId);
        return nullptr;
    }
    const long long tollgate = TollgateData::getCurrentID();
    const auto* stage = TollgateData::getCurrentCsv();
    if (!stage) {
        engine::logError("TollgateSc == nil        " + std::to_string(tollgate));
        return nullptr;
    }
    const std::string rowId = "Level" + TollgateData::getMapID() + "_Tower";
    auto row = Global::BlockCsv.share(rowId);
    if (!row) {
        engine::logError("sealed tower: no obstacle row \"" + rowId + "\"");
        return nullptr;
    }

    auto seal = std::make_shared<SealTower>(row, grid);
    seal->towerID = heroId;
    // A missing level becomes 1 and a level of 7 becomes 3.
    seal->level = std::clamp(number(record, "Level"), 1, 3);
    // 1: the map's items by their slot.
    for (const char* key : {"Head", "MainHand", "OffHand"})
        if (auto e = Equip::createLocal(text(record, key), 0); e && e->getSlot() >= 1 && e->getSlot() <= 3)
            seal->items[static_cast<size_t>(e->getSlot() - 1)] = e;
    const float s = Global::scaleFactor;
    seal->positionX = x;
    seal->positionY = y;
    seal->width = static_cast<float>(row->Width) * s;
    seal->height = static_cast<float>(row->Height) * s;
    seal->midPositionX = x + seal->width / 2;
    seal->midPositionY = y + seal->height / 2;
    seal->centre_ = {seal->midPositionX, seal->midPositionY};
    seal->gold = row->GetGold;
    seal->modelID = row->ModelID;
    seal->containList = {grid->getID()};

    // 2, 3: the hero dressed up to the map's level, standing still.
    seal->sprite = engine::Node::create();
    // With the sprite at the block's centre, the column 1 mirror flips hero and ice in place
    // instead of shifting them.
    seal->sprite->setPosition(seal->midPositionX, seal->midPositionY);
    if (auto hero = PlayerData::getTowerDetail(heroId, seal->items))
        seal->ccs = hero->createArmatureByEquips(seal->items, seal->level);
    if (seal->ccs)
        seal->sprite->addChild(seal->ccs, 1);
    // 4: column 1 faces the other way, as its tower will.
    if (grid->gridX == 1)
        seal->sprite->setScaleX(-1);
    // 5
    if (tollgate == 1)
        seal->hp = 1;
    else if (GameScene::IsInfinite())
        seal->hp = (row->HP + row->HPperLevel * BlockMng::mHpLevel) * stage->ObstacleHP;
    else {
        const double level = GameScene::WaveDelegate ? static_cast<double>(GameScene::WaveDelegate->getBlockLevel()) : 0.0;
        // With HP 100, HPperLevel 20, level 3 and ObstacleHP 1.5 this gives (100 + 60) * 1.5 =
        // 240. Without a wave delegate the level is 0 and only the base HP is scaled.
        seal->hp = (row->HP + row->HPperLevel * level) * stage->ObstacleHP;
    }
    seal->maxHp = seal->hp;
    // 6
    seal->freeze = overlay(seal->modelID);
    seal->freeze->setScale(1);
    seal->sprite->addChild(seal->freeze, 2);
    if (BlockMng::mInstance)
        BlockMng::mInstance->addChild(seal->sprite, 0);
    seal->hpBar = BlockHpBar::create();
    // The bar hangs one grid height below the block's top edge: y 200, height 120, grid height 80
    // and diffY 10 put it at 250.
    seal->hpBar->setPosition(seal->midPositionX + Global::diffX, y + seal->height - Global::gridHeight + Global::diffY);
    if (UserInterfaceLayer::mInstance)
        UserInterfaceLayer::mInstance->addChild(seal->hpBar, -2);
    BlockMng::blockList.pushBack(seal);
    return seal;
}

engine::Vec2 SealTower::getPosition() const { return sprite ? sprite->getPosition() : engine::Vec2{}; }

engine::Vec2 SealTower::getArmaturePosition() const
{
    const auto p = getPosition();
    return {p.x + Global::diffX, p.y + Global::diffY};
}

engine::Rect SealTower::getRect() const { return {positionX + Global::diffX, positionY + Global::diffY, width, height}; }

void SealTower::setHp(double value)
{
    hp = value;
    // The check avoids dividing by a zero maximum; 30 of 120 points shows a ratio of 0.25.
    if (hpBar)
        hpBar->setRatio(maxHp > 0 ? hp / maxHp : 0.0);
}

void SealTower::playHitAnimation(const std::string& effectId)
{
    // An id shorter than two characters leaves a running hit effect alone, whereas a longer id
    // without a row still removes it.
    if (effectId.size() < 2 || !sprite)
        return;
    if (hitEffect && hitEffect->getParent())
        hitEffect->removeFromParent();
    hitEffect.reset();
    const auto* row = Global::MonsterEffectCsv.find(effectId);
    if (!row)
        return;
    auto effect = Global::createCCSEffect(effectId, {}, Global::removeWhenPlayed());
    if (!effect)
        return;
    hitEffect = effect->armature();
    // The sprite's origin is the block's centre, so "Bottom" means half the height down: -60 for a
    // height of 120.
    hitEffect->setPosition(0, row->AttachType == "Bottom" ? -height / 2 : 0.f);
    sprite->addChild(hitEffect, 3);
}

void SealTower::beSkillSelected()
{
    Block::beSkillSelected();
    if (freeze)
        freeze->setColor({255, 48, 48});
}

void SealTower::resetColor()
{
    Block::resetColor();
    if (freeze)
        freeze->setColor({255, 255, 255});
}

bool SealTower::die()
{
    if (hpBar && hpBar->getParent())
        hpBar->removeFromParent();
    hpBar.reset();
    if (BlockMng::mInstance) {
        engine::ArmatureDataManager::getInstance().addArmatureFileInfo(kDeathFile);
        auto puff = engine::Armature::create("eff_death");
        puff->setPosition(getPosition());
        puff->getAnimation().setMovementEventCallFunc([](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            // Removing the puff can drop its last owner while its own callback is running; this
            // reference keeps it alive until the callback returns.
            auto keep = a.shared_from_this();
            if (a.getParent())
                a.removeFromParent();
        });
        puff->getAnimation().playWithIndex(0);
        // The puff is a child of the obstacle layer, not of the sprite, so it plays on after the
        // sprite is removed.
        BlockMng::mInstance->addChild(puff, 10);
    }
    if (auto grid = cell.lock()) {
        // The tower takes the cell: it is free ground again for a moment.
        auto self = shared_from_this();
        // The cell is emptied before the new tower is placed on it. The self reference keeps
        // towerID, items and level valid for the next call, even if the cell or registry lets go
        // of this obstacle.
        grid->removeUpperObjects();
        TowerMng::createTower(towerID, items, grid, level, true);
    }
    return true;
}

void SealTower::reset()
{
    hp = maxHp;
    clickFlag = false;
}

// Can follow die, which has already reset the bar. The sprite is detached but not reset, so
// getPosition still answers afterwards.
void SealTower::clear()
{
    if (hpBar && hpBar->getParent())
        hpBar->removeFromParent();
    hpBar.reset();
    if (sprite && sprite->getParent())
        sprite->removeFromParent();
    auto self = shared_from_this();
    // Uses self, which also keeps the object alive through Block::clear.
    BlockMng::cancelClickBlock(self);
    Block::clear();
}
