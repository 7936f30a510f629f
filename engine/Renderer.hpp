// The drawing interface nodes draw through; one implementation per backend (SDL, null).
#pragma once
#include "engine/Types.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class BlendMode { Alpha, Additive, Multiply };

// A loaded image in the backend's own form. Sizes are in pixels.
class Texture {
public:
    virtual ~Texture() = default;
    int width() const { return width_; }
    int height() const { return height_; }
    // Nearest-pixel sampling instead of smooth (pixel art, tiles that must not bleed). It belongs
    // to the texture, so every sprite drawing it samples the same way.
    void setNearestFilter(bool on) { nearest_ = on; }
    bool isNearestFilter() const { return nearest_; }

protected:
    Texture(int w, int h) : width_(w), height_(h) {}

private:
    int width_;
    int height_;
    bool nearest_ = false;
};

struct Vertex {
    Vec2 pos;        // world design points, origin bottom-left, y up
    Color4B color;   // multiplies the texture (or is the colour when there is none)
    Vec2 uv;         // texture coordinates 0..1, v down as images are stored
};

struct FontStyle {
    std::string fontName;   // a font file, a fontconfig family, or empty for the default CJK-capable font
    float size = 24.f;      // design points
    float outline = 0.f;    // outline thickness in points, 0 for none
    bool operator==(const FontStyle&) const = default;
};

// Text measuring, available headless too so layouts come out the same everywhere.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // Width and height of one line of UTF-8 text, in design points.
    virtual Size measure(const FontStyle& style, std::string_view utf8) = 0;
    virtual float lineHeight(const FontStyle& style) = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // nullptr when the file is missing or unreadable; callers draw a placeholder then.
    virtual std::shared_ptr<Texture> loadTexture(const std::string& path) = 0;
    // A white, antialiased line of text; the caller tints it. nullptr for empty text.
    virtual std::shared_ptr<Texture> renderText(const FontStyle& style, std::string_view utf8) = 0;

    // Draws indexed triangles. `texture` may be null for flat colour. `grey` draws the texture in
    // greyscale (locked items).
    virtual void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                               std::span<const int> indices, BlendMode blend, bool grey = false) = 0;

    virtual void beginFrame(Color4B clearColour) = 0;
    virtual void endFrame() = 0;

    // Clip rectangles in world design points; nested clips intersect.
    void pushClip(const Rect& worldRect);
    void popClip();
    std::optional<Rect> currentClip() const;

    int drawCallsThisFrame() const { return drawCalls_; }
    // Stand-ins for missing art drawn this frame (a drawn screen has none), and the labels of the
    // first few.
    int placeholdersThisFrame() const { return placeholders_; }
    const std::vector<std::string>& placeholderLabelsThisFrame() const { return placeholderLabels_; }
    void countPlaceholder(std::string_view label)
    {
        if (++placeholders_ <= kPlaceholderLabels)
            placeholderLabels_.emplace_back(label);
    }
    // A renderer whose frame is nothing but these counts (the headless one): a subtree that did not
    // change since it last drew counts the same calls again instead of being walked.
    bool keepsOnlyCounts() const { return keepsOnlyCounts_; }
    void countKeptCalls(int calls) { drawCalls_ += calls; }
    // Distinct for every renderer made in this run, so a cache never hands one renderer's texture to another.
    uint64_t serial() const { return serial_; }

protected:
    virtual void applyClip(const std::optional<Rect>& worldRect) = 0;
    void countDrawCall() { ++drawCalls_; }
    void setKeepsOnlyCounts(bool on) { keepsOnlyCounts_ = on; }
    void resetDrawCalls()
    {
        drawCalls_ = 0;
        placeholders_ = 0;
        placeholderLabels_.clear();
    }

private:
    static uint64_t nextSerial();

    std::vector<Rect> clips_;
    int drawCalls_ = 0;
    bool keepsOnlyCounts_ = false;
    static constexpr int kPlaceholderLabels = 8;
    int placeholders_ = 0;
    std::vector<std::string> placeholderLabels_;
    uint64_t serial_ = nextSerial();
};

// Convenience: a flat or textured quad from four corners (bottom-left, bottom-right, top-right, top-left).
void drawQuad(Renderer& renderer, const Texture* texture, const Vec2 corners[4], Color4B colour,
              BlendMode blend = BlendMode::Alpha, Rect uv = Rect(0, 0, 1, 1), bool grey = false);

} // namespace engine
