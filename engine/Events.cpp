// EventDispatcher: asks listeners in priority and draw order; removal while dispatching is deferred.
#include "engine/Events.hpp"

#include "engine/CallbackGuard.hpp"
#include "engine/Director.hpp"
#include "engine/Node.hpp"

#include <algorithm>
#include <type_traits>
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

class EventDispatcher::DispatchScope {
public:
    explicit DispatchScope(EventDispatcher& d) : d_(d) { ++d_.dispatching_; }
    ~DispatchScope()
    {
        if (--d_.dispatching_ == 0)
            d_.sweep();
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    EventDispatcher& d_;
};

Vec2 Touch::getLocationInNode(const Node& node) const { return node.convertToNodeSpace(location); }

bool Touch::isInside(const Node& node) const
{
    const Size s = node.getContentSize();
    return Rect(0.f, 0.f, s.width, s.height).containsPoint(getLocationInNode(node));
}

void EventDispatcher::add(const std::shared_ptr<EventListener>& listener, Node* node, int fixedPriority)
{
    if (!listener)
        return;
    // The same listener twice would be asked twice.
    if (std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l == listener; }))
        removeEventListener(listener.get());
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
    // Drop the entry at once (dispatch walks its own copy) so a listener added again is not doubled.
    std::erase_if(listeners_, [&](const auto& l) {
        if (l.get() != listener)
            return false;
        l->removed_ = true;
        return true;
    });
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

bool EventDispatcher::active(const EventListener& l, bool needsVisibleNode) const
{
    if (l.removed_ || !l.enabled_)
        return false;
    if (l.node_ == nullptr)
        return true;
    if (!l.node_->isRunning())
        return false;
    // A hidden screen still hears notifications; only touches need to land on something shown.
    return !needsVisibleNode || l.node_->isVisibleOnStage();
}

void EventDispatcher::nodeLeftStage(Node* node)
{
    if (listeners_.empty())
        return;
    std::vector<std::shared_ptr<EventListenerTouchOneByOne>> cancelled;
    std::vector<Touch> touches;
    for (auto& c : claims_) {
        std::erase_if(c.claimers, [&](const auto& l) {
            if (l->node_ != node)
                return false;
            cancelled.push_back(l);
            touches.push_back(c.touch);
            return true;
        });
    }
    for (auto& l : listeners_)
        if (l->node_ == node && l->fixedPriority_ != 0)
            l->removed_ = true;
    // The claimer's screen went away under the finger: the touch ends for it as cancelled.
    DispatchScope scope(*this);
    for (size_t i = 0; i < cancelled.size(); ++i)
        if (!cancelled[i]->removed_ && cancelled[i]->onTouchCancelled)
            guardCallback([&] { cancelled[i]->onTouchCancelled(touches[i]); });
}

bool EventDispatcher::isClaimer(int touchId, const EventListener* l)
{
    Claim* c = findClaim(touchId);
    return c && std::any_of(c->claimers.begin(), c->claimers.end(), [&](const auto& x) { return x.get() == l; });
}

template <class T>
std::vector<std::shared_ptr<T>> EventDispatcher::ordered() const
{
    constexpr bool isTouch = std::is_same_v<T, EventListenerTouchOneByOne>;
    std::vector<std::shared_ptr<T>> result;
    std::unordered_map<const Node*, int> drawOrder;
    bool numbered = false;
    int next = 0;
    for (auto& l : listeners_) {
        auto t = std::dynamic_pointer_cast<T>(l);
        if (!t || !active(*t, isTouch))
            continue;
        if (t->fixedPriority_ == 0 && t->node_) {
            if (!numbered) {
                if (auto scene = Director::getInstance().getRunningScene())
                    numberInDrawOrder(scene.get(), drawOrder, next);
                numbered = true;
            }
            // A node on stage outside the running scene (the incoming scene of a fade) is drawn
            // over it: its tree is numbered after.
            const Node* root = t->node_;
            while (root->getParent())
                root = root->getParent();
            if (!drawOrder.count(root))
                numberInDrawOrder(root, drawOrder, next);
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
    DispatchScope scope(*this);
    for (auto& l : ordered<EventListenerCustom>()) {
        if (l->name_ != name || !active(*l, false))
            continue;
        auto fn = l->callback_;
        if (fn)
            guardCallback(fn);
    }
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
    if (!inputEnabled_)
        return;
    Claim claim{id, Touch{id, location, location, location}, {}};
    DispatchScope scope(*this);
    for (auto& l : ordered<EventListenerTouchOneByOne>()) {
        if (!active(*l, true) || !l->onTouchBegan)
            continue;
        bool claimed = false;
        guardCallback([&] { claimed = l->onTouchBegan(claim.touch); });
        if (claimed) {
            claim.claimers.push_back(l);
            if (l->isSwallowTouches())
                break;
        }
    }
    // A claimer removed later in the same walk keeps no claim; one whose node left the stage
    // meanwhile hears the touch cancelled, as it would had the touch been claimed already.
    std::vector<std::shared_ptr<EventListenerTouchOneByOne>> gone;
    std::erase_if(claim.claimers, [&](const auto& l) {
        if (l->removed_)
            return true;
        if (l->node_ && !l->node_->isRunning()) {
            gone.push_back(l);
            return true;
        }
        return false;
    });
    if (!claim.claimers.empty())
        claims_.push_back(claim);
    for (auto& l : gone)
        if (!l->removed_ && l->onTouchCancelled)
            guardCallback([&] { l->onTouchCancelled(claim.touch); });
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
    DispatchScope scope(*this);
    for (auto& l : claimers)
        if (!l->removed_ && l->onTouchMoved && isClaimer(id, l.get()))
            guardCallback([&] { l->onTouchMoved(touch); });
}

void EventDispatcher::dispatchTouchEnded(int id, Vec2 location)
{
    Claim* c = findClaim(id);
    if (!c)
        return;
    c->touch.previousLocation = c->touch.location;
    c->touch.location = location;
    finishClaim(id, &EventListenerTouchOneByOne::onTouchEnded);
}

void EventDispatcher::dispatchTouchCancelled(int id)
{
    if (findClaim(id))
        finishClaim(id, &EventListenerTouchOneByOne::onTouchCancelled);
}

void EventDispatcher::finishClaim(int id, std::function<void(Touch&)> EventListenerTouchOneByOne::*handler)
{
    Claim* c = findClaim(id);
    Touch touch = c->touch;
    auto claimers = c->claimers;
    // The claim goes first: a handler that starts a new touch with the same id starts afresh.
    std::erase_if(claims_, [&](const Claim& x) { return x.touchId == id; });
    DispatchScope scope(*this);
    for (auto& l : claimers)
        if (!l->removed_ && (*l).*handler)
            guardCallback([&] { ((*l).*handler)(touch); });
}

void EventDispatcher::cancelAllTouches()
{
    std::vector<int> ids;
    for (auto& c : claims_)
        ids.push_back(c.touchId);
    for (int id : ids)
        dispatchTouchCancelled(id);
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) { dispatchKey(key, &EventListenerKeyboard::onKeyPressed); }

void EventDispatcher::dispatchKeyReleased(KeyCode key) { dispatchKey(key, &EventListenerKeyboard::onKeyReleased); }

void EventDispatcher::dispatchKey(KeyCode key, std::function<void(KeyCode)> EventListenerKeyboard::*handler)
{
    if (!inputEnabled_)
        return;
    DispatchScope scope(*this);
    for (auto& l : ordered<EventListenerKeyboard>())
        if (active(*l, false) && (*l).*handler)
            guardCallback([&] { ((*l).*handler)(key); });
}

void EventDispatcher::sweep()
{
    // A listener let go may hold the last reference to a node whose end removes listeners again:
    // they go only once the list is whole.
    std::vector<std::shared_ptr<EventListener>> gone;
    std::erase_if(listeners_, [&gone](const auto& l) {
        if (!l->removed_)
            return false;
        gone.push_back(l);
        return true;
    });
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
    inputEnabled_ = true;
}

} // namespace engine
