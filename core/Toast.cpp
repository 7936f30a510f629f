// The toast bubble: one at a time, kept inside the window, gone at the next touch.
#include "core/CommonFunc.hpp"

#include "core/Global.hpp"
#include "engine/Actions.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/MainThread.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

namespace CommonFunc {
namespace {

// Shows a short message as a bubble above a node, in the running scene. The scene owns the bubble
// and a touch layer added over it, while Toast and ToastTouchLayer hold them weakly and may find
// them already gone. A new toast removes the old bubble and touch layer before its own go up.
// After that the bubble ends by its own actions, by a touch, or by leaving the stage with its
// scene.
constexpr int kToastZ = 7777;
// The fade comes on top of toastSeconds: a text given 1 s is gone after 1.25 s.
constexpr float kFadeSeconds = 0.25f;

void removeToast()
{
    if (auto toast = Toast.lock())
        toast->removeFromParent();
    Toast.reset();
}

// This also runs inside the layer's own touch listener; the locked pointer keeps the layer alive
// until the handle is reset.
void removeToastTouchLayer()
{
    if (auto layer = ToastTouchLayer.lock())
        layer->removeFromParent();
    ToastTouchLayer.reset();
}

} // namespace

// The size counts bytes, not characters: twelve 3-byte UTF-8 characters make 36 bytes and stay 1
// s, 72 bytes stay 2 s.
float toastSeconds(std::string_view text) { return text.size() <= 36 ? 1.f : static_cast<float>(text.size()) / 36.f; }

void showToast(const engine::NodePtr& node, std::string_view text, float dx, std::optional<float> dy)
{
    auto scene = engine::Director::getInstance().getRunningScene();
    // These returns come before removeToast, so a call that can show nothing leaves the present
    // toast up.
    if (!node || text.empty() || !scene)
        return;
    removeToast();
    const float s = Global::scaleFactor;
    const engine::Size window = engine::Director::getInstance().getVisibleSize();

    auto label = engine::Label::create(text, "font/JYT.TTF", 24.f * s);
    const float maxWidth = window.width * 2.f / 3.f;
    // The label is measured unwrapped first, so a short text keeps a tight bubble; only a wider
    // one is wrapped, and its size is read after that.
    if (label->getContentSize().width > maxWidth)
        label->setDimensions({maxWidth, 0.f});
    label->setAnchorPoint({0.5f, 0.5f});
    const engine::Size l = label->getContentSize();

    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/CommonIcon.plist");
    auto bubble = engine::Scale9Sprite::createWithSpriteFrameName("tips.png");
    bubble->setAnchorPoint({0.5f, 0.5f});
    bubble->setPreferredSize({l.width + 30.f * s, l.height + 10.f * s});
    label->setPosition(bubble->getContentSize().width / 2.f, bubble->getContentSize().height / 2.f);
    bubble->addChild(label);

    const engine::Size n = node->getContentSize();
    const engine::Vec2 corner = node->convertToWorldSpace({0.f, 0.f});
    engine::Vec2 centre = corner + engine::Vec2(dx + n.width / 2.f, dy.value_or(40.f * s) + n.height);
    const engine::Size b = bubble->getContentSize();
    const float m = 5.f * s;
    // Each axis is clamped by itself. With a window 960 wide, a bubble 200 wide and a margin of 5,
    // a left edge past 755 puts the centre at 855.
    const engine::Vec2 lowerLeft = centre - engine::Vec2(b.width / 2.f, b.height / 2.f);
    if (lowerLeft.x < m)
        centre.x = m + b.width / 2.f;
    else if (lowerLeft.x > window.width - b.width - m)
        centre.x = window.width - b.width - m + b.width / 2.f;
    if (lowerLeft.y < m)
        centre.y = m + b.height / 2.f;
    else if (lowerLeft.y > window.height - b.height - m)
        centre.y = window.height - b.height - m + b.height / 2.f;
    bubble->setPosition(scene->convertToNodeSpace(centre));

    // Leaving with its scene: removal waits for the frame's end, the scene's own exit goes on.
    std::weak_ptr<engine::Node> weakBubble = bubble;
    bubble->setOnExitCallback([weakBubble] {
        // A bubble that exits late must not clear the handle of a newer one.
        if (Toast.lock() == weakBubble.lock())
            Toast.reset();
        engine::postToMainThread([weakBubble] {
            // By the time this runs the bubble may be destroyed, detached or on stage again; it is
            // removed only when still attached and not running.
            if (auto b = weakBubble.lock(); b && b->getParent() && !b->isRunning())
                b->removeFromParent();
        });
    });
    bubble->runAction(engine::Sequence::create({
        engine::DelayTime::create(toastSeconds(text)),
        engine::FadeOut::create(kFadeSeconds),
        engine::CallFunc::create([weakBubble] {
            if (Toast.lock() == weakBubble.lock())
                Toast.reset();
        }),
        engine::RemoveSelf::create(),
    }));
    scene->addChild(bubble, kToastZ);
    Toast = bubble;

    // The bubble's actions do not remove this layer, so one may remain from a toast that timed
    // out.
    removeToastTouchLayer();
    auto touchLayer = engine::Layer::create();
    auto listener = engine::EventListenerTouchOneByOne::create();
    // Returning false leaves the touch unclaimed, so the button beneath still reacts to it.
    listener->onTouchBegan = [](engine::Touch&) {
        removeToast();
        removeToastTouchLayer();
        return false;
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                                 touchLayer.get());
    scene->addChild(touchLayer, kToastZ + 1);
    ToastTouchLayer = touchLayer;
}

}  // namespace CommonFunc
