// The SDL renderer behind the engine's Renderer: design points to pixels, textures, triangles, clips.
#pragma once
#include "engine/Renderer.hpp"
#include "engine/sdl/SdlFonts.hpp"
#include "engine/sdl/SdlHandles.hpp"

#include <memory>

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
    std::shared_ptr<Texture> fromSurface(SurfacePtr surface);
    SDL_Rect designPixels() const;

    std::shared_ptr<SdlContext> context_;
    SdlFonts& fonts_;
    Size design_;
    Viewport viewport_;
    bool clipEmpty_ = false;
    std::vector<SDL_Vertex> scratch_;
};

} // namespace engine::sdl
