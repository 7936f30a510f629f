// The sweep the scheduler and the action manager share for their lists of entries.
#pragma once
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Moves the dead entries out of `list` so they can be destroyed after it is consistent again: a
// callback or an action may hold the last reference to a node, whose destructor unschedules or
// stops its actions and sweeps again. Both keep their order. Most sweeps find nothing dead: no
// buffer is made for them. No entry before `from` is dead.
template <typename Entry>
std::vector<Entry> takeDead(std::vector<Entry>& list, size_t from = 0)
{
    auto first = std::find_if(list.begin() + static_cast<std::ptrdiff_t>(std::min(from, list.size())), list.end(),
                              [](const Entry& e) { return e.dead; });
    if (first == list.end())
        return {};
    std::vector<Entry> dead;
    auto out = first;
    for (auto it = first; it != list.end(); ++it) {
        if (it->dead)
            dead.push_back(std::move(*it));
        else
            *out++ = std::move(*it);
    }
    list.erase(out, list.end());
    return dead;
}

} // namespace engine
