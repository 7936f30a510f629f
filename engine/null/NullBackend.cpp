// The headless backend: no window and no device. Textures know their size (read from the PNG
// header) and fonts measure by a fixed rule, so layouts come out the same on every machine.
#include "engine/Backend.hpp"
#include "engine/Utf8.hpp"

#include <array>
#include <fstream>

namespace engine {
namespace {

class NullTexture : public Texture {
public:
    NullTexture(int w, int h) : Texture(w, h) {}
};

// Width and height from a PNG's header; nullopt for anything that is not a PNG.
std::optional<std::pair<int, int>> pngSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 24> h{};
    if (!in.read(reinterpret_cast<char*>(h.data()), h.size()))
        return std::nullopt;
    static constexpr unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (int i = 0; i < 8; ++i)
        if (h[static_cast<size_t>(i)] != sig[i])
            return std::nullopt;
    auto be32 = [&](size_t at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    int w = be32(16), ht = be32(20);
    if (w <= 0 || ht <= 0)
        return std::nullopt;
    return std::make_pair(w, ht);
}

class NullFontMetrics : public FontMetrics {
public:
    // Wide (CJK) characters are one em wide, the rest half an em.
    Size measure(const FontStyle& style, std::string_view utf8) override
    {
        float w = 0.f;
        for (char32_t c : decodeUtf8(utf8))
            w += isWideCodepoint(c) ? style.size : style.size * 0.5f;
        return {w + style.outline * 2.f, lineHeight(style)};
    }
    float lineHeight(const FontStyle& style) override { return style.size * 1.25f + style.outline * 2.f; }
};

class NullRenderer : public Renderer {
public:
    NullRenderer() { setKeepsOnlyCounts(true); }
    std::shared_ptr<Texture> loadTexture(const std::string& path) override
    {
        auto size = pngSize(path);
        if (!size)
            return nullptr;
        return std::make_shared<NullTexture>(size->first, size->second);
    }
    std::shared_ptr<Texture> renderText(const FontStyle& style, std::string_view utf8) override
    {
        if (utf8.empty())
            return nullptr;
        Size s = fonts_.measure(style, utf8);
        return std::make_shared<NullTexture>(static_cast<int>(s.width + 0.5f), static_cast<int>(s.height + 0.5f));
    }
    void drawTriangles(const Texture*, std::span<const Vertex>, std::span<const int>, BlendMode, bool) override
    {
        countDrawCall();
    }
    void beginFrame(Color4B) override { resetDrawCalls(); }
    void endFrame() override {}

    NullFontMetrics fonts_;

protected:
    void applyClip(const std::optional<Rect>&) override {}
};

class NullBackend : public Backend {
public:
    Renderer& renderer() override { return renderer_; }
    FontMetrics& fonts() override { return renderer_.fonts_; }
    void pollEvents(std::vector<InputEvent>& out) override
    {
        out.insert(out.end(), queued_.begin(), queued_.end());
        queued_.clear();
    }
    void present() override {}
    bool saveScreenshot(const std::string&) override { return false; }

private:
    NullRenderer renderer_;
    std::vector<InputEvent> queued_;
};

} // namespace

std::unique_ptr<Backend> createNullBackend(const BackendOptions&) { return std::make_unique<NullBackend>(); }

} // namespace engine
