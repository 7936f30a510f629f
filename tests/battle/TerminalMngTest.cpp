// The end points: princesses per end cell, the shared pool and its poses, the start markers, and
// the escort princess's walk, collisions, stops and arrival.
#include "battle/GameBattleMain.hpp"
#include "core/CCBResource.hpp"
#include "battle/TerminalMng.hpp"
#include "tests/battle/BattleSceneSupport.hpp"
#include "tests/support/DimmedPanel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

using battletest::MapDraft;

// Builds end points straight from map data and drives the escort by calling moveact by hand, so
// time passes just as far as a test steps it. The managers under test live in statics of
// GameScene, GameMap and Global, and SetUp points them at nodes owned by this fixture.
class TerminalMngTest : public battletest::BattleSceneTest {
protected:
    void SetUp() override
    {
        // The base goes first: scene, which the lines below hang their nodes on, comes from it.
        battletest::BattleSceneTest::SetUp();
        under = engine::Layer::create();
        scene->addChild(under);
        // The layer is handed out twice, through GameScene and through battleLink, and both must
        // name the same node: the loop test searches under's children for the spawn effect.
        GameScene::mLayerUnderMain = under;
        gold = engine::Label::create("0");
        scene->addChild(gold);
        // Both links capture this and read the member when called, so they are valid just as long
        // as the fixture lives. Gold paid to the escort ends up in this label's text, which is how
        // the fortress test reads it.
        Global::battleLink.goldLabel = [this] { return gold; };
        Global::battleLink.underLayer = [this] { return under; };
        TollgateData::init(battletest::stageUnlockedTo(3));
    }

    // The order matters: the tollgate is chosen first, then its map is loaded, then the terminal
    // is sized by the number of paths in that map. The terminal is stored in GameScene before init
    // runs. The checks here are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    TerminalPtr build(long long tollgate, const MapDraft& draft)
    {
        TollgateData::setTollgate(tollgate);
        // A new number for each call, so a test that builds several maps (map1.json, map2.json,
        // ...) never reads an earlier one again.
        const std::string file = folder.path() + "/map" + std::to_string(++written) + ".json";
        // The stream is a temporary, destroyed at the semicolon. That flushes and closes the file
        // before createFromFile opens it on the next line; a named stream could leave the text in
        // its buffer.
        std::ofstream(file) << draft.json().dump();
        EXPECT_TRUE(GameMap::createFromFile(file).ok());
        auto terminal = TerminalMng::create(GameMap::getPathCount());
        GameScene::terminalMng = terminal;
        terminal->init();
        return terminal;
    }

    // Tollgate 1's escort map, the princess prepared as the escort scheduler leaves her.
    TerminalPtr escort()
    {
        TollgateData::setTollgate(1);
        EXPECT_TRUE(GameMap::create().ok());
        auto terminal = TerminalMng::create(GameMap::getPathCount());
        GameScene::terminalMng = terminal;
        terminal->init();
        terminal->setOninGridVis(false);
        // moveact moves her in a running battle alone; under GS_Pause she neither appears nor
        // walks, as a later test checks.
        GameScene::setStatus(GameScene::GS_Start);
        return terminal;
    }

    static std::string life(const Terminal& t, int cell)
    {
        auto label = t.labels.at(cell)->outlet<engine::Label>("Life");
        return label ? label->getString() : "<none>";
    }
    // Counts the princess's cries so far. rfind with position 0 can match at the very start alone,
    // which makes it a prefix test, and the conditional takes the whole && expression as its
    // condition. The recorder keeps earlier calls, so tests compare two counts rather than expect
    // zero.
    int voices() const
    {
        int n = 0;
        for (const auto& call : audio->calls())
            n += call.what == "playEffect" && call.path.rfind("music/Princess_M_Voice", 0) == 0 ? 1 : 0;
        return n;
    }
    static engine::Vec2 centre(int path, int index) { return GameMap::getPathGrid(path, index)->getPosition(); }

    engine::NodePtr under;
    std::shared_ptr<engine::Label> gold;
    // Number of map files written so far in this test; build raises it before use, so names start
    // at 1.
    int written = 0;
};

// Princesses and labels are keyed by end cell, start markers by path. Three paths ending on 92, 92
// and 97 therefore give two princesses, two labels and three markers, and one hurt shows on both
// labels because the hit points belong to the terminal, not to a cell.
TEST_F(TerminalMngTest, PathsEndingOnOneCellShareAPrincessAndEveryLabelShowsThePool)
{
    MapDraft draft;
    // Paths are given by their corner cells, numbered row times ten plus column. {14, 94, 92}
    // climbs column 4 from row 1 to row 9, then turns left to column 2, ending where the first
    // path ends.
    draft.paths = {{12, 92}, {14, 94, 92}, {17, 97}};
    auto t = build(2, draft);
    ASSERT_EQ(t->princesses.size(), 2u);
    ASSERT_EQ(t->labels.size(), 2u);
    EXPECT_TRUE(t->princesses.count(92) && t->princesses.count(97));
    EXPECT_EQ(t->startMarkers.size(), 3u) << "a normal tollgate marks every spawn cell";
    // The pool of this tollgate holds 10, so both labels must read 7 afterwards.
    t->onHurt(3);
    EXPECT_EQ(life(*t, 92), "7");
    EXPECT_EQ(life(*t, 97), "7");
    EXPECT_EQ(t->princesses.at(97)->getPosition(), GridTable[97]->getPosition());
}

// A path whose last cell equals its first (22 here) has no end to guard. It gets neither princess
// nor marker, but an armature on the under layer at cell 22.
TEST_F(TerminalMngTest, ALoopGetsNoPrincessButASpawnEffectOnItsFirstCell)
{
    MapDraft draft;
    draft.paths = {{22, 52, 55, 25, 22}};
    auto t = build(2, draft);
    EXPECT_TRUE(t->princesses.empty());
    EXPECT_TRUE(t->startMarkers.empty());
    // Collected with |= over the children, so one armature that matches in name, z order and place
    // together is enough, whatever else lies on the layer.
    bool effect = false;
    for (const auto& child : under->getChildren())
        if (auto a = std::dynamic_pointer_cast<engine::Armature>(child))
            effect |= a->getArmatureName() == "Monster_E_Spawn" && a->getLocalZOrder() == Global::UNDER_ZORDER_TOWER &&
                      a->getPosition() == GridTable[22]->getPosition();
    EXPECT_TRUE(effect);
}

TEST_F(TerminalMngTest, NoMarkersInCastleEscortOrEndlessTollgates)
{
    MapDraft draft;
    draft.paths = {{12, 92}};
    // The same one-path map is used for the three tollgates, so the tollgate's kind alone decides
    // that no marker appears. The LL suffixes match build's parameter.
    for (long long id : {4LL, 1LL, 10001LL})
        EXPECT_TRUE(build(id, draft)->startMarkers.empty()) << id;
}

// Follows the pool from 20 to 19, 10 and 0. At 19 of 20 the first pose stays, at one half it is
// Idle_4, at zero Idle_7. onHurt returns true for the blow that empties the pool and false for
// those that leave something.
TEST_F(TerminalMngTest, PoseFollowsTheShareOfThePoolLeft)
{
    MapDraft draft;
    draft.paths = {{12, 92}};
    auto t = build(7, draft);   // runOut 20
    GameScene::setStatus(GameScene::GS_Start);
    auto& animation = t->princesses.at(92)->getAnimation();
    EXPECT_EQ(animation.getCurrentMovementID(), "Idle_1");
    tick(0.5f);
    // The animation has to be past its first frame before the hurt. Playing Idle_1 again would
    // send the frame back to the start, and the comparison after the hurt could not notice that if
    // it had begun at 0.
    const float before = animation.getCurrentFrame();
    ASSERT_GT(before, 0.f);
    EXPECT_FALSE(t->onHurt(1));
    EXPECT_EQ(life(*t, 92), "19");
    EXPECT_EQ(animation.getCurrentMovementID(), "Idle_1");
    EXPECT_GE(animation.getCurrentFrame(), before) << "the pose is not played again";
    EXPECT_FALSE(t->onHurt(9));
    EXPECT_EQ(animation.getCurrentMovementID(), "Idle_4");
    EXPECT_EQ(t->poseIndex(), 4);
    EXPECT_TRUE(t->onHurt(10));
    EXPECT_EQ(animation.getCurrentMovementID(), "Idle_7");
    EXPECT_EQ(life(*t, 92), "0");
    EXPECT_TRUE(GameScene::isOver()) << "an empty pool loses the battle";
}

TEST_F(TerminalMngTest, AHurtOnAnEmptyPoolChangesNothingAndSaysNothing)
{
    MapDraft draft;
    draft.paths = {{12, 92}};
    auto t = build(2, draft);
    GameScene::setStatus(GameScene::GS_Start);
    EXPECT_TRUE(t->setHp(0));
    EXPECT_TRUE(GameScene::isOver());
    // Counted after the pool was emptied, so a cry made by that itself is not blamed on the hurt
    // that follows.
    const int said = voices();
    // Refused although the amount is valid: false means this blow did not empty the pool, and the
    // hit points stay at 0 instead of going to -5.
    EXPECT_FALSE(t->onHurt(5));
    EXPECT_EQ(t->HP, 0);
    EXPECT_EQ(voices(), said);
}

TEST_F(TerminalMngTest, AHurtOfNothingIsRefused)
{
    MapDraft draft;
    draft.paths = {{12, 92}};
    auto t = build(2, draft);
    EXPECT_FALSE(t->onHurt(0));
    // Subtracting a negative hurt would heal her, 10 - (-2) = 12, so amounts of zero and below are
    // turned away and logged while the pool keeps its 10.
    EXPECT_FALSE(t->onHurt(-2));
    EXPECT_EQ(t->HP, 10);
    EXPECT_TRUE(logged("no hurt on player"));
}

// The movement depends on the monster's id: M00103 and M00101 differ in their last digit alone and
// still play different ones. Markers are found by path number, starting at 1, not by cell as the
// princesses are.
TEST_F(TerminalMngTest, StartMarkerPlaysTheComingMonstersKind)
{
    MapDraft draft;
    draft.paths = {{12, 92}};
    auto t = build(2, draft);
    const std::pair<const char*, const char*> cases[] = {
        {"M00103", "NormalStart"}, {"M00101", "Start"}, {"M09001", "FlightStart"}, {"M09002", "StealthStart"}};
    for (const auto& [monster, movement] : cases) {
        t->playStartAnim(1, monster);
        EXPECT_EQ(t->startMarkers.at(1)->getAnimation().getCurrentMovementID(), movement) << monster;
    }
    // The map has one path, so 2 has no marker. The call must return quietly instead of throwing
    // as at() would.
    t->playStartAnim(2, "M00101");   // no such path: nothing
}

// Two waits in a row: half a second until she shows, then five cells of walking during which the
// monsters are held. monsterLimit is both the question and the trigger, so it has to be asked
// repeatedly for the release to happen.
TEST_F(TerminalMngTest, EscortAppearsAfterHalfASecondAndHoldsTheMonstersForHerFirstCells)
{
    auto t = escort();
    int shows = 0;
    TerminalMng::links.playShowMonster = [&] { ++shows; };
    bool rockView = false;
    GuildHelper::setGuildMessageHandler("showBlockRockView", [&] { rockView = true; });
    EXPECT_FALSE(t->walker->isVisible());
    float time = 0;
    while (time < 0.5f) {
        t->moveact(1.f / 60.f);
        time += 1.f / 60.f;
        // Checked with the time already counted up, so this fails just for an appearance before
        // the half second and leaves the boundary frame open.
        EXPECT_FALSE(t->walker->isVisible() && time < 0.5f);
    }
    // Sums of 1/60 in float can land a little to either side of 0.5, so one more frame is given
    // before she must be visible.
    t->moveact(1.f / 60.f);
    EXPECT_TRUE(t->walker->isVisible());
    EXPECT_TRUE(t->walkerLabel->node()->isVisible());
    int frames = 0;
    // The cap of 10000 frames, about 167 seconds, turns an escort who never gets five cells far
    // into a failed check instead of an endless loop.
    while (t->monsterLimit() && frames < 10000) {
        EXPECT_LT(t->cellsWalked, 5);
        EXPECT_FALSE(t->canMonsterFunc());
        t->moveact(1.f / 60.f);
        ++frames;
    }
    EXPECT_EQ(t->cellsWalked, 5);
    EXPECT_TRUE(t->canMonsterFunc());
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(rockView);
    // Asking once more after the release must neither hold the monsters again nor call
    // playShowMonster a second time; shows stays at 1.
    EXPECT_FALSE(t->monsterLimit()) << "released once for good";
    EXPECT_EQ(shows, 1);
}

// Wherever she walks, her cry stands clear of her hit-point label, inside the window's sides and
// below the battle's top bar, and near her: tollgate 1's escort sets out along the top rows and
// turns at both edges of the field.
TEST_F(TerminalMngTest, TheEscortsCryKeepsClearOfHerLifeAndTheTopBarAllAlongHerWalk)
{
    dimmed::Shots fonts;
    const auto hudBar = battletest::showHudTopBar(*scene);
    ASSERT_TRUE(hudBar);
    const float barBottom = *hudBar;
    const float right = engine::Director::getInstance().getVisibleSize().width;
    auto t = escort();
    ASSERT_TRUE(t->bubble && t->walker && t->walkerLabel);
    auto cry = t->bubble->node();
    int checked = 0, besideOrBelow = 0;
    // At most 200 simulated seconds. The loop normally ends by her arrival, which stops the
    // battle, and the check after it tells the two endings apart.
    for (int frame = 0; frame < 60 * 200 && GameScene::isPlaying(); ++frame) {
        t->moveact(1.f / 60.f);
        // One frame in ten is measured, six a second, and none before she shows, because her
        // position means nothing on screen until then.
        if (frame % 10 != 0 || !t->walker->isVisible())
            continue;
        ++checked;
        // Her position is relative to her parent, while the measured boxes are in world
        // coordinates; without the conversion the distance check would compare two different
        // origins.
        const engine::Vec2 her = t->walker->getParent()->convertToWorldSpace(t->walker->getPosition());
        // Starts empty rather than as a zero rectangle. The first child then sets the area and the
        // rest widen it, where a zero rectangle would drag the label's box to the origin.
        std::optional<engine::Rect> life;
        for (const auto& part : t->walkerLabel->node()->getChildren())
            life = life ? life->unionWith(dimmed::worldArea(*part)) : dimmed::worldArea(*part);
        ASSERT_TRUE(life);
        const engine::Rect box = dimmed::worldArea(*cry);
        const std::string where = "her at " + std::to_string(her.x) + ", " + std::to_string(her.y);
        // Zero width lets the two boxes touch at an edge; any shared strip has a positive width
        // and fails.
        EXPECT_TRUE(box.intersection(*life).size.width == 0.f) << where << ": the cry covers her life";
        EXPECT_GE(box.getMinX(), -0.5f) << where;
        EXPECT_LE(box.getMaxX(), right + 0.5f) << where;
        EXPECT_LE(box.getMaxY(), barBottom + 0.5f) << where << ": under the top bar";
        EXPECT_LT(std::hypot(box.getMidX() - her.x, box.getMidY() - her.y), 260.f) << where << ": far from her";
        // Counts the samples in which the cry's lower edge lies below the label's upper edge, so
        // it was not simply put on top. The walk must contain some, or the top-row placement was
        // never tried.
        besideOrBelow += box.getMinY() < life->getMaxY() ? 1 : 0;
    }
    // More than 100 samples is over 16 seconds of visible walk; without this the loop could pass
    // having measured nothing.
    EXPECT_GT(checked, 100) << "her walk was followed";
    EXPECT_FALSE(GameScene::isPlaying()) << "she reached the end of path 1";
    EXPECT_GT(besideOrBelow, 0) << "on the top rows the cry stands beside or below her";
}

// Rebuilds her strides from positions alone: frames in which she moves are added up, and the first
// frame without movement closes the stride. Long strides of 11 to 12 units and short ones of 1 to
// 2 must take turns, starting with a long one.
TEST_F(TerminalMngTest, EscortWalksInStridesOfElevenToTwelveAndOneToTwoUnits)
{
    auto t = escort();
    std::vector<float> strides;
    float stride = 0;
    engine::Vec2 last = t->walker->getPosition();
    for (int frame = 0; frame < 600 && strides.size() < 8; ++frame) {
        t->moveact(1.f / 60.f);
        const engine::Vec2 now = t->walker->getPosition();
        // She moves along a row or a column, so one of the two differences is normally zero and
        // the sum is the distance covered.
        const float moved = std::fabs(now.x - last.x) + std::fabs(now.y - last.y);
        last = now;
        if (moved > 1e-4f) {
            // The test for a positive stride keeps still frames, such as those before she appears,
            // from adding empty strides and shifting the even and odd places.
            stride += moved;
        } else if (stride > 0) {
            strides.push_back(stride);
            stride = 0;
        }
    }
    ASSERT_GE(strides.size(), 6u);
    for (size_t i = 0; i < strides.size(); ++i) {
        if (i % 2 == 0) {
            EXPECT_GE(strides[i], 11.f - 1e-3f) << i;
            EXPECT_LE(strides[i], 12.f + 1e-3f) << i;
        } else {
            EXPECT_GE(strides[i], 1.f - 1e-3f) << i;
            EXPECT_LE(strides[i], 2.f + 1e-3f) << i;
        }
    }
}

TEST_F(TerminalMngTest, EscortReachingTheEndOfPathOneWinsTwoHundredUnitsAboveHer)
{
    auto t = escort();
    // One box left to spill shows where the win was placed, on the monster layer.
    MonsterManager::mLayer = engine::Layer::create();
    under->addChild(MonsterManager::mLayer);
    // A single box that has not dropped yet; the win spills it, and its place reveals the point
    // the win was given.
    NormalDrop::create(1, 1, std::nullopt);
    int frames = 0;
    while (GameScene::isPlaying() && frames < 60 * 200) {
        t->moveact(1.f / 60.f);
        ++frames;
    }
    ASSERT_TRUE(GameScene::isOver());
    const auto& path = GameMap::mPathArray.at(1);
    // position starts at 1 and goes one past the last cell on arrival, so a path of 20 cells would
    // end at 21. This differs from the zero-based index into the path.
    EXPECT_EQ(t->position, static_cast<int>(path.size()) + 1);
    EXPECT_EQ(t->walker->getPosition(), GridTable[path.back()]->getPosition());
    ASSERT_EQ(NormalDrop::mTreasures.size(), 1u);
    const auto spilled = NormalDrop::mTreasures[0]->getPosition();
    const auto winPoint = GridTable[path.back()]->getPosition() + engine::Vec2(0, 200);
    EXPECT_EQ(NormalDrop::mTreasures[0]->node()->getParent(), MonsterManager::mLayer.get());
    // The box is scattered around the win point, hence half a cell of play on both axes instead of
    // equality.
    EXPECT_LE(std::abs(spilled.x - winPoint.x), Global::gridWidth / 2);
    EXPECT_LE(std::abs(spilled.y - winPoint.y), Global::gridWidth / 2);
}

TEST_F(TerminalMngTest, AMonsterSheRunsIntoHurtsThePoolAndSlowsHerButNeverBelowTheFloor)
{
    auto t = escort();
    std::vector<MonsterPtr> removed;
    std::vector<TerminalMng::MonsterOnWay> onWay;
    TerminalMng::links.liveMonsters = [&] { return onWay; };
    // Clearing the list makes the monster vanish after one hit, or the next frame would find it
    // again. The lambda above returns a copy of the vector, so the clearing does not disturb what
    // the caller was given.
    TerminalMng::links.removeMonster = [&](const MonsterPtr& m) {
        removed.push_back(m);
        onWay.clear();
    };
    for (int i = 0; i < 100; ++i)   // past the 1.6 s before which nothing can run into her
        t->moveact(1.f / 60.f);
    auto monster = std::make_shared<Monster>();
    const engine::Vec2 here = t->walker->getPosition();
    const auto cell = GameMap::getGrid(here);
    // Behind her on her line: she does not meet it.
    const engine::Vec2 step = t->direction == Terminal::Left ? engine::Vec2(-1, 0)
                              : t->direction == Terminal::Right ? engine::Vec2(1, 0)
                              : t->direction == Terminal::Down ? engine::Vec2(0, -1)
                                                               : engine::Vec2(0, 1);
    const engine::Vec2 behind = here - step;
    // Checked just when one unit back is still in her own cell. Otherwise a missing collision
    // could come from the different cell and would prove nothing about facing.
    if (GameMap::getGrid(behind) == cell) {
        onWay = {{monster, behind, "M09001", 3}};
        t->moveact(1.f / 60.f);
        EXPECT_TRUE(removed.empty());
    }
    const float speed = t->speed;
    // Now the monster stands exactly on her. Its last value, 3, is what the pool loses (10 to 7),
    // she slows by 2, and its id is noted in the request as a missed monster.
    onWay = {{monster, t->walker->getPosition(), "M09001", 3}};
    t->moveact(1.f / 60.f);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(t->HP, 7);
    EXPECT_FLOAT_EQ(t->speed, speed - 2.f);
    ASSERT_EQ(GameData::mReq.data.miss_mon.size(), 1u);
    EXPECT_EQ(GameData::mReq.data.miss_mon[0], "M09001");

    // So close to the floor that the next slow-down would pass it; the speed must stop at exactly
    // kMinEscortSpeed.
    t->speed = 11.f;
    onWay = {{monster, t->walker->getPosition(), "M00101", 1}};
    t->moveact(1.f / 60.f);
    EXPECT_FLOAT_EQ(t->speed, TerminalMng::kMinEscortSpeed);
}

// The stop runs through fixed phases: pay and wait five seconds, power up for one, walk on, and
// release the fortress after further cells. Monsters are held from the halt until the release.
TEST_F(TerminalMngTest, AtAFortressSheIsPaidWaitsPowersUpAndReleasesItFiveCellsLater)
{
    auto t = escort();
    // Index 7 is the eighth cell, beyond the five cells for which the monsters are held at the
    // start.
    const int stop = GameMap::mPathArray.at(1).at(7);
    int released = 0, cooldownsEnded = 0;
    bool asked = false;
    // An empty function means there is nothing to stop for. A filled one makes her halt and is
    // kept until the release. The asked flag hands it out once, so she does not halt for the same
    // cell again.
    TerminalMng::links.tryOnionPass = [&](int cell) -> std::function<void()> {
        if (cell != stop || asked)
            return {};
        asked = true;
        return [&] { ++released; };
    };
    TerminalMng::links.endBuildCooldowns = [&] { ++cooldownsEnded; };
    TerminalMng::links.playShowMonster = [] {};
    int frames = 0;
    while (!t->currentFortress && frames++ < 60 * 60) {
        // Asked each frame so that the hold of the first five cells ends on the way. The false
        // from canMonsterFunc after the loop is then due to the halt.
        t->monsterLimit();
        t->moveact(1.f / 60.f);
    }
    ASSERT_TRUE(t->currentFortress);
    EXPECT_FALSE(t->walking);
    EXPECT_EQ(gold->getString(), "500");
    EXPECT_EQ(cooldownsEnded, 1);
    EXPECT_FALSE(t->canMonsterFunc());
    EXPECT_EQ(t->princesses.begin()->second->getAnimation().getCurrentMovementID().rfind("Idle2_", 0), 0u);
    const engine::Vec2 waiting = t->walker->getPosition();
    // Five seconds at 60 frames plus five spare frames for float sums. The spare frames already
    // run into the power-up, which is why step3 is expected here.
    for (int i = 0; i < 5 * 60 + 5; ++i)
        t->moveact(1.f / 60.f);
    EXPECT_EQ(t->walker->getPosition(), waiting) << "she waits five seconds";
    EXPECT_EQ(t->step, "step3");
    EXPECT_EQ(t->princesses.begin()->second->getAnimation().getCurrentMovementID().rfind("Energy_", 0), 0u);
    for (int i = 0; i < 60; ++i)
        t->moveact(1.f / 60.f);
    EXPECT_TRUE(t->walking) << "and powers up for one second";
    // Walking again does not free the fortress yet; the release belongs to the cells walked
    // afterwards.
    EXPECT_EQ(released, 0);
    frames = 0;
    while (released == 0 && frames++ < 60 * 60)
        t->moveact(1.f / 60.f);
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(t->canMonsterFunc());
    EXPECT_EQ(t->step, "step1");
    EXPECT_EQ(gold->getString(), "500") << "paid once";
}

TEST_F(TerminalMngTest, EscortStandsStillWhileTheBattleIsNotRunning)
{
    auto t = escort();
    GameScene::setStatus(GameScene::GS_Pause);
    const engine::Vec2 start = t->walker->getPosition();
    // Two seconds, four times the delay after which she would appear, so shown staying false means
    // that her clock stood still too.
    for (int i = 0; i < 120; ++i)
        t->moveact(1.f / 60.f);
    EXPECT_EQ(t->walker->getPosition(), start);
    EXPECT_FALSE(t->shown);
}

TEST_F(TerminalMngTest, PreparingAgainRefillsThePoolAndPutsTheEscortBackAtTheStart)
{
    auto t = escort();
    for (int i = 0; i < 300; ++i)
        t->moveact(1.f / 60.f);
    t->onHurt(4);
    // Makes sure she really left the start; otherwise the checks after init would hold without any
    // reset.
    ASSERT_NE(t->walker->getPosition(), t->startPoint);
    // The same terminal is prepared a second time, as opposed to a new one, so what the first run
    // left in it must be overwritten by init.
    t->init();
    EXPECT_EQ(t->HP, 10);
    EXPECT_EQ(t->walker->getPosition(), t->startPoint);
    EXPECT_EQ(t->position, 1);
    EXPECT_EQ(t->cellsWalked, 0);
    EXPECT_FALSE(t->shown);
    EXPECT_EQ(t->step, "step1");
}

}  // namespace
