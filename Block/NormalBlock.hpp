// The plain obstacle (kind 0): a picture over one, two or four cells that towers shoot for gold.
// Its cells cannot be built on while it stands; when it falls they are freed and may get a drop.
#pragma once
#include "Block/Block.hpp"
#include "Block/BlockHpBar.hpp"
#include "core/Effects.hpp"

#include <memory>

class NormalBlock : public Block, public std::enable_shared_from_this<NormalBlock> {
public:
    // The obstacle of `row` with its bottom-left corner at the map point, its node on the obstacle
    // layer and its bar on the interface layer; `create` also marks the cells it covers.
    [[nodiscard]] static std::shared_ptr<NormalBlock> make(std::shared_ptr<const Global::BlockCsvRecord> row,
                                                           engine::Vec2 corner);
    [[nodiscard]] static std::shared_ptr<NormalBlock> create(float x, float y, const std::string& id);
    explicit NormalBlock(std::shared_ptr<const Global::BlockCsvRecord> row);

    [[nodiscard]] engine::Vec2 getPosition() const override;
    [[nodiscard]] engine::Vec2 getMidPosition() const { return centre_; }
    [[nodiscard]] float getWidth() const { return width_; }
    [[nodiscard]] float getHeight() const { return height_; }
    void setHp(double hp) override;
    void playHitAnimation(const std::string& effect) override;
    bool die() override;
    void clear() override;
    [[nodiscard]] const engine::ArmaturePtr& getAnimation() const override;

protected:
    [[nodiscard]] engine::NodePtr tintedPicture() const override { return model; }

private:
    float width_ = 0, height_ = 0;
    engine::Vec2 corner_;
};

namespace RandomBlock {
// After a plain obstacle falls: each freed cell (in order) may drop a trap or a road buff cell, until
// the tollgate's MaxDrop; the limit is tested once per obstacle.
void create(const std::string& blockId, const std::vector<GridPtr>& cells);
}  // namespace RandomBlock
