// The scroll bar that follows a scroll view.
#include "core/CommonFunc.hpp"

#include "core/Global.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <algorithm>

namespace CommonFunc {

// Makes a bar sprite and gives the view a scroll handler that sizes, places or hides it on each
// call. The bar starts hidden and is returned without a parent, so the caller must add it to the
// tree; the handler holds it only weakly. onScroll runs first in each call, even when the bar is
// gone or the content fits. A null view gives null.
std::shared_ptr<engine::Node> createScrollbar(const std::shared_ptr<engine::ScrollView>& view, std::function<void()> onScroll)
{
    if (!view)
        return nullptr;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/Depot.plist");
    auto bar = engine::Scale9Sprite::createWithSpriteFrameName("slipping.png");
    bar->setAnchorPoint({0.5f, 0.5f});
    bar->setVisible(false);
    // The picture's own height is the least the bar shrinks to, however long the content is.
    const float shortest = bar->getContentSize().height;
    std::weak_ptr<engine::Scale9Sprite> weakBar = bar;
    view->setScrollHandler([weakBar, shortest, onScroll](engine::ScrollView& v) {
        if (onScroll)
            onScroll();
        auto b = weakBar.lock();
        if (!b)
            return;
        const float viewH = v.getViewSize().height;
        const float contentH = v.getContainerSize().height;
        if (viewH >= contentH) {
            b->setVisible(false);
            return;
        }
        b->setVisible(true);
        // The bar takes the share of the view that the view takes of the content: 400 of 1000
        // gives 0.4 * 400 = 160.
        const float h = std::max(shortest, viewH / contentH * viewH);
        if (b->getContentSize().height != h)
            b->setPreferredSize({b->getContentSize().width, h});
        const float lowest = v.minContainerOffset().y;
        // The offset runs from lowest, a negative value at the top of the content, up to 0 at its
        // end. With lowest -600, an offset of -300 gives 0.5 and puts the bar's centre halfway up.
        const float ratio = lowest != 0.f ? v.getContentOffset().y / lowest : 0.f;
        // Keeps the whole bar inside the view. The inner max covers a bar taller than the view,
        // where clamp's upper bound would otherwise fall below its lower one.
        const float y = std::clamp(viewH * ratio, h / 2.f, std::max(h / 2.f, viewH - h / 2.f));
        // Beside the view's right edge, in the view's own space.
        const engine::Vec2 inView(v.getViewSize().width + 5.f * Global::scaleFactor, y);
        auto parent = b->getParent();
        // Beside the view in their one parent: no trip through the screen, which a panel popping
        // in from scale 0 cannot make back.
        if (parent && parent == v.getParent() && v.getRotation() == 0.f) {
            const auto size = v.getContentSize();
            const auto anchor = v.getAnchorPoint();
            b->setPosition(v.getPosition() + engine::Vec2{(inView.x - anchor.x * size.width) * v.getScaleX(),
                                                          (inView.y - anchor.y * size.height) * v.getScaleY()});
            return;
        }
        const engine::Vec2 world = v.convertToWorldSpace(inView);
        if (parent)
            b->setPosition(parent->convertToNodeSpace(world));
        else
            b->setPosition(world);
    });
    return bar;
}

}  // namespace CommonFunc
