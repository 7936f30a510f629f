// An interactive obstacle (kind 1): an animated map object the towers can shoot down that stays and
// cools down, regenerating, before it is a target again. Its fall releases a bee, the sphinx's
// lasers or the bog's swallow; the bosses hunt and feed on it. Only "Chest_1ob1" goes for good.
#pragma once
#include "Block/Block.hpp"
#include "Block/BlockHpBar.hpp"
#include "core/Effects.hpp"
#include "engine/Node.hpp"

#include <memory>

class InteractionBlock : public Block, public std::enable_shared_from_this<InteractionBlock> {
public:
    // The obstacle of `row` with its bottom-left corner at the map point, on the obstacle layer.
    [[nodiscard]] static std::shared_ptr<InteractionBlock> create(std::shared_ptr<const Global::BlockCsvRecord> row,
                                                                  engine::Vec2 corner);
    explicit InteractionBlock(std::shared_ptr<const Global::BlockCsvRecord> row);

    [[nodiscard]] engine::Vec2 getPosition() const override;
    [[nodiscard]] double getHp() const override { return hp; }
    void setHp(double value) override;
    [[nodiscard]] bool getCanBeAttacked() const override { return canBeAttacked && !bossAttackFlag; }
    [[nodiscard]] const engine::ArmaturePtr& getAnimation() const override { return armature; }
    [[nodiscard]] long long getGold() const override { return getCsv().GetGold; }
    void setBossAttackFlag(bool flag) override { bossAttackFlag = flag; }
    // Not a target (fallen or cooling): nothing and done. Otherwise each bite before the last takes
    // 1/BossAttackTimes of the hit points it had at the first bite and plays BossHitAct + the bite
    // number; the last one spends it (it falls and only cools down, now and at every later fall).
    BiteAnswer interactionAttack() override;
    void playAnimBeforeIdle(const std::string& animation, std::function<void()> done) override;
    void playHitAnimation(const std::string& effect) override;
    // Brought to 0: its effect for the player, no target until its cool-down is over; true only for
    // "Chest_1ob1", which is gone for good.
    bool die() override;
    // CoolingTime ms of regeneration in 0.1 s ticks, then full hit points and a target again.
    void cool();
    // Stops the cool-down timer.
    void unScheduleUpdate();
    void clear() override;

    engine::ArmaturePtr armature;
    float positionX = 0, positionY = 0;  // the bottom-left corner
    float width = 0, height = 0;
    double level = 0;
    double hp = 0;
    double maxHp = 0;
    bool canBeAttacked = true;
    bool bossAttackFlag = false;
    bool spent = false;
    int biteCount = 0;
    double firstBiteHp = 0;
    double coolLeft = 0;

protected:
    [[nodiscard]] engine::NodePtr tintedPicture() const override { return armature; }

private:
    void play(const std::string& movement, std::function<void()> done = {});
};
