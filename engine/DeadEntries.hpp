// The walk depth and the sweep the scheduler and the action manager share for their lists of entries.
#pragma once
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Counts a walk in `depth` while it lasts: an error that leaves a callback without a handler ends the
// walk on its way up, and the next frame tidies up what this one left.
class WalkDepth {
public:
    explicit WalkDepth(int& depth) : depth_(depth) { ++depth_; }
    ~WalkDepth()
    {
        if (!done_)
            --depth_;
    }
    WalkDepth(const WalkDepth&) = delete;
    WalkDepth& operator=(const WalkDepth&) = delete;
    // Ends the walk; true when it was the outermost.
    bool leave()
    {
        done_ = true;
        return --depth_ == 0;
    }

private:
    int& depth_;
    bool done_ = false;
};

// Moves the dead entries out of `list` so they can be destroyed after it is consistent again: a
// callback or an action may hold the last reference to a node, whose destructor unschedules or
// stops its actions and sweeps again. Both keep their order. Most sweeps find nothing dead: no
// buffer is made for them. No entry before `from` is dead. They join `dead`, whose room a caller
// that sweeps often keeps from one sweep to the next.
template <typename Entry>
void takeDead(std::vector<Entry>& list, size_t from, std::vector<Entry>& dead)
{
    auto first = std::find_if(list.begin() + static_cast<std::ptrdiff_t>(std::min(from, list.size())), list.end(),
                              [](const Entry& e) { return e.dead; });
    if (first == list.end())
        return;
    auto out = first;
    for (auto it = first; it != list.end(); ++it) {
        if (it->dead)
            dead.push_back(std::move(*it));
        else
            *out++ = std::move(*it);
    }
    list.erase(out, list.end());
}

template <typename Entry>
std::vector<Entry> takeDead(std::vector<Entry>& list, size_t from = 0)
{
    std::vector<Entry> dead;
    takeDead(list, from, dead);
    return dead;
}

} // namespace engine
