// An interactive obstacle (kind 1): an animated map object the towers can shoot down that stays and
// cools down, regenerating, before it is a target again; the bosses hunt and feed on it. The
// player-side effects of its fall (bees, lasers, the bog's swallow) are not built here.
#pragma once
#include "Block/Block.hpp"
#include "engine/Node.hpp"

#include <memory>

class InteractionBlock : public Block, public std::enable_shared_from_this<InteractionBlock> {
public:
    // The obstacle of `row` with its bottom-left corner at the map point, on the obstacle layer.
    [[nodiscard]] static std::shared_ptr<InteractionBlock> create(std::shared_ptr<const Global::BlockCsvRecord> row,
                                                                  engine::Vec2 corner);
    explicit InteractionBlock(std::shared_ptr<const Global::BlockCsvRecord> row);

    [[nodiscard]] double getHp() const override { return hp; }
    void setHp(double value) override { hp = value; }
    [[nodiscard]] bool getCanBeAttacked() const override { return canBeAttacked && !bossAttackFlag; }
    [[nodiscard]] const engine::ArmaturePtr& getAnimation() const override { return armature; }
    void setBossAttackFlag(bool flag) override { bossAttackFlag = flag; }
    // Not a target (fallen or cooling): nothing and done. Otherwise each bite before the last takes
    // 1/BossAttackTimes of the hit points it had at the first bite and plays BossHitAct + the bite
    // number; the last one spends it (it falls and cools down).
    BiteAnswer interactionAttack() override;
    void playAnimBeforeIdle(const std::string& animation, std::function<void()> done) override;
    // Brought to 0: no target until its cool-down is over.
    bool die();
    // CoolingTime ms of regeneration in 0.1 s ticks, then full hit points and a target again.
    void cool();
    void clear() override;

    engine::NodePtr sprite;
    engine::ArmaturePtr armature;
    double hp = 0;
    double maxHp = 0;
    bool canBeAttacked = true;
    bool bossAttackFlag = false;
    bool spent = false;
    int biteCount = 0;
    double firstBiteHp = 0;
    double coolLeft = 0;

private:
    void play(const std::string& movement, std::function<void()> done = {});
};
