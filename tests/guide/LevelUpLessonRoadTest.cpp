// The hero level-up lesson on the world map, entered the way a player gets there: a guest's login
// on the local server lands on the world map, the current level button opens the level-start panel,
// and every step is a touch through the scene's own dispatch: the first hero, then the hero screen's
// level-up button, whose level the server gives and whose step the server stores. A panel closed
// without the hero screen takes the spotlight with it, and its next opening starts a new lesson.
#include "account/OwnedTower.hpp"
#include "account/PlayerData.hpp"
#include "account/ServerRequests.hpp"
#include "account/TowerCollection.hpp"
#include "battle/GameSceneEntry.hpp"
#include "battle/LevelStartUI.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/WorldMap.hpp"
#include "tests/guide/LessonRoadSupport.hpp"

namespace {

class LevelUpLessonRoad : public lessonroad::LessonRoad {
protected:
    // A guest who has cleared tollgates 1 to 3, at player level 3 with gold for a hero level, on
    // the world map with tollgate 4's panel open.
    void openPanel()
    {
        auto account = std::make_shared<localserver::AccountFixture>();
        account->exp = 80;
        account->gold = 1000;
        for (long long t = 1; t <= 3; ++t)
            account->tollgates.push_back({t, 1000, {0, 0, 0}, {0, 0, 0}, std::nullopt});
        // The oil lesson the level-up lesson hands over to has roads of its own.
        account->guideSteps.push_back("Tollgate1007");
        std::string error;
        ASSERT_TRUE(script.startServer(folder.path() + "/server", error, {}, account)) << error;
        Config::ServerURL = script.loginUrl();
        auto& director = engine::Director::getInstance();
        auto first = GameSceneEntry::hubScene(GameSceneEntry::HubPage::WorldMap);
        if (director.getRunningScene())
            director.replaceScene(first);
        else
            director.runWithScene(first);
        ASSERT_TRUE(script.runUntil([] { return GameSceneEntry::hubReady(); }, std::chrono::seconds(30)))
            << (dialogs().empty() ? "" : dialogTexts().front());
        ASSERT_TRUE(GuildHelper::needLevelUp());
        reopen();
    }
    void reopen()
    {
        ASSERT_TRUE(GameSceneEntry::openLevelStart());
        script.run(2);
    }
    static GuideSpotlightPtr mapSpotlight()
    {
        GuideSpotlightPtr found;
        if (WorldMap::mInstance)
            for (const auto& child : WorldMap::mInstance->getChildren())
                if (auto clip = std::dynamic_pointer_cast<GuideSpotlight>(child))
                    found = clip;
        return found;
    }
    static engine::Vec2 mapHole()
    {
        auto clip = mapSpotlight();
        const auto r = clip ? clip->holeRect() : engine::Rect{};
        return {r.getMidX(), r.getMidY()};
    }
    static engine::Vec2 worldOf(const engine::NodePtr& node) { return node->convertToWorldSpaceAR({0, 0}); }
    static engine::NodePtr panelOutlet(const std::string& name) { return LevelStartUI::mInstance->outlet(name); }
};

TEST_F(LevelUpLessonRoad, TheFirstHeroThenItsLevelUpButtonGainALevelAndTheServerKeepsTheStep)
{
    ASSERT_NO_FATAL_FAILURE(openPanel());
    auto clip = mapSpotlight();
    ASSERT_TRUE(clip) << "the panel started the lesson";
    EXPECT_EQ(clip->getLocalZOrder(), 2000);
    const auto hero = worldOf(panelOutlet("TowerNode1"));
    EXPECT_NEAR(mapHole().x, hero.x, 1);
    EXPECT_NEAR(mapHole().y, hero.y, 1);
    // Only the hole takes a touch: Cancel is swallowed.
    script.touch({centreOf(panelOutlet("CancelButton"))});
    ASSERT_TRUE(LevelStartUI::mInstance) << "the panel stays";

    script.touch({mapHole()});
    ASSERT_TRUE(CharacterMainUI::getPanel()) << "the tap reached the first hero's button";
    EXPECT_EQ(CharacterMainUI::FocusedTowerSlot, 1);
    script.run(2);
    ASSERT_TRUE(CharacterMainUI::upBtn);
    EXPECT_FALSE(clip->isClipNil());
    EXPECT_NEAR(mapHole().x, centreOf(CharacterMainUI::upBtn).x, 1);
    EXPECT_NEAR(mapHole().y, centreOf(CharacterMainUI::upBtn).y, 1);
    EXPECT_TRUE(clip->claims(centreOf(CharacterMainUI::outlet("CloseButton"))));

    auto first = PlayerData::getMainTowerBySlot(1);
    ASSERT_TRUE(first);
    const int level = first->getCurrLevel();
    const long long gold = PlayerData::mGold;
    const long long cost = first->getUpgradeCost();
    script.touch({mapHole()});
    ASSERT_TRUE(script.runUntil([] { return GuildHelper::getIsGuildById(1002); }, std::chrono::seconds(10)))
        << (dialogs().empty() ? "no answer" : dialogTexts().front());
    EXPECT_EQ(PlayerData::getMainTowerBySlot(1)->getCurrLevel(), level + 1) << "one level, from the server";
    EXPECT_EQ(PlayerData::mGold, gold - cost);
    EXPECT_FALSE(mapSpotlight()) << "the lesson is over";
    EXPECT_FALSE(GuildHelper::needLevelUp());

    // The server keeps the step and the level for the next login. The step's save goes out on its
    // own, silently, beside the level-up: ask until the server has it.
    bool stored = false;
    std::string seen;
    for (int ask = 0; ask < 20 && !stored; ++ask) {
        std::optional<engine::Json> steps;
        Server::GetUserInfo({"step_guide"}, [&](int status, const engine::Json& data) {
            if (status == 0 && data.contains("step_guide"))
                steps = data["step_guide"];
        });
        ASSERT_TRUE(script.runUntil([&] { return steps.has_value(); }, std::chrono::seconds(10)));
        for (const auto& entry : *steps)
            stored = stored || (entry.value("key", "") == "Tollgate1002" && entry.value("val", 0) == 1);
        seen = steps->dump();
        if (!stored)
            script.run(6);
    }
    EXPECT_TRUE(stored) << seen;

    // A second press is a plain level-up; the way back returns to the panel, which starts no lesson now.
    script.touch({centreOf(CharacterMainUI::upBtn)});
    ASSERT_TRUE(script.runUntil([&] { return PlayerData::getMainTowerBySlot(1)->getCurrLevel() == level + 2; },
                                std::chrono::seconds(10)));
    // The way back sends the screen's pending level first, then goes.
    script.touch({centreOf(CharacterMainUI::outlet("CloseButton"))});
    ASSERT_TRUE(script.runUntil([] { return !CharacterMainUI::getPanel(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(LevelStartUI::mInstance && LevelStartUI::mInstance->node()->isVisible());
    script.touch({centreOf(panelOutlet("CancelButton"))});
    EXPECT_FALSE(LevelStartUI::mInstance);
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_FALSE(mapSpotlight()) << "step 1002 is done";
}

TEST_F(LevelUpLessonRoad, APanelClosedWithoutTheHeroScreenTakesTheSpotlightAndItsNextOpeningStartsAgain)
{
    ASSERT_NO_FATAL_FAILURE(openPanel());
    ASSERT_TRUE(mapSpotlight());
    LevelStartUI::onClickCancel();
    script.run(2);
    EXPECT_FALSE(LevelStartUI::mInstance);
    EXPECT_FALSE(mapSpotlight()) << "the map is not held by a spotlight over nothing";

    // Opened again while the level-up is still due: a new lesson on the new panel's hero.
    ASSERT_NO_FATAL_FAILURE(reopen());
    auto clip = mapSpotlight();
    ASSERT_TRUE(clip);
    EXPECT_NEAR(mapHole().x, worldOf(panelOutlet("TowerNode1")).x, 1);

    // The hero screen left without a level: the hole goes back to the first hero.
    script.touch({mapHole()});
    script.run(2);
    ASSERT_TRUE(CharacterMainUI::upBtn);
    CharacterMainUI::onClickCancel();
    script.run(2);
    ASSERT_TRUE(LevelStartUI::mInstance && LevelStartUI::mInstance->node()->isVisible());
    ASSERT_EQ(mapSpotlight(), clip);
    EXPECT_FALSE(clip->isClipNil());
    EXPECT_NEAR(mapHole().x, worldOf(panelOutlet("TowerNode1")).x, 1);
    EXPECT_FALSE(GuildHelper::getIsGuildById(1002));
}

}  // namespace
