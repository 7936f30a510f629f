// Layout checks of built screens: the labels whose text does not fit the place the layout gives it.
#pragma once
#include "engine/Label.hpp"
#include "engine/Node.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace textfit {

inline std::string withoutBlanks(const std::string& text)
{
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\n')
            out += c;
    return out;
}

// The shown labels under `root` that a caption's fit had to cut with "..." at its legible floor, or
// whose wrapped lines are more than their box holds; each as "name: text".
inline std::vector<std::string> overflowingLabels(const engine::NodePtr& root)
{
    std::vector<std::string> out;
    if (!root || !root->isVisible())
        return out;
    if (const auto label = std::dynamic_pointer_cast<engine::Label>(root); label && !label->getString().empty()) {
        const auto& layout = label->getLayout();
        std::string laidOut;
        for (const auto& line : layout.lines)
            laidOut += line.text;
        const bool cut = label->getMaxWidth() > 0.f && withoutBlanks(laidOut) != withoutBlanks(label->getString());
        // A box holds as many lines as its height rounds to: the layouts size a box of two lines a
        // little below two line heights.
        const float height = label->getDimensions().height;
        const bool spills = height > 0.f && layout.lineHeight > 0.f &&
                            static_cast<float>(layout.lines.size()) > std::max(1.f, std::round(height / layout.lineHeight));
        if (cut || spills)
            out.push_back(label->getName() + ": " + label->getString());
    }
    for (const auto& child : root->getChildren())
        for (auto& found : overflowingLabels(child))
            out.push_back(std::move(found));
    return out;
}

} // namespace textfit
