// The guide on screen: marking a step against a game server, the spotlight's hole and touch rule,
// and the dialog box's typing and tap queue.
#include "guide/GuideSpotlight.hpp"
#include "guide/GuildHelper.hpp"
#include "guide/OnionDialog.hpp"

#include "account/ServerRequests.hpp"
#include "core/Config.hpp"
#include "engine/Armature.hpp"
#include "engine/Utf8.hpp"
#include "tests/account/ServerLinkSupport.hpp"
#include "ui/MainUI.hpp"

#include <algorithm>
#include <set>

namespace {

using linktest::failedAnswer;
using linktest::RecordingServer;

// Drives the guide's screen pieces through a scene graph, the touch dispatcher and, in one case, a
// game server that records its requests. Each test begins with the guide, dialog and menu state
// reset, because these classes are used through static calls and would carry nodes from one test
// to the next. A plain layer under everything counts the touches that get through, so a touch
// taken by the spotlight or the dialog shows as no change in touchesBelow. Tests open a spotlight
// or a dialog step, let time pass with tick, tap, and then read geometry, line numbers and
// callback counters.
class GuideScreenTest : public linktest::Fixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: scene, which the lines below use, is not made here.
        Fixture::SetUp();
        loadGlobal();
        // A fixed scale and centre let the tests state rectangles as plain numbers. One test
        // raises the scale to 2 and leaves it so; this line brings it back for the next one.
        Global::scaleFactor = 1.f;
        Global::centerPoint = {320.f, 480.f};
        GuildHelper::reset();
        OnionDialog::reset();
        MainUI::reset();
        // The menu spotlight is later looked for among this scene's children, so the loading
        // scene's instance has to be this same scene.
        LoadingScene::mInstance = scene;
        below = engine::Layer::create();
        auto listener = engine::EventListenerTouchOneByOne::create();
        // Counts only touches nothing above has swallowed. The layer is added at z-order 0, so
        // under scene graph priority the spotlight at 10 and the guide layer at 100 are asked
        // before it.
        listener->onTouchBegan = [this](engine::Touch&) {
            ++touchesBelow;
            return true;
        };
        engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, below.get());
        scene->addChild(below, 0);
    }
    void TearDown() override
    {
        // Guide state is dropped while the base fixture is still up, the reverse of SetUp, where
        // the base goes first.
        OnionDialog::reset();
        MainUI::reset();
        GuildHelper::reset();
        Fixture::TearDown();
    }
    // A tap at p; true when the control below saw it.
    bool tapReachesBelow(engine::Vec2 p)
    {
        // Compares with the count before the tap, so earlier taps in the same test do not matter.
        // The touch is also ended, which keeps touch id 1 free for the next tap.
        const int before = touchesBelow;
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.dispatchTouchBegan(1, p);
        d.dispatchTouchEnded(1, p);
        return touchesBelow > before;
    }
    // For tests that read the dialog's state afterwards and have no use for whether the tap got
    // through.
    void tap() { tapReachesBelow({320, 700}); }
    GuideSpotlightPtr spotlight()
    {
        // The spotlight comes back without a parent here; the caller adds it. Any z-order above
        // that of the counting layer will do for it to see touches first.
        auto s = GuildHelper::showClipUI(0.6f);
        scene->addChild(s, 10);
        return s;
    }

    engine::NodePtr below;
    int touchesBelow = 0;
};

TEST_F(GuideScreenTest, MarkingAStepPostsItEveryTimeAndARefusalKeepsTheFlag)
{
    // Every request is refused, so a flag that is set afterwards was set on this side and not by
    // the server's answer.
    RecordingServer game([](const linktest::Received&) { return failedAnswer("HintSystemError"); });
    ASSERT_TRUE(game.started());
    session(game.url());
    // The same step twice on purpose: a step that is already marked must still be posted, which
    // makes three requests from two distinct ids.
    GuildHelper::setTollateId(1003);
    GuildHelper::setTollateId(1003);
    GuildHelper::setGuildEndless();
    ASSERT_TRUE(runUntil([&] { return game.count("sync_guide_step") == 3; }));
    // Half a second beyond the third request gives a surplus request or an error dialog time to
    // appear before the exact count and the empty dialog list are checked.
    tick(0.5f);
    const auto received = game.received();
    ASSERT_EQ(received.size(), 3u);
    // A multiset ignores the order of arrival but keeps duplicates; a plain set would merge the
    // two posts of Tollgate1003 and hide a lost one.
    std::multiset<std::string> ids;
    for (const auto& r : received) {
        ids.insert(r.field("step_id"));
        EXPECT_EQ(r.field("step_val"), "1");
    }
    EXPECT_EQ(ids, (std::multiset<std::string>{"Endless", "Tollgate1003", "Tollgate1003"}));
    EXPECT_TRUE(GuildHelper::getIsGuildById(1003)) << "the refusal changes nothing here";
    EXPECT_EQ(GuildHelper::mStages.at("Endless"), 1);
    EXPECT_TRUE(dialogs().empty()) << "a silent request shows no error";
}

TEST_F(GuideScreenTest, TheHoleIsAtLeast75AndTheFrame27AndAHalfLarger)
{
    auto s = spotlight();
    // The width of 10 is raised to 75 while 500 stays as it is. The frame adds 27.5 to each side
    // length: 75 + 27.5 = 102.5 and 500 + 27.5 = 527.5.
    s->setClipSize(10, 500);
    EXPECT_EQ(s->hole()->getContentSize(), (engine::Size{75, 500}));
    EXPECT_EQ(s->frame()->getContentSize(), (engine::Size{102.5f, 527.5f}));
    // The scale applies to the minimum and the border, not to the size passed in. At 2 the minimum
    // is 150, which beats the 100 asked for (a scaled size would give 200), and the border is 55,
    // so the frame is 150 + 55 = 205.
    Global::scaleFactor = 2.f;
    s->setClipSize(100, 100);
    EXPECT_EQ(s->hole()->getContentSize(), (engine::Size{150, 150}));
    EXPECT_EQ(s->frame()->getContentSize(), (engine::Size{205, 205}));
    EXPECT_EQ(s->dimLayer()->getOpacity(), 110);
    EXPECT_EQ(s->holeRect().getMidX(), 320.f) << "made over the screen centre";
}

TEST_F(GuideScreenTest, OnlyTouchesInsideTheHolePassWhileTheSpotlightShows)
{
    auto s = spotlight();
    // The position is the hole's centre, so with a size of 100 it spans x 250 to 350 and y 350 to
    // 450. The frame is 127.5 wide and reaches x 363.75, which puts the tap at 351 between the two
    // edges.
    s->setClipPosition({300, 400});
    s->setClipSize(100, 100);
    EXPECT_TRUE(tapReachesBelow({300, 400}));
    EXPECT_TRUE(tapReachesBelow({350, 450})) << "the border is inside";
    EXPECT_FALSE(tapReachesBelow({351, 400})) << "inside the frame, outside the hole";
    EXPECT_FALSE(tapReachesBelow({10, 10}));

    // Setting a main colour takes the dim layer's opacity to 0. The touch rule has to depend on
    // the spotlight being shown and not on how dark it looks.
    s->setMainColor({255, 0, 0});
    EXPECT_EQ(s->dimLayer()->getOpacity(), 0);
    EXPECT_FALSE(tapReachesBelow({10, 10})) << "clear, yet still swallowing";
    EXPECT_TRUE(tapReachesBelow({300, 400}));

    s->setClipNil();
    EXPECT_FALSE(tapReachesBelow({300, 400})) << "clip off swallows the old hole too";
    s->setVisible(false);
    EXPECT_TRUE(tapReachesBelow({300, 400}));
    EXPECT_TRUE(tapReachesBelow({10, 10})) << "hidden lets everything through";
    // Shown again with the clip still off, a state that swallowed touches a moment ago, so the tap
    // that now passes does so because of setTouched(false) alone.
    s->setVisible(true);
    s->setTouched(false);
    EXPECT_TRUE(tapReachesBelow({10, 10}));
    s->setTouched(true);
    s->setClipPosition({300, 400});  // reopens the hole after clip off
    EXPECT_FALSE(s->isClipNil());
    EXPECT_FALSE(tapReachesBelow({10, 10}));
    // Hiding the hole node directly is not the same as setClipNil: the clip-off flag stays false,
    // and it is that flag which makes a spotlight without a visible hole swallow everything.
    s->hole()->setVisible(false);
    EXPECT_TRUE(tapReachesBelow({10, 10})) << "a hidden hole without clip off claims nothing";
}

TEST_F(GuideScreenTest, AHelpCardOnTheSpotlightSeesTouchesFirst)
{
    auto s = spotlight();
    int card = 0;
    auto node = engine::Layer::create();
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Counts the touch and claims it in one expression, since the count is above 0 after the
    // increment.
    listener->onTouchBegan = [&](engine::Touch&) { return ++card > 0; };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node.get());
    s->addChild(node, 5);
    // The tap lands on the screen centre, where the new spotlight has its hole and would let it
    // through. Only the card can have stopped it.
    EXPECT_FALSE(tapReachesBelow({320, 480}));
    EXPECT_EQ(card, 1);
}

TEST_F(GuideScreenTest, SetClipUiCoversTheNodeAndReopensAClosedHole)
{
    auto s = spotlight();
    auto button = engine::Node::create();
    button->setContentSize({120, 60});
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(200, 300);
    // Unequal factors tell the axes apart: the width is 120 x 1.5 = 180, while the height of 60 is
    // raised to the minimum of 75. Around (200, 300) the hole therefore starts at x 200 - 90 = 110
    // and y 300 - 37.5 = 262.5.
    button->setScale(1.5f, 1.f);
    scene->addChild(button);
    // Closed first, so that the checks after setClipUI prove a reopening and not just the state a
    // new spotlight has. Closing hides the finger and the frame as well.
    s->setClipNil();
    auto finger = GuildHelper::currentFinger();
    ASSERT_TRUE(finger);
    EXPECT_FALSE(finger->isVisible());
    EXPECT_FALSE(s->frame()->isVisible());

    s->setClipUI(button, false);
    EXPECT_FALSE(s->isClipNil());
    EXPECT_TRUE(s->hole()->isVisible());
    EXPECT_TRUE(s->frame()->isVisible());
    EXPECT_FALSE(finger->isVisible()) << "the finger flag was false";
    // The button's own scale is taken; its box is centred on its anchor point.
    EXPECT_EQ(s->holeRect(), (engine::Rect{110, 262.5f, 180, 75}));

    s->setClipUI(button, true);
    EXPECT_TRUE(finger->isVisible());
    EXPECT_EQ(finger->getPosition(), (engine::Vec2{200, 300}));
    // The values are an offset from where the finger stands, not a position: (200 + 10, 300 - 5).
    s->setArrawPos(10, -5);
    EXPECT_EQ(finger->getPosition(), (engine::Vec2{210, 295}));
}

TEST_F(GuideScreenTest, TheHoleLiesOnTheNodeWhateverItsAnchorAndItsParentsScale)
{
    auto s = spotlight();
    // A layout's plain node: anchored at its bottom-left corner, in a row laid at half scale.
    auto row = engine::Node::create();
    row->setPosition(100, 200);
    // Half scale makes a node of 104 x 140 appear as 52 x 70, so a hole computed from the node's
    // own size or position, without its parent's, misses the expected box.
    row->setScale(0.5f);
    scene->addChild(row);
    struct Case {
        const char* what;
        engine::Vec2 anchor;
        engine::Vec2 position;
        // Written out by hand for comparison. In the first case the corner is 100 - 52 x 0.5 = 74
        // and 200 - 70 x 0.5 = 165. In the second the position maps to (120, 350), which is the
        // top edge, so the box starts at 350 - 70 = 280.
        engine::Rect drawn;  // the node's box on the screen
    } cases[] = {
        {"bottom-left anchor", {0, 0}, {-52, -70}, {74, 165, 52, 70}},
        {"top-left anchor", {0, 1}, {40, 300}, {120, 280, 52, 70}},
        {"centred", {0.5f, 0.5f}, {400, 0}, {274, 165, 52, 70}},
    };
    for (const Case& c : cases) {
        auto node = engine::Node::create();
        node->setContentSize({104, 140});
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        // The node joins the row before setClipUI is called, because the row's position and scale
        // are part of where it is drawn.
        row->addChild(node);
        s->setClipUI(node, true);
        const engine::Rect hole = s->holeRect();
        EXPECT_EQ(hole.getMidX(), c.drawn.getMidX()) << c.what;
        EXPECT_EQ(hole.getMidY(), c.drawn.getMidY()) << c.what;
        // Only a lower bound: the drawn 52 x 70 is under the 75 minimum both ways, so the hole is
        // larger than the node. The centre, in contrast, has to match exactly.
        EXPECT_GE(hole.size.width, c.drawn.size.width) << c.what;
        EXPECT_GE(hole.size.height, c.drawn.size.height) << c.what;
        // A touch anywhere on the node passes, its corners too.
        for (const engine::Vec2 p : {engine::Vec2{c.drawn.getMinX(), c.drawn.getMinY()}, engine::Vec2{c.drawn.getMaxX(), c.drawn.getMaxY()},
                                     engine::Vec2{c.drawn.getMidX(), c.drawn.getMidY()}})
            EXPECT_TRUE(tapReachesBelow(p)) << c.what << " at " << p.x << "," << p.y;
        // The finger goes to the middle of the drawn box even where the anchor, and with it the
        // node's position, is a corner.
        EXPECT_EQ(GuildHelper::currentFinger()->getPosition(), (engine::Vec2{c.drawn.getMidX(), c.drawn.getMidY()})) << c.what;
    }
}

TEST_F(GuideScreenTest, ASecondSpotlightTakesTheOneFinger)
{
    auto first = spotlight();
    auto firstFinger = first->arrow;
    ASSERT_EQ(GuildHelper::currentFinger(), firstFinger);
    EXPECT_EQ(firstFinger->getLocalZOrder(), 100);
    // Opening another spotlight detaches the previous finger and replaces it in GuildHelper.
    // Spotlights move the finger held there, not the one they were made with, which is why moving
    // the first one shifts the second one's arrow below.
    auto second = spotlight();
    EXPECT_FALSE(firstFinger->getParent()) << "the first spotlight's finger is gone";
    ASSERT_EQ(GuildHelper::currentFinger(), second->arrow);
    first->setClipPosition({100, 200});
    EXPECT_EQ(second->arrow->getPosition(), (engine::Vec2{100, 200})) << "the first moves the module's finger";
    // Removing the second spotlight clears the shared finger and does not bring the first one
    // back, so code that moves a spotlight has to cope with having none.
    second->remove(true);
    EXPECT_FALSE(GuildHelper::currentFinger());
    first->setClipPosition({300, 300});  // no finger: the rest still happens
    EXPECT_EQ(first->holeRect().getMidX(), 300.f);
}

TEST_F(GuideScreenTest, TheMenuSpotlightIsOneOverTheLoadingScenesSceneAndGoesWithNothing)
{
    auto a = engine::Node::create();
    a->setContentSize({100, 100});
    a->setPosition(100, 100);
    auto b = engine::Node::create();
    b->setContentSize({100, 100});
    b->setPosition(400, 600);
    scene->addChild(a);
    scene->addChild(b);
    MainUI::showClipOnUI(nullptr);  // none held: nothing
    MainUI::showClipOnUI(a);
    // A second target moves the spotlight already held instead of adding another; the loop below
    // counts them among the scene's children.
    MainUI::showClipOnUI(b);
    int spotlights = 0;
    // This pointer keeps the spotlight alive, so it can still be asked for its parent once it has
    // been taken out of the scene.
    GuideSpotlightPtr held;
    for (const auto& child : scene->getChildren())
        if (auto s = std::dynamic_pointer_cast<GuideSpotlight>(child)) {
            ++spotlights;
            held = s;
        }
    ASSERT_EQ(spotlights, 1);
    // b has the default anchor, so its 100 x 100 box starts at (400, 600) and the hole's centre is
    // expected 50 further on each axis.
    EXPECT_EQ(held->getLocalZOrder(), 1001);
    // On b's box, not on its corner.
    EXPECT_EQ(held->holeRect().getMidX(), 450.f);
    EXPECT_EQ(held->holeRect().getMidY(), 650.f);
    MainUI::showClipNilUI();
    EXPECT_TRUE(held->isClipNil());
    MainUI::showClipOnUI(a);
    EXPECT_FALSE(held->isClipNil());
    // With a spotlight held, null takes it off the scene, unlike the first null call, which had
    // nothing to remove.
    MainUI::showClipOnUI(nullptr);
    EXPECT_FALSE(held->getParent());
}

// The dialog box ------------------------------------------------------------------------------

class OnionDialogTest : public GuideScreenTest {
protected:
    void SetUp() override
    {
        GuideScreenTest::SetUp();
        // Has to follow the base set-up, which resets GuildHelper and provides the scene. The
        // layer created here is the one guideLayer() returns and in which the battle dialogs open.
        scene->addChild(GuildHelper::create(), 100);
    }
    // Reads the CN column and dereferences the row unchecked, so n must be in the table. The
    // typing times derived from it fit only a dialog that shows Chinese.
    static std::string line(int n) { return Global::GuildDialogCsv.find("GuildLog_" + std::to_string(n))->CN; }
    // Frames until line n is typed out.
    void typeOut(int n) { tick(static_cast<float>(line(n).size()) * 0.01f + 0.05f); }
};

TEST_F(OnionDialogTest, ALineTypesOneBytePerHundredthAndShowsOnlyWholeCharacters)
{
    OnionDialog::diaLogTimer({});
    auto d = OnionDialog::current();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->getParent(), GuildHelper::guideLayer().get());
    EXPECT_EQ(d->getLocalZOrder(), 1000);
    EXPECT_EQ(d->getTag(), 100000);
    EXPECT_EQ(d->getOpacity(), 110);
    const std::string text = line(4);
    ASSERT_GT(text.size(), 4u);
    EXPECT_EQ(d->revealed(), 1u) << "the first byte at once";
    // The byte offsets at which the text can be cut without splitting a character. Each shown
    // prefix has to end on one of them.
    const auto bounds = engine::utf8Boundaries(text);
    for (int frame = 0; frame < 40 && !d->typingDone(); ++frame) {
        const std::string shown = d->shownText();
        EXPECT_EQ(text.compare(0, shown.size(), shown), 0);
        EXPECT_TRUE(std::find(bounds.begin(), bounds.end(), shown.size()) != bounds.end() || shown.empty())
            << "a cut character at " << shown.size();
        // A character appears once its last byte is out. UTF-8 uses at most four bytes for one, so
        // no more than three can be waiting.
        EXPECT_LE(d->revealed() - shown.size(), 3u);
        engine::Director::getInstance().tick(0.01f);
    }
    // The loop above stops after 40 frames even if the line is longer; the full typing time on top
    // finishes it in any case.
    tick(static_cast<float>(text.size()) * 0.01f);
    EXPECT_TRUE(d->typingDone());
    EXPECT_EQ(d->shownText(), text);
    const auto row = Global::GuildDialogCsv.find("GuildLog_4");
    // Exactly one of the four faces may show, the one the row's Fa names, so the other three are
    // checked to be hidden.
    for (int face = 1; face <= 4; ++face)
        EXPECT_EQ(d->panel()->outlet("congniang" + std::to_string(face))->isVisible(), face == row->Fa) << face;

    // A line of L bytes is out (L - 1) x 0.01 s after it starts.
    d->setInfo(4);
    // Starts at 1 because setInfo puts out the first byte itself: a line of 5 bytes needs 4 more
    // ticks.
    for (size_t i = 1; i < text.size(); ++i)
        engine::Director::getInstance().tick(0.01f);
    EXPECT_TRUE(d->typingDone());
}

TEST_F(OnionDialogTest, AnEnglishPlayerReadsTheLineInEnglish)
{
    // Puts the language back when the test ends, also when a failed ASSERT returns early. It is a
    // static setting that would otherwise reach the tests that follow.
    struct Restore {
        std::string language = Config::LanguageID;
        ~Restore() { Config::LanguageID = language; }
    } restore;
    Config::LanguageID = "EN";
    OnionDialog::diaLogTimer({});
    auto d = OnionDialog::current();
    ASSERT_TRUE(d);
    const auto* row = Global::GuildDialogCsv.find("GuildLog_4");
    // typeOut is no use here: it takes its time from the Chinese text, whose byte count need not
    // match the English one.
    tick(static_cast<float>(row->EN.size()) * 0.01f + 0.05f);
    EXPECT_TRUE(d->typingDone());
    EXPECT_EQ(d->shownText(), row->EN);
    Config::LanguageID = "CN";
    // The same dialog changes language, so the column is chosen each time a line is set and not
    // once when the dialog is made.
    d->setInfo(4);
    tick(static_cast<float>(row->CN.size()) * 0.01f + 0.05f);
    EXPECT_EQ(d->shownText(), row->CN);
}

TEST_F(OnionDialogTest, ATapWhileTheFirstLineTypesSkipsToTheEndOfTheStep)
{
    int called = 0;
    OnionDialog::diaLogGuild1("WaitTowerSelect", [&] { ++called; });
    auto d = OnionDialog::current();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->line(), 5);
    tap();
    // The skip runs after a short delay, not inside the tap. It is still waiting after 0.25 s and
    // done by 0.35 s, which is why the other tests tick 0.35 after a tap.
    tick(0.25f);
    EXPECT_EQ(called, 0);
    tap();  // ignored while the skip is pending
    // This is 0.35 s after the first tap but only 0.1 s after the second. If the second tap
    // restarted the wait, the callback would not have run yet.
    tick(0.1f);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->line(), 5) << "line 6 never shows";
    EXPECT_EQ(d->queued(), 0u);
    EXPECT_EQ(OnionDialog::current(), d) << "hidden, it stays current";
    tick(1.f);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(tapReachesBelow({320, 700})) << "a hidden dialog takes no tap";

    // The next continue step shows it again.
    OnionDialog::diaLogGuild1("WaitTowerUpgrade", [&] { called += 10; });
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->line(), 7);
    typeOut(7);
    tap();
    tick(0.35f);
    // 1 from the first step plus 10 from the second. 12 would mean that the first callback ran
    // again, 21 that the second ran twice.
    EXPECT_EQ(called, 11);
}

TEST_F(OnionDialogTest, TapsAfterTypingRunTheQueueInOrderOneAtATime)
{
    int called = 0;
    OnionDialog::diaLogGuild1("WaitTowerSelect", [&] { ++called; });
    auto d = OnionDialog::current();
    typeOut(5);
    tap();
    tap();  // the second quick tap is ignored
    tick(0.35f);
    EXPECT_EQ(d->line(), 6);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(d->queued(), 1u);
    typeOut(6);
    tap();
    tick(0.35f);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(d->isVisible());
}

// threeState takes the dialog away before it calls back, feverUp calls back first and removes it
// afterwards, and secondState calls back and leaves it on stage. A callback that needs the dialog
// therefore depends on which step it was passed to.
TEST_F(OnionDialogTest, TheThreeEndingsOfAStep)
{
    struct Case {
        const char* opener;
        const char* step;
        bool stillCurrentInCallback;
        bool removedAfter;
    } cases[] = {
        {"WaitTowerSelect", "threeState", false, true},
        {"WaitTowerSelect", "feverUp", true, true},
        {"WaitTowerSelect", "secondState", true, false},
    };
    for (const Case& c : cases) {
        OnionDialog::diaLogGuild1(c.opener, {});
        auto d = OnionDialog::current();
        typeOut(5);
        tap();
        tick(0.35f);
        typeOut(6);
        tap();
        tick(0.35f);
        // The opener's two lines must have ended with the dialog hidden, or finding it visible
        // after the next step would prove nothing.
        ASSERT_FALSE(d->isVisible()) << c.step;
        bool current = false;
        bool onStage = false;
        bool ran = false;
        // The state is sampled inside the callback, since after the step feverUp and threeState
        // look the same.
        OnionDialog::diaLogGuild1(c.step, [&] {
            ran = true;
            current = OnionDialog::current() == d;
            onStage = d->isRunning();
        });
        EXPECT_TRUE(d->isVisible()) << c.step;
        tap();  // during typing: the last (only) step
        tick(0.35f);
        EXPECT_TRUE(ran) << c.step;
        EXPECT_EQ(current, c.stillCurrentInCallback) << c.step;
        EXPECT_EQ(onStage, c.stillCurrentInCallback) << c.step;
        EXPECT_EQ(d->isRunning(), !c.removedAfter) << c.step;
        // secondState leaves its dialog current, so each case clears up before the next opener.
        OnionDialog::reset();
    }
}

TEST_F(OnionDialogTest, EveryConversationShowsLinesTheShippedTableHolds)
{
    std::set<int> shown;
    // Taps through the current dialog until its step ends, noting each line once it has typed out.
    auto talk = [&] {
        // The limit ends the loop even if a step never closes its dialog; the usual way out is the
        // return below.
        for (int taps = 0; taps < 4; ++taps) {
            auto d = OnionDialog::current();
            if (!d || !d->isVisible())
                return;
            const int n = d->line();
            const auto* row = Global::GuildDialogCsv.find("GuildLog_" + std::to_string(n));
            ASSERT_NE(row, nullptr) << "line " << n;
            // Waiting for the whole line makes the tap go on to the next one. An earlier tap would
            // skip the rest of the step and leave its lines out of shown.
            typeOut(n);
            EXPECT_FALSE(row->CN.empty()) << n;
            EXPECT_EQ(d->shownText(), row->CN) << n;
            shown.insert(n);
            tap();
            tick(0.35f);
        }
    };
    // Continue steps need an open dialog: each lesson opens before it continues.
    const auto continued = [&](std::initializer_list<const char*> steps) {
        OnionDialog::diaLogGuild1("WaitTowerSelect", {});
        talk();
        for (const char* step : steps) {
            OnionDialog::diaLogGuild1(step, {});
            talk();
        }
    };
    continued({"WaitTowerUpgrade", "UseSkillInfo", "secondState", "ClickNextFinish", "feverUp"});
    // Needs an opener of its own: feverUp, the last step of the run before, removes the dialog,
    // and a continue step without a dialog does nothing.
    continued({"threeState"});
    for (const char* step : {"skillUser2_1", "skillUser3_1", "skillUser4_1", "skillUser5_1", "skillUser5_2",
                             "skillUser12_1", "ShowNextWave", "skillUser18_1", "skillUser22_1", "skillUser26_1"}) {
        OnionDialog::diaLogGuild1(step, {});
        talk();
        // These steps open a dialog themselves, so the last one is removed to let each start with
        // none.
        OnionDialog::removeCurrent();
    }
    OnionDialog::diaLogTimer({});
    talk();
    OnionDialog::diaLogDragVimble({});
    talk();
    OnionDialog::diaLogCanAdvance({});
    talk();
    OnionDialog::diaLogChangeCharacter({});
    talk();
    OnionDialog::diaLogLvUpFunc(true, below);
    talk();

    std::set<int> used;
    for (int n = 1; n <= 27; ++n)
        if (n != 2 && n != 15 && n != 20)
            used.insert(n);
    EXPECT_EQ(shown, used);
    // Line 2 waits for the treasure step, which these fixtures never make due.
    EXPECT_NE(Global::GuildDialogCsv.find("GuildLog_2"), nullptr);
}

TEST_F(OnionDialogTest, AContinueWithoutADialogAndAnUnknownStepDoNothing)
{
    bool ran = false;
    OnionDialog::diaLogGuild1("UseSkillInfo", [&] { ran = true; });
    OnionDialog::diaLogGuild1("NoSuchStep", [&] { ran = true; });
    EXPECT_FALSE(OnionDialog::current());
    // An ignored step must not leave even a hidden dialog behind, as that would let a later
    // continue step take effect.
    EXPECT_TRUE(GuildHelper::guideLayer()->getChildren().empty());
    tap();
    tick(1.f);
    EXPECT_FALSE(ran);
}

TEST_F(OnionDialogTest, AStepStillWaitingWhenTheDialogGoesNeverRuns)
{
    bool ran = false;
    OnionDialog::diaLogDragVimble([&] { ran = true; });
    auto d = OnionDialog::current();
    EXPECT_EQ(d->line(), 13);
    typeOut(13);
    tap();
    tick(0.35f);
    EXPECT_EQ(d->line(), 14);
    typeOut(14);
    tap();
    // No time passes between the tap and this call, so the step's ending is still waiting when the
    // layer is cleared. The full second afterwards would be ample for it to run.
    GuildHelper::GuildTollgate(6);  // the next battle start (a tollgate without a lesson) clears the guide layer
    tick(1.f);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(OnionDialog::current());
}

TEST_F(OnionDialogTest, TheMenuEntriesOpenOverTheRunningSceneAndMoveTheSpotlight)
{
    const size_t children = scene->getChildren().size();
    // With false the call must do nothing at all, hence the comparison of the child count as well
    // as of the current dialog.
    OnionDialog::diaLogLvUpFunc(false, below);
    EXPECT_EQ(scene->getChildren().size(), children);
    EXPECT_FALSE(OnionDialog::current());

    auto weapon = engine::Node::create();
    // 80 is above the minimum hole side of 75, so the hole can be expected to equal the box
    // exactly.
    weapon->setContentSize({80, 80});
    weapon->setPosition(100, 100);
    scene->addChild(weapon);
    OnionDialog::diaLogLvUpFunc(true, weapon);
    auto d = OnionDialog::current();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->getParent(), scene.get());
    EXPECT_EQ(d->getLocalZOrder(), 100000);
    EXPECT_EQ(d->line(), 1);
    // The line is still being typed, so this one tap ends the step: the dialog leaves the scene
    // and the spotlight moves to the weapon.
    tap();
    tick(0.35f);
    EXPECT_FALSE(d->getParent());
    EXPECT_FALSE(OnionDialog::current());
    GuideSpotlightPtr held;
    for (const auto& child : scene->getChildren())
        if (auto s = std::dynamic_pointer_cast<GuideSpotlight>(child))
            held = s;
    ASSERT_TRUE(held);
    EXPECT_EQ(held->holeRect(), (engine::Rect{100, 100, 80, 80})) << "the weapon's box";

    int called = 0;
    OnionDialog::diaLogChangeCharacter([&] { ++called; });
    EXPECT_EQ(OnionDialog::current()->line(), 3);
    tap();
    tick(0.35f);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(OnionDialog::current());
    OnionDialog::diaLogGuildTreasure(weapon);  // the treasure step is not due
    EXPECT_FALSE(OnionDialog::current());
}

}  // namespace
