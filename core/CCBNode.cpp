// Loading layout files through the engine's reader, in-memory layouts first.
#include "core/CCBNode.hpp"

#include "core/GlobalText.hpp"
#include "core/ScriptError.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"

#include <unordered_map>

namespace {

// Builds CCBNode objects from layout text held in memory or from files, and lets panels fill
// outlets by name without checking for each one first. The held texts sit in one map shared by the
// whole program; setData writes it, create reads it and clearData empties it. As a function-local
// static it is made on first use, so it is ready however early it is called.
std::unordered_map<std::string, std::string>& heldData()
{
    static std::unordered_map<std::string, std::string> data;
    return data;
}

} // namespace

std::shared_ptr<CCBNode> CCBNode::create(const std::string& path, engine::LayoutOwner* owner)
{
    engine::LayoutPtr layout;
    auto& held = heldData();
    if (auto it = held.find(path); it != held.end())
        layout = engine::LayoutReader::loadFromData(it->second, path, owner);
    // Also reached when held text yields no layout, so the file is the fallback for it.
    if (!layout)
        layout = engine::LayoutReader::load(path, owner);
    // The root is checked along with the layout because node() and the other methods use them
    // without a test of their own.
    gameAssert(layout && layout->getRoot(), "Create CCB Fail:" + path);
    return std::make_shared<CCBNode>(path, std::move(layout));
}

void CCBNode::setData(const std::string& path, std::string json) { heldData()[path] = std::move(json); }

void CCBNode::clearData() { heldData().clear(); }

void CCBNode::setCallbacks(engine::LayoutOwner* owner, bool rebind) { layout_->bindButtons(owner, rebind); }

void CCBNode::attachTo(const engine::NodePtr& parent, int z)
{
    if (parent)
        parent->addChild(node(), z);
}

void CCBNode::detachFromParent()
{
    if (node()->getParent())
        node()->removeFromParent();
}

bool CCBNode::playAnimation(const std::string& timeline, std::function<void()> onDone)
{
    return layout_->playTimeline(timeline, std::move(onDone));
}

void setOutletText(const CCBNodePtr& ccb, const std::string& outlet, const std::string& text)
{
    if (auto label = ccb ? ccb->outlet<engine::Label>(outlet) : nullptr)
        label->setString(text);
}

void placeAfterCaption(const CCBNodePtr& ccb, const std::string& caption, const std::string& follower, float gap)
{
    auto first = ccb ? ccb->outlet(caption) : nullptr;
    auto next = ccb ? ccb->outlet(follower) : nullptr;
    // Both parents are needed below, since the edge is carried from one parent's space to the
    // other's.
    if (!first || !next || !first->getParent() || !next->getParent())
        return;
    const engine::Rect box = first->getBoundingBox();
    // Going through world space lets the caption and its follower sit under different parents.
    const engine::Vec2 edge = next->getParent()->convertToNodeSpace(
        first->getParent()->convertToWorldSpace({box.getMaxX(), box.getMidY()}));
    // Moves by the distance between wanted and present left edge, so the anchor point does not
    // matter. With the edge at 120, gap 5, left side at 100 and position 110, the new position is
    // 135 and the left side lands on 125.
    next->setPositionX(next->getPositionX() + edge.x + gap - next->getBoundingBox().getMinX());
}

void setOutletShown(const CCBNodePtr& ccb, const std::string& outlet, bool shown)
{
    if (auto node = ccb ? ccb->outlet(outlet) : nullptr)
        node->setVisible(shown);
}

void setOutletCaptions(const CCBNodePtr& ccb, std::initializer_list<OutletCaption> captions)
{
    if (!ccb)
        return;
    for (const auto& [outlet, key] : captions) {
        const std::string name(outlet);
        // The node's type decides: a label takes the text itself, a button takes it as its title,
        // and any other type is left alone.
        if (auto label = ccb->outlet<engine::Label>(name))
            label->setString(Global::getMessage(key));
        else if (auto button = ccb->outlet<engine::ControlButton>(name))
            button->setTitle(Global::getMessage(key));
    }
}
