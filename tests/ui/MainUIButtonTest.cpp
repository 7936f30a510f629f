// The main scene's side buttons: column order, the rewards dot, presses, the animated push, the
// starter-pack icon and the limited gift.
#include "tests/ui/HubTestSupport.hpp"

#include "account/MonthCard.hpp"
#include "account/ShopCounts.hpp"
#include "core/CommonFunc.hpp"
#include "core/Config.hpp"
#include "account/Server.hpp"
#include "guide/GuideSpotlight.hpp"
#include "ui/MainUIButton.hpp"
#include "ui/PlaceholderPanel.hpp"

namespace {

using hubtest::clearedUpTo;

// Hub fixture for the two icon columns: mButtons stands in the slots Node1, Node2 and so on,
// mButtonsEx in those beginning with Node2_. The shop counts, the novice switch and the month card
// data are global, so they are reset before and after each test.
class MainUIButtonTest : public hubtest::HubFixture {
protected:
    void SetUp() override
    {
        hubtest::HubFixture::SetUp();
        ShopData::reset();
        Config::HideNovice = false;
        PlayerData::resetMonthCard();
    }
    void TearDown() override
    {
        ShopData::reset();
        Config::HideNovice = false;
        PlayerData::resetMonthCard();
        hubtest::HubFixture::TearDown();
    }
    // Looks a slot up in the main scene's layout, so enterHub() must have built that first. After
    // another enterHub() the slot has to be looked up again.
    static engine::NodePtr slot(const std::string& name) { return MainUI::UI->outlet(name); }
    // The names in the order of the column, which is the order of its slots.
    static std::vector<std::string> names(const std::vector<SideButton>& column)
    {
        std::vector<std::string> out;
        for (const auto& entry : column)
            out.push_back(entry.name);
        return out;
    }
    // Each icon sits in the middle of the slot of its position: the slot's box lies round it.
    static void expectSettled(const std::vector<SideButton>& column, const std::string& prefix)
    {
        // Entry 0 belongs in slot 1, so the slot's number is always the index plus one, whatever
        // the entry's key.
        for (size_t i = 0; i < column.size(); ++i) {
            const auto expected = slot(prefix + std::to_string(i + 1));
            EXPECT_EQ(column[i].effect->getParent(), expected.get()) << column[i].name;
            EXPECT_EQ(column[i].effect->getPosition(), middle(expected)) << column[i].name;
            const auto size = expected->getContentSize();
            // The icon's position counts from the slot's corner: in a slot of 100 by 80 its middle
            // is (50, 40). That point must fall on the slot's own position in its parent, or the
            // icon would stand beside the place laid out for it.
            EXPECT_EQ(expected->convertToWorldSpace({size.width / 2.f, size.height / 2.f}),
                      expected->getParent()->convertToWorldSpace(expected->getPosition()))
                << "the slot's box is centred on its place";
        }
    }
    static engine::Vec2 middle(const engine::NodePtr& node)
    {
        const auto size = node->getContentSize();
        return {size.width / 2.f, size.height / 2.f};
    }
    // Searches both columns by name and gives null when the icon is in neither, which the tests
    // use to prove an icon absent.
    static std::shared_ptr<engine::Armature> icon(const std::string& name)
    {
        for (const auto& entry : MainUIButton::mButtons)
            if (entry.name == name)
                return entry.effect;
        for (const auto& entry : MainUIButton::mButtonsEx)
            if (entry.name == name)
                return entry.effect;
        return nullptr;
    }
    // Requests answered: the connecting overlay takes every touch while one is out.
    void settle()
    {
        ASSERT_TRUE(runUntil([] { return !running()->getChildByTag(Server::kConnectingTag); }));
    }
    // Finds the spotlight among the direct children of the main scene and gives null while there
    // is none.
    static GuideSpotlightPtr spotlight()
    {
        for (const auto& child : MainUI::mInstance->getChildren())
            if (auto s = std::dynamic_pointer_cast<GuideSpotlight>(child))
                return s;
        return nullptr;
    }
};

TEST_F(MainUIButtonTest, TheBuildPushesItsIconsUnderTheirConditions)
{
    struct Case {
        int cleared;
        bool packsLeft;
        bool hideNovice;
        std::vector<std::string> column;
    } cases[] = {
        {7, true, false,
         {"eff_ui_Interface_Shop", "eff_ui_Interface_Geocaching", "eff_ui_Interface_Geocaching02", "eff_ui_Interface_haoyou"}},
        {7, false, false, {"eff_ui_Interface_Shop", "eff_ui_Interface_Geocaching", "eff_ui_Interface_haoyou"}},
        {7, true, true, {"eff_ui_Interface_Shop", "eff_ui_Interface_Geocaching", "eff_ui_Interface_haoyou"}},
        // Last unlocked 3: no treasure hunt yet.
        {2, true, false, {"eff_ui_Interface_Shop", "eff_ui_Interface_Geocaching02", "eff_ui_Interface_haoyou"}},
    };
    for (const Case& k : cases) {
        // The conditions are set before enterHub(), because the build reads them when it pushes
        // the icons. The first three cases differ only in the packs and the novice switch, so the
        // pack icon needs a pack left and the switch off.
        TollgateData::init(clearedUpTo(k.cleared));
        // Drops the pack count of the case before, which would otherwise still bring up the icon.
        ShopData::mCounts.clear();
        if (k.packsLeft)
            ShopData::mCounts["EnjoyPackage_1"] = 1;
        Config::HideNovice = k.hideNovice;
        enterHub();
        EXPECT_EQ(names(MainUIButton::mButtons), k.column) << k.cleared << " " << k.packsLeft << " " << k.hideNovice;
        expectSettled(MainUIButton::mButtons, "Node");
        EXPECT_TRUE(slot("MainTab")->isVisible()) << "the home carousel shows the strip";
    }
}

TEST_F(MainUIButtonTest, KeysPushedOneFourTwoStandOneTwoFourAndTheDotFollowsTheRewardsIcon)
{
    enterHub();
    // A scale other than 1 shows that the dot's offset is scaled too: 29.3 times 1.5 is 43.95 to
    // the right of the slot.
    Global::scaleFactor = 1.5f;
    // Empties the column that the build has just filled, so the pushes below start from nothing.
    MainUIButton::init();
    MainUIButton::pushButton({"eff_ui_Interface_Shop", 1, {}});
    MainUIButton::pushButton({"eff_ui_Interface_haoyou", 4, {}});
    // The key only sorts, it does not name a slot: key 4 is second in the column and so stands in
    // Node2.
    EXPECT_EQ(MainUIButton::mButtons[1].effect->getParent(), slot("Node2").get());
    EXPECT_FLOAT_EQ(slot("TipReward")->getPositionX(), slot("Node2")->getPositionX() + 29.3f * 1.5f);
    MainUIButton::pushButton({"eff_ui_Interface_Geocaching", 2, {}});
    // A second key 1 goes below the first.
    MainUIButton::pushButton({"eff_ui_Interface_Geocaching02", 1, {}});
    std::vector<int> keys;
    for (const auto& entry : MainUIButton::mButtons)
        keys.push_back(entry.ptag);
    // The column grows from 1 to 1, 4, then 1, 2, 4 and last 1, 1, 2, 4. An equal key is put after
    // those already there, so the order of pushing decides between equals.
    EXPECT_EQ(keys, (std::vector<int>{1, 1, 2, 4}));
    EXPECT_EQ(MainUIButton::mButtons[1].name, "eff_ui_Interface_Geocaching02");
    expectSettled(MainUIButton::mButtons, "Node");
    // The later pushes moved the rewards icon from the second slot to the fourth, and both the dot
    // and its number must have gone with it.
    for (const char* dot : {"TipReward", "TipRewardNumber"})
        EXPECT_FLOAT_EQ(slot(dot)->getPositionX(), slot("Node4")->getPositionX() + 29.3f * 1.5f) << dot;

    MainUIButton::removeButton("eff_ui_Interface_Geocaching02");
    EXPECT_EQ(names(MainUIButton::mButtons),
              (std::vector<std::string>{"eff_ui_Interface_Shop", "eff_ui_Interface_Geocaching", "eff_ui_Interface_haoyou"}));
    expectSettled(MainUIButton::mButtons, "Node");
    // Removing the second icon moves the two below it up by one slot each and leaves the last slot
    // empty.
    EXPECT_TRUE(slot("Node4")->getChildren().empty());
}

TEST_F(MainUIButtonTest, APressIsATouchThatBeginsAndEndsOnTheIcon)
{
    enterHub();
    const auto rewards = icon("eff_ui_Interface_haoyou");
    ASSERT_TRUE(rewards);
    const engine::Vec2 on = worldOf(rewards);
    const engine::Vec2 off = on + engine::Vec2{-200.f, -200.f};
    struct Case {
        engine::Vec2 from, to;
        // Only the third case runs the action: a finger that drifts by 10 and 5 is still on the
        // icon. Starting or ending away from it does nothing.
        bool runs;
    } cases[] = {{on, off, false}, {off, on, false}, {on, on + engine::Vec2{10.f, 5.f}, true}};
    for (const Case& k : cases) {
        // Builds the scene anew, so each case starts from home with its icons unpressed. The
        // points measured before the loop still fit, as the same icons take the same slots.
        enterHub();
        tick(0.1f);
        settle();
        touch(k.from, k.to);
        tick(1.f);
        EXPECT_EQ(MainUI::mCurrentPanel, k.runs ? "RewardUI" : "HomeUI") << k.from.x << "," << k.from.y;
        if (!k.runs) {
            // The press was freed: the next tap on the icon runs it.
            settle();
            // A press left hanging by the failed touch would swallow this tap, so it also proves
            // that the icon was released.
            tapAt(on);
            EXPECT_EQ(MainUI::mCurrentPanel, "HomeUI") << "the action waits for the press animation";
            tick(1.f);
            EXPECT_EQ(MainUI::mCurrentPanel, "RewardUI");
        }
    }
    // Away from home the strip is hidden and its icons take no touch.
    ASSERT_FALSE(slot("MainTab")->isVisible());
    settle();
    // A hidden icon still has its place in the world, so the tap lands exactly where the shop icon
    // would be.
    tapAt(worldOf(icon("eff_ui_Interface_Shop")));
    tick(1.f);
    EXPECT_NE(MainUI::mCurrentPanel, "ShopGoodsUI") << "the shop icon's action did not run";
}

TEST_F(MainUIButtonTest, AnAnimatedPushBlocksTouchesSlidesTheOthersAndEndsUnderTheSpotlight)
{
    TollgateData::init(clearedUpTo(2));  // last unlocked 3: no treasure icon from the build
    enterHub();
    ASSERT_EQ(names(MainUIButton::mButtons), (std::vector<std::string>{"eff_ui_Interface_Shop", "eff_ui_Interface_haoyou"}));
    // Counts the mask layers at order 10000 on the loading scene, which is where the push puts its
    // touch blocker.
    auto blockers = [] {
        int n = 0;
        for (const auto& child : LoadingScene::mInstance->getChildren())
            n += std::dynamic_pointer_cast<MaskLayer>(child) && child->getLocalZOrder() == 10000 ? 1 : 0;
        return n;
    };
    // The steps that follow are measured from here: inserted by 0.15 s, the others settled by 0.65
    // s, and the new icon fully shown with touches free again by 1.25 s.
    MainUIButton::pushButton({"eff_ui_Interface_Geocaching", 2, [] {}}, true);
    EXPECT_EQ(blockers(), 1);
    EXPECT_EQ(MainUIButton::mButtons.size(), 2u) << "inserted after 0.1 s";
    tick(0.15f);
    ASSERT_EQ(MainUIButton::mButtons.size(), 3u);
    const auto rewards = icon("eff_ui_Interface_haoyou");
    const auto fresh = icon("eff_ui_Interface_Geocaching");
    EXPECT_EQ(rewards->getParent(), slot("Node3").get());
    // The rewards icon already belongs to its new slot and only its position lags behind. The dot
    // does not slide: it is at the new slot at once.
    EXPECT_NE(rewards->getPosition(), middle(slot("Node3"))) << "it slides from the slot above";
    EXPECT_EQ(fresh->getOpacity(), 0);
    EXPECT_FLOAT_EQ(slot("TipReward")->getPositionX(), slot("Node3")->getPositionX() + 29.3f);
    tick(0.5f);
    EXPECT_EQ(rewards->getPosition(), middle(slot("Node3")));
    // The blocker outlasts the slide, because the new icon has still to fade in.
    EXPECT_EQ(blockers(), 1);
    tick(0.6f);
    EXPECT_EQ(fresh->getOpacity(), 255);
    EXPECT_EQ(blockers(), 0);
    auto held = spotlight();
    ASSERT_TRUE(held);
    // Key 2 falls between the shop's and the rewards' keys, so the new icon is in Node2 and the
    // spotlight's hole must be centred there.
    EXPECT_EQ(held->holeRect().getMidX(), worldOf(slot("Node2")).x);
}

TEST_F(MainUIButtonTest, TheStarterPackIconRefreshesWhilePacksAreLeftAndGivesWayWhenAllAreBought)
{
    ShopData::mCounts["HeroPackage_1"] = 1;
    ShopData::mCounts["EnjoyPackage_1"] = 1;
    enterHub();
    const auto packs = icon("eff_ui_Interface_Geocaching02");
    ASSERT_TRUE(packs);
    // The pack's picture is the first display of the bone Layer2, read afresh at each call so that
    // a swap can be seen.
    auto shown = [&] { return packs->getBone("Layer2")->getDisplay(0); };
    ASSERT_TRUE(shown());
    const auto heroPack = shown();
    ShopData::mCounts["HeroPackage_1"] = 0;
    MainUIButton::hideNoviceIcon();
    EXPECT_NE(shown(), heroPack) << "the picture of the next pack";
    // With a pack still left only the picture changes and the column keeps its four icons.
    EXPECT_EQ(MainUIButton::mButtons.size(), 4u);

    // Kept before the last pack goes, since the slots themselves are moved then.
    const engine::Vec2 packSlot = slot("Node3")->getPosition();
    ShopData::mCounts["EnjoyPackage_1"] = 0;
    MainUIButton::hideNoviceIcon();
    EXPECT_EQ(names(MainUIButton::mButtons),
              (std::vector<std::string>{"eff_ui_Interface_Shop", "eff_ui_Interface_Geocaching", "eff_ui_Interface_haoyou"}));
    EXPECT_FALSE(packs->getParent());
    EXPECT_EQ(slot("Node4")->getPosition(), packSlot) << "the rewards icon moves up with its slot";
    EXPECT_FLOAT_EQ(slot("TipReward")->getPositionX(), packSlot.x + 29.3f);
    // Unlike removeButton(), which puts the icons into other slots, this moves the slot: the
    // rewards icon stays in Node4, and Node4 now stands where Node3 was.
    EXPECT_EQ(icon("eff_ui_Interface_haoyou")->getParent(), slot("Node4").get());
}

TEST_F(MainUIButtonTest, AFinalPackBoughtWhileAnotherSceneShowsLeavesThatSceneAlone)
{
    ShopData::mCounts["EnjoyPackage_1"] = 1;
    enterHub();
    // A plain scene with one node at a known place. Any child added to it or any move of the
    // marker would show that the icon code worked on the wrong scene.
    auto other = engine::Scene::create();
    auto marker = engine::Node::create();
    marker->setPosition(40.f, 50.f);
    other->addChild(marker);
    engine::Director::getInstance().replaceScene(other);
    // The hub must really have left the screen first, or the call below would still find it
    // running.
    ASSERT_TRUE(runUntil([&] { return running() == other; }));
    const size_t before = other->getChildren().size();
    const auto columns = names(MainUIButton::mButtons);
    ShopData::mCounts["EnjoyPackage_1"] = 0;
    MainUIButton::hideNoviceIcon();
    tick(0.2f);
    EXPECT_EQ(other->getChildren().size(), before);
    EXPECT_EQ(marker->getPosition(), (engine::Vec2{40.f, 50.f}));
    // The pack icon stays in the column for now, although no pack is left.
    EXPECT_EQ(names(MainUIButton::mButtons), columns) << "the next build makes the columns anew";
    // The next build has no pack icon.
    enterHub();
    EXPECT_FALSE(icon("eff_ui_Interface_Geocaching02"));
}

TEST_F(MainUIButtonTest, TheLimitedGiftShowsOnlyWhileTheOfferRunsAndGoesWhenItStops)
{
    struct Case {
        // All three have to agree: both states are 1 and there is time left. Each later case
        // breaks exactly one of them.
        int state, timeState, timeOffset;
        bool shown;
    } cases[] = {{1, 1, 3600, true}, {1, 1, 0, false}, {0, 1, 3600, false}, {1, 0, 3600, false}};
    for (const Case& k : cases) {
        answers["get_user_info"] = linktest::signedAnswer(
            {{"pro_state",
              {{{"icon", "LimitPackage"}, {"state", k.state}, {"time_state", k.timeState}, {"time_offset", k.timeOffset}}}}});
        enterHub();
        // The entry reaches PlayerData in the cases without an icon too. Waiting for it first
        // makes a missing icon mean a refused offer and not a late answer.
        ASSERT_TRUE(runUntil([] { return PlayerData::getLimitTimerGoods("LimitPackage").has_value(); }));
        tick(0.1f);
        EXPECT_EQ(MainUIButton::mButtonsEx.size(), k.shown ? 1u : 0u) << k.state << k.timeState << k.timeOffset;
        if (!k.shown)
            continue;
        EXPECT_EQ(MainUIButton::mButtonsEx[0].effect->getParent(), slot("Node2_1").get());
        // Nearly the whole hour is still left after two seconds, so the icon must not go early.
        tick(2.f);
        EXPECT_EQ(MainUIButton::mButtonsEx.size(), 1u);
        // Ends the offer by hand instead of running an hour of frames. The icon then has 1.1
        // seconds to notice it and leave both the column and its slot.
        PlayerData::mLimitTimerGoods["LimitPackage"]->time_offset = 0;
        tick(1.1f);
        EXPECT_TRUE(MainUIButton::mButtonsEx.empty());
        EXPECT_TRUE(slot("Node2_1")->getChildren().empty());
        PlayerData::resetMonthCard();
    }
}

}  // namespace
