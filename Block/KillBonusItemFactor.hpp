// The kill-item layer as the battle scene places and clears it; kill items are not built yet, so
// none is ever dropped and the layer takes no touch.
#pragma once
#include "engine/Layer.hpp"

namespace Global {
struct KillPropCsvRecord;
}

namespace KillBonusItemFactor {

inline std::shared_ptr<engine::Layer> mInstance;

// Makes and returns the layer (the battle's top layer puts it at z 10).
engine::NodePtr create();
// Removes every kill item.
void clear();
// The item of a KillPropCsv row, dropped onto the battle. No kind is built yet: the request is
// logged and nothing falls.
engine::NodePtr createItemBlock(const Global::KillPropCsvRecord& row);

}  // namespace KillBonusItemFactor
