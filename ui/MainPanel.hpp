// A panel of the main scene: what the switcher (MainUI::showUI) needs of it.
#pragma once
#include "engine/Json.hpp"
#include "engine/Node.hpp"

#include <functional>
#include <string>

struct MainPanel {
    std::string name{};
    // Builds the panel's node under the main layout's TabNode (or shows its node again); takes the
    // panel's own argument (null when the caller gave none).
    std::function<void(const engine::Json&)> show{};
    // Removes the panel's node, or only hides it.
    std::function<void()> hide{};
    // Optional: the panel's node while it is on stage, else null.
    std::function<engine::NodePtr()> getPanel{};
    // Optional: preparation before anything changes; calls its continuation once when done.
    std::function<void(std::function<void()>)> beforeShowUI{};
    // Optional: runs when the pop-in has finished, in place of the caller's callback.
    std::function<void()> afterShowUI{};
};

// The whole number a panel's argument gives, alone or as `key` of an object; else `fallback`.
[[nodiscard]] inline int panelArgument(const engine::Json& argument, const char* key, int fallback)
{
    if (argument.is_number_integer())
        return argument.get<int>();
    if (argument.is_object() && argument.contains(key) && argument[key].is_number_integer())
        return argument[key].get<int>();
    return fallback;
}
