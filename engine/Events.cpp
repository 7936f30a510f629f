// EventDispatcher: asks listeners in priority and draw order; removal while dispatching is deferred.
#include "engine/Events.hpp"

#include "engine/Director.hpp"
#include "engine/Node.hpp"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

// Draw order of every node of the running scene: later drawn = higher number = asked first.
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, int>& order, int& next)
{
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(children[i].get(), order, next);
    order[node] = next++;
    for (; i < children.size(); ++i)
        numberInDrawOrder(children[i].get(), order, next);
}

} // namespace

void EventDispatcher::add(const std::shared_ptr<EventListener>& listener, Node* node, int fixedPriority)
{
    if (!listener)
        return;
    listener->node_ = node;
    listener->fixedPriority_ = fixedPriority;
    listener->removed_ = false;
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(const std::shared_ptr<EventListener>& listener, Node* node)
{
    add(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(const std::shared_ptr<EventListener>& listener, int priority,
                                                        Node* owner)
{
    add(listener, owner, priority == 0 ? 1 : priority);
}

void EventDispatcher::removeEventListener(const std::shared_ptr<EventListener>& listener)
{
    removeEventListener(listener.get());
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    for (auto& l : listeners_)
        if (l.get() == listener)
            l->removed_ = true;
    for (auto& c : claims_)
        std::erase_if(c.claimers, [&](const auto& l) { return l.get() == listener; });
    if (dispatching_ == 0)
        sweep();
}

void EventDispatcher::removeEventListenersForTarget(Node* node)
{
    for (auto& l : listeners_)
        if (l->node_ == node)
            l->removed_ = true;
    for (auto& c : claims_)
        std::erase_if(c.claimers, [&](const auto& l) { return l->node_ == node; });
    if (dispatching_ == 0)
        sweep();
}

std::shared_ptr<EventListenerCustom> EventDispatcher::addCustomEventListener(const std::string& name,
                                                                             std::function<void()> fn, Node* owner,
                                                                             int fixedPriority)
{
    auto l = std::make_shared<EventListenerCustom>(name, std::move(fn));
    add(l, owner, fixedPriority == 0 ? 1 : fixedPriority);
    return l;
}

bool EventDispatcher::active(const EventListener& l) const
{
    if (l.removed_ || !l.enabled_)
        return false;
    if (l.node_ == nullptr)
        return true;
    return l.node_->isRunning() && l.node_->isVisibleOnStage();
}

template <class T>
std::vector<std::shared_ptr<T>> EventDispatcher::ordered() const
{
    std::vector<std::shared_ptr<T>> result;
    std::unordered_map<const Node*, int> drawOrder;
    bool numbered = false;
    for (auto& l : listeners_) {
        auto t = std::dynamic_pointer_cast<T>(l);
        if (!t || !active(*t))
            continue;
        if (t->fixedPriority_ == 0 && !numbered) {
            int next = 0;
            if (auto scene = Director::getInstance().getRunningScene())
                numberInDrawOrder(scene.get(), drawOrder, next);
            numbered = true;
        }
        result.push_back(std::move(t));
    }
    auto rank = [&](const std::shared_ptr<T>& l) {
        int p = l->fixedPriority_;
        return p < 0 ? 0 : (p == 0 ? 1 : 2);
    };
    std::stable_sort(result.begin(), result.end(), [&](const auto& a, const auto& b) {
        int ra = rank(a), rb = rank(b);
        if (ra != rb)
            return ra < rb;
        if (ra == 1) {
            auto ia = drawOrder.find(a->node_), ib = drawOrder.find(b->node_);
            int oa = ia == drawOrder.end() ? -1 : ia->second;
            int ob = ib == drawOrder.end() ? -1 : ib->second;
            if (oa != ob)
                return oa > ob;
            // Two listeners on one node: the later one is asked first.
            return a->order_ > b->order_;
        }
        if (a->fixedPriority_ != b->fixedPriority_)
            return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    });
    return result;
}

void EventDispatcher::dispatchCustomEvent(const std::string& name)
{
    ++dispatching_;
    for (auto& l : ordered<EventListenerCustom>()) {
        if (l->name_ != name || !active(*l))
            continue;
        auto fn = l->callback_;
        if (fn)
            fn();
    }
    --dispatching_;
    if (dispatching_ == 0)
        sweep();
}

EventDispatcher::Claim* EventDispatcher::findClaim(int id)
{
    for (auto& c : claims_)
        if (c.touchId == id)
            return &c;
    return nullptr;
}

void EventDispatcher::dispatchTouchBegan(int id, Vec2 location)
{
    if (findClaim(id))
        dispatchTouchCancelled(id);
    Claim claim{id, Touch{id, location, location, location}, {}};
    ++dispatching_;
    for (auto& l : ordered<EventListenerTouchOneByOne>()) {
        if (!active(*l) || !l->onTouchBegan)
            continue;
        if (l->onTouchBegan(claim.touch)) {
            claim.claimers.push_back(l);
            if (l->isSwallowTouches())
                break;
        }
    }
    --dispatching_;
    if (!claim.claimers.empty())
        claims_.push_back(std::move(claim));
    if (dispatching_ == 0)
        sweep();
}

void EventDispatcher::dispatchTouchMoved(int id, Vec2 location)
{
    Claim* c = findClaim(id);
    if (!c)
        return;
    c->touch.previousLocation = c->touch.location;
    c->touch.location = location;
    Touch touch = c->touch;
    auto claimers = c->claimers;
    ++dispatching_;
    for (auto& l : claimers)
        if (!l->removed_ && l->onTouchMoved)
            l->onTouchMoved(touch);
    --dispatching_;
    if (dispatching_ == 0)
        sweep();
}

void EventDispatcher::dispatchTouchEnded(int id, Vec2 location)
{
    Claim* c = findClaim(id);
    if (!c)
        return;
    c->touch.previousLocation = c->touch.location;
    c->touch.location = location;
    Touch touch = c->touch;
    auto claimers = c->claimers;
    std::erase_if(claims_, [&](const Claim& x) { return x.touchId == id; });
    ++dispatching_;
    for (auto& l : claimers)
        if (!l->removed_ && l->onTouchEnded)
            l->onTouchEnded(touch);
    --dispatching_;
    if (dispatching_ == 0)
        sweep();
}

void EventDispatcher::dispatchTouchCancelled(int id)
{
    Claim* c = findClaim(id);
    if (!c)
        return;
    Touch touch = c->touch;
    auto claimers = c->claimers;
    std::erase_if(claims_, [&](const Claim& x) { return x.touchId == id; });
    ++dispatching_;
    for (auto& l : claimers)
        if (!l->removed_ && l->onTouchCancelled)
            l->onTouchCancelled(touch);
    --dispatching_;
    if (dispatching_ == 0)
        sweep();
}

void EventDispatcher::cancelAllTouches()
{
    std::vector<int> ids;
    for (auto& c : claims_)
        ids.push_back(c.touchId);
    for (int id : ids)
        dispatchTouchCancelled(id);
}

void EventDispatcher::dispatchKeyPressed(KeyCode key)
{
    ++dispatching_;
    for (auto& l : ordered<EventListenerKeyboard>())
        if (active(*l) && l->onKeyPressed)
            l->onKeyPressed(key);
    --dispatching_;
    if (dispatching_ == 0)
        sweep();
}

void EventDispatcher::dispatchKeyReleased(KeyCode key)
{
    ++dispatching_;
    for (auto& l : ordered<EventListenerKeyboard>())
        if (active(*l) && l->onKeyReleased)
            l->onKeyReleased(key);
    --dispatching_;
    if (dispatching_ == 0)
        sweep();
}

void EventDispatcher::sweep()
{
    std::erase_if(listeners_, [](const auto& l) { return l->removed_; });
}

size_t EventDispatcher::listenerCount() const
{
    return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return !l->removed_; }));
}

void EventDispatcher::reset()
{
    listeners_.clear();
    claims_.clear();
    dispatching_ = 0;
}

} // namespace engine
