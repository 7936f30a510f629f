// A text label: TTF text through the backend's fonts, wrapped in a box, aligned, coloured, outlined.
#pragma once
#include "engine/Node.hpp"
#include "engine/TextLayout.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The metrics of the running backend, or the headless rule when none is set yet, so a label laid
// out before the window opens still has a size.
FontMetrics& activeFontMetrics();

class Label : public Node {
public:
    // `fontName`: a font file found through the search paths, a fontconfig family, or empty for the
    // default CJK-capable font. `dimensions` 0 x 0 sizes the label to its text; a width wraps lines.
    [[nodiscard]] static std::shared_ptr<Label> create(std::string_view text = {}, std::string fontName = {},
                                                       float fontSize = 24.f, Size dimensions = {},
                                                       TextHAlign hAlign = TextHAlign::Left,
                                                       TextVAlign vAlign = TextVAlign::Top);
    Label();

    // Each setter lays the text out again at once: the content size is right straight after.
    void setString(std::string_view text);
    const std::string& getString() const { return text_; }
    void setFontName(std::string name);
    const std::string& getFontName() const { return style_.fontName; }
    void setFontSize(float size);
    float getFontSize() const { return style_.size; }
    void setDimensions(Size dimensions);
    Size getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlign a);
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlign a);
    TextVAlign getVerticalAlignment() const { return vAlign_; }
    // The text takes the node's colour (setColor) and opacity; the outline has its own colour.
    void enableOutline(Color4B colour, float thickness);
    void disableOutline();
    bool hasOutline() const { return style_.outline > 0.f; }

    // A caption's place. A single line wider than `width` shrinks to fit, never below the legible
    // floor, and is cut with "..." there; a wrapped label given any width shrinks in its own box,
    // to one line if it can, else until no word is cut and its lines fit. 0 (default): no fit.
    void setMaxWidth(float width);
    float getMaxWidth() const { return maxWidth_; }
    // The floor a fitted caption shrinks to; 0 (the default): kMinFitScale of the font size, and
    // not below kLegibleFontSize. A font size already below the floor is kept.
    void setMinFontSize(float size);
    float getMinFontSize() const { return minFontSize_; }
    // The size the text is laid out and drawn at: the font size, or less when it was fitted.
    float getFittedFontSize() const { return fitted_.size; }
    static constexpr float kLegibleFontSize = 10.f;
    static constexpr float kMinFitScale = 0.6f;

    const TextLayoutResult& getLayout() const { return layout_; }
    size_t getLineCount() const { return layout_.lines.size(); }

protected:
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    void relayout();
    FontStyle fillStyle() const;

    std::string text_;
    FontStyle style_;          // with the outline, as the text is measured
    FontStyle fitted_;         // style_ at the size the text fits its place
    float maxWidth_ = 0.f;
    float minFontSize_ = 0.f;
    Size dimensions_;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    Color4B outlineColour_{0, 0, 0, 255};
    TextLayoutResult layout_;

    // Rendered lines, made on the first draw after a change. A cache only: drawing changes nothing
    // the game can see.
    struct LineTextures {
        std::shared_ptr<Texture> fill;
        std::shared_ptr<Texture> outline;
    };
    mutable std::vector<LineTextures> textures_;
    mutable uint64_t texturesFor_ = 0;   // serial of the renderer they belong to
};

} // namespace engine
