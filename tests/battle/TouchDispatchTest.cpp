// The battle's touch dispatch over a real battle: the debounce, the menus, slide upgrades, skill
// aiming from a level-3 tower, monster focus, the background's forbidden mark, the interface
// layer's blocking while paused, and the skill aim's pictures and validity.
#include "Block/BlockMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/Equip.hpp"
#include "battle/GameMap.hpp"
#include "tests/battle/BattleHudSupport.hpp"

#include <gtest/gtest.h>

namespace {

using battletest::BattleHudTest;

// Drives TouchLayer's began, moved and ended handlers directly, with a clock the tests advance
// themselves. battle() comes first in a test: the cell helpers read GridTable and GameMap, which
// have to hold the map of the battle entered.
class TouchDispatch : public BattleHudTest {
protected:
    // Free build cells away from the top and bottom rows.
    std::vector<GridPtr> buildCells(size_t n)
    {
        // Takes the first n fitting cells from rows 3 to 10 and returns fewer if the map has no
        // more, so callers that index the result rely on the map having enough. The margin leaves
        // room to drag a cell or two upwards without touching the top row, which cancels an aim.
        std::vector<GridPtr> cells;
        for (const auto& grid : GridTable)
            if (grid && grid->getGridType() == Grid::TYPE_Build && grid->gridY > 2 && grid->gridY < 11 &&
                cells.size() < n)
                cells.push_back(grid);
        return cells;
    }
    // A level-3 tower wearing the helmet whose active skill the fixture adds.
    static TowerPtr aimingTower(const GridPtr& cell)
    {
        // Three pieces are worn, because the skill that a drag aims needs the helmet, and the
        // tower is created at level 3 outright instead of being upgraded.
        OwnedTower::Items items{Equip::createLocal("1B1S1T1", 0), Equip::createLocal("1B2S1T1", 0),
                                Equip::createLocal("1B3S1T1", 0)};
        return TowerMng::createTower("T0101", items, cell, 3, false);
    }
    // First road cell of path 1 between rows 2 and 11. It is null if there is none, so callers
    // assert it before use.
    GridPtr roadCell()
    {
        for (int id : GameMap::mPathArray[1])
            if (auto grid = GridTable.find(id); grid && grid->getGridType() == Grid::TYPE_Road && grid->gridY > 1 &&
                                               grid->gridY < 12)
                return grid;
        return nullptr;
    }
    // A tap through the dispatcher: began, then ended at the same point.
    void tap(engine::Vec2 at)
    {
        tapMap(at);
        // Half a second is well past the 0.1 second debounce; without it the next tap in a test
        // would be swallowed.
        advanceClock(0.5);
    }
    void battle()
    {
        enter(2, 20);
        play();
        // Enough gold that a refused build or upgrade cannot be put down to its price.
        GameBattleMain::setGold(100000);
    }
};

// Taps at 0, 0.05, 0.08 and 0.28 seconds. The first opens the menu, the second closes it but opens
// nothing, the third falls within 0.1 seconds of the first and is ignored, and the last counts
// again. Ignored taps still return true, so the layers behind do not react to them.
TEST_F(TouchDispatch, ASecondTapWithinATenthOfASecondIsClaimedAndDoesNothing)
{
    battle();
    const auto cell = buildCells(1).at(0)->getPosition();
    EXPECT_TRUE(TouchLayer::onTouchBegan(cell));
    TouchLayer::onTouchEnded(cell);
    EXPECT_TRUE(TowerSelect::isOpened());
    advanceClock(0.05);
    EXPECT_TRUE(TouchLayer::onTouchBegan(cell)) << "claimed";
    TouchLayer::onTouchEnded(cell);
    EXPECT_FALSE(TowerSelect::isOpened()) << "it closed the menu and opened nothing";
    advanceClock(0.03);
    EXPECT_TRUE(TouchLayer::onTouchBegan(cell));
    TouchLayer::onTouchEnded(cell);
    EXPECT_FALSE(TowerSelect::isOpened()) << "within 0.1 s of the last accepted tap: still ignored";
    advanceClock(0.2);
    TouchLayer::onTouchBegan(cell);
    TouchLayer::onTouchEnded(cell);
    EXPECT_TRUE(TowerSelect::isOpened());
}

TEST_F(TouchDispatch, ATapWhileTheBuildMenuIsOpenOnlyClosesIt)
{
    battle();
    const auto cell = buildCells(1).at(0)->getPosition();
    tap(cell);
    EXPECT_TRUE(TowerSelect::isOpened());
    // The cell could be built on, and the debounce has long passed, so a tap that did not stop at
    // closing would open the menu again at once. The third tap shows that it opens once the menu
    // is gone.
    tap(cell);
    EXPECT_FALSE(TowerSelect::isOpened());
    tap(cell);
    EXPECT_TRUE(TowerSelect::isOpened());
}

// With the tower menu open, the tower tapped decides: its own closes the menu, another one takes
// the menu over in a single tap. clickTowerGrid tells which tower it now belongs to.
TEST_F(TouchDispatch, TowerMenuTapsCloseOnTheSameTowerAndMoveToAnother)
{
    battle();
    const auto cells = buildCells(2);
    auto a = TowerMng::createTower("T0101", {}, cells[0], 1, false);
    auto b = TowerMng::createTower("T0101", {}, cells[1], 1, false);
    ASSERT_TRUE(a && b);
    tap(cells[0]->getPosition());
    EXPECT_TRUE(TowerSell::isOpened());
    tap(cells[0]->getPosition());
    EXPECT_FALSE(TowerSell::isOpened());
    tap(cells[0]->getPosition());
    tap(cells[1]->getPosition());
    EXPECT_TRUE(TowerSell::isOpened());
    EXPECT_EQ(TowerSell::clickTowerGrid, cells[1]);
}

// A slide is judged when the finger lifts, without any move in between. One tower per level stands
// on its own cell, so the upgrades do not influence each other, and in no case may the slide be
// taken for a tap and open the menu.
TEST_F(TouchDispatch, ASlideUpUpgradesLevelsOneAndTwoButNotThree)
{
    battle();
    const auto cells = buildCells(3);
    const float half = Global::gridHeight / 2;
    for (int level = 1; level <= 3; ++level) {
        auto tower = TowerMng::createTower("T0101", {}, cells[static_cast<size_t>(level - 1)], level, false);
        ASSERT_TRUE(tower);
        tick(2.f);
        const auto from = cells[static_cast<size_t>(level - 1)]->getPosition();
        TouchLayer::onTouchBegan(from);
        // The touch starts at the cell's centre, so half a height plus 2 ends just outside its
        // upper edge, the shortest kind of slide that should count.
        TouchLayer::onTouchEnded({from.x, from.y + half + 2});
        tick(2.f);
        EXPECT_EQ(tower->getLevel(), level < 3 ? level + 1 : 3) << level;
        EXPECT_FALSE(TowerSell::isOpened()) << level;
        advanceClock(0.5);
    }
}

// One touch goes through aiming, back to its own cell, aiming again and cancelling. The aim lives
// in SkillControl's statics and the finger's place in ptNow, and both must be empty at the end.
TEST_F(TouchDispatch, ADragFromALevelThreeTowerAimsAndTheTopRowCancels)
{
    battle();
    const auto cells = buildCells(1);
    auto tower = aimingTower(cells[0]);
    ASSERT_TRUE(tower);
    ASSERT_TRUE(tower->getSkill()) << "a level-3 tower has an active skill";
    const auto own = cells[0]->getPosition();
    const engine::Vec2 beside{own.x, own.y + Global::gridHeight};
    TouchLayer::onTouchBegan(own);
    TouchLayer::onTouchMoved(beside);
    EXPECT_TRUE(SkillControl::useSkillFlag);
    EXPECT_EQ(TouchLayer::ptNow, beside);
    TouchLayer::onTouchMoved(own);
    // The result depends on the skill: area skills, with range type 1, may be aimed at the tower's
    // own cell, others drop the aim there. The comparison covers both.
    EXPECT_EQ(SkillControl::useSkillFlag, SkillControl::targetRangeType == 1)
        << "back on its own cell ends the aim unless it is an area skill";
    // Aims afresh, since the aim may have ended a moment ago and a cancel would then have nothing
    // to cancel.
    TouchLayer::onTouchMoved(beside);
    // The middle of row 12, as rows are counted from 1 and row 12 spans 11 to 12 cell heights.
    TouchLayer::onTouchMoved({own.x, 11.5f * Global::gridHeight});
    EXPECT_FALSE(SkillControl::useSkillFlag) << "the top row cancels";
    EXPECT_FALSE(SkillControl::rangeSprite || SkillControl::selectSprite);
    // The finger lifts over a spot that was a valid aim before. As the touch was cancelled, this
    // neither fires nor opens the tower's menu.
    TouchLayer::onTouchEnded(beside);
    EXPECT_FALSE(TowerSell::isOpened()) << "the rest of a cancelled touch is ignored";
    EXPECT_FALSE(TouchLayer::ptNow);
}

TEST_F(TouchDispatch, StoppingTheBattleMidDragCancelsTheAim)
{
    battle();
    const auto cells = buildCells(1);
    ASSERT_TRUE(aimingTower(cells[0]));
    const auto own = cells[0]->getPosition();
    TouchLayer::onTouchBegan(own);
    TouchLayer::onTouchMoved({own.x, own.y + Global::gridHeight});
    ASSERT_TRUE(SkillControl::useSkillFlag);
    GameScene::gamePause();
    // The aim is checked after the next move of the finger, which finds the battle stopped and
    // clears both the aim and ptNow.
    TouchLayer::onTouchMoved({own.x, own.y + 2 * Global::gridHeight});
    EXPECT_FALSE(SkillControl::useSkillFlag);
    EXPECT_FALSE(TouchLayer::ptNow);
}

// Focus is set when the touch begins; no end is sent here. clickFlag holds the kind of target, 1
// for a monster and 0 for none, and has to agree with nowMonsterUUID and with the Target child on
// the monster's armature.
TEST_F(TouchDispatch, AMonsterTapFocusesItAndASecondClearsTheFocus)
{
    battle();
    auto road = roadCell();
    ASSERT_TRUE(road);
    auto monster = MonsterManager::spawnMonsterWithPosition("M00101", "B", 1, 1, road->getPosition(), 1, 1);
    ASSERT_TRUE(monster);
    EXPECT_TRUE(TouchLayer::onTouchBegan(monster->getPosition()));
    EXPECT_EQ(MonsterManager::nowMonsterUUID, monster->UUID);
    EXPECT_EQ(GameScene::clickFlag, 1);
    EXPECT_TRUE(monster->mDisplay->getArmature()->getChildByName("Target"));
    advanceClock(0.5);
    EXPECT_TRUE(TouchLayer::onTouchBegan(monster->getPosition()));
    EXPECT_FALSE(MonsterManager::nowMonsterUUID);
    EXPECT_EQ(GameScene::clickFlag, 0);
    EXPECT_FALSE(monster->mDisplay->getArmature()->getChildByName("Target"));
}

// Monster and obstacle share one focus but are marked differently: the monster carries its own
// Target child, while obstacles use a single effect in Global that is moved to them. Changing over
// has to remove the first and place the second.
TEST_F(TouchDispatch, AFocusMovedToAnObstacleLeavesTheMonsterUnmarked)
{
    battle();
    auto road = roadCell();
    ASSERT_TRUE(road);
    auto monster = MonsterManager::spawnMonsterWithPosition("M00101", "B", 1, 1, road->getPosition(), 1, 1);
    ASSERT_TRUE(monster);
    const auto cell = buildCells(1).at(0);
    // The obstacle is placed by its cell's lower left corner, hence the minus one: a cell in
    // column 3 starts two widths from the left.
    auto block = BlockMng::createOneBlock(static_cast<float>(cell->gridX - 1) * Global::gridWidth,
                                          static_cast<float>(cell->gridY - 1) * Global::gridHeight, "Level1_1x1ob1",
                                          cell, 0);
    ASSERT_TRUE(block && block->getCanBeAttacked());
    tap(monster->getPosition());
    ASSERT_EQ(MonsterManager::nowMonsterUUID, monster->UUID);
    ASSERT_TRUE(monster->mDisplay->getArmature()->getChildByName("Target"));
    tap(block->getPosition());
    EXPECT_EQ(BlockMng::nowBlock, block);
    EXPECT_EQ(GameScene::clickFlag, 2);
    EXPECT_FALSE(MonsterManager::nowMonsterUUID) << "one focus at a time";
    EXPECT_FALSE(monster->mDisplay->getArmature()->getChildByName("Target"));
    ASSERT_TRUE(Global::mBlockTargetEff);
    EXPECT_TRUE(Global::mBlockTargetEff->isVisible());
    EXPECT_EQ(Global::mBlockTargetEff->getPosition(), block->getPosition());
}

// The mark and its sound are the background's answer to a touch nobody claimed. The tap on a build
// cell at the end is claimed by the menu, so the count of error sounds stays at 1.
TEST_F(TouchDispatch, AnEmptyRoadTapShowsTheForbiddenMarkWithTheErrorSound)
{
    battle();
    auto road = roadCell();
    ASSERT_TRUE(road);
    tap(road->getPosition());
    ASSERT_TRUE(BackgroundLayer::getForbidMark());
    EXPECT_TRUE(BackgroundLayer::getForbidMark()->isVisible());
    EXPECT_EQ(BackgroundLayer::getForbidMark()->getPosition(), road->getPosition());
    EXPECT_EQ(played("sound/Common_S_Error.mp3"), 1);
    tick(1.f);
    EXPECT_FALSE(BackgroundLayer::getForbidMark()->isVisible()) << "hidden when its timeline ends";
    tap(buildCells(1).at(0)->getPosition());
    EXPECT_EQ(played("sound/Common_S_Error.mp3"), 1) << "a claimed touch gives no feedback";
}

// A box passes through two lists: mTreasures while it lies on the field, mBoxList while it is
// being collected, and then it counts in collectedBoxes. Three boxes are allowed for the battle,
// and the test uses them up to see a fourth refused.
TEST_F(TouchDispatch, RoadTapsCollectTheBoxesUnderTheFingerAndAnyBoxOnTheFieldSilencesTheMark)
{
    battle();
    const auto& path = GameMap::mPathArray[1];
    std::vector<GridPtr> roads;
    for (int id : path)
        if (auto grid = GridTable.find(id); grid && grid->getGridType() == Grid::TYPE_Road && grid->gridY > 1 &&
                                           grid->gridY < 12)
            roads.push_back(grid);
    ASSERT_GE(roads.size(), 6u);
    NormalDrop::create(1, 3, std::nullopt);
    NormalDrop::dropOneBoxByStar(roads[0]->getPosition(), 3);
    // Dropped at the same point as the first, so that one tap lies on both.
    NormalDrop::dropOneBoxByStar(roads[0]->getPosition(), 2);
    ASSERT_EQ(NormalDrop::mTreasures.size(), 2u);
    const auto boxAt = NormalDrop::mTreasures[0]->node()->getPosition();

    // A tap on the two overlapping boxes takes both, claimed.
    EXPECT_TRUE(TouchLayer::onTouchBegan(boxAt));
    TouchLayer::onTouchEnded(boxAt);
    EXPECT_TRUE(NormalDrop::mTreasures.empty());
    EXPECT_EQ(NormalDrop::mBoxList.size(), 2u);
    // Collecting takes time; the boxes have left the field already but are counted once this has
    // run.
    tick(1.2f);
    EXPECT_TRUE(NormalDrop::mBoxList.empty());
    EXPECT_EQ(NormalDrop::collectedBoxes(), 2);
    EXPECT_EQ(GameBattleMain::label("Box")->getString(), "2");

    // With a box elsewhere an empty road tap is claimed and shows nothing; the box stays.
    advanceClock(0.5);
    NormalDrop::dropOneBoxByStar(roads[0]->getPosition(), 1);
    // Taken as a starting count, so the check below sees just the sound this tap would add.
    const int errors = played("sound/Common_S_Error.mp3");
    const auto far = roads.back()->getPosition();
    tapMap(far);
    EXPECT_EQ(played("sound/Common_S_Error.mp3"), errors);
    advanceClock(0.5);
    EXPECT_TRUE(TouchLayer::onTouchBegan(far));
    TouchLayer::onTouchEnded(far);
    EXPECT_EQ(NormalDrop::mTreasures.size(), 1u);
    // Left alone it collects itself a second after it showed.
    tick(2.3f);
    EXPECT_TRUE(NormalDrop::mTreasures.empty());
    EXPECT_EQ(NormalDrop::collectedBoxes(), 3);
    // Two were tapped and one collected itself, which makes three; a further drop puts nothing on
    // the field.
    NormalDrop::dropOneBoxByStar(roads[0]->getPosition(), 1);
    EXPECT_TRUE(NormalDrop::mTreasures.empty()) << "the server gave three";
}

// While the debuff waits for taps, a touch on the tower goes to it and not to the menu. This holds
// for the fourth tap too, the one that frees the tower; the fifth opens the menu.
TEST_F(TouchDispatch, TapsOnATowerUnderATapRemovedDebuffShortenItAndOpenNoMenu)
{
    battle();
    const auto cell = buildCells(1).at(0);
    auto tower = TowerMng::createTower("T0101", {}, cell, 1, false);
    ASSERT_TRUE(tower && tower->buff);
    tower->buff->propChange("snow", "Snowman", -1, 600, 0, "", "");
    ASSERT_TRUE(tower->buff->isNeedBuffClick());
    for (int i = 0; i < 4; ++i) {
        tap(cell->getPosition());
        EXPECT_FALSE(TowerSell::isOpened()) << "tap " << i + 1;
    }
    EXPECT_FALSE(tower->buff->isNeedBuffClick()) << "four taps free it";
    tap(cell->getPosition());
    EXPECT_TRUE(TowerSell::isOpened());
}

// While the battle is paused, the interface layer takes the tap before the map sees it. The click
// sound shows who took it, and the missing error sound shows that it did not fall through to the
// background.
TEST_F(TouchDispatch, WhilePausedTheInterfaceLayerTakesTouchesWithAClick)
{
    battle();
    GameScene::gamePause();
    tap(buildCells(1).at(0)->getPosition());
    EXPECT_FALSE(TowerSelect::isOpened());
    EXPECT_EQ(played("music/Common_S_Clik.mp3"), 1);
    EXPECT_EQ(played("sound/Common_S_Error.mp3"), 0);
}

TEST_F(TouchDispatch, ARestartReplacesTheBackgroundPicture)
{
    battle();
    // Held by a shared pointer, so the old picture stays alive over the restart and its parent can
    // be asked afterwards.
    auto first = BackgroundLayer::getPicture();
    GameScene::restartGame();
    auto second = BackgroundLayer::getPicture();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->getParent()) << "the old picture went";
    int pictures = 0;
    // The map is left out of the count because it hangs on the same layer. More than one sprite
    // would mean that pictures pile up with each restart.
    for (const auto& child : BackgroundLayer::mInstance->getChildren())
        pictures += std::dynamic_pointer_cast<engine::Sprite>(child) != nullptr && child != GameMap::mInstance;
    EXPECT_EQ(pictures, 1);
}

TEST_F(TouchDispatch, TheSwitchesOfTheLessonsStopMenusAndSlidesUntilTheNextBattleStarts)
{
    battle();
    // Switched off after the battle has started, because the start turns both switches back on.
    TouchLayer::setUpgradeEnable(false);
    TouchLayer::setSlideEnabled(false);
    const auto cells = buildCells(2);
    tap(cells[0]->getPosition());
    EXPECT_FALSE(TowerSelect::isOpened());
    auto tower = TowerMng::createTower("T0101", {}, cells[1], 1, false);
    const auto from = cells[1]->getPosition();
    TouchLayer::onTouchBegan(from);
    // A full cell upwards, well beyond what upgrades a level 1 tower in the slide test, so the
    // level staying at 1 is due to the switch.
    TouchLayer::onTouchEnded({from.x, from.y + Global::gridHeight});
    tick(2.f);
    EXPECT_EQ(tower->getLevel(), 1);

    // Left off by a lesson, they stay off through the restart's preparation; the battle's start puts
    // them back, so no battle starts with its menus and slides dead.
    GameScene::restartGame();
    EXPECT_FALSE(TouchLayer::isUpgradeEnabled());
    EXPECT_FALSE(TouchLayer::isSlideEnabled());
    play();
    EXPECT_TRUE(TouchLayer::isUpgradeEnabled());
    EXPECT_TRUE(TouchLayer::isSlideEnabled());
    advanceClock(0.5);
    tap(cells[0]->getPosition());
    EXPECT_TRUE(TowerSelect::isOpened());
}

// Uses the touch fixture's helpers but mostly calls SkillControl directly, without a finger in
// between.
class SkillAim : public TouchDispatch {};

// "Error" goes in front of the extension. A name that already has it is left alone, so applying
// the rule twice does no harm, and one without an extension comes back unchanged.
TEST_F(SkillAim, InvalidFormsOfThePicturesAreSpeltAsTheSheetHasThem)
{
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"skillRange.png", "skillRangeError.png"}, {"skillRangeError.png", "skillRangeError.png"},
             {"x.png", "xError.png"}, {"noExtension", "noExtension"}})
        EXPECT_EQ(SkillControl::errorForm(from), to);
}

TEST_F(SkillAim, AnAimBeyondTheRangeIsInvalidFiresNothingAndLeavesNoMarks)
{
    battle();
    const auto cells = buildCells(1);
    auto tower = aimingTower(cells[0]);
    ASSERT_TRUE(tower && tower->getSkill());
    // Set by hand, as no touch began that would have recorded the tower's cell.
    TouchLayer::clickGrid = cells[0];
    SkillControl::showRange(cells[0]->getPosition());
    ASSERT_TRUE(SkillControl::useSkillFlag);
    SkillControl::rangeShow = 1;
    // Lets the skill count on towers, so that the tower's own cell further down is a valid aim.
    SkillControl::effectTower = 1;
    // 200 units beyond the range straight above the tower, so distance alone makes the aim
    // invalid.
    const engine::Vec2 far{cells[0]->positionX, cells[0]->positionY + static_cast<float>(SkillControl::range) + 200};
    SkillControl::showSelectRange(far);
    EXPECT_FALSE(SkillControl::inRangeFlag);
    EXPECT_EQ(SkillControl::rangeFrame, "skillRangeError.png");
    SkillControl::useSkill(far.x, far.y);
    EXPECT_FALSE(SkillControl::useSkillPoint) << "an invalid aim fires nothing";
    // Validity is worked out anew for each point: back on the tower, both the flag and the normal
    // picture return without a reset.
    SkillControl::showSelectRange(cells[0]->getPosition());
    EXPECT_TRUE(SkillControl::inRangeFlag);
    EXPECT_EQ(SkillControl::rangeFrame, "skillRange.png");
    SkillControl::hideRange();
    EXPECT_FALSE(SkillControl::point || SkillControl::nowPoint);
    // hideRange leaves the flag at true, so the next aim does not start out as invalid.
    EXPECT_TRUE(SkillControl::inRangeFlag);
}

TEST_F(SkillAim, ABuildCellInRangeIsOffTheRoadAndSnappingStillFiresAtTheReleasePoint)
{
    battle();
    const auto cells = buildCells(2);
    auto tower = aimingTower(cells[0]);
    ASSERT_TRUE(tower && tower->getSkill());
    TouchLayer::clickGrid = cells[0];
    SkillControl::showRange(cells[0]->getPosition());
    SkillControl::rangeShow = 1;
    SkillControl::effectTower = SkillControl::effectBlock = 0;
    SkillControl::targetRangeType = 1;
    // So large that distance never matters here; with towers and obstacles switched off above, the
    // kind of cell decides alone.
    SkillControl::range = 10000;
    SkillControl::adsorption = 1;
    // Off the centre by a few units, so a snapped point can be told from the raw one.
    const engine::Vec2 onBuild{cells[1]->positionX + 7, cells[1]->positionY + 5};
    SkillControl::showSelectRange(onBuild);
    EXPECT_FALSE(SkillControl::inRangeFlag) << "a build cell is off the road";
    EXPECT_EQ(SkillControl::nowPoint, cells[1]->getPosition()) << "snapped to the cell's centre";
    auto road = roadCell();
    ASSERT_TRUE(road);
    const engine::Vec2 onRoad{road->positionX + 9, road->positionY - 6};
    SkillControl::showSelectRange(onRoad);
    EXPECT_TRUE(SkillControl::inRangeFlag);
    EXPECT_EQ(SkillControl::nowPoint, road->getPosition());
    EXPECT_EQ(SkillControl::selectFrame, "skillSputtering.png");
    SkillControl::useSkill(onRoad.x, onRoad.y);
    // Snapping moves the picture alone: nowPoint is the cell's centre, while the shot keeps the
    // offset of 9 and -6 at which the finger left.
    EXPECT_EQ(SkillControl::useSkillPoint, onRoad) << "the skill goes where the finger left";
}

TEST_F(SkillAim, ReturningToTheAppClearsTheAim)
{
    battle();
    const auto cells = buildCells(1);
    ASSERT_TRUE(aimingTower(cells[0]));
    // Hooks the aim's clearing to the app's return; the call to onEnterForeground below then
    // reaches it while the drag is still open and no end of touch has come.
    SkillControl::registerForeground();
    const auto own = cells[0]->getPosition();
    TouchLayer::onTouchBegan(own);
    TouchLayer::onTouchMoved({own.x, own.y + Global::gridHeight});
    ASSERT_TRUE(SkillControl::useSkillFlag);
    NativeHandler::onEnterForeground();
    EXPECT_FALSE(SkillControl::useSkillFlag);
    EXPECT_FALSE(SkillControl::rangeSprite || SkillControl::selectSprite);
    EXPECT_FALSE(TouchLayer::ptNow);
}

}  // namespace
