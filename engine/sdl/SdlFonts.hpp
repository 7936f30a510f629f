// TTF fonts for the SDL backend: found through fontconfig, with a CJK font for glyphs a font lacks.
#pragma once
#include "engine/Renderer.hpp"
#include "engine/sdl/SdlHandles.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

namespace engine::sdl {

class SdlFonts : public FontMetrics {
public:
    SdlFonts();
    ~SdlFonts() override;
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    // False when TTF could not start or no font at all was found; the reason is in `error`.
    bool ok(std::string& error) const;

    Size measure(const FontStyle& style, std::string_view utf8) override;
    float lineHeight(const FontStyle& style) override;
    // One line in white on transparent, as an RGBA surface; null for empty text.
    SurfacePtr renderLine(const FontStyle& style, std::string_view utf8);

private:
    struct FontFile {
        std::string path;
        int index = 0;
        bool operator<(const FontFile& o) const { return std::tie(path, index) < std::tie(o.path, o.index); }
    };
    struct Run {
        TTF_Font* font;
        std::string text;
    };

    // The file's font at `size` and `outline`, valid until the next call asks for another size.
    TTF_Font* font(const FontFile& file, int size, int outline);
    FontFile fileFor(const std::string& fontName);
    // Pieces of the line in the font that has their glyphs: the style's own font, else the CJK one.
    std::vector<Run> runs(const FontStyle& style, std::string_view utf8);


    bool ttfStarted_ = false;
    FontFile cjk_;
    std::map<std::string, FontFile> files_;   // font name -> file
    // One open font per file, set to the size and outline last asked for: each open face holds
    // its own copy of the file's glyph tables and shaping data (about 180 KB), and the screens
    // use dozens of sizes.
    struct OpenFont {
        FontPtr font;
        int size = 0;
        int outline = 0;
    };
    std::map<FontFile, OpenFont> fonts_;
};

} // namespace engine::sdl
