// The projectile and effect layer and its registry.
#include "battle/BulletLayer.hpp"

#include "account/Equip.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/Director.hpp"
#include "engine/Log.hpp"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace BulletLayer {
namespace {

// Owns the layer for projectiles and effects, with a registry of what flies or runs on it.
// addChild puts a node on the layer and records it as a container, which may carry a timer, or as
// an armature; removeChild undoes one such record. The two flight functions wrap an effect in a
// container, register it and let fly move it, remove it and report the arrival. bulletList and
// places describe the same entries and must change together. create has to run first, since
// nothing can be added without a layer.
engine::Armature* armatureOf(const engine::NodePtr& node) { return dynamic_cast<engine::Armature*>(node.get()); }

// Each registered node's first entry in the registry and its count of entries: a removal goes
// straight to it instead of walking past every long-lived aura and timer before it.
struct Place {
    List<EntryPtr>::NodePtr first;
    int count = 0;
};
// The raw pointer serves only as a key. It stays unique because the registered entry holds the
// node strongly, so its address cannot be reused while it is listed.
std::unordered_map<const engine::Node*, Place> places;

// Clears both together, as places points into the list. It neither stops the entries nor takes
// them off the layer.
void forgetAll()
{
    bulletList.clear();
    places.clear();
}

// Emptying the handle makes a second call harmless, which happens when a timer is stopped by hand
// and its container leaves later.
void stopSchedule(std::optional<engine::Scheduler::Handle>& schedule)
{
    if (schedule)
        engine::Director::getInstance().getScheduler().unschedule(*schedule);
    schedule.reset();
}

// Works on a copy, because fn may remove entries from the list while it is being walked.
void eachEntry(const std::function<void(Entry&)>& fn)
{
    std::vector<EntryPtr> entries;
    for (auto n = bulletList.first(); n; n = n->mNext)
        entries.push_back(n->mValue);
    for (const auto& e : entries)
        fn(*e);
}

// The container stops; an armature's animation stops.
void stopEntry(Entry& e)
{
    if (e.tag == kTagContainer)
        e.value->stopAllActions();
    else if (auto* arm = armatureOf(e.value))
        arm->getAnimation().stop();
}

void fly(const engine::NodePtr& container, engine::Vec2 from, engine::Vec2 to, double secondsPerCell, Arrival onArrival)
{
    const double distance = std::hypot(double(to.x) - from.x, double(to.y) - from.y);
    // The pace is given per grid cell, so the time grows with distance: 240 units at 0.2 seconds a
    // cell and a grid width of 80 take 240 * 0.2 / 80 = 0.6 seconds.
    const float seconds = static_cast<float>(distance * secondsPerCell / Global::gridWidth);
    // The container owns the action, so a strong pointer inside it would keep both alive.
    std::weak_ptr<engine::Node> weak = container;
    container->runAction(engine::Sequence::create(
        {engine::MoveTo::create(seconds, to), engine::CallFunc::create([weak, onArrival = std::move(onArrival)] {
             // Taken out before onArrival runs, so the arrival code no longer finds this bullet in
             // the registry.
             if (auto node = weak.lock())
                 removeChild(node);
             if (onArrival)
                 onArrival();
         })}));
}

}  // namespace

engine::NodePtr create()
{
    auto layer = engine::Layer::create();
    engine::Node* self = layer.get();
    // The raw pointer is only compared, never followed. A layer that leaves after a newer one was
    // created does not touch the newer one's registry.
    layer->setOnExitCallback([self] {
        if (mInstance.get() != self)
            return;
        forgetAll();
        mInstance.reset();
    });
    forgetAll();
    mInstance = layer;
    return layer;
}

// Any tag other than the container's is stored as an armature, and a schedule given with it is
// ignored. The same node may be registered more than once; each call adds an entry.
void addChild(const engine::NodePtr& node, int tag, std::optional<engine::Scheduler::Handle> schedule)
{
    if (!node)
        return;
    if (!mInstance) {
        engine::logError("BulletLayer: no layer to add a node to");
        return;
    }
    auto entry = std::make_shared<Entry>();
    entry->value = node;
    entry->tag = tag == kTagContainer ? kTagContainer : kTagArmature;
    if (entry->tag == kTagContainer) {
        entry->m_schedule = schedule;
        std::weak_ptr<Entry> weak = entry;
        // The timer ends with its container, whichever way that leaves the stage. The entry is
        // held weakly because it holds the node, which holds this callback.
        node->setOnExitCallback([weak] {
            if (auto e = weak.lock())
                stopSchedule(e->m_schedule);
        });
    }
    mInstance->addChild(node, 0);
    bulletList.pushBack(entry);
    Place& place = places[node.get()];
    // A new map entry starts at 0, so only the first registration sets the link; later ones just
    // raise the count.
    if (place.count++ == 0)
        place.first = bulletList.last();
}

void addUnlisted(const engine::NodePtr& node)
{
    if (!node)
        return;
    if (!mInstance) {
        engine::logError("BulletLayer: no layer to add a node to");
        return;
    }
    mInstance->addChild(node, 0);
}

// Takes out one entry per call, the oldest, and does nothing for an unknown node. The node leaves
// its parent at the first call, even when further entries remain.
void removeChild(const engine::NodePtr& node)
{
    const auto found = places.find(node.get());
    if (found == places.end())
        return;
    Place& place = found->second;
    // Copied out because erasing the map entry below ends the life of place.
    const auto n = place.first;
    if (--place.count == 0) {
        places.erase(found);
    } else {
        // The node's next entry comes after this one: the registry only grows at its back.
        auto next = n->mNext;
        // Needs no check for the end of the list: the count is still above 0, so another entry of
        // this node must follow.
        while (next->mValue->value != node)
            next = next->mNext;
        place.first = next;
    }
    // Held here so that the entry and its node outlive their removal from the list.
    const EntryPtr entry = n->mValue;
    bulletList.erase(n);
    stopEntry(*entry);
    if (node->getParent())
        node->removeFromParent();
}

void setSpriteSchedule(const engine::NodePtr& node, std::optional<engine::Scheduler::Handle> schedule)
{
    // The node's entries first (a stopped timer may let nodes go), from its first one on.
    std::vector<EntryPtr> entries;
    const auto found = places.find(node.get());
    if (found == places.end())
        return;
    // Counting down ends the walk at the node's last entry instead of at the end of the list.
    int left = found->second.count;
    for (const auto* link = &found->second.first; left > 0; link = &(*link)->mNext)
        if (const auto& e = (*link)->mValue; e->value == node) {
            --left;
            if (e->tag == kTagContainer)
                entries.push_back(e);
        }
    for (const auto& e : entries) {
        stopSchedule(e->m_schedule);
        // Each container entry of the node gets the same new handle; an empty one merely stops the
        // old timers.
        e->m_schedule = schedule;
    }
}

void pause()
{
    eachEntry([](Entry& e) {
        if (e.tag == kTagContainer) {
            e.value->pause();
            // Pausing a node does not stop the armature animations below it, so they are paused
            // one by one. Only direct children are looked at, which is where the flight functions
            // put their armature.
            for (const auto& child : e.value->getChildren())
                if (auto* arm = armatureOf(child))
                    arm->getAnimation().pause();
        } else if (auto* arm = armatureOf(e.value)) {
            arm->getAnimation().pause();
        }
    });
}

void resume()
{
    eachEntry([](Entry& e) {
        if (e.tag == kTagContainer) {
            // Mirrors pause step by step; a change to what is paused there is needed here as well.
            e.value->resume();
            for (const auto& child : e.value->getChildren())
                if (auto* arm = armatureOf(child))
                    arm->getAnimation().resume();
        } else if (auto* arm = armatureOf(e.value)) {
            arm->getAnimation().resume();
        }
    });
}

void reset()
{
    // Stopped before removal, so no flight reaches its arrival.
    eachEntry([](Entry& e) {
        stopEntry(e);
        if (e.value->getParent())
            e.value->removeFromParent();
    });
    // Must come last: the exit callbacks that stop the timers reach their entries through weak
    // pointers, and the list keeps those entries alive until now.
    forgetAll();
}

void createBulletToPointWithName(std::string_view effectId, engine::Vec2 from, engine::Vec2 to, float secondsPerCell,
                                 bool rotate, Arrival onArrival)
{
    // A row that names no bullet lands its blow at once.
    if (effectId.empty()) {
        if (onArrival)
            onArrival();
        return;
    }
    Global::EffectArmaturePtr effect;
    if (Global::MonsterEffectCsv.find(effectId))
        effect = Global::createCCSEffect(effectId);
    // When the effect is missing, or below when there is no layer, onArrival is not called, unlike
    // with an empty effect id.
    if (!effect || !effect->armature()) {
        engine::logError("eff is nil and effName:" + std::string(effectId));
        return;
    }
    if (!mInstance) {
        engine::logError("BulletLayer: no layer for the flight of " + std::string(effectId));
        return;
    }
    auto container = engine::Node::create();
    container->addChild(effect->armature());
    // Registered before the flight starts, because fly ends with removeChild, which finds
    // registered nodes only.
    addChild(container, kTagContainer);
    container->setPosition(from);
    if (rotate)
        container->setRotation(static_cast<float>(Global::countAngleForUp(from, to)));
    fly(container, from, to, secondsPerCell, std::move(onArrival));
}

void createNormalBulletToPointWithName(const Equip& equip, int level, float scale, engine::Vec2 from, engine::Vec2 to,
                                       bool rotate, Arrival onArrival)
{
    auto bullet = equip.createBulletEffect();
    if (!bullet) {
        engine::logError("eff is nil and effName:" + equip.getEquipID());
        return;
    }
    if (!mInstance) {
        engine::logError("BulletLayer: no layer for the bullet of " + equip.getEquipID());
        return;
    }
    auto container = engine::Node::create();
    container->setPosition(from);
    addChild(container, kTagContainer);
    // The level picks the animation: level 3 plays "bullet_3".
    bullet->getAnimation().play("bullet_" + std::to_string(level));
    bullet->setScale(scale);
    // Here the bullet itself is turned and scaled; createBulletToPointWithName turns the container
    // instead.
    if (rotate)
        bullet->setRotation(static_cast<float>(Global::countAngleForUp(from, to)));
    container->addChild(bullet);
    // The value is used as seconds per cell, so a larger bullet speed means a slower flight.
    fly(container, from, to, equip.getBulletSpeed(), std::move(onArrival));
}

void resetModule()
{
    forgetAll();
    mInstance.reset();
}

}  // namespace BulletLayer
