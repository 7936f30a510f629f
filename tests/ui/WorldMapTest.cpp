// The world map: its buttons and their states, the marker and the scroll, the modes, and the way a
// level button and the back button lead on.
#include "tests/ui/HubTestSupport.hpp"

#include "core/LoadingScene.hpp"
#include "core/TipsLayer.hpp"
#include "engine/Label.hpp"
#include "ui/WorldMapFriends.hpp"

#include <set>

#include "battle/LevelStartUI.hpp"
#include "engine/Armature.hpp"
#include "engine/ControlButton.hpp"
#include "ui/WorldMapArrival.hpp"
#include "core/GlobalText.hpp"
#include "engine/Label.hpp"

namespace {

using hubtest::clearedUpTo;

class WorldMapTest : public hubtest::HubFixture {
protected:
    void enterMap()
    {
        LoadingScene::start(WorldMap::create(), [] { WorldMap::show(); });
        ASSERT_TRUE(runUntil([] {
            return WorldMap::mUI && running() == WorldMap::mInstance &&
                   engine::Director::getInstance().getEventDispatcher().isInputEnabled();
        }));
    }
    static bool shown(const std::shared_ptr<CCBNode>& b, const char* outlet) { return b->outlet(outlet)->isVisible(); }
    static void press(const std::shared_ptr<CCBNode>& b, const char* outlet)
    {
        std::dynamic_pointer_cast<engine::ControlButton>(b->outlet(outlet))->sendEvents(engine::ControlEvent::TouchUpInside);
    }
};

// Tollgate n (1..n-1 cleared before) gets its first star from a battle answer.
void firstClear(int n)
{
    TollgateData::init(clearedUpTo(n - 1));
    TollgateData::setTollgate(n);
    const auto record = engine::Json::parse(R"([{"max_score": 900, "max_star": 1, "star_seq": [0, 1, 1],
        "addition": [1, 1, 1], "remain_times": 2, "addition_times": 3}])");
    auto list = record;
    list[0]["id"] = n;
    TollgateData::update(&list);
}

TEST_F(WorldMapTest, ButtonsShowStarsForClearedTollgatesAndTheNextOneOpen)
{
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
    EXPECT_GE(WorldMap::lastShownIndex(), 30);
}

TEST_F(WorldMapTest, AFirstClearDrawsTheNextButtonLockedUntilItsArrival)
{
    firstClear(7);
    ASSERT_TRUE(TollgateData::isToUnlock(8));
    WorldMap::openLevelStart = [](long long) {};
    enterMap();
    EXPECT_FALSE(shown(WorldMap::button(8), "ButtonAble"));
    EXPECT_TRUE(shown(WorldMap::button(8), "NumberGray"));
    EXPECT_EQ(WorldMap::pendingIndex(), 8);
    EXPECT_EQ(WorldMap::markedIndex(), 7) << "the tollgate just played stays current";
}

TEST_F(WorldMapTest, AfterAFirstClearTheAvatarWalksOnAndTheNextButtonOpensIntoItsLevelStart)
{
    firstClear(7);
    long long opened = 0;
    WorldMap::openLevelStart = [&](long long id) { opened = id; };
    enterMap();
    EXPECT_EQ(WorldMapArrival::pending(), 8);
    EXPECT_FALSE(shown(WorldMap::button(8), "ButtonAble"));
    EXPECT_TRUE(WorldMap::mMaskLayer->isVisible()) << "the map takes no touch meanwhile";
    const engine::Vec2 from = WorldMap::avatar()->getPosition();
    tick(1.5f);
    EXPECT_NE(WorldMap::avatar()->getPosition(), from) << "walking after the first second";
    EXPECT_EQ(opened, 0);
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
    tick(0.5f);
    tapAt({320, 480});
    EXPECT_FALSE(WorldMap::mMaskLayer->isVisible());
    EXPECT_EQ(WorldMapArrival::pending(), 0);
    EXPECT_TRUE(shown(WorldMap::button(8), "ButtonAble"));
    EXPECT_EQ(WorldMap::markedIndex(), 8);
    tick(3.f);
    EXPECT_EQ(opened, 0);

    // Entered again, nothing is pending: the requested tollgate's panel opens at once.
    LoadingScene::start(WorldMap::create(), [] { WorldMap::show(5); });
    ASSERT_TRUE(runUntil([&] { return opened == 5; }));
}

TEST_F(WorldMapTest, TheFirstClearOfTenUnlocksTheEliteModeAndOpensNoLevelStart)
{
    firstClear(10);
    long long opened = 0;
    WorldMap::openLevelStart = [&](long long id) { opened = id; };
    enterMap();
    EXPECT_FALSE(TollgateData::isHardMode());
    ASSERT_TRUE(runUntil([] { return TollgateData::isHardMode(); }));
    EXPECT_EQ(TollgateData::getCurrentID(), 2001);
    EXPECT_EQ(WorldMap::markedIndex(), 1);
    tick(2.f);
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(WorldMap::mMaskLayer->isVisible());
}

TEST_F(WorldMapTest, ALevelButtonEntersItsTollgateAndTheBackButtonReturnsToTheHub)
{
    TollgateData::init(clearedUpTo(3));
    enterMap();
    press(WorldMap::button(2), "ButtonAble");
    ASSERT_TRUE(LevelStartUI::mInstance) << "the level start opens";
    EXPECT_TRUE(dialogs().empty());
    linktest::Fixture::press(LevelStartUI::mInstance->outlet("BattleButton"));
    // The team is weaker than the tollgate suggests: the challenge is confirmed.
    ASSERT_EQ(dialogTexts(), std::vector<std::string>{Global::getMessage("HintTollgateChallenge")});
    linktest::Fixture::press(dialogs().back()->getDialog()->outlet("ConfirmButton"));
    ASSERT_TRUE(runUntil([&] { return game.count("enter_tollgate") == 1; }));
    EXPECT_EQ(game.last().field("tollgate_id"), "2");
    EXPECT_EQ(TollgateData::getCurrentID(), 2);

    enterMap();
    WorldMap::onSkipClicked();
    ASSERT_TRUE(runUntil([] { return MainUI::mInstance && running() == MainUI::mInstance; }));
    tick(0.3f);
    EXPECT_EQ(MainUI::mShowUI, &HomeUI::panel());
}

TEST_F(WorldMapTest, TheEliteModeIsLockedUntilTollgateTenHasAStarThenItsButtonsOpenEliteIds)
{
    TollgateData::init(clearedUpTo(9));
    enterMap();
    const size_t before = dialogs().size();
    WorldMap::onClickHardButton();
    ASSERT_EQ(dialogs().size(), before + 1);
    EXPECT_EQ(dialogTexts().back(), Global::getMessage("HintLocked"));
    EXPECT_FALSE(TollgateData::isHardMode());

    TollgateData::init(clearedUpTo(12));
    enterMap();
    WorldMap::onClickHardButton();
    ASSERT_TRUE(TollgateData::isHardMode());
    auto five = WorldMap::button(5);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->outlet<engine::Label>("NumberGray")->getString(), "5") << "elite buttons read the index";
    long long opened = 0;
    auto real = WorldMap::openLevelStart;
    WorldMap::openLevelStart = [&](long long id) { opened = id; };
    press(WorldMap::button(1), "ButtonAble");
    EXPECT_EQ(opened, 2001);
    WorldMap::openLevelStart = real;
    WorldMap::onClickNormalButton();
    EXPECT_FALSE(TollgateData::isHardMode());
    EXPECT_TRUE(WorldMap::button(5)->node()->isVisible());
}

// A world's television shows its comic over everything, opaque, until a touch ends on it.
TEST_F(WorldMapTest, ATelevisionPlaysItsWorldsComicUntilATouchEndsOnIt)
{
    enterMap();
    auto comicOnTop = []() -> std::pair<engine::NodePtr, engine::ArmaturePtr> {
        for (const auto& child : running()->getChildren())
            if (child->getLocalZOrder() == 2000 && !child->getChildren().empty())
                if (auto comic = std::dynamic_pointer_cast<engine::Armature>(child->getChildren().front()))
                    return {child, comic};
        return {};
    };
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
        EXPECT_EQ(running(), WorldMap::mInstance);
    }
}

TEST_F(WorldMapTest, TheViewScrollsToTheMarkedButtonWithinTheMap)
{
    TollgateData::init(clearedUpTo(20));
    enterMap();
    auto view = WorldMap::scrollView();
    ASSERT_TRUE(view);
    const float y = WorldMap::button(WorldMap::markedIndex())->node()->convertToWorldSpace({0, 0}).y;
    EXPECT_NEAR(y, Global::winSize.height / 2.f, 1.f);
    EXPECT_LE(view->getContentOffset().y, 0.f);
}

// Friends stand beside the tollgate after the one the server reports, in each mode; a button's
// friends open as a row of heads, each leading to that friend's profile.
TEST_F(WorldMapTest, FriendsStandAtTheTollgateAfterTheirsInEachModeAndOpenTheirProfiles)
{
    TollgateData::init(clearedUpTo(12));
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
    ASSERT_TRUE(runUntil([&] { return game.count("get_ranklist") == 1u && !WorldMapFriends::friendsOf(WorldMap::button(13)).empty(); }));
    const auto names = [](const std::shared_ptr<CCBNode>& b) {
        std::vector<std::string> out;
        for (const auto& f : WorldMapFriends::friendsOf(b))
            out.push_back(f.disName);
        return out;
    };
    const auto thirteen = WorldMap::button(13);
    EXPECT_EQ(names(thirteen), (std::vector<std::string>{"Ann", "Ben", "Cid"})) << "the player's own row and bad rows give none";
    EXPECT_TRUE(names(WorldMap::button(12)).empty());
    const auto* row = Global::TollgateScv.find(13);
    ASSERT_NE(row, nullptr);
    const auto& avatars = thirteen->outlet("AvatarNode")->getChildren();
    ASSERT_EQ(avatars.size(), 3u);
    // The n-th stands 10 n to the right, behind the ones before it.
    std::set<int> depths;
    for (const auto& a : avatars) {
        const int n = -a->getLocalZOrder();
        depths.insert(n);
        EXPECT_EQ(a->getPositionX(), static_cast<float>(row->ShiftX + 10 * n)) << n;
    }
    EXPECT_EQ(depths, (std::set<int>{1, 2, 3}));
    for (int i = 1; i <= 30; ++i)
        if (i != 13) {
            EXPECT_TRUE(names(WorldMap::button(i)).empty()) << i;
        }

    // Ann's elite standing shows once the elite buttons are made.
    EXPECT_FALSE(WorldMap::button(6, 1));
    WorldMap::onClickHardButton();
    ASSERT_TRUE(TollgateData::isHardMode());
    EXPECT_EQ(names(WorldMap::button(6)), (std::vector<std::string>{"Ann"}));

    WorldMap::onClickNormalButton();
    auto friendsButton = std::dynamic_pointer_cast<engine::ControlButton>(engine::findNodeByName(thirteen->node(), "onClickFriendList"));
    ASSERT_TRUE(friendsButton);
    friendsButton->sendEvents(engine::ControlEvent::TouchUpInside);
    std::shared_ptr<TipsLayer> list;
    for (const auto& child : LoadingScene::mInstance->getChildren())
        if (auto layer = std::dynamic_pointer_cast<TipsLayer>(child))
            list = layer;
    ASSERT_TRUE(list);
    std::vector<std::shared_ptr<engine::ControlButton>> heads;
    std::function<void(const engine::NodePtr&)> collect = [&](const engine::NodePtr& n) {
        if (auto b = std::dynamic_pointer_cast<engine::ControlButton>(n))
            heads.push_back(b);
        for (const auto& c : n->getChildren())
            collect(c);
    };
    collect(list);
    ASSERT_EQ(heads.size(), 3u);
    heads[1]->sendEvents(engine::ControlEvent::TouchUpInside);
    std::shared_ptr<TipsLayer> profile;
    for (const auto& child : LoadingScene::mInstance->getChildren())
        if (auto layer = std::dynamic_pointer_cast<TipsLayer>(child); layer && layer->getShownNode()->getName() == "FRIEND_INFO")
            profile = layer;
    ASSERT_TRUE(profile) << "a head opens its friend's profile";
    auto name = std::dynamic_pointer_cast<engine::Label>(engine::findNodeByName(profile, "Name"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->getString(), "Ben");
}

}  // namespace
