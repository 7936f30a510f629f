// Errors that leave a callback the engine calls: scheduled functions and node updates, queued
// main-thread tasks (HTTP answers among them), event listeners and CallFunc actions.
#pragma once
#include <exception>
#include <functional>

namespace engine {

// With a handler set, an error that leaves such a callback goes to the handler and the engine goes
// on as if the callback had returned, so one faulty callback costs nothing else of the frame.
// Without one (the engine's own tests) the error goes on up to whoever drove the frame.
using CallbackErrorHandler = std::function<void(std::exception_ptr)>;
void setCallbackErrorHandler(CallbackErrorHandler handler);

// Hands the error to the handler, or rethrows it when there is none.
void reportCallbackError(std::exception_ptr error);

// Runs `fn`; false when an error left it and went to the handler.
template <class F>
bool guardCallback(F&& fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        reportCallbackError(std::current_exception());
        return false;
    }
}

} // namespace engine
