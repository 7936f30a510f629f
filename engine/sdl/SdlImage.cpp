// readImagePixels through SDL_image.
#include "engine/sdl/SdlImage.hpp"

#include "engine/Log.hpp"
#include "engine/sdl/SdlHandles.hpp"

#include <SDL_image.h>

namespace engine {

// Loads an image file into a flat array of RGBA pixels, top row first, by decoding it, converting
// it to one known byte order and copying it row by row.
std::optional<ImagePixels> readImagePixels(const std::string& path)
{
    sdl::SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        logError("image: cannot read " + path + ": " + IMG_GetError());
        return std::nullopt;
    }
    sdl::SurfacePtr s(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!s || SDL_LockSurface(s.get()) != 0)
        return std::nullopt;
    ImagePixels img;
    img.width = s->w;
    img.height = s->h;
    img.pixels.reserve(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        // Rows lie pitch bytes apart, which can be more than w * 4, so each row's start is worked
        // out from the pitch.
        const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x)
            img.pixels.emplace_back(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]);
    }
    SDL_UnlockSurface(s.get());
    return img;
}

} // namespace engine
