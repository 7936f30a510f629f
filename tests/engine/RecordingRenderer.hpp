// A renderer that keeps every draw call (with the clip it was drawn under) for tests to inspect.
#pragma once
#include "engine/Renderer.hpp"
#include "engine/Utf8.hpp"

#include <optional>
#include <vector>

namespace testsupport {

// Stands in for a real renderer: each drawTriangles call is stored with copies of its data and the
// current clip, so a test can visit a node and then measure what it drew. Calls pile up in `calls`
// until beginFrame clears them. Text gets a fake texture of predictable size, and loading a
// texture yields null.
class RecordingRenderer : public engine::Renderer {
public:
    class FakeTexture : public engine::Texture {
    public:
        FakeTexture(int w, int h) : Texture(w, h) {}
    };

    struct Call {
        // Not owned, so it may be followed only while the texture lives.
        const engine::Texture* texture;
        std::vector<engine::Vertex> vertices;
        std::vector<int> indices;
        engine::BlendMode blend;
        bool grey;
        std::optional<engine::Rect> clip;

        // The corners of the area the triangles cover, in world points.
        engine::Rect bounds() const
        {
            // Needs at least one index; without any, the start values give a negative size.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            // Goes by the indices, so vertices that no triangle uses do not widen the box.
            for (int i : indices) {
                const auto& p = vertices[static_cast<size_t>(i)].pos;
                x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
            }
            return engine::Rect(x0, y0, x1 - x0, y1 - y0);
        }
        // Summed area of the triangles (they never overlap in what the engine draws).
        float area() const
        {
            float a = 0.f;
            for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                const auto& p = vertices[static_cast<size_t>(indices[i])].pos;
                const auto& q = vertices[static_cast<size_t>(indices[i + 1])].pos;
                const auto& r = vertices[static_cast<size_t>(indices[i + 2])].pos;
                // Half the cross product of two sides: (0,0), (4,0), (0,3) gives 12 * 0.5 = 6. The
                // absolute value makes the winding irrelevant.
                a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
            }
            return a;
        }
    };

    std::shared_ptr<engine::Texture> loadTexture(const std::string&) override { return nullptr; }
    std::shared_ptr<engine::Texture> renderText(const engine::FontStyle& style, std::string_view utf8) override
    {
        if (utf8.empty())
            return nullptr;
        const auto n = static_cast<float>(engine::utf8Length(utf8));
        // Half the font size per character plus one: two characters at size 20 make 21 x 20.
        return std::make_shared<FakeTexture>(static_cast<int>(n * style.size * 0.5f) + 1, static_cast<int>(style.size));
    }
    void drawTriangles(const engine::Texture* texture, std::span<const engine::Vertex> vertices,
                       std::span<const int> indices, engine::BlendMode blend, bool grey) override
    {
        // The spans only view the caller's data, so their contents are copied.
        calls.push_back({texture, {vertices.begin(), vertices.end()}, {indices.begin(), indices.end()}, blend, grey,
                         currentClip()});
    }
    void beginFrame(engine::Color4B) override { calls.clear(); }
    void endFrame() override {}

    std::vector<Call> calls;

protected:
    void applyClip(const std::optional<engine::Rect>&) override {}
};

} // namespace testsupport
