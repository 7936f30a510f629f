// The guide's spotlight: the screen dimmed but for a hole with a frame and the finger on it. Touches
// inside the hole go through to what lies below; every other touch is swallowed.
#pragma once
#include "engine/ClippingNode.hpp"
#include "engine/Events.hpp"
#include "engine/Layer.hpp"
#include "engine/Scale9Sprite.hpp"

#include <memory>

class GuideSpotlight : public engine::Layer {
public:
    // Made by GuildHelper::showClipUI: the hole, the frame and the module's finger at `fingerScale`,
    // all at the screen centre and at their images' own sizes. The caller adds it to a parent.
    [[nodiscard]] static std::shared_ptr<GuideSpotlight> create(float fingerScale);

    // Sizes in points, each raised to at least 75 x scaleFactor; the frame is 27.5 x scaleFactor larger.
    void setClipSize(float w, float h);
    // Moves hole, frame and finger to the world point `p`; after setClipNil it shows them again first.
    void setClipPosition(engine::Vec2 p);
    // Puts the hole over `node`: centred on its box as drawn on the screen (any anchor, the node's and
    // its parents' scales) and as large, so a touch anywhere on the node passes; the finger shows only
    // when `finger` is true.
    void setClipUI(const engine::NodePtr& node, bool finger);
    // No hole: the whole screen is dimmed and every touch swallowed.
    void setClipNil();
    // The finger hidden and stopped.
    void hideFinger();
    void setOpacity(uint8_t a);
    // The dim layer takes the colour at opacity 0: nothing is darkened, the touch rule stays.
    void setMainColor(engine::Color3B colour);
    // Off: the spotlight takes no touch at all.
    void setTouched(bool on) { touched_ = on; }
    // Shows the frame when true, hides it otherwise.
    void VisibleBg(bool show = false);
    // Moves the finger from where it is.
    void setArrawPos(float dx, float dy);
    // The finger hidden and stopped; remove(true) (any argument) also takes it away for good.
    void remove();
    void remove(bool);

    // Whether the touch rule claims a touch starting at the world point `p` (it is then swallowed).
    [[nodiscard]] bool claims(engine::Vec2 p) const;
    // The hole's rectangle in world points.
    [[nodiscard]] engine::Rect holeRect() const;
    [[nodiscard]] bool isClipNil() const { return clipNil_; }

    // The finger made with this spotlight (the module may have replaced it since).
    engine::NodePtr arrow;
    const engine::Scale9SpritePtr& hole() const { return hole_; }
    const engine::Scale9SpritePtr& frame() const { return frame_; }
    const std::shared_ptr<engine::LayerColor>& dimLayer() const { return dim_; }

private:
    void build(float fingerScale);
    void placeFinger(engine::Vec2 world) const;

    std::shared_ptr<engine::ClippingNode> clip_;
    std::shared_ptr<engine::LayerColor> dim_;
    engine::Scale9SpritePtr hole_;
    engine::Scale9SpritePtr frame_;
    std::shared_ptr<engine::EventListenerTouchOneByOne> listener_;
    engine::Vec2 position_;
    bool clipNil_ = false;
    bool touched_ = true;
};
using GuideSpotlightPtr = std::shared_ptr<GuideSpotlight>;
