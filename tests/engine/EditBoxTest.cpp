// Edit boxes: text from the keyboard only while editing, limits in characters, input modes and events.
#include "engine/Director.hpp"
#include "engine/EditBox.hpp"
#include "engine/Label.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// The headless backend with a keyboard the test types on.
class TypingBackend : public Backend {
public:
    // The null backend is kept for its renderer and fonts, which the overrides below hand out
    // unchanged; the other overrides stand on their own.
    TypingBackend() : inner_(createNullBackend({})) {}
    Renderer& renderer() override { return inner_->renderer(); }
    FontMetrics& fonts() override { return inner_->fonts(); }
    // Events are appended to what the caller has and then cleared here, so a typed text is
    // delivered once. Text typed while no box edits is used up too and can't turn up later.
    void pollEvents(std::vector<InputEvent>& out) override
    {
        out.insert(out.end(), pending.begin(), pending.end());
        pending.clear();
    }
    void present() override {}
    bool saveScreenshot(const std::string&) override { return false; }
    void startTextInput() override { textInputOn = true; }
    void stopTextInput() override { textInputOn = false; }

    void type(const std::string& text)
    {
        InputEvent e;
        e.kind = InputEvent::Kind::TextInput;
        e.text = text;
        pending.push_back(e);
        // Running the input step here means the text has been handled when type() returns, so a
        // test can check the box on the next line.
        Director::getInstance().processInput();
    }

    std::vector<InputEvent> pending;
    // Follows the latest start or stop call, which shows whether the box asked for the on-screen
    // keyboard.
    bool textInputOn = false;

private:
    std::unique_ptr<Backend> inner_;
};

class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& d = Director::getInstance();
        d.reset();
        // The director gets a plain pointer to a fixture member, so TearDown must take it back
        // before the fixture dies.
        d.setBackend(&backend);
        scene = Scene::create();
        d.runWithScene(scene);
        box = EditBox::create({200, 40});
        box->setPosition(320, 480); // spans x 220..420, y 460..500
        box->setEventHandler([this](EditBoxEvent e, EditBox&) { events.push_back(e); });
        scene->addChild(box);
    }
    void TearDown() override
    {
        // The reset comes first, while the backend is still attached, so that anything ending an
        // edit on the way out still has a backend to call.
        Director::getInstance().reset();
        Director::getInstance().setBackend(nullptr);
    }
    void tap(Vec2 at)
    {
        auto& d = Director::getInstance().getEventDispatcher();
        d.dispatchTouchBegan(0, at);
        d.dispatchTouchEnded(0, at);
    }

    TypingBackend backend;
    ScenePtr scene;
    EditBoxPtr box;
    std::vector<EditBoxEvent> events;
};

using E = EditBoxEvent;

} // namespace

TEST_F(EditBoxTest, TextArrivesOnlyWhileTheBoxIsBeingEdited)
{
    box->setPlaceHolder("请输入名字");
    // The placeholder shares the label with the real text, while getText() stays empty.
    EXPECT_EQ(box->getLabel()->getString(), "请输入名字");
    backend.type("ignored");
    EXPECT_EQ(box->getText(), "");

    tap({300, 480});
    EXPECT_TRUE(box->isEditing());
    EXPECT_TRUE(backend.textInputOn);
    backend.type("小明");
    EXPECT_EQ(box->getText(), "小明");
    // A search, not an equality: while editing, the label also shows the caret. After the edit
    // ends the label equals the text exactly, as checked below.
    EXPECT_NE(box->getLabel()->getString().find("小明"), std::string::npos);

    tap({50, 50}); // elsewhere
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(backend.textInputOn);
    backend.type("more");
    EXPECT_EQ(box->getText(), "小明");
    EXPECT_EQ(box->getLabel()->getString(), "小明");
    // The texts typed before and after the edit leave no Changed behind.
    EXPECT_EQ(events, (std::vector<E>{E::Began, E::Changed, E::Ended}));
}

TEST_F(EditBoxTest, MaxLengthCountsCharactersNotBytes)
{
    // `typed` holds one string for each type() call, and `changes` is the number of Changed events
    // those calls should raise together.
    struct Case {
        std::vector<std::string> typed;
        std::string expected;
        int changes;
    };
    // A text that doesn't fit is cut, not refused: "小明abc" is 5 characters in 9 bytes and keeps 4
    // characters, 8 bytes. Text that adds nothing raises no event, so of six single characters the
    // last two stay silent, and so does "é" typed into a full box.
    const Case cases[] = {
        {{"小明abc"}, "小明ab", 1},
        {{"一", "二", "三", "四", "五", "六"}, "一二三四", 4},
        {{"ab", "cdef"}, "abcd", 2},
        {{"😀😀😀😀😀"}, "😀😀😀😀", 1},
        {{"abcd", "é"}, "abcd", 1},
    };
    for (const Case& c : cases) {
        box->setText("");
        box->setMaxLength(4);
        // Cleared after the two setters and before editing starts, so that the count below covers
        // this case's typing alone.
        events.clear();
        box->openKeyboard();
        for (const auto& t : c.typed)
            backend.type(t);
        EXPECT_EQ(box->getText(), c.expected);
        EXPECT_EQ(std::count(events.begin(), events.end(), E::Changed), c.changes) << c.expected;
        box->closeKeyboard();
    }
    // Set text obeys the limit too, and a lower limit cuts what is there.
    box->setText("一二三四五六");
    EXPECT_EQ(box->getText(), "一二三四");
    box->setMaxLength(2);
    // The cut happens inside setMaxLength, with no setText in between.
    EXPECT_EQ(box->getText(), "一二");
}

TEST_F(EditBoxTest, BackspaceTakesAWholeCharacterAndEnterEndsThenReturns)
{
    box->openKeyboard();
    backend.type("名字");
    auto& d = Director::getInstance().getEventDispatcher();
    // Backspace comes in as a key press through the dispatcher, not as text from the backend.
    d.dispatchKeyPressed(KeyCode::Backspace);
    EXPECT_EQ(box->getText(), "名");
    d.dispatchKeyPressed(KeyCode::Backspace);
    // The box is already empty here. This press must change nothing and raise no Changed.
    d.dispatchKeyPressed(KeyCode::Backspace);
    EXPECT_EQ(box->getText(), "");
    d.dispatchKeyPressed(KeyCode::Enter);
    EXPECT_FALSE(box->isEditing());
    // Three Changed events: one for the typing and one for each of the two presses that removed a
    // character. Ended comes before Return, so a Return handler sees a box that is no longer
    // editing.
    EXPECT_EQ(events, (std::vector<E>{E::Began, E::Changed, E::Changed, E::Changed, E::Ended, E::Return}));
}

TEST_F(EditBoxTest, InputModesKeepOnlyWhatTheyAllow)
{
    struct Case {
        EditBoxInputMode mode;
        std::string typed;
        std::string expected;
    };
    // Characters that a mode forbids are dropped one by one and the rest is kept. Decimal lets the
    // first point through and drops the second, so "1.2.3" becomes "1.23".
    const Case cases[] = {
        {EditBoxInputMode::Numeric, "12a3-4", "1234"},
        {EditBoxInputMode::Decimal, "1.2.3", "1.23"},
        {EditBoxInputMode::PhoneNumber, "+86 (10) x55", "+86 (10) 55"},
        {EditBoxInputMode::SingleLine, "a\tb\nc", "abc"},
        {EditBoxInputMode::Any, "名 1.a", "名 1.a"},
    };
    for (const Case& c : cases) {
        box->setText("");
        box->setInputMode(c.mode);
        box->openKeyboard();
        backend.type(c.typed);
        EXPECT_EQ(box->getText(), c.expected) << c.typed;
        // Ends the edit so that the next case sets its text and mode on a box at rest.
        box->closeKeyboard();
    }
}

TEST_F(EditBoxTest, OneBoxEditsAtATime)
{
    auto other = EditBox::create({200, 40});
    other->setPosition(320, 200);
    std::vector<E> otherEvents;
    other->setEventHandler([&](EditBoxEvent e, EditBox&) { otherEvents.push_back(e); });
    scene->addChild(other);
    box->openKeyboard();
    // The second box spans x 220..420, y 180..220, clear of the first one, so this tap ends one
    // edit and starts the other.
    tap({320, 200});
    EXPECT_FALSE(box->isEditing());
    EXPECT_TRUE(other->isEditing());
    backend.type("x");
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(other->getText(), "x");
    // A box that leaves the screen stops taking text.
    other->removeFromParent();
    EXPECT_FALSE(other->isEditing());
    EXPECT_FALSE(backend.textInputOn);
    // Leaving the scene ends the edit with an ordinary Ended event, although nobody called
    // closeKeyboard.
    EXPECT_EQ(otherEvents, (std::vector<E>{E::Began, E::Changed, E::Ended}));
}

// The caret follows a text wider than the box: the text's end stays in view while editing, and
// its start shows again once editing ends.
TEST_F(EditBoxTest, ATextWiderThanTheBoxKeepsItsCaretInView)
{
    box->openKeyboard();
    backend.type("a");
    auto label = box->getLabel();
    // The label's resting place, taken while the text still fits; it must come back to it at the
    // end.
    const float start = label->getPositionX();
    EXPECT_GT(label->getContentSize().width, 0.f);
    backend.type(std::string(60, 'W'));
    // An assertion that stops the test, because the position checks below mean nothing for a text
    // that fits.
    ASSERT_GT(label->getContentSize().width, 200.f) << "the text overflows the box";
    const float end = label->getPositionX() + label->getContentSize().width;
    // The label's right edge must lie between 180 and 200 in a box 200 wide: inside the box, yet
    // close to its edge, so the label has moved left by the overflow and not much further.
    EXPECT_LE(end, 200.f);
    EXPECT_GT(end, 180.f);
    // The caret is the label's last character, so keeping the label's end in view keeps the caret
    // in view.
    EXPECT_EQ(label->getString().back(), '|');
    box->closeKeyboard();
    EXPECT_EQ(label->getPositionX(), start);
}
