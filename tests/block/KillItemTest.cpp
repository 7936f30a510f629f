// Kill items in a battle entered through the real start path: the factory's kinds and touch
// routing (newest first, the touch guard, a cancelled touch), the fall and the flight back, supply
// packs, bombs and paratroopers dropped by touches, and the tapped items' effects and beams.
#include "Block/BlockMng.hpp"
#include "Block/DropBlock.hpp"
#include "Block/KillBonusItemFactor.hpp"
#include "Monster/MonsterBuff.hpp"
#include "Tower/TowerBuff.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "core/Global.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "tests/battle/BattleHudSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test starts inside a running battle with a known window size. The factory keeps its items,
// held item and touch guard in statics, so whatever a test changes there must be put back in
// TearDown or the next test inherits it.
class KillItems : public battletest::BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        enter(2, 30);
        play();
        // Set after the battle is entered, and the expected numbers below rest on it: a start
        // height of 960 plus the item's own height, and 640 for one screen width of flight.
        Global::winSize = {640.f, 960.f};
    }
    void TearDown() override
    {
        // The items go before the base class takes its turn, and the guard is put back because one
        // test lifts it with setTouched(false).
        KillBonusItemFactor::clear();
        KillBonusItemFactor::setTouched(true);
        BattleHudTest::TearDown();
    }
    // An item of a shipped row, grown to full size and held still at a head-up display point.
    static ItemBlockPtr make(const std::string& id, engine::Vec2 at = {320, 500})
    {
        // An unknown id gives null, which is handed on for the caller to assert. With the fall
        // action stopped the item stays at its point, so a touch aimed at its position hits it
        // however many frames have run.
        auto item = KillBonusItemFactor::createItemBlockById(id);
        if (item && item->sprite) {
            item->sprite->stopActionByTag(ItemBlock::kFallTag);
            item->sprite->setScale(1.f);
            item->sprite->setPosition(at);
        }
        return item;
    }
    static engine::Vec2 world(const ItemBlockPtr& item)
    {
        // Items are children of GameBattleMain, so their positions must be converted from its
        // space before they can serve as touch points.
        return GameBattleMain::mInstance->convertToWorldSpace(item->sprite->getPosition());
    }
    static engine::Vec2 worldOf(int cellId)
    {
        const auto p = GridTable.find(cellId)->getPosition();
        return {p.x + Global::diffX, p.y + Global::diffY};
    }
    // The first cell of a kind with nothing on it, from `after` on.
    static int freeCell(int kind, int after = 0)
    {
        // The search starts behind `after`, so passing the last result gives a different cell even
        // while that one is still empty. With 20 the first id looked at is 21. A result of 0 means
        // that no such cell is left.
        for (int id = after + 1; id < GridTableMap::kMaxId; ++id)
            if (auto g = GridTable.find(id); g && g->getGridType() == kind && !g->getTower() && !g->getBlock())
                return id;
        return 0;
    }
    static TowerPtr towerOn(int cellId, int level)
    {
        return TowerMng::createTower("T0101", {}, GridTable.find(cellId), level, false);
    }
    // A whole drag through the event dispatcher, from the item to a window point.
    static void drag(const ItemBlockPtr& item, engine::Vec2 to)
    {
        // The start point is read from the item at the moment of the call, so the item must be at
        // rest and not lie under a newer one, which would be asked first and take the touch.
        auto& events = engine::Director::getInstance().getEventDispatcher();
        events.dispatchTouchBegan(1, world(item));
        events.dispatchTouchMoved(1, to);
        events.dispatchTouchEnded(1, to);
    }
    // A green value of 48 is what marks the tint here. A tower without an armature counts as
    // untinted.
    static bool tinted(const TowerPtr& t) { return t->getArmature() && t->getArmature()->getColor().g == 48; }
    // Looks the item up by its pointer, since the tests hold their own reference and an item that
    // has left the battle is therefore still a valid object.
    static bool listed(const ItemBlockPtr& item) { return KillBonusItemFactor::itemList.find(item) != nullptr; }
};

TEST_F(KillItems, TheFactoryMakesTheKindOfTheUseTypeNewestFirst)
{
    struct Case {
        const char* id;
        // A plain function pointer is enough because the lambdas capture nothing. They need the
        // double negation since a shared pointer converts to bool only explicitly.
        bool (*isKind)(const ItemBlockPtr&);
    };
    const Case cases[] = {
        {"Supply001", [](const ItemBlockPtr& i) { return !!std::dynamic_pointer_cast<DragToTowerItem>(i); }},
        {"Bomb002", [](const ItemBlockPtr& i) { return !!std::dynamic_pointer_cast<DragToMonsterItem>(i); }},
        {"Paratrooper001", [](const ItemBlockPtr& i) { return !!std::dynamic_pointer_cast<AddTowerItem>(i); }},
        {"DragFever001", [](const ItemBlockPtr& i) { return !!std::dynamic_pointer_cast<ClickItem>(i); }},
    };
    for (const auto& c : cases) {
        auto item = KillBonusItemFactor::createItemBlockById(c.id);
        ASSERT_TRUE(item) << c.id;
        EXPECT_TRUE(c.isKind(item)) << c.id;
        // The front of the list is the newest item, and the touch order relies on this.
        EXPECT_EQ(KillBonusItemFactor::itemList.first()->mValue, item) << c.id << " is the newest";
        ASSERT_TRUE(item->parachute) << c.id;
        EXPECT_EQ(item->sprite->getParent(), GameBattleMain::mInstance.get()) << c.id;
    }
    EXPECT_EQ(KillBonusItemFactor::itemList.size(), 4u);
    EXPECT_FALSE(KillBonusItemFactor::createItemBlockById("NoSuchItem"));
    // A copy of the row, so the unknown use type never reaches the table. The refused row must
    // also leave nothing behind in the list, hence the second check for 4.
    auto odd = *Global::KillPropCsv.find("Supply001");
    odd.UseType = "Throw";
    EXPECT_FALSE(KillBonusItemFactor::createItemBlock(odd));
    EXPECT_EQ(KillBonusItemFactor::itemList.size(), 4u);
    KillBonusItemFactor::clear();
    EXPECT_EQ(KillBonusItemFactor::itemList.size(), 0u);
    EXPECT_FALSE(KillBonusItemFactor::mInstance->getParent() == nullptr) << "the layer stays for the battle";
}

TEST_F(KillItems, AnItemFallsThroughTheScreenInItsDisplayTimeAndAZeroCountsAsTen)
{
    // Changing a copy lets one item run with a zero time while the table's row keeps its 12, which
    // is checked below.
    auto row = *Global::KillPropCsv.find("Supply001");
    row.DisplayTime = 0;
    auto quick = KillBonusItemFactor::createItemBlock(row);
    auto shipped = KillBonusItemFactor::createItemBlockById("Supply002");
    ASSERT_TRUE(quick && shipped);
    EXPECT_DOUBLE_EQ(quick->csvData.DisplayTime, 10);
    EXPECT_DOUBLE_EQ(Global::KillPropCsv.find("Supply001")->DisplayTime, 12) << "the table is not written";
    const float h = quick->sprite->getContentSize().height;
    EXPECT_FLOAT_EQ(quick->sprite->getPosition().y, 960 + h) << "it starts just above the top";
    const float x = quick->sprite->getPosition().x;
    // The range leaves 64 free at either side of the 640 wide screen: 640 - 64 = 576.
    EXPECT_GE(x, 64.f);
    EXPECT_LE(x, 576.f);
    tick(9.8f);
    EXPECT_TRUE(listed(quick));
    EXPECT_LT(quick->sprite->getPosition().y, 0.f) << "nearly through";
    // 9.8 + 0.4 = 10.2 s, just past the ten that stand in for zero, while the shipped item has 1.8
    // s left. The next 2 s bring it to 12.2 and end it too.
    tick(0.4f);
    EXPECT_FALSE(listed(quick)) << "gone after 10 s";
    EXPECT_TRUE(quick->isGone());
    EXPECT_TRUE(listed(shipped)) << "a 12 s item still falls";
    tick(2.f);
    EXPECT_FALSE(listed(shipped));
}

TEST_F(KillItems, TheHitBoxReachesUpOverThePictureUnderTheParachute)
{
    auto item = make("Supply001", {300, 400});
    ASSERT_TRUE(item);
    // A fixed size keeps the expected numbers independent of the item's art.
    item->sprite->setContentSize({80, 100});
    struct Case {
        std::optional<float> d;
        float below, above;
    };
    // The numbers fit a box of 1.2 * (100 + d) in height whose bottom lies d plus a tenth of that
    // height below the position. For d = 20 the height is 144, so 14.4 + 20 = 34.4 is below and
    // 109.6 above. An unset offset behaves like 0: 120 high, 12 below and 108 above.
    for (const Case c : {Case{20.f, 34.4f, 109.6f}, Case{std::nullopt, 12.f, 108.f}}) {
        item->sizeDiffY = c.d;
        const auto box = item->hitBox();
        EXPECT_NEAR(box.getMinY(), 400 - c.below, 1e-3) << c.d.value_or(-1);
        EXPECT_NEAR(box.getMaxY(), 400 + c.above, 1e-3) << c.d.value_or(-1);
        EXPECT_NEAR(box.size.width, 80, 1e-3);
    }
}

TEST_F(KillItems, OverlappingItemsAreAskedNewestFirstAndARefusingOneLetsTheOlderHaveIt)
{
    // Both items stand at the default point, so one touch there lies on both of them.
    auto older = make("Supply001");
    auto newer = make("Bomb001");
    ASSERT_TRUE(older && newer);
    auto& events = engine::Director::getInstance().getEventDispatcher();
    // Kept from before the drag, because the newer item is about to be moved while the older one
    // stays here.
    const auto at = world(newer);
    events.dispatchTouchBegan(1, at);
    EXPECT_EQ(KillBonusItemFactor::mTouchItem, newer);
    // Dropped off the map: it flies back and refuses touches meanwhile.
    events.dispatchTouchMoved(1, {-100, -100});
    events.dispatchTouchEnded(1, {-100, -100});
    EXPECT_TRUE(newer->bAppearing);
    EXPECT_FALSE(KillBonusItemFactor::mTouchItem);
    // No frame has run since the drop, so the newer item is still on its way back and the touch
    // goes on to the older one.
    events.dispatchTouchBegan(1, at);
    EXPECT_EQ(KillBonusItemFactor::mTouchItem, older);
    // Closes the touch so that no item is left held when the test ends.
    events.dispatchTouchEnded(1, at);
}

TEST_F(KillItems, WhileTheBattleIsNotPlayingTouchesPassBelowUnlessALessonLiftsTheGuard)
{
    auto item = make("DragFever001");
    ASSERT_TRUE(item);
    // A lesson holds the battle without closing the interface layer to touches.
    GameScene::setStatus(GameScene::GS_Pause);
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.dispatchTouchBegan(1, world(item));
    events.dispatchTouchEnded(1, world(item));
    EXPECT_TRUE(listed(item)) << "refused while held";
    EXPECT_FALSE(item->bAppearing);
    // The map below took that tap: close what it opened over the item.
    TowerSelect::hideTowerSelect();
    TowerSell::hideTowerSell();
    // The flag reads the other way round from its effect here: false lifts the guard, true puts it
    // back.
    KillBonusItemFactor::setTouched(false);
    events.dispatchTouchBegan(1, world(item));
    events.dispatchTouchEnded(1, world(item));
    EXPECT_TRUE(item->bAppearing) << "taken with the guard lifted: its click effect plays";
    GameScene::setStatus(GameScene::GS_Start);
    // A used item with a click effect stays in the list, marked as appearing, while the effect
    // plays. Two seconds are enough for it to end and the item to leave.
    tick(2.f);
    EXPECT_FALSE(listed(item));
}

TEST_F(KillItems, ARefusedDropFliesBackThenFallsTheRestOfTheWay)
{
    auto item = make("Supply001", {0, 480});
    ASSERT_TRUE(item);
    const float h = item->sprite->getContentSize().height;
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.dispatchTouchBegan(1, world(item));
    const auto far = GameBattleMain::mInstance->convertToWorldSpace({640, 480});
    // The move carries the item 640 to the right at its own height. The release 2000 higher only
    // decides that the drop is refused; the way back is still the one screen width from here.
    events.dispatchTouchMoved(1, far);
    events.dispatchTouchEnded(1, {far.x, far.y + 2000});   // off the map
    ASSERT_TRUE(item->bAppearing);
    tick(0.95f);
    EXPECT_TRUE(item->bAppearing) << "a screen width back takes 1 s";
    tick(0.1f);
    EXPECT_FALSE(item->bAppearing);
    EXPECT_NEAR(item->sprite->getPosition().x, 0, 1e-3);
    // The item has 480 + h left to fall, down to its own height below the screen, at a speed of
    // (960 + h) / 12 a second. With h = 60 that is 540 / 1020 * 12, about 6.35 s.
    const double rest = (480 + h) / (h + 960) * 12;
    // The flight ended about 0.05 s before the last tick did, so the item has already fallen that
    // long. The margins absorb it: the checks come at about 0.15 s before and 0.25 s after the
    // computed end.
    tick(static_cast<float>(rest) - 0.2f);
    EXPECT_TRUE(listed(item));
    tick(0.4f);
    EXPECT_FALSE(listed(item)) << "gone after " << rest << " s of falling";
}

TEST_F(KillItems, ACancelledTouchIsARefusedDropAndAClearEndsAHeldItem)
{
    auto bomb = make("Bomb001");
    ASSERT_TRUE(bomb);
    // The count is compared and not expected to be zero, since the map may bring blocks of its
    // own.
    const auto obstacles = BlockMng::blockList.size();
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.dispatchTouchBegan(1, world(bomb));
    // The finger is over a free build cell, where a real drop would set off the bomb, so only the
    // cancellation can explain that nothing is placed.
    events.dispatchTouchMoved(1, worldOf(freeCell(Grid::TYPE_Build)));
    events.dispatchTouchCancelled(1);
    EXPECT_TRUE(bomb->bAppearing) << "it flies back instead of hanging where it was";
    EXPECT_EQ(BlockMng::blockList.size(), obstacles) << "and drops no bomb";
    // Long enough for the flight back. The item refuses touches until then, and the next part has
    // to pick it up again.
    tick(1.5f);
    EXPECT_FALSE(bomb->bAppearing);

    const auto held = world(bomb);
    events.dispatchTouchBegan(1, held);
    ASSERT_EQ(KillBonusItemFactor::mTouchItem, bomb);
    // Clearing in the middle of a touch must also let go of the held item; otherwise the move and
    // release below would still act on it over a free cell.
    KillBonusItemFactor::clear();
    EXPECT_TRUE(bomb->isGone());
    events.dispatchTouchMoved(1, worldOf(freeCell(Grid::TYPE_Build)));
    events.dispatchTouchEnded(1, worldOf(freeCell(Grid::TYPE_Build)));
    EXPECT_EQ(BlockMng::blockList.size(), obstacles) << "the rest of the touch does nothing";
}

TEST_F(KillItems, SupplyPacksRaiseTowersToTheTopAndATopTowerSendsThemBack)
{
    const int low = freeCell(Grid::TYPE_Build);
    // Searched from `low` on because neither cell has its tower yet; a search from the start would
    // return the same cell twice.
    const int top = freeCell(Grid::TYPE_Build, low);
    auto two = towerOn(low, 2);
    auto three = towerOn(top, 3);
    ASSERT_TRUE(two && three);
    int finished = 0;
    // Registered again before each drop. The count must go to 1 for the refused pack and to 2 for
    // the used one.
    auto listen = [&] { GuildHelper::setGuildMessageHandler("DropSeleTowerFinish", [&] { ++finished; }); };

    listen();
    auto refused = make("Supply002");
    drag(refused, worldOf(top));
    EXPECT_TRUE(refused->bAppearing) << "a level-3 tower refuses it";
    EXPECT_TRUE(listed(refused));
    EXPECT_EQ(finished, 1) << "the lesson still hears of the drop";

    listen();
    // The pack offers two levels to a level-2 tower, and 2 + 2 would pass the top of 3, so the
    // tower stops at 3 and the pack is still used up.
    auto pack = make("Supply002", {200, 300});
    drag(pack, worldOf(low));
    EXPECT_EQ(two->getLevel(), 3) << "two levels offered, one taken";
    EXPECT_FALSE(listed(pack));
    EXPECT_EQ(finished, 1 + 1);
}

TEST_F(KillItems, ASupplyPackTintsTheTowerUnderTheFingerUntilAnEmptyCell)
{
    const int a = freeCell(Grid::TYPE_Build);
    const int b = freeCell(Grid::TYPE_Build, a);
    const int empty = freeCell(Grid::TYPE_Build, b);
    auto first = towerOn(a, 1), second = towerOn(b, 1);
    auto pack = make("Supply001");
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.dispatchTouchBegan(1, world(pack));
    events.dispatchTouchMoved(1, worldOf(a));
    EXPECT_TRUE(tinted(first));
    // Tints add up while the finger goes from tower to tower; only a cell without a tower takes
    // them off, and then from both at once.
    events.dispatchTouchMoved(1, worldOf(b));
    EXPECT_TRUE(tinted(first)) << "the first stays tinted";
    EXPECT_TRUE(tinted(second));
    events.dispatchTouchMoved(1, worldOf(empty));
    EXPECT_FALSE(tinted(first));
    EXPECT_FALSE(tinted(second));
    // Back onto the tower so that it is tinted again before the release; without this the last
    // check would hold even if a use cleared nothing.
    events.dispatchTouchMoved(1, worldOf(b));
    events.dispatchTouchEnded(1, worldOf(b));
    EXPECT_EQ(second->getLevel(), 2);
    EXPECT_FALSE(tinted(second)) << "a use clears the tints";
}

TEST_F(KillItems, ABombGoesOffAtOnceOnAFreeCellAndReturnsFromAnOccupiedOne)
{
    const int build = freeCell(Grid::TYPE_Build);
    const int road = freeCell(Grid::TYPE_Road, 20);
    // All three cells are picked before the tower is placed, so this search starts behind the
    // first build cell to get another one.
    const int taken = freeCell(Grid::TYPE_Build, build);
    ASSERT_TRUE(build && road && taken);
    towerOn(taken, 1);
    struct Case {
        const char* what;
        const char* item;
        int cell;
        // The block row the bomb should place, or null where the drop must be refused.
        const char* row;
    };
    const Case cases[] = {{"an empty build cell", "Bomb001", build, "KillProp_Bomb_1ob"},
                          {"an empty road cell", "Bomb003", road, "KillProp_Bomb_3ob"},
                          {"a tower's cell", "Bomb002", taken, nullptr}};
    for (const auto& c : cases) {
        // Taken anew for each case, since bombs placed by the earlier cases may still be in the
        // list.
        const auto before = BlockMng::blockList.size();
        auto bomb = make(c.item);
        drag(bomb, worldOf(c.cell));
        if (!c.row) {
            EXPECT_TRUE(bomb->bAppearing) << c.what;
            EXPECT_EQ(BlockMng::blockList.size(), before) << c.what;
            continue;
        }
        EXPECT_FALSE(listed(bomb)) << c.what;
        ASSERT_EQ(BlockMng::blockList.size(), before + 1) << c.what;
        // New blocks go to the front of the list, so the first entry is the bomb just dropped.
        auto trap = std::dynamic_pointer_cast<TrapBlock>(BlockMng::blockList.first()->mValue);
        ASSERT_TRUE(trap) << c.what;
        EXPECT_EQ(trap->ID, c.row) << c.what;
        EXPECT_TRUE(trap->IsDie) << c.what << ": single use";
        EXPECT_EQ(trap->getGirdID(), GridTable.find(c.cell)) << c.what << ": armed on that cell";
        EXPECT_TRUE(DropBlock::list.find(GridTable.find(c.cell))) << c.what;
    }
}

// The same battle with the small bomb's row naming a cast, "Cast" (the test rows' bombs have none
// and blow at once), and an effect row for its blast, so the blast shows.
class KillItemsWithACast : public KillItems {
protected:
    void SetUp() override
    {
        // Calls the base of KillItems and not KillItems itself: the changed tables must be loaded
        // before the battle is entered, and KillItems would enter it at once. The entry and the
        // window size are therefore repeated below, while TearDown is inherited.
        BattleHudTest::SetUp();
        // Wraps the usual table source. Every table passes through unchanged except the two named
        // here, and a table the source does not have stays absent.
        auto status = Global::load(1.f, [base = battletest::hudTables()](std::string_view name) -> std::optional<std::string> {
            auto text = base(name);
            if (!text || (name != "BlockCsv" && name != "MonsterEffectCsv"))
                return text;
            auto doc = nlohmann::json::parse(*text);
            if (name == "MonsterEffectCsv") {
                // Starts from a copy of an existing row so that the columns not set here keep
                // usable values.
                auto blast = doc["rows"][0];
                blast["ID"] = blast["Name"] = "Bomb_Boom";
                blast["Path"] = "Eff/Block/Bomb_Boom";
                doc["rows"].push_back(blast);
                return doc.dump();
            }
            for (auto& row : doc["rows"])
                if (row["ID"] == "KillProp_Bomb_1ob")
                    row["TriggerIdle"] = "Cast";
            return doc.dump();
        });
        ASSERT_TRUE(status.ok()) << status.message;
        enter(2, 30);
        play();
        Global::winSize = {640.f, 960.f};
    }
};

TEST_F(KillItemsWithACast, ABombWhoseArtHasNoCastFrameStillGoesOffWhenItsCastEnds)
{
    const auto* row = Global::BlockCsv.find("KillProp_Bomb_1ob");
    ASSERT_TRUE(row);
    ASSERT_EQ(row->TriggerIdle, "Cast");
    // The bomb's art with a cast of 0.2 s and no "onCastCB" frame; its own description comes back
    // afterwards.
    auto& armatures = engine::ArmatureDataManager::getInstance();
    const std::string file = Global::concatPath(row->EffectPath, row->ModelID + ".ExportJson");
    armatures.addArmatureFileInfo(file);
    // Fetched after the file is loaded and before the test's art takes over the same name, so
    // there is something to put back at the end.
    const auto shipped = armatures.getArmatureData(row->ModelID);
    engine::ArmatureData art;
    art.name = row->ModelID;
    art.bones = {{"body", "", {0, 0}}};
    for (const auto& movement : {row->IdleAct, row->TriggerIdle, row->MoveAct, std::string("Lengque")})
        art.movements.push_back({movement, 12, false, {}});
    armatures.addArmatureData({art}, file);
    // Counts armatures on the layer under the main one that carry the blast's name. Comparing with
    // the count from before the drop keeps other effects on that layer out of the result.
    auto blasts = [&row] {
        int n = 0;
        for (const auto& child : GameScene::mLayerUnderMain->getChildren())
            if (auto* a = dynamic_cast<engine::Armature*>(child.get()); a && a->getArmatureName() == row->Animation2)
                ++n;
        return n;
    };
    const int before = blasts();
    const int cell = freeCell(Grid::TYPE_Build);
    auto bomb = make("Bomb001");
    drag(bomb, worldOf(cell));
    // Half of the 0.2 s cast. The next tick brings the time to 0.4 s, well past its end, so the
    // blast can only have come from the cast ending.
    tick(0.1f);
    EXPECT_EQ(blasts(), before) << "still casting";
    tick(0.3f);
    EXPECT_EQ(blasts(), before + 1) << "the end of the cast stands for its frame";
    tick(1.f);
    EXPECT_FALSE(DropBlock::list.find(GridTable.find(cell))) << "and it is spent";
    // The armature manager is shared by the whole process, so without this later tests would get
    // the test's art for this model.
    if (shipped)
        armatures.addArmatureData({*shipped}, file);
}

TEST_F(KillItems, ParatroopersStandOnFreeBuildCellsAndTwoInARowDiffer)
{
    const int road = freeCell(Grid::TYPE_Road, 20);
    const int build = freeCell(Grid::TYPE_Build);
    auto one = std::dynamic_pointer_cast<AddTowerItem>(make("Paratrooper001"));
    ASSERT_TRUE(one);
    ASSERT_FALSE(one->towerID.empty());
    ASSERT_TRUE(AddTowerItem::lastIndex);
    // Copied now, because making the next paratrooper overwrites lastIndex.
    const int firstType = *AddTowerItem::lastIndex;
    // Placed away from the first one: it is newer and would be asked first, so on the same spot it
    // would take the touch meant for the other.
    auto four = std::dynamic_pointer_cast<AddTowerItem>(make("Paratrooper004", {100, 300}));
    ASSERT_TRUE(four);
    EXPECT_NE(*AddTowerItem::lastIndex, firstType) << "two in a row carry different hero types";
    EXPECT_EQ(Global::TowerCsv.find(four->towerID)->Type, *AddTowerItem::lastIndex);
    EXPECT_EQ(four->level, 4);

    drag(one, worldOf(road));
    EXPECT_TRUE(one->bAppearing) << "a road cell refuses it";
    // The refused item ignores touches while it flies back, so the second drag has to wait for it
    // to arrive.
    tick(1.5f);
    drag(one, worldOf(build));
    auto standing = GridTable.find(build)->getTower();
    ASSERT_TRUE(standing);
    EXPECT_EQ(standing->getLevel(), 1);
    EXPECT_EQ(standing->getLocationFlag(), 0) << "not one the player built";

    const int next = freeCell(Grid::TYPE_Build, build);
    drag(four, worldOf(next));
    auto raised = GridTable.find(next)->getTower();
    ASSERT_TRUE(raised);
    // Level 4 on the item stands for a level-3 tower with equipment: the tower gets 3, and the
    // slots below carry the rest.
    EXPECT_EQ(raised->getLevel(), 3);
    for (size_t slot = 0; slot < 3; ++slot)
        if (four->equips[slot]) {
            EXPECT_EQ(raised->mEquips[slot], four->equips[slot]) << "it wears the raised set, slot " << slot;
        }

    KillBonusItemFactor::clear();
    EXPECT_FALSE(AddTowerItem::lastIndex) << "after a clear the next may be of any type";
}

TEST_F(KillItems, FreezeAndSlowItemsFireTheirToolWithoutSpendingIt)
{
    // Gives the tools a known stock, so an item that spent one would show as 1 instead of 2.
    ownTools(2, 2);
    ToolManager::recountAndResume();
    auto monster = MonsterManager::spawnMonster("M00101", 1, 1, 1, 1, false);
    ASSERT_TRUE(monster);
    auto item = make("Frozen02");
    ASSERT_TRUE(item);
    // Read while the item is still in the battle, because the touch's beginning already uses it up
    // and the closing release needs the same point.
    const auto at = world(item);
    engine::Director::getInstance().getEventDispatcher().dispatchTouchBegan(1, at);
    EXPECT_TRUE(MonsterBuff::isExistBuff(*monster, "Freeze"));
    EXPECT_EQ(ToolManager::tools.at(1).number, 2) << "the stock is untouched";
    EXPECT_DOUBLE_EQ(ToolManager::tools.at(1).count, 0) << "and so is the cooldown";
    EXPECT_FALSE(listed(item)) << "no click effect: it vanishes at once";
    engine::Director::getInstance().getEventDispatcher().dispatchTouchEnded(1, at);
}

TEST_F(KillItems, ProtectionBeamsLandAfterTheirTimeAndPassASoldTowerBy)
{
    std::vector<TowerPtr> built;
    int cell = 0;
    for (int i = 0; i < 4; ++i) {
        cell = freeCell(Grid::TYPE_Build, cell);
        built.push_back(towerOn(cell, 1));
        ASSERT_TRUE(built.back());
    }
    auto item = make("DragProtect001");
    engine::Director::getInstance().getEventDispatcher().dispatchTouchBegan(1, world(item));
    // The beams must land between 0.15 s and 0.25 s: the first check comes before the sale, the
    // second after another 0.1 s.
    tick(0.15f);
    EXPECT_FALSE(built[0]->buff->getIsImmunity()) << "not before the beam lands";
    // Sold while its beam flies; something still holding the object must not make it count.
    const auto sold = built[3];
    // Taken out of the list so that the loop below covers just the three towers still standing.
    built.pop_back();
    sold->sell();
    TowerMng::sellTower(sold);
    tick(0.1f);
    for (const auto& t : built)
        EXPECT_TRUE(t->buff->getIsImmunity());
    // A sold tower may have no buff object any more, so the pointer is tested first.
    EXPECT_FALSE(sold->buff && sold->buff->getIsImmunity()) << "the sold tower is passed by";
}

TEST_F(KillItems, FeverItemsLandThroughTheirBeamAndPowerSkipsLowTowers)
{
    auto fever = make("DragFever002");
    engine::Director::getInstance().getEventDispatcher().dispatchTouchBegan(1, world(fever));
    EXPECT_FALSE(Fever::flag);
    tick(0.35f);
    EXPECT_FALSE(Fever::flag) << "the beam takes 0.4 s";
    // 0.35 + 0.1 = 0.45 s, just past the landing at 0.4 s.
    tick(0.1f);
    EXPECT_TRUE(Fever::flag);
    EXPECT_GT(Fever::bounusTime, 4.5);

    const int cell = freeCell(Grid::TYPE_Build);
    auto low = towerOn(cell, 2);
    const double before = low->getNowPower();
    auto energy = make("DragAllEnergy001");
    engine::Director::getInstance().getEventDispatcher().dispatchTouchBegan(1, world(energy));
    tick(0.5f);
    // Power waiting in the buffer is added in, so a gain that has not yet been credited to the
    // tower would be caught too.
    EXPECT_DOUBLE_EQ(low->getNowPower() + low->powerBuffer, before) << "only level-3 towers gain power";
}

TEST_F(KillItems, BeamTimesHaveTheirDefaultsAndBounds)
{
    struct Case {
        double line, fever, protect;
    };
    // A time of 0 means none is given and both use 0.3. A short 0.1 is raised to 0.2 for fever but
    // kept for protection, and 0.4 is taken as it is by both.
    for (const Case c : {Case{0, 0.3, 0.3}, Case{0.1, 0.2, 0.1}, Case{0.4, 0.4, 0.4}}) {
        EXPECT_DOUBLE_EQ(ClickItem::feverBeamTime(c.line), c.fever) << c.line;
        EXPECT_DOUBLE_EQ(ClickItem::protectBeamTime(c.line), c.protect) << c.line;
    }
}

TEST_F(KillItems, ABeamInFlightWhenTheProjectileLayerIsResetNeverLands)
{
    auto fever = make("DragFever003");
    engine::Director::getInstance().getEventDispatcher().dispatchTouchBegan(1, world(fever));
    // The beam takes its landing with it when the layer is emptied, so the effect must not arrive
    // later. The second that follows is longer than any of the beam times tested above.
    BulletLayer::reset();
    tick(1.f);
    EXPECT_FALSE(Fever::flag);
}

}  // namespace
