// Edit box: the editing session, typed text with its limits, and how the box shows it.
#include "engine/EditBox.hpp"

#include "engine/Backend.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Renderer.hpp"
#include "engine/Utf8.hpp"

namespace engine {
namespace {

// The box being edited; text input goes to it alone.
std::weak_ptr<EditBox> editingBox;

constexpr float kPadding = 8.f;

bool allowed(EditBoxInputMode mode, char32_t c, bool hasDot)
{
    if (c < 0x20 || c == 0x7f)
        return false;
    const bool digit = c >= '0' && c <= '9';
    switch (mode) {
    case EditBoxInputMode::Numeric: return digit;
    case EditBoxInputMode::Decimal: return digit || (c == '.' && !hasDot);
    case EditBoxInputMode::PhoneNumber:
        return digit || c == '+' || c == '-' || c == ' ' || c == '(' || c == ')' || c == '*' || c == '#';
    default: return true;
    }
}

} // namespace

std::shared_ptr<EditBox> EditBox::create(Size size, Scale9SpritePtr background)
{
    auto box = std::make_shared<EditBox>();
    if (background) {
        box->background_ = std::move(background);
        box->background_->setAnchorPoint({0.5f, 0.5f});
        box->addChild(box->background_, -1);
    }
    box->label_ = Label::create({}, {}, box->fontSize_, {}, TextHAlign::Left, TextVAlign::Center);
    box->label_->setAnchorPoint({0.f, 0.5f});
    box->addChild(box->label_, 1);
    box->setContentSize(size);
    box->refresh();
    return box;
}

EditBox::EditBox() { setAnchorPoint({0.5f, 0.5f}); }

EditBox::~EditBox() = default;

void EditBox::setContentSize(Size s)
{
    Node::setContentSize(s);
    if (background_) {
        background_->setPreferredSize(s);
        background_->setPosition(s.width * 0.5f, s.height * 0.5f);
    }
    placeLabel();
}

void EditBox::placeLabel()
{
    if (!label_)
        return;
    const Size s = getContentSize();
    // A text wider than the box keeps its end in view, where the caret is.
    const float room = s.width - 2.f * kPadding;
    const float width = label_->getContentSize().width;
    const float x = editing_ && width > room ? s.width - kPadding - width : kPadding;
    label_->setPosition(x, s.height * 0.5f);
}

std::string EditBox::filtered(std::string_view utf8) const
{
    std::string out;
    bool hasDot = text_.find('.') != std::string::npos;
    for (char32_t c : decodeUtf8(utf8)) {
        if (!allowed(inputMode_, c, hasDot))
            continue;
        hasDot = hasDot || c == '.';
        out += encodeUtf8(c);
    }
    return out;
}

void EditBox::setText(std::string_view utf8)
{
    text_.clear();
    std::string t = filtered(utf8);
    if (maxLength_ > 0)
        t = utf8Prefix(t, static_cast<size_t>(maxLength_));
    text_ = std::move(t);
    refresh();
}

void EditBox::setPlaceHolder(std::string_view utf8)
{
    placeholder_ = std::string(utf8);
    refresh();
}

void EditBox::setFont(const std::string& fontName, float fontSize)
{
    fontName_ = fontName;
    fontSize_ = fontSize;
    refresh();
}

void EditBox::setFontColor(Color3B c)
{
    fontColour_ = c;
    refresh();
}

void EditBox::setPlaceholderFont(const std::string& fontName, float fontSize)
{
    placeholderFontName_ = fontName;
    placeholderFontSize_ = fontSize;
    refresh();
}

void EditBox::setPlaceholderFontColor(Color3B c)
{
    placeholderColour_ = c;
    refresh();
}

void EditBox::setMaxLength(int characters)
{
    maxLength_ = characters;
    if (maxLength_ > 0 && utf8Length(text_) > static_cast<size_t>(maxLength_)) {
        text_ = utf8Prefix(text_, static_cast<size_t>(maxLength_));
        refresh();
    }
}

void EditBox::refresh()
{
    if (!label_)
        return;
    const bool showPlaceholder = text_.empty() && !editing_;
    if (showPlaceholder) {
        label_->setFontName(placeholderFontName_.empty() ? fontName_ : placeholderFontName_);
        label_->setFontSize(placeholderFontSize_);
        label_->setColor(placeholderColour_);
        label_->setString(placeholder_);
    } else {
        label_->setFontName(fontName_);
        label_->setFontSize(fontSize_);
        label_->setColor(fontColour_);
        // A bar after the text marks where typing goes.
        label_->setString(editing_ ? text_ + "|" : text_);
    }
    placeLabel();
}

void EditBox::send(EditBoxEvent e)
{
    if (handler_) {
        auto fn = handler_;
        fn(e, *this);
    }
}

void EditBox::openKeyboard()
{
    if (editing_)
        return;
    if (auto other = editingBox.lock(); other && other.get() != this)
        other->closeKeyboard();
    editing_ = true;
    auto self = std::static_pointer_cast<EditBox>(shared_from_this());
    editingBox = self;
    std::weak_ptr<EditBox> weak = self;
    auto& director = Director::getInstance();
    director.setTextInputHandler([weak](const std::string& text) {
        if (auto box = weak.lock())
            box->insertText(text);
    });
    if (Backend* backend = director.getBackend())
        backend->startTextInput();
    refresh();
    send(EditBoxEvent::Began);
}

void EditBox::closeKeyboard()
{
    if (!editing_)
        return;
    editing_ = false;
    if (editingBox.lock().get() == this) {
        editingBox.reset();
        auto& director = Director::getInstance();
        director.setTextInputHandler(nullptr);
        if (Backend* backend = director.getBackend())
            backend->stopTextInput();
    }
    refresh();
    send(EditBoxEvent::Ended);
}

void EditBox::insertText(std::string_view utf8)
{
    if (!editing_)
        return;
    std::string add = filtered(utf8);
    if (maxLength_ > 0) {
        const size_t have = utf8Length(text_);
        const size_t room = have >= static_cast<size_t>(maxLength_) ? 0 : static_cast<size_t>(maxLength_) - have;
        add = utf8Prefix(add, room);
    }
    if (add.empty())
        return;
    text_ += add;
    refresh();
    send(EditBoxEvent::Changed);
}

void EditBox::deleteBackward()
{
    if (!editing_ || text_.empty())
        return;
    const auto bounds = utf8Boundaries(text_);
    // The last start before the end is where the last character begins.
    text_.erase(bounds[bounds.size() - 2]);
    refresh();
    send(EditBoxEvent::Changed);
}

void EditBox::pressReturn()
{
    if (!editing_)
        return;
    auto keep = shared_from_this();
    closeKeyboard();
    send(EditBoxEvent::Return);
}

bool EditBox::touchBegan(Touch& t)
{
    if (!isVisibleOnStage())
        return false;
    const Size s = getContentSize();
    const Rect box = getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
    if (box.containsPoint(t.getLocation()))
        return true;
    // A touch elsewhere ends editing and goes on to whatever it was meant for.
    if (editing_)
        closeKeyboard();
    return false;
}

void EditBox::onEnter()
{
    auto& dispatcher = Director::getInstance().getEventDispatcher();
    if (!touch_) {
        touch_ = EventListenerTouchOneByOne::create();
        touch_->setSwallowTouches(true);
        touch_->onTouchBegan = [this](Touch& t) { return touchBegan(t); };
        touch_->onTouchEnded = [this](Touch& t) {
            const Size s = getContentSize();
            const Rect box = getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
            if (box.containsPoint(t.getLocation()))
                openKeyboard();
        };
        dispatcher.addEventListenerWithSceneGraphPriority(touch_, this);
    }
    if (!keys_) {
        keys_ = EventListenerKeyboard::create();
        keys_->onKeyPressed = [this](KeyCode k) {
            if (!editing_)
                return;
            if (k == KeyCode::Backspace)
                deleteBackward();
            else if (k == KeyCode::Enter)
                pressReturn();
        };
        dispatcher.addEventListenerWithSceneGraphPriority(keys_, this);
    }
    Node::onEnter();
}

void EditBox::onExit()
{
    // A box that leaves the screen stops taking text.
    closeKeyboard();
    Node::onExit();
}

void EditBox::cleanup()
{
    Node::cleanup();
    touch_.reset();
    keys_.reset();
}

void EditBox::visit(Renderer& renderer, const DrawState& parent)
{
    if (!isVisible())
        return;
    const Size s = getContentSize();
    const Transform& world = drawState(parent).world;
    // Text longer than the box is cut at its edges.
    renderer.pushClip(world.applyToRect(Rect(0, 0, s.width, s.height)));
    Node::visit(renderer, parent);
    renderer.popClip();
}

} // namespace engine
