// The guide's spotlight: an inverted clip of a dim layer around a nine-slice hole, a frame and a finger.
#include "guide/GuideSpotlight.hpp"

#include "core/Global.hpp"
#include "engine/Armature.hpp"
#include "engine/Director.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"

#include <algorithm>

namespace {

// Dims the screen through an inverted clip whose stencil is the hole, and puts the frame and the
// finger over it. Drawing and touches share that hole: moving or resizing it changes both what is
// lit and what claims lets through. setClipUI works out a node's box and hands it to
// setClipPosition and setClipSize; setClipPosition also ends the state that setClipNil begins. The
// finger belongs to GuildHelper, so it is asked for anew at each use and may be null or a newer
// one.
constexpr float kMinHole = 75.f;
// The whole difference in width and height: as hole and frame share a centre, the frame stands out
// by half of it, 13.75 x scaleFactor, on each side.
constexpr float kFrameMargin = 27.5f;
constexpr float kCapInset = 50.f;
constexpr uint8_t kDimAlpha = 110;

engine::Scale9SpritePtr nineSlice(const std::string& frameName)
{
    auto sprite = engine::Scale9Sprite::createWithSpriteFrameName(frameName);
    // The insets are measured on the frame image, the same for the hole and the frame.
    const engine::Size natural = sprite->getOriginalSize();
    // An image 120 wide leaves a middle of 20 to stretch; one under 100 gives 0, not a negative
    // width.
    sprite->setCapInsets({kCapInset, kCapInset, std::max(0.f, natural.width - 2 * kCapInset),
                          std::max(0.f, natural.height - 2 * kCapInset)});
    sprite->setAnchorPoint({0.5f, 0.5f});
    return sprite;
}

}  // namespace

std::shared_ptr<GuideSpotlight> GuideSpotlight::create(float fingerScale)
{
    auto spotlight = std::make_shared<GuideSpotlight>();
    // Kept out of the constructor: build calls shared_from_this, which needs a shared_ptr to own
    // the object already.
    spotlight->build(fingerScale);
    return spotlight;
}

void GuideSpotlight::build(float fingerScale)
{
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/introduction.plist");
    hole_ = nineSlice("introductionFrame_BG.png");
    clip_ = engine::ClippingNode::create(hole_);
    clip_->setInverted(true);
    clip_->setAlphaThreshold(0.f);
    addChild(clip_, 0);
    dim_ = engine::LayerColor::create({0, 0, 0, kDimAlpha});
    clip_->addChild(dim_, 0);

    frame_ = nineSlice("introductionFrame.png");
    addChild(frame_, 2);

    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The spotlight owns the listener, so a strong pointer in the callback would make a cycle and
    // neither would be freed.
    std::weak_ptr<GuideSpotlight> weak = std::static_pointer_cast<GuideSpotlight>(shared_from_this());
    listener_->onTouchBegan = [weak](engine::Touch& touch) {
        auto self = weak.lock();
        return self && self->claims(touch.getLocation());
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, dim_.get());

    // The finger must exist before setClipPosition below, which moves it together with hole and
    // frame; the position given here is overwritten by that call.
    arrow = GuildHelper::showFinger(std::static_pointer_cast<engine::Node>(shared_from_this()),
                                    frame_->getPosition(), fingerScale);
    setClipPosition(Global::centerPoint);
}

bool GuideSpotlight::claims(engine::Vec2 p) const
{
    if (!touched_)
        return false;
    for (const engine::Node* n = this; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    // Tested before the hole's visibility, since setClipNil hides the hole too: the other way
    // round every touch would pass.
    if (clipNil_)
        return true;
    if (!hole_->isVisible())
        return false;
    const engine::Rect r = holeRect();
    const bool inside = p.x >= r.getMinX() && p.x <= r.getMaxX() && p.y >= r.getMinY() && p.y <= r.getMaxY();
    return !inside;
}

engine::Rect GuideSpotlight::holeRect() const
{
    const engine::Size s = hole_->getContentSize();
    const engine::Vec2 c = clip_->convertToWorldSpace(hole_->getPosition());
    return {c.x - s.width / 2.f, c.y - s.height / 2.f, s.width, s.height};
}

void GuideSpotlight::setClipSize(float w, float h)
{
    // With scaleFactor 2 the least is 150 and the margin 55: a call with 100 x 300 gives a hole of
    // 150 x 300 and a frame of 205 x 355.
    const float least = kMinHole * Global::scaleFactor;
    w = std::max(w, least);
    h = std::max(h, least);
    const float margin = kFrameMargin * Global::scaleFactor;
    hole_->setPreferredSize({w, h});
    frame_->setPreferredSize({w + margin, h + margin});
}

void GuideSpotlight::placeFinger(engine::Vec2 world) const
{
    auto finger = GuildHelper::currentFinger();
    if (!finger)
        return;
    if (auto* parent = finger->getParent())
        finger->setPosition(parent->convertToNodeSpace(world));
    else
        finger->setPosition(world);
}

void GuideSpotlight::setClipPosition(engine::Vec2 p)
{
    // Undoes what setClipNil hid. Outside that state a move leaves visibility alone, so a frame
    // hidden by VisibleBg or a hidden finger stays hidden.
    if (clipNil_) {
        clipNil_ = false;
        if (auto finger = std::dynamic_pointer_cast<engine::Armature>(GuildHelper::currentFinger())) {
            finger->setVisible(true);
            finger->getAnimation().playWithIndex(0);
        }
        hole_->setVisible(true);
        frame_->setVisible(true);
    }
    position_ = p;
    hole_->setPosition(clip_->convertToNodeSpace(p));
    frame_->setPosition(convertToNodeSpace(p));
    placeFinger(p);
}

void GuideSpotlight::setClipUI(const engine::NodePtr& node, bool finger)
{
    if (!node)
        return;
    // The hole covers the node's box as it stands on the screen, whatever its anchor and its
    // parents' scales: a node anchored at a corner must not put the hole half a size beside it.
    const engine::Size size = node->getContentSize();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    // A 100 x 40 node anchored at its lower left, standing at (200, 300) with scale 2, has corners
    // from 200 to 400 and 300 to 380: the hole is centred on (300, 340) and 200 x 80 large.
    // Minimum and maximum also hold for turned or mirrored nodes.
    for (const engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{size.width, 0}, engine::Vec2{0, size.height},
                                      engine::Vec2{size.width, size.height}}) {
        const engine::Vec2 w = convertToNodeSpace(node->convertToWorldSpace(corner));
        minX = first ? w.x : std::min(minX, w.x);
        minY = first ? w.y : std::min(minY, w.y);
        maxX = first ? w.x : std::max(maxX, w.x);
        maxY = first ? w.y : std::max(maxY, w.y);
        first = false;
    }
    setClipPosition(convertToWorldSpace({(minX + maxX) / 2.f, (minY + maxY) / 2.f}));
    setClipSize(maxX - minX, maxY - minY);
    // Must come after setClipPosition, which shows and restarts the finger when it ends the
    // no-hole state and would undo a hiding done earlier.
    if (auto f = std::dynamic_pointer_cast<engine::Armature>(GuildHelper::currentFinger())) {
        f->setVisible(finger);
        if (!finger)
            f->getAnimation().stop();
    }
}

void GuideSpotlight::hideFinger()
{
    if (auto finger = std::dynamic_pointer_cast<engine::Armature>(GuildHelper::currentFinger())) {
        finger->setVisible(false);
        finger->getAnimation().stop();
    }
}

void GuideSpotlight::setClipNil()
{
    clipNil_ = true;
    hideFinger();
    hole_->setVisible(false);
    frame_->setVisible(false);
}

void GuideSpotlight::setOpacity(uint8_t a) { dim_->setOpacity(a); }

void GuideSpotlight::setMainColor(engine::Color3B colour)
{
    dim_->setColor(colour);
    dim_->setOpacity(0);
}

void GuideSpotlight::VisibleBg(bool show) { frame_->setVisible(show); }

void GuideSpotlight::setArrawPos(float dx, float dy)
{
    if (auto finger = GuildHelper::currentFinger())
        finger->setPosition(finger->getPosition() + engine::Vec2{dx, dy});
}

void GuideSpotlight::remove() { hideFinger(); }

void GuideSpotlight::remove(bool)
{
    hideFinger();
    // Removes whichever finger is current, even one made after this spotlight; the spotlight
    // itself stays on its parent.
    GuildHelper::hideFinger();
}
