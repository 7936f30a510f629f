// The hero screens the player's way, against the real local server and the shipped tables, at a
// fixed frame time: a returning player opens the hero screen from the bottom bar, holds the level-up
// button for a second, switches hero (one level-up request goes out), changes the team and enters a
// tollgate with the new team; the player model then matches the server's account. Every frame is
// drawn over the built art: nothing on the road may be missing.
#include "account/Backpack.hpp"
#include "account/TowerCollection.hpp"
#include "core/GlobalText.hpp"
#include "battle/Condition.hpp"
#include "battle/GameScene.hpp"
#include "battle/LevelStartUI.hpp"
#include "core/GameLinks.hpp"
#include "guide/GuildHelper.hpp"
#include "core/LoadingScene.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "ui/ChangeCharacterUI.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"
#include "ui/WorldMap.hpp"
#include "tests/ui/HeroRoadSupport.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace {

using heroroad::HeroRoad;

TEST_F(HeroRoad, HoldToLevelSwitchHeroChangeTheTeamAndFightWithIt)
{
    auto fixture = returningPlayer(6);
    fixture.strength = 90;
    // The fifth starting hero waits on the bench: a sixth hero owned opens the team button.
    fixture.team = {"T0101", "T0201", "T0301", "T0401", "T0601"};
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();

    // The bottom bar's hero button opens the hero screen on the first team hero.
    ASSERT_NO_FATAL_FAILURE(touch(MainUI::bottomUI->outlet("CharacterBTN")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &CharacterMainUI::panel() && CharacterMainUI::getPanel(); }));
    frames(0.6f);
    auto first = PlayerData::getMainTowerBySlot(1);
    ASSERT_TRUE(first);
    const int level = first->getCurrLevel();
    const std::string firstId = first->getID();

    // A second's hold: a level at once and one every quarter second after, none sent yet.
    ASSERT_NO_FATAL_FAILURE(touch(CharacterMainUI::upBtn, 1.f));
    const int gained = first->getCurrLevel() - level;
    EXPECT_EQ(gained, 5);
    EXPECT_EQ(CharacterMainUI::pendingLevelUps(), gained);

    // Another hero: the batch goes out, once, and the server's record says the same.
    ASSERT_NO_FATAL_FAILURE(touch(CharacterMainUI::outlet("T02Button")));
    ASSERT_TRUE(waitFor([] { return CharacterMainUI::FocusedTowerSlot == 2 && CharacterMainUI::pendingLevelUps() == 0; })) << dialogsSeen();
    auto heroes = account()["update_tower"];
    for (const auto& record : heroes) {
        if (std::to_string(record["id"].get<long long>()) == firstId) {
            EXPECT_EQ(record["lvl"], level + gained);
        }
    }

    // The team button: the benched hero takes the fifth position, and the team is saved.
    ASSERT_NO_FATAL_FAILURE(touch(CharacterMainUI::outlet("ChangeCharacter")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &ChangeCharacterUI::panel() && ChangeCharacterUI::getPanel(); }));
    frames(0.6f);
    ASSERT_EQ(ChangeCharacterUI::teamEntry(5).id, "T0601");
    ASSERT_NO_FATAL_FAILURE(touch(engine::findNodeByName(ChangeCharacterUI::layout()->node(), "onClickButton5")));
    EXPECT_FALSE(ChangeCharacterUI::teamEntry(5).tower);
    // The roster's first row holds types 1 to 5; the tap lands on the fifth column.
    auto row = ChangeCharacterUI::rowLayout(0);
    ASSERT_TRUE(row);
    ASSERT_NO_FATAL_FAILURE(touch(row->outlet("TowerNode5")));
    ASSERT_EQ(ChangeCharacterUI::teamEntry(5).id, "T0501");
    ASSERT_NO_FATAL_FAILURE(touch(ChangeCharacterUI::layout()->outlet("CloseButton")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &CharacterMainUI::panel() && CharacterMainUI::getPanel(); })) << dialogsSeen();
    frames(0.6f);
    ASSERT_EQ(PlayerData::getMainTowerBySlot(5)->getTowerID(), "T0501");

    // The model and the server agree: gold, hero levels and forms, and the team.
    const auto kept = account();
    EXPECT_EQ(kept["player"]["gold"].get<long long>(), PlayerData::mGold);
    for (const auto& record : kept["update_tower"]) {
        auto hero = PlayerData::towers.find(std::to_string(record["id"].get<long long>()));
        ASSERT_NE(hero, PlayerData::towers.end());
        EXPECT_EQ(record["lvl"].get<int>(), hero->second->getCurrLevel());
        EXPECT_EQ(record["no"].get<std::string>(), hero->second->getTowerID());
    }
    // Home, the map and tollgate 7's battle with the new team (its lesson has a road of its own).
    GuildHelper::TollgateFunc().erase(7);
    ASSERT_NO_FATAL_FAILURE(touch(CharacterMainUI::outlet("CloseButton")));
    ASSERT_TRUE(waitFor([&] { return MainUI::mShowUI == &HomeUI::panel() && HomeUI::carouselNode() && dispatcher.isInputEnabled(); }));
    ASSERT_NO_FATAL_FAILURE(touch(HomeUI::figure(HomeUI::currentPage())));
    ASSERT_TRUE(waitFor([&] { return WorldMap::mInstance && running() == WorldMap::mInstance && WorldMap::mUI && dispatcher.isInputEnabled(); }));
    ASSERT_TRUE(waitFor([] { return !WorldMap::mMaskLayer->isVisible(); }));
    ASSERT_NO_FATAL_FAILURE(touch(WorldMap::button(7)->outlet("ButtonAble")));
    ASSERT_TRUE(waitFor([] { return LevelStartUI::mInstance != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(touch(LevelStartUI::mInstance->outlet("BattleButton")));
    ASSERT_TRUE(waitFor([&] { return !dialogs().empty() || Condition::getPanel() != nullptr; }, 60)) << dialogsSeen();
    if (!dialogs().empty() && dialogTexts().back() == Global::getMessage("HintTollgateChallenge")) {
        ASSERT_NO_FATAL_FAILURE(touch(dialogs().back()->getDialog()->outlet("ConfirmButton")));
    }
    ASSERT_TRUE(waitFor([] { return Condition::getPanel() != nullptr; }, 60)) << dialogsSeen();
    std::vector<std::string> fighting;
    for (const auto& [slot, hero] : PlayerData::getMainTowerTeam())
        fighting.push_back(hero->getTowerID());
    EXPECT_EQ(fighting, (std::vector<std::string>{"T0101", "T0201", "T0301", "T0401", "T0501"}));
    check_->expectNothingMissing(*audio);
}

// A hero on the bench carries no tick, however the team screen is reached after a new login.
TEST_F(HeroRoad, AFreshLoginTicksOnlyTheServersTeam)
{
    auto fixture = returningPlayer(6);
    fixture.team = {"T0101", "T0201", "T0301", "T0401", "T0601"};
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());
    ASSERT_NO_FATAL_FAILURE(touch(MainUI::bottomUI->outlet("CharacterBTN")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &CharacterMainUI::panel() && CharacterMainUI::getPanel(); }));
    frames(0.6f);
    ASSERT_NO_FATAL_FAILURE(touch(CharacterMainUI::outlet("ChangeCharacter")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &ChangeCharacterUI::panel() && ChangeCharacterUI::getPanel(); }));
    frames(0.6f);
    // Row 0 holds types 1 to 5 (the fifth is the benched pumpkin), row 1 the sixth type.
    const struct {
        size_t row;
        const char* mark;
        bool shown;
    } cases[] = {{0, "Selected1", true}, {0, "Selected2", true}, {0, "Selected3", true}, {0, "Selected4", true},
                 {0, "Selected", false}, {1, "Selected1", true}};
    for (const auto& c : cases) {
        auto row = ChangeCharacterUI::rowLayout(c.row);
        ASSERT_TRUE(row);
        auto mark = row->outlet(c.mark);
        ASSERT_TRUE(mark) << c.mark;
        EXPECT_EQ(mark->isVisibleOnStage(), c.shown) << "row " << c.row << " " << c.mark;
    }
}

// Heroes taken out of the team, one by its position and one by its own roster tap: each loses its
// tick at once; after the save the hero screen's team row and the team screen opened again tick
// the team as the server keeps it, and a removal left unsaved (the bottom bar's hero button, not
// the close button) leaves the hero on both.
TEST_F(HeroRoad, AHeroTakenOutOfTheTeamLosesItsTickWhereverTheTeamShows)
{
    auto fixture = returningPlayer(6);
    fixture.team = {"T0101", "T0201", "T0301", "T0401", "T0601"};
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());
    const auto heroScreen = [this] {
        ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &CharacterMainUI::panel() && CharacterMainUI::getPanel(); })) << dialogsSeen();
        frames(0.6f);
    };
    const auto teamScreen = [this] {
        ASSERT_NO_FATAL_FAILURE(touch(CharacterMainUI::outlet("ChangeCharacter")));
        ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &ChangeCharacterUI::panel() && ChangeCharacterUI::getPanel(); }));
        frames(0.6f);
    };
    // The roster's ticks: row 0 holds types 1 to 5, row 1 the sixth type.
    const auto ticks = [] {
        std::vector<bool> shown;
        for (size_t r = 0; r < 2; ++r) {
            auto row = ChangeCharacterUI::rowLayout(r);
            if (!row)
                return std::vector<bool>{};
            for (const char* mark : {"Selected1", "Selected2", "Selected3", "Selected4", "Selected"})
                if (r == 0 || std::string(mark) == "Selected1")
                    shown.push_back(row->outlet(mark)->isVisibleOnStage());
        }
        return shown;
    };
    // The hero screen's team row, slot by slot as a finger picks each: the name the screen shows.
    const auto heroRow = [this] {
        std::vector<std::string> names;
        for (int slot = 1; slot <= 5; ++slot) {
            touch(CharacterMainUI::outlet("T0" + std::to_string(slot) + "Button"));
            auto name = std::dynamic_pointer_cast<engine::Label>(CharacterMainUI::outlet("TowerName"));
            names.push_back(CharacterMainUI::FocusedTowerSlot == slot && name ? name->getString() : "-");
        }
        touch(CharacterMainUI::outlet("T01Button"));
        return names;
    };
    const auto named = [](std::vector<std::string> ids) {
        for (auto& id : ids)
            id = Global::getMessage("TowerName_" + id);
        return ids;
    };
    const auto storedTeam = [this] {
        std::vector<std::string> ids;
        auto db = store();
        auto st = db->prepare("SELECT tower.no FROM team JOIN tower ON tower.uin = team.uin AND tower.id = team.tower_id "
                              "WHERE team.uin = ?1 ORDER BY team.pos");
        st.bind(1, static_cast<std::int64_t>(std::stoll(Server::Uin)));
        while (st.step())
            ids.push_back(st.getText(0));
        return ids;
    };

    ASSERT_NO_FATAL_FAILURE(touch(MainUI::bottomUI->outlet("CharacterBTN")));
    ASSERT_NO_FATAL_FAILURE(heroScreen());
    ASSERT_NO_FATAL_FAILURE(teamScreen());
    ASSERT_EQ(ticks(), (std::vector<bool>{true, true, true, true, false, true}));
    // The broccoli out by its position, the pumpkin in its place.
    ASSERT_NO_FATAL_FAILURE(touch(engine::findNodeByName(ChangeCharacterUI::layout()->node(), "onClickButton3")));
    EXPECT_EQ(ticks(), (std::vector<bool>{true, true, false, true, false, true})) << "the broccoli's tick goes at once";
    ASSERT_NO_FATAL_FAILURE(touch(ChangeCharacterUI::rowLayout(0)->outlet("TowerNode5")));
    // The sixth type out by its own roster tap, the broccoli back in its place.
    ASSERT_NO_FATAL_FAILURE(touch(ChangeCharacterUI::rowLayout(1)->outlet("TowerNode1")));
    EXPECT_EQ(ticks(), (std::vector<bool>{true, true, false, true, true, false})) << "the sixth type's tick goes at once";
    ASSERT_NO_FATAL_FAILURE(touch(ChangeCharacterUI::rowLayout(0)->outlet("TowerNode3")));
    const std::vector<std::string> saved{"T0101", "T0201", "T0501", "T0401", "T0301"};
    ASSERT_NO_FATAL_FAILURE(touch(ChangeCharacterUI::layout()->outlet("CloseButton")));
    ASSERT_NO_FATAL_FAILURE(heroScreen());
    EXPECT_EQ(storedTeam(), saved);
    EXPECT_EQ(heroRow(), named(saved)) << "the hero screen shows the saved team";
    ASSERT_NO_FATAL_FAILURE(teamScreen());
    EXPECT_EQ(ticks(), (std::vector<bool>{true, true, true, true, true, false})) << "the team screen opened again";

    // The onion out by its position, and away through the bottom bar: nothing is saved.
    ASSERT_NO_FATAL_FAILURE(touch(engine::findNodeByName(ChangeCharacterUI::layout()->node(), "onClickButton1")));
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true, true, true, true, false}));
    ASSERT_NO_FATAL_FAILURE(touch(MainUI::bottomUI->outlet("CharacterBTN")));
    ASSERT_NO_FATAL_FAILURE(heroScreen());
    EXPECT_EQ(storedTeam(), saved);
    EXPECT_EQ(heroRow(), named(saved));
    ASSERT_NO_FATAL_FAILURE(teamScreen());
    EXPECT_EQ(ticks(), (std::vector<bool>{true, true, true, true, true, false})) << "the unsaved removal is gone";
}

}  // namespace
