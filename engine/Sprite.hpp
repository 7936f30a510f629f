// A sprite: a frame of a sheet or a whole image, with the looks the game switches (grey, tint, flips).
#pragma once
#include "engine/Node.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct PlaceholderLook;

// What a stand-in was last drawn with, kept by its node: drawn again by the same renderer with the
// same label and size, it skips the look-up of its colour and written lines.
struct PlaceholderMemo {
    uint64_t serial = 0;
    const void* fonts = nullptr;
    Size size;
    std::string label;
    std::shared_ptr<const PlaceholderLook> look;
};

// Draws the stand-in for missing art: a box of `size` in a colour of its own (from the label, so
// the same name is always the same colour), a darker border, and the label written across it.
// The label reads upright whatever turns or mirrors the box, each line on a dark strip so it stays
// readable where stand-ins overlap. `grey` draws it in greys, as a locked item's art would be.
void drawPlaceholder(Renderer& renderer, const DrawState& state, Size size, std::string_view label, bool grey = false,
                     PlaceholderMemo* memo = nullptr);

// The stand-in's own colour for a label.
Color3B placeholderColour(std::string_view label);

// The colour halfway between white and `tint`: multiplying by it tints at half strength, so the
// art still shows through a hit or freeze look.
Color3B halfStrength(Color3B tint);

class Sprite : public Node {
public:
    static constexpr Size kDefaultPlaceholderSize{80.f, 80.f};

    // An empty sprite (no frame): draws nothing until given one.
    [[nodiscard]] static std::shared_ptr<Sprite> create();
    // From an image file found through the search paths; a missing image draws a placeholder of
    // `placeholderSize`.
    [[nodiscard]] static std::shared_ptr<Sprite> create(const std::string& imagePath,
                                                        Size placeholderSize = kDefaultPlaceholderSize);
    // From a frame of a loaded sheet; a missing frame draws a placeholder of `placeholderSize`.
    [[nodiscard]] static std::shared_ptr<Sprite> createWithSpriteFrameName(const std::string& frameName,
                                                                           Size placeholderSize = kDefaultPlaceholderSize);
    [[nodiscard]] static std::shared_ptr<Sprite> createWithSpriteFrame(const SpriteFramePtr& frame);
    Sprite();

    // Takes the frame's size. A missing name keeps the sprite showing a placeholder of the declared
    // size under that name; returns whether the frame was found.
    bool setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(const SpriteFramePtr& frame);
    const SpriteFramePtr& getSpriteFrame() const { return frame_; }
    // Replaces the picture by a whole image; false (placeholder) when it is missing.
    bool setTexture(const std::string& imagePath);
    // True while the sprite stands in for missing art.
    bool isPlaceholder() const;
    const std::string& getPlaceholderLabel() const { return label_; }
    void setPlaceholderSize(Size s);
    Size getPlaceholderSize() const { return placeholderSize_; }

    // Looks --------------------------------------------------------------------------------
    // Sets the sampling of the sprite's texture (shared by every sprite of that texture).
    void setNearestFilter(bool on);
    // Greyscale, for locked items.
    void setGrey(bool on)
    {
        grey_ = on;
        dropKeptDraw();
    }
    bool isGrey() const { return grey_; }
    // A tint at half strength over the node's own colour (hit and freeze looks); nullopt ends it.
    void setHalfTint(std::optional<Color3B> tint)
    {
        halfTint_ = tint;
        dropKeptDraw();
    }
    std::optional<Color3B> getHalfTint() const { return halfTint_; }
    void setFlippedX(bool on)
    {
        flipX_ = on;
        dropKeptDraw();
    }
    bool isFlippedX() const { return flipX_; }
    void setFlippedY(bool on)
    {
        flipY_ = on;
        dropKeptDraw();
    }
    bool isFlippedY() const { return flipY_; }
    void setBlendMode(BlendMode b)
    {
        blend_ = b;
        dropKeptDraw();
    }
    BlendMode getBlendMode() const { return blend_; }

    // What a draw uses: the texture (null for none or a placeholder) and its coordinates with
    // the flips applied. ProgressTimer draws its sprite through these.
    const Texture* getTexture() const;
    Rect getTextureUv() const;
    // The colour a draw multiplies by, for a given displayed colour and opacity.
    Color4B drawColour(Color3B displayed, uint8_t opacity) const;

protected:
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    SpriteFramePtr frame_;
    std::string label_;           // the frame name or image path asked for; a placeholder shows it
    PlaceholderMemo placeholder_;
    Size placeholderSize_ = kDefaultPlaceholderSize;
    bool grey_ = false;
    std::optional<Color3B> halfTint_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};
using SpritePtr = std::shared_ptr<Sprite>;

} // namespace engine
