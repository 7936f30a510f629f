// The projectile and effect layer: everything that flies or flashes over the map for a moment goes
// on it, registered so the battle can pause, resume and clear it all together; and the two flights
// of an effect from one screen point to another.
#pragma once
#include "core/List.hpp"
#include "engine/Layer.hpp"
#include "engine/Scheduler.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class Equip;

namespace BulletLayer {

// Registry kinds: a plain container whose children are armatures (optionally with a timer of its
// own), or an armature.
inline constexpr int kTagContainer = 1;
inline constexpr int kTagArmature = 2;

struct Entry {
    engine::NodePtr value;
    int tag = kTagArmature;
    std::optional<engine::Scheduler::Handle> m_schedule;    // kind 1: the node's timer, if any
    int flag = 0;
};
using EntryPtr = std::shared_ptr<Entry>;

// The layer (screen coordinates); null before create and once it has left the stage.
inline engine::NodePtr mInstance;
// Registered nodes in the order they came.
inline List<EntryPtr> bulletList;

// A new layer and an empty registry; when the layer leaves the stage the registry empties and
// mInstance is forgotten.
engine::NodePtr create();
// Adds the node to the layer (z 0) and registers it. A kind-1 node keeps its timer in the entry and
// stops it when the node leaves the stage.
void addChild(const engine::NodePtr& node, int tag = kTagArmature,
              std::optional<engine::Scheduler::Handle> schedule = std::nullopt);
// Adds the node to the layer (z 0) without registering it: a flight of a fight nobody watches,
// which nothing pauses or clears midway, needs no entry.
void addUnlisted(const engine::NodePtr& node);
// Stops the first entry of the node (its actions, or its animation), removes the node and the
// entry. A node that is not registered is left alone.
void removeChild(const engine::NodePtr& node);
// For every kind-1 entry of the node: stops the timer it keeps and keeps the new one (none allowed).
void setSpriteSchedule(const engine::NodePtr& node, std::optional<engine::Scheduler::Handle> schedule);
// Pauses (resumes) every registered node: a container with its actions, timers and its children's
// animations; an armature's animation.
void pause();
void resume();
// Stops and removes every registered node, without arrival callbacks; the registry empties.
void reset();

using Arrival = std::function<void()>;
// Flies the effect of a registry id from one screen point to another at `secondsPerCell` seconds a
// cell, turned towards the flight when `rotate`, then removes it and calls `onArrival`. An id that
// makes no effect is logged and nothing flies.
void createBulletToPointWithName(std::string_view effectId, engine::Vec2 from, engine::Vec2 to, float secondsPerCell,
                                 bool rotate, Arrival onArrival = {});
// Flies an equipment item's bullet armature, playing "bullet_" + level, scaled, at the item's bullet
// speed.
void createNormalBulletToPointWithName(const Equip& equip, int level, float scale, engine::Vec2 from, engine::Vec2 to,
                                       bool rotate, Arrival onArrival = {});

// No layer and an empty registry, without touching the nodes (tests).
void resetModule();

}  // namespace BulletLayer
