// The handler that hears of errors leaving engine callbacks.
#include "engine/CallbackGuard.hpp"

#include "engine/Log.hpp"

namespace engine {
namespace {
CallbackErrorHandler handler;
} // namespace

void setCallbackErrorHandler(CallbackErrorHandler h) { handler = std::move(h); }

void reportCallbackError(std::exception_ptr error)
{
    if (!handler)
        std::rethrow_exception(error);
    // The handler itself must not take the engine down with a second error.
    try {
        handler(error);
    } catch (...) {
        logError("the callback error handler failed");
    }
}

} // namespace engine
