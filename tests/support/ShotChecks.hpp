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

// Whether two colours differ by more than a glyph's or a picture's soft edge does.
inline bool unlike(engine::Color4B a, engine::Color4B b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30; }

// What `node` draws when it is drawn alone (nothing else on stage), over the empty stage's colour.
struct Alone {
    engine::ImagePixels img;
    engine::Color4B bare;
    // Whether the pixel at column x, row y (from the top) is drawn; outside the picture, not.
    bool drawn(int x, int y) const { return x >= 0 && y >= 0 && x < img.width && y < img.height && unlike(img.at(x, y), bare); }
};

inline Alone drawnAlone(dimmed::Shots& shots, engine::Node& node)
{
    Alone alone;
    {
        dimmed::OnlyThis only(node);
        alone.img = shots.shoot();
    }
    if (alone.img.width > 0)
        alone.bare = alone.img.at(0, 0);
    return alone;
}

// The world rectangle `node` draws over when it is drawn alone (nothing else on stage); none when
// it draws nothing.
inline std::optional<engine::Rect> drawnArea(dimmed::Shots& shots, engine::Node& node)
{
    const Alone alone = drawnAlone(shots, node);
    int x0 = alone.img.width, x1 = -1, y0 = alone.img.height, y1 = -1;
    for (int y = 0; y < alone.img.height; ++y)
        for (int x = 0; x < alone.img.width; ++x)
            if (alone.drawn(x, y))
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < 0)
        return std::nullopt;
    // Rows of the picture run from the top; the world's y runs up.
    return engine::Rect(static_cast<float>(x0), static_cast<float>(alone.img.height - 1 - y1), static_cast<float>(x1 - x0 + 1),
                        static_cast<float>(y1 - y0 + 1));
}

// A word on the field picture behind it, each drawn alone (the field without the word, where the
// word is one of its children): how many pixels the word inks, whether the field's face lies under
// the word's middle, and how many of the word's pixels lie on or within `margin` pixels of the
// field's frame (whatever the field draws in another colour than its face right under the pixel:
// its edge, its rounded ends, a shade line across it; a face shading gently from one colour to
// another is no frame).
struct WordOnField {
    int ink = 0;
    bool face = false;
    int touching = 0;
};

inline WordOnField wordOnField(dimmed::Shots& shots, engine::Node& word, engine::Node& field, int margin = 1)
{
    const Alone ink = drawnAlone(shots, word);
    const bool shown = word.isVisible();
    word.setVisible(false);
    const Alone under = drawnAlone(shots, field);
    word.setVisible(shown);
    WordOnField seen;
    if (ink.img.width == 0 || under.img.width != ink.img.width || under.img.height != ink.img.height)
        return seen;
    const engine::Rect area = dimmed::worldArea(word);
    const int midX = static_cast<int>(area.getMidX()), midY = ink.img.height - 1 - static_cast<int>(area.getMidY());
    seen.face = under.drawn(midX, midY);
    const engine::Color4B face = under.img.at(std::clamp(midX, 0, ink.img.width - 1), std::clamp(midY, 0, ink.img.height - 1));
    auto frame = [&](int x, int y, engine::Color4B here) { return under.drawn(x, y) && unlike(under.img.at(x, y), here); };
    for (int y = 0; y < ink.img.height; ++y)
        for (int x = 0; x < ink.img.width; ++x) {
            if (!ink.drawn(x, y))
                continue;
            ++seen.ink;
            const engine::Color4B here = under.drawn(x, y) ? under.img.at(x, y) : face;
            bool near = false;
            for (int dy = -margin; dy <= margin && !near; ++dy)
                for (int dx = -margin; dx <= margin && !near; ++dx)
                    near = frame(x + dx, y + dy, here);
            seen.touching += near;
        }
    return seen;
}

// How many of the pixels `a` draws lie on or within `margin` pixels of one that `b` draws, each
// drawn alone: 0 when the two stand clear of each other.
inline int sharedPixels(dimmed::Shots& shots, engine::Node& a, engine::Node& b, int margin = 0)
{
    const Alone one = drawnAlone(shots, a), other = drawnAlone(shots, b);
    int n = 0;
    for (int y = 0; y < one.img.height; ++y)
        for (int x = 0; x < one.img.width; ++x) {
            if (!one.drawn(x, y))
                continue;
            bool near = false;
            for (int dy = -margin; dy <= margin && !near; ++dy)
                for (int dx = -margin; dx <= margin && !near; ++dx)
                    near = other.drawn(x + dx, y + dy);
            n += near;
        }
    return n;
}

// Where the widest row of `node`'s picture lies, drawn alone: 0 at its top, 1 at its bottom. An
// arrow's head is its widest part, so an arrow pointing up has it above the middle.
inline float widestRowDown(dimmed::Shots& shots, engine::Node& node)
{
    const Alone alone = drawnAlone(shots, node);
    const engine::Rect area = dimmed::worldArea(node);
    int widest = -1;
    float row = -1.f;
    for (int y = static_cast<int>(area.getMaxY()); y >= static_cast<int>(area.getMinY()); --y) {
        int width = 0;
        for (int x = static_cast<int>(area.getMinX()); x <= static_cast<int>(area.getMaxX()); ++x)
            width += alone.img.width > 0 && unlike(dimmed::at(alone.img, {static_cast<float>(x), static_cast<float>(y)}), alone.bare);
        if (width > widest) {
            widest = width;
            row = (area.getMaxY() - static_cast<float>(y)) / std::max(1.f, area.size.height);
        }
    }
    return widest > 0 ? row : -1.f;
}

}  // namespace shot
