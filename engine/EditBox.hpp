// A one-line text box: tap to type, placeholder, limits in characters, input modes and events.
#pragma once
#include "engine/Events.hpp"
#include "engine/Node.hpp"
#include "engine/Scale9Sprite.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Label;

enum class EditBoxInputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
enum class EditBoxReturnType { Default, Done, Send, Search, Go };
enum class EditBoxEvent { Began, Changed, Ended, Return };

// Typed text arrives through the Director's text-input handler while the box is being edited
// (the backend's text input is on then); Backspace deletes a character, Enter returns. A tap on
// the box starts editing, a touch elsewhere ends it. One box edits at a time.
class EditBox : public Node {
public:
    [[nodiscard]] static std::shared_ptr<EditBox> create(Size size, Scale9SpritePtr background = nullptr);
    EditBox();
    ~EditBox() override;

    // Programmatic text obeys the length limit and the input mode too, and sends no event.
    void setText(std::string_view utf8);
    const std::string& getText() const { return text_; }
    void setPlaceHolder(std::string_view utf8);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setFont(const std::string& fontName, float fontSize);
    void setFontColor(Color3B c);
    void setPlaceholderFont(const std::string& fontName, float fontSize);
    void setPlaceholderFontColor(Color3B c);
    // In characters, not bytes: "小明" is 2. 0 or less is no limit.
    void setMaxLength(int characters);
    int getMaxLength() const { return maxLength_; }
    void setInputMode(EditBoxInputMode mode) { inputMode_ = mode; }
    EditBoxInputMode getInputMode() const { return inputMode_; }
    void setReturnType(EditBoxReturnType type) { returnType_ = type; }
    EditBoxReturnType getReturnType() const { return returnType_; }
    void setEventHandler(std::function<void(EditBoxEvent, EditBox&)> fn) { handler_ = std::move(fn); }

    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const { return editing_; }

    // Input while editing (the text-input handler and the keys call these; tests may too).
    void insertText(std::string_view utf8);
    void deleteBackward();
    // Enter: the box stops editing (ended), then reports the return key.
    void pressReturn();

    const Scale9SpritePtr& getBackground() const { return background_; }
    const std::shared_ptr<Label>& getLabel() const { return label_; }

    void setContentSize(Size s) override;
    void visit(Renderer& renderer, const DrawState& parent) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

private:
    std::string filtered(std::string_view utf8) const;
    void refresh();
    void placeLabel();
    void send(EditBoxEvent e);
    bool touchBegan(Touch& t);

    std::string text_;
    std::string placeholder_;
    std::string fontName_;
    float fontSize_ = 24.f;
    Color3B fontColour_ = Color3B::white();
    std::string placeholderFontName_;
    float placeholderFontSize_ = 24.f;
    Color3B placeholderColour_{166, 166, 166};
    int maxLength_ = 0;
    EditBoxInputMode inputMode_ = EditBoxInputMode::SingleLine;
    EditBoxReturnType returnType_ = EditBoxReturnType::Default;
    bool editing_ = false;
    std::function<void(EditBoxEvent, EditBox&)> handler_;
    Scale9SpritePtr background_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<EventListenerTouchOneByOne> touch_;
    std::shared_ptr<EventListenerKeyboard> keys_;
};
using EditBoxPtr = std::shared_ptr<EditBox>;

} // namespace engine
