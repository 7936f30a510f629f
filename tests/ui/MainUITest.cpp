// The main scene: the panel switcher's rules, the bars and their dots, and the home carousel.
#include "account/Server.hpp"
#include "tests/support/LayoutCheck.hpp"
#include "tests/support/ShotChecks.hpp"
#include "tests/support/TextFit.hpp"
#include "tests/ui/HubTestSupport.hpp"

#include "account/LoginScene.hpp"
#include "account/Lord.hpp"
#include "account/MonthCard.hpp"
#include "core/Config.hpp"
#include "core/Effects.hpp"
#include "account/TowerCollection.hpp"
#include "core/GlobalText.hpp"
#include "core/StringUtil.hpp"
#include "data/Tables.hpp"
#include "core/LoadingScene.hpp"
#include "core/TipsLayer.hpp"
#include "guide/GuideSpotlight.hpp"
#include "engine/ControlButton.hpp"
#include "ui/MainUIButton.hpp"
#include "ui/OptionUI.hpp"
#include "ui/PlaceholderPanel.hpp"
#include "ui/PvpMainUI.hpp"
#include "ui/ShopGoodsUI.hpp"

#include <algorithm>

namespace {

using hubtest::clearedUpTo;

class MainUITest : public hubtest::HubFixture {};

// A panel of the test's own with a node it builds under TabNode, and a record of what it was asked.
struct TestPanel {
    MainPanel panel;
    engine::NodePtr node;
    int shown = 0;
    int after = 0;
    std::function<void()> pending;  // a held preparation's continuation

    explicit TestPanel(const std::string& name, bool withAfter = false, bool prepares = false)
    {
        panel.name = name;
        panel.show = [this](const engine::Json&) {
            ++shown;
            node = engine::Node::create();
            MainUI::tabNode()->addChild(node);
        };
        panel.hide = [this] {
            if (node)
                node->removeFromParent();
            node.reset();
        };
        panel.getPanel = [this]() -> engine::NodePtr { return node; };
        if (withAfter)
            panel.afterShowUI = [this] { ++after; };
        if (prepares)
            panel.beforeShowUI = [this](std::function<void()> go) { pending = std::move(go); };
    }
};

TEST_F(MainUITest, HomeWithNoCurrentPanelShowsAtOnceAndTheSamePanelAgainChangesNothing)
{
    enterHub(false);
    int called = 0;
    MainUI::showUI(HomeUI::panel(), nullptr, [&] { ++called; });
    EXPECT_EQ(called, 1) << "no pop-in for the carousel";
    EXPECT_EQ(MainUI::mShowUI, &HomeUI::panel());
    EXPECT_TRUE(MainUI::UI->outlet("MainTab")->isVisible());
    ASSERT_TRUE(HomeUI::carouselNode());
    EXPECT_EQ(MainUI::tabNode()->getChildByTag(10), HomeUI::carouselNode());
    MainUI::showUI(HomeUI::panel(), nullptr, [&] { ++called; });
    EXPECT_EQ(called, 1) << "the current panel again: not even the callback";
}

TEST_F(MainUITest, APanelPopsInForNearlyHalfASecondAndItsAfterShowTakesThePlaceOfTheCallback)
{
    enterHub();
    struct Case {
        bool withAfter;
        bool noAnimation;
        int callbackAtOnce, callbackAfter, afterShows;
    } cases[] = {{false, false, 0, 1, 0}, {true, false, 0, 0, 1}, {true, true, 1, 1, 0}, {false, true, 1, 1, 0}};
    for (const Case& c : cases) {
        TestPanel p("Test", c.withAfter);
        int called = 0;
        MainUI::showUI(p.panel, nullptr, [&] { ++called; }, c.noAnimation);
        EXPECT_EQ(called, c.callbackAtOnce);
        EXPECT_EQ(p.shown, 1);
        EXPECT_FALSE(MainUI::UI->outlet("MainTab")->isVisible());
        tick(0.4f);
        EXPECT_EQ(p.after + called, c.callbackAtOnce) << "not before 0.45 s";
        tick(0.1f);
        EXPECT_EQ(called, c.callbackAfter);
        EXPECT_EQ(p.after, c.afterShows);
        EXPECT_EQ(p.node->getScaleX(), 1.f);
        MainUI::showUI(HomeUI::panel());
        tick(0.2f);
        EXPECT_FALSE(p.node) << "hidden by the switch home, after its shrink";
    }
}

TEST_F(MainUITest, APreparingPanelSwitchesOnlyWhenItCallsItsContinuation)
{
    enterHub();
    TestPanel p("Preparing", false, true);
    MainUI::showUI(p.panel);
    EXPECT_EQ(MainUI::mShowUI, &HomeUI::panel()) << "the old panel stays meanwhile";
    EXPECT_EQ(p.shown, 0);
    ASSERT_TRUE(p.pending);
    p.pending();
    EXPECT_EQ(MainUI::mShowUI, &p.panel);
    EXPECT_FALSE(HomeUI::carouselNode()->isVisible());

    ShopGoodsUI::mCancelCallback = [] {};
    PvpMainUI::mUpdateFlag = false;  // no fetch first
    MainUI::showUI("PvpMainUI");
    EXPECT_FALSE(ShopGoodsUI::mCancelCallback) << "the arena clears the shop's cancel hook";
    EXPECT_EQ(MainUI::mCurrentPanel, "PvpMainUI");
    EXPECT_FALSE(p.node) << "one non-home panel to another: the old goes at once";
}

TEST_F(MainUITest, AStandInPanelLeadsBackHome)
{
    enterHub();
    MainUI::showUI("FriendInfoUI", engine::Json{{"tab", 2}});
    EXPECT_EQ(PlaceholderPanel::lastArgument("FriendInfoUI"), (engine::Json{{"tab", 2}}));
    auto node = MainUI::panelByName("FriendInfoUI").getPanel();
    ASSERT_TRUE(node);
    auto back = std::dynamic_pointer_cast<engine::ControlButton>(node->getChildByName("back"));
    ASSERT_TRUE(back);
    tick(0.5f);
    back->sendEvents(engine::ControlEvent::TouchUpInside);
    tick(0.3f);
    EXPECT_EQ(MainUI::mShowUI, &HomeUI::panel());
    EXPECT_TRUE(HomeUI::carouselNode()->isVisible());
}

// The first build after a login opens the options screen straight on its notices, and only that
// build: the next main scene opens on nothing of its own.
TEST_F(MainUITest, TheFirstBuildAfterALoginOpensTheNoticesOnce)
{
    ASSERT_TRUE(LoginScene::links.markFirstOpen && LoginScene::links.showMainScene);
    LoginScene::links.markFirstOpen();
    LoginScene::links.showMainScene();
    ASSERT_TRUE(runUntil([] { return MainUI::UI != nullptr && OptionUI::getPanel() != nullptr; }));
    EXPECT_EQ(MainUI::mShowUI, &OptionUI::panel());
    EXPECT_EQ(MainUI::mCurrentPanel, "OptionUI");
    EXPECT_EQ(OptionUI::currentTab(), 3);
    EXPECT_TRUE(PlaceholderPanel::lastArgument("OptionUI").is_null()) << "no stand-in";
    EXPECT_FALSE(MainUI::firstOpenGame);
    // The ask travels on its own connection: it arrives a moment after the board shows.
    EXPECT_TRUE(runUntil([this] { return !sentTo("get_notice").empty(); })) << "the board asks for the notices";

    LoginScene::links.showMainScene();
    ASSERT_TRUE(runUntil([] { return MainUI::UI != nullptr && MainUI::mShowUI == &HomeUI::panel(); }));
    EXPECT_TRUE(runUntil([] { return !OptionUI::getPanel(); })) << "the notices leave with the earlier scene";
    EXPECT_EQ(sentTo("get_notice").size(), 1u);
}

TEST_F(MainUITest, TheTopBarShowsTheModelAndTheBagStaysGreyUntilTollgateThreeHasAStar)
{
    TollgateData::init(clearedUpTo(2));
    PlayerData::mStrength = 140;  // above the cap: no regeneration moves it
    enterHub();
    auto text = [](const char* outlet) { return MainUI::UI->outlet<engine::Label>(outlet)->getString(); };
    EXPECT_EQ(text("NumberLifeBar"), "140/100");
    EXPECT_EQ(text("NumGold"), "12600");
    EXPECT_EQ(text("NumDynamic"), "320");
    PlayerData::mStrength = 150;
    PlayerData::mGold = 5;
    engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(Global::MSG_PLAYER);
    EXPECT_EQ(text("NumberLifeBar"), "150/100");
    EXPECT_EQ(text("NumGold"), "5");
    EXPECT_EQ(MainUI::mStrengthBar->getPercentage(), 100.f);
    auto bag = std::dynamic_pointer_cast<engine::ControlButton>(MainUI::bottomUI->outlet("BagBTN"));
    ASSERT_TRUE(bag);
    auto picture = MainUI::bottomUI->outlet<engine::Sprite>("Bag");
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->isGrey());
    // A tap on the locked bag says when it opens, and opens nothing.
    const size_t before = dialogs().size();
    tapAt(worldOf(bag));
    ASSERT_TRUE(runUntil([&] { return dialogs().size() > before; }));
    EXPECT_EQ(dialogTexts().back(), "达到普通难度第4关解锁");
    EXPECT_EQ(MainUI::mShowUI, &HomeUI::panel());

    TollgateData::init(clearedUpTo(3));
    enterHub();
    bag = std::dynamic_pointer_cast<engine::ControlButton>(MainUI::bottomUI->outlet("BagBTN"));
    EXPECT_FALSE(MainUI::bottomUI->outlet<engine::Sprite>("Bag")->isGrey()) << "the next build lifts the lock";
    const size_t shown = dialogs().size();
    tapAt(worldOf(bag));
    tick(0.1f);
    EXPECT_EQ(MainUI::mCurrentPanel, "DepotBagUI");
    EXPECT_EQ(dialogs().size(), shown);
}

// The bars' captions are the texts of their rows, in the player's language.
TEST_F(MainUITest, TheBarsCaptionsComeFromTheTexts)
{
    const layoutcheck::KeepLanguage keep;
    for (const char* language : {"CN", "EN"}) {
        Config::LanguageID = language;
        enterHub();
        struct Case {
            const CCBNodePtr& layout;
            const char* outlet;
            const char* key;
        };
        for (const auto& c : {Case{MainUI::UI, "yuekaCaption", "HintUiMain_MonthCard"}, Case{MainUI::UI, "lingqutiliCaption", "HintUiMain_DailyEnergy"},
                              Case{MainUI::bottomUI, "captionCharacterBTN", "HintUiMainPanel_CharacterMainUI"},
                              Case{MainUI::bottomUI, "captionBagBTN", "HintUiMainPanel_DepotBagUI"},
                              Case{MainUI::bottomUI, "captionSettingBTN", "HintUiOption_1"},
                              Case{MainUI::bottomUI, "captionRewardBTN", "HintUiMainPanel_FriendUI"}}) {
            auto label = c.layout->outlet<engine::Label>(c.outlet);
            ASSERT_TRUE(label) << c.outlet;
            EXPECT_NE(Global::getMessage(c.key), c.key);
            EXPECT_EQ(label->getString(), Global::getMessage(c.key)) << language << " " << c.outlet;
        }
    }
    EXPECT_EQ(MainUI::bottomUI->outlet<engine::Label>("captionBagBTN")->getString(), "Bag");
}

// The daily energy's caption is white on an orange pill: it reads at the bars' size with a dark
// outline, and its words stay inside the pill in either language.
TEST_F(MainUITest, TheDailyEnergyCaptionIsLargeAndOutlinedOnItsPill)
{
    const layoutcheck::KeepLanguage keep;
    for (const char* language : {"CN", "EN"}) {
        Config::LanguageID = language;
        enterHub();
        auto caption = MainUI::UI->outlet<engine::Label>("lingqutiliCaption");
        auto pill = MainUI::UI->outlet("lingqutili");
        ASSERT_TRUE(caption && pill) << language;
        EXPECT_TRUE(caption->hasOutline()) << language;
        EXPECT_GE(caption->getFittedFontSize() * caption->getScaleX(), 18.f * Global::scaleFactor) << language;
        const auto& lines = caption->getLayout().lines;
        ASSERT_EQ(lines.size(), 1u) << language;
        EXPECT_LE(lines.front().width * caption->getScaleX(), pill->getContentSize().width - 12.f * Global::scaleFactor) << language;
    }
}

// The names a guest can be given, as the name table's parts join: in Chinese the longest an
// adjective, its particle and a noun make within eight characters; in English the widest an
// adjective and a noun of the English columns make within eight letters.
std::vector<std::string> longestGuestNames()
{
    constexpr size_t kMaxCharacters = 8;
    std::string chinese;
    for (const auto& a : Global::NameCsv)
        for (const auto& n : Global::NameCsv) {
            const std::string name = a.record->FirstName + a.record->MidName + n.record->LastName;
            const size_t length = string::utf8Length(name);
            if (length <= kMaxCharacters && length > string::utf8Length(chinese))
                chinese = name;
        }
    // Each word measured once at the bar's size; a name is as wide as its two words.
    auto width = [](const std::string& word) {
        auto label = engine::Label::create(word, "font/JYT.TTF", 20.f);
        return label->getContentSize().width;
    };
    std::string english;
    float widest = 0.f;
    std::vector<std::pair<std::string, float>> adjectives, nouns;
    for (const auto& e : Global::NameCsv) {
        if (!e.record->FirstNameEN.empty())
            adjectives.emplace_back(e.record->FirstNameEN, width(e.record->FirstNameEN));
        if (!e.record->LastNameEN.empty())
            nouns.emplace_back(e.record->LastNameEN, width(e.record->LastNameEN));
    }
    for (const auto& [a, aw] : adjectives)
        for (const auto& [n, nw] : nouns)
            if (a.size() + n.size() <= kMaxCharacters && aw + nw > widest)
                widest = aw + nw, english = a + n;
    return {chinese, english};
}

class MainUIDrawn : public MainUITest {
protected:
    bool drawn() const override { return true; }
};

// A long guest name shrinks into its place in the top bar: whole, and clear of the energy icon
// beside it, whichever language the texts are in.
TEST_F(MainUIDrawn, TheLongestGuestNamesStayWholeAndClearOfTheEnergyIcon)
{
    const auto names = longestGuestNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_GE(string::utf8Length(names[0]), 7u) << names[0];
    EXPECT_GE(names[1].size(), 7u) << names[1];
    const layoutcheck::KeepLanguage keep;
    for (const char* language : {"CN", "EN"}) {
        Config::LanguageID = language;
        enterHub();
        auto icon = MainUI::UI->outlet("DynamicEffect");
        ASSERT_TRUE(icon);
        const auto iconArea = shot::drawnArea(*shots, *icon);
        ASSERT_TRUE(iconArea) << "the energy icon draws nothing";
        for (const auto& name : names) {
            PlayerData::playerName = name;
            engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(Global::MSG_PLAYER);
            auto label = MainUI::UI->outlet<engine::Label>("Name");
            ASSERT_TRUE(label);
            EXPECT_EQ(label->getString(), name);
            EXPECT_EQ(textfit::overflowingLabels(label), std::vector<std::string>{}) << language << " " << name;
            const auto ink = shot::drawnArea(*shots, *label);
            ASSERT_TRUE(ink) << name << " draws nothing";
            EXPECT_LE(ink->getMaxX(), iconArea->getMinX() - 4.f) << language << " " << name << " runs into the energy icon";
        }
    }
}

// An icon flown into the bag from a cell of the main scene lands on the bottom bar's bag button,
// which lights up; over another scene nothing flies.
TEST_F(MainUITest, AnIconFliesIntoTheBottomBarsBagButton)
{
    TollgateData::init(clearedUpTo(3));
    enterHub();
    auto bag = std::dynamic_pointer_cast<engine::ControlButton>(MainUI::bottomUI->outlet("BagBTN"));
    ASSERT_TRUE(bag);
    auto cell = engine::Node::create();
    cell->setContentSize({40, 40});
    cell->setPosition(100, 600);
    MainUI::UI->node()->addChild(cell);
    auto icon = engine::Node::create();
    Global::showBagCollectEffect(cell, icon);
    ASSERT_EQ(icon->getParent(), running().get()) << "the icon flies over the scene";
    const engine::Vec2 target = running()->convertToNodeSpace(bag->getParent()->convertToWorldSpace(bag->getPosition()));
    bool lit = false;
    engine::Vec2 last = icon->getPosition();
    for (int i = 0; i < 300 && icon->getParent(); ++i) {
        tick(1.f / 60.f);
        lit = lit || bag->isHighlighted();
        if (icon->getParent())
            last = icon->getPosition();
    }
    EXPECT_TRUE(lit) << "the bag button lights up as the icon arrives";
    EXPECT_FALSE(icon->getParent()) << "the icon is gone once it arrived";
    EXPECT_LT(last.distance(target), 2.f) << "it ended on the bag button";

    // The bag button belongs to the main scene while it runs.
    engine::Director::getInstance().replaceScene(engine::Scene::create());
    tick(0.1f);
    auto elsewhere = engine::Node::create();
    Global::showBagCollectEffect(cell, elsewhere);
    EXPECT_FALSE(elsewhere->getParent());
}

TEST_F(MainUITest, TheMonthCardToastTellsDaysAndHoursElseMinutesOfAtLeastOne)
{
    const std::string p = Global::getMessage("HintMonthCardLimit_1"), d = Global::getMessage("HintMonthCardLimit_2"),
                      h = Global::getMessage("HintMonthCardLimit_3"), m = Global::getMessage("HintMonthCardLimit_4");
    const std::pair<long long, std::string> cases[] = {
        {2 * 86400 + 3 * 3600 + 59, p + "2" + d + "3" + h},
        {40, p + "1" + m},
        {5 * 3600, p + "5" + h + "1" + m},
        {2 * 86400 + 30 * 60, p + "2" + d + "30" + m},
        {0, ""},
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(MainUI::monthCardText(seconds), expected) << seconds;
}

TEST_F(MainUITest, TheDailyEnergyClaimAsksOnlyWhileItCanBeClaimed)
{
    enterHub();
    PlayerData::mDailyEnergyFlag = 0;
    MainUI::refreshDailyEnergyButton();
    EXPECT_FALSE(std::dynamic_pointer_cast<engine::ControlButton>(MainUI::UI->outlet("lingqutili"))->isEnabled());
    const size_t before = game.count();
    MainUI::UI->layout()->getRoot();
    std::dynamic_pointer_cast<engine::ControlButton>(MainUI::UI->outlet("lingqutili"))
        ->sendEvents(engine::ControlEvent::TouchUpInside);
    tick(0.2f);
    EXPECT_EQ(game.count("get_daily_energy"), 0u);

    PlayerData::mDailyEnergyFlag = 1;
    engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(Global::MSG_ENERGY);
    EXPECT_TRUE(MainUI::UI->outlet("canLingqu")->isVisible());
    answers["get_daily_energy"] = linktest::signedAnswer({{"energy", 60}});
    for (int claim = 0; claim < 2; ++claim) {
        std::dynamic_pointer_cast<engine::ControlButton>(MainUI::UI->outlet("lingqutili"))
            ->sendEvents(engine::ControlEvent::TouchUpInside);
        ASSERT_TRUE(runUntil([&] { return game.count("get_daily_energy") == static_cast<size_t>(claim + 1) &&
                                          MainUI::UI->node()->getChildByTag(7779); }));
        tick(0.1f);
    }
    int flyUps = 0;
    for (const auto& child : MainUI::UI->node()->getChildren())
        flyUps += child->getTag() == 7779 ? 1 : 0;
    EXPECT_EQ(flyUps, 1) << "the second claim's reward replaces the first";
    EXPECT_GT(game.count(), before);
}

// The home carousel ------------------------------------------------------------------------------

class HomeUITest : public hubtest::HubFixture {
protected:
    engine::Vec2 centre() { return worldOf(HomeUI::figure(HomeUI::currentPage())); }
};

TEST_F(HomeUITest, TheCampaignInTheCentreHasTheEndlessLeftAndTheArenaRight)
{
    enterHub();
    EXPECT_EQ(HomeUI::currentPage(), 1);
    auto x = [](int page) { return worldOf(HomeUI::figure(page)).x; };
    EXPECT_LT(x(4), x(1));
    EXPECT_LT(x(1), x(2));
    EXPECT_TRUE(HomeUI::figure(4)->isVisible());
    EXPECT_TRUE(HomeUI::figure(2)->isVisible());
    EXPECT_FALSE(HomeUI::figure(3)->isVisible());
    EXPECT_EQ(HomeUI::figure(4)->getScaleX(), 0.6f);
    const std::pair<int, int> wraps[] = {{0, 4}, {5, 1}, {-1, 3}, {2, 2}};
    for (const auto& [page, expected] : wraps)
        EXPECT_EQ(HomeUI::wrap(page), expected) << page;
}

TEST_F(HomeUITest, ADragTurnsTheWheelAndAReleasePastHalfMovesOnePage)
{
    enterHub();
    const engine::Vec2 c = centre();
    const float R = worldOf(HomeUI::figure(2)).x - c.x;
    struct Case {
        float d;
        int page;
    } cases[] = {{R * 0.7f, 4}, {R * 0.3f, 1}, {R * 1.2f, 4}, {-R * 0.7f, 2}};
    for (const Case& k : cases) {
        enterHub();
        touch({c.x, c.y - 60}, {c.x + k.d, c.y - 60});
        EXPECT_EQ(HomeUI::currentPage(), k.page) << k.d;
    }
}

TEST_F(HomeUITest, AShortMoveOnTheCentreEntersTheCampaign)
{
    enterHub();
    const engine::Vec2 c = centre();
    touch(c, {c.x + 20, c.y});
    ASSERT_TRUE(runUntil([] { return WorldMap::mInstance && running() == WorldMap::mInstance; }));
    EXPECT_TRUE(WorldMap::mUI);
}

TEST_F(HomeUITest, ALockedModeIsGreyAndTellsItsTollgate)
{
    TollgateData::init(clearedUpTo(14));  // last unlocked 15
    enterHub();
    EXPECT_TRUE(HomeUI::isLocked(2));
    EXPECT_FALSE(HomeUI::isLocked(1));
    // The arena comes to the centre by a tap on it, then a tap enters.
    tapAt(worldOf(HomeUI::figure(2)));
    tick(0.6f);
    ASSERT_EQ(HomeUI::currentPage(), 2);
    // The ranking wall asks for the arena ranking under the connecting overlay.
    ASSERT_TRUE(runUntil([] { return Server::connectingHolds() == 0; }));
    const size_t before = dialogs().size();
    tapAt(centre());
    ASSERT_TRUE(runUntil([&] { return dialogs().size() > before; }));
    EXPECT_EQ(dialogTexts().back(), "达到普通难度第16关解锁");
    EXPECT_EQ(MainUI::mShowUI, &HomeUI::panel());
}

GuideSpotlightPtr heldSpotlight()
{
    GuideSpotlightPtr held;
    if (MainUI::mInstance)
        for (const auto& child : MainUI::mInstance->getChildren())
            if (auto s = std::dynamic_pointer_cast<GuideSpotlight>(child))
                held = s;
    return held;
}

// The legion lesson starts now that the arena and legion screens are built: the carousel turns to
// the arena page at this start and the next; once done, the hub takes touches again (the centre
// figure enters the campaign).
TEST_F(HomeUITest, TheLegionLessonTurnsTheCarouselToTheArenaPage)
{
    struct Case {
        const char* lesson;
        int cleared;   // the last unlocked tollgate is the next one
        int step;
        bool (*due)();
    } cases[] = {
        {"legion upgrade", 15, 1010, [] { return GuildHelper::needGuildPvp(1010); }},
    };
    // A team of five, as the arena steps ask, and a corps the gold can raise (the legion lesson's
    // condition); the other arena lessons are behind.
    engine::Json team = {{"hero", engine::Json::array()}, {"select", engine::Json::array()}};
    for (int n = 1; n <= 5; ++n) {
        team["hero"].push_back(
            {{"id", 700 + n}, {"no", "T0" + std::to_string(n) + "01"}, {"lvl", 10}, {"equipment", engine::Json::array()}});
        team["select"].push_back({{"pos", n}, {"id", 700 + n}});
    }
    PlayerData::initTower(team);
    PlayerData::mGold = 1000000;
    PlayerData::mPvpEnemyInfo = engine::Json::array({{{"id", "701"}, {"no", "T0101"}, {"lvl", 1}}});
    GuildHelper::mStages["Tollgate1011"] = 1;
    GuildHelper::mStages["Tollgate1012"] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lesson);
        TollgateData::init(clearedUpTo(c.cleared));
        GuildHelper::mStages.erase("Tollgate" + std::to_string(c.step));
        ASSERT_TRUE(c.due()) << "the step itself is due";
        for (int start = 0; start < 2; ++start) {
            enterHub();
            tick(1.f);
            EXPECT_TRUE(HomeUI::lessonDue(c.step));
            EXPECT_EQ(HomeUI::currentPage(), 2) << "the presentation turned the wheel";
        }
        GuildHelper::mStages["Tollgate" + std::to_string(c.step)] = 1;
    }
    enterHub();
    const engine::Vec2 c = centre();
    touch(c, c, 0);
    ASSERT_TRUE(runUntil([] { return WorldMap::mInstance && running() == WorldMap::mInstance; }));
}

// The treasure hunt is built: at tollgate 4 its lesson slides the treasure icon into the column and
// points the spotlight at it; the icon opens the treasure hunt.
TEST_F(HomeUITest, TheTreasureLessonBringsItsIconUnderTheSpotlight)
{
    TollgateData::init(clearedUpTo(3));
    GuildHelper::mStages.erase("Tollgate1003");
    enterHub();
    EXPECT_TRUE(HomeUI::lessonDue(1003));
    EXPECT_EQ(std::count_if(MainUIButton::mButtons.begin(), MainUIButton::mButtons.end(),
                            [](const auto& b) { return b.name == "eff_ui_Interface_Geocaching"; }),
              1);
    ASSERT_TRUE(runUntil([] { return heldSpotlight() != nullptr; }));
    for (const auto& b : MainUIButton::mButtons)
        if (b.name == "eff_ui_Interface_Geocaching")
            b.onClick();
    ASSERT_TRUE(runUntil([] { return MainUI::mCurrentPanel == "TreasureUI"; }));
}

// A lesson whose screen is built starts as before: the activity list's presentation and spotlight.
TEST_F(HomeUITest, AHubLessonIntoABuiltScreenStarts)
{
    TollgateData::init(clearedUpTo(20));
    enterHub();
    EXPECT_TRUE(HomeUI::lessonDue(1009));
    EXPECT_EQ(HomeUI::currentPage(), 3);
    ASSERT_TRUE(runUntil([] { return heldSpotlight() != nullptr; }));
    const auto hole = heldSpotlight()->holeRect();
    const auto figure = worldOf(HomeUI::figure(3));
    EXPECT_NEAR(hole.getMidX(), figure.x, 1.f);
}

// The limited shop's lesson, now that the shop is built: its spotlight over the shop's side icon.
TEST_F(HomeUITest, TheLimitedShopLessonPointsAtTheShopIcon)
{
    TollgateData::init(clearedUpTo(3));
    GuildHelper::mStages.erase("Tollgate1014");
    enterHub();
    EXPECT_TRUE(HomeUI::lessonDue(1014));
    ASSERT_TRUE(runUntil([] { return heldSpotlight() != nullptr; }));
    const auto hole = heldSpotlight()->holeRect();
    const auto icon = worldOf(MainUI::UI->outlet("Node1"));
    EXPECT_NEAR(hole.getMidX(), icon.x, 1.f);
}

// The endless page opens the rank rewards with the rank the server names; a refused request opens
// nothing and keeps the rank the player had.
TEST_F(HomeUITest, TheEndlessPageOpensTheRankRewardsWithTheServersRankAndARefusalOpensNothing)
{
    TollgateData::init(clearedUpTo(25));  // last unlocked 26
    GuildHelper::mStages["Tollgate1008"] = 1;  // past the endless lesson
    auto rewardPopups = [] {
        size_t n = 0;
        for (const auto& child : LoadingScene::mInstance->getChildren())
            if (auto layer = std::dynamic_pointer_cast<TipsLayer>(child);
                layer && layer->getShownNode() && layer->getShownNode()->getName() == "Newrank_reward")
                ++n;
        return n;
    };
    PlayerData::mPlayerRanking["endless"] = 9;
    answers["get_endless_rank_reward_config"] = linktest::failedAnswer("HintSystemError");
    enterHub();
    tapAt(worldOf(HomeUI::figure(4)));
    tick(0.6f);
    ASSERT_EQ(HomeUI::currentPage(), 4);
    ASSERT_TRUE(runUntil([] { return Server::connectingHolds() == 0; }));
    const size_t before = dialogs().size();
    tapAt(centre());
    ASSERT_TRUE(runUntil([&] { return dialogs().size() > before; }));
    EXPECT_EQ(game.count("get_endless_rank_reward_config"), 1u);
    EXPECT_EQ(rewardPopups(), 0u);
    EXPECT_EQ(PlayerData::getPlayerRankingByMode("endless"), 9);
    for (const auto& d : dialogs())
        d->removeFromParent();

    answers["get_endless_rank_reward_config"] = linktest::signedAnswer(
        {{"rank", 4}, {"config", engine::Json::parse(R"([[1, 3, 1, 3, "m", 1, "", 100, 0, "", 0, 0, "", 0],
                                                        [2, 3, "4", "10", "m", 2, "", 50, 0, "", 0, 0, "", 0]])")}});
    tapAt(centre());
    ASSERT_TRUE(runUntil([&] { return rewardPopups() == 1; }));
    EXPECT_EQ(PlayerData::getPlayerRankingByMode("endless"), 4);
    PlayerData::mPlayerRanking.clear();
}

}  // namespace
