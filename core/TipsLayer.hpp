// A dimming layer that shows one node (an item detail, a small notice) over the current screen and
// closes when a touch ends outside that node.
#pragma once
#include "engine/Events.hpp"
#include "engine/Layer.hpp"

#include <memory>

class TipsLayer : public engine::LayerColor {
public:
    // Puts `node` on a new full-window layer of `colour` and adds the layer at z 1000 to the current
    // main scene (LoadingScene::mInstance; the running scene before the first switch). The layer
    // claims every touch that begins while it is touch-claiming; a touch that ends outside the box
    // centred on the node's position, half the node's content size each way (its view size with
    // `useViewSize`, for a scroll view), removes the layer with the node.
    [[nodiscard]] static std::shared_ptr<TipsLayer> create(const engine::NodePtr& node,
                                                           engine::Color4B colour = {0, 0, 0, 110},
                                                           bool useViewSize = false);
    TipsLayer();

    // Turns the claiming of touches off and on (on at creation).
    void setTouched(bool on) { touched_ = on; }
    bool isTouched() const { return touched_; }
    // The layer's touch listener, for a caller that handles touches its own way.
    const std::shared_ptr<engine::EventListenerTouchOneByOne>& getTouchListener() const { return listener_; }
    const engine::NodePtr& getShownNode() const { return node_; }

    // Whether a point in the layer's space lies strictly inside the closing box.
    [[nodiscard]] bool isInsideBox(engine::Vec2 point) const;

private:
    engine::NodePtr node_;
    bool useViewSize_ = false;
    bool touched_ = true;
    std::shared_ptr<engine::EventListenerTouchOneByOne> listener_;
};
