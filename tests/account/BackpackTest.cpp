// Bag counts: absolute counts by id from the login and every update, the equipment that goes to the
// bag, and the treasure-hunt state.
#include "account/Backpack.hpp"

#include "account/Equip.hpp"
#include "tests/account/AccountTestSupport.hpp"

namespace {

using AccountTest::fixture;

// Runs on the standard world, whose equipment rows decide which item ids in the answers below are
// known.
class BackpackTest : public AccountTest::Fixture {
protected:
    static void update(const char* text)
    {
        // The parsed section is a local, so the pointer handed over is good for this call only.
        // Malformed text throws here, which fails the test at once.
        const engine::Json section = engine::Json::parse(text);
        PlayerData::updateBackpack(&section);
    }
};

TEST_F(BackpackTest, TheLoginBackpackReplacesEveryCountAndFillsTheBag)
{
    // An id planted beforehand shows whether the login replaces the map or merges into it.
    PlayerData::toolsNumber["DJ999"] = 7;
    PlayerData::initBackpack(fixture("backpack.json"));
    EXPECT_EQ(PlayerData::getToolNumber("DJ001"), 3);
    EXPECT_EQ(PlayerData::getToolNumber("DJ012"), 5) << "a numeric text counts";
    // getToolNumber gives 0 both for a listed 0 and for an id that isn't there, so the map itself
    // is asked.
    EXPECT_EQ(PlayerData::toolsNumber.count("DJ013"), 1u) << "a reported 0 stays listed";
    EXPECT_EQ(PlayerData::getToolNumber("DJ013"), 0);
    EXPECT_EQ(PlayerData::getToolNumber("DJ999"), 0) << "the login replaces the old counts";
    EXPECT_EQ(PlayerData::getToolNumber("DJ404"), 0);
    EXPECT_EQ(PlayerData::getTowerPieceCount("T0201_pi"), 30);
    EXPECT_EQ(PlayerData::getMaterialCount("M001"), 3);
    EXPECT_EQ(EquipData::mEquips.size(), 3u);
    // Checked first because operator[] on a missing id would insert a null pointer, and the next
    // line would dereference it.
    ASSERT_TRUE(EquipData::mEquips.count("b3"));
    EXPECT_EQ(EquipData::mEquips["b3"]->getEquipID(), "1B1S2T1");
}

TEST_F(BackpackTest, ALoginBackpackWithoutMaterialsLeavesThemEmpty)
{
    PlayerData::mMaterials["M001"] = 9;
    PlayerData::initBackpack(engine::Json::parse(R"({"property": [], "tower_piece": []})"));
    EXPECT_TRUE(PlayerData::mMaterials.empty());
}

TEST_F(BackpackTest, UpdatesOverwriteOnlyTheIdsTheyList)
{
    PlayerData::initBackpack(fixture("backpack.json"));
    // Counts are absolute, not differences: M001 goes from 3 to 0, M003 appears with 2, and M002,
    // which is not listed, keeps its 1.
    update(R"({"material": [{"M001": 0}, {"M003": 2}]})");
    EXPECT_EQ(PlayerData::getMaterialCount("M001"), 0);
    EXPECT_EQ(PlayerData::getMaterialCount("M002"), 1);
    EXPECT_EQ(PlayerData::getMaterialCount("M003"), 2);
    EXPECT_EQ(PlayerData::getToolNumber("DJ001"), 3) << "tools untouched";
    EXPECT_EQ(PlayerData::getTowerPieceCount("T0101_pi"), 12) << "pieces untouched";

    update(R"({"property": [{"DJ001": 1}], "tower_piece": [{"T1401_pi": 4}]})");
    EXPECT_EQ(PlayerData::getToolNumber("DJ001"), 1);
    EXPECT_EQ(PlayerData::getToolNumber("DJ012"), 5);
    EXPECT_EQ(PlayerData::getTowerPieceCount("T1401_pi"), 4);
    // A null section stands for an answer without a backpack part and must change nothing.
    PlayerData::updateBackpack(nullptr);
    EXPECT_EQ(PlayerData::getToolNumber("DJ001"), 1);
}

TEST_F(BackpackTest, EquipmentIsAddedFirstThenRemoved)
{
    PlayerData::initBackpack(fixture("backpack.json"));
    // Each added entry maps the item's own id to its table id and experience. From the three items
    // of the login, b1 is replaced and n1 added, making four; deleting b2 and n1 then leaves two.
    // Removing before adding would leave n1 in the bag.
    update(R"({"equipment": {"add": [{"n1": ["1B3S1T1", 10]}, {"b1": ["1B1S1T1", 99]}], "del": ["b2", "n1"]}})");
    EXPECT_TRUE(EquipData::mEquips.count("b1"));
    EXPECT_EQ(EquipData::mEquips["b1"]->getExp(), 99) << "an added id replaces the item";
    EXPECT_FALSE(EquipData::mEquips.count("b2"));
    EXPECT_FALSE(EquipData::mEquips.count("n1")) << "in both lists: removed";
    EXPECT_EQ(EquipData::mEquips.size(), 2u);
}

TEST_F(BackpackTest, BrokenEntriesAreSkippedAndTheRestIsKept)
{
    // Three kinds of damage in one update: a count that is no number, an equipment id with no row
    // in the tables, and an item that is a text instead of a pair. The good DJ002 entry after the
    // first of them must still be stored.
    update(R"({"property": [{"DJ001": "many"}, {"DJ002": 4}], "equipment": {"add": [{"x": ["NOPE", 0]}, {"y": "bad"}]}})");
    EXPECT_EQ(PlayerData::toolsNumber.count("DJ001"), 0u);
    EXPECT_EQ(PlayerData::getToolNumber("DJ002"), 4);
    EXPECT_TRUE(EquipData::mEquips.empty());
}

TEST_F(BackpackTest, TheLotteryStateIsStoredWhole)
{
    const engine::Json lottery = {{"single", 0}, {"ten", 2}, {"cd", 3600}};
    PlayerData::initLottery(&lottery);
    EXPECT_EQ(PlayerData::mLottery, lottery);
    // Unlike the backpack update, a null here does not keep the old state: the stored value
    // becomes null.
    PlayerData::initLottery(nullptr);
    EXPECT_TRUE(PlayerData::mLottery.is_null());
}

}  // namespace
