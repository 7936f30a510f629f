// A nine-slice sprite: corners kept at their size, edges and middle stretched to the preferred size.
#pragma once
#include "engine/Node.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <memory>
#include <string>

namespace engine {

class Scale9Sprite : public Node {
public:
    // From a frame of a loaded sheet, or (create) from an image file. `capInsets` is the stretched
    // middle in the frame's own pixels, measured from its top-left corner; an empty rectangle takes
    // the middle third each way. The preferred size starts as the frame's size.
    [[nodiscard]] static std::shared_ptr<Scale9Sprite> createWithSpriteFrameName(const std::string& frameName,
                                                                                 Rect capInsets = {});
    [[nodiscard]] static std::shared_ptr<Scale9Sprite> create(const std::string& imagePath, Rect capInsets = {});
    [[nodiscard]] static std::shared_ptr<Scale9Sprite> createWithSpriteFrame(const SpriteFramePtr& frame,
                                                                            Rect capInsets = {});
    Scale9Sprite();

    // A missing frame keeps the size and draws a placeholder box labelled with the name.
    bool setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(const SpriteFramePtr& frame, std::string label = {});
    const SpriteFramePtr& getSpriteFrame() const { return frame_; }

    void setCapInsets(Rect insets)
    {
        capInsets_ = insets;
        dropKeptDraw();
    }
    Rect getCapInsets() const { return capInsets_; }
    // The size the slices fill: the node's content size.
    void setPreferredSize(Size s) { setContentSize(s); }
    Size getPreferredSize() const { return getContentSize(); }
    // The frame's own size (the preferred size when there is no frame).
    Size getOriginalSize() const;
    bool isPlaceholder() const { return !frame_ || !frame_->texture; }

    // The nine pieces for the present size: `dest` in node space (bottom-left origin), `uv` in
    // texture coordinates. Pieces of zero size are left out.
    struct Slice {
        Rect dest;
        Rect uv;
    };
    std::vector<Slice> slices() const;

protected:
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    SpriteFramePtr frame_;
    std::string label_;
    PlaceholderMemo placeholder_;
    Rect capInsets_;
};
using Scale9SpritePtr = std::shared_ptr<Scale9Sprite>;

} // namespace engine
