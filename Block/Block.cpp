// The least obstacle: its row, kind and cells.
#include "Block/Block.hpp"

#include "Block/BlockMng.hpp"
#include "Block/InteractionBlock.hpp"
#include "battle/Grid.hpp"
#include "core/Global.hpp"
#include "engine/Log.hpp"

BlockPtr Block::create(const std::string& id, engine::Vec2 corner)
{
    auto row = Global::BlockCsv.share(id);
    if (!row || id.empty()) {
        engine::logError("name:" + id + " is nil");
        return nullptr;
    }
    const int kind = row->IsInteractionOrNot;
    if (kind == 1)
        return InteractionBlock::create(std::move(row), corner);
    auto block = std::make_shared<Block>(std::move(row), kind);
    block->centre_ = {corner.x + static_cast<float>(block->row_->Width) * Global::scaleFactor / 2,
                      corner.y + static_cast<float>(block->row_->Height) * Global::scaleFactor / 2};
    return block;
}

const engine::ArmaturePtr& Block::getAnimation() const
{
    static const engine::ArmaturePtr none;
    return none;
}

Block::Block(std::shared_ptr<const Global::BlockCsvRecord> row, int kind) : ID(row->ID), row_(std::move(row)), kind_(kind)
{
}

void Block::clear()
{
    for (int id : containList)
        if (auto g = GridTable.find(id); g && g->getBlock().get() == this)
            g->setBlock(nullptr);
    for (auto n = BlockMng::blockList.first(); n; n = n->mNext)
        if (n->mValue.get() == this) {
            BlockMng::blockList.erase(n);
            break;
        }
}
