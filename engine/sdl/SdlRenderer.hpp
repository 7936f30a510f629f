// The SDL renderer behind the engine's Renderer: design points to pixels, textures, triangles, clips.
#pragma once
#include "engine/Renderer.hpp"
#include "engine/sdl/SdlFonts.hpp"
#include "engine/sdl/SdlHandles.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine::sdl {

// The SDL renderer and what it draws into, owned by the backend. Its textures only watch it: SDL
// frees a renderer's textures with the renderer, so a texture outliving it must not free itself.
struct SdlContext {
    SDL_Window* window = nullptr;      // null off screen
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* target = nullptr;     // the off-screen picture; null with a window
    bool videoStarted = false;
    ~SdlContext();
};

// Where the design area sits in the output: letterboxed, centred, y flipped.
struct Viewport {
    float scale = 1.f;
    float offsetX = 0.f, offsetY = 0.f;
    Size design{640.f, 960.f};

    SDL_FPoint toPixels(Vec2 p) const
    {
        return {offsetX + p.x * scale, offsetY + (design.height - p.y) * scale};
    }
    Vec2 toDesign(float px, float py) const
    {
        return {(px - offsetX) / scale, design.height - (py - offsetY) / scale};
    }
    // The fit of `design` into an output of w x h pixels.
    static Viewport fit(Size design, int w, int h);
};

class SdlRenderer : public Renderer {
public:
    SdlRenderer(std::shared_ptr<SdlContext> context, SdlFonts& fonts, Size design);

    // A window's renderer leaves out a frame that draws exactly what is on screen already: without
    // vsync a still screen would otherwise rasterise the same picture 60 times a second. Off screen
    // every frame is drawn, for the screenshot.
    void setSkipsUnchangedFrames(bool on) { skipsUnchanged_ = on; }
    // The screen lost what it showed (uncovered, resized, restored): the next frame is drawn.
    void invalidate() { invalidated_ = true; }
    // Whether the frame just ended was left out (nothing to present).
    bool frameSkipped() const { return skipped_; }
    // Frames drawn since the renderer was made.
    uint64_t framesDrawn() const { return framesDrawn_; }
    // Draws the frame on screen again when the last one was left out (before reading its pixels).
    void redrawShown();

    std::shared_ptr<Texture> loadTexture(const std::string& path) override;
    std::shared_ptr<Texture> renderText(const FontStyle& style, std::string_view utf8) override;
    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                       BlendMode blend, bool grey) override;
    void beginFrame(Color4B clearColour) override;
    void endFrame() override;

    const Viewport& viewport() const { return viewport_; }
    // Re-reads the output size (after the window was resized).
    void updateViewport();
    SDL_Renderer* sdl() const { return context_->renderer; }

protected:
    void applyClip(const std::optional<Rect>& worldRect) override;

private:
    // One draw of the frame, kept until the frame ends; the texture stays alive until then.
    struct Command {
        std::shared_ptr<const Texture> keep;
        SDL_Texture* texture = nullptr;
        uint64_t textureSerial = 0;   // stands for the texture when frames are compared
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_ScaleMode scale = SDL_ScaleModeLinear;
        SDL_Rect clip{};
        size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        bool sameDraw(const Command& o) const;
    };
    struct Frame {
        SDL_Rect area{};
        Color4B clear;
        std::vector<Command> commands;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        bool sameDraw(const Frame& o) const;
        void clearAll();
    };

    // `source` decodes the same pixels again when a grey copy is asked for.
    std::shared_ptr<Texture> fromSurface(SurfacePtr surface, std::function<SurfacePtr()> source);
    bool decodesInPlace();
    void fillBlended(const SDL_Rect& quad, const SDL_Rect& clip, SDL_Color colour, SDL_BlendMode blend);
    std::shared_ptr<Texture> loadPngInPlace(const std::string& path);
    SDL_Rect designPixels() const;
    void replay(const Frame& frame);

    std::shared_ptr<SdlContext> context_;
    SdlFonts& fonts_;
    Size design_;
    Viewport viewport_;
    bool clipEmpty_ = false;
    SDL_Rect clip_{};
    Frame frame_;   // being drawn
    Frame shown_;   // on screen
    bool skipsUnchanged_ = false;
    bool invalidated_ = true;
    bool skipped_ = false;
    bool inPlaceKnown_ = false, inPlace_ = false;
    SurfacePtr band_;   // rows of one colour, blitted for a blended quad
    uint64_t framesDrawn_ = 0;
};

} // namespace engine::sdl
