// Reusable layout nodes (list cells): handed out again oldest first, rebound to each new owner.
#pragma once
#include "core/CCBNode.hpp"

#include <functional>
#include <string>

namespace CCBPool {

// A node of the layout bound to `owner`: the oldest free one of that layout (its button callbacks
// rebound to `owner`), or a new one. The pool keeps it alive until clear() or free().
[[nodiscard]] CCBNodePtr alloc(const std::string& path, engine::LayoutOwner* owner);
// As alloc; the node returns to the pool by itself the first time it leaves the stage, and then
// `onExit` runs. A reused node keeps whatever state its last user left in it.
[[nodiscard]] CCBNodePtr allocAutoDealloc(const std::string& path, engine::LayoutOwner* owner,
                                          std::function<void()> onExit);
// Returns a node in use to the back of its layout's free list; anything else is ignored.
void dealloc(const CCBNodePtr& node);
// Releases every node of one layout and forgets the layout. The ids go on counting.
void free(const std::string& path);
// Releases every node and starts the ids at 1 again. A node released while still on stage is no
// longer the pool's: leaving the stage later does not bring it back.
void clear();

// How many nodes of the layout are in use and free (tests).
[[nodiscard]] size_t inUseCount(const std::string& path);
[[nodiscard]] size_t freeCount(const std::string& path);

}  // namespace CCBPool
