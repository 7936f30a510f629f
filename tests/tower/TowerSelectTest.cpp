// The build menu over a real battle: the row for the team and the assist, prices on price cells,
// the affordable look and the gold-gain refresh, building, cooldowns, build limits, the early next
// wave, the pause, and where the row stands.
#include "Tower/TowerMng.hpp"
#include "battle/Condition.hpp"
#include "battle/GameData.hpp"
#include "battle/Mission.hpp"
#include "battle/TouchLayer.hpp"
#include "core/BattleGold.hpp"
#include "core/GlobalText.hpp"
#include "engine/Label.hpp"
#include "tests/support/DimmedPanel.hpp"
#include "tests/tower/TowerMenuSupport.hpp"

#include <gtest/gtest.h>

namespace {

// Plays the build menu in a running battle and checks it from outside, through the static
// TowerSelect state, the gold, the request counters and the missions. A test first names the team
// and, where needed, the assist, then starts the battle with a tollgate and starting gold, because
// the row of icons comes from that team. Tapping a free cell opens the row for that cell, and
// clickmage() on an icon builds there, pays, closes the menu and starts the icon's cooldown. Time
// moves only through tick() and ticks(), so cooldowns and effects stand still between calls.
// Icons, missions and bonuses live in static lists, which is why some tests reset them.
class BuildMenu : public towertest::MenuBattleTest {};

TEST_F(BuildMenu, ThreeHeroesAndAnAssistUseTheRowOfFourWithTheAssistLastReadingZero)
{
    // MenuB is in the team and is also the friend's hero below, so one id fills two slots and the
    // assist cannot be told apart by id alone.
    team({"MenuA", "MenuB", "MenuLimit"});
    PlayerData::mAssistPlayer = AssistPlayer{"77", "friend", "", OwnedTower::create(towertest::heroRecord("9001", "MenuB", 9))};
    battle();
    ASSERT_EQ(TowerSelect::towerIcon.size(), 4u);
    EXPECT_EQ(TowerSelect::ccb->path(), "ccbUI/towerbuild_4.ccbi");
    // Slots count from 1 here while towerIcon counts from 0, so assist slot 4 is towerIcon[3].
    // getTowerIndex() counts the same way, which leaves 0 free to mean that the id is not in the
    // row.
    EXPECT_EQ(TowerSelect::assistIndex, 4);
    EXPECT_TRUE(TowerSelect::towerIcon[3]->assist);
    EXPECT_EQ(TowerSelect::getTowerIndex("MenuLimit"), 3);
    EXPECT_EQ(TowerSelect::getTowerIndex("T0101"), 0);

    tapCell(anyFreeCell());
    ASSERT_TRUE(TowerSelect::isOpened());
    EXPECT_EQ(text(TowerSelect::towerIcon[0], "Price1"), "97");
    EXPECT_EQ(text(TowerSelect::towerIcon[3], "Price1"), "0");
    EXPECT_EQ(text(TowerSelect::towerIcon[3], "Price2"), "0");
    // The background named by BackColor alone, and the badge of the attack kind.
    for (const char* bg : {"T01", "T02", "T03", "T04", "T05"})
        EXPECT_EQ(visible(TowerSelect::towerIcon[0], bg), std::string(bg) == "T03") << bg;
    EXPECT_TRUE(visible(TowerSelect::towerIcon[0], "PhysicalType"));
    EXPECT_FALSE(visible(TowerSelect::towerIcon[1], "PhysicalType"));
    EXPECT_TRUE(visible(TowerSelect::towerIcon[1], "MageType"));
}

TEST_F(BuildMenu, APriceCellScalesBothLabelsUpAndTheAffordableLookFollowsTheGold)
{
    team({"MenuA", "MenuB"});
    // 60 gold lies between the two prices of the first icon, 54 on the price cell and 97 on a
    // plain one, so a single balance shows both looks.
    battle(31, 60);
    auto cell = anyFreeCell();
    priceCell(cell, 0.55);
    tapCell(cell);
    ASSERT_TRUE(TowerSelect::isOpened());
    const auto& a = TowerSelect::towerIcon[0];
    EXPECT_EQ(text(a, "Price1"), "54") << "97 x 0.55 = 53.35, taken up";
    // Both labels carry the same amount and only one is visible at a time: Price1 when the gold
    // suffices, Price2 when it does not. The text must therefore be right on both, whichever is
    // shown.
    EXPECT_EQ(text(a, "Price2"), "54");
    EXPECT_TRUE(visible(a, "Price1")) << "60 gold pays 54";
    EXPECT_FALSE(visible(a, "Price2"));
    EXPECT_FALSE(visible(a, "Mask"));
    TowerSelect::hideTowerSelect();

    // A plain cell: 97 is short, 60 is not; the mask dims what cannot be paid.
    tapCell(anyFreeCell(1));
    // The price belongs to the tapped cell and not to the icon: the same icon that read 54 reads
    // 97 again once the menu is opened on a plain cell.
    EXPECT_EQ(text(a, "Price1"), "97");
    EXPECT_TRUE(visible(a, "Price2"));
    EXPECT_FALSE(visible(a, "Price1"));
    EXPECT_TRUE(visible(a, "Mask"));
    const auto& b = TowerSelect::towerIcon[1];
    EXPECT_TRUE(visible(b, "Price1"));
    EXPECT_FALSE(visible(b, "Mask"));
    // A kill brings the gold to 100: the icon turns affordable while the menu stays open.
    Global::dieGetMoney(40, cell->getPosition());
    EXPECT_TRUE(visible(a, "Price1"));
    EXPECT_FALSE(visible(a, "Price2"));
    EXPECT_FALSE(visible(a, "Mask"));
}

TEST_F(BuildMenu, ATapBuildsPaysClosesAndStartsACooldownOfTowerCdSeconds)
{
    team({"MenuA", "MenuB"});
    battle(31, 500);
    auto cell = anyFreeCell();
    tapCell(cell);
    // The consumed gold is compared as a difference, so the check does not depend on what the
    // counter held before this build.
    const long long spent = GameData::mReq.data.jelly_consume_count;
    // The pointer is copied out of the list, so the icon can still be examined after the click has
    // closed the menu.
    auto icon = TowerSelect::towerIcon[0];
    icon->clickmage();
    ASSERT_TRUE(cell->getTower());
    EXPECT_EQ(cell->getTower()->towerID, "MenuA");
    EXPECT_EQ(cell->getTower()->getLevel(), 1);
    EXPECT_EQ(GameBattleMain::getGold(), 500 - 97);
    EXPECT_EQ(GameData::mReq.data.jelly_consume_count, spent + 97);
    EXPECT_FALSE(TowerSelect::isOpened());
    EXPECT_FALSE(icon->ready);
    ASSERT_TRUE(icon->ring);
    // The ring counts down: 100 is a cooldown that has just begun and 0 is one that has run out.
    EXPECT_EQ(icon->record()->percent, 100);

    // A cooling icon ignores taps without a sign.
    auto other = anyFreeCell(1);
    tapCell(other);
    icon->clickmage();
    EXPECT_FALSE(other->getTower());
    EXPECT_EQ(GameBattleMain::getGold(), 500 - 97);
    TowerSelect::hideTowerSelect();

    // 45 s: 450 ticks empty the ring, the next one finds it empty.
    ticks(449);
    EXPECT_FALSE(icon->ready);
    // One tick takes 0.1 s, which is 10/45 or about 0.222 percent of the ring. After 449 ticks
    // about 99.78 percent is gone and 0.22 is left, so the icon is still cooling. The tolerance
    // absorbs the rounding of 449 separate subtractions.
    EXPECT_NEAR(icon->record()->percent, 100 - 449 * 10.0 / 45, 1e-6);
    ticks(2);
    EXPECT_TRUE(icon->ready);
    EXPECT_FALSE(icon->ring);
    EXPECT_GT(icon->outlet("MageIcon")->getChildrenCount(), 0u) << "the cooldown's end effect";
}

TEST_F(BuildMenu, ShortGoldPlaysTheDisableEffectAndChangesNothing)
{
    team({"MenuA"});
    battle(31, 60);
    auto cell = anyFreeCell();
    tapCell(cell);
    auto icon = TowerSelect::towerIcon[0];
    // The children are counted before the click, so the test sees exactly one effect added and
    // later removed, whatever the node already holds.
    const size_t before = icon->outlet("Disable")->getChildrenCount();
    icon->clickmage();
    EXPECT_FALSE(cell->getTower());
    EXPECT_EQ(GameBattleMain::getGold(), 60);
    EXPECT_TRUE(icon->ready);
    EXPECT_TRUE(TowerSelect::isOpened());
    EXPECT_EQ(icon->outlet("Disable")->getChildrenCount(), before + 1);
    // The mark says why, in the player's language.
    auto word = std::dynamic_pointer_cast<engine::Label>(icon->outlet("Disable")->getChildren().back()->getChildByName("word"));
    ASSERT_TRUE(word);
    EXPECT_EQ(word->getString(), Global::getMessage("HintUiBattle_2"));
    // This fails if the lookup merely hands back the key, a case in which the comparison above
    // would still pass.
    EXPECT_NE(word->getString(), "HintUiBattle_2");
    tick(1.f);
    EXPECT_EQ(icon->outlet("Disable")->getChildrenCount(), before) << "gone when its timeline ends";
}

TEST_F(BuildMenu, ALimitOfTwoCountsDownToTheMarkThenBreaks)
{
    team({"MenuA", "MenuLimit"});
    battle();
    auto icon = TowerSelect::towerIcon[1];
    // createNum is the build limit, and 0 stands for no limit, so MenuA shows no counter at all.
    ASSERT_EQ(icon->record()->createNum, 2);
    EXPECT_EQ(TowerSelect::towerIcon[0]->record()->createNum, 0);
    EXPECT_FALSE(visible(TowerSelect::towerIcon[0], "TipBG"));
    struct Step {
        bool bg, number, mark, broken;
        const char* count;
    };
    // Each row is the look after 0, 1, 2 and 3 builds, with curNum going 2, 1, 0, -1. The second
    // build uses up the limit and swaps the number for the mark. The third still goes through and
    // is the one that breaks it.
    const Step steps[] = {{true, true, false, false, "2"},
                          {true, true, false, false, "1"},
                          {true, false, true, false, ""},
                          {false, false, false, true, ""}};
    for (int i = 0; i < 4; ++i) {
        const auto& s = steps[i];
        EXPECT_EQ(visible(icon, "TipBG"), s.bg) << i;
        EXPECT_EQ(visible(icon, "TipNumberZero"), s.number) << i;
        EXPECT_EQ(visible(icon, "Tipgantanhao"), s.mark) << i;
        EXPECT_EQ(visible(icon, "Tipposui"), s.broken) << i;
        // The last two rows hold an empty count that is never compared, because the number is
        // hidden there.
        if (s.number) {
            EXPECT_EQ(text(icon, "TipNumberZero"), s.count) << i;
        }
        // The fourth row is only looked at. Leaving here makes three builds in all, which is why
        // curNum ends at 2 - 3 = -1.
        if (i == 3)
            break;
        auto cell = anyFreeCell();
        tapCell(cell);
        icon->clickmage();
        ASSERT_TRUE(cell->getTower()) << i;
        // The cooldown has to run out before the next round, since a cooling icon ignores the
        // click and the counter would stay where it is.
        ticks(12);
        ASSERT_TRUE(icon->ready);
    }
    EXPECT_EQ(icon->record()->curNum, -1);
    // A reset works on the icons already in the row: the pointer taken at the start sees its count
    // back at the limit of 2 and the number shown again.
    TowerSelect::reset();
    EXPECT_EQ(icon->record()->curNum, 2);
    EXPECT_TRUE(visible(icon, "TipNumberZero"));
}

TEST_F(BuildMenu, TheAssistBuildsItsOwnRecordForFreeOnceUntilRestart)
{
    // The player owns the same hero at level 1; the friend's is level 9.
    team({"MenuB"});
    // The record is kept in a variable so that the tower's owner can be compared by identity
    // further down. An equal-looking copy would not pass.
    auto friends = OwnedTower::create(towertest::heroRecord("9001", "MenuB", 9));
    PlayerData::mAssistPlayer = AssistPlayer{"77", "friend", "", friends};
    // With no gold at all, a price above 0 would stop the build, so the build itself proves that
    // the assist is free.
    battle(31, 0);
    ASSERT_EQ(TowerSelect::towerIcon.size(), 2u);
    auto cell = anyFreeCell();
    tapCell(cell);
    auto assist = TowerSelect::towerIcon[1];
    EXPECT_TRUE(visible(assist, "Price2")) << "its look follows its computed price";
    assist->clickmage();
    ASSERT_TRUE(cell->getTower());
    EXPECT_EQ(cell->getTower()->owned, friends) << "the friend's hero, not the player's own";
    EXPECT_EQ(cell->getTower()->ID, "9001");
    EXPECT_EQ(GameBattleMain::getGold(), 0);
    // Outlets count from 1, so TowerBuild2 is the slot of towerIcon[1]. It disappears after the
    // assist's single build while the hero's slot stays, and a reset brings it back for the next
    // run.
    auto slot = TowerSelect::ccb->outlet("TowerBuild2");
    EXPECT_FALSE(slot->isVisible());
    EXPECT_TRUE(TowerSelect::ccb->outlet("TowerBuild1")->isVisible());
    TowerSelect::reset();
    EXPECT_TRUE(slot->isVisible());
}

TEST_F(BuildMenu, AnEarlyWaveCutsRunningCooldownsAndThePauseHoldsThemUnlessOverridden)
{
    team({"MenuA"});
    battle();
    tapCell(anyFreeCell());
    auto icon = TowerSelect::towerIcon[0];
    icon->clickmage();
    // 40 % skipped: floor(25 x 0.4) = 10 s of a 45 s cooldown.
    TowerSelect::clickNextWave(40);
    // No tick has run since the build, so the ring starts from 100. Ten seconds of 45 are 22.22
    // percent, which leaves about 77.78.
    EXPECT_NEAR(icon->record()->percent, 100 - 1000.0 / 45, 1e-9);
    const double before = icon->record()->percent;

    ASSERT_TRUE(GameScene::gamePause());
    ticks(10);
    EXPECT_EQ(icon->record()->percent, before) << "the rings stand still while paused";
    TowerSelect::setBuildTower(true);
    ticks(10);
    EXPECT_LT(icon->record()->percent, before) << "the override keeps them running";
    // The override and the pause are both taken back, so that neither is left on when the test
    // ends.
    TowerSelect::setBuildTower(false);
    GameScene::gameResume();
}

// The row stands above the cell, or below it where the row above would leave the screen (the two
// top rows), pushed inward at the sides: its whole frame stays inside the design area.
TEST_F(BuildMenu, TheRowOpensInwardSoItsWholeFrameStaysInsideTheScreen)
{
    team({"MenuA", "MenuB", "MenuLimit"});
    battle();
    const float h = Global::gridHeight;
    struct Case {
        int column, row;
    };
    // The cases take the outer columns 1 and 8, the middle columns 4 and 5, the bottom row 1, and
    // rows 10, 11 and 12 on both sides of the change from above to below.
    for (const Case c : {Case{8, 5}, Case{1, 6}, Case{4, 11}, Case{5, 7}, Case{1, 10}, Case{8, 11}, Case{8, 1}, Case{5, 12}}) {
        // A grid key is column + row x 10, so (8, 5) is 58 and (5, 12) is 125. Keys stay distinct
        // because columns remain below 10.
        auto grid = GridTable.find(c.column + c.row * 10);
        ASSERT_TRUE(grid);
        // The chosen cell may be of another type on this map, so it is made a build cell. Setting
        // clickGrid then does what a tap would have done, because the menu opens for that cell.
        grid->setGridType(Grid::TYPE_Build);
        TouchLayer::clickGrid = grid;
        TowerSelect::showTowerSelect();
        const auto at = TowerSelect::mInstance->getPosition();
        // Grid positions lack the offset of the design area, while the menu's position includes
        // it, so the offset is added before the two are compared.
        const float cx = grid->positionX + Global::diffX;
        const float cy = grid->positionY + Global::diffY;
        for (const auto& part : TowerSelect::ccb->node()->getChildren()) {
            // Hidden parts may lie outside the screen without harm, so only visible ones are
            // measured, each with its own frame.
            if (!part->isVisible())
                continue;
            const auto area = dimmed::worldArea(*part);
            EXPECT_GE(area.getMinX(), 0.f) << c.column << "," << c.row << " " << part->getName();
            EXPECT_LE(area.getMaxX(), Global::winSize.width) << c.column << "," << c.row << " " << part->getName();
            EXPECT_GE(area.getMinY(), 0.f) << c.column << "," << c.row << " " << part->getName();
            EXPECT_LE(area.getMaxY(), Global::winSize.height) << c.column << "," << c.row << " " << part->getName();
        }
        // Column 5 leaves room on both sides, so the row is centred on the cell there with no push
        // inward.
        if (c.column == 5) {
            EXPECT_FLOAT_EQ(at.x, cx);
        }
        // The row's own offset (2 cells + 20) puts it 1 cell + 20 above, or below at the top.
        const float rowY = at.y + 2 * h + 20;
        // With h = 80 the row stands 100 above the cell's centre, or 60 below it from row 11 on.
        // For the menu's own position this means cy - h in the first case and cy - 3h in the
        // second.
        EXPECT_FLOAT_EQ(rowY - cy, c.row >= 11 ? -h + 20 : h + 20) << c.row;
        EXPECT_TRUE(TowerSelect::chooseEff->node()->isVisible());
        EXPECT_TRUE(TowerSelect::hideTowerSelect());
        EXPECT_FALSE(TowerSelect::hideTowerSelect()) << "already closed";
    }
}

TEST_F(BuildMenu, TheBuffCellPromptShowsForItsAttackKindAndForKindsAboveTwo)
{
    team({"MenuA", "MenuB"});
    battle();
    const auto& physical = TowerSelect::towerIcon[0];
    const auto& magic = TowerSelect::towerIcon[1];
    // The kinds are applied in turn to the same icons, so a call must also take back the previous
    // prompt: going from 1 to 2 hides the physical one and shows the magic one.
    for (int t : {0, 1, 2, 3, 7}) {
        physical->refreshRoadEffect(t);
        magic->refreshRoadEffect(t);
        EXPECT_EQ(physical->prompt->isVisible(), t == 1 || t > 2) << t;
        EXPECT_EQ(magic->prompt->isVisible(), t == 2 || t > 2) << t;
    }
}

TEST_F(BuildMenu, MenuBuildsJudgeTheBuildLimitsOfTheMissionsAndTheBonus)
{
    team({"MenuB", "MenuLimit"});
    battle();
    // Tollgate 31's second bonus lets MenuLimit be built twice.
    ASSERT_EQ(Bonus::bonuses.size(), 3u);
    auto& limit = *Bonus::bonuses[1];
    ASSERT_EQ(limit.getType(), 5);
    EXPECT_EQ(limit.getFlag(), Mission::Holding);
    EXPECT_EQ(limit.getShowPercent(), "0/2");
    // Three kinds of rule meet the same builds: at most two builds of any hero, at most one of
    // MenuLimit, and none of MenuB.
    Mission::missions = {std::make_shared<Mission>("TG009", "2", ""), std::make_shared<Mission>("TG010", "MenuLimit", "1"),
                         std::make_shared<Mission>("TG013", "MenuB", "")};
    // These references are valid only while the static list owns the missions, so they must not be
    // used once the list has been replaced or reset.
    auto& any = *Mission::missions[0];
    auto& once = *Mission::missions[1];
    auto& notB = *Mission::missions[2];
    // The dialog is shown first because failureMark reads its layout. The marks count from 1, so
    // Failure1 belongs to missions[0].
    Condition::showMissionDetail();
    auto failureMark = [](int slot) { return Condition::getLayout()->outlet("Failure" + std::to_string(slot))->isVisible(); };

    auto b = TowerSelect::towerIcon[0];
    auto limited = TowerSelect::towerIcon[1];
    // A failed ASSERT leaves only this lambda and the test goes on. The final ticks wait out the
    // cooldown, so the next call finds its icon ready again.
    auto buildWith = [&](const TowerSelect::TowerIconPtr& icon) {
        ASSERT_TRUE(icon->ready);
        auto cell = anyFreeCell();
        tapCell(cell);
        icon->clickmage();
        ASSERT_TRUE(cell->getTower());
        ticks(15);
    };
    // A tower the map or a seal places is no build.
    TowerMng::createTower("MenuLimit", {}, anyFreeCell(), 1, true);
    EXPECT_EQ(limit.getShowPercent(), "0/2");

    buildWith(limited);
    EXPECT_EQ(limit.getShowPercent(), "1/2");
    // Reaching a limit does not break it: 1/1 still holds, and only the next build of MenuLimit
    // fails the mission.
    EXPECT_EQ(once.getShowPercent(), "1/1");
    EXPECT_EQ(any.getShowPercent(), "1/2");
    for (const auto* m : {&any, &once, &notB})
        EXPECT_EQ(m->getFlag(), Mission::Holding) << m->getID();

    buildWith(b);
    EXPECT_EQ(limit.getShowPercent(), "1/2") << "another hero does not count";
    EXPECT_EQ(once.getShowPercent(), "1/1");
    EXPECT_EQ(any.getShowPercent(), "2/2");
    EXPECT_EQ(any.getFlag(), Mission::Holding);
    EXPECT_EQ(notB.getFlag(), Mission::Failed);
    EXPECT_TRUE(failureMark(3)) << "the dialog row is refreshed";
    EXPECT_FALSE(failureMark(2));

    buildWith(limited);
    EXPECT_EQ(limit.getShowPercent(), "2/2");
    EXPECT_EQ(limit.getFlag(), Mission::Holding);
    EXPECT_EQ(once.getFlag(), Mission::Failed);
    EXPECT_EQ(any.getFlag(), Mission::Failed) << "a third build breaks a limit of two";
    EXPECT_TRUE(failureMark(1) && failureMark(2));
    EXPECT_EQ(Bonus::judgeBonusStar()[1], 0) << "still holding counts as achieved";

    // The third build goes beyond 2/2 and fails the bonus, so its star flag turns from 0 to 1: in
    // these flags 0 means achieved. The icon still builds past its own limit, which is what lets
    // the count get this far.
    buildWith(limited);
    EXPECT_EQ(limit.getShowPercent(), "3/2");
    EXPECT_EQ(limit.getFlag(), Mission::Failed);
    EXPECT_EQ(Bonus::judgeBonusStar()[1], 1);
    buildWith(limited);
    EXPECT_EQ(limit.getShowPercent(), "3/2") << "a failed bonus is judged no more";
    Mission::reset();
}

TEST_F(BuildMenu, TheHeroRulesOfTheLimitKindsAndABonusWonBefore)
{
    team({"MenuA"});
    battle();
    struct Case {
        const char* id;
        const char* p1;
        const char* p2;
        const char* built;
        int answer;
    };
    // An answer of 0 means the rule was judged and still holds, Failed that this build broke it,
    // and -1 that there was nothing to judge. TG012 accepts only its two heroes, TG013 rejects its
    // hero, TG014 accepts C and rejects its second hero B, and TG010 ignores heroes other than its
    // own.
    const Case cases[] = {
        {"TG012", "A", "B", "B", 0}, {"TG012", "A", "B", "C", Mission::Failed},
        {"TG013", "A", "", "B", 0},  {"TG013", "A", "", "A", Mission::Failed},
        {"TG014", "A", "B", "C", 0}, {"TG014", "A", "B", "B", Mission::Failed},
        {"TG010", "A", "1", "B", 0}, {"TG002", "", "", "A", -1},
    };
    for (const auto& c : cases) {
        Mission mission(c.id, c.p1, c.p2);
        EXPECT_EQ(mission.judgeTowerUseMission(c.built), c.answer) << c.id << " " << c.built;
        if (c.answer == Mission::Failed) {
            // Judging changes the mission, so the order counts: the first call breaks it and the
            // second finds it already closed and answers -1.
            EXPECT_EQ(mission.judgeTowerUseMission(c.built), -1) << c.id << ": failed is final";
        }
    }
    // Won in an earlier victory: achieved from the start and never broken.
    Bonus won("Bonus5", "MenuA", "0");
    // The bonus is copied into the list, so initBonus() marks only the copy as won. The local
    // object stays fresh and later shows that the same build does break it.
    Bonus::bonuses = {std::make_shared<Bonus>("Bonus2", "", ""), std::make_shared<Bonus>(won), std::make_shared<Bonus>("Bonus4", "", "")};
    // A 0 marks a bonus as already won, so only the middle one starts as achieved, and the same
    // three flags come out again at the end.
    Bonus::initBonus({1, 0, 1});
    EXPECT_EQ(Bonus::bonuses[0]->getFlag(), 0);
    EXPECT_EQ(Bonus::bonuses[1]->getFlag(), Mission::Achieved);
    Bonus::judgeTowerUseComplete("MenuA");
    EXPECT_EQ(Bonus::bonuses[1]->getFlag(), Mission::Achieved);
    EXPECT_EQ(won.judgeTowerUseMission("MenuA"), Mission::Failed) << "the same bonus not won before";
    EXPECT_EQ(Bonus::judgeBonusStar(), (StarFlags{1, 0, 1}));
}

}  // namespace
