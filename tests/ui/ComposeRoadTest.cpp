// The compose and enhance dialog the player's way, against the real local server and the shipped
// tables: from the hero screen's weapon panel, a held oil, the compose tab, a weapon composed, then
// one composed through a drill-down; the player model then matches the server's account, and no
// frame on the road drew anything missing.
#include "account/Backpack.hpp"
#include "account/Equip.hpp"
#include "account/TowerCollection.hpp"
#include "battle/GameScene.hpp"
#include "core/GameLinks.hpp"
#include "tests/ui/HeroRoadSupport.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/EquipCombineView.hpp"
#include "ui/EquipSlotPanel.hpp"
#include "ui/MainUI.hpp"

#include <gtest/gtest.h>

namespace {

using heroroad::HeroRoad;

TEST_F(HeroRoad, EnhanceAndComposeTheWeaponThroughOneDrillDown)
{
    auto fixture = returningPlayer(6);
    fixture.exp = 3000;
    fixture.teamLevel = 20;
    fixture.tools = {{"DJ014", 5}};
    // The weapon's next grade takes a second 1B1S1T1; the grade after it a 9B1S2T1, made of two 9B1S1T1.
    fixture.equipment = {"1B1S1T1", "9B1S1T1", "9B1S1T1"};
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());
    ASSERT_NO_FATAL_FAILURE(touch(MainUI::bottomUI->outlet("CharacterBTN")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &CharacterMainUI::panel() && EquipSlotPanel::panel(1); }));
    frames(0.6f);
    auto hero = PlayerData::getMainTowerBySlot(1);
    ASSERT_TRUE(hero);
    const std::string weapon = *hero->mEquips[0]->getUUID();

    // The weapon panel's enhance button: the dialog on enhance. Half a second on the middle oil.
    ASSERT_NO_FATAL_FAILURE(touch(EquipSlotPanel::panel(1)->outlet("Botton1")));
    ASSERT_TRUE(waitFor([] { return EquipCombineView::isOpen(); }));
    EXPECT_EQ(EquipCombineView::mode(), EquipCombineView::kEnhance);
    frames(0.5f);
    ASSERT_NO_FATAL_FAILURE(touch(EquipCombineView::layout()->outlet("HQBox3"), 0.5f));
    ASSERT_TRUE(waitFor([] { return PlayerData::toolsNumber["DJ014"] < 5 && !EquipCombineView::busy(); })) << dialogsSeen();
    const long long fedOils = 5 - PlayerData::toolsNumber["DJ014"];
    EXPECT_EQ(fedOils, 3) << "one at once, then after 0.25 and 0.175 s";
    EXPECT_EQ(PlayerData::getMainTowerBySlot(1)->mEquips[0]->getExp(), 300 * fedOils);

    // The compose tab: the weapon with the bag's second 1B1S1T1.
    ASSERT_NO_FATAL_FAILURE(touch(EquipCombineView::layout()->outlet("MainBt1")));
    ASSERT_TRUE(waitFor([] { return EquipCombineView::mode() == EquipCombineView::kCompose; }));
    ASSERT_TRUE(EquipCombineView::path());
    EXPECT_EQ(EquipCombineView::path()->back().csv->ID, "1B1S2T1");
    ASSERT_NO_FATAL_FAILURE(touch(EquipCombineView::layout()->outlet("StartGame")));
    ASSERT_TRUE(waitFor([] { return PlayerData::getMainTowerBySlot(1)->mEquips[0]->getEquipID() == "1B1S2T1" && !EquipCombineView::busy(); }))
        << dialogsSeen();
    frames(0.3f);

    // Its next grade wants a 9B1S2T1: drill down, compose it from the two 9B1S1T1, then the weapon.
    ASSERT_TRUE(EquipCombineView::path());
    EXPECT_EQ(EquipCombineView::path()->back().csv->ID, "1B1S2T1_1");
    ASSERT_NO_FATAL_FAILURE(touch(engine::findNodeByName(EquipCombineView::layout()->node(), "input1")));
    ASSERT_EQ(EquipCombineView::path()->size(), 2u);
    ASSERT_NO_FATAL_FAILURE(touch(EquipCombineView::layout()->outlet("StartGame")));
    ASSERT_TRUE(waitFor([] { return EquipCombineView::path() && EquipCombineView::path()->size() == 1 && !EquipCombineView::busy(); }))
        << dialogsSeen();
    EXPECT_EQ(EquipCombineView::path()->back().material[0].has, 1) << "the composed 9B1S2T1 counts";
    ASSERT_NO_FATAL_FAILURE(touch(EquipCombineView::layout()->outlet("StartGame")));
    ASSERT_TRUE(waitFor([] { return PlayerData::getMainTowerBySlot(1)->mEquips[0]->getEquipID() == "1B1S2T1_1" && !EquipCombineView::busy(); }))
        << dialogsSeen();
    ASSERT_NO_FATAL_FAILURE(touch(EquipCombineView::layout()->outlet("CancelButton")));
    ASSERT_TRUE(waitFor([] { return !EquipCombineView::isOpen() && CharacterMainUI::getPanel(); }));
    frames(0.3f);

    // The model and the server agree: the worn weapon, its experience, and the bag is empty.
    const auto kept = account();
    for (const auto& record : kept["update_tower"]) {
        auto owned = PlayerData::towers.find(std::to_string(record["id"].get<long long>()));
        ASSERT_NE(owned, PlayerData::towers.end());
        for (size_t slot = 0; slot < 3; ++slot) {
            const auto& entry = record["equipment"][slot];
            const auto& pair = entry.begin().value();
            EXPECT_EQ(entry.begin().key(), *owned->second->mEquips[slot]->getUUID());
            EXPECT_EQ(pair[0].get<std::string>(), owned->second->mEquips[slot]->getEquipID());
            EXPECT_EQ(pair[1].get<long long>(), owned->second->mEquips[slot]->getExp());
        }
    }
    EXPECT_EQ(*PlayerData::getMainTowerBySlot(1)->mEquips[0]->getUUID(), weapon) << "the same item, two grades up";
    EXPECT_TRUE(EquipData::mEquips.empty()) << "every bag item went into the recipes";
    EXPECT_EQ(kept["backpack"]["equipment"].size(), 0u);
    check_->expectNothingMissing(*audio);
}

}  // namespace
