// Equipment items and the bag: level from experience, slot attributes, power, combining now and
// through intermediate items, weapon oil, the effects an item queues, and the bag's questions.
#include "account/Equip.hpp"

#include "account/Backpack.hpp"
#include "account/TowerCollection.hpp"
#include "core/LoadingScene.hpp"
#include "engine/Log.hpp"
#include "tests/account/AccountTestSupport.hpp"

namespace {

using AccountTest::fixture;

// Items come from two sources: createLocal builds a loose item that is not in the bag, and
// addToBag sends rows through EquipData::update as a server answer would. Tests that ask about
// combining must also move the stage data forward, because the checks refuse while combining is
// closed.
class EquipTest : public AccountTest::Fixture {
protected:
    // Each pair is a uuid and an [id, experience] array. The list only adds, since the second
    // argument of update, the uuids to remove, is null.
    static void addToBag(std::initializer_list<std::pair<std::string, engine::Json>> items)
    {
        engine::Json list = engine::Json::array();
        // The double braces matter: they make a one-key object {uuid: [id, experience]} for each
        // item, not one object holding the whole bag.
        for (const auto& [uuid, pair] : items)
            list.push_back({{uuid, pair}});
        EquipData::update(&list, nullptr);
    }
    // Past tollgate 5, where combining opens.
    static void reachTollgateSix()
    {
        // One entry for stage 5 is enough to open combining; stages 1 to 4 need not be listed.
        const engine::Json stage = engine::Json::parse(R"({"base_tollgate": [{"5": [100, 1, [0,1,1], [1,1,1], 3, 3]}]})");
        TollgateData::init(stage);
    }
};

TEST_F(EquipTest, LevelFollowsExperienceOnTheCurve)
{
    struct Case {
        long long exp;
        int level;
        long long inLevel;
    };
    // The cases sit on both sides of each step. Level 2 starts at 10 and level 3 at 25, so 24 is
    // still level 2 with 24 - 10 = 14 inside the level, and 44 is level 3 with 44 - 25 = 19.
    const Case cases[] = {{0, 1, 0}, {9, 1, 9}, {10, 2, 0}, {24, 2, 14}, {25, 3, 0}, {44, 3, 19}};
    for (const Case& c : cases) {
        const auto item = Equip::createLocal("1B1S1T1", c.exp);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->getCurrLevel(), c.level) << c.exp;
        EXPECT_EQ(item->getCurrLvExp(), c.inLevel) << c.exp;
        EXPECT_EQ(item->getExp(), c.exp);
    }
    EXPECT_EQ(Equip::createLocal("1B1S1T1", 0)->getLvUpExp(), 10);
    EXPECT_EQ(Equip::createLocalWithLevel("1B1S1T1", 1)->getExp(), 0);
    // Building by level gives the least experience of that level, so level 2 has exactly 10 and
    // nothing inside the level.
    EXPECT_EQ(Equip::createLocalWithLevel("1B1S1T1", 2)->getExp(), 10);
    EXPECT_EQ(Equip::createLocalWithLevel("1B1S1T1", 4)->getCurrLevel(), 4);
}

TEST_F(EquipTest, PastTheMaxLevelTheLevelIsCappedButStatsFollowTheCurve)
{
    // Row 69 holds the total that completes level 69, which is where curve level 70 begins. The
    // stats then count 69 steps: attack 10 + 138 = 148 and power 20 + 276 = 296, though the shown
    // level stays 60.
    const long long exp = Global::EquipExp.find(69)->TotalExp;  // curve level 70
    const auto item = Equip::createLocal("1B1S1T1", exp);
    EXPECT_EQ(item->getCurrLevel(), 60);
    EXPECT_TRUE(item->isLevelMax());
    EXPECT_DOUBLE_EQ(item->getAttack(), 10 + 2 * 69);
    EXPECT_DOUBLE_EQ(item->getPower(), 20 + 4 * 69);

    // With this much experience the curve gives no higher level: the whole 880250 is reported as
    // experience inside the level, and attack is that of level 60, 10 + 2 * 59 = 128, less than
    // the 148 above.
    const auto top = Equip::createLocal("1B1S1T1", 880245 + 5);
    EXPECT_EQ(top->getCurrLevel(), 60);
    EXPECT_EQ(top->getCurrLvExp(), 880245 + 5);
    EXPECT_DOUBLE_EQ(top->getAttack(), 10 + 2 * 59) << "the curve level is MaxLevel itself";
}

TEST_F(EquipTest, EachSlotGivesItsOwnPairOfAttributes)
{
    // Level 5 is four steps above level 1, so every grown value below is its base plus four times
    // its growth.
    const auto main = Equip::createLocalWithLevel("1B1S1T1", 5);
    const auto off = Equip::createLocalWithLevel("1B2S1T1", 5);
    const auto hat = Equip::createLocalWithLevel("1B3S1T1", 5);
    EXPECT_DOUBLE_EQ(main->getHCAttrBySlot(), 5 + 1 * 4);
    EXPECT_DOUBLE_EQ(main->getPMAttrBySlot(), 3);
    EXPECT_DOUBLE_EQ(main->getPMAttrBySlotByLevel(40), 3) << "the main hand's speed does not grow";
    EXPECT_DOUBLE_EQ(off->getHCAttrBySlot(), 4 + 4);
    EXPECT_DOUBLE_EQ(off->getPMAttrBySlot(), 6 + 4);
    // The ByLevel form uses the level it is given, not the item's own 5: one step of 10 on a base
    // of 100 gives 110.
    EXPECT_DOUBLE_EQ(hat->getHCAttrBySlotByLevel(2), 100 + 10);
    EXPECT_DOUBLE_EQ(hat->getPMAttrBySlot(), 7 + 4);
    EXPECT_DOUBLE_EQ(off->getAttack(), 5 + 4) << "no physical line: the magic one";
    EXPECT_DOUBLE_EQ(off->getAllAttack().physical, 0);
    EXPECT_DOUBLE_EQ(main->getAttackByLevel(1), 10);
    EXPECT_EQ(Equip::HCIndex[2], "Hp");
}

TEST_F(EquipTest, AnIdWithoutARowMakesNoItem)
{
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it must be replaced before the test returns. The
    // checks up to that point are EXPECT, which carry on after a failure, whereas an ASSERT could
    // leave early with the sink still pointing at a dead vector.
    engine::setLogSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    EXPECT_FALSE(Equip::createLocal("9B9S9T9", 0));
    EXPECT_FALSE(Equip::createWithServerData("u", engine::Json::parse(R"(["9B9S9T9", 3])")));
    // A row must be an [id, experience] array; a bare id is refused even though that id exists.
    EXPECT_FALSE(Equip::createWithServerData("u", engine::Json("1B1S1T1")));
    engine::setLogSink({});
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("equipID:9B9S9T9"), std::string::npos);
}

TEST_F(EquipTest, CombiningWaitsForTollgateFiveAndCountsTheOtherMaterials)
{
    const auto item = Equip::createLocal("1B1S1T1", 0);
    // Three units are exactly enough, so in the loop below only the tollgate can be what refuses.
    PlayerData::mMaterials["M001"] = 3;
    // Stages 1 to last - 1 are listed, so the last unlocked one is last itself; with last = 1 the
    // list stays empty and tollgate 1 is still open.
    for (int last = 1; last <= 4; ++last) {
        engine::Json stage = {{"base_tollgate", engine::Json::array()}};
        for (int id = 1; id < last; ++id)
            stage["base_tollgate"].push_back({{std::to_string(id), {100, 1, {0, 1, 1}, {1, 1, 1}, 3, 3}}});
        TollgateData::init(stage);
        ASSERT_EQ(TollgateData::getLastUnlock(), last);
        EXPECT_FALSE(item->canCombine()) << "last unlocked " << last;
        EXPECT_FALSE(item->needShowCombineEffect(&item->getCsv()));
    }
    reachTollgateSix();
    EXPECT_TRUE(item->canCombine()) << "the first material, the item's own chain, is not counted";
    // One unit short of the three needed. The tollgate is open by now, so this refusal comes from
    // the count alone.
    PlayerData::mMaterials["M001"] = 2;
    EXPECT_FALSE(item->canCombine());
    EXPECT_FALSE(Equip::createLocal("1B3S1T1", 0)->canCombine()) << "no next item";
}

TEST_F(EquipTest, TheHintCountsTheItemInHandAsOneUnitOfItsOwnId)
{
    reachTollgateSix();
    // This item is not in the bag, so it supplies one of the two units and the bag must supply the
    // other.
    const auto off = Equip::createLocal("1B2S1T1", 0);  // its next item needs two of its own id
    EXPECT_FALSE(off->needShowCombineEffect(&off->getCsv()));
    addToBag({{"second", {"1B2S1T1", 0}}});
    EXPECT_TRUE(off->needShowCombineEffect(&off->getCsv()));
    // A null row means there is no target to judge, and the answer is no.
    EXPECT_FALSE(off->needShowCombineEffect(nullptr));
}

TEST_F(EquipTest, TheHintLooksThroughIntermediateItems)
{
    reachTollgateSix();
    const auto main = Equip::createLocal("1B1S1T1", 0);
    // The third star needs a second-star item, which the item in hand and M001 can make.
    const auto* secondStar = Global::EquipCsv.find("1B1S2T1");
    // The row passed in is the one whose next item is wanted, so second star here asks about the
    // third. M002 is enough for that step, but without M001 the second-star item cannot be made
    // first.
    PlayerData::mMaterials["M002"] = 2;
    EXPECT_FALSE(main->needShowCombineEffect(secondStar));
    PlayerData::mMaterials["M001"] = 3;
    EXPECT_TRUE(main->needShowCombineEffect(secondStar));
    // M001 still allows the intermediate item, so the missing unit of M002 is the only thing that
    // blocks the hint.
    PlayerData::mMaterials["M002"] = 1;
    EXPECT_FALSE(main->needShowCombineEffect(secondStar)) << "a plain material cannot be made";
}

// Inherits the helpers of EquipTest and changes only the tables the fixture loads.
class EquipCycleTest : public EquipTest {
protected:
    AccountTables::Tables world() override
    {
        auto tables = AccountTables::standardWorld();
        // Two recipes that need each other.
        tables.add<Global::EquipCsvRecord>("EquipCsv", {{"ID", "7B1S1T1"}, {"Class", 7}, {"Slot", 1}, {"MaxLevel", 60},
                                                        {"NextEquip", "7B1S2T1;"}, {"Material", "7B1S2T1"},
                                                        {"MaterialType1", 1}, {"MNumbers1", 1}});
        // This recipe needs 7B1S3T1, whose own recipe needs this item again, so the two form a
        // loop. 7B1S1T1 stands outside it and leads in.
        tables.add<Global::EquipCsvRecord>("EquipCsv", {{"ID", "7B1S2T1"}, {"Class", 7}, {"Slot", 1}, {"MaxLevel", 60},
                                                        {"Material", "7B1S3T1"}, {"MaterialType1", 1}, {"MNumbers1", 1}});
        tables.add<Global::EquipCsvRecord>("EquipCsv", {{"ID", "7B1S3T1"}, {"Class", 7}, {"Slot", 1}, {"MaxLevel", 60},
                                                        {"Material", "7B1S2T1"}, {"MaterialType1", 1}, {"MNumbers1", 1}});
        return tables;
    }
};

// A search that followed materials blindly would go from S2 to S3 and back for ever, so a break
// here would show as a hang or a stack overflow, not as a failed check.
TEST_F(EquipCycleTest, RecipesThatNeedEachOtherEndWithoutAHint)
{
    reachTollgateSix();
    const auto item = Equip::createLocal("7B1S1T1", 0);
    EXPECT_FALSE(item->needShowCombineEffect(&item->getCsv()));
}

TEST_F(EquipTest, WeaponOilLetsAnItemBelowItsHerosLevelBeRaised)
{
    const auto item = Equip::createLocalWithLevel("1B1S1T1", 3);
    EXPECT_FALSE(item->judgeCanUpgrade(10)) << "no oil";
    PlayerData::toolsNumber["DJ014"] = 1;
    EXPECT_TRUE(item->judgeCanUpgrade(10));
    // The oil is still there, so this refusal comes from the level: an item at level 3 may not
    // pass a level 3 hero.
    EXPECT_FALSE(item->judgeCanUpgrade(3)) << "at the hero's level";
}

TEST_F(EquipTest, AnItemQueuesItsOwnSkillsAndGroundEffectsEffects)
{
    const auto item = Equip::createLocal("1B1S1T1", 0);
    // The order is part of the check, because the ids are compared as a vector.
    EXPECT_EQ(item->effectIds(), (std::vector<std::string>{"eff_bullet", "eff_b", "eff_h", "eff_a", "eff_ground"}));
    item->loading();
    EXPECT_EQ(LoadingScene::queuedArmatures(), 5u);
    item->pvpLoading();
    // The count has to stay at the five queued by loading; five more would mean pvpLoading used
    // the same queue.
    EXPECT_EQ(LoadingScene::queuedArmatures(), 5u) << "the arena loads at once, it queues nothing";
    EXPECT_TRUE(Equip::createLocal("1B3S1T1", 0)->effectIds().empty());
}

TEST_F(EquipTest, EffectArmaturesComeFromTheEffectTable)
{
    const auto bullet = Equip::createLocal("1B1S1T1", 0)->createBulletEffect();
    ASSERT_TRUE(bullet);
    // The name comes from the effect's row: the id the item holds is eff_bullet, the armature is
    // bullet_1.
    EXPECT_EQ(bullet->getArmatureName(), "bullet_1");
    EXPECT_FALSE(Equip::createLocal("1B1S1T1", 0)->createWeaponEffect());
    EXPECT_FALSE(Equip::createLocal("1B2S1T1", 0)->createBulletEffect());
}

TEST_F(EquipTest, TheBagAnswersByClassSlotAndId)
{
    // Items a and b share an id and differ in experience; 30 puts b at level 3. Item c has a
    // second star but is only level 1.
    addToBag({{"a", {"1B1S1T1", 0}}, {"b", {"1B1S1T1", 30}}, {"c", {"1B1S2T1", 0}}, {"d", {"1B2S1T1", 0}}});
    EXPECT_EQ(EquipData::getEquips(1, 1).size(), 3u);
    EXPECT_TRUE(EquipData::getEquips(2, 1).empty());
    ASSERT_TRUE(EquipData::getBestEquip(1, 1));
    // Stars are compared before level, so c at level 1 beats b at level 3.
    EXPECT_EQ(EquipData::getBestEquip(1, 1)->getUUID(), std::optional<std::string>("c"));
    const engine::Json removeC = engine::Json::array({"c"});
    EquipData::update(nullptr, &removeC);
    EXPECT_EQ(EquipData::getBestEquip(1, 1)->getUUID(), std::optional<std::string>("b")) << "equal stars: the higher level";
    EXPECT_FALSE(EquipData::getBestEquip(1, 3));

    const auto b = EquipData::mEquips.at("b");
    EXPECT_EQ(EquipData::getEquipsByID("1B1S1T1").size(), 2u);
    // The second argument leaves one particular item out of the answer, so that an item does not
    // find itself among its own kind.
    ASSERT_EQ(EquipData::getEquipsByID("1B1S1T1", b.get()).size(), 1u);
    EXPECT_EQ(EquipData::getEquipsByID("1B1S1T1", b.get())[0]->getUUID(), std::optional<std::string>("a"));
    EXPECT_TRUE(EquipData::getOneEquipByID("1B2S1T1"));
    EXPECT_FALSE(EquipData::getOneEquipByID("1B3S1T1"));
    // The call hands back its own container, so clearing it must not empty the bag.
    auto copy = EquipData::getUnEquipedEquips();
    copy.clear();
    EXPECT_EQ(EquipData::mEquips.size(), 3u);
    // The result is a set: three items, two of them with the same id, give two ids.
    EXPECT_EQ(EquipData::getAllEquipIdsArray(), (std::set<std::string>{"1B1S1T1", "1B2S1T1"}));

    // The heroes are loaded only now, so the answers above depend on the bag alone.
    PlayerData::initTower(fixture("login.json")["tower"]);
    EXPECT_TRUE(EquipData::judgeEquipIsExist("T0101", "1B2S1")) << "in the bag";
    EXPECT_TRUE(EquipData::judgeEquipIsExist("T0101", "1B3S1")) << "worn by the onion";
    // The same family that was found for T0101 fails here, because it is neither in the bag nor
    // worn by T0201.
    EXPECT_FALSE(EquipData::judgeEquipIsExist("T0201", "1B3S1"));
    EXPECT_EQ(EquipData::getEquipedEquips(), (std::vector<std::string>{"1B1S1T1", "1B2S1T1", "1B3S1T1"}));
}

TEST_F(EquipTest, TheBagWarnsAtOneHundredAndAtTwoHundredItems)
{
    engine::Json list = engine::Json::array();
    // One item below the first limit; the next one brings the count to exactly 100, which already
    // warns.
    for (int i = 0; i < 99; ++i)
        list.push_back({{"item" + std::to_string(i), {"1B3S1T1", 0}}});
    EquipData::update(&list, nullptr);
    EXPECT_FALSE(EquipData::EquipsClearNotif());
    addToBag({{"item99", {"1B3S1T1", 0}}});
    EXPECT_TRUE(EquipData::EquipsClearNotif());
    EXPECT_FALSE(EquipData::EquipsMaxClearNotif());
    list = engine::Json::array();
    // The uuids continue from 100 because the bag is keyed by uuid, and a repeated one would not
    // raise the count to 200.
    for (int i = 100; i < 200; ++i)
        list.push_back({{"item" + std::to_string(i), {"1B3S1T1", 0}}});
    EquipData::update(&list, nullptr);
    EXPECT_TRUE(EquipData::EquipsMaxClearNotif());
    EXPECT_EQ(EquipData::mLimitNumData, (std::array<int, 2>{100, 200}));
    EquipData::init();
    EXPECT_FALSE(EquipData::EquipsClearNotif());
}

}  // namespace
