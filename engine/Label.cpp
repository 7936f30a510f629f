// Label: lays text out on every change, renders its lines lazily and draws them as textured quads.
#include "engine/Label.hpp"

#include "engine/Backend.hpp"
#include "engine/Director.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

// Lays text out into lines and later draws those lines as quads. A changed setting ends in
// relayout, which starts from the requested style, shrinks or cuts the text when a maximum width
// is set, hands the final size to the node and empties the texture cache. Drawing then renders the
// lines again if the cache does not belong to the current renderer, and places each texture from
// its line's origin. Fonts come from the Director's backend, or from a null backend built on first
// need and kept.
FontMetrics& activeFontMetrics()
{
    if (Backend* b = Director::getInstance().getBackend())
        return b->fonts();
    static const std::unique_ptr<Backend> headless = createNullBackend(BackendOptions{});
    return headless->fonts();
}

std::shared_ptr<Label> Label::create(std::string_view text, std::string fontName, float fontSize, Size dimensions,
                                     TextHAlign hAlign, TextVAlign vAlign)
{
    auto l = std::make_shared<Label>();
    l->style_.fontName = std::move(fontName);
    l->style_.size = fontSize;
    l->dimensions_ = dimensions;
    l->hAlign_ = hAlign;
    l->vAlign_ = vAlign;
    l->text_ = std::string(text);
    l->relayout();
    return l;
}

Label::Label()
{
    setAnchorPoint({0.5f, 0.5f});
    setDrawTracked(true);
}

void Label::setString(std::string_view text)
{
    // Equal text returns early and so keeps the layout and the rendered lines; the other setters
    // lay out again even for an unchanged value.
    if (text == text_)
        return;
    text_ = std::string(text);
    relayout();
}

void Label::setFontName(std::string name)
{
    style_.fontName = std::move(name);
    relayout();
}

void Label::setFontSize(float size)
{
    style_.size = size;
    relayout();
}

void Label::setDimensions(Size dimensions)
{
    dimensions_ = dimensions;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlign a)
{
    hAlign_ = a;
    relayout();
}

void Label::setVerticalAlignment(TextVAlign a)
{
    vAlign_ = a;
    relayout();
}

void Label::enableOutline(Color4B colour, float thickness)
{
    outlineColour_ = colour;
    style_.outline = thickness > 0.f ? thickness : 0.f;
    relayout();
}

void Label::disableOutline()
{
    style_.outline = 0.f;
    relayout();
}

void Label::setMaxWidth(float width)
{
    maxWidth_ = width > 0.f ? width : 0.f;
    relayout();
}

void Label::setMinFontSize(float size)
{
    minFontSize_ = size > 0.f ? size : 0.f;
    relayout();
}

FontStyle Label::fillStyle() const
{
    // Copied from the fitted style, not the requested one, so the fill is rendered at the same
    // shrunk size as its outline.
    FontStyle s = fitted_;
    s.outline = 0.f;
    return s;
}

namespace {

// `line` without its last characters and with "..." after it, as wide as `width` at most (just
// "..." when nothing else fits).
std::string cutToWidth(FontMetrics& metrics, const FontStyle& style, std::string line, float width)
{
    static constexpr std::string_view kEllipsis = "...";
    while (!line.empty() && metrics.measure(style, line + std::string(kEllipsis)).width > width) {
        size_t end = line.size() - 1;
        // UTF-8 continuation bytes look like 10xxxxxx, so this walks back to the lead byte and
        // drops a whole character. For "é" (C3 A9) it steps from A9 to C3 and erases both.
        while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
            --end;
        line.erase(end);
        // Spaces left at the end go too, so "ab c" becomes "ab..." and not "ab ...".
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
    }
    return line + std::string(kEllipsis);
}

} // namespace

void Label::relayout()
{
    FontMetrics& metrics = activeFontMetrics();
    // Fitting restarts from the requested size on each pass, so a caption that was shrunk grows
    // back once its text is shorter or its limit wider.
    fitted_ = style_;
    layout_ = layoutText(metrics, fitted_, text_, dimensions_, hAlign_, vAlign_);
    // With no minimum set, size 24 gives max(10, 14.4) = 14.4 and size 12 gives max(10, 7.2) = 10.
    // Size 8 gives min(8, 10) = 8, so the loops below never shrink it.
    const float floor = std::min(style_.size, minFontSize_ > 0.f ? minFontSize_
                                                                 : std::max(kLegibleFontSize, style_.size * kMinFitScale));
    if (maxWidth_ > 0.f && dimensions_.width > 0.f) {
        // A wrapped caption given a fit keeps to one line when a legible size lets it; else it
        // shrinks until no word is cut between its letters and its lines fit its height, and at
        // the floor it wraps as it can.
        const float width = dimensions_.width;
        FontStyle atFloor = fitted_;
        atFloor.size = floor;
        // One line is the goal only if the whole text fits the box at the smallest allowed size; a
        // line break in the text rules it out.
        const bool oneLine = layout_.lines.size() > 1 && text_.find('\n') == std::string::npos &&
                             metrics.measure(atFloor, text_).width <= width;
        auto overflows = [&] {
            if (oneLine)
                return layout_.lines.size() > 1;
            return widestWord(metrics, fitted_, text_) > width ||
                   (dimensions_.height > 0.f &&
                    layout_.lineHeight * static_cast<float>(layout_.lines.size()) > dimensions_.height);
        };
        while (fitted_.size > floor && overflows()) {
            // The clamp makes the last step land on the floor itself (15, then 14.4), which ends
            // the loop even if the text still overflows.
            fitted_.size = std::max(fitted_.size - 1.f, floor);
            layout_ = layoutText(metrics, fitted_, text_, dimensions_, hAlign_, vAlign_);
        }
    }
    if (maxWidth_ > 0.f && dimensions_.width <= 0.f && layout_.size.width > maxWidth_) {
        // Text width follows the font size nearly in proportion: a guess, then a point at a time,
        // in whole points as the fonts are opened.
        while (layout_.size.width > maxWidth_ && fitted_.size > floor) {
            // Size 24 measuring 300 wide under a limit of 200 tries 16 next, and the new layout is
            // measured again. If rounding gives no smaller size, a point is taken off so the loop
            // keeps moving.
            float next = std::floor(fitted_.size * maxWidth_ / layout_.size.width);
            if (next >= fitted_.size)
                next = fitted_.size - 1.f;
            fitted_.size = std::max(next, floor);
            layout_ = layoutText(metrics, fitted_, text_, dimensions_, hAlign_, vAlign_);
        }
        // Still too wide at the floor: only the lines over the limit are cut. text_ keeps the full
        // string, so getString is unaffected.
        if (layout_.size.width > maxWidth_) {
            std::string cut;
            for (size_t i = 0; i < layout_.lines.size(); ++i) {
                const TextLine& line = layout_.lines[i];
                if (i > 0)
                    cut += '\n';
                cut += line.width > maxWidth_ ? cutToWidth(metrics, fitted_, line.text, maxWidth_) : line.text;
            }
            layout_ = layoutText(metrics, fitted_, cut, dimensions_, hAlign_, vAlign_);
        }
    }
    Node::setContentSize(layout_.size);
    textures_.clear();
    // Without this reset draw could find a matching serial beside an empty cache and skip every
    // line.
    texturesFor_ = 0;
}

void Label::draw(Renderer& renderer, const DrawState& state)
{
    if (layout_.lines.empty() || state.opacity == 0)
        return;
    if (texturesFor_ != renderer.serial()) {
        textures_.clear();
        const FontStyle fill = fillStyle();
        for (const TextLine& line : layout_.lines) {
            LineTextures t;
            // An empty line still adds an entry with null textures, because draw pairs lines and
            // textures by index.
            if (!line.text.empty()) {
                t.fill = renderer.renderText(fill, line.text);
                if (fitted_.outline > 0.f)
                    t.outline = renderer.renderText(fitted_, line.text);
            }
            textures_.push_back(std::move(t));
        }
        texturesFor_ = renderer.serial();
    }
    const Color4B colour(state.colour, state.opacity);
    // The outline keeps its own colour but fades with the node: alpha 200 at opacity 128 becomes
    // 100.
    const Color4B outline(outlineColour_.r, outlineColour_.g, outlineColour_.b,
                          static_cast<uint8_t>(outlineColour_.a * state.opacity / 255));
    const float o = style_.outline;
    auto quad = [&](const Texture& tex, float left, float top, Color4B c) {
        const float w = static_cast<float>(tex.width()), h = static_cast<float>(tex.height());
        const Vec2 corners[4] = {state.world.apply({left, top - h}), state.world.apply({left + w, top - h}),
                                 state.world.apply({left + w, top}), state.world.apply({left, top})};
        drawQuad(renderer, &tex, corners, c);
    };
    for (size_t i = 0; i < layout_.lines.size() && i < textures_.size(); ++i) {
        const TextLine& line = layout_.lines[i];
        const LineTextures& t = textures_[i];
        if (!t.fill)
            continue;
        // The rendered line sits in the middle of its line box; the outline texture is the fill
        // grown by the outline on every side.
        const float boxTop = line.origin.y + layout_.lineHeight;
        // The fill is centred by its real height: a 24-high texture in a 30-high line box starts 3
        // below the box's top.
        const float fillH = static_cast<float>(t.fill->height());
        const float fillTop = boxTop - (layout_.lineHeight - fillH) * 0.5f;
        if (t.outline)
            quad(*t.outline, line.origin.x, fillTop + o, outline);
        quad(*t.fill, line.origin.x + o, fillTop, colour);
    }
}

} // namespace engine
