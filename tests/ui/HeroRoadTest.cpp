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

}  // namespace
