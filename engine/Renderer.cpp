// Shared parts of every renderer: the clip stack and quad helper.
#include "engine/Renderer.hpp"

#include <atomic>

namespace engine {

uint64_t Renderer::nextSerial()
{
    static std::atomic<uint64_t> next{1};
    return next++;
}

void Renderer::pushClip(const Rect& worldRect)
{
    Rect r = clips_.empty() ? worldRect : clips_.back().intersection(worldRect);
    clips_.push_back(r);
    applyClip(r);
}

void Renderer::popClip()
{
    if (!clips_.empty())
        clips_.pop_back();
    applyClip(currentClip());
}

std::optional<Rect> Renderer::currentClip() const
{
    if (clips_.empty())
        return std::nullopt;
    return clips_.back();
}

void drawQuad(Renderer& renderer, const Texture* texture, const Vec2 corners[4], Color4B colour,
              BlendMode blend, Rect uv, bool grey)
{
    // uv rows: images are stored top-down, so the bottom corners take the larger v.
    const Vertex v[4] = {
        {corners[0], colour, {uv.getMinX(), uv.getMaxY()}},
        {corners[1], colour, {uv.getMaxX(), uv.getMaxY()}},
        {corners[2], colour, {uv.getMaxX(), uv.getMinY()}},
        {corners[3], colour, {uv.getMinX(), uv.getMinY()}},
    };
    static constexpr int indices[6] = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(texture, v, indices, blend, grey);
}

} // namespace engine
