// Owning handles for SDL objects: each frees its object with the matching SDL call.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace engine::sdl {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct TextureFree {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct FontClose {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureFree>;
using FontPtr = std::unique_ptr<TTF_Font, FontClose>;

} // namespace engine::sdl
