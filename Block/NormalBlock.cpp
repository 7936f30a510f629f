// The plain obstacle and the random drop of its freed cells.
#include "Block/NormalBlock.hpp"

#include "Block/BlockMng.hpp"
#include "Block/BlockMngBattle.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "battle/RoadGrid.hpp"
#include "battle/SerialKill.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/Global.hpp"
#include "engine/Actions.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

// Builds a plain obstacle, ties it to the cells it covers and, when it falls, gives those cells
// back and rolls their drops. `make` builds the picture, hit points and bar, and `create` then
// writes the block into GridTable. Damage comes in through `setHp`, which keeps the bar in step.
// `die` releases the cells first and then passes the ones without a road to RandomBlock::create,
// which shares the drop count in BlockMng between obstacles. `clear` takes down the picture and
// bar without any drop.
NormalBlock::NormalBlock(std::shared_ptr<const Global::BlockCsvRecord> row) : Block(std::move(row), 0) {}

std::shared_ptr<NormalBlock> NormalBlock::make(std::shared_ptr<const Global::BlockCsvRecord> row, engine::Vec2 corner)
{
    auto b = std::make_shared<NormalBlock>(std::move(row));
    const auto& csv = b->getCsv();
    b->corner_ = corner;
    b->width_ = static_cast<float>(csv.Width) * Global::scaleFactor;
    b->height_ = static_cast<float>(csv.Height) * Global::scaleFactor;
    b->centre_ = {corner.x + b->width_ / 2, corner.y + b->height_ / 2};
    b->initHp(BlockMng::blockHp(csv));
    // Columns left to right, rows bottom to top within each: the order the freed cells drop in.
    const int first = static_cast<int>(corner.x / Global::gridWidth + 0.5f) + 1 +
                      10 * (static_cast<int>(corner.y / Global::gridHeight + 0.5f) + 1);
    // Sizes in the row are in units of 80 per cell and are rounded: 160 gives two columns. The
    // lower bound of 1 keeps a very small picture on at least one cell.
    const int columns = std::max(1, static_cast<int>(csv.Width / 80 + 0.5));
    const int rows = std::max(1, static_cast<int>(csv.Height / 80 + 0.5));
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            b->containList.push_back(first + c + 10 * r);

    b->sprite = engine::Node::create();
    b->sprite->setPosition(b->centre_);
    const std::string sheet = "level" + TollgateData::getMapID() + "/obstacle.plist";
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    b->model = engine::Sprite::createWithSpriteFrameName(csv.ModelID);
    b->sprite->addChild(b->model);
    if (BlockMng::mInstance)
        BlockMng::mInstance->addChild(b->sprite);
    b->hpBar = CCBBlock::createHpBar();
    // The bar hangs on the interface layer, not beside the picture, so the map point is shifted by
    // diffX and diffY. Its height is the lower edge of the block's top row of cells.
    b->hpBar->setPosition(b->centre_.x + Global::diffX, corner.y + b->height_ - Global::gridHeight + Global::diffY);
    if (UserInterfaceLayer::mInstance)
        UserInterfaceLayer::mInstance->addChild(b->hpBar, -2);
    return b;
}

std::shared_ptr<NormalBlock> NormalBlock::create(float x, float y, const std::string& id)
{
    auto row = Global::BlockCsv.share(id);
    if (!row)
        return nullptr;
    auto b = make(std::move(row), {x, y});
    // Marking waits until the shared pointer exists, because the cells are handed the block
    // itself. Ids with no cell in GridTable are skipped.
    for (int cell : b->containList)
        if (auto g = GridTable.find(cell))
            g->setBlock(b);
    return b;
}

engine::Vec2 NormalBlock::getPosition() const { return sprite ? sprite->getPosition() : centre_; }

void NormalBlock::setHp(double hp)
{
    Block::setHp(hp);
    if (hpBar)
        hpBar->setRatio(getMaxHp() > 0 ? hp / getMaxHp() : 0.0);
}

void NormalBlock::playHitAnimation(const std::string& effect)
{
    const auto* row = startHitEffect(effect);
    if (!row)
        return;
    // The block holds the effect and the effect holds this callback, so a strong pointer here
    // would keep both alive for good.
    std::weak_ptr<NormalBlock> weak = shared_from_this();
    hitEffect = Global::createCCSEffect(effect, {}, [weak](engine::Armature& a, engine::MovementEventType type,
                                                           const std::string&) {
        if (type != engine::MovementEventType::Complete)
            return;
        // Leaving the parent can drop the last reference to the armature while its own callback is
        // still running; this copy holds it until the end.
        auto keep = a.shared_from_this();
        if (a.getParent())
            a.removeFromParent();
        // A later hit may already have replaced the effect, so it is dropped only when it still
        // belongs to the armature that finished.
        if (auto self = weak.lock(); self && self->hitEffect && self->hitEffect->armature().get() == &a)
            self->hitEffect.reset();
    });
    placeHitEffect(*row, height_);
}

bool NormalBlock::die()
{
    // Emptying the cells can release the last outside owners of the block, and its members are
    // still used below.
    auto self = shared_from_this();
    std::vector<GridPtr> freed;
    for (int id : containList)
        if (auto g = GridTable.find(id)) {
            // A cell that has meanwhile been given to another block keeps that block.
            if (g->getBlock().get() == this)
                g->setBlock(nullptr);
            // Road cells are left out of the list, so no drop is rolled on them.
            if (!g->getRoadGrid())
                freed.push_back(g);
        }
    hitEffect.reset();
    removeHpBar();
    if (BlockMng::mInstance) {
        engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/All/eff_death/eff_death.ExportJson");
        auto death = engine::Armature::create("eff_death");
        death->setPosition(centre_);
        death->getAnimation().setMovementEventCallFunc(
            [](engine::Armature& a, engine::MovementEventType type, const std::string&) {
                if (type != engine::MovementEventType::Complete)
                    return;
                auto keep = a.shared_from_this();
                if (a.getParent())
                    a.removeFromParent();
            });
        death->getAnimation().playWithIndex(0);
        BlockMng::mInstance->addChild(death);
    }
    SerialKill::killMonsterJudge();
    // Runs after the cells have been released, since a drop may put a new block on the same cell.
    RandomBlock::create(ID, freed);
    return true;
}

void NormalBlock::clear()
{
    removeHpBar();
    hitEffect.reset();
    if (sprite && sprite->getParent())
        sprite->removeFromParent();
    // Holds the block through the base clean-up, and is what cancelClickBlock needs to identify
    // it.
    auto self = shared_from_this();
    Block::clear();
    BlockMng::cancelClickBlock(self);
}

const engine::ArmaturePtr& NormalBlock::getAnimation() const { return Block::getAnimation(); }

namespace RandomBlock {
namespace {

// The trap kinds the player's progress has unlocked, by world.
std::string trapFor(long long lastUnlock)
{
    // The order matters: a higher `count` opens the list further to the right. With lastUnlock 20
    // the count is 2, the pick is 0 or 1, and world 2 gives "Level2_Spring_1ob" or
    // "Level2_Rock_1ob".
    static const char* kinds[] = {"Spring", "Rock", "Bomb"};
    int from = 0, count = 0;
    if (lastUnlock >= 22)
        count = 3;
    else if (lastUnlock >= 19)
        count = 2;
    else if (lastUnlock >= 9)
        count = 1;
    if (count == 0)
        return {};
    // 22 and up: bomb, spring or rock; 19 up: spring or rock; 9 up: spring.
    const int pick = engine::Random::nextInt(from, count - 1);
    std::string world = TollgateData::getMapID();
    // No tollgate of the data plays on a world past 3; its traps are world 3's.
    if (world != "1" && world != "2")
        world = "3";
    return "Level" + world + "_" + kinds[pick] + "_1ob";
}

}  // namespace

void create(const std::string& blockId, const std::vector<GridPtr>& cells)
{
    const auto* row = Global::BlockCsv.find(blockId);
    const auto* tollgate = TollgateData::getCurrentCsv();
    if (!row || !tollgate)
        return;
    // The count can pass MaxDrop within one obstacle: with a limit of 5 and 4 drops so far, four
    // freed cells may bring it to 8.
    if (BlockMng::mDropCount >= tollgate->MaxDrop) {
        engine::logDebug("RandomBlock: " + std::to_string(BlockMng::mDropCount) + " drops of " +
                         std::to_string(tollgate->MaxDrop));
        return;
    }
    for (const auto& cell : cells) {
        // Drop is a percentage: at 30, the draws 1 to 30 go on and 31 to 100 leave the cell empty.
        if (engine::Random::nextInt(1, 100) > row->Drop)
            continue;
        // Counted before the kind is chosen, so a trap that is then refused, by the game mode or
        // by missing progress, still uses up one drop.
        ++BlockMng::mDropCount;
        if (engine::Random::nextInt(0, 1) == 0) {
            if (GameScene::IsInfinite() || GameScene::IsSpecial())
                continue;
            const std::string trap = trapFor(TollgateData::getLastUnlock());
            if (trap.empty())
                continue;
            // Half a cell is taken off because traps are placed by their bottom-left corner.
            const auto corner = cell->getPosition() - engine::Vec2{Global::gridWidth / 2, Global::gridHeight / 2};
            auto block = BlockMng::createDropTrap(corner.x, corner.y, trap);
            if (block && block->sprite) {
                // Actions already running on the new trap are stopped first, so that they do not
                // compete with the half-second growth from nothing.
                block->sprite->stopAllActions();
                block->sprite->setScale(0);
                block->sprite->runAction(engine::ScaleTo::create(0.5f, 1.f));
            }
        } else {
            RoadGrid::createOne("rg9", cell);
        }
    }
}

}  // namespace RandomBlock
