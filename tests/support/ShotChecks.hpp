// What a player reads off a drawn screen: a label's colour against what is drawn under it, whether
// anything but its backdrop shows through its place, and which way an arrow's picture points. Each
// reads the software renderer's shots of the running scene (dimmed::Shots).
#pragma once
#include "engine/Label.hpp"
#include "tests/support/DimmedPanel.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace shot {

// The contrast ratio of two colours as the web's accessibility guidelines measure it: 1 for the
// same colour, 21 for black on white; 3 is the least for large text, 4.5 for body text.
inline double contrast(engine::Color4B a, engine::Color4B b)
{
    auto channel = [](uint8_t c) {
        const double s = c / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    auto luminance = [&](engine::Color4B c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mean colour drawn over `area` (world points) in `img`.
inline engine::Color4B mean(const engine::ImagePixels& img, const engine::Rect& area)
{
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = static_cast<int>(area.getMinY()); y < static_cast<int>(area.getMaxY()); ++y)
        for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); ++x) {
            const auto c = dimmed::at(img, {static_cast<float>(x), static_cast<float>(y)});
            r += c.r, g += c.g, b += c.b, ++n;
        }
    if (n == 0)
        return {};
    return {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n), 255};
}

// `label`'s text colour against the mean of what is drawn under its area without it.
inline double contrastUnder(dimmed::Shots& shots, engine::Label& label)
{
    const bool was = label.isVisible();
    label.setVisible(false);
    const engine::ImagePixels under = shots.shoot();
    label.setVisible(was);
    const engine::Color3B ink = label.getDisplayedColor();
    return contrast({ink.r, ink.g, ink.b, 255}, mean(under, dimmed::worldArea(label)));
}

// How many of the pixels over `area` differ between two shots by more than a rounding.
inline int differing(const engine::ImagePixels& a, const engine::ImagePixels& b, const engine::Rect& area)
{
    int n = 0;
    for (int y = static_cast<int>(area.getMinY()); y < static_cast<int>(area.getMaxY()); ++y)
        for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); ++x) {
            const engine::Vec2 p{static_cast<float>(x), static_cast<float>(y)};
            const auto c = dimmed::at(a, p), d = dimmed::at(b, p);
            n += std::abs(c.r - d.r) + std::abs(c.g - d.g) + std::abs(c.b - d.b) > 6;
        }
    return n;
}

// The world rectangle `node` draws over when it is drawn alone (nothing else on stage); none when
// it draws nothing.
inline std::optional<engine::Rect> drawnArea(dimmed::Shots& shots, engine::Node& node)
{
    engine::ImagePixels alone;
    {
        dimmed::OnlyThis only(node);
        alone = shots.shoot();
    }
    if (alone.width == 0)
        return std::nullopt;
    const engine::Color4B bare = alone.at(0, 0);
    int x0 = alone.width, x1 = -1, y0 = alone.height, y1 = -1;
    for (int y = 0; y < alone.height; ++y)
        for (int x = 0; x < alone.width; ++x) {
            const auto c = alone.at(x, y);
            if (std::abs(c.r - bare.r) + std::abs(c.g - bare.g) + std::abs(c.b - bare.b) > 30) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    if (x1 < 0)
        return std::nullopt;
    // Rows of the picture run from the top; the world's y runs up.
    return engine::Rect(static_cast<float>(x0), static_cast<float>(alone.height - 1 - y1), static_cast<float>(x1 - x0 + 1),
                        static_cast<float>(y1 - y0 + 1));
}

// Where the widest row of `node`'s picture lies, drawn alone: 0 at its top, 1 at its bottom. An
// arrow's head is its widest part, so an arrow pointing up has it above the middle.
inline float widestRowDown(dimmed::Shots& shots, engine::Node& node)
{
    engine::ImagePixels alone;
    {
        dimmed::OnlyThis only(node);
        alone = shots.shoot();
    }
    const engine::Rect area = dimmed::worldArea(node);
    const engine::Color4B bare = alone.width > 0 ? alone.at(0, 0) : engine::Color4B{};
    int widest = -1;
    float row = -1.f;
    for (int y = static_cast<int>(area.getMaxY()); y >= static_cast<int>(area.getMinY()); --y) {
        int width = 0;
        for (int x = static_cast<int>(area.getMinX()); x <= static_cast<int>(area.getMaxX()); ++x) {
            const auto c = dimmed::at(alone, {static_cast<float>(x), static_cast<float>(y)});
            width += std::abs(c.r - bare.r) + std::abs(c.g - bare.g) + std::abs(c.b - bare.b) > 30;
        }
        if (width > widest) {
            widest = width;
            row = (area.getMaxY() - static_cast<float>(y)) / std::max(1.f, area.size.height);
        }
    }
    return widest > 0 ? row : -1.f;
}

}  // namespace shot
