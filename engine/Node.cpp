// Node: tree, transforms, stage presence and the actions and schedules the node owns.
#include "engine/Node.hpp"

#include "engine/Action.hpp"
#include "engine/CallbackGuard.hpp"
#include "engine/Director.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <cstring>
#include <numbers>

namespace engine {
namespace {

// Serials of cached draw states; drawing runs on one thread.
uint64_t gDrawSerial = 0;

bool sameByValue(const DrawState& a, const DrawState& b)
{
    return std::memcmp(&a.world, &b.world, sizeof(Transform)) == 0 && a.opacity == b.opacity && a.colour == b.colour;
}

// Walks on and off the stage visit the children as they stood when the walk began: a callback on
// the way may add, remove or reorder some, and those it removes stay alive until the walk has passed.
// The children are copied only should they change under a walk, which they seldom do. Walks nest
// (innermost first); nodes live on the main thread.
struct ChildWalk {
    const Node* node;              // null once the node is gone
    ChildWalk* outer;
    std::vector<NodePtr> asItWas;  // empty until the children change under the walk
};
ChildWalk* gInnermostWalk = nullptr;

// Before `node`'s children are added to, taken from or reordered.
void copyForWalks(const Node* node, const std::vector<NodePtr>& children)
{
    for (ChildWalk* w = gInnermostWalk; w; w = w->outer)
        if (w->node == node && w->asItWas.empty())
            w->asItWas = children;
}

template <class Visit>
void eachChildAsItWas(const Node& node, const std::vector<NodePtr>& kids, Visit&& visit)
{
    const size_t count = kids.size();
    if (count == 0)
        return;
    ChildWalk walk{&node, gInnermostWalk, {}};
    gInnermostWalk = &walk;
    struct Leave {
        ChildWalk& walk;
        ~Leave() { gInnermostWalk = walk.outer; }
    } const leave{walk};
    for (size_t i = 0; i < count; ++i)
        visit(walk.asItWas.empty() ? *kids[i] : *walk.asItWas[i]);
}

} // namespace

std::shared_ptr<Node> Node::create()
{
    auto n = std::make_shared<Node>();
    n->setDrawTracked(true);
    return n;
}

// Off stage until added under a running scene, paused: the scheduler and the action manager hear of
// it only once it has entries with them, so the many nodes that never have any cost them nothing.
Node::Node() = default;

Node::~Node()
{
    copyForWalks(this, children_);
    for (ChildWalk* w = gInnermostWalk; w; w = w->outer)
        if (w->node == this)
            w->node = nullptr;
    auto& d = Director::getInstance();
    d.getScheduler().forgetTarget(this);
    d.getActionManager().forgetTarget(this);
    d.getEventDispatcher().removeEventListenersForTarget(this);
    for (auto& c : children_)
        c->parent_ = nullptr;
}

uint8_t Node::getDisplayedOpacity() const
{
    pose();
    int o = opacity_;
    for (const Node* p = parent_; p; p = p->parent_) {
        if (!p->cascadeOpacity_)
            break;
        p->pose();
        o = o * p->opacity_ / 255;
    }
    return static_cast<uint8_t>(o);
}

Color3B Node::getDisplayedColor() const
{
    int r = colour_.r, g = colour_.g, b = colour_.b;
    for (const Node* p = parent_; p; p = p->parent_) {
        if (!p->cascadeColour_)
            break;
        r = r * p->colour_.r / 255;
        g = g * p->colour_.g / 255;
        b = b * p->colour_.b / 255;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// Hierarchy ------------------------------------------------------------------------------------

void Node::addChild(const NodePtr& child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(const NodePtr& child, int localZOrder) { insertChild(child, localZOrder); }

void Node::addChild(const NodePtr& child, int localZOrder, int tag)
{
    if (child)
        child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::insertChild(const NodePtr& child, int z)
{
    if (!child || child.get() == this)
        return;
    if (child->parent_) {
        logError("engine: addChild of a node that already has a parent ignored");
        return;
    }
    for (const Node* p = parent_; p; p = p->parent_) {
        if (p == child.get()) {
            logError("engine: addChild of one of the node's own ancestors ignored");
            return;
        }
    }
    child->localZOrder_ = z;
    child->arrival_ = nextArrival_++;
    child->parent_ = this;
    child->drawDirty_ = true;
    copyForWalks(this, children_);
    children_.push_back(child);
    childrenDirty_ = true;
    dropKidsPlan();
    if (running_)
        child->onEnter();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (parent_)
        parent_->removeChild(shared_from_this(), cleanup);
}

void Node::detachChild(const NodePtr& child, size_t index, bool cleanup)
{
    NodePtr keep = child; // the child may lose its last owner below
    copyForWalks(this, children_);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    dropKidsPlan();
    if (keep->running_)
        keep->onExit();
    if (cleanup)
        keep->cleanup();
    keep->parent_ = nullptr;
    keep->drawDirty_ = true;
}

void Node::removeChild(const NodePtr& child, bool cleanup)
{
    if (!child)
        return;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i] == child) {
            detachChild(child, i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (auto c = getChildByTag(tag))
        removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (auto c = getChildByName(name))
        removeChild(c, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    copyForWalks(this, children_);
    auto old = std::move(children_);
    children_.clear();
    dropKidsPlan();
    for (auto& c : old) {
        if (c->running_)
            c->onExit();
        if (cleanup)
            c->cleanup();
        c->parent_ = nullptr;
        c->drawDirty_ = true;
    }
}

NodePtr Node::getChildByTag(int tag) const
{
    for (auto& c : getChildren())
        if (c->tag_ == tag)
            return c;
    return nullptr;
}

NodePtr Node::getChildByName(const std::string& name) const
{
    for (auto& c : getChildren())
        if (c->name_ == name)
            return c;
    return nullptr;
}

void Node::sortChildren() const
{
    if (!childrenDirty_)
        return;
    copyForWalks(this, children_);
    // Arrivals are unique, so this is a strict order and any sort gives the one result.
    const auto before = [](const NodePtr& a, const NodePtr& b) {
        if (a->localZOrder_ != b->localZOrder_)
            return a->localZOrder_ < b->localZOrder_;
        return a->arrival_ < b->arrival_;
    };
    // Usually only a few children moved since the last frame (walkers passing each other): an
    // insertion pass is then linear and allocates nothing. Far out of order, a full sort.
    size_t budget = 4 * children_.size() + 16;
    for (size_t i = 1; i < children_.size() && budget > 0; ++i) {
        for (size_t j = i; j > 0 && before(children_[j], children_[j - 1]) && budget > 0; --j, --budget)
            std::swap(children_[j], children_[j - 1]);
    }
    if (budget == 0)
        std::sort(children_.begin(), children_.end(), before);
    childrenDirty_ = false;
}

const std::vector<NodePtr>& Node::getChildren() const
{
    sortChildren();
    return children_;
}

void Node::setLocalZOrder(int z)
{
    if (z == localZOrder_)
        return;
    localZOrder_ = z;
    if (parent_) {
        parent_->childrenDirty_ = true;
        parent_->dropKidsPlan();
    }
}

void Node::reorderChild(const NodePtr& child, int localZOrder)
{
    if (!child || child->parent_ != this)
        return;
    // A reordered child goes after the others of its new z-order.
    child->arrival_ = nextArrival_++;
    child->localZOrder_ = localZOrder;
    childrenDirty_ = true;
    dropKidsPlan();
}

// Spaces ----------------------------------------------------------------------------------------

Transform Node::getNodeToParentTransform() const
{
    pose();
    // Rotation is clockwise in degrees on a y-up plane.
    // Most nodes never turn: no sine and cosine for them.
    float cs = 1.f, sn = 0.f;
    if (rotation_ != 0.f) {
        const float rad = -rotation_ * std::numbers::pi_v<float> / 180.f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    Transform t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    const float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Transform Node::getNodeToWorldTransform() const
{
    Transform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Transform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const
{
    return convertToWorldSpace(nodePoint + Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height));
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const
{
    return convertToNodeSpace(worldPoint) - Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}

Rect Node::getBoundingBox() const
{
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// Stage -------------------------------------------------------------------------------------------

bool Node::isVisibleOnStage() const
{
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_)
            return false;
    return true;
}

void Node::onEnter()
{
    running_ = true;
    resume();
    if (onEnterCallback_)
        guardCallback(onEnterCallback_);
    eachChildAsItWas(*this, getChildren(), [this](Node& c) {
        if (c.parent_ == this && !c.running_)
            c.onEnter();
    });
}

void Node::onExit()
{
    if (onExitCallback_)
        guardCallback(onExitCallback_);
    pause();
    running_ = false;
    Director::getInstance().getEventDispatcher().nodeLeftStage(this);
    eachChildAsItWas(*this, getChildren(), [](Node& c) {
        if (c.running_)
            c.onExit();
    });
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    Director::getInstance().getEventDispatcher().removeEventListenersForTarget(this);
    eachChildAsItWas(*this, getChildren(), [](Node& c) { c.cleanup(); });
}

// Actions -----------------------------------------------------------------------------------------

Action* Node::runAction(const std::shared_ptr<Action>& action)
{
    if (!action)
        return nullptr;
    Director::getInstance().getActionManager().addAction(action, this, paused_);
    return action.get();
}

void Node::stopAction(Action* action) { Director::getInstance().getActionManager().removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance().getActionManager().removeActionByTag(tag, this); }

void Node::stopAllActions() { Director::getInstance().getActionManager().removeAllActionsFromTarget(this); }

Action* Node::getActionByTag(int tag) const { return Director::getInstance().getActionManager().getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const
{
    return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// Schedules ---------------------------------------------------------------------------------------

void Node::scheduleUpdate(int priority)
{
    // A node may leave the stage from its own update and lose its last owner there.
    scheduleUpdate(priority, holdingNode(this, [this](float dt) { update(dt); }));
}

void Node::scheduleUpdate(int priority, std::function<void(float)> step)
{
    scheduler().scheduleUpdate(this, priority, std::move(step));
    waitIfPaused();
}

void Node::unscheduleUpdate() { Director::getInstance().getScheduler().unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval, unsigned repeat,
                    float delay)
{
    scheduler().schedule(std::move(callback), this, interval, repeat, delay, key);
    waitIfPaused();
}

uint64_t Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key)
{
    const auto handle = scheduler().scheduleOnce(std::move(callback), this, delay, key);
    waitIfPaused();
    return handle;
}

void Node::scheduleClock(ArmatureClock& clock, const std::string& key)
{
    scheduler().scheduleClock(clock, this, key);
    waitIfPaused();
}

Scheduler& Node::scheduler() { return Director::getInstance().getScheduler(); }

void Node::waitIfPaused()
{
    // The scheduler hears of a node's pause only once it has entries there.
    if (paused_)
        scheduler().pauseTarget(this);
}

void Node::unschedule(const std::string& key) { Director::getInstance().getScheduler().unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return Director::getInstance().getScheduler().isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { Director::getInstance().getScheduler().unscheduleAllForTarget(this); }

void Node::pause()
{
    paused_ = true;
    auto& d = Director::getInstance();
    d.getScheduler().pauseEntriesOf(this);
    d.getActionManager().pauseEntriesOf(this);
}

void Node::resume()
{
    paused_ = false;
    auto& d = Director::getInstance();
    d.getScheduler().resumeTarget(this);
    d.getActionManager().resumeTarget(this);
}

// Drawing -----------------------------------------------------------------------------------------

DrawState Node::computeDrawState(const DrawState& parent) const
{
    DrawState s;
    s.world = parent.world * getNodeToParentTransform();
    s.opacity = static_cast<uint8_t>(opacity_ * parent.opacity / 255);
    s.colour = {static_cast<uint8_t>(colour_.r * parent.colour.r / 255),
                static_cast<uint8_t>(colour_.g * parent.colour.g / 255),
                static_cast<uint8_t>(colour_.b * parent.colour.b / 255)};
    return s;
}

DrawState Node::stateForChildren(const DrawState& self) const
{
    DrawState k = self;
    if (!cascadeOpacity_)
        k.opacity = 255;
    if (!cascadeColour_)
        k.colour = Color3B::white();
    return k;
}

const DrawState& Node::drawState(const DrawState& parent)
{
    pose();
    const bool same = !drawDirty_ && (parent.serial != 0 ? parent.serial == drawParent_.serial
                                                         : drawParent_.serial == 0 && sameByValue(parent, drawParent_));
    if (same)
        return drawSelf_;
    drawSelf_ = computeDrawState(parent);
    drawSelf_.serial = ++gDrawSerial;
    drawKids_ = stateForChildren(drawSelf_);
    drawParent_ = parent;
    drawDirty_ = false;
    return drawSelf_;
}

void Node::visit(Renderer& renderer, const DrawState& parent)
{
    if (!renderer.keepsOnlyCounts()) {
        if (!visible_)
            return;
        const DrawState& self = drawState(parent);
        const DrawState& kids = drawKids_;
        const auto& children = getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->localZOrder_ < 0; ++i)
            children[i]->visit(renderer, kids);
        draw(renderer, self);
        for (; i < children.size(); ++i)
            children[i]->visit(renderer, kids);
        return;
    }
    // What a tracked node draws is counted the same whatever its place and colour: only a parent
    // opacity of 0 or not can change it, and the opacity is compared whole.
    if (kept_ && keptFor_ == renderer.serial() && keptParentOpacity_ == parent.opacity) {
        renderer.countKeptCalls(keptCalls_);
        return;
    }
    kept_ = false;
    if (!visible_) {
        keep(renderer, parent.opacity, 0);
        return;
    }
    const int calls = renderer.drawCallsThisFrame();
    const int placeholders = renderer.placeholdersThisFrame();
    const DrawState& self = drawState(parent);
    const DrawState& kids = drawKids_;
    bool all = drawTracked_;
    if (kidsPlanned_ && plannedFor_ == renderer.serial() && plannedKidsOpacity_ == kids.opacity) {
        // Counts do not hang on the order of the calls: the kept children first, in one sum.
        renderer.countKeptCalls(plannedKeptCalls_);
        draw(renderer, self);
        for (Node* c : walkedKids_) {
            c->visit(renderer, kids);
            all = all && c->kept_;
        }
    } else {
        // Planned afresh; a kept child that changes while the others are walked leaves it unplanned.
        kidsPlanned_ = true;
        plannedFor_ = renderer.serial();
        plannedKidsOpacity_ = kids.opacity;
        plannedKeptCalls_ = 0;
        walkedKids_.clear();
        const auto& children = getChildren();
        const auto visitKid = [&](Node& c) {
            c.visit(renderer, kids);
            if (c.kept_) {
                plannedKeptCalls_ += c.keptCalls_;
            } else {
                walkedKids_.push_back(&c);
                all = false;
            }
        };
        size_t i = 0;
        for (; i < children.size() && children[i]->localZOrder_ < 0; ++i)
            visitKid(*children[i]);
        draw(renderer, self);
        for (; i < children.size(); ++i)
            visitKid(*children[i]);
    }
    // A stand-in's label is listed for the frame, so a subtree that draws one is walked each time.
    // A child that stopped keeping its counts during the walk (a sibling's pose moved it) leaves
    // the plan unmade: counted as it was this frame, it must be walked at the next.
    if (all && kidsPlanned_ && renderer.placeholdersThisFrame() == placeholders
        && (!posedOnRead_ || poseKeepsCounts(parent.opacity)))
        keep(renderer, parent.opacity, renderer.drawCallsThisFrame() - calls);
}

void Node::keep(const Renderer& renderer, uint8_t parentOpacity, int calls)
{
    kept_ = true;
    keptFor_ = renderer.serial();
    keptParentOpacity_ = parentOpacity;
    keptCalls_ = calls;
}

void Node::draw(Renderer&, const DrawState&) {}

} // namespace engine
