// The firefly layer: in elite tollgates of the first world, fireflies drift over the map now and
// then. Pure decoration: they take no touch and give nothing.
#pragma once
#include "core/List.hpp"
#include "engine/Armature.hpp"
#include "engine/Layer.hpp"

namespace EggGameLayer {

inline std::shared_ptr<engine::Layer> mInstance;
// The fireflies on screen, newest first.
inline List<engine::ArmaturePtr> itemList;
// The node that carries the spawn timer, and the current interval in whole seconds.
inline engine::NodePtr scheduleSprite;
inline int waitTime = 0;

// Makes the layer with its touch listener and starts the spawn timer.
engine::NodePtr create();
// A restart: clear, then a new spawn timer.
void reset();
// Game over and exit: every firefly and the timer go.
void clear();
// A new spawn timer (3 to 10 s to the first firefly).
void initEggsSchedule();
// One firefly, in elite mode on map 1 only.
void createGameEgg();
// Never claims: the touch goes on to the layers below.
bool onTouch(engine::Vec2 location);
void setTouched(bool flag);

}  // namespace EggGameLayer
