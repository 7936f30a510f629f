// Sealed towers from map records: hit points by mode, dressing up to the map's level, the mirror
// of column 1, release into a tower through the obstacle registry's strike, and records the tables
// cannot make (the map reader already refuses a map naming an unknown hero; a seal made from such
// a record by any other road is skipped, not fatal).
#include "Block/BlockMng.hpp"
#include "Block/BlockMngBattle.hpp"
#include "Tower/SealTower.hpp"
#include "Tower/TowerMng.hpp"
#include "battle/GameData.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "tests/battle/BattleTestSupport.hpp"
#include "tests/monster/MonsterTestSupport.hpp"
#include "tests/tower/TowerTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

// The scheduler's obstacle level.
class LevelledWaves : public monstertest::RecordingWaves {
public:
    // Feeds the hit points in a normal tollgate: with 5, a seal gets (240 + 1 x 5) x 2 = 490.
    long long level = 5;
    long long getBlockLevel() const override { return level; }
};

// Runs seals on tables with round numbers, so that hit points and gold can be worked out by hand.
// A seal comes about in two ways: layOut() sends it through the map reader and initBlock(), seal()
// builds it directly from a record.
class SealTowerTest : public battletest::BattleMapTest {
protected:
    void SetUp() override
    {
        battletest::BattleMapTest::SetUp();
        // Wraps the map tables' loader: two tables are rewritten on the way through, the others
        // and a missing one pass unchanged.
        auto status = Data::load([base = battletest::mapTables()](std::string_view name) -> std::optional<std::string> {
            auto text = base(name);
            if (!text || (name != "BlockCsv" && name != "TollgateScv"))
                return text;
            auto doc = nlohmann::json::parse(*text);
            // Base 240, 1 more per level, a factor of 2 on every tollgate row and 30 gold. The
            // expected values in the tests below come from these four numbers, so they must change
            // together.
            for (auto& r : doc["rows"]) {
                if (name == "BlockCsv" && r["ID"] == "Level1_Tower") {
                    r["HP"] = 240;
                    r["HPperLevel"] = 1;
                    r["GetGold"] = 30;
                }
                if (name == "TollgateScv")
                    r["ObstacleHP"] = 2;
            }
            return doc.dump();
        });
        ASSERT_TRUE(status.ok()) << status.message;
        engine::ArmatureDataManager::getInstance().addArmatureData({towertest::heroArmature("swordsman")},
                                                                    "Tower/chr_swordsman_sml/swordsman.ExportJson");
        waves = std::make_shared<LevelledWaves>();
        GameScene::WaveDelegate = waves;
        // The interface layer for the bars and a gold label for the pay-out.
        UserInterfaceLayer::mInstance = engine::Layer::create();
        scene->addChild(UserInterfaceLayer::mInstance, 10);
        gold = engine::Label::create("0", "", 20);
        // The label is looked up through the fixture at each call, so it follows the member rather
        // than a copy.
        Global::battleLink.goldLabel = [this] { return gold; };
    }
    void TearDown() override
    {
        GameScene::WaveDelegate.reset();
        UserInterfaceLayer::mInstance.reset();
        // Static, and set to 3 by the hit point test; left alone it would reach the next test.
        BlockMng::mHpLevel = 0;
        battletest::BattleMapTest::TearDown();
    }
    // Skips the map reader, which is how a record it would refuse can still get as far as
    // createOneSealTower(). The grid's position is shifted by half a cell each way before it is
    // passed on. The cell is not checked for null, so lay out a map first.
    std::shared_ptr<SealTower> seal(int cell, const engine::Json& record = battletest::sealedTower(2))
    {
        auto grid = GridTable.find(cell);
        return SealTower::createOneSealTower(grid->positionX - Global::gridWidth / 2, grid->positionY - Global::gridHeight / 2,
                                             grid, record);
    }
    void layOut(const std::map<int, engine::Json>& towers)
    {
        battletest::MapDraft draft{{{124, 104}}};
        for (const auto& [cell, record] : towers)
            draft.records[cell] = {{"Tower", record}};
        // In a helper a failed ASSERT only leaves the helper: initBlock() is skipped, and the
        // calling test goes on with the failure recorded.
        ASSERT_TRUE(createMap(draft).ok());
        GameMap::initBlock();
    }
    std::shared_ptr<LevelledWaves> waves;
    std::shared_ptr<engine::Label> gold;
};

TEST_F(SealTowerTest, HitPointsFollowTheModeAndTheObstacleLevel)
{
    struct Case {
        long long tollgate;
        bool endless;
        double expected;
    };
    // (240 + 1 x 5) x 2 = 490 in a normal tollgate; (240 + 1 x 3) x 2 endless; tollgate 1 always 1.
    const Case cases[] = {{5, false, 490}, {1, false, 1}, {10001, true, 486}};
    for (const auto& c : cases) {
        useTollgate(c.tollgate, 5);
        ASSERT_EQ(GameScene::IsInfinite(), c.endless) << c.tollgate;
        layOut({});
        // Deliberately different from the scheduler's level of 5, so 486 and 490 show which of the
        // two levels went into the sum.
        BlockMng::mHpLevel = 3;
        auto s = seal(33);
        ASSERT_TRUE(s) << c.tollgate;
        EXPECT_DOUBLE_EQ(s->getHp(), c.expected) << c.tollgate;
        EXPECT_DOUBLE_EQ(s->maxHp, c.expected);
        EXPECT_EQ(s->getIfCanInteraction(), 3);
        EXPECT_TRUE(s->getCanBeAttacked());
        // Takes the seal down before the next round lays out its own map.
        s->clear();
    }
}

TEST_F(SealTowerTest, ItWearsTheMapsItemsUpToItsLevelAndColumnOneFacesTheOtherWay)
{
    useTollgate(5, 5);
    // Cell 33 lies in column 3 and cell 41 in column 1, so one map shows both the plain and the
    // mirrored facing.
    layOut({{33, battletest::sealedTower(2)}, {41, battletest::sealedTower(3)}});
    auto s = std::dynamic_pointer_cast<SealTower>(GridTable.find(33)->getBlock());
    ASSERT_TRUE(s && s->ccs);
    const std::string bind = "bangdingdian_swordsman.png";
    const auto shows = [&](const char* bone) {
        auto b = s->ccs->getBone(bone);
        auto sprite = b ? std::dynamic_pointer_cast<engine::Sprite>(b->getDisplay(0)) : nullptr;
        return sprite ? sprite->getPlaceholderLabel() : std::string(b && b->getDisplay(0) ? "<item>" : "<none>");
    };
    // Level 2: the items on the hands, the bare bind point on the helmet and on the head.
    for (const char* bone : {"MainHand", "OffHand"}) {
        EXPECT_NE(shows(bone), bind) << bone;
        // Differing from the bind point is not enough, since a missing bone would differ too.
        EXPECT_NE(shows(bone), "<none>") << bone;
    }
    EXPECT_EQ(shows("Helmet"), bind);
    EXPECT_EQ(s->sprite->getScaleX(), 1.f);
    auto mirrored = std::dynamic_pointer_cast<SealTower>(GridTable.find(41)->getBlock());
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(mirrored->sprite->getScaleX(), -1.f) << "column 1";
    // The aiming tint goes on the ice and comes off.
    s->beSkillSelected();
    EXPECT_TRUE(s->getSkillSelect());
    // Green alone tells the tint from the untinted ice: 48 while aimed at, 255 after the reset.
    EXPECT_EQ(s->freeze->getColor().g, 48);
    s->resetColor();
    EXPECT_EQ(s->freeze->getColor().g, 255);
}

TEST_F(SealTowerTest, BroughtDownItPaysItsGoldAndBecomesTheMapsTowerButIsNoCleanUp)
{
    useTollgate(5, 5);
    layOut({{33, battletest::sealedTower(2)}});
    auto s = std::dynamic_pointer_cast<SealTower>(GridTable.find(33)->getBlock());
    ASSERT_TRUE(s);
    // Makes the seal the current target, without which the later check that the focus is gone
    // would prove nothing.
    ASSERT_TRUE(BlockMng::clickBlock(s)) << "the player can make it the target";
    const long long before = Global::battleGold();

    // A normal hit takes the fever's 0.2 share once more: 490 - 400 x 1.2.
    EXPECT_FALSE(BlockMng::attackBlock(s, 400, 1, "", nullptr));
    // 400 x 1.2 = 480 leaves 10 of 490, so the seal stands and the attack answers false.
    EXPECT_DOUBLE_EQ(s->getHp(), 10);
    EXPECT_TRUE(s->hpBar->isVisible());
    tick(2.1f);
    EXPECT_FALSE(s->hpBar->isVisible()) << "the bar shows for 2 s";
    // Far more than the 10 left, so this blow brings it down and answers true.
    EXPECT_TRUE(BlockMng::attackBlock(s, 100, 1, "", nullptr));

    auto grid = GridTable.find(33);
    EXPECT_EQ(grid->getGridType(), Grid::TYPE_Tower);
    EXPECT_EQ(grid->getBlock(), nullptr);
    // The release swaps the cell's contents: the block is gone and the tower stands in the same
    // grid, with the hero, level and items of the map record.
    const auto tower = grid->getTower();
    ASSERT_TRUE(tower);
    EXPECT_EQ(tower->towerID, "T0101");
    EXPECT_EQ(tower->getLevel(), 2);
    EXPECT_TRUE(tower->sealFlag);
    EXPECT_EQ(tower->mEquips[0]->getEquipID(), "1B1S1T1");
    EXPECT_EQ(tower->mEquips[2]->getEquipID(), "1B3S1T1");
    // The 30 is the GetGold set on the row in SetUp, measured as a difference so the starting gold
    // does not matter.
    EXPECT_EQ(Global::battleGold(), before + 30);
    EXPECT_EQ(BlockMng::nowBlock, nullptr) << "the focus went with it";
    EXPECT_EQ(BlockMng::blockList.size(), 0u);
    EXPECT_EQ(GameData::mReq.data.data_statistics.at(0).build_count, 1) << "the release counts as a build";
    EXPECT_EQ(BlockMng::clearBlockPercent(), 0) << "sealed towers are no clean-up";
    // The test's own pointer keeps the object alive after it has left the block list, so it can
    // still be struck.
    EXPECT_TRUE(BlockMng::attackBlock(s, 10, 1, "", nullptr)) << "a gone seal answers down at once";
}

TEST_F(SealTowerTest, AMapRecordWithoutAHeroOrTollgateRowSkipsTheSealAndLogsWhy)
{
    std::vector<std::string> lines;
    // The sink writes into a local of this test, so it has to be taken off before the test
    // returns.
    engine::setLogSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    const auto logged = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    useTollgate(5, 5);
    layOut({});
    auto unknown = battletest::sealedTower(1);
    // Only the ID is changed in an otherwise good record, so the unknown hero is the one reason
    // for the refusal.
    unknown["ID"] = "NoSuchHero";
    EXPECT_EQ(seal(33, unknown), nullptr);
    EXPECT_TRUE(logged("ID:NoSuchHero"));
    // A refused seal must leave nothing behind in the registry.
    EXPECT_EQ(BlockMng::blockList.size(), 0u);
    EXPECT_TRUE(seal(34)) << "a good record still makes its seal";

    // Comes last because it empties the tollgate table, which the good seal above still needed.
    TollgateData::reset();
    EXPECT_EQ(seal(35), nullptr);
    // The trailing spaces are part of the logged text and of the match.
    EXPECT_TRUE(logged("TollgateSc == nil        "));
    engine::setLogSink(nullptr);
}

}  // namespace
