// The kill-item factory and its touch layer.
#include "Block/KillBonusItemFactor.hpp"

#include "Tower/TowerSelect.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameScene.hpp"
#include "data/Tables.hpp"
#include "engine/Director.hpp"
#include "engine/Events.hpp"

#include <vector>

namespace KillBonusItemFactor {
namespace {

// A snapshot for loops that call into items: an item's onDestroy() erases its node from itemList,
// which would break a walk over the list itself. The copied pointers also keep the items alive
// during the loop.
std::vector<ItemBlockPtr> live()
{
    std::vector<ItemBlockPtr> out;
    for (auto n = itemList.first(); n; n = n->mNext)
        out.push_back(n->mValue);
    return out;
}

}  // namespace

engine::NodePtr create()
{
    mInstance = engine::Layer::create();
    mInstance->setOnExitCallback([] { clear(); });
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch& touch) {
        // Only the start of a touch is gated, so an item already held still gets its moves and its
        // drop when the battle stops playing.
        if (!GameScene::isPlaying() && touched)
            return false;
        return onTouch("began", touch.getLocation());
    };
    listener->onTouchMoved = [](engine::Touch& touch) { onTouch("moved", touch.getLocation()); };
    listener->onTouchEnded = [](engine::Touch& touch) { onTouch("ended", touch.getLocation()); };
    listener->onTouchCancelled = [](engine::Touch& touch) { onTouch("cancelled", touch.getLocation()); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                                 mInstance.get());
    return mInstance;
}

void clear()
{
    for (const auto& item : live())
        item->onDestroy();
    // The items have already erased themselves through forget(); this and the reset below let go
    // of whatever is still referenced.
    itemList.clear();
    mTouchItem.reset();
    AddTowerItem::lastIndex.reset();
}

ItemBlockPtr createItemBlock(const Global::KillPropCsvRecord& row)
{
    ItemBlockPtr item;
    if (row.UseType == "DragToTower")
        item = std::make_shared<DragToTowerItem>(row);
    else if (row.UseType == "DragToMonster")
        item = std::make_shared<DragToMonsterItem>(row);
    else if (row.UseType == "AddTower")
        item = std::make_shared<AddTowerItem>(row);
    else if (row.UseType == "Click")
        item = std::make_shared<ClickItem>(row);
    if (!item)
        return nullptr;
    // Must follow make_shared, since a fall started in onAppear() takes a weak pointer to the
    // item.
    item->onAppear();
    // The front place also decides touches: where two items overlap, onTouch() asks the newer one
    // first.
    itemList.pushFront(item);
    return item;
}

ItemBlockPtr createItemBlockById(const std::string& id)
{
    const auto* row = Global::KillPropCsv.find(id);
    return row ? createItemBlock(*row) : nullptr;
}

void setTouched(bool flag) { touched = flag; }

bool onTouch(const std::string& phase, engine::Vec2 world)
{
    // Item roots are children of the battle layer, so hit boxes and finger have to be compared in
    // its space.
    const auto p = GameBattleMain::mInstance ? GameBattleMain::mInstance->convertToNodeSpace(world) : world;
    if (phase == "began") {
        for (const auto& item : live()) {
            if (!item->hitBox().containsPoint(p))
                continue;
            // A Refused answer lets the loop go on to the next item under the finger. Used ends
            // the touch without a holder, so its later phases reach no item.
            const auto answer = item->onTouch("began", p.x, p.y);
            if (answer == ItemBlock::Touch::Taken) {
                mTouchItem = item;
                if (TowerSelect::isOpened())
                    TowerSelect::hideTowerSelect();
                return true;
            }
            if (answer == ItemBlock::Touch::Used)
                return true;
        }
        return false;
    }
    // The local copy keeps the item alive through its own onTouch(), which may destroy it after
    // mTouchItem has been cleared.
    auto holder = mTouchItem;
    if (!holder)
        return false;
    // Every phase but "moved" ends the hold, and it does so before the item acts on the drop.
    if (phase != "moved")
        mTouchItem.reset();
    holder->onTouch(phase, p.x, p.y);
    return true;
}

void forget(const ItemBlock* item)
{
    for (auto n = itemList.first(); n; n = n->mNext)
        if (n->mValue.get() == item) {
            // The walk must stop here, because the erased node can't be used to reach the next
            // one.
            itemList.erase(n);
            return;
        }
}

}  // namespace KillBonusItemFactor
