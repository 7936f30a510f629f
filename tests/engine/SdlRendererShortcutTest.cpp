// The software renderer's own routes (pictures decoded straight into their textures, a blended quad
// of one colour filled in bands) draw exactly the pixels SDL's triangles draw.
#include "engine/sdl/SdlFonts.hpp"
#include "engine/sdl/SdlRenderer.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace engine;
using namespace engine::sdl;

namespace {

// Draws each quad of a list twice, once through the game's SdlRenderer and once through bare
// SDL_RenderGeometry, and demands that the two software-rendered surfaces match byte for byte.
// `busyPicture` supplies two PNG files, one with alpha and one without, and each `Quad` says what
// to lay over a backdrop common to both sides. Both surfaces start from the same clear colour and
// take the same steps in the same order: backdrop, clip, quad, flush. Each pass builds its own
// renderers, so no clip or blend mode carries over to the next.
constexpr int kW = 64, kH = 48;

// Pixels that vary in every channel, alpha included, so a rounding difference shows.
SurfacePtr busyPicture(int w, int h, Uint32 format, int seed)
{
    // The format must have 32 bits a pixel, as the loop below copies four bytes for each. A failed
    // creation comes back as an empty pointer.
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    if (!s)
        return s;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The casts to Uint8 wrap at 256, so the values jump about from pixel to pixel: with
            // seed 3, x = 10 and y = 10 give v = 1283 and a red of 3. The blue at x = 1, y = 0 is
            // 7 - 40 = -33, which wraps to 223.
            const int v = x * 37 + y * 91 + seed;
            const Uint32 px = SDL_MapRGBA(s->format, static_cast<Uint8>(v), static_cast<Uint8>(v * 3 + y),
                                          static_cast<Uint8>(x * 7 - v), static_cast<Uint8>(v * 5 + x));
            // Rows are found by `pitch`, since SDL may pad a row beyond its w * 4 bytes.
            std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &px, 4);
        }
    return s;
}

// One case of the comparison. Its corners run bottom left, bottom right, top right, top left, and
// `indices` joins them into two triangles.
struct Quad {
    const char* name;
    bool textured;
    Rect area;   // design points, y up
    Color4B colour;
    BlendMode blend;
    std::optional<Rect> clip;
    std::vector<int> indices;
};

// Whatever is neither Additive nor Multiply counts as alpha blending, so a new engine mode needs
// its own branch here before a quad can use it.
SDL_BlendMode sdlBlend(BlendMode b)
{
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : b == BlendMode::Multiply ? SDL_BLENDMODE_MUL : SDL_BLENDMODE_BLEND;
}

TEST(SdlRendererShortcutTest, PlainQuadsDrawWhatSdlsTrianglesDraw)
{
    ScratchFolder folder;
    const std::string rgbaPath = folder / "rgba.png", rgbPath = folder / "rgb.png";
    SurfacePtr rgba = busyPicture(20, 16, SDL_PIXELFORMAT_RGBA32, 3);
    ASSERT_TRUE(rgba);
    ASSERT_EQ(IMG_SavePNG(rgba.get(), rgbaPath.c_str()), 0);
    SurfacePtr rgbSource = busyPicture(20, 16, SDL_PIXELFORMAT_RGBA32, 11);
    // RGB24 has no alpha channel, so this file covers pictures whose alpha has to be filled in on
    // loading.
    SurfacePtr rgb(SDL_ConvertSurfaceFormat(rgbSource.get(), SDL_PIXELFORMAT_RGB24, 0));
    ASSERT_EQ(IMG_SavePNG(rgb.get(), rgbPath.c_str()), 0);

    const Color4B white{255, 255, 255, 255};
    // Both split the quad along the diagonal from corner 0 to corner 2 but list the second
    // triangle from a different corner, so the result may not hang on one index order.
    const std::vector<int> fan{0, 1, 2, 0, 2, 3}, strip{0, 1, 2, 2, 3, 0};
    // The picture is 20 x 16: an area of that size maps one texel to one pixel, while 30 x 20 has
    // to scale. The full fade spans x from -30 to 100 and y from -40 to 100, past every edge of
    // the 64 x 48 target. The clear fade has alpha 0 and must leave the backdrop as it was.
    const std::vector<Quad> quads{
        {"picture at its size", true, {5, 7, 20, 16}, white, BlendMode::Alpha, std::nullopt, fan},
        {"picture added, clipped", true, {40, 30, 20, 16}, white, BlendMode::Additive, Rect{45, 0, 30, 40}, strip},
        {"picture tinted", true, {10, 20, 20, 16}, {200, 100, 50, 180}, BlendMode::Alpha, std::nullopt, fan},
        {"picture stretched", true, {0, 0, 30, 20}, white, BlendMode::Alpha, std::nullopt, fan},
        {"fade over everything", false, {-30, -40, 130, 140}, {0, 0, 0, 150}, BlendMode::Alpha, std::nullopt, fan},
        {"clear fade", false, {0, 0, kW, kH}, {0, 0, 0, 0}, BlendMode::Alpha, std::nullopt, fan},
        {"tinted panel, clipped", false, {3, 4, 50, 30}, {255, 236, 196, 77}, BlendMode::Alpha, Rect{10, 0, 20, 25}, strip},
        {"added glow", false, {8, 9, 40, 30}, {90, 40, 200, 130}, BlendMode::Additive, std::nullopt, fan},
        {"multiplied shade", false, {1, 2, 60, 40}, {120, 200, 60, 210}, BlendMode::Multiply, std::nullopt, strip},
    };

    for (const std::string& path : {rgbaPath, rgbPath}) {
        for (const Quad& q : quads) {
            SCOPED_TRACE(std::string(q.name) + " with " + path);
            // Ours: the game's renderer on its off-screen picture.
            SdlFonts fonts;
            auto ours = std::make_shared<SdlContext>();
            ours->target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
            ours->renderer = SDL_CreateSoftwareRenderer(ours->target);
            ASSERT_TRUE(ours->renderer);
            SdlRenderer renderer(ours, fonts, Size{kW, kH});
            auto texture = renderer.loadTexture(path);
            ASSERT_TRUE(texture);
            auto backdrop = renderer.loadTexture(rgbaPath);

            // SDL's: the same triangles through SDL_RenderGeometry, the picture read by SDL_image.
            SurfacePtr theirsTarget(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32));
            SDL_Renderer* theirs = SDL_CreateSoftwareRenderer(theirsTarget.get());
            ASSERT_TRUE(theirs);
            SurfacePtr decoded(IMG_Load(path.c_str()));
            // Brings the picture to the target's byte order; for the RGB file this also sets every
            // alpha to 255.
            SurfacePtr decodedRgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
            TexturePtr theirTexture(SDL_CreateTextureFromSurface(theirs, decodedRgba.get()));
            SurfacePtr backdropPixels(IMG_Load(rgbaPath.c_str()));
            TexturePtr theirBackdrop(SDL_CreateTextureFromSurface(theirs, backdropPixels.get()));

            // Design points have y up but a picture's rows run down, so the lower corners take v =
            // 1 and the upper ones v = 0.
            auto corners = [](const Rect& r, Color4B c) {
                return std::vector<Vertex>{{{r.getMinX(), r.getMinY()}, c, {0, 1}},
                                           {{r.getMaxX(), r.getMinY()}, c, {1, 1}},
                                           {{r.getMaxX(), r.getMaxY()}, c, {1, 0}},
                                           {{r.getMinX(), r.getMaxY()}, c, {0, 0}}};
            };
            // Turns y over for SDL, whose origin is the top left: an area from y = 7 to 23 lands
            // between 41 and 25.
            auto toSdl = [](const std::vector<Vertex>& vs) {
                std::vector<SDL_Vertex> out;
                for (const Vertex& v : vs)
                    out.push_back({{v.pos.x, kH - v.pos.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.uv.x, v.uv.y}});
                return out;
            };
            // A busy backdrop under a tinted copy, so the quad blends over varied pixels.
            const auto under = corners(Rect{0, 0, kW, kH}, {230, 210, 190, 200});
            const auto quad = corners(q.area, q.colour);

            renderer.beginFrame({10, 20, 30, 255});
            renderer.drawTriangles(backdrop.get(), std::span<const Vertex>(under), std::span<const int>(fan), BlendMode::Alpha, false);
            if (q.clip)
                renderer.pushClip(*q.clip);
            renderer.drawTriangles(q.textured ? texture.get() : nullptr, std::span<const Vertex>(quad), std::span<const int>(q.indices), q.blend, false);
            if (q.clip)
                renderer.popClip();
            renderer.endFrame();
            // SDL may still hold queued draw calls; the flush carries them out before the
            // surface's memory is read directly below.
            SDL_RenderFlush(ours->renderer);

            SDL_SetRenderDrawColor(theirs, 10, 20, 30, 255);
            SDL_RenderClear(theirs);
            const auto sdlUnder = toSdl(under), sdlQuad = toSdl(quad);
            SDL_SetTextureBlendMode(theirBackdrop.get(), SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(theirs, theirBackdrop.get(), sdlUnder.data(), 4, fan.data(), 6);
            if (q.clip) {
                // SDL wants the top edge: the clip {45, 0, 30, 40} gets y = 48 - 40 = 8 and keeps
                // its height. It is set after the backdrop is drawn, so only the quad is cut, as
                // on the other side.
                const SDL_Rect c{static_cast<int>(q.clip->getMinX()), static_cast<int>(kH - q.clip->getMaxY()),
                                 static_cast<int>(q.clip->size.width), static_cast<int>(q.clip->size.height)};
                SDL_RenderSetClipRect(theirs, &c);
            }
            // SDL_RenderGeometry takes the blend mode from the texture if there is one, and from
            // the renderer's draw state if not.
            if (q.textured)
                SDL_SetTextureBlendMode(theirTexture.get(), sdlBlend(q.blend));
            else
                SDL_SetRenderDrawBlendMode(theirs, sdlBlend(q.blend));
            SDL_RenderGeometry(theirs, q.textured ? theirTexture.get() : nullptr, sdlQuad.data(), 4, q.indices.data(), 6);
            SDL_RenderFlush(theirs);

            // Counts rows, not pixels, so 48 is the worst result. Only the kW * 4 bytes of pixels
            // in a row are compared, leaving out any padding behind them.
            int differing = 0;
            for (int y = 0; y < kH; ++y)
                differing += std::memcmp(static_cast<Uint8*>(ours->target->pixels) + y * ours->target->pitch,
                                         static_cast<Uint8*>(theirsTarget->pixels) + y * theirsTarget->pitch, kW * 4)
                             != 0;
            EXPECT_EQ(differing, 0) << "rows differ";
            SDL_DestroyRenderer(theirs);
        }
    }
}

} // namespace
