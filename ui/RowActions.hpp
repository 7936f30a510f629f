// A list row's buttons bound to what they do: a row keeps its layout's callback table (`owner`), and
// each named button calls its function with the row while the row lives, so a cell that outlives
// its row (the list was reloaded) does nothing.
#pragma once
#include "engine/LayoutReader.hpp"

#include <initializer_list>
#include <memory>
#include <utility>

namespace RowActions {

template <class Row>
using Action = void (*)(const std::shared_ptr<Row>&);

template <class Row>
void bind(const std::shared_ptr<Row>& row, std::initializer_list<std::pair<const char*, Action<Row>>> actions,
          std::initializer_list<const char*> idle = {})
{
    if (!row->owner)
        row->owner = std::make_shared<engine::LayoutCallbackTable>();
    for (const char* name : idle)
        row->owner->set(name, [] {});
    std::weak_ptr<Row> weak = row;
    for (const auto& [name, fn] : actions)
        row->owner->set(name, [weak, fn = fn] {
            if (auto r = weak.lock())
                fn(r);
        });
}

}  // namespace RowActions
