// The tips layer: a dimmed popup that a touch outside closes.
#include "core/TipsLayer.hpp"

#include "core/LoadingScene.hpp"
#include "engine/Director.hpp"
#include "engine/ScrollView.hpp"

#include <cmath>

TipsLayer::TipsLayer()
{
    // The dim is the layer's own alpha; the popup on it must not fade with it.
    setCascadeOpacityEnabled(false);
}

std::shared_ptr<TipsLayer> TipsLayer::create(const engine::NodePtr& node, engine::Color4B colour, bool useViewSize)
{
    auto layer = std::make_shared<TipsLayer>();
    layer->setColour(colour);
    layer->node_ = node;
    layer->useViewSize_ = useViewSize;
    if (node)
        layer->addChild(node);

    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    std::weak_ptr<TipsLayer> weak = layer;
    listener->onTouchBegan = [weak](engine::Touch&) {
        auto self = weak.lock();
        return self && self->touched_;
    };
    listener->onTouchEnded = [weak](engine::Touch& touch) {
        auto self = weak.lock();
        if (!self)
            return;
        if (!self->isInsideBox(self->convertToNodeSpace(touch.getLocation())))
            self->removeFromParent();
    };
    layer->listener_ = listener;
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer.get());

    engine::NodePtr parent = LoadingScene::mInstance;
    if (!parent)
        parent = engine::Director::getInstance().getRunningScene();
    if (parent)
        parent->addChild(layer, 1000);
    return layer;
}

bool TipsLayer::isInsideBox(engine::Vec2 p) const
{
    if (!node_)
        return false;
    engine::Size size = node_->getContentSize();
    if (useViewSize_)
        if (auto view = std::dynamic_pointer_cast<engine::ScrollView>(node_))
            size = view->getViewSize();
    // The whole view size counts each way for a scroll view, as the closing box always did.
    const float halfW = useViewSize_ ? size.width : size.width / 2.f;
    const float halfH = useViewSize_ ? size.height : size.height / 2.f;
    const engine::Vec2 c = node_->getPosition();
    return std::fabs(p.x - c.x) < halfW && std::fabs(p.y - c.y) < halfH;
}
