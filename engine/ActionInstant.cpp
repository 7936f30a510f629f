// Instant actions.
#include "engine/ActionInstant.hpp"

#include "engine/CallbackGuard.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"

namespace engine {

// Instant actions do all their work in one update call. step marks the action done before that
// call and starting again clears the mark, so one object can run once per start. The updates that
// change a node do nothing when target_ is null. Show and Hide reverse into each other and a
// CallFunc into the same call, while Place and RemoveSelf keep the base's null reverse.
void ActionInstant::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float)
{
    // Marked first: what update does may stop this action, and it must not run again.
    done_ = true;
    update(1.f);
}

ActionInstantPtr ActionInstant::reverse() const
{
    logError("engine: this action cannot be played backwards");
    return nullptr;
}

std::shared_ptr<Place> Place::create(Vec2 position) { return std::make_shared<Place>(position); }

ActionPtr Place::clone() const { return create(position_); }

void Place::update(float)
{
    if (target_)
        target_->setPosition(position_);
}

std::shared_ptr<Show> Show::create() { return std::make_shared<Show>(); }

ActionPtr Show::clone() const { return create(); }

ActionInstantPtr Show::reverse() const { return Hide::create(); }

void Show::update(float)
{
    if (target_)
        target_->setVisible(true);
}

std::shared_ptr<Hide> Hide::create() { return std::make_shared<Hide>(); }

ActionPtr Hide::clone() const { return create(); }

ActionInstantPtr Hide::reverse() const { return Show::create(); }

void Hide::update(float)
{
    if (target_)
        target_->setVisible(false);
}

std::shared_ptr<RemoveSelf> RemoveSelf::create() { return std::make_shared<RemoveSelf>(); }

ActionPtr RemoveSelf::clone() const { return create(); }

void RemoveSelf::update(float)
{
    // The removal stops this action and may destroy the node: nothing is touched after it.
    if (Node* node = target_)
        node->removeFromParent();
}

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> fn)
{
    return std::make_shared<CallFunc>(std::move(fn));
}

ActionPtr CallFunc::clone() const { return create(fn_); }

// The new action holds its own copy of fn_, but whatever the function captured by pointer or
// reference is shared by both.
ActionInstantPtr CallFunc::reverse() const { return create(fn_); }

void CallFunc::update(float)
{
    // Calling an empty std::function throws, so an action made without a function does nothing.
    if (fn_)
        guardCallback(fn_);
}

} // namespace engine
