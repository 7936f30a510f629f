// The node kinds of layout files and the fields each kind reads.
#include "engine/LayoutNodes.hpp"

#include "engine/ControlButton.hpp"
#include "engine/EditBox.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/ParticleSystem.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/ScrollView.hpp"
#include "engine/Sprite.hpp"

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {

// Builds the node for one parsed layout entry. createLayoutNode wraps the entry's JSON in a Fields
// reader and picks a builder by kind; the builder asks for its keys, and the reader returns a
// default for an absent key or throws for a value of the wrong form. Error texts begin with the
// caller's `where`, so they tell which entry is at fault. The other public functions serve the
// steps around building: fitting a caption inside a button, finding the node that takes the
// children, and turning event names into a mask.
[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    throw std::runtime_error(where + ": " + what);
}

// A typed view of one entry. It keeps references to the JSON and the `where` text, so both must
// outlive it. A default applies only when the key is absent; a present value of the wrong type
// throws. Keys that no builder asks for are ignored, and an entry that is not an object acts as if
// it had no keys.
class Fields {
public:
    Fields(const Json& j, const std::string& where) : j_(j), where_(where) {}

    // A key holding null counts as present, so the typed readers reject it instead of falling back
    // to the default.
    bool has(const char* key) const { return j_.contains(key); }

    std::string text(const char* key, const std::string& def = {}) const
    {
        auto it = j_.find(key);
        if (it == j_.end())
            return def;
        if (!it->is_string())
            fail(where_, std::string(key) + " must be a text");
        return it->get<std::string>();
    }
    float number(const char* key, float def) const
    {
        auto it = j_.find(key);
        if (it == j_.end())
            return def;
        if (!it->is_number())
            fail(where_, std::string(key) + " must be a number");
        return it->get<float>();
    }
    bool flag(const char* key, bool def) const
    {
        auto it = j_.find(key);
        if (it == j_.end())
            return def;
        if (!it->is_boolean())
            fail(where_, std::string(key) + " must be true or false");
        return it->get<bool>();
    }
    Vec2 pair(const char* key, Vec2 def) const
    {
        auto it = j_.find(key);
        if (it == j_.end())
            return def;
        // The array and size tests must come before the indexing, since reading a const JSON array
        // past its end is undefined.
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            fail(where_, std::string(key) + " must be [x, y]");
        return {(*it)[0].get<float>(), (*it)[1].get<float>()};
    }
    Rect rect(const char* key) const
    {
        auto it = j_.find(key);
        // There is no default to pass here: an absent key gives a default-constructed Rect.
        if (it == j_.end())
            return {};
        if (!it->is_array() || it->size() != 4)
            fail(where_, std::string(key) + " must be [x, y, width, height]");
        for (const auto& v : *it)
            if (!v.is_number())
                fail(where_, std::string(key) + " must be [x, y, width, height]");
        return Rect((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>());
    }
    Color4B colour(const char* key, Color4B def) const
    {
        auto it = j_.find(key);
        if (it == j_.end())
            return def;
        if (!it->is_array() || (it->size() != 3 && it->size() != 4))
            fail(where_, std::string(key) + " must be [r, g, b] or [r, g, b, a]");
        // Alpha starts at 255, so [255, 128, 0] is opaque and only a fourth value changes that.
        uint8_t c[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < it->size(); ++i) {
            // The range is tested before the cast, because converting a float outside 0..255 to a
            // byte is undefined. Fractions are cut off: 127.9 becomes 127.
            if (!(*it)[i].is_number() || (*it)[i].get<float>() < 0.f || (*it)[i].get<float>() > 255.f)
                fail(where_, std::string(key) + " values lie in 0..255");
            c[i] = static_cast<uint8_t>((*it)[i].get<float>());
        }
        return Color4B(c[0], c[1], c[2], c[3]);
    }
    // Maps a text to an enum value through a table of names. The match is exact and
    // case-sensitive, so "Left" fails where "left" is listed; the default covers only an absent
    // key, not an unknown name.
    template <class E, size_t N>
    E choice(const char* key, E def, const std::pair<const char*, E> (&options)[N]) const
    {
        if (!has(key))
            return def;
        const std::string v = text(key);
        for (const auto& [name, value] : options)
            if (v == name)
                return value;
        // fail never returns, so the function needs no value after the loop.
        fail(where_, std::string(key) + " cannot be \"" + v + "\"");
    }

private:
    const Json& j_;
    const std::string& where_;
};

BlendMode blendOf(const Fields& f, BlendMode def)
{
    static constexpr std::pair<const char*, BlendMode> kModes[] = {
        {"alpha", BlendMode::Alpha}, {"additive", BlendMode::Additive}, {"multiply", BlendMode::Multiply}};
    return f.choice("blend", def, kModes);
}

// A picture named by "frame" (a sprite sheet frame) or "image" (a file), as a nine-slice.
Scale9SpritePtr nineSliceOf(const Fields& f, const char* frameKey, const char* imageKey, Rect insets)
{
    // The frame key wins when both are given. With neither the result is null, which callers treat
    // differently: a button leaves that state's background unset, while a nine-slice entry is an
    // error.
    if (f.has(frameKey))
        return Scale9Sprite::createWithSpriteFrameName(f.text(frameKey), insets);
    if (f.has(imageKey))
        return Scale9Sprite::create(f.text(imageKey), insets);
    return nullptr;
}

SpritePtr spriteOf(const Fields& f, Size placeholder)
{
    if (f.has("frame"))
        return Sprite::createWithSpriteFrameName(f.text("frame"), placeholder);
    if (f.has("image"))
        return Sprite::create(f.text("image"), placeholder);
    // With no picture named, the sprite is created empty and `placeholder` is not used.
    return Sprite::create();
}

TextHAlign hAlignOf(const Fields& f, TextHAlign def)
{
    static constexpr std::pair<const char*, TextHAlign> kAligns[] = {
        {"left", TextHAlign::Left}, {"center", TextHAlign::Center}, {"right", TextHAlign::Right}};
    return f.choice("hAlign", def, kAligns);
}

TextVAlign vAlignOf(const Fields& f, TextVAlign def)
{
    static constexpr std::pair<const char*, TextVAlign> kAligns[] = {
        {"top", TextVAlign::Top}, {"center", TextVAlign::Center}, {"bottom", TextVAlign::Bottom}};
    return f.choice("vAlign", def, kAligns);
}

// A caption given its place shrinks to fit it (the layout's floor or the label's own).
void fitCaption(Label& label, const Fields& f, const char* widthKey)
{
    // The order of these two does not change the result, since each setter lays the label out
    // again from its requested size.
    if (f.has("minFontSize"))
        label.setMinFontSize(f.number("minFontSize", 0.f));
    if (f.has(widthKey))
        label.setMaxWidth(f.number(widthKey, 0.f));
}

} // namespace

float buttonCaptionInset(float buttonWidth)
{
    // The share grows with the button, and the fixed minimum takes over on narrow ones.
    return std::max(kButtonCaptionMinInset, buttonWidth * kButtonCaptionInsetShare);
}

void fitButtonCaption(Node& child, const LayoutNodeData& data, Size buttonSize)
{
    // A label with its own size or its own maxWidth has already been given its place by the
    // layout, so it is left alone.
    if (data.kind != LayoutNodeKind::Label || data.size || data.props.contains("maxWidth"))
        return;
    // The inset is taken off both sides: with an inset of 10, a button 200 wide leaves 180. If
    // nothing is left, the width is 0 or less, which setMaxWidth takes as no limit.
    if (auto* label = dynamic_cast<Label*>(&child))
        label->setMaxWidth(buttonSize.width - 2.f * buttonCaptionInset(buttonSize.width));
}

namespace {

NodePtr makeLabel(const Fields& f, std::optional<Size> size)
{
    // Layout labels are centred both ways by default, unlike Label::create, which starts at the
    // left and top. Without a size the box is 0 x 0 and the label takes the size of its text.
    auto label = Label::create(f.text("text"), f.text("font"), f.number("fontSize", 24.f), size.value_or(Size()),
                               hAlignOf(f, TextHAlign::Center), vAlignOf(f, TextVAlign::Center));
    // The one key both switches the outline on and gives its thickness, so "outline": 0 leaves the
    // label without one.
    if (f.has("outline")) {
        label->enableOutline(f.colour("outlineColour", Color4B(0, 0, 0, 255)), f.number("outline", 1.f));
    }
    fitCaption(*label, f, "maxWidth");
    return label;
}

NodePtr makeButton(const Fields& f, std::optional<Size> size)
{
    const Rect insets = f.rect("capInsets");
    auto button = ControlButton::create();
    // Each state's background is optional and is built as its own sprite with the same cap insets.
    // It gets the entry's size before the button receives it.
    if (auto bg = nineSliceOf(f, "background", "backgroundImage", insets)) {
        if (size)
            bg->setPreferredSize(*size);
        button->setBackground(bg, ControlState::Normal);
    }
    if (auto bg = nineSliceOf(f, "backgroundHighlighted", "backgroundHighlightedImage", insets)) {
        if (size)
            bg->setPreferredSize(*size);
        button->setBackground(bg, ControlState::Highlighted);
    }
    if (auto bg = nineSliceOf(f, "backgroundDisabled", "backgroundDisabledImage", insets)) {
        if (size)
            bg->setPreferredSize(*size);
        button->setBackground(bg, ControlState::Disabled);
    }
    if (f.has("title")) {
        auto title = Label::create(f.text("title"), f.text("font"), f.number("fontSize", 24.f));
        const Color4B c = f.colour("titleColour", Color4B(255, 255, 255, 255));
        // A title takes only red, green and blue; a fourth value in titleColour must still be
        // valid but does not alter the opacity.
        title->setColor(c.rgb());
        fitCaption(*title, f, "titleMaxWidth");
        // An explicit titleMaxWidth wins, even when it is 0 to turn fitting off. Without it, a
        // button of known size limits its title just as fitButtonCaption limits a child label.
        if (size && !f.has("titleMaxWidth"))
            title->setMaxWidth(size->width - 2.f * buttonCaptionInset(size->width));
        button->setTitleLabel(title);
    }
    if (size)
        button->setPreferredSize(*size);
    button->setZoomOnTouchDown(f.flag("zoomOnTouchDown", true));
    button->setEnabled(f.flag("enabled", true));
    return button;
}

NodePtr makeProgressBar(const Fields& f, std::optional<Size> size)
{
    auto bar = ProgressTimer::create(spriteOf(f, size.value_or(Sprite::kDefaultPlaceholderSize)));
    static constexpr std::pair<const char*, ProgressTimer::Type> kTypes[] = {
        {"bar", ProgressTimer::Type::Bar}, {"radial", ProgressTimer::Type::Radial}};
    bar->setType(f.choice("type", ProgressTimer::Type::Bar, kTypes));
    // The type has to be set first because the default midpoint depends on it: the centre for a
    // radial bar, the middle of the left edge for a straight one. "rate" is read only for a
    // straight bar.
    if (bar->getType() == ProgressTimer::Type::Radial) {
        bar->setMidpoint(f.pair("midpoint", {0.5f, 0.5f}));
    } else {
        bar->setMidpoint(f.pair("midpoint", {0.f, 0.5f}));
        bar->setBarChangeRate(f.pair("rate", {1.f, 0.f}));
    }
    bar->setPercentage(f.number("percent", 100.f));
    return bar;
}

NodePtr makeScrollView(const Fields& f, std::optional<Size> size)
{
    const Size view = size.value_or(Size(200.f, 200.f));
    auto sv = ScrollView::create(view);
    static constexpr std::pair<const char*, ScrollDirection> kDirections[] = {
        {"vertical", ScrollDirection::Vertical}, {"horizontal", ScrollDirection::Horizontal}, {"both", ScrollDirection::Both}};
    sv->setDirection(f.choice("direction", ScrollDirection::Vertical, kDirections));
    // Without a containerSize the container is exactly as large as the view.
    const Vec2 container = f.pair("containerSize", {view.width, view.height});
    sv->setContainerSize({container.x, container.y});
    sv->setBounceable(f.flag("bounce", true));
    sv->setClippingToBounds(f.flag("clipping", true));
    // A list is read from its top.
    sv->setContentOffset({0.f, sv->minContainerOffset().y});
    return sv;
}

NodePtr makeParticle(const Fields& f)
{
    // The config's own initial values serve as the defaults: each read passes the field's current
    // value, so an entry needs to name only what it changes.
    ParticleConfig c;
    c.emissionRate = f.number("emissionRate", c.emissionRate);
    // The count is read as a float and cut to a whole number, so 50.9 gives 50.
    c.maxParticles = static_cast<int>(f.number("maxParticles", static_cast<float>(c.maxParticles)));
    c.duration = f.number("duration", c.duration);
    c.life = f.number("life", c.life);
    c.lifeVar = f.number("lifeVar", c.lifeVar);
    c.speed = f.number("speed", c.speed);
    c.speedVar = f.number("speedVar", c.speedVar);
    c.angle = f.number("angle", c.angle);
    c.angleVar = f.number("angleVar", c.angleVar);
    c.positionVar = f.pair("positionVar", c.positionVar);
    c.gravity = f.pair("gravity", c.gravity);
    c.startColour = f.colour("startColour", c.startColour);
    c.endColour = f.colour("endColour", c.endColour);
    c.startSize = f.number("startSize", c.startSize);
    c.endSize = f.number("endSize", c.endSize);
    c.texture = f.text("texture", c.texture);
    c.blend = blendOf(f, c.blend);
    // The seed also passes through a float, which holds whole numbers exactly up to 16777216;
    // larger ones may be rounded to a neighbour.
    c.seed = static_cast<uint32_t>(f.number("seed", static_cast<float>(c.seed)));
    return ParticleSystem::create(c);
}

NodePtr makeTextField(const Fields& f, std::optional<Size> size)
{
    // The background is optional: with neither key present, a null nine-slice is passed to the
    // edit box.
    auto box = EditBox::create(size.value_or(Size(200.f, 40.f)),
                               nineSliceOf(f, "background", "backgroundImage", f.rect("capInsets")));
    const std::string font = f.text("font");
    const float fontSize = f.number("fontSize", 24.f);
    // Typed text and placeholder share one font and size, so the field does not change its
    // lettering when the first character is entered.
    box->setFont(font, fontSize);
    box->setPlaceholderFont(font, fontSize);
    box->setFontColor(f.colour("fontColour", Color4B(255, 255, 255, 255)).rgb());
    static constexpr std::pair<const char*, EditBoxInputMode> kModes[] = {
        {"any", EditBoxInputMode::Any},         {"email", EditBoxInputMode::EmailAddress},
        {"numeric", EditBoxInputMode::Numeric}, {"phone", EditBoxInputMode::PhoneNumber},
        {"url", EditBoxInputMode::Url},         {"decimal", EditBoxInputMode::Decimal},
        {"singleLine", EditBoxInputMode::SingleLine}};
    // The default here is "singleLine", so "any" has to be asked for by name.
    box->setInputMode(f.choice("inputMode", EditBoxInputMode::SingleLine, kModes));
    static constexpr std::pair<const char*, EditBoxReturnType> kReturns[] = {
        {"default", EditBoxReturnType::Default}, {"done", EditBoxReturnType::Done},
        {"send", EditBoxReturnType::Send},       {"search", EditBoxReturnType::Search},
        {"go", EditBoxReturnType::Go}};
    box->setReturnType(f.choice("returnType", EditBoxReturnType::Default, kReturns));
    box->setMaxLength(static_cast<int>(f.number("maxLength", 0.f)));
    box->setPlaceHolder(f.text("placeholder"));
    box->setText(f.text("text"));
    return box;
}

} // namespace

// `size` is in design points, with percentages already resolved, and is empty when the entry has
// none; each kind decides what that means. Shared fields such as position, tag, children and
// callbacks are not applied here, so the caller has to do that on the returned node.
NodePtr createLayoutNode(const LayoutNodeData& data, std::optional<Size> size, const std::string& where)
{
    const Fields f(data.props, where);
    switch (data.kind) {
    case LayoutNodeKind::Node: {
        auto n = Node::create();
        if (size)
            n->setContentSize(*size);
        return n;
    }
    case LayoutNodeKind::Layer: {
        auto l = Layer::create();
        if (size)
            l->setContentSize(*size);
        return l;
    }
    case LayoutNodeKind::ColourLayer: {
        // The colour and opacity of the entry are the rectangle's; the design area when no size.
        const Size s = size.value_or(Size());
        // A missing size becomes 0 x 0, which LayerColor::create replaces with the design area.
        // White is only a starting value until the entry's colour and opacity are applied.
        auto l = LayerColor::create(Color4B(255, 255, 255, 255), s.width, s.height);
        l->setBlendMode(blendOf(f, BlendMode::Alpha));
        return l;
    }
    case LayoutNodeKind::Sprite: {
        // The size only shapes the stand-in for a missing picture; a picture keeps its own.
        auto s = spriteOf(f, size.value_or(Sprite::kDefaultPlaceholderSize));
        s->setFlippedX(f.flag("flipX", false));
        s->setFlippedY(f.flag("flipY", false));
        s->setBlendMode(blendOf(f, BlendMode::Alpha));
        return s;
    }
    case LayoutNodeKind::NineSlice: {
        auto s = nineSliceOf(f, "frame", "image", f.rect("capInsets"));
        // The pointer is null only when the entry has neither key.
        if (!s)
            fail(where, "a nine-slice sprite needs a \"frame\" or an \"image\"");
        if (size)
            s->setPreferredSize(*size);
        return s;
    }
    case LayoutNodeKind::Label: return makeLabel(f, size);
    case LayoutNodeKind::Button: return makeButton(f, size);
    case LayoutNodeKind::ProgressBar: return makeProgressBar(f, size);
    case LayoutNodeKind::ScrollView: return makeScrollView(f, size);
    // Particle entries ignore `size`; the area they emit over comes from positionVar.
    case LayoutNodeKind::Particle: return makeParticle(f);
    case LayoutNodeKind::TextField: return makeTextField(f, size);
    // Leaves the switch for the failure below. Because there is no default label, a compiler can
    // warn when a new kind is added without a case.
    case LayoutNodeKind::SubLayout: break;
    }
    fail(where, "a sub-layout is loaded by the reader");
}

// Children of a scroll view must go into its container to move with the content; any other node
// holds its own. The node's real type decides, so this also works for classes derived from
// ScrollView.
Node& childHolderOf(Node& node)
{
    if (auto* sv = dynamic_cast<ScrollView*>(&node))
        return *sv->getContainer();
    return node;
}

int controlEventsFromNames(const std::vector<std::string>& names, const std::string& where)
{
    static constexpr std::pair<const char*, int> kEvents[] = {
        {"touchDown", ControlEvent::TouchDown},         {"dragInside", ControlEvent::DragInside},
        {"dragOutside", ControlEvent::DragOutside},     {"dragEnter", ControlEvent::DragEnter},
        {"dragExit", ControlEvent::DragExit},           {"touchUpInside", ControlEvent::TouchUpInside},
        {"touchUpOutside", ControlEvent::TouchUpOutside}, {"cancel", ControlEvent::Cancel},
        {"all", ControlEvent::All}};
    // The events are joined as bits: "touchDown" with "touchUpInside" sets both flags, and a
    // repeated name changes nothing.
    int mask = 0;
    for (const auto& n : names) {
        bool found = false;
        for (const auto& [name, flag] : kEvents) {
            if (n == name) {
                mask |= flag;
                found = true;
            }
        }
        if (!found)
            fail(where, "unknown control event \"" + n + "\"");
    }
    // An empty list of names ends here with a mask of 0 and is refused, since such a callback
    // would have no event to fire it.
    if (mask == 0)
        fail(where, "a button callback needs at least one control event");
    return mask;
}

} // namespace engine
