// Trigger obstacles (kind 3): every one of a map forms one group. Members fall one by one, unpaid
// and staying on their cells; when the last falls the whole group is active for a while, then cools
// down with refilling hit points and stands again.
#pragma once
#include "Block/Block.hpp"
#include "Block/BlockHpBar.hpp"
#include "core/Effects.hpp"
#include "core/List.hpp"

#include <memory>

// One member of the group.
class TriggerBlock : public Block, public std::enable_shared_from_this<TriggerBlock> {
public:
    explicit TriggerBlock(std::shared_ptr<const Global::BlockCsvRecord> row);
    void setCentre(engine::Vec2 centre) { centre_ = centre; }

    [[nodiscard]] engine::Vec2 getPosition() const override;
    [[nodiscard]] double getHp() const override { return hp; }
    void setHp(double value) override;
    [[nodiscard]] bool getCanBeAttacked() const override { return canBeAttacked; }
    [[nodiscard]] const engine::ArmaturePtr& getAnimation() const override { return armature; }
    void playHitAnimation(const std::string& effect) override;
    // Always false: a member stays registered and is never paid for.
    bool die() override;
    BiteAnswer interactionAttack() override;
    void clear() override;
    [[nodiscard]] bool ticking() const;
    // The 0.1 s tick: hit effect, cool-down, bar timer, activity.
    void tick(float dt);
    void startTick();
    // A movement of its armature completed.
    void onMovementEnd(const std::string& movement);

    float width = 0, height = 0;
    double level = 0;
    double hp = 0, maxHp = 0;
    double CD = 0;              // seconds of cool-down
    double coolCD = 0;          // cool-down left
    double activationTime = 0;  // seconds of activity
    double waitingTime = 0;     // activity left
    double range = 0;
    int target = 0;             // the monster aimed at during activity, 0 for none
    bool canBeAttacked = true;
    engine::ArmaturePtr armature;
    bool hitEffectDone = false;
    double barTimer = 0;
    int biteCount = 0;
    double bittenHp = 0;
    bool bitten = false;

protected:
    [[nodiscard]] engine::NodePtr tintedPicture() const override { return armature; }

private:
    void play(const std::string& movement);
};

namespace OrganBlock {
// The members of the map's group, in creation order, and how many still stand in this cycle.
inline List<std::shared_ptr<TriggerBlock>> list;
inline int Index = 0;

// A member with its bottom-left corner at the map point (x, y), its cells marked, joined to the
// group; nothing (logged) without a current tollgate row.
std::shared_ptr<TriggerBlock> create(float x, float y, const std::string& blockId);
// Joins the group when the block's row is of kind 3.
void addOrgan(const std::shared_ptr<TriggerBlock>& block);
// The last member fell: every member is active for its activation time.
void activeTime();
void clear();
}  // namespace OrganBlock
