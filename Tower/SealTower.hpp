// Sealed towers: a hero frozen in ice on a map cell. It is an obstacle of the world's
// "Level<map id>_Tower" row; when its hit points run out it pays the row's gold and becomes a
// working tower of that hero, at the map's level and with the map's items.
#pragma once
#include "Block/Block.hpp"
#include "Block/BlockHpBar.hpp"
#include "account/OwnedTower.hpp"
#include "battle/BattlePtrs.hpp"
#include "engine/Armature.hpp"
#include "engine/Json.hpp"
#include "engine/Node.hpp"

#include <memory>
#include <string>

class SealTower : public Block, public std::enable_shared_from_this<SealTower> {
public:
    // The sealed tower of a map `Tower` record on `cell`, its lower-left corner at the map point
    // (x, y): made, shown and appended to the obstacle registry; the caller sets it as the cell's
    // obstacle. Nothing, with the reason in the log, for a hero or tollgate without a row or a
    // world without a sealed-tower row: a downloaded map never stops the battle.
    [[nodiscard]] static std::shared_ptr<SealTower> createOneSealTower(float x, float y, const GridPtr& cell,
                                                                       const engine::Json& record);
    SealTower(std::shared_ptr<const Global::BlockCsvRecord> row, const GridPtr& cell);

    engine::NodePtr sprite;         // on the obstacle layer, at the block's centre
    engine::ArmaturePtr ccs;        // the hero, standing still
    engine::ArmaturePtr freeze;     // the ice overlay
    std::shared_ptr<BlockHpBar> hpBar;  // on the interface layer
    engine::NodePtr hitEffect;
    float positionX = 0, positionY = 0;   // lower-left corner on the map
    float width = 0, height = 0;
    float midPositionX = 0, midPositionY = 0;
    double hp = 0, maxHp = 0;
    long long gold = 0;
    std::string modelID;
    bool clickFlag = false;
    // What the release builds.
    std::string towerID;
    int level = 1;
    OwnedTower::Items items;
    std::weak_ptr<Grid> cell;

    engine::Vec2 getPosition() const override;
    engine::Vec2 getArmaturePosition() const override;
    engine::Vec2 getMidPosition() const { return {midPositionX, midPositionY}; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    double getHp() const override { return hp; }
    long long getGold() const override { return gold; }
    engine::NodePtr getSprite() const { return sprite; }
    const engine::ArmaturePtr& getAnimation() const override { return freeze; }
    engine::Rect getRect() const override;
    engine::Size getContent() const { return {width, height}; }
    bool getCanBeAttacked() const override { return true; }
    void setHp(double value) override;
    void playHitAnimation(const std::string& effectId) override;
    void beSkillSelected() override;
    void resetColor() override;
    // Releases the hero: the bar goes, the death puff plays, a tower of the map's hero stands on
    // the cell. Always gone for good.
    bool die() override;
    void reset();
    void clear() override;
};
