// SdlRenderer: SDL_RenderGeometry for every triangle, clip rectangles, greyscale copies on demand.
#include "engine/sdl/SdlRenderer.hpp"

#include "engine/Log.hpp"

#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace engine::sdl {
namespace {

uint64_t nextTextureSerial()
{
    static uint64_t next = 0;
    return ++next;
}

// Decodes a texture's pixels again (the file read anew, the text rendered anew): the decoded
// surface goes once the texture exists, and only a grey copy ever needs it again.
using PixelSource = std::function<SurfacePtr()>;

SurfacePtr asRgba(SurfacePtr surface)
{
    if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32)
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
    return surface;
}

class SdlTexture : public Texture, public std::enable_shared_from_this<SdlTexture> {
public:
    SdlTexture(const std::shared_ptr<SdlContext>& ctx, TexturePtr tex, int width, int height, PixelSource source)
        : Texture(width, height), context_(ctx), texture_(std::move(tex)), source_(std::move(source))
    {
    }
    // Distinct for every texture made in this run: a freed texture's address may come back, its serial never.
    uint64_t serial() const { return serial_; }
    ~SdlTexture() override
    {
        // A closed renderer has freed its textures already; freeing them again would crash.
        if (context_.expired()) {
            (void)texture_.release();
            (void)grey_.release();
        }
    }

    // True when `ctx` made this texture and still runs.
    bool madeBy(const SdlContext* ctx) const
    {
        auto live = context_.lock();
        return live && live.get() == ctx;
    }
    SDL_Texture* colour() const { return texture_.get(); }

    // The greyscale copy locked items draw with, made the first time one is drawn (only while the
    // renderer that made this texture draws, so the source's fonts are there too).
    SDL_Texture* grey() const
    {
        if (grey_ || greyFailed_)
            return grey_.get();
        auto live = context_.lock();
        SurfacePtr copy = live && source_ ? asRgba(source_()) : nullptr;
        if (live && copy && SDL_LockSurface(copy.get()) == 0) {
            for (int y = 0; y < copy->h; ++y) {
                auto* row = static_cast<Uint8*>(copy->pixels) + static_cast<ptrdiff_t>(y) * copy->pitch;
                for (int x = 0; x < copy->w; ++x) {
                    Uint8* p = row + x * 4;   // R, G, B, A in memory order
                    const auto l = static_cast<Uint8>((p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000);
                    p[0] = p[1] = p[2] = l;
                }
            }
            SDL_UnlockSurface(copy.get());
            grey_.reset(SDL_CreateTextureFromSurface(live->renderer, copy.get()));
        }
        if (!grey_)
            logError("renderer: cannot make the grey copy of a texture");
        greyFailed_ = !grey_;
        return grey_.get();
    }

private:
    // Weak: closing the backend closes its window even while caches still hold its textures,
    // which then draw nothing.
    std::weak_ptr<SdlContext> context_;
    TexturePtr texture_;
    PixelSource source_;
    mutable TexturePtr grey_;
    mutable bool greyFailed_ = false;
    uint64_t serial_ = nextTextureSerial();
};

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b)
{
    return a.position.x == b.position.x && a.position.y == b.position.y && a.color.r == b.color.r && a.color.g == b.color.g
           && a.color.b == b.color.b && a.color.a == b.color.a && a.tex_coord.x == b.tex_coord.x
           && a.tex_coord.y == b.tex_coord.y;
}

SDL_BlendMode toSdl(BlendMode b)
{
    switch (b) {
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply: return SDL_BLENDMODE_MUL;
    case BlendMode::Alpha: break;
    }
    return SDL_BLENDMODE_BLEND;
}

// The pixel rectangle a quad covers when it is two triangles over the corners of an axis-aligned
// rectangle with whole-pixel edges.
std::optional<SDL_Rect> quadArea(const SDL_Vertex* v, size_t count, const int* idx, size_t indexCount)
{
    if (count != 4 || indexCount != 6)
        return std::nullopt;
    float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
    for (size_t i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        x1 = std::max(x1, v[i].position.x);
        y1 = std::max(y1, v[i].position.y);
    }
    if (x0 != std::floor(x0) || y0 != std::floor(y0) || x1 != std::floor(x1) || y1 != std::floor(y1) || x0 == x1
        || y0 == y1 || std::abs(x0) > 1e6f || std::abs(y0) > 1e6f || std::abs(x1) > 1e6f || std::abs(y1) > 1e6f)
        return std::nullopt;
    int corners = 0;
    for (size_t i = 0; i < 4; ++i) {
        const bool right = v[i].position.x == x1, bottom = v[i].position.y == y1;
        if ((!right && v[i].position.x != x0) || (!bottom && v[i].position.y != y0))
            return std::nullopt;
        corners |= 1 << ((right ? 1 : 0) + (bottom ? 2 : 0));
    }
    if (corners != 0xF)
        return std::nullopt;
    // Two triangles of three corners each, sharing two opposite corners.
    int first = 0, second = 0;
    for (size_t k = 0; k < 6; ++k) {
        if (idx[k] < 0 || idx[k] > 3)
            return std::nullopt;
        (k < 3 ? first : second) |= 1 << idx[k];
    }
    const int shared = first & second;
    if (__builtin_popcount(static_cast<unsigned>(first)) != 3 || __builtin_popcount(static_cast<unsigned>(second)) != 3
        || __builtin_popcount(static_cast<unsigned>(shared)) != 2)
        return std::nullopt;
    const int a = __builtin_ctz(static_cast<unsigned>(shared)), b = 31 - __builtin_clz(static_cast<unsigned>(shared));
    if (v[a].position.x == v[b].position.x || v[a].position.y == v[b].position.y)
        return std::nullopt;
    return SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

bool uniformColour(const SDL_Vertex* v)
{
    for (size_t i = 1; i < 4; ++i)
        if (v[i].color.r != v[0].color.r || v[i].color.g != v[0].color.g || v[i].color.b != v[0].color.b
            || v[i].color.a != v[0].color.a)
            return false;
    return true;
}

} // namespace

SdlContext::~SdlContext()
{
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    if (target)
        SDL_FreeSurface(target);
    if (videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Viewport Viewport::fit(Size design, int w, int h)
{
    Viewport v;
    v.design = design;
    if (w <= 0 || h <= 0 || design.width <= 0.f || design.height <= 0.f)
        return v;
    v.scale = std::min(static_cast<float>(w) / design.width, static_cast<float>(h) / design.height);
    v.offsetX = (static_cast<float>(w) - design.width * v.scale) * 0.5f;
    v.offsetY = (static_cast<float>(h) - design.height * v.scale) * 0.5f;
    return v;
}

SdlRenderer::SdlRenderer(std::shared_ptr<SdlContext> context, SdlFonts& fonts, Size design)
    : context_(std::move(context)), fonts_(fonts), design_(design)
{
    updateViewport();
}

void SdlRenderer::updateViewport()
{
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(context_->renderer, &w, &h) != 0) {
        w = static_cast<int>(design_.width);
        h = static_cast<int>(design_.height);
    }
    viewport_ = Viewport::fit(design_, w, h);
}

std::shared_ptr<Texture> SdlRenderer::fromSurface(SurfacePtr surface, std::function<SurfacePtr()> source)
{
    surface = asRgba(std::move(surface));
    if (!surface)
        return nullptr;
    TexturePtr tex(SDL_CreateTextureFromSurface(context_->renderer, surface.get()));
    if (!tex) {
        logError(std::string("renderer: cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    return std::make_shared<SdlTexture>(context_, std::move(tex), surface->w, surface->h, std::move(source));
}

bool SdlRenderer::decodesInPlace()
{
    if (!inPlaceKnown_) {
        inPlaceKnown_ = true;
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(context_->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
            for (Uint32 i = 0; i < info.num_texture_formats; ++i)
                inPlace_ = inPlace_ || info.texture_formats[i] == SDL_PIXELFORMAT_RGBA32;
    }
    return inPlace_;
}

// A software texture is a picture in memory: an 8-bit PNG is decoded straight into it, so no
// decoded copy sits beside it while a sheet loads. Anything else takes the general path.
std::shared_ptr<Texture> SdlRenderer::loadPngInPlace(const std::string& path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return nullptr;
    const bool plain = !(png.format & (PNG_FORMAT_FLAG_LINEAR | PNG_FORMAT_FLAG_COLORMAP))
                       && (png.format & PNG_FORMAT_FLAG_COLOR) && png.width > 0 && png.height > 0;
    const int w = static_cast<int>(png.width), h = static_cast<int>(png.height);
    TexturePtr tex(plain ? SDL_CreateTexture(context_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h)
                         : nullptr);
    void* pixels = nullptr;
    int pitch = 0;
    if (!tex || SDL_LockTexture(tex.get(), nullptr, &pixels, &pitch) != 0) {
        png_image_free(&png);
        return nullptr;
    }
    png.format = PNG_FORMAT_RGBA;
    const bool read = png_image_finish_read(&png, nullptr, pixels, pitch, nullptr) != 0;
    SDL_UnlockTexture(tex.get());
    png_image_free(&png);
    if (!read)
        return nullptr;
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    return std::make_shared<SdlTexture>(context_, std::move(tex), w, h, [path] { return SurfacePtr(IMG_Load(path.c_str())); });
}

std::shared_ptr<Texture> SdlRenderer::loadTexture(const std::string& path)
{
    if (decodesInPlace())
        if (auto t = loadPngInPlace(path))
            return t;
    SurfacePtr s(IMG_Load(path.c_str()));
    if (!s)
        return nullptr;
    return fromSurface(std::move(s), [path] { return SurfacePtr(IMG_Load(path.c_str())); });
}

std::shared_ptr<Texture> SdlRenderer::renderText(const FontStyle& style, std::string_view utf8)
{
    return fromSurface(fonts_.renderLine(style, utf8),
                       [fonts = &fonts_, style, text = std::string(utf8)] { return fonts->renderLine(style, text); });
}

void SdlRenderer::drawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                                BlendMode blend, bool grey)
{
    if (clipEmpty_ || vertices.empty() || indices.empty())
        return;
    Command c;
    c.blend = toSdl(blend);
    c.clip = clip_;
    if (texture) {
        const auto* st = dynamic_cast<const SdlTexture*>(texture);
        // A texture of another renderer (one that has since closed) would be an SDL error.
        if (!st || !st->madeBy(context_.get()))
            return;
        c.texture = grey ? st->grey() : st->colour();
        if (!c.texture)
            c.texture = st->colour();
        c.keep = st->shared_from_this();
        c.textureSerial = st->serial() * 2 + (c.texture == st->colour() ? 0 : 1);
        c.scale = texture->isNearestFilter() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    }
    c.firstVertex = frame_.vertices.size();
    c.vertexCount = vertices.size();
    for (const Vertex& v : vertices) {
        SDL_Vertex out;
        out.position = viewport_.toPixels(v.pos);
        out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        out.tex_coord = SDL_FPoint{v.uv.x, v.uv.y};
        frame_.vertices.push_back(out);
    }
    c.firstIndex = frame_.indices.size();
    c.indexCount = indices.size();
    frame_.indices.insert(frame_.indices.end(), indices.begin(), indices.end());
    frame_.commands.push_back(std::move(c));
    countDrawCall();
}

bool SdlRenderer::Command::sameDraw(const Command& o) const
{
    return textureSerial == o.textureSerial && blend == o.blend && scale == o.scale && sameRect(clip, o.clip)
           && firstVertex == o.firstVertex && vertexCount == o.vertexCount && firstIndex == o.firstIndex
           && indexCount == o.indexCount;
}

bool SdlRenderer::Frame::sameDraw(const Frame& o) const
{
    if (!sameRect(area, o.area) || !(clear == o.clear) || commands.size() != o.commands.size()
        || vertices.size() != o.vertices.size() || indices != o.indices)
        return false;
    for (size_t i = 0; i < commands.size(); ++i)
        if (!commands[i].sameDraw(o.commands[i]))
            return false;
    for (size_t i = 0; i < vertices.size(); ++i)
        if (!sameVertex(vertices[i], o.vertices[i]))
            return false;
    return true;
}

void SdlRenderer::Frame::clearAll()
{
    commands.clear();
    vertices.clear();
    indices.clear();
}

void SdlRenderer::replay(const Frame& frame)
{
    SDL_Renderer* r = context_->renderer;
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    // Letterbox bars black, the design area in the scene's clear colour.
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawColor(r, frame.clear.r, frame.clear.g, frame.clear.b, frame.clear.a);
    SDL_RenderFillRect(r, &frame.area);
    for (const Command& c : frame.commands) {
        SDL_RenderSetClipRect(r, &c.clip);
        if (c.texture) {
            SDL_SetTextureBlendMode(c.texture, c.blend);
            SDL_SetTextureScaleMode(c.texture, c.scale);
        } else {
            SDL_SetRenderDrawBlendMode(r, c.blend);
        }
        const SDL_Vertex* v = frame.vertices.data() + c.firstVertex;
        const int* idx = frame.indices.data() + c.firstIndex;
        const auto quad = context_->target && !c.texture ? quadArea(v, c.vertexCount, idx, c.indexCount) : std::nullopt;
        int failed = 0;
        if (quad && !c.texture && c.blend != SDL_BLENDMODE_NONE && uniformColour(v))
            fillBlended(*quad, c.clip, v[0].color, c.blend);
        else
            failed = SDL_RenderGeometry(r, c.texture, v, static_cast<int>(c.vertexCount), idx, static_cast<int>(c.indexCount));
        if (failed != 0) {
            static bool told = false;
            if (!told) {
                told = true;
                logError(std::string("renderer: drawing failed: ") + SDL_GetError());
            }
        }
    }
    SDL_RenderFlush(r);
}

// What the software renderer does for a blended triangle of one colour, one band of rows at a time:
// it fills a scratch picture the size of the triangle's bounds and blits it; a full-screen fade
// would need a full-screen scratch for each of its two triangles, every frame.
void SdlRenderer::fillBlended(const SDL_Rect& quad, const SDL_Rect& clip, SDL_Color colour, SDL_BlendMode blend)
{
    SDL_Surface* target = context_->target;
    const SDL_Rect whole{0, 0, target->w, target->h};
    SDL_Rect clipped{}, area{};
    if (!SDL_IntersectRect(&quad, &clip, &clipped) || !SDL_IntersectRect(&clipped, &whole, &area))
        return;
    constexpr int kRows = 32;
    if (!band_ || band_->w < target->w)
        band_.reset(SDL_CreateRGBSurfaceWithFormat(0, target->w, kRows, 32, target->format->format));
    if (!band_)
        return;
    // Queued draws land first.
    SDL_RenderFlush(context_->renderer);
    const Uint32 pixel = SDL_MapRGBA(band_->format, colour.r, colour.g, colour.b, colour.a);
    for (int y = 0; y < kRows; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(band_->pixels) + static_cast<ptrdiff_t>(y) * band_->pitch);
        std::fill(row, row + area.w, pixel);
    }
    SDL_SetSurfaceBlendMode(band_.get(), blend);
    SDL_SetClipRect(target, &area);
    for (int y = area.y; y < area.y + area.h; y += kRows) {
        SDL_Rect from{0, 0, area.w, std::min(kRows, area.y + area.h - y)};
        SDL_Rect to{area.x, y, from.w, from.h};
        SDL_BlitSurface(band_.get(), &from, target, &to);
    }
    SDL_SetClipRect(target, nullptr);
}

SDL_Rect SdlRenderer::designPixels() const
{
    const SDL_FPoint tl = viewport_.toPixels({0.f, design_.height});
    const SDL_FPoint br = viewport_.toPixels({design_.width, 0.f});
    const int x0 = static_cast<int>(std::lround(tl.x)), y0 = static_cast<int>(std::lround(tl.y));
    return {x0, y0, static_cast<int>(std::lround(br.x)) - x0, static_cast<int>(std::lround(br.y)) - y0};
}

void SdlRenderer::beginFrame(Color4B clearColour)
{
    resetDrawCalls();
    updateViewport();
    frame_.clearAll();
    frame_.area = designPixels();
    frame_.clear = clearColour;
    applyClip(currentClip());
}

void SdlRenderer::endFrame()
{
    skipped_ = skipsUnchanged_ && !invalidated_ && frame_.sameDraw(shown_);
    if (!skipped_) {
        replay(frame_);
        ++framesDrawn_;
        invalidated_ = false;
    }
    // The frame on screen keeps its textures alive; the one before lets them go.
    std::swap(frame_, shown_);
    frame_.clearAll();
    // Without skipping nothing compares or redraws the frame shown: it holds none of its textures,
    // so a scene replaced lets go of its pictures before a frame of the next one is drawn.
    if (!skipsUnchanged_)
        shown_.clearAll();
}

void SdlRenderer::redrawShown()
{
    if (skipped_)
        replay(shown_);
    skipped_ = false;
}

void SdlRenderer::applyClip(const std::optional<Rect>& worldRect)
{
    SDL_Rect area = designPixels();
    clipEmpty_ = false;
    if (worldRect) {
        const SDL_FPoint tl = viewport_.toPixels({worldRect->getMinX(), worldRect->getMaxY()});
        const SDL_FPoint br = viewport_.toPixels({worldRect->getMaxX(), worldRect->getMinY()});
        // Each edge rounds on its own, so two clips that meet in the world meet in pixels too.
        const int x0 = static_cast<int>(std::lround(tl.x)), y0 = static_cast<int>(std::lround(tl.y));
        const SDL_Rect want{x0, y0, static_cast<int>(std::lround(br.x)) - x0, static_cast<int>(std::lround(br.y)) - y0};
        SDL_Rect both{};
        if (!SDL_IntersectRect(&want, &area, &both)) {
            clipEmpty_ = true;
            return;
        }
        area = both;
    }
    clip_ = area;
}

} // namespace engine::sdl
