// Reading a PNG's pixels back through SDL_image (tests look at screenshots this way). No SDL here.
#pragma once
#include "engine/Types.hpp"

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ImagePixels {
    int width = 0;
    int height = 0;
    std::vector<Color4B> pixels;   // rows from the top
    Color4B at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// Nullopt (with a log line) when the file is missing or not an image.
std::optional<ImagePixels> readImagePixels(const std::string& path);

} // namespace engine
