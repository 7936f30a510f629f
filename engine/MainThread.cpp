// The queue behind postToMainThread.
#include "engine/MainThread.hpp"

#include "engine/CallbackGuard.hpp"

#include <mutex>
#include <vector>

namespace engine {
namespace {
std::mutex queueMutex;
std::vector<std::function<void()>> queue;
} // namespace

void postToMainThread(std::function<void()> task)
{
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(task));
}

void drainMainThreadQueue()
{
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex);
        batch.swap(queue);
    }
    // Tasks posted while this batch runs wait for the next frame.
    for (auto& task : batch)
        guardCallback(task);
}

void clearMainThreadQueue()
{
    std::lock_guard lock(queueMutex);
    queue.clear();
}

} // namespace engine
