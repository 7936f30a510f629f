// Which of two nodes on one scene the player sees on top: the engine draws a node's children of
// negative z, then the node, then its other children, each list in its z order.
#pragma once
#include "engine/Node.hpp"

#include <unordered_map>

namespace draworder {

inline void number(const engine::Node& node, std::unordered_map<const engine::Node*, int>& order, int& next)
{
    const auto& children = node.getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        number(*children[i], order, next);
    order[&node] = next++;
    for (; i < children.size(); ++i)
        number(*children[i], order, next);
}

// True when both are shown on one tree and `over` is drawn after `under`.
inline bool drawnOver(const engine::NodePtr& over, const engine::NodePtr& under)
{
    if (!over || !under || !over->isVisibleOnStage() || !under->isVisibleOnStage())
        return false;
    const engine::Node* root = over.get();
    while (root->getParent())
        root = root->getParent();
    std::unordered_map<const engine::Node*, int> order;
    int next = 0;
    number(*root, order, next);
    auto a = order.find(over.get()), b = order.find(under.get());
    return a != order.end() && b != order.end() && a->second > b->second;
}

}  // namespace draworder
