// One owned hero: stats with items and fates, power, the level-up and advance checks, better and
// raised items, fate switching, the armature with its items, and its voice.
#include "account/OwnedTower.hpp"

#include "account/Backpack.hpp"
#include "account/TowerCollection.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Sprite.hpp"
#include "tests/account/AccountTestSupport.hpp"

namespace {

using AccountTest::fixture;

// Every test builds its own hero from a record, then changes that hero's fields or feeds it
// another record through update(). Pieces, the player's level and the bag are static data outside
// the hero, so the tests set them directly.
class OwnedTowerTest : public AccountTest::Fixture {
protected:
    // The onion of the login answer: level 10, main hand at item level 2, off hand 1, helmet 2.
    OwnedTowerPtr onion()
    {
        // Entry 0 is the physical hero used nearly everywhere; the magic test takes entry 1.
        auto hero = OwnedTower::create(fixture("login.json")["tower"]["hero"][0]);
        EXPECT_TRUE(hero);
        return hero;
    }
    static engine::Json bag(std::initializer_list<std::pair<const char*, engine::Json>> items)
    {
        // Each item becomes an object with its uuid as the single key and the pair of item id and
        // experience as the value, as in [{"higher": ["1B1S2T1", 25]}].
        engine::Json list = engine::Json::array();
        for (const auto& [uuid, pair] : items)
            list.push_back({{uuid, pair}});
        return list;
    }
};

TEST_F(OwnedTowerTest, ARecordGivesTheHeroItsRowItemsAndTakenOnceFields)
{
    const auto hero = onion();
    EXPECT_EQ(hero->ID, "501");
    EXPECT_EQ(hero->towerID, "T0101");
    EXPECT_EQ(hero->upgradeLevel, 10);
    EXPECT_EQ(hero->prototype, "T0101");
    EXPECT_EQ(hero->Type, 1);
    EXPECT_EQ(hero->upgrade1, 120);
    EXPECT_EQ(hero->upgrade2, 180);
    EXPECT_DOUBLE_EQ(hero->sellPrice, 80);
    // All three slots are checked before the lines below dereference the first. Slots count from 1
    // here, while mEquips counts from 0.
    ASSERT_TRUE(hero->getEquip(1) && hero->getEquip(2) && hero->getEquip(3));
    EXPECT_EQ(hero->getEquip(1)->getEquipID(), "1B1S1T1");
    EXPECT_EQ(hero->getEquip(1)->getUUID(), std::optional<std::string>("u1"));
    EXPECT_EQ(hero->getEquip(1)->getCurrLevel(), 2);
    EXPECT_EQ(hero->getWeaponFile(), "tower/T0101/equip.plist");
    EXPECT_TRUE(hero->getPieceIcon()) << "the icon of T0101_pi";

    // The smallest record that still gives a hero: an id and a hero number that has a row. Without
    // the row, create() returns null.
    const auto bare = OwnedTower::create(engine::Json{{"id", "9"}, {"no", "T0201"}});
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->getCurrLevel(), 1) << "a record without lvl is level 1";
    EXPECT_FALSE(OwnedTower::create(engine::Json{{"id", "9"}, {"no", "T9999"}})) << "no hero row";
}

TEST_F(OwnedTowerTest, StatsAddGrowthPerLevelAndTheItemsOfTheirSlots)
{
    const auto hero = onion();
    // Growth counts the levels above the first, so level 10 adds nine steps: 60 + 54 = 114.
    // Neither items nor fates are part of this value.
    EXPECT_DOUBLE_EQ(hero->getPAttack(), 60 + 6 * 9);
    EXPECT_DOUBLE_EQ(hero->getMAttack(), 0);
    // Items: main hand 10 + 2 physical, off hand 5 magic (its physical line is 0), helmet 3.
    EXPECT_DOUBLE_EQ(hero->calcAttack(), 114 + 12 + 5 + 3);
    // The same 134 points as calcAttack(), split by kind: 129 physical and 5 magic.
    EXPECT_DOUBLE_EQ(hero->calcAtk().physical, 114 + 12 + 3);
    EXPECT_DOUBLE_EQ(hero->calcAtk().magic, 5);
    EXPECT_DOUBLE_EQ(hero->calcHitLv(), 35 + 3 * 9 + 6);
    EXPECT_DOUBLE_EQ(hero->calcCriticalLv(), 10 + 9 + 4);
    EXPECT_DOUBLE_EQ(hero->calcHitPoint(), 500 + 50 * 9 + 110);
    EXPECT_DOUBLE_EQ(hero->calcPDefence(), 20 + 2 * 9 + 6);
    EXPECT_DOUBLE_EQ(hero->calcMDefence(), 20 + 2 * 9 + 8);
    // The last two terms, 9 * 9 + 50, are the hero's own share, as the check without items below
    // confirms. The first three, 52 together, come from the items.
    EXPECT_DOUBLE_EQ(hero->battlePower(), 24 + 10 + 18 + 9 * 9 + 50);
    // battlePower() also leaves its result in the power field.
    EXPECT_DOUBLE_EQ(hero->power, 183);

    // update() changes the same object in place and takes a numeric id as well. The empty
    // equipment list removes the items, so the totals fall back to base plus 19 growth steps: 60 +
    // 114 = 174 attack.
    ASSERT_TRUE(hero->update(engine::Json{{"id", 501}, {"no", "T0101"}, {"lvl", 20}, {"equipment", engine::Json::array()}}));
    EXPECT_DOUBLE_EQ(hero->calcAttack(), 60 + 6 * 19);
    EXPECT_DOUBLE_EQ(hero->calcHitPoint(), 500 + 50 * 19);
    EXPECT_DOUBLE_EQ(hero->battlePower(), 9 * 19 + 50);
}

TEST_F(OwnedTowerTest, AttackSpeedIsTheMainHandsSpeedNotItsHit)
{
    const auto hero = onion();
    // The two values of the main hand differ, 3 against 6, so a mix-up cannot pass unnoticed. The
    // 6 is the amount calcHitLv() adds for this hero.
    EXPECT_DOUBLE_EQ(hero->calcAttackSpeed(), 3);
    EXPECT_DOUBLE_EQ(hero->getEquip(1)->getHCAttrBySlot(), 6) << "the hit value the speed must not be taken from";
}

TEST_F(OwnedTowerTest, MagicHeroesAttackWithTheirMagicLine)
{
    const auto hero = OwnedTower::create(fixture("login.json")["tower"]["hero"][1]);
    ASSERT_TRUE(hero);
    // Level 5 gives four growth steps on the magic line, 70 + 28 = 98, and getAttackPer() gives
    // that line's growth of 7.
    EXPECT_DOUBLE_EQ(hero->calcAttack(), 70 + 7 * 4);
    EXPECT_DOUBLE_EQ(hero->getAttackPer(), 7);
}

TEST_F(OwnedTowerTest, UpgradeChecksRunInOrderLimitGoldThenPlayerLevel)
{
    const auto hero = onion();
    // The cost is read while the hero is at level 10. The cases that use it set that same level,
    // so it stays the right price for them.
    const int cost = hero->getUpgradeCost();
    // With a cost of 0 the cases one coin short would ask with -1 gold and prove nothing.
    ASSERT_GT(cost, 0);
    struct Case {
        int heroLevel;
        int playerLevel;
        long long gold;
        int code;
    };
    // Code -1 is the level limit of 60, -2 too little gold, -3 a hero not below the player's
    // level, and 0 allowed. The second case breaks all three rules and still gives -1, which shows
    // that the limit is asked first.
    const Case cases[] = {
        {60, 60, 1000000, -1},
        {60, 10, 0, -1},
        {10, 10, 1000000, -3},
        {10, 9, 1000000, -3},
        {10, 30, cost - 1, -2},
        {10, 10, cost - 1, -2},   // gold is asked before the player's level
        {10, 30, cost, 0},
    };
    for (const Case& c : cases) {
        // The level is written straight into the field, so one hero serves all the cases without
        // paying for upgrades.
        hero->upgradeLevel = c.heroLevel;
        PlayerData::mLevel = c.playerLevel;
        EXPECT_EQ(hero->canUpgrade(c.gold), c.code)
            << c.heroLevel << "/" << c.playerLevel << "/" << c.gold;
    }
    // One level below the limit: the first call reaches 60, the second is refused and leaves the
    // level alone.
    hero->upgradeLevel = 59;
    EXPECT_TRUE(hero->levelUp(1));
    EXPECT_FALSE(hero->levelUp(1)) << "at the limit of 60";
    EXPECT_EQ(hero->upgradeLevel, 60);
}

TEST_F(OwnedTowerTest, AdvancingNeedsANextFormAndEnoughPieces)
{
    const auto hero = onion();
    // Pieces are kept under the form's id with "_pi" added. This form needs 5, so 4 is one short.
    PlayerData::towerPiece["T0101_pi"] = 4;
    EXPECT_EQ(hero->canAdvance(), -3);
    // With no gold the upgrade half of the question cannot be true, because the cost is above 0.
    // The answer here depends on the pieces alone.
    EXPECT_FALSE(hero->canUpgradeORAdvanced(0));
    PlayerData::towerPiece["T0101_pi"] = 5;
    EXPECT_EQ(hero->canAdvance(), 0);
    EXPECT_TRUE(hero->canUpgradeORAdvanced(0));

    // Plenty of pieces, so the refusal below can only come from the missing next form.
    PlayerData::towerPiece["T0101_pi"] = 500;
    ASSERT_TRUE(hero->update(engine::Json{{"id", 501}, {"no", "T0102_1"}, {"lvl", 10}}));
    EXPECT_EQ(hero->canAdvance(), -1) << "the final form's next form is \"0\"";
    // The advanced form T0102_1 still answers with the first form's id as its prototype.
    EXPECT_EQ(hero->prototype, "T0101");
    const auto mushroom = OwnedTower::create(engine::Json{{"id", 2}, {"no", "T0201"}});
    PlayerData::towerPiece["T0201_pi"] = 500;
    EXPECT_EQ(mushroom->canAdvance(), -1) << "an empty next form";
}

TEST_F(OwnedTowerTest, AFateSwitchedOnTwiceMultipliesOnceAndOffRestores)
{
    const auto hero = onion();
    // The plain values are kept to work out the expected products and to check at the end that
    // they come back.
    const double hp = hero->calcHitPoint();
    const double pDef = hero->calcPDefence();
    const double attack = hero->calcAttack();

    hero->setFateData(2, 1);  // Fate11: hit points +20 %, physical defence +10 %
    // The repeated call must change nothing: applied twice, the factor would be 1.44 instead of
    // 1.2.
    hero->setFateData(2, 1);
    EXPECT_NEAR(hero->multipliers().hp, 1.2, 1e-12);
    EXPECT_NEAR(hero->multipliers().pDef, 1.1, 1e-12);
    // The total is rounded down after multiplying: 1060 * 1.2 = 1272.
    EXPECT_DOUBLE_EQ(hero->calcHitPoint(), std::floor(hp * 1.2));
    // Fate numbers count from 1, so fate 2 sits at index 1.
    EXPECT_EQ(hero->getFateData(), (std::array<int, 5>{0, 1, 0, 0, 0}));

    hero->setFateData(1, 1);  // Fate1 has no second property: only the attack moves
    EXPECT_NEAR(hero->multipliers().atk, 1.1, 1e-12);
    EXPECT_DOUBLE_EQ(hero->multipliers().crit, 1.0);
    // 134 * 1.1 = 147.4, so 147. Rounding the physical and magic parts separately would give 141 +
    // 5 = 146.
    EXPECT_DOUBLE_EQ(hero->calcAttack(), std::floor(attack * 1.1));

    hero->setFateData(2, 0);
    // Switching off twice must take the factor out once, or hit points would end below their plain
    // value.
    hero->setFateData(2, 0);
    hero->setFateData(1, 0);
    EXPECT_NEAR(hero->multipliers().hp, 1.0, 1e-12);
    EXPECT_NEAR(hero->multipliers().pDef, 1.0, 1e-12);
    EXPECT_NEAR(hero->multipliers().atk, 1.0, 1e-12);
    // Exact on purpose: after rounding down, a factor even slightly below 1 could cost a whole
    // point.
    EXPECT_DOUBLE_EQ(hero->calcHitPoint(), hp);
    EXPECT_DOUBLE_EQ(hero->calcPDefence(), pDef);
    // The answer is the number setFateData() takes, counted from 1; a fate this hero does not have
    // gives no value.
    EXPECT_EQ(hero->getFateIndex("Fate12"), 3);
    EXPECT_FALSE(hero->getFateIndex("Fate2"));
}

TEST_F(OwnedTowerTest, ACopyOfTheHeroSharesItsFateMultipliers)
{
    const auto hero = onion();
    // A copy by value has its own level field but points at the same multipliers, so the fate
    // switched on afterwards in the original shows in both.
    OwnedTower battleCopy = *hero;
    battleCopy.upgradeLevel = 1;
    hero->setFateData(1, 1);
    EXPECT_NEAR(battleCopy.multipliers().atk, 1.1, 1e-12);
    // Level 1 has no growth step, and getPAttack() leaves the fate factor out: 60, not 66.
    EXPECT_DOUBLE_EQ(battleCopy.getPAttack(), 60) << "the copy answers for its own level";
}

TEST_F(OwnedTowerTest, ABetterItemHasAHigherStarOrTheSameStarAndAHigherLevel)
{
    const auto hero = onion();  // main hand star 1 level 2, off hand star 1 level 1
    EXPECT_FALSE(hero->getBestEquip(1)) << "an empty bag";

    // 20 experience puts the bag item at the worn item's level 2; equal is not better.
    auto items = bag({{"same", {"1B1S1T1", 20}}});
    EquipData::update(&items, nullptr);
    EXPECT_FALSE(hero->getBestEquip(1)) << "same star, same level";

    items = bag({{"higher", {"1B1S1T1", 25}}});
    EquipData::update(&items, nullptr);
    ASSERT_TRUE(hero->getBestEquip(1));
    EXPECT_EQ(hero->getBestEquip(1)->getUUID(), std::optional<std::string>("higher"));

    // No experience at all, yet it wins: the star is compared before the level.
    items = bag({{"star2", {"1B1S2T1", 0}}});
    EquipData::update(&items, nullptr);
    EXPECT_EQ(hero->getBestEquip(1)->getUUID(), std::optional<std::string>("star2"));
    // The bag has main-hand items only, so the search must go by slot as well.
    EXPECT_FALSE(hero->getBestEquip(3)) << "nothing of the helmet's slot";
}

TEST_F(OwnedTowerTest, RaisedItemsTakeOneStarMoreWhereTheTableHasThem)
{
    const auto hero = onion();
    // The result has one entry per slot, in the order of mEquips.
    const auto raised = hero->getSuperTowerEquips();
    ASSERT_TRUE(raised[0] && raised[1] && raised[2]);
    EXPECT_EQ(raised[0]->getEquipID(), "1B1S2T1");
    EXPECT_EQ(raised[0]->getExp(), 24);
    // A raised item is made up from the table rather than owned, so it has no uuid.
    EXPECT_FALSE(raised[0]->getUUID());
    EXPECT_EQ(raised[1]->getEquipID(), "1B2S2T1");
    // Where nothing can be raised, the entry is the worn item's own pointer, not a copy.
    EXPECT_EQ(raised[2], hero->mEquips[2]) << "no second-star helmet: the worn one stays";

    ASSERT_TRUE(hero->update(engine::Json{{"id", 501}, {"no", "T0101"}, {"lvl", 10},
                                          {"equipment", {{{"top", {"1B1S3T1", 0}}}}}}));
    EXPECT_EQ(hero->getSuperTowerEquips()[0], hero->mEquips[0]) << "the highest star stays";
}

// Registers a small "swordsman" skeleton with five bones, so that armatures can be built and each
// bone's picture read back.
class OwnedTowerArmatureTest : public OwnedTowerTest {
protected:
    void SetUp() override
    {
        OwnedTowerTest::SetUp();
        engine::ArmatureData data;
        data.name = "swordsman";
        for (const char* bone : {"Body", "MainHand", "OffHand", "Helmet", "Head"})
            data.bones.push_back(engine::ArmatureBoneData{.name = bone, .parent = "", .offset = {}, .rotation = 0,
                                                          .scale = {1, 1}, .z = 0, .display = 0});
        // The manager is shared by the whole process, which is why TearDown resets it before the
        // base fixture ends.
        engine::ArmatureDataManager::getInstance().addArmatureData({data}, "Tower/hero/hero.ExportJson");
    }
    void TearDown() override
    {
        engine::ArmatureDataManager::getInstance().reset();
        OwnedTowerTest::TearDown();
    }
    // Gives the label of the sprite on a bone. An empty string stands for three cases: no such
    // bone, a bone without a display, or a display that is not a sprite.
    static std::string shown(const engine::ArmaturePtr& armature, const std::string& bone)
    {
        const auto b = armature->getBone(bone);
        const auto sprite = b ? std::dynamic_pointer_cast<engine::Sprite>(b->getDisplay()) : nullptr;
        return sprite ? sprite->getPlaceholderLabel() : "";
    }
};

TEST_F(OwnedTowerArmatureTest, SlotsAboveTheShownCountGetTheBareBindPoint)
{
    const auto hero = onion();
    // The argument is how many slots are drawn, counted from the main hand. With 1 the other two
    // get the bind-point picture, and the head stays untouched because no helmet hides it.
    const auto one = hero->createArmature(1);
    EXPECT_EQ(one->getArmatureName(), "swordsman");
    EXPECT_EQ(shown(one, "MainHand"), "equip_1B1S1T1");
    EXPECT_EQ(shown(one, "OffHand"), "bangdingdian_swordsman.png");
    EXPECT_EQ(shown(one, "Helmet"), "bangdingdian_swordsman.png");
    EXPECT_EQ(shown(one, "Head"), "");

    const auto all = hero->createArmature(3);
    EXPECT_EQ(shown(all, "OffHand"), "equip_1B2S1T1");
    EXPECT_EQ(shown(all, "Helmet"), "equip_1B3S1T1");
    EXPECT_EQ(shown(all, "Head"), "bangdingdian_swordsman.png") << "a shown helmet covers the head";

    // This path draws the items it is handed instead of the worn ones, so the second-star main
    // hand appears.
    const auto raised = hero->createArmatureByEquips(hero->getSuperTowerEquips());
    EXPECT_EQ(shown(raised, "MainHand"), "equip_1B1S2T1");
}

TEST_F(OwnedTowerTest, VoicesAreTheTypesWordWithOneOfThreeEndings)
{
    const auto hero = onion();
    std::set<std::string> heard;
    // Were the three endings equally likely, 60 draws would miss one of them about once in ten
    // billion runs.
    for (int i = 0; i < 60; ++i)
        heard.insert(hero->randTowerSoliloquy());
    EXPECT_EQ(heard, (std::set<std::string>{"swordsman_levelup_1.mp3", "swordsman_levelup_2.mp3", "swordsman_standby.mp3"}));
    // rfind() with position 0 looks at the start only, so this is a prefix check.
    EXPECT_EQ(PlayerData::getTowerSoundName("T0201").rfind("summoner_", 0), 0u);
    EXPECT_EQ(PlayerData::towerVoiceName(20), "radish");
    // An unknown hero gives an empty name rather than half of one.
    EXPECT_EQ(PlayerData::getTowerSoundName("T9999"), "");
}

}  // namespace
