// Input and notification events: touch listeners (the mouse is one finger), the keyboard, and
// named custom events, all dispatched by the Director's EventDispatcher.
#pragma once
#include "engine/Types.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;          // world design points
    Vec2 previousLocation;
    Vec2 startLocation;

    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
    // The location in `node`'s space (origin at its bottom-left corner).
    Vec2 getLocationInNode(const Node& node) const;
    // Whether the location lies on `node`'s content rectangle, edges included.
    bool isInside(const Node& node) const;
};

// Key codes: printable keys are their ASCII code; the rest are named here.
enum class KeyCode : int {
    Unknown = 0,
    Backspace = 8,
    Tab = 9,
    Enter = 13,
    Escape = 27,     // the phone's back key
    Space = 32,
    Grave = 96,      // developer key in debug builds
    Delete = 127,
    Left = 0x1000,
    Right,
    Up,
    Down,
    Home,
    End,
    F1 = 0x1100,
};

class EventListener {
public:
    virtual ~EventListener() = default;
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // The node whose stage presence governs this listener; null for a fixed-priority one without owner.
    Node* getNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

private:
    friend class EventDispatcher;
    bool enabled_ = true;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    bool removed_ = false;
    uint64_t order_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    [[nodiscard]] static std::shared_ptr<EventListenerTouchOneByOne> create()
    {
        return std::make_shared<EventListenerTouchOneByOne>();
    }
    // Returns whether this listener claims the touch; moved, ended and cancelled go to claimers only.
    std::function<bool(Touch&)> onTouchBegan;
    std::function<void(Touch&)> onTouchMoved;
    std::function<void(Touch&)> onTouchEnded;
    std::function<void(Touch&)> onTouchCancelled;
    // A claimed touch is not offered to listeners below.
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

private:
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    [[nodiscard]] static std::shared_ptr<EventListenerKeyboard> create()
    {
        return std::make_shared<EventListenerKeyboard>();
    }
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
};

class EventListenerCustom : public EventListener {
public:
    EventListenerCustom(std::string name, std::function<void()> fn) : name_(std::move(name)), callback_(std::move(fn)) {}
    const std::string& getEventName() const { return name_; }

private:
    friend class EventDispatcher;
    std::string name_;
    std::function<void()> callback_;
};

// Order of asking: fixed priorities below 0 (lowest first), then node listeners from the node
// drawn on top down, then fixed priorities above 0. Listeners of nodes that are off the stage
// are not asked, and touch listeners of invisible nodes neither.
class EventDispatcher {
public:
    // The listener follows its node: asked while the node is on stage, kept while it is off stage
    // (a pushed-over scene), removed when the node is cleaned up. Adding a listener again moves it.
    void addEventListenerWithSceneGraphPriority(const std::shared_ptr<EventListener>& listener, Node* node);
    // `priority` must not be 0. `owner`, when given, removes the listener when it leaves the stage.
    void addEventListenerWithFixedPriority(const std::shared_ptr<EventListener>& listener, int priority,
                                           Node* owner = nullptr);
    void removeEventListener(const std::shared_ptr<EventListener>& listener);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);

    // Named events with no payload. With an owner, the listener is removed when the owner leaves the
    // stage (screens listen while they are on stage and register again when they come back).
    std::shared_ptr<EventListenerCustom> addCustomEventListener(const std::string& name, std::function<void()> fn,
                                                                Node* owner = nullptr, int fixedPriority = 1);
    void dispatchCustomEvent(const std::string& name);

    // Raw input, world design points; called by the Director from backend events, and by tests.
    void dispatchTouchBegan(int id, Vec2 location);
    void dispatchTouchMoved(int id, Vec2 location);
    void dispatchTouchEnded(int id, Vec2 location);
    void dispatchTouchCancelled(int id);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);

    // A touch that began is cancelled for its claimers (a popup that takes over the screen).
    void cancelAllTouches();

    // Off while a scene transition runs: new touches and keys are dropped, so no screen takes a tap
    // while it fades. Custom events still go.
    void setInputEnabled(bool on) { inputEnabled_ = on; }
    bool isInputEnabled() const { return inputEnabled_; }

    // Called by Node::onExit: the node's fixed-priority listeners go, and a touch its listeners
    // claimed is cancelled for them.
    void nodeLeftStage(Node* node);

    size_t listenerCount() const;
    void reset();

private:
    struct Claim {
        int touchId;
        Touch touch;
        std::vector<std::shared_ptr<EventListenerTouchOneByOne>> claimers;
    };
    // Held while listeners are called: removals wait, and the last scope to end sweeps them.
    class DispatchScope;
    void add(const std::shared_ptr<EventListener>& listener, Node* node, int fixedPriority);
    // Touch listeners also need their node visible.
    bool active(const EventListener& l, bool needsVisibleNode) const;
    bool isClaimer(int touchId, const EventListener* l);
    // Listeners of type T in asking order.
    template <class T>
    std::vector<std::shared_ptr<T>> ordered() const;
    void sweep();
    Claim* findClaim(int id);
    // Ends the claim of a touch that is claimed, calling `handler` of each of its claimers.
    void finishClaim(int id, std::function<void(Touch&)> EventListenerTouchOneByOne::*handler);
    void dispatchKey(KeyCode key, std::function<void(KeyCode)> EventListenerKeyboard::*handler);

    std::vector<std::shared_ptr<EventListener>> listeners_;
    std::vector<Claim> claims_;
    uint64_t nextOrder_ = 0;
    int dispatching_ = 0;
    bool inputEnabled_ = true;
};

} // namespace engine
