// contactsheet OUT.png FONT COLUMNS WIDTH NAME=PICTURE...: every page's screenshot shrunk to WIDTH
// pixels across, in rows of COLUMNS with its name under it, on one small picture, so a reviewer
// sees the whole game's look at once. Exit 1, naming it, when a picture cannot be read.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Page {
    std::string name;
    std::string path;
};

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Pairs a raw surface with its release. A null result may be wrapped too: unique_ptr does not call
// the deleter on null, and callers test the wrapper for failure.
Surface surface(SDL_Surface* s) { return Surface(s, &SDL_FreeSurface); }

// Returns the exit code so that main can report and leave in one statement.
int fail(const std::string& why)
{
    std::fprintf(stderr, "contactsheet: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Six counts the program name, the four fixed arguments and at least one page, so the page
    // list is not empty further down.
    if (argc < 6)
        return fail("usage: contactsheet OUT.png FONT COLUMNS WIDTH NAME=PICTURE...");
    const std::string out = argv[1];
    const std::string fontPath = argv[2];
    // atoi yields 0 for text that is no number, and the range check below then refuses it.
    const int columns = std::atoi(argv[3]);
    const int width = std::atoi(argv[4]);
    if (columns < 1 || width < 16)
        return fail("COLUMNS must be at least 1 and WIDTH at least 16");
    std::vector<Page> pages;
    for (int i = 5; i < argc; ++i) {
        const std::string arg = argv[i];
        // The first "=" splits the argument, so a path may contain more of them: "a=b=c.png" is
        // page "a" at "b=c.png". An empty name is refused.
        const auto eq = arg.find('=');
        if (eq == std::string::npos || eq == 0)
            return fail("not NAME=PICTURE: " + arg);
        pages.push_back({arg.substr(0, eq), arg.substr(eq + 1)});
    }
    // No SDL subsystem is started, as surfaces in memory need no window. IMG_Init returns the
    // formats it loaded, so there 0 means failure, unlike in the other two calls.
    if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0)
        return fail(std::string("SDL: ") + SDL_GetError());
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 13);
    if (!font)
        return fail("cannot open the font " + fontPath + ": " + TTF_GetError());

    // Every page keeps its own shape at the thumbnail's width; a row is as tall as its tallest.
    std::vector<Surface> thumbs;
    for (const auto& page : pages) {
        Surface shot = surface(IMG_Load(page.path.c_str()));
        if (!shot)
            return fail("cannot read the page " + page.name + " (" + page.path + "): " + IMG_GetError());
        Surface rgba = surface(SDL_ConvertSurfaceFormat(shot.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!rgba)
            return fail(std::string("SDL: ") + SDL_GetError());
        // Keeps the aspect ratio: 1280 x 720 at width 320 gives 720 * 320 / 1280 = 180. The outer
        // max keeps a very flat picture at least one pixel high.
        const int height = std::max(1, rgba->h * width / std::max(1, rgba->w));
        Surface thumb = surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
        if (!thumb)
            return fail(std::string("SDL: ") + SDL_GetError());
        // Without this the scaled copy would blend into the empty, transparent thumbnail; now
        // colour and alpha are copied as they are.
        SDL_SetSurfaceBlendMode(rgba.get(), SDL_BLENDMODE_NONE);
        SDL_Rect to{0, 0, width, height};
        if (SDL_BlitScaled(rgba.get(), nullptr, thumb.get(), &to) != 0)
            return fail(std::string("SDL: ") + SDL_GetError());
        // Thumbnails stay in step with pages, since any failure leaves main; index i later picks
        // both picture and name.
        thumbs.push_back(std::move(thumb));
    }
    constexpr int kGap = 6;
    const int label = TTF_FontLineSkip(font) + 2;
    // Rounds up: 7 pages in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (static_cast<int>(pages.size()) + columns - 1) / columns;
    std::vector<int> rowHeight(static_cast<size_t>(rows), 0);
    for (size_t i = 0; i < thumbs.size(); ++i)
        rowHeight[i / static_cast<size_t>(columns)] = std::max(rowHeight[i / static_cast<size_t>(columns)], thumbs[i]->h);
    // Adds up the same steps by which y advances in the drawing loop; a change to one must be made
    // in the other.
    int sheetHeight = kGap;
    for (int h : rowHeight)
        sheetHeight += h + label + kGap;
    // With fewer pages than columns the sheet is only as wide as the pages it has.
    const int shown = std::min(columns, static_cast<int>(pages.size()));
    Surface sheet = surface(
        SDL_CreateRGBSurfaceWithFormat(0, kGap + shown * (width + kGap), sheetHeight, 32, SDL_PIXELFORMAT_RGBA32));
    if (!sheet)
        return fail(std::string("SDL: ") + SDL_GetError());
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGBA(sheet->format, 40, 36, 32, 255));
    int y = kGap;
    for (size_t i = 0; i < thumbs.size(); ++i) {
        const size_t row = i / static_cast<size_t>(columns);
        // At width 100 the third column starts at 6 + 2 * 106 = 218.
        const int x = kGap + static_cast<int>(i % static_cast<size_t>(columns)) * (width + kGap);
        SDL_Rect at{x, y, thumbs[i]->w, thumbs[i]->h};
        SDL_BlitSurface(thumbs[i].get(), nullptr, sheet.get(), &at);
        // A name that cannot be rendered just leaves its label out. The label is centred under the
        // row's tallest picture, so names line up; one wider than the thumbnail starts at its left
        // edge.
        if (Surface text = surface(TTF_RenderUTF8_Blended(font, pages[i].name.c_str(), SDL_Color{240, 230, 210, 255}))) {
            SDL_Rect under{x + std::max(0, (width - text->w) / 2), y + rowHeight[row] + 1, text->w, text->h};
            SDL_BlitSurface(text.get(), nullptr, sheet.get(), &under);
        }
        // Moves down only after the last column's picture and label are drawn, since both use the
        // current y.
        if (i % static_cast<size_t>(columns) == static_cast<size_t>(columns) - 1)
            y += rowHeight[row] + label + kGap;
    }
    if (IMG_SavePNG(sheet.get(), out.c_str()) != 0)
        return fail("cannot write " + out + ": " + IMG_GetError());
    std::printf("contactsheet: %zu pages in %s\n", pages.size(), out.c_str());
    TTF_CloseFont(font);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
