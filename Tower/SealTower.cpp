// The least sealed tower: an obstacle of the world's sealed-tower row on one cell.
#include "Tower/SealTower.hpp"

#include "Block/BlockMng.hpp"
#include "account/TollgateData.hpp"
#include "battle/Grid.hpp"
#include "engine/Log.hpp"

namespace SealTower {

BlockPtr createOneSealTower(float, float, const GridPtr& grid, const engine::Json&)
{
    const std::string id = "Level" + TollgateData::getMapID() + "_Tower";
    auto row = Global::BlockCsv.share(id);
    if (!row || !grid) {
        engine::logError("sealed tower: no obstacle row \"" + id + "\"");
        return nullptr;
    }
    // Sealed towers answer the interaction code of organ groups.
    auto block = std::make_shared<Block>(std::move(row), 3);
    block->containList = {grid->getID()};
    BlockMng::blockList.pushBack(block);
    return block;
}

}  // namespace SealTower
