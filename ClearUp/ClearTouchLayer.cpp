// The match-3 touch layer: press a tile, drag towards another cell, and the two swap.
#include "ClearUp/ClearTouchLayer.hpp"

#include "ClearUp/ClearGrid.hpp"
#include "ClearUp/ClearUpMng.hpp"
#include "engine/Director.hpp"
#include "engine/Events.hpp"

namespace ClearTouchLayer {
namespace {

std::weak_ptr<engine::Layer> touchLayer;

// Returning true claims the touch, so moved follows only a press that landed on a tile of a
// resting board.
bool began(engine::Layer& layer, engine::Touch& touch)
{
    // A swap only on a board at rest: no tile moving, and no removal, conversion or swap pending.
    if (ClearUpMng::canMoveFlag != 0 || !ClearUpMng::isAtRest())
        return false;
    auto tile = ClearUpMng::getGridByPt(touch.getLocationInNode(layer));
    if (!tile)
        return false;
    pressedTile = tile;
    swapMade = false;
    ClearUpMng::stopNotice();
    // The tick counts down only a wait above zero, so zero keeps a hint from appearing during the
    // drag.
    ClearUpMng::setWaitTime(0.f);
    return true;
}

void moved(engine::Layer& layer, engine::Touch& touch)
{
    // One gesture gives one swap. The pressed tile is null when a Retry came in the middle of a
    // drag.
    if (swapMade || !pressedTile)
        return;
    auto under = ClearUpMng::getGridByPt(touch.getLocationInNode(layer));
    if (!under || under == pressedTile)
        return;
    // Set before the neighbour is looked up, so the gesture is spent even if that cell turns out
    // empty.
    swapMade = true;
    const ClearCell from = pressedTile->getGridIndexData();
    const ClearCell to = neighbourTowards(from, under->getGridIndexData());
    if (!ClearGrid::getGridByID(to))
        return;
    // The moveEnd rule needs this cell to put the pressed tile first, whichever of the two reports
    // first.
    ClearUpMng::setSwapLead(to);
    ClearGrid::changeGridByID(from, to, ClearTile::kReportMove);
}

}  // namespace

std::shared_ptr<engine::Layer> create()
{
    auto layer = engine::Layer::create();
    touchLayer = layer;
    engine::Layer* self = layer.get();
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [self](engine::Touch& t) { return began(*self, t); };
    listener->onTouchMoved = [self](engine::Touch& t) { moved(*self, t); };
    // A lifted finger may leave the gesture as it is, since the next accepted press overwrites
    // both values.
    listener->onTouchEnded = [](engine::Touch&) {};
    listener->onTouchCancelled = [](engine::Touch&) {
        pressedTile = nullptr;
        swapMade = false;
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, self);
    layer->setOnExitCallback([self] {
        if (touchLayer.lock().get() == self)
            touchLayer.reset();
        pressedTile = nullptr;
        swapMade = false;
    });
    return layer;
}

ClearCell neighbourTowards(ClearCell pressed, ClearCell under)
{
    // A difference in column wins over one in row, and distance does not count: pressed (3, 4)
    // with the finger over (5, 7) gives (4, 4), over (3, 7) it gives (3, 5).
    if (under.x < pressed.x)
        return {pressed.x - 1, pressed.y};
    if (under.x > pressed.x)
        return {pressed.x + 1, pressed.y};
    if (under.y < pressed.y)
        return {pressed.x, pressed.y - 1};
    if (under.y > pressed.y)
        return {pressed.x, pressed.y + 1};
    // Both cells are the same here; moved has already returned in that case.
    return pressed;
}

void reset()
{
    touchLayer.reset();
    pressedTile = nullptr;
    swapMade = false;
}

}  // namespace ClearTouchLayer
