// The kill-item factory: makes the item of a KillPropCsv row, keeps the live items (newest first),
// and owns the touch layer through which a touch reaches the item under the finger.
#pragma once
#include "Block/ItemBlock.hpp"
#include "core/List.hpp"
#include "engine/Layer.hpp"

#include <string>

namespace Global {
struct KillPropCsvRecord;
}

namespace KillBonusItemFactor {

inline std::shared_ptr<engine::Layer> mInstance;
inline List<ItemBlockPtr> itemList;
inline ItemBlockPtr mTouchItem;
// While true, items take touches only while the battle plays; the lessons lift it.
inline bool touched = true;

// Makes the touch layer (the battle's top layer puts it at z 10); leaving the stage clears.
engine::NodePtr create();
// Destroys every live item in list order and forgets the last paratrooper's hero type.
void clear();
// The item of a row by its UseType, put at the front of the list; none for another UseType.
ItemBlockPtr createItemBlock(const Global::KillPropCsvRecord& row);
ItemBlockPtr createItemBlockById(const std::string& id);
void setTouched(bool flag);
// A touch at a window point, as the layer's listener hands it on: true when an item took it or was
// used by it ("began"). "moved", "ended" and "cancelled" go to the item holding the touch.
bool onTouch(const std::string& phase, engine::Vec2 world);
// Erases a destroyed item from the list (the item's own removal calls it).
void forget(const ItemBlock* item);

}  // namespace KillBonusItemFactor
