// Draggable traps (kinds 5 bomb, 6 spring, 7 rock): the player picks one up and drops it on a road
// cell (a bomb also on free ground), where it acts on the monsters that come by. Map traps go home
// and regrow after each use; dropped ones are single-use.
#pragma once
#include "Block/Block.hpp"
#include "Block/BlockHpBar.hpp"
#include "battle/BattlePtrs.hpp"
#include "core/List.hpp"

#include <memory>
#include <vector>

class TrapBlock : public Block, public std::enable_shared_from_this<TrapBlock> {
public:
    explicit TrapBlock(std::shared_ptr<const Global::BlockCsvRecord> row);
    void setCentre(engine::Vec2 centre) { centre_ = centre; }

    [[nodiscard]] engine::Vec2 getPosition() const override;
    [[nodiscard]] engine::Vec2 getArmaturePosition() const override;
    [[nodiscard]] bool getCanBeAttacked() const override { return false; }
    [[nodiscard]] double getHp() const override { return hp; }
    void setHp(double value) override;
    [[nodiscard]] const engine::ArmaturePtr& getAnimation() const override { return armature; }
    BiteAnswer interactionAttack() override { return {0, true}; }
    // The end of a use: true for a single-use trap (it counts a kill and frees its home cells).
    bool die() override;
    void clear() override;

    // 1 spring, 2 rock, 3 bomb, 0 otherwise.
    [[nodiscard]] int getType() const;
    [[nodiscard]] int getState() const { return state; }
    void setState(int n) { state = n; }
    [[nodiscard]] const GridPtr& getGirdID() const { return grid; }
    [[nodiscard]] double getDamage() const { return damage; }
    // Puts the trap on the cell and arms it (a bomb or rock only moves during a tutorial hold).
    void changeState(const GridPtr& cell);
    // A bomb goes off where it lies.
    void triggerBomb();
    void setIsDie(bool flag);
    // Vanishes after that many seconds (at least 3), blinking 3 times in the last 3.
    void setDisappearTime(double seconds);
    void playDieEff();
    // Frees every home cell.
    void blockGridType();
    // Stops the rock's countdown.
    void unScheduleUpdate();

    // The touch, as its listener delivers it (world coordinates).
    bool touchBegan(engine::Vec2 world);
    void touchMoved(engine::Vec2 world);
    void touchEnded(engine::Vec2 world);
    void touchCancelled();

    engine::ArmaturePtr armature;
    engine::ArmaturePtr homeMarker;
    float x = 0, y = 0;  // the home cell's bottom-left corner
    float width = 0, height = 0;
    double level = 0;
    double hp = 0, maxHp = 0;
    double damage = 0;
    GridPtr grid;
    int state = 0;
    bool IsDie = false;
    bool isSmallBlom = false;
    std::vector<MonsterPtr> monsterList;
    bool dragged = false;
    bool onBuildCell = false;
    double rockTime = 8;
    double timeLeft = 8;
    engine::Vec2 touchStart;
    // Set when the bomb's cast frame has come in this cast.
    bool casted = false;

    // Its armature's events.
    void onFrameEvent(const std::string& event);
    void onMovement(engine::MovementEventType type, const std::string& movement);
    [[nodiscard]] engine::Vec2 barPoint(engine::Vec2 cellCentre) const;

protected:
    [[nodiscard]] engine::NodePtr tintedPicture() const override { return armature; }

private:
    void goHome();
    void back();
    void rockTick();
};

namespace DropBlock {
// The cells that hold a placed trap.
inline List<GridPtr> list;
// While true, traps take touches only while the battle plays (the lessons open it).
inline bool touched = false;
inline void setTouched(bool flag) { touched = flag; }
// A trap with its home cell's bottom-left corner at the map point (x, y); the caller registers it.
std::shared_ptr<TrapBlock> create(float x, float y, const std::string& blockId);
}  // namespace DropBlock
