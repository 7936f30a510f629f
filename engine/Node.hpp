// The scene-graph node: transform, children, visibility, opacity and colour, tag and name,
// and the actions and schedules it owns.
#pragma once
#include "engine/Types.hpp"

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Action;
class Renderer;
class Scheduler;
struct ArmatureClock;
class Node;
using NodePtr = std::shared_ptr<Node>;

// What a parent hands down while drawing.
struct DrawState {
    Transform world;          // node space -> world design points
    uint8_t opacity = 255;    // displayed opacity, cascaded
    Color3B colour;           // displayed colour, cascaded
    // Which cached computation this state is (0: made by hand, compared by value). A child whose
    // parent hands it the serial it last drew under can keep its own cached state.
    uint64_t serial = 0;
};

class Node : public std::enable_shared_from_this<Node> {
public:
    static constexpr int kInvalidTag = -1;

    [[nodiscard]] static std::shared_ptr<Node> create();
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Transform ---------------------------------------------------------------------------
    void setPosition(Vec2 p) { setPosition(p.x, p.y); }
    void setPosition(float x, float y)
    {
        // Many nodes are put where they already stand every frame: their kept draw state holds.
        // (Compared bit for bit, so a -0 still lands.)
        if (std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(position_.x)
            && std::bit_cast<uint32_t>(y) == std::bit_cast<uint32_t>(position_.y))
            return;
        position_ = {x, y};
        touchPlace();
    }
    Vec2 getPosition() const { pose(); return position_; }
    float getPositionX() const { pose(); return position_.x; }
    float getPositionY() const { pose(); return position_.y; }
    void setPositionX(float x) { pose(); setPosition(x, position_.y); }
    void setPositionY(float y) { pose(); setPosition(position_.x, y); }
    void setAnchorPoint(Vec2 a) { anchor_ = a; touchPlace(); }
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s) { contentSize_ = s; touchDraw(); }
    Size getContentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; touchPlace(); }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; touchPlace(); }
    void setScaleX(float s) { scaleX_ = s; touchPlace(); }   // negative mirrors
    void setScaleY(float s) { scaleY_ = s; touchPlace(); }
    float getScale() const { pose(); return scaleX_; }
    float getScaleX() const { pose(); return scaleX_; }
    float getScaleY() const { pose(); return scaleY_; }
    void setRotation(float degreesClockwise) { rotation_ = degreesClockwise; touchPlace(); }
    float getRotation() const { pose(); return rotation_; }

    // Looks ------------------------------------------------------------------------------
    void setVisible(bool v) { visible_ = v; touchDraw(); }
    bool isVisible() const { return visible_; }
    void setOpacity(uint8_t o)
    {
        if (o == opacity_)
            return;
        opacity_ = o;
        touchDraw();
    }
    uint8_t getOpacity() const { pose(); return opacity_; }
    // On by default: children fade with their parent.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; touchDraw(); }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setColor(Color3B c) { colour_ = c; touchPlace(); }
    Color3B getColor() const { return colour_; }
    void setCascadeColorEnabled(bool on) { cascadeColour_ = on; touchPlace(); }
    // Opacity after the ancestors' cascade, as it is drawn.
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    // Identity ---------------------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }

    // Hierarchy --------------------------------------------------------------------------
    // Equal z-orders keep the order of arrival. A child that already has a parent, or that is this
    // node or one of its ancestors, is refused with a log line.
    void addChild(const NodePtr& child);
    void addChild(const NodePtr& child, int localZOrder);
    void addChild(const NodePtr& child, int localZOrder, int tag);
    // Leaving the stage with cleanup stops the node's actions and schedules for good; without
    // it (re-parenting) they pause and resume when the node is back on stage.
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(const NodePtr& child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    NodePtr getChildByTag(int tag) const;
    NodePtr getChildByName(const std::string& name) const;
    // Children sorted by z-order (stable). Take a copy before changing the tree while walking it.
    const std::vector<NodePtr>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    // Room for `count` children in all, for a builder that knows how many will come.
    void reserveChildren(size_t count) { children_.reserve(count); }
    Node* getParent() const { return parent_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void reorderChild(const NodePtr& child, int localZOrder);

    // Spaces -----------------------------------------------------------------------------
    Transform getNodeToParentTransform() const;
    Transform getNodeToWorldTransform() const;
    Transform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // Relative to the anchor point rather than the bottom-left corner.
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // Stage ------------------------------------------------------------------------------
    bool isRunning() const { return running_; }
    // True when this node and all its ancestors are visible.
    bool isVisibleOnStage() const;
    virtual void onEnter();
    virtual void onExit();
    // Called once the node has left the stage for good (removed with cleanup).
    virtual void cleanup();
    // Callbacks for code that does not subclass ("when the node leaves the stage ...").
    void setOnEnterCallback(std::function<void()> fn) { onEnterCallback_ = std::move(fn); }
    void setOnExitCallback(std::function<void()> fn) { onExitCallback_ = std::move(fn); }

    // Actions ----------------------------------------------------------------------------
    // The node owns the action; the returned pointer lives until the action stops.
    Action* runAction(const std::shared_ptr<Action>& action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Schedules --------------------------------------------------------------------------
    // Calls update(dt) every frame; lower priority runs first. update() may remove the node: it
    // stays alive until update() returns.
    void scheduleUpdate(int priority = 0);
    // The same with `step` called instead of update().
    void scheduleUpdate(int priority, std::function<void(float)> step);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Interval callback under a key; `repeat` extra runs after the first (kRepeatForever for ever).
    void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0.f,
                  unsigned repeat = 0xffffffffu, float delay = 0.f);
    // Answers the scheduler's handle of the entry. An empty key replaces nothing, and costs no search.
    uint64_t scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses and resumes this node's actions and schedules (not its children's).
    void pause();
    void resume();

    // Drawing ----------------------------------------------------------------------------
    // Draws this node and its children. Drawing changes no state the game sees.
    virtual void visit(Renderer& renderer, const DrawState& parent);
    // This node's own draw state under `parent`.
    DrawState computeDrawState(const DrawState& parent) const;
    // What this node hands its children (cascade switches applied).
    DrawState stateForChildren(const DrawState& self) const;
    // This node's draw state under `parent`, kept from the last frame while neither the node nor
    // any ancestor changed; and what it hands its children, valid after it.
    const DrawState& drawState(const DrawState& parent);
    const DrawState& drawStateForChildren() const { return drawKids_; }

protected:
    // Every frame, steps an armature's clock in the scheduler's own walk, waiting as schedule()'s do.
    void scheduleClock(ArmatureClock& clock, const std::string& key);
    // Draws this node alone, in world space given by `state`.
    virtual void draw(Renderer& renderer, const DrawState& state);
    void sortChildren() const;
    // For a node whose position, rotation, scale and opacity its owner sets only when they are
    // read (an armature's bones, posed when drawn or asked): every read of them, and of the
    // spaces and draw state made from them, calls bringPoseUpToDate first.
    void setPosedOnRead(bool on)
    {
        posedOnRead_ = on;
        dropKeptDraw();
    }
    virtual void bringPoseUpToDate() const {}
    // For a node posed on read, just drawn under a parent of that opacity with its pose brought up
    // to date: whether the poses still to come leave what its subtree counts as it is, until its
    // owner says otherwise (dropKeptDraw). Until a node says so its counts are not kept.
    virtual bool poseKeepsCounts(uint8_t /*parentOpacity*/) const { return false; }
    // For a renderer that keeps only its counts (the headless one), a subtree nothing in which
    // changed is not walked again: it counts the calls it made last time. That needs every input of
    // what a node's own draw counts to reach it through a setter that calls touchDraw (or
    // dropKeptDraw, for a look that leaves the transform as it is), and its count not to hang on
    // its place or colour; a class that draws from anything else (a clock, the renderer's clip, a
    // stencil) or overrides visit leaves this off, as it is by default. Plain nodes, sprites,
    // labels, colour layers and armatures turn it on.
    void setDrawTracked(bool on)
    {
        drawTracked_ = on;
        dropKeptDraw();
    }
    // A node that draws nothing and has no children counts none, whatever its state, until a
    // child comes (for an override of visit that passes such a node by).
    void keepEmpty(const Renderer& renderer, const DrawState& parent) { keep(renderer, parent.opacity, 0); }
    void touchDraw()
    {
        drawDirty_ = true;
        if (kept_)
            dropKeptDraw();
    }
    // Its place or tint changed: its cached draw state no longer holds, but what a renderer that
    // keeps only counts counts of it does (nothing tracked counts otherwise for where it stands or
    // its colour).
    void touchPlace() { drawDirty_ = true; }
    // This node's kept counts, and every ancestor's, no longer hold. (An ancestor of a node whose
    // counts do not hold has none that hold either, but under a hidden node, which keeps its zero.)
    // Each parent on the way forgets which of its children it may count without visiting them.
    void dropKeptDraw()
    {
        for (Node* n = this; n && n->kept_; n = n->parent_) {
            n->kept_ = false;
            if (n->parent_)
                n->parent_->kidsPlanned_ = false;
        }
    }

private:
    void pose() const
    {
        if (posedOnRead_)
            bringPoseUpToDate();
    }
    void setParent(Node* parent) { parent_ = parent; }
    void keep(const Renderer& renderer, uint8_t parentOpacity, int calls);
    // Children changed, came or went: the plan of which to visit is made again.
    void dropKidsPlan()
    {
        kidsPlanned_ = false;
        dropKeptDraw();
    }
    void detachChild(const NodePtr& child, size_t index, bool cleanup);
    void insertChild(const NodePtr& child, int z);

    // The counts this subtree drew with last, for a renderer that keeps only counts: valid while
    // nothing under it changed, for that renderer and a parent of that opacity. First among the
    // fields, so a kept subtree costs its parent one line of memory.
    bool kept_ = false;
    bool drawTracked_ = false;
    uint8_t keptParentOpacity_ = 0;
    int keptCalls_ = 0;
    uint64_t keptFor_ = 0;
    // A node walked again while some of its children keep their counts: those children's calls
    // (counted without visiting them) and the others, which are visited. Valid for that renderer
    // and the opacity handed to the children, until a kept child changes or the children do.
    bool kidsPlanned_ = false;
    uint8_t plannedKidsOpacity_ = 0;
    int plannedKeptCalls_ = 0;
    uint64_t plannedFor_ = 0;
    std::vector<Node*> walkedKids_;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = true;
    Color3B colour_;
    bool cascadeColour_ = false;
    int tag_ = kInvalidTag;
    std::string name_;
    int localZOrder_ = 0;
    uint64_t arrival_ = 0;

    Node* parent_ = nullptr;
    mutable std::vector<NodePtr> children_;
    mutable bool childrenDirty_ = false;
    uint64_t nextArrival_ = 0;

    // The cached draw state: the node's own, its children's, and the parent state it came from
    // (by serial, or by value for a state made by hand).
    DrawState drawSelf_;
    DrawState drawKids_;
    DrawState drawParent_;
    bool drawDirty_ = true;
    bool posedOnRead_ = false;

    bool running_ = false;
    // Whether its actions and schedules wait (off stage, or paused): the scheduler and the action
    // manager are told when it has entries with them.
    bool paused_ = true;
    static Scheduler& scheduler();
    // Pauses the node's entries in the scheduler after one is made, while the node is paused.
    void waitIfPaused();
    std::function<void()> onEnterCallback_;
    std::function<void()> onExitCallback_;
};

// Wraps one of `node`'s own callbacks (a listener's, a schedule's) so that every call holds the
// node: a handler it runs may drop the node's last owner, as closing the screen that holds it
// does. Only for callbacks that die with the node (its listeners and schedules), since the
// wrapper keeps a plain pointer.
template <class F>
auto holdingNode(Node* node, F fn)
{
    return [node, fn = std::move(fn)](auto&&... args) {
        auto keep = node->weak_from_this().lock();
        return fn(std::forward<decltype(args)>(args)...);
    };
}

} // namespace engine
