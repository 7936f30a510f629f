// The world map: its buttons and their states, the marker and the scroll, the modes, and the way a
// level button and the back button lead on.
#include "tests/ui/HubTestSupport.hpp"
#include "tests/support/LayoutCheck.hpp"
#include "tests/support/ShotChecks.hpp"

#include "core/LoadingScene.hpp"
#include "core/TipsLayer.hpp"
#include "engine/Label.hpp"
#include "ui/FriendInfoUI.hpp"
#include "ui/WorldMapFriends.hpp"

#include <algorithm>
#include <functional>
#include <set>

#include "battle/LevelStartUI.hpp"
#include "engine/Armature.hpp"
#include "engine/ControlButton.hpp"
#include "ui/WorldMapArrival.hpp"
#include "core/Config.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/Sprite.hpp"
#include "engine/null/NullAudio.hpp"

namespace {

using hubtest::clearedUpTo;

// Drives the real map scene through the loading scene and then reads WorldMap's static state.
// Tests set TollgateData first, since the map is drawn from it on entry, then call enterMap, and
// then step time with tick or runUntil. The helpers below cover entry, the mode tabs' states and a
// button's outlets.
class WorldMapTest : public hubtest::HubFixture {
protected:
    // Creates a fresh map on each call, so a test may enter again after changing TollgateData. The
    // ASSERT inside returns only from this helper: a caller that must stop when entry fails has to
    // wrap the call in ASSERT_NO_FATAL_FAILURE, as eachTabState does.
    void enterMap()
    {
        LoadingScene::start(WorldMap::create(), [] { WorldMap::show(); });
        // All three conditions matter. The UI can exist before the scene is the running one, and
        // tests tap straight after entry, so input has to be enabled as well.
        ASSERT_TRUE(runUntil([] {
            return WorldMap::mUI && running() == WorldMap::mInstance &&
                   engine::Director::getInstance().getEventDispatcher().isInputEnabled();
        }));
    }
    // Runs `check` on the mode tabs in each state a player meets them: elite locked or open, each
    // mode's tab out, in both languages; `state` names the one checked.
    void eachTabState(const std::function<void(const std::shared_ptr<CCBNode>& tabs, const std::string& state, bool locked)>& check)
    {
        // Held until the helper returns, because the loop below overwrites the global
        // Config::LanguageID.
        const layoutcheck::KeepLanguage keep;
        for (const char* language : {"CN", "EN"}) {
            Config::LanguageID = language;
            // With 9 cleared, tollgate 10 has no star and elite is locked; with 12 it is open.
            // That gives three states a language (9 normal, 12 normal, 12 elite), so `check` runs
            // six times.
            for (const int cleared : {9, 12}) {
                TollgateData::init(clearedUpTo(cleared));
                ASSERT_NO_FATAL_FAILURE(enterMap());
                for (const bool elite : {false, true}) {
                    // A locked elite tab answers a tap with a hint dialog and never switches, so
                    // there is no elite state to look at with 9 cleared.
                    if (elite && cleared < 10)
                        continue;
                    if (elite)
                        WorldMap::onClickHardButton();
                    // On the normal pass this holds at once. After the elite tap it waits out the
                    // cloud transition, so that `check` sees the tabs at rest.
                    ASSERT_TRUE(runUntil([] { return !WorldMap::isSwitchingMode(); }));
                    auto tabs = WorldMap::modeTabs();
                    ASSERT_TRUE(tabs);
                    check(tabs, std::string(language) + ", " + std::to_string(cleared) + " cleared, elite " + (elite ? "out" : "in"),
                          cleared < 10);
                    // Goes back to normal mode, so that the next round starts with the normal tab
                    // out.
                    if (elite) {
                        WorldMap::onClickNormalButton();
                        ASSERT_TRUE(runUntil([] { return !WorldMap::isSwitchingMode(); }));
                    }
                }
            }
        }
    }
    // Reads the outlet's own visible flag and not its parents', so it tells which parts of a
    // button were switched on, even on a button that is scrolled out of view. The outlet has to
    // exist.
    static bool shown(const std::shared_ptr<CCBNode>& b, const char* outlet) { return b->outlet(outlet)->isVisible(); }
    // Sends the event straight to the control, with no touch position, so neither scrolling nor a
    // layer on top affects it. The outlet must be a ControlButton, as the cast gives null for
    // anything else.
    static void press(const std::shared_ptr<CCBNode>& b, const char* outlet)
    {
        std::dynamic_pointer_cast<engine::ControlButton>(b->outlet(outlet))->sendEvents(engine::ControlEvent::TouchUpInside);
    }
};

// Tollgate n (1..n-1 cleared before) gets its first star from a battle answer.
void firstClear(int n)
{
    // The order matters: the stage is first loaded with n still uncleared, then n is made current,
    // and only then does the answer bring its star. This way the star arrives as a change, and n +
    // 1 counts as waiting to unlock. For n = 7, tollgates 1 to 6 are loaded and 8 is to unlock.
    TollgateData::init(clearedUpTo(n - 1));
    TollgateData::setTollgate(n);
    const auto record = engine::Json::parse(R"([{"max_score": 900, "max_star": 1, "star_seq": [0, 1, 1],
        "addition": [1, 1, 1], "remain_times": 2, "addition_times": 3}])");
    // Works on a copy, because the template is const while the id is filled in here and update
    // takes a pointer to a list it may change.
    auto list = record;
    list[0]["id"] = n;
    TollgateData::update(&list);
}

TEST_F(WorldMapTest, ButtonsShowStarsForClearedTollgatesAndTheNextOneOpen)
{
    // The second argument gives the cleared tollgates two stars, so button 7 must show Star2 lit
    // and the third star grey.
    TollgateData::init(clearedUpTo(7, 2));
    enterMap();
    auto seven = WorldMap::button(7);
    ASSERT_TRUE(seven);
    EXPECT_TRUE(shown(seven, "Star2"));
    EXPECT_FALSE(shown(seven, "Star3"));
    EXPECT_TRUE(shown(seven, "GrayStar3"));
    EXPECT_TRUE(shown(seven, "NumberRed"));
    EXPECT_EQ(seven->outlet<engine::Label>("NumberRed")->getString(), "7");
    auto eight = WorldMap::button(8);
    EXPECT_TRUE(shown(eight, "ButtonAble")) << "the frontier is open";
    auto nine = WorldMap::button(9);
    EXPECT_FALSE(shown(nine, "ButtonAble")) << "beyond it: locked, no tap target";
    EXPECT_TRUE(shown(nine, "NumberGray"));
    EXPECT_EQ(WorldMap::markedIndex(), 8) << "the last unlocked tollgate is current";
    // The map goes on past the frontier: buttons are made at least to the end of world 1, which
    // spans tollgates 1 to 30.
    EXPECT_GE(WorldMap::lastShownIndex(), 30);
}

TEST_F(WorldMapTest, AFirstClearDrawsTheNextButtonLockedUntilItsArrival)
{
    // Loading clearedUpTo(7) would also leave 8 as the next one, but already open. Only a star
    // that comes through update leaves 8 waiting for its arrival.
    firstClear(7);
    ASSERT_TRUE(TollgateData::isToUnlock(8));
    // Replaces the hook with one that does nothing, so that the arrival cannot open a real level
    // start over the map.
    WorldMap::openLevelStart = [](long long) {};
    enterMap();
    EXPECT_FALSE(shown(WorldMap::button(8), "ButtonAble"));
    EXPECT_TRUE(shown(WorldMap::button(8), "NumberGray"));
    // Pending and marked differ on purpose here: 8 waits for its arrival while the marker stays on
    // 7. They only come together once the arrival has run.
    EXPECT_EQ(WorldMap::pendingIndex(), 8);
    EXPECT_EQ(WorldMap::markedIndex(), 7) << "the tollgate just played stays current";
}

TEST_F(WorldMapTest, AfterAFirstClearTheAvatarWalksOnAndTheNextButtonOpensIntoItsLevelStart)
{
    firstClear(7);
    // Zero stands for not opened yet, since tollgate ids start at 1. The lambda records the id in
    // place of opening the panel.
    long long opened = 0;
    WorldMap::openLevelStart = [&](long long id) { opened = id; };
    enterMap();
    EXPECT_EQ(WorldMapArrival::pending(), 8);
    EXPECT_FALSE(shown(WorldMap::button(8), "ButtonAble"));
    EXPECT_TRUE(WorldMap::mMaskLayer->isVisible()) << "the map takes no touch meanwhile";
    const engine::Vec2 from = WorldMap::avatar()->getPosition();
    // A second and a half is past the opening wait but short of the end of the walk, so the avatar
    // has moved while the level start has not opened.
    tick(1.5f);
    EXPECT_NE(WorldMap::avatar()->getPosition(), from) << "walking after the first second";
    EXPECT_EQ(opened, 0);
    // The level start is the last step of the arrival. Once the hook has been called, the avatar,
    // the button, the marker, the current id and the mask must all be in their final state.
    ASSERT_TRUE(runUntil([&] { return opened != 0; }));
    EXPECT_EQ(opened, 8);
    EXPECT_EQ(WorldMap::avatar()->getPosition(), WorldMap::avatarPointOf(8));
    EXPECT_TRUE(shown(WorldMap::button(8), "ButtonAble"));
    EXPECT_EQ(WorldMap::markedIndex(), 8);
    EXPECT_EQ(TollgateData::getCurrentID(), 8);
    EXPECT_FALSE(WorldMap::mMaskLayer->isVisible());
}

TEST_F(WorldMapTest, ATouchDuringTheWaitOpensTheButtonAtOnceWithoutTheLevelStart)
{
    firstClear(7);
    long long opened = 0;
    WorldMap::openLevelStart = [&](long long id) { opened = id; };
    enterMap();
    // Half a second in, the avatar has not begun to walk, so the tap lands in the opening wait.
    tick(0.5f);
    tapAt({320, 480});
    EXPECT_FALSE(WorldMap::mMaskLayer->isVisible());
    EXPECT_EQ(WorldMapArrival::pending(), 0);
    EXPECT_TRUE(shown(WorldMap::button(8), "ButtonAble"));
    EXPECT_EQ(WorldMap::markedIndex(), 8);
    // Lets more time pass than the wait needs, to show that the level start was dropped by the
    // touch and not just put off.
    tick(3.f);
    EXPECT_EQ(opened, 0);

    // Entered again, nothing is pending: the requested tollgate's panel opens at once.
    LoadingScene::start(WorldMap::create(), [] { WorldMap::show(5); });
    // The id given to show reaches the hook unchanged: 5 opens, not the frontier 8.
    ASSERT_TRUE(runUntil([&] { return opened == 5; }));
}

// Clearing 10 takes another way than other first clears: the arrival itself switches the map to
// elite mode, with no tap on the tab, and ends without calling openLevelStart.
TEST_F(WorldMapTest, TheFirstClearOfTenUnlocksTheEliteModeAndOpensNoLevelStart)
{
    firstClear(10);
    long long opened = 0;
    WorldMap::openLevelStart = [&](long long id) { opened = id; };
    // Cleared before entry, so that a sound found below was played during this visit.
    audio->clearCalls();
    enterMap();
    EXPECT_FALSE(TollgateData::isHardMode());
    // The map comes up in normal mode and turns elite only as the arrival runs, hence the check
    // before this wait and the wait itself.
    ASSERT_TRUE(runUntil([] { return TollgateData::isHardMode(); }));
    bool sounded = false;
    for (const auto& call : audio->calls())
        sounded = sounded || call.path == "music/HardMode_unlock.mp3";
    EXPECT_TRUE(sounded) << "the elite unlock's sound";
    // Elite ids are 2000 plus the index. The current id is therefore 2001 while the marker, which
    // counts by index, reads 1.
    EXPECT_EQ(TollgateData::getCurrentID(), 2001);
    ASSERT_TRUE(runUntil([] { return !WorldMap::isSwitchingMode(); })) << "the cloud transition ends";
    EXPECT_EQ(WorldMap::markedIndex(), 1);
    // The extra time would let a delayed level start come through. None may, and the mask must be
    // gone so that the map takes touches again.
    tick(2.f);
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(WorldMap::mMaskLayer->isVisible());
}

// The top bar's star beats on its second movement, again each time it ends; a tap on the star plays
// the first movement once and then the beat again. The energy, gold and diamond icons are effects.
TEST_F(WorldMapTest, TheTopBarsStarBeatsAndItsIconsPlayTheirEffects)
{
    enterMap();
    // Pairs each outlet with the name of the effect expected as its child. The three are checked
    // alike: present, playing, and on their first movement.
    const std::pair<const char*, const char*> icons[] = {
        {"DynamicEffect", "eff_ui_Interface_Manual"}, {"GoldEffect", "eff_ui_Interface_Gold"}, {"DiamondEffect", "eff_ui_Interface_Gem"}};
    for (const auto& [outlet, name] : icons) {
        auto holder = WorldMap::mUI->outlet(outlet);
        ASSERT_TRUE(holder) << outlet;
        auto effect = std::dynamic_pointer_cast<engine::Armature>(holder->getChildByName(name));
        ASSERT_TRUE(effect) << outlet;
        EXPECT_TRUE(effect->getAnimation().isPlaying()) << name;
        EXPECT_EQ(effect->getAnimation().getCurrentMovementIndex(), 0) << name;
    }
    auto beat = std::dynamic_pointer_cast<engine::Armature>(WorldMap::mUI->outlet("StarEffect")->getChildByName("eff_ui_beating"));
    ASSERT_TRUE(beat);
    // Both halves are needed, because the tap's movement 0 also counts as playing. The lambda asks
    // the same armature each time, so it follows the switch from beat to tap and back.
    const auto beating = [&beat] { return beat->getAnimation().isPlaying() && beat->getAnimation().getCurrentMovementIndex() == 1; };
    EXPECT_TRUE(beating());
    // Long enough for the beat to have ended at least once, so it is only still playing if it was
    // started again.
    tick(3.f);
    EXPECT_TRUE(beating()) << "played again after it ended";
    std::dynamic_pointer_cast<engine::ControlButton>(WorldMap::mUI->outlet("starbutton"))->sendEvents(engine::ControlEvent::TouchUpInside);
    EXPECT_EQ(beat->getAnimation().getCurrentMovementIndex(), 0) << "the tap's movement";
    // Still inside the tap's movement: the beat must not cut it short.
    tick(0.5f);
    EXPECT_EQ(beat->getAnimation().getCurrentMovementIndex(), 0);
    // Two seconds after the tap in all. By now movement 0 has ended and the beat has taken over by
    // itself.
    tick(1.5f);
    EXPECT_TRUE(beating()) << "and the beat after it";
}

// The elite tab calls for a look from tollgate 10's first star until elite tollgate 1 is cleared:
// the effect covers the tab and, each time it ends, plays again.
TEST_F(WorldMapTest, TheEliteTabCallsForALookOnlyBetweenTollgateTensStarAndTheFirstEliteClear)
{
    // Looks the effect up afresh on each call, since every ending replaces it with a new node. It
    // gives null when the tab has no such effect.
    const auto attention = [] {
        auto holder = WorldMap::modeTabs()->outlet("lockEffect");
        return std::dynamic_pointer_cast<engine::Armature>(holder->getChildByName("eff_ui_switch"));
    };
    // Twelve normal tollgates cleared plus elite 1 (id 2001). This differs from the second case
    // only by that one entry, so the entry alone must silence the effect.
    auto eliteCleared = clearedUpTo(12);
    eliteCleared["base_tollgate"].push_back({{"2001", {900, 3, {0, 0, 0}, {0, 0, 0}, 3, 3}}});
    const struct {
        engine::Json tollgates;
        bool calls;
    } cases[] = {{clearedUpTo(9), false}, {clearedUpTo(12), true}, {eliteCleared, false}};
    for (const auto& c : cases) {
        TollgateData::init(c.tollgates);
        enterMap();
        tick(0.2f);
        auto effect = attention();
        // Presence has to match the case in both directions. The stage is dumped on failure
        // because the loop has no other label for its cases.
        ASSERT_EQ(effect != nullptr, c.calls) << c.tollgates.dump();
        if (!effect)
            continue;
        auto hard = WorldMap::modeTabs()->outlet("HardButton");
        // Compares the size as drawn, scale times content size, with 1.2 times the tab's. For a
        // tab 100 wide the effect has to come out 120 wide, whatever its own art measures.
        EXPECT_FLOAT_EQ(effect->getScaleX() * effect->getContentSize().width, 1.2f * hard->getContentSize().width);
        EXPECT_FLOAT_EQ(effect->getScaleY() * effect->getContentSize().height, 1.2f * hard->getContentSize().height);
        tick(2.f);
        auto again = attention();
        ASSERT_TRUE(again) << "it plays again";
        // Comparing pointers is sound because `effect` still holds the old node: it cannot be
        // freed and its address cannot be used again for the new one.
        EXPECT_NE(again, effect) << "a new one after the first ended";
        EXPECT_FALSE(effect->getParent());
    }
}

TEST_F(WorldMapTest, ALevelButtonEntersItsTollgateAndTheBackButtonReturnsToTheHub)
{
    // With 1 to 3 cleared, button 2 is an already cleared tollgate, so this goes through replaying
    // a level and not through the frontier.
    TollgateData::init(clearedUpTo(3));
    enterMap();
    press(WorldMap::button(2), "ButtonAble");
    ASSERT_TRUE(LevelStartUI::mInstance) << "the level start opens";
    // The level start is a panel of its own and not a dialog, so the confirmation looked for below
    // is the first dialog to appear.
    EXPECT_TRUE(dialogs().empty());
    // The qualified name is needed: inside this fixture plain `press` means the two-argument
    // helper above, which takes a node and an outlet name.
    linktest::Fixture::press(LevelStartUI::mInstance->outlet("BattleButton"));
    // The team is weaker than the tollgate suggests: the challenge is confirmed.
    ASSERT_EQ(dialogTexts(), std::vector<std::string>{Global::getMessage("HintTollgateChallenge")});
    linktest::Fixture::press(dialogs().back()->getDialog()->outlet("ConfirmButton"));
    // The request goes out only after the confirmation. Its field is compared as text, while the
    // current id is a number.
    ASSERT_TRUE(runUntil([&] { return game.count("enter_tollgate") == 1; }));
    EXPECT_EQ(game.last().field("tollgate_id"), "2");
    EXPECT_EQ(TollgateData::getCurrentID(), 2);

    // The map is entered anew, since the level start was opened from the first visit.
    enterMap();
    WorldMap::onSkipClicked();
    // Going back passes through scene changes, so the test waits until the hub both exists and is
    // the running scene, and then gives it a moment before asking which panel it shows.
    ASSERT_TRUE(runUntil([] { return MainUI::mInstance && running() == MainUI::mInstance; }));
    tick(0.3f);
    EXPECT_EQ(MainUI::mShowUI, &HomeUI::panel());
}

TEST_F(WorldMapTest, TheEliteModeIsLockedUntilTollgateTenHasAStarThenItsButtonsOpenEliteIds)
{
    TollgateData::init(clearedUpTo(9));
    enterMap();
    // Counts from here, so the check holds even if entry already left dialogs open.
    const size_t before = dialogs().size();
    WorldMap::onClickHardButton();
    ASSERT_EQ(dialogs().size(), before + 1);
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintLocked"));
    EXPECT_FALSE(TollgateData::isHardMode());

    TollgateData::init(clearedUpTo(12));
    enterMap();
    WorldMap::onClickHardButton();
    // The data changes mode as soon as the tab is tapped. The elite buttons come later, under the
    // clouds, which is why the next line waits before asking for one.
    ASSERT_TRUE(TollgateData::isHardMode());
    ASSERT_TRUE(runUntil([] { return !WorldMap::isSwitchingMode(); }));
    // Without a second argument `button` looks in the mode now shown, so this is elite 5, id 2005.
    // Its label must still read 5.
    auto five = WorldMap::button(5);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->outlet<engine::Label>("NumberGray")->getString(), "5") << "elite buttons read the index";
    long long opened = 0;
    // The real hook is kept and put back after the tap, so only this one press is diverted.
    auto real = WorldMap::openLevelStart;
    WorldMap::openLevelStart = [&](long long id) { opened = id; };
    press(WorldMap::button(1), "ButtonAble");
    // The button hands on the tollgate id and not its index: index 1 in elite mode gives 2001.
    EXPECT_EQ(opened, 2001);
    WorldMap::openLevelStart = real;
    WorldMap::onClickNormalButton();
    EXPECT_FALSE(TollgateData::isHardMode());
    ASSERT_TRUE(runUntil([] { return !WorldMap::isSwitchingMode(); }));
    EXPECT_TRUE(WorldMap::button(5)->node()->isVisible());
}

// Both mode tabs stand inside the screen with their captions whole, whichever mode is out and
// whether the elite one is locked, in both languages.
TEST_F(WorldMapTest, BothModeTabsReadWholeInsideTheScreen)
{
    dimmed::Shots fonts;
    eachTabState([](const std::shared_ptr<CCBNode>& tabs, const std::string& state, bool locked) {
        EXPECT_EQ(layoutcheck::labelsOutside(*tabs->node(), layoutcheck::screen()), std::vector<std::string>{}) << state;
        // The arrow counts as a label, so an open elite tab gives three and a locked one two. The
        // exact number also catches a caption that is not shown, which the check for labels
        // outside the screen would pass over.
        EXPECT_EQ(layoutcheck::shownLabels(*tabs->node()).size(), 2u + (locked ? 0u : 1u))
            << "both captions and, unlocked, the elite tab's arrow";
        for (const char* mark : {"LockPurple", "ArrowPurple"}) {
            // Just one of the two marks is meant to be on stage in a given state, so an absent or
            // hidden one is skipped. The drawn test below checks that exactly one is there.
            if (auto node = tabs->outlet(mark); node && node->isVisibleOnStage()) {
                EXPECT_LE(dimmed::worldArea(*node).getMaxX(), layoutcheck::screen().getMaxX()) << mark;
            }
        }
    });
}

// The map as the software renderer draws it over the built art.
class WorldMapDrawn : public WorldMapTest {
protected:
    // The tests of this class compare pixels through `shots`, while those of WorldMapTest itself
    // look at nodes and their state.
    bool drawn() const override { return true; }
};

// Each tab's word stands on its face clear of its rounded end and of the frame, and the elite tab's
// lock (or, open, its arrow) stands beside the word, not on it: whichever mode is out, locked or
// not, in both languages.
TEST_F(WorldMapDrawn, TheModeTabsWordsStandClearOfTheirFramesAndTheLockBesideThem)
{
    // Pixels of clear face a word keeps round it, and a lock or an arrow round the word.
    constexpr int kMargin = 3;
    // The locked flag is left unnamed, as this check counts the marks it sees and needs only that
    // there is one.
    eachTabState([this](const std::shared_ptr<CCBNode>& tabs, const std::string& state, bool) {
        for (const auto& [caption, button] : {std::pair{"NormalCaption", "NormalButton"}, {"HardCaption", "HardButton"}}) {
            auto word = tabs->outlet<engine::Label>(caption);
            ASSERT_TRUE(word && tabs->outlet(button));
            const auto seen = shot::wordOnField(*shots, *word, *tabs->outlet(button), kMargin);
            const std::string what = state + ": \"" + word->getString() + "\"";
            // Comes first because a word that draws no pixels would also touch nothing, and the
            // check on the frame would then pass for an empty caption.
            ASSERT_GT(seen.ink, 0) << what << " draws nothing";
            EXPECT_TRUE(seen.face) << what << " stands off its tab";
            EXPECT_EQ(seen.touching, 0) << what << ": of its " << seen.ink << " pixels these touch the tab's frame";
        }
        int marks = 0;
        for (const char* mark : {"LockPurple", "ArrowPurple"})
            if (auto node = tabs->outlet(mark); node && node->isVisibleOnStage()) {
                ++marks;
                // The word may share no pixel with the mark, and the margin widens the test so
                // that three pixels of clear face have to lie between them.
                EXPECT_EQ(shot::sharedPixels(*shots, *node, *tabs->outlet("HardCaption"), kMargin), 0)
                    << state << ": " << mark << " on the elite tab's word";
            }
        EXPECT_EQ(marks, 1) << state << ": the lock while elite is locked, else the arrow";
    });
}

// The player's avatar and the friends stacked behind it keep off the medallion they stand beside,
// with the pulse at its largest, on either side of the button.
TEST_F(WorldMapDrawn, TheMarkerAndTheFriendsBehindItKeepOffTheMedallion)
{
    // One case for each side. With 2 cleared the marker stands at tollgate 3, left of the button;
    // with 8 cleared it stands at 9, on the right.
    const struct {
        int cleared;
        bool left;
    } cases[] = {{2, true}, {8, false}};
    for (const auto& c : cases) {
        TollgateData::init(clearedUpTo(c.cleared));
        // Two friends report the tollgate cleared last: they stand with the player at the next.
        engine::Json rows = engine::Json::array();
        // The fifth value of a row is the normal tollgate a friend has reached and the sixth the
        // elite one. Both friends report c.cleared and no elite standing, so they stack at
        // c.cleared + 1 behind the player.
        for (const auto& [uin, name] : {std::pair{"7", "Ann"}, {"8", "Ben"}})
            rows.push_back(engine::Json::array({uin, 2, name, 2, c.cleared, 0, 30, 0, 0, "", 8}));
        // Has to be set before the map is entered, since the map asks for the list on its own
        // during the visit.
        answers["get_ranklist"] = linktest::signedAnswer({{"rank_list", rows}});
        enterMap();
        const int marked = c.cleared + 1;
        ASSERT_EQ(WorldMap::markedIndex(), marked);
        auto button = WorldMap::button(marked);
        ASSERT_TRUE(button);
        // The friends come with a server answer some time after entry. Without this wait the
        // friends' node could be empty and the pixel check below would prove nothing.
        ASSERT_TRUE(runUntil([&] { return WorldMapFriends::friendsOf(button).size() == 2u; }));
        auto medallion = button->outlet("ButtonAble");
        // The button grows and shrinks, so the overlap is measured near its largest, where the gap
        // to the avatars is smallest.
        ASSERT_TRUE(runUntil([&] { return medallion->getScale() > 1.07f; })) << "the medallion pulses";
        auto avatar = WorldMap::avatar();
        auto friends = button->outlet("AvatarNode");
        ASSERT_TRUE(avatar && friends);
        const std::string where = "tollgate " + std::to_string(marked);
        // Checks that the case really covers the side it names. If the layout moved the marker
        // over, both cases could otherwise test the same side.
        ASSERT_EQ(dimmed::worldArea(*avatar).getMidX() < dimmed::worldArea(*medallion).getMidX(), c.left) << where;
        EXPECT_EQ(shot::sharedPixels(*shots, *avatar, *medallion, 2), 0) << where << ": the avatar on the medallion";
        EXPECT_EQ(shot::sharedPixels(*shots, *friends, *medallion, 2), 0) << where << ": a friend's ring on the medallion";
    }
}

// A world's television shows its comic over everything, opaque, until a touch ends on it.
TEST_F(WorldMapTest, ATelevisionPlaysItsWorldsComicUntilATouchEndsOnIt)
{
    enterMap();
    // Finds the comic by structure: a direct child of the running scene at z-order 2000 whose
    // first child is an armature. It returns the layer and the armature together, or two nulls
    // when no comic is up.
    auto comicOnTop = []() -> std::pair<engine::NodePtr, engine::ArmaturePtr> {
        for (const auto& child : running()->getChildren())
            if (child->getLocalZOrder() == 2000 && !child->getChildren().empty())
                if (auto comic = std::dynamic_pointer_cast<engine::Armature>(child->getChildren().front()))
                    return {child, comic};
        return {};
    };
    // Worlds 1 and 3 cover both scales: world 3's comic is shown at 1, the other at 2.
    for (int world : {1, 3}) {
        auto tv = WorldMap::mLayerWay->outlet("Television" + std::to_string(world));
        ASSERT_TRUE(tv && !tv->getChildren().empty());
        std::shared_ptr<engine::ControlButton> button;
        for (const auto& child : tv->getChildren())
            if (auto b = std::dynamic_pointer_cast<engine::ControlButton>(child))
                button = b;
        ASSERT_TRUE(button);
        button->sendEvents(engine::ControlEvent::TouchUpInside);
        auto [layer, comic] = comicOnTop();
        ASSERT_TRUE(layer) << "world " << world;
        EXPECT_EQ(comic->getArmatureName(), "Level" + std::to_string(world) + "_Comic_Act");
        EXPECT_EQ(comic->getScale(), world == 3 ? 1.f : 2.f);
        EXPECT_EQ(std::dynamic_pointer_cast<engine::LayerColor>(layer)->getColour().a, 255);
        // The map under it takes no touch: a tap on the back button's place only closes the comic.
        tapAt(worldOf(WorldMap::mUI->outlet("SkipButton")));
        EXPECT_FALSE(comicOnTop().first);
        // Still on the map: had the tap reached the back button under the comic, the scene would
        // be on its way to the hub.
        EXPECT_EQ(running(), WorldMap::mInstance);
    }
}

TEST_F(WorldMapTest, TheViewScrollsToTheMarkedButtonWithinTheMap)
{
    // With 20 cleared the marker is on 21, far enough up the map for the view to have to scroll.
    TollgateData::init(clearedUpTo(20));
    enterMap();
    auto view = WorldMap::scrollView();
    ASSERT_TRUE(view);
    // Takes the button's origin in world space, after scrolling, so it can be compared directly
    // with half the window's height.
    const float y = WorldMap::button(WorldMap::markedIndex())->node()->convertToWorldSpace({0, 0}).y;
    EXPECT_NEAR(y, Global::winSize.height / 2.f, 1.f);
    // An offset above zero would mean the content was pulled past its lower end, leaving a gap
    // under the map.
    EXPECT_LE(view->getContentOffset().y, 0.f);
}

// Friends stand beside the tollgate after the one the server reports, in each mode; a button's
// friends open as a row of heads, each leading to that friend's profile.
TEST_F(WorldMapTest, FriendsStandAtTheTollgateAfterTheirsInEachModeAndOpenTheirProfiles)
{
    TollgateData::init(clearedUpTo(12));
    // Ann has cleared normal 12 and elite 2005, so she belongs at 13 and at elite 6. Cid's 12
    // comes as a string and still counts. Dan's 0 gives no place, Eve's 45 lies beyond the thirty
    // buttons checked below, and the last two rows are too short or hold no number.
    answers["get_ranklist"] = linktest::signedAnswer({{"rank_list", engine::Json::parse(R"([
        ["1001", 1, "Me", 1, 12, 2005, 40, 0, 0, "", 9],
        ["7", 2, "Ann", 2, 12, 2005, 30, 0, 0, "", 8],
        ["8", 3, "Ben", 3, 12, 0, 20, 0, 0, "", 7],
        ["9", 4, "Cid", 4, "12", 0, 10, 0, 0, "", 6],
        ["10", 5, "Dan", 5, 0, 0, 5, 0, 0, "", 5],
        ["11", 6, "Eve", 6, 45, 0, 5, 0, 0, "", 5],
        ["12", 7],
        ["13", 8, "Gus", 1, "far", 0, 1]])")}});
    enterMap();
    // The count shows the list was asked for exactly once. It rises when the request goes out, so
    // the second condition waits until the answer has been put on the buttons.
    ASSERT_TRUE(runUntil([&] { return game.count("get_ranklist") == 1u && !WorldMapFriends::friendsOf(WorldMap::button(13)).empty(); }));
    // Keeps the order in which the button holds its friends, so the comparison below also checks
    // that they stand in rank order.
    const auto names = [](const std::shared_ptr<CCBNode>& b) {
        std::vector<std::string> out;
        for (const auto& f : WorldMapFriends::friendsOf(b))
            out.push_back(f.disName);
        return out;
    };
    const auto thirteen = WorldMap::button(13);
    EXPECT_EQ(names(thirteen), (std::vector<std::string>{"Ann", "Ben", "Cid"})) << "the player's own row and bad rows give none";
    EXPECT_TRUE(names(WorldMap::button(12)).empty());
    // The expected position is worked out from the table row and not written as a number, so the
    // test follows a change of tollgate 13's ShiftX.
    const auto* row = Global::TollgateScv.find(13);
    ASSERT_NE(row, nullptr);
    const auto holder = thirteen->outlet("AvatarNode");
    const auto& avatars = holder->getChildren();
    ASSERT_EQ(avatars.size(), 3u);
    // The n-th stands 10 n further out from the button, behind the ones before it; thirteen's
    // avatars stand at its left.
    ASSERT_LT(holder->getPositionX(), 0.f);
    std::set<int> depths;
    for (const auto& a : avatars) {
        // The z-order is minus the place in the row, so the first friend is at -1, in front of the
        // second at -2. For the second, n is 2 and x must be ShiftX - 20.
        const int n = -a->getLocalZOrder();
        depths.insert(n);
        EXPECT_EQ(a->getPositionX(), static_cast<float>(row->ShiftX - 10 * n)) << n;
    }
    // Three avatars giving the set 1, 2, 3 means that each place is taken exactly once, in
    // whatever order the children are stored.
    EXPECT_EQ(depths, (std::set<int>{1, 2, 3}));
    for (int i = 1; i <= 30; ++i) {
        if (i != 13) {
            EXPECT_TRUE(names(WorldMap::button(i)).empty()) << i;
        }
    }

    // Ann's elite standing shows once the elite buttons are made.
    EXPECT_FALSE(WorldMap::button(6, 1));
    // The second argument of `button` picks the mode, 1 being elite. The list arrived before these
    // buttons existed, so the map has to keep it and apply it when the switch makes them.
    WorldMap::onClickHardButton();
    ASSERT_TRUE(TollgateData::isHardMode());
    ASSERT_TRUE(runUntil([] { return !WorldMap::isSwitchingMode(); }));
    EXPECT_EQ(names(WorldMap::button(6)), (std::vector<std::string>{"Ann"}));

    WorldMap::onClickNormalButton();
    ASSERT_TRUE(runUntil([] { return !WorldMap::isSwitchingMode(); }));
    // Uses `thirteen` from before the two switches: changing the mode hides the normal buttons and
    // does not replace them.
    auto friendsButton = std::dynamic_pointer_cast<engine::ControlButton>(engine::findNodeByName(thirteen->node(), "onClickFriendList"));
    ASSERT_TRUE(friendsButton);
    friendsButton->sendEvents(engine::ControlEvent::TouchUpInside);
    std::shared_ptr<TipsLayer> list;
    for (const auto& child : LoadingScene::mInstance->getChildren())
        if (auto layer = std::dynamic_pointer_cast<TipsLayer>(child))
            list = layer;
    ASSERT_TRUE(list);
    std::vector<std::shared_ptr<engine::ControlButton>> heads;
    // A std::function and not a plain lambda, because it calls itself. It goes through the list
    // depth first, which gives the heads in the order of the friends.
    std::function<void(const engine::NodePtr&)> collect = [&](const engine::NodePtr& n) {
        if (auto b = std::dynamic_pointer_cast<engine::ControlButton>(n))
            heads.push_back(b);
        for (const auto& c : n->getChildren())
            collect(c);
    };
    collect(list);
    ASSERT_EQ(heads.size(), 3u);
    // Set before the tap, because tapping a head is what sends the request.
    answers["get_user_basic_info"] = linktest::signedAnswer(engine::Json::parse(R"({"user_info": [{"id": "8", "info":
        {"dis_name": "Ben", "tower": [{"id": 3, "no": "T0101", "lvl": 4, "equipment": []}], "max_tollgate": 12}}]})"));
    // The second head is Ben's, whose uin is 8. The request must carry that as a number, though
    // the rank list gave it as a string.
    heads[1]->sendEvents(engine::ControlEvent::TouchUpInside);
    ASSERT_TRUE(runUntil([] { return FriendInfoUI::panel() != nullptr; })) << "a head opens its friend's profile";
    EXPECT_EQ(game.last().field("users"), R"({"id":[8]})");
    auto name = FriendInfoUI::panel()->outlet<engine::Label>("Name");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->getString(), "Ben");
    FriendInfoUI::close();
}

// Cleared up to n in normal mode, and the elite line up to 2000 + elite.
engine::Json clearedWithElite(int n, int elite)
{
    // Builds on the normal stage and appends one entry for each elite id. With elite = 5 these are
    // 2001 to 2005; with 0 the loop adds none.
    auto stage = clearedUpTo(n);
    for (int id = 2001; id <= 2000 + elite; ++id)
        stage["base_tollgate"].push_back({{std::to_string(id), {900, 3, {0, 0, 0}, {0, 0, 0}, 3, 3}}});
    return stage;
}

// The clouds standing in a world's anchors (t = 1, 2), by the movement they play.
std::vector<std::string> cloudsIn(int world)
{
    // World w owns the anchors of tollgates 30(w - 1) + 1 to 30w, so world 2 looks at C31 to C60.
    // Not every tollgate has anchors, so absent ones are passed over, and the size of the result
    // is the number of clouds standing.
    std::vector<std::string> out;
    for (int t = 1; t <= 2; ++t)
        for (int i = 30 * (world - 1) + 1; i <= 30 * world; ++i)
            if (auto at = WorldMap::mLayerWay->outlet("C" + std::to_string(i) + "T" + std::to_string(t)))
                for (const auto& child : at->getChildren())
                    if (auto cloud = std::dynamic_pointer_cast<engine::Armature>(child))
                        out.push_back(cloud->getAnimation().getCurrentMovementID());
    return out;
}

// Returns an unsigned count, so that it compares cleanly with size_t fields and literals such as
// 16u.
size_t count(const std::vector<std::string>& movements, const std::string& name)
{
    return static_cast<size_t>(std::count(movements.begin(), movements.end(), name));
}

// Gives null when the layout has no such tower, when it is empty, or when its first child is not
// an armature, so callers can check for a hero with a single test.
engine::ArmaturePtr heroIn(long long t)
{
    auto tower = WorldMap::mLayerWay->outlet("Tower" + std::to_string(t));
    return tower && !tower->getChildren().empty() ? std::dynamic_pointer_cast<engine::Armature>(tower->getChildren().front()) : nullptr;
}

// The hub's tables give every campaign tollgate tollgate 1's drops, a whole hero among them; the map
// layout has cages at 30, 60 and elite 30.
TEST_F(WorldMapTest, CagesHoldTheirHeroBehindBarsUntilTheNextTollgateOpensAndShowInTheirOwnMode)
{
    // When firstClearOf30 is set, `stage` is not used: firstClear loads its own. bars30 is what
    // both the front and the back bars must show.
    struct Case {
        const char* what;
        engine::Json stage;
        bool firstClearOf30;
        bool bars30;
    };
    // The last two cases both have 30 cleared. Only the way the star came differs, and with it
    // whether 31 is still waiting, so the bars must follow the arrival and not just the star.
    const Case cases[] = {
        {"tollgate 30 not cleared", clearedUpTo(7), false, true},
        {"tollgate 30 cleared before", clearedUpTo(35), false, false},
        {"tollgate 30 just cleared: caged until the arrival", {}, true, true},
    };
    WorldMap::openLevelStart = [](long long) {};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.firstClearOf30)
            firstClear(30);
        else
            TollgateData::init(c.stage);
        enterMap();
        auto cage = WorldMap::cageOf(30);
        ASSERT_TRUE(cage);
        // The cage gives the id of the hero it holds. The model drawn in it is looked up from that
        // id in the tower table, and both must agree.
        EXPECT_EQ(WorldMap::cagedHero(30), "T0301");
        EXPECT_TRUE(cage->isVisible());
        EXPECT_EQ(WorldMap::mLayerWay->outlet("CageBG30")->isVisible(), c.bars30);
        EXPECT_EQ(WorldMap::mLayerWay->outlet("CageFG30")->isVisible(), c.bars30);
        auto hero = heroIn(30);
        ASSERT_TRUE(hero);
        EXPECT_EQ(hero->getArmatureName(), Global::TowerCsv.find("T0301")->ModelID);
        EXPECT_FLOAT_EQ(hero->getScale(), 0.9f);
        ASSERT_TRUE(WorldMap::cageOf(60));
        EXPECT_TRUE(WorldMap::mLayerWay->outlet("CageBG60")->isVisible()) << "60 is not cleared";
        // cageOf returns null both for a mode whose buttons have not been made and for a tollgate
        // with no cage, so it has to be checked before use.
        EXPECT_FALSE(WorldMap::cageOf(2030)) << "elite buttons are not made yet";
        EXPECT_FALSE(WorldMap::cageOf(29)) << "no cage in the layout";
    }

    // In elite mode only the elite cage shows.
    TollgateData::init(clearedWithElite(40, 5));
    enterMap();
    WorldMap::onClickHardButton();
    ASSERT_TRUE(runUntil([] { return !WorldMap::isSwitchingMode(); }));
    // The elite cage exists only once the switch has made the elite buttons. From then on both
    // modes' cages exist, and switching only changes which are visible.
    ASSERT_TRUE(WorldMap::cageOf(2030));
    EXPECT_TRUE(WorldMap::cageOf(2030)->isVisible());
    EXPECT_FALSE(WorldMap::cageOf(30)->isVisible());
    EXPECT_FALSE(WorldMap::cageOf(60)->isVisible());
    // Elite is cleared only to 2005 here, so the hero of 2030 is still behind bars.
    EXPECT_TRUE(WorldMap::mLayerWay->outlet("CageBG2030")->isVisible());
    WorldMap::onClickNormalButton();
    ASSERT_TRUE(runUntil([] { return !WorldMap::isSwitchingMode(); }));
    EXPECT_TRUE(WorldMap::cageOf(30)->isVisible());
    EXPECT_FALSE(WorldMap::cageOf(2030)->isVisible());
}

TEST_F(WorldMapTest, TappingACagedHeroPlaysOneOfItsVoicesCuttingOffTheLastOne)
{
    enterMap();
    auto cage = WorldMap::cageOf(30);
    ASSERT_TRUE(cage);
    std::shared_ptr<engine::ControlButton> tap;
    // The tap target is an unnamed child of the cage, so it is found by its type.
    for (const auto& child : cage->getChildren())
        if (auto b = std::dynamic_pointer_cast<engine::ControlButton>(child))
            tap = b;
    ASSERT_TRUE(tap);
    // The content size is the art's own, before the hero's scale of 0.9. Half of the scaled size
    // is wanted: a hero 200 wide gives a button 90 wide.
    const auto size = heroIn(30)->getContentSize();
    EXPECT_FLOAT_EQ(tap->getContentSize().width, size.width * 0.9f / 2.f) << "half the hero's size";
    audio->clearCalls();
    tap->sendEvents(engine::ControlEvent::TouchUpInside);
    tap->sendEvents(engine::ControlEvent::TouchUpInside);
    std::vector<engine::AudioCall> plays, stops;
    // Whatever is not a play goes into `stops`, so the size check below also shows that the two
    // taps caused no other audio call.
    for (const auto& call : audio->calls())
        (call.what == "playEffect" ? plays : stops).push_back(call);
    ASSERT_EQ(plays.size(), 2u);
    // The voice is one of several, so only the start of the path is fixed.
    for (const auto& p : plays)
        EXPECT_TRUE(p.path.starts_with("music/boxer_")) << p.path;
    // Two taps but one stop: the first finds nothing playing, the second stops the first one's id
    // before its own voice starts.
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].what, "stopEffect");
    EXPECT_EQ(stops[0].id, plays[0].id);
}

TEST_F(WorldMapTest, LockedWorldsStayUnderCloudsAndTheWorldJustReachedWaitsToBlowThemAway)
{
    // The three numbers are the clouds expected over world 2, over world 3, and among those
    // waiting to be blown away.
    struct Case {
        const char* what;
        int cleared;
        bool firstClear;
        size_t world2, world3, toBlow;
    };
    // Each world has eight rows of two anchors.
    const Case cases[] = {
        {"both worlds locked", 7, false, 16, 16, 0},
        {"world 2 open", 40, false, 0, 16, 0},
        {"world 2 just reached", 30, true, 16, 16, 16},
        {"every world open", 70, false, 0, 0, 0},
    };
    WorldMap::openLevelStart = [](long long) {};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.firstClear)
            firstClear(c.cleared);
        else
            TollgateData::init(clearedUpTo(c.cleared));
        enterMap();
        // The clouds are of two kinds in equal number, so 16 must split into 8 and 8. The total
        // alone would not notice one kind standing at all the anchors.
        EXPECT_EQ(count(cloudsIn(2), "Yun_1_Standby"), c.world2 / 2);
        EXPECT_EQ(count(cloudsIn(2), "Yun_2_Standby"), c.world2 / 2);
        EXPECT_EQ(cloudsIn(3).size(), c.world3);
        EXPECT_EQ(WorldMap::cloudsToBlow().size(), c.toBlow);
    }

    // Read when the map is drawn, so it is set before entering. With 7 cleared world 2 would
    // otherwise be covered, as the first case shows.
    Config::mShowCloud = 0;
    TollgateData::init(clearedUpTo(7));
    enterMap();
    EXPECT_TRUE(cloudsIn(2).empty()) << "clouds switched off";
}

// Normal tollgate 30 first cleared: the cage breaks, the clouds over world 2 blow away, then button 31
// opens into its level start; the share panel does not come.
TEST_F(WorldMapTest, TheFirstClearOfACagedTollgateFreesTheHeroThenBlowsTheCloudsAwayAndOpensTheNextButton)
{
    // Sharing is allowed here, so that the panel's absence cannot be put down to this switch.
    Config::AllowShare = true;
    firstClear(30);
    long long opened = 0;
    WorldMap::openLevelStart = [&](long long id) { opened = id; };
    enterMap();
    // A reference, so that later checks read whatever layer WorldMap holds at that moment.
    auto& mask = WorldMap::mMaskLayer;
    EXPECT_TRUE(mask->isVisible());
    EXPECT_EQ(mask->getOpacity(), 128) << "dim while the cage opens";
    EXPECT_FALSE(WorldMapArrival::sharePanel());
    auto bars = WorldMap::mLayerWay->outlet("CageFG30");
    tick(0.5f);
    EXPECT_LT(bars->getOpacity(), 255) << "the bars fade";
    // The burst is a child of the mask and not of the cage, so it is drawn above the dimmed map.
    // It is found by its armature name and the lookup gives null once it has been removed.
    auto burstOnMask = [&]() -> engine::ArmaturePtr {
        for (const auto& child : mask->getChildren())
            if (auto a = std::dynamic_pointer_cast<engine::Armature>(child); a && a->getArmatureName() == "eff_ui_Defensive_towers")
                return a;
        return nullptr;
    };
    EXPECT_FALSE(burstOnMask());
    audio->clearCalls();
    // Brings the time to 1.1 seconds, just past the one second at which the cage bursts. At 0.5 it
    // must not have been there yet.
    tick(0.6f);
    auto burst = burstOnMask();
    ASSERT_TRUE(burst) << "the cage bursts a second in";
    EXPECT_FLOAT_EQ(burst->getScale(), 2.f);
    const auto cageAt = WorldMap::cageOf(30)->convertToWorldSpace({0, 0});
    // The burst and the cage have different parents, so both points are taken to world space
    // before they are compared.
    EXPECT_NEAR(burst->getParent()->convertToWorldSpace(burst->getPosition()).x, cageAt.x, 0.5f);
    EXPECT_NEAR(burst->getParent()->convertToWorldSpace(burst->getPosition()).y, cageAt.y, 0.5f);
    ASSERT_TRUE(runUntil([&] { return !burstOnMask(); }));
    bool sounded = false;
    for (const auto& call : audio->calls())
        sounded = sounded || call.path == "music/Tower_unlock.mp3";
    EXPECT_TRUE(sounded);
    EXPECT_TRUE(mask->getChildren().empty());
    // Checked at the moment the burst ends: the clouds still stand and button 31 is still locked,
    // which fixes the order of cage, clouds and button.
    EXPECT_FALSE(WorldMap::button(31)->outlet("ButtonAble")->isVisible()) << "the unlock run comes next";
    EXPECT_EQ(count(cloudsIn(2), "Yun_1_Standby") + count(cloudsIn(2), "Yun_2_Standby"), 16u);
    // All sixteen clouds change to their leaving movement together, half of each kind, and are
    // gone by the time the level start opens.
    ASSERT_TRUE(runUntil([] { return count(cloudsIn(2), "Yun_1_Activation") == 8 && count(cloudsIn(2), "Yun_2_Activation") == 8; }));
    EXPECT_EQ(opened, 0) << "the button waits for the clouds";
    ASSERT_TRUE(runUntil([&] { return opened != 0; }));
    EXPECT_EQ(opened, 31);
    EXPECT_TRUE(cloudsIn(2).empty());
    EXPECT_EQ(cloudsIn(3).size(), 16u) << "world 3 stays covered";
    EXPECT_FALSE(WorldMap::mLayerWay->outlet("CageBG30")->isVisible());
    EXPECT_FALSE(bars->isVisible());
    EXPECT_TRUE(WorldMap::cageOf(30)->isVisible()) << "the hero stands free";
    EXPECT_FALSE(mask->isVisible());
    EXPECT_FALSE(WorldMapArrival::sharePanel());
    EXPECT_EQ(TollgateData::getCurrentID(), 31);
}

TEST_F(WorldMapTest, AnEliteFirstClearOfACagedTollgateFreesTheEliteHeroAndBlowsNoCloudsAway)
{
    // firstClear loads only a normal stage, so this test does the same steps by hand for the elite
    // line: load with 2030 uncleared, change mode, make 2030 current, then bring its star.
    TollgateData::init(clearedWithElite(40, 29));
    TollgateData::switchMode();
    TollgateData::setTollgate(2030);
    auto list = engine::Json::parse(R"([{"id": 2030, "max_score": 900, "max_star": 1, "star_seq": [0, 1, 1],
        "addition": [1, 1, 1], "remain_times": 2, "addition_times": 3}])");
    TollgateData::update(&list);
    long long opened = 0;
    WorldMap::openLevelStart = [&](long long id) { opened = id; };
    enterMap();
    // The map is entered in elite mode already, so the elite cage is there at once, with no tap on
    // the tab.
    ASSERT_TRUE(WorldMap::cageOf(2030));
    EXPECT_TRUE(WorldMap::cloudsToBlow().empty());
    ASSERT_TRUE(runUntil([&] { return opened != 0; }));
    // The next tollgate stays in the elite line. No world opens with it, so there are no clouds to
    // wait for.
    EXPECT_EQ(opened, 2031);
    EXPECT_FALSE(WorldMap::mLayerWay->outlet("CageFG2030")->isVisible());
    EXPECT_FALSE(WorldMap::mLayerWay->outlet("CageBG2030")->isVisible());
    EXPECT_TRUE(WorldMap::cageOf(2030)->isVisible());
}

// Tab taps are ignored while the clouds cover the switch; the map is drawn again under them.
TEST_F(WorldMapTest, TheModeSwitchDrawsTheOtherModeUnderACloudTransitionAndIgnoresTapsMeanwhile)
{
    TollgateData::init(clearedUpTo(12));
    enterMap();
    // Searches the running scene's direct children, as the clouds lie over the whole scene. Null
    // means that no transition is under way.
    auto transition = [] () -> engine::ArmaturePtr {
        for (const auto& child : running()->getChildren())
            if (auto a = std::dynamic_pointer_cast<engine::Armature>(child); a && a->getArmatureName() == "Ui_M_Yun2_Act")
                return a;
        return nullptr;
    };
    WorldMap::onClickHardButton();
    EXPECT_TRUE(TollgateData::isHardMode());
    // Keeps the armature itself, so that its movements can be followed below without searching for
    // it again.
    auto clouds = transition();
    ASSERT_TRUE(clouds);
    EXPECT_EQ(clouds->getLocalZOrder(), 2100);
    EXPECT_EQ(clouds->getAnimation().getCurrentMovementIndex(), 2) << "closing";
    EXPECT_TRUE(WorldMap::isSwitchingMode());
    EXPECT_FALSE(WorldMap::button(5, 1)) << "the elite map is drawn under the clouds";
    WorldMap::onClickNormalButton();
    EXPECT_TRUE(TollgateData::isHardMode()) << "a tap during the switch does nothing";
    // Movement 1 comes after the closing one. Reaching it means the screen is covered, and from
    // then on the elite buttons exist and the normal ones are hidden.
    ASSERT_TRUE(runUntil([&] { return clouds->getAnimation().getCurrentMovementIndex() == 1; }));
    ASSERT_TRUE(WorldMap::button(5, 1));
    EXPECT_TRUE(WorldMap::button(5, 1)->node()->isVisible());
    EXPECT_FALSE(WorldMap::button(5, 0)->node()->isVisible());
    // The other mode is drawn, but the switch lasts until the clouds have gone, so taps on the
    // tabs are still refused here.
    EXPECT_TRUE(WorldMap::isSwitchingMode());
    ASSERT_TRUE(runUntil([&] { return !transition(); }));
    EXPECT_FALSE(WorldMap::isSwitchingMode());

    // A tollgate chosen elsewhere in the mode the map shows: drawn again at once, no clouds.
    auto& events = engine::Director::getInstance().getEventDispatcher();
    // The map listens for this event and compares the mode in TollgateData with the one it shows.
    // They are equal here, so nothing has to be hidden.
    events.dispatchCustomEvent(Global::MSG_TOLLGATE);
    EXPECT_FALSE(transition());
    EXPECT_FALSE(WorldMap::isSwitchingMode());
    // One that changed the mode meanwhile brings the clouds.
    TollgateData::switchMode();
    // The mode was changed behind the map's back, from elite to normal. The event now finds a
    // difference and runs the same transition as a tab tap, ending on the normal buttons.
    events.dispatchCustomEvent(Global::MSG_TOLLGATE);
    ASSERT_TRUE(transition());
    ASSERT_TRUE(runUntil([&] { return !transition(); }));
    EXPECT_TRUE(WorldMap::button(5, 0)->node()->isVisible());
}

// Tollgate 30's drops without a whole hero: no caged hero, so the finished world's share panel comes.
class WorldSharePanelTest : public WorldMapTest {
protected:
    // Wraps the hub's tables and changes one of them on the way through, so the rest of the game
    // data stays as in the other tests.
    Data::TableSource tables() override
    {
        // The closure owns the base source by value, so it can go on being called after this
        // function has returned.
        return [base = hubtest::hubTables()](std::string_view name) -> std::optional<std::string> {
            auto text = base(name);
            // Every other table, and one the base source does not have, is passed on untouched.
            if (!text || name != "TollgateScv")
                return text;
            auto doc = nlohmann::json::parse(*text);
            // Only 30 and 60 need changing, as they are the normal tollgates with a cage in the
            // layout. Tollgate 90 has none, so it keeps its drops.
            for (auto& row : doc["rows"])
                if (row["ID"] == 30 || row["ID"] == 60) {
                    row["NormalDrop1"] = "T0201_pi";
                    row["NormalDrop2"] = "";
                    row["NormalDrop3"] = "";
                }
            return doc.dump();
        };
    }
    // Looks the control up by node name and not by outlet. It gives null if the node is absent or
    // is not a button.
    static std::shared_ptr<engine::ControlButton> buttonOf(const std::shared_ptr<CCBNode>& panel, const char* name)
    {
        return std::dynamic_pointer_cast<engine::ControlButton>(engine::findNodeByName(panel->node(), name));
    }
    // Gives the label of the first sprite under an outlet, which the tests compare with an image
    // path. An absent outlet, an empty one or a child that is no sprite gives an empty string, so
    // the comparison fails instead of crashing.
    static std::string imageIn(const std::shared_ptr<CCBNode>& panel, const char* outlet)
    {
        auto node = panel->outlet(outlet);
        if (!node || node->getChildren().empty())
            return {};
        auto sprite = std::dynamic_pointer_cast<engine::Sprite>(node->getChildren().front());
        return sprite ? sprite->getPlaceholderLabel() : std::string();
    }
};

TEST_F(WorldSharePanelTest, AFinishedWorldShowsItsPanelWhoseShareSendsTheTextAndWhoseOKGoesOn)
{
    Config::AllowShare = true;
    firstClear(30);
    long long opened = 0;
    WorldMap::openLevelStart = [&](long long id) { opened = id; };
    enterMap();
    // No whole hero among the drops means no cage, though the layout has a place for one. That is
    // what lets the share panel come here.
    EXPECT_FALSE(WorldMap::cageOf(30));
    auto panel = WorldMapArrival::sharePanel();
    ASSERT_TRUE(panel);
    // The panel sits in a layer of its own, a direct child of the map's scene, at z-order 1000.
    EXPECT_EQ(panel->node()->getParent()->getParent(), WorldMap::mInstance.get());
    EXPECT_EQ(panel->node()->getParent()->getLocalZOrder(), 1000);
    EXPECT_EQ(imageIn(panel, "Layer"), "level1/bg/Level1_Share.png");
    EXPECT_EQ(imageIn(panel, "Content"), "level1/bg/Level1_Share_T.png");
    // Clearing 30 finishes world 1, but the text names world 2, the one now reached. The pictures
    // above are those of world 1.
    const std::string text = string::format(Global::getMessage("ShareTemplate_T003"), {Global::getMessage("WorldName2")});
    // Makes sure that the template really took the name in. Without a place for it, both sides of
    // the next comparison would be equally wrong.
    EXPECT_NE(text.find(Global::getMessage("WorldName2")), std::string::npos);
    EXPECT_EQ(panel->outlet<engine::Label>("ShareText")->getString(), text);
    EXPECT_TRUE(panel->outlet("ShareNode")->isVisible());
    // A caption equal to its own key would mean that the text row was not found.
    EXPECT_NE(panel->outlet<engine::Label>("FlauntCaption")->getString(), "HintShareUnlock_Flaunt");

    // Sharing goes through the host and leaves the panel; nothing opens meanwhile.
    host->clearCalls();
    buttonOf(panel, "onClickFlauntButton")->sendEvents(engine::ControlEvent::TouchUpInside);
    // Other calls to the host are allowed, so only the share is picked out, and it must have been
    // made once.
    std::vector<HostCall> shares;
    for (const auto& call : host->calls())
        if (call.name == "PlatformShare")
            shares.push_back(call);
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].args, (std::vector<std::string>{Global::getMessage("ShareTitleUnlock"), text}));
    EXPECT_NE(shares[0].args[0], "ShareTitleUnlock") << "the title has its text row";
    // Gives the arrival time to run on if the panel did not hold it back. Eight clouds of the
    // first kind are the full number for world 2.
    tick(3.f);
    EXPECT_TRUE(WorldMapArrival::sharePanel());
    EXPECT_EQ(count(cloudsIn(2), "Yun_1_Standby"), 8u) << "the clouds wait for the panel";
    EXPECT_EQ(opened, 0);

    buttonOf(panel, "onClickOKButton")->sendEvents(engine::ControlEvent::TouchUpInside);
    EXPECT_FALSE(WorldMapArrival::sharePanel());
    // `panel` still holds the node, so it can be asked for its parent after the map has let go of
    // it.
    EXPECT_FALSE(panel->node()->getParent());
    ASSERT_TRUE(runUntil([&] { return opened != 0; }));
    EXPECT_EQ(opened, 31);
    EXPECT_TRUE(cloudsIn(2).empty());
}

TEST_F(WorldSharePanelTest, WithoutSharingOnlyOKIsOfferedAndTheLastWorldTellsOfTheWholeCampaign)
{
    // Switching sharing off does not keep the panel away: it only hides the share part, and OK
    // moves to the origin of its parent.
    Config::AllowShare = false;
    firstClear(60);
    WorldMap::openLevelStart = [](long long) {};
    enterMap();
    auto panel = WorldMapArrival::sharePanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->outlet("ShareNode")->isVisible());
    EXPECT_EQ(panel->outlet("OkNode")->getPosition(), (engine::Vec2{0.f, 0.f}));
    EXPECT_EQ(imageIn(panel, "Layer"), "level2/bg/Level2_Share.png");
    EXPECT_EQ(panel->outlet<engine::Label>("ShareText")->getString(),
              string::format(Global::getMessage("ShareTemplate_T003"), {Global::getMessage("WorldName3")}));

    // Tollgate 90 opens no button: the panel shows world 3 and the campaign's end, then nothing is pending.
    Config::AllowShare = true;
    // World 3 is the last, so there is no world to name and no next button. The text is another
    // one and pendingIndex is 0.
    firstClear(90);
    long long opened = 0;
    WorldMap::openLevelStart = [&](long long id) { opened = id; };
    // Started by hand and not through enterMap, because this visit asks for tollgate 12's level
    // start and has to wait for the share panel.
    LoadingScene::start(WorldMap::create(), [] { WorldMap::show(12); });
    ASSERT_TRUE(runUntil([] { return WorldMapArrival::sharePanel() != nullptr; }));
    panel = WorldMapArrival::sharePanel();
    EXPECT_EQ(imageIn(panel, "Layer"), "level3/bg/Level3_Share.png");
    EXPECT_EQ(panel->outlet<engine::Label>("ShareText")->getString(), Global::getMessage("ShareTemplate_T004"));
    EXPECT_EQ(WorldMap::pendingIndex(), 0);
    tick(1.f);
    EXPECT_EQ(opened, 0) << "the requested panel waits for OK";
    buttonOf(panel, "onClickOKButton")->sendEvents(engine::ControlEvent::TouchUpInside);
    // No wait here: with no button to open, OK goes straight on to the panel asked for at entry.
    EXPECT_EQ(opened, 12);
}

}  // namespace
