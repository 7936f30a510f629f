// SdlFonts: fontconfig look-ups, a cache of opened fonts, measuring and rendering lines.
#include "engine/sdl/SdlFonts.hpp"

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/ResourceMisses.hpp"
#include "engine/Utf8.hpp"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace engine::sdl {
namespace {

// Finds font files, keeps them open and uses them to measure and draw lines of UTF-8 text. A
// style's font name goes through fileFor to a file and through font to an open TTF font, set to
// the wanted size and outline. runs then splits the text into stretches that one font can draw,
// with the Chinese default font filling in for characters the chosen font lacks; measure and
// renderLine both build on those runs. Each file is opened once and shared between sizes, so a
// font pointer reflects the latest request. This counter lets the last SdlFonts shut fontconfig
// down.
int liveFontSets = 0;   // fontconfig sets itself up again on the next look-up after FcFini

constexpr char32_t kProbeHan = U'\u4E2D';   // a common Chinese character the game's texts use

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternFree>;

// The best file fontconfig has for `family` (any font when empty), optionally one with Chinese.
bool matchFont(const std::string& family, bool needHan, std::string& path, int& index)
{
    // The name is parsed as a fontconfig pattern, so it can carry a style, as in "Family:bold",
    // and characters such as colons and hyphens have a meaning.
    PatternPtr pattern(family.empty() ? FcPatternCreate()
                                      : FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())));
    if (!pattern)
        return false;
    if (needHan)
        FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    // FcFontMatch expects both substitutions to have been made on the pattern beforehand.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match)
        return false;
    // The language in the pattern is just a preference, and fontconfig returns its nearest match
    // even when nothing fits. Looking for a real Chinese character in the font is what rules out a
    // wrong match.
    if (needHan) {
        FcCharSet* chars = nullptr;
        if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &chars) != FcResultMatch
            || !FcCharSetHasChar(chars, kProbeHan))
            return false;
    }
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return false;
    // Stays 0, the first face, when the match names no index. It matters for .ttc files, which
    // hold several faces.
    int idx = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &idx);
    // The string belongs to the match and goes with it on return, so it is copied here. The
    // outputs are written only on success, which lets the constructor take an empty path as "none
    // found".
    path = reinterpret_cast<const char*>(file);
    index = idx;
    return true;
}

bool looksLikeFile(const std::string& name)
{
    auto ends = [&](std::string_view ext) {
        // Compares from the end backwards with the name lowered, so "Title.TTF" counts. The name
        // must be longer than the extension, so ".ttf" alone does not.
        return name.size() > ext.size()
               && std::equal(ext.rbegin(), ext.rend(), name.rbegin(),
                             [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return ends(".ttf") || ends(".ttc") || ends(".otf");
}

// Rounds to the nearest whole pixel but never below 1: 12.5 gives 13 and 0.3 gives 1. Callers that
// mean "no outline" must test for zero themselves.
int pixels(float points) { return std::max(1, static_cast<int>(std::lround(points))); }

SurfacePtr toRgba(SDL_Surface* s)
{
    if (!s)
        return nullptr;
    // Takes ownership of the surface it is given. After a conversion the original is freed on
    // return; if the conversion fails, the result is null.
    SurfacePtr owned(s);
    if (s->format->format == SDL_PIXELFORMAT_RGBA32)
        return owned;
    return SurfacePtr(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
}

// A font file read through a small cache of its 4 KB blocks: the many small reads of one glyph's
// outline cost no system call once its block is in, and only the blocks read are held (a mapping
// of the file kept 64 KB around every glyph touched, so most of the Chinese font's 3.5 MB of
// outlines ended up resident). The font owns the reader and closes it.
struct BlockReader {
    static constexpr Sint64 kBlock = 4096;
    // 128 slots of 4096 bytes make 512 KB of cache for each open font.
    static constexpr size_t kSlots = 128;
    int fd = -1;
    Sint64 size = 0;
    Sint64 pos = 0;
    // The braces fill this with zeros, which would claim that block 0 is loaded everywhere, so
    // openBlockReader sets every slot to -1 before the first read.
    std::array<Sint64, kSlots> held{};   // the block in each slot, -1 for none
    std::unique_ptr<char[]> blocks{new char[kSlots * kBlock]};

    static BlockReader& of(SDL_RWops* rw) { return *static_cast<BlockReader*>(rw->hidden.unknown.data1); }

    // Copies `count` bytes at `at` (inside the file); false on a read error.
    bool copy(char* out, Sint64 at, Sint64 count)
    {
        // Reads of 8192 bytes or more skip the cache, so they don't push out the glyph blocks. The
        // loop is needed because pread may return fewer bytes than asked; reaching the end of the
        // file counts as an error.
        if (count >= 2 * kBlock) {   // a whole table: straight in
            while (count > 0) {
                const ssize_t n = ::pread(fd, out, static_cast<size_t>(count), at);
                if (n <= 0)
                    return false;
                out += n, at += n, count -= n;
            }
            return true;
        }
        while (count > 0) {
            // A read may span blocks. For at = 5000 and count = 4000, block 1 supplies 3192 bytes
            // from offset 904, then block 2 supplies the other 808 from its start.
            const Sint64 block = at / kBlock;
            // Each block has just one possible slot, so blocks 3 and 131 share slot 3 and replace
            // each other.
            const size_t slot = static_cast<size_t>(block) % kSlots;
            char* data = blocks.get() + slot * kBlock;
            if (held[slot] != block) {
                // The last block is usually short: in a file of 10000 bytes, block 2 holds 1808.
                const Sint64 want = std::min(kBlock, size - block * kBlock);
                if (::pread(fd, data, static_cast<size_t>(want), block * kBlock) != want)
                    return false;
                held[slot] = block;
            }
            const Sint64 offset = at - block * kBlock;
            const Sint64 n = std::min(count, kBlock - offset);
            std::memcpy(out, data + offset, static_cast<size_t>(n));
            out += n, at += n, count -= n;
        }
        return true;
    }
};

// Returns null when the file can't be read this way, and font() then opens it by path. On success
// the returned object owns the reader and its file descriptor, and closing it releases both.
SDL_RWops* openBlockReader(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        // Anything but a plain readable file is opened by path.
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        ::close(fd);
        return nullptr;
    }
    auto* reader = new BlockReader;
    reader->fd = fd;
    reader->size = st.st_size;
    reader->held.fill(-1);
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = reader;
    // SDL stores plain function pointers, so these lambdas capture nothing and reach their state
    // through BlockReader::of.
    rw->size = [](SDL_RWops* r) -> Sint64 { return BlockReader::of(r).size; };
    rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
        BlockReader& b = BlockReader::of(r);
        const Sint64 from = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? b.pos : b.size;
        // SDL_SetError returns -1, which is the failure value for a seek. A position past the end
        // is accepted; reads from there return 0.
        if (from + offset < 0)
            return SDL_SetError("fonts: seek before the start of the file");
        return b.pos = from + offset;
    };
    rw->read = [](SDL_RWops* r, void* out, size_t size, size_t count) -> size_t {
        BlockReader& b = BlockReader::of(r);
        if (size == 0 || b.pos >= b.size)
            return 0;
        // Whole items only: with 10 bytes left, size 4 and count 5, it reads 2 items, or 8 bytes.
        // This limit also keeps copy() inside the file, as it requires.
        const size_t whole = std::min(count, static_cast<size_t>(b.size - b.pos) / size);
        const Sint64 bytes = static_cast<Sint64>(whole * size);
        if (!b.copy(static_cast<char*>(out), b.pos, bytes)) {
            SDL_SetError("fonts: cannot read the font file");
            return 0;
        }
        // The position moves only after a successful copy, so a failed read leaves it where it
        // was.
        b.pos += bytes;
        return whole;
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* r) -> int {
        // The close callback is the one place where the descriptor, the reader and the SDL object
        // are released. The reader is fetched before the object that points to it is freed.
        BlockReader* b = &BlockReader::of(r);
        ::close(b->fd);
        delete b;
        SDL_FreeRW(r);
        return 0;
    };
    return rw;
}

} // namespace

SdlFonts::SdlFonts()
{
    // Counted even if TTF fails to start, because the destructor always counts down.
    ++liveFontSets;
    ttfStarted_ = TTF_Init() == 0;
    if (!ttfStarted_)
        logError(std::string("fonts: TTF could not start: ") + TTF_GetError());
    // The game's texts are Chinese: the default font must have its characters. WenQuanYi is what
    // setup installs; any other Chinese font fontconfig knows will do.
    if (!matchFont("WenQuanYi Micro Hei", true, cjk_.path, cjk_.index) && !matchFont("", true, cjk_.path, cjk_.index))
        logError("fonts: no font with Chinese characters found (install fonts-wqy-microhei)");
}

SdlFonts::~SdlFonts()
{
    // The fonts must be closed while SDL_ttf is still running, so they go before TTF_Quit.
    fonts_.clear();
    if (ttfStarted_)
        TTF_Quit();
    // Fontconfig keeps its configuration until told to let go; without this every run ends with
    // a leak report under the sanitizers.
    if (--liveFontSets == 0)
        FcFini();
}

// The constructor reports no failure to its caller, so this has to be checked before the fonts are
// used. The error text is written only when the result is false.
bool SdlFonts::ok(std::string& error) const
{
    if (!ttfStarted_) {
        error = std::string("SDL_ttf could not start: ") + TTF_GetError();
        return false;
    }
    if (cjk_.path.empty()) {
        error = "no font with Chinese characters found through fontconfig (install fonts-wqy-microhei)";
        return false;
    }
    return true;
}

// One open font serves every size and outline of a file, so a later call for the same file changes
// the font behind pointers already returned. Use a pointer before asking for another size or
// outline, and don't free it: the cache owns it.
TTF_Font* SdlFonts::font(const FontFile& file, int size, int outline)
{
    if (auto it = fonts_.find(file); it != fonts_.end()) {
        OpenFont& open = it->second;
        // Changing the size or outline makes SDL_ttf throw away its cached glyphs, so each is set
        // only when it differs.
        if (open.size != size) {
            TTF_SetFontSize(open.font.get(), size);
            open.size = size;
        }
        if (open.outline != outline) {
            TTF_SetFontOutline(open.font.get(), outline);
            open.outline = outline;
        }
        return open.font.get();
    }
    FontPtr f;
    // The 1 hands the reader to SDL_ttf, which closes it with the font or when opening fails.
    if (SDL_RWops* blocks = openBlockReader(file.path))
        f.reset(TTF_OpenFontIndexRW(blocks, 1, size, file.index));
    else
        f.reset(TTF_OpenFontIndex(file.path.c_str(), size, file.index));
    if (!f) {
        logError("fonts: cannot open " + file.path + ": " + TTF_GetError());
        // Falls back to the default font once. The path test stops the recursion when the default
        // font itself is the one that won't open.
        if (file.path != cjk_.path && !cjk_.path.empty())
            return font(cjk_, size, outline);
        return nullptr;
    }
    TTF_SetFontOutline(f.get(), outline);
    // Taken before the owning pointer is moved into the cache.
    TTF_Font* raw = f.get();
    fonts_.emplace(file, OpenFont{std::move(f), size, outline});
    return raw;
}

SdlFonts::FontFile SdlFonts::fileFor(const std::string& fontName)
{
    if (fontName.empty())
        return cjk_;
    if (auto it = files_.find(fontName); it != files_.end())
        return it->second;
    // Starts from the default font, so each failed look-up below ends with a usable choice.
    FontFile file = cjk_;
    if (looksLikeFile(fontName)) {
        // A font shipped with the game; a missing one falls back to the default font.
        std::string full = FileUtils::getInstance().fullPathForFilename(fontName);
        if (!full.empty())
            file = {full, 0};
        else
            reportMissingResource(ResourceKind::Font, fontName, "fonts: " + fontName + " not found, using the default font");
    } else {
        FontFile found;
        if (matchFont(fontName, false, found.path, found.index))
            file = found;
    }
    // Fallbacks are remembered as well, so a missing font is looked up and reported just once per
    // name.
    files_[fontName] = file;
    return file;
}

std::vector<SdlFonts::Run> SdlFonts::runs(const FontStyle& style, std::string_view utf8)
{
    std::vector<Run> out;
    const int size = pixels(style.size);
    // Zero is kept apart because pixels() would turn it into an outline of 1.
    const int outline = style.outline > 0.f ? pixels(style.outline) : 0;
    TTF_Font* primary = font(fileFor(style.fontName), size, outline);
    // When the style already uses the default font, both calls return the same pointer and the
    // per-character check is skipped.
    TTF_Font* fallback = cjk_.path.empty() ? primary : font(cjk_, size, outline);
    if (!primary)
        primary = fallback;
    if (!primary)
        return out;
    const auto bounds = utf8Boundaries(utf8);
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        std::string_view ch = utf8.substr(bounds[i], bounds[i + 1] - bounds[i]);
        const auto cps = decodeUtf8(ch);
        // The first code point of each piece decides its font; a piece that can't be decoded is
        // looked up as the replacement character.
        const char32_t c = cps.empty() ? U'\uFFFD' : cps.front();
        TTF_Font* f = primary;
        // The fallback is used only if it has the glyph. A character that neither font has stays
        // with the primary, which avoids splitting the run for nothing.
        if (fallback && fallback != primary && !TTF_GlyphIsProvided32(primary, c) && TTF_GlyphIsProvided32(fallback, c))
            f = fallback;
        // Neighbours in the same font join one run. Three Latin letters followed by two Chinese
        // ones missing from the primary font give two runs, not five.
        if (!out.empty() && out.back().font == f)
            out.back().text.append(ch);
        else
            out.push_back({f, std::string(ch)});
    }
    return out;
}

Size SdlFonts::measure(const FontStyle& style, std::string_view utf8)
{
    int total = 0;
    for (const Run& r : runs(style, utf8)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(r.font, r.text.c_str(), &w, &h) == 0)
            total += w;
    }
    // lineHeight sets the shared font to no outline, so it must come after the loop has measured
    // the runs with theirs.
    return {static_cast<float>(total), lineHeight(style)};
}

float SdlFonts::lineHeight(const FontStyle& style)
{
    const int outline = style.outline > 0.f ? pixels(style.outline) : 0;
    // Asks for the font without an outline and adds the outline's top and bottom by hand below.
    // With no font at all, size 20 and outline 2 give 20 * 1.25 + 4 = 29.
    TTF_Font* f = font(fileFor(style.fontName), pixels(style.size), 0);
    if (!f)
        return style.size * 1.25f + 2.f * static_cast<float>(outline);
    return static_cast<float>(TTF_FontLineSkip(f) + 2 * outline);
}

SurfacePtr SdlFonts::renderLine(const FontStyle& style, std::string_view utf8)
{
    // A null result means there is nothing to draw: the text is empty, no font could be opened or
    // rendering failed.
    if (utf8.empty())
        return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    const int outline = style.outline > 0.f ? pixels(style.outline) : 0;
    struct Piece {
        SurfacePtr surface;
        // Distance from the top of the piece to its baseline, with the outline's upper edge
        // included.
        int ascent;
    };
    std::vector<Piece> pieces;
    for (const Run& r : runs(style, utf8)) {
        SurfacePtr s = toRgba(TTF_RenderUTF8_Blended(r.font, r.text.c_str(), white));
        // A run that fails to render is left out, and the rest of the line closes up.
        if (s)
            pieces.push_back({std::move(s), TTF_FontAscent(r.font) + outline});
    }
    if (pieces.empty())
        return nullptr;
    // A line in one font is returned as it is, without a copy.
    if (pieces.size() == 1)
        return std::move(pieces.front().surface);
    // Pieces from two fonts share one baseline.
    int width = 0, ascent = 0, below = 0;
    // The line is as tall as the greatest height above the baseline plus the greatest depth below
    // it. Pieces with ascent 18, height 24 and ascent 22, height 27 give 22 + 6 = 28 rows; the
    // first then starts at row 4 and the second at row 0.
    for (const Piece& p : pieces) {
        width += p.surface->w;
        ascent = std::max(ascent, p.ascent);
        below = std::max(below, p.surface->h - p.ascent);
    }
    SurfacePtr line(SDL_CreateRGBSurfaceWithFormat(0, width, ascent + below, 32, SDL_PIXELFORMAT_RGBA32));
    if (!line)
        return nullptr;
    // Transparent white, not black, so the areas around the glyphs have the same colour as the
    // glyphs and differ only in alpha.
    SDL_FillRect(line.get(), nullptr, SDL_MapRGBA(line->format, 255, 255, 255, 0));
    int x = 0;
    for (const Piece& p : pieces) {
        // With blending off, each piece's pixels are copied together with their alpha.
        SDL_SetSurfaceBlendMode(p.surface.get(), SDL_BLENDMODE_NONE);
        SDL_Rect at{x, ascent - p.ascent, p.surface->w, p.surface->h};
        SDL_BlitSurface(p.surface.get(), nullptr, line.get(), &at);
        x += p.surface->w;
    }
    return line;
}

} // namespace engine::sdl
