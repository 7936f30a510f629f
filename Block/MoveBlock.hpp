// The rail lever (kind 4): a tap sends the cart of its track, with the tower built on it, to the
// track's other end; the next tap brings it back. It cannot be struck and pays nothing.
#pragma once
#include "Block/Block.hpp"
#include "Block/BlockHpBar.hpp"
#include "battle/BattlePtrs.hpp"

#include <memory>

class LeverBlock : public Block, public std::enable_shared_from_this<LeverBlock> {
public:
    explicit LeverBlock(std::shared_ptr<const Global::BlockCsvRecord> row);
    void setCentre(engine::Vec2 centre) { centre_ = centre; }

    [[nodiscard]] engine::Vec2 getPosition() const override;
    [[nodiscard]] bool getCanBeAttacked() const override { return false; }
    [[nodiscard]] double getHp() const override { return 0; }
    void setHp(double) override;
    [[nodiscard]] const engine::ArmaturePtr& getAnimation() const override { return armature; }
    BiteAnswer interactionAttack() override { return {0, true}; }
    // A use: the focus drops and the missions count it; it stays.
    bool die() override;
    void clear() override;
    [[nodiscard]] bool isMoving() const { return moving; }

    // The tap, as its touch listener delivers it.
    bool touchBegan(engine::Vec2 world);
    void touchEnded();
    // Tries to start a trip: true when the cart set off.
    bool startTrip();
    void step(float dt);
    void stopSound();

    float positionX = 0, positionY = 0;
    float width = 0, height = 0;
    int track = 0;
    engine::ArmaturePtr armature;

    int direction = 0;  // 0 outward (first cell to last), 1 back
    bool moving = false;
    TowerPtr tower;
    engine::NodePtr cart;
    int index = 0;        // the track position of the next cell to reach
    engine::Vec2 heading;
    double budget = 0;
    bool longPhase = true;
    GridPtr occupiedEnd;
    GridPtr departure;
    int loopSound = 0;
    bool soundPending = false;

protected:
    [[nodiscard]] engine::NodePtr tintedPicture() const override { return armature; }

private:
    void advance(double distance);
    void reach(const GridPtr& cell);
    void startSound();
    [[nodiscard]] int lastIndex() const;
};

namespace MoveBlock {
// A lever with its bottom-left corner at the map point (x, y) serving track `track` (0: none).
std::shared_ptr<LeverBlock> create(float x, float y, const std::string& blockId, int track);
}  // namespace MoveBlock
