// The small tables' rows and the rules that tie tables to one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/StringUtil.hpp"
#include "data/Lookups.hpp"
#include "tests/data/TablesFixture.hpp"

namespace {

using TableContent = ShippedTables;

TEST_F(TableContent, BattleConstantsAndTools) {
    const auto* g = Global::globalCsv.find(1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GridWidth, 80);
    // The quotient is 1.5 only if the column is read as a fractional number; whole-number division
    // would give 1.
    EXPECT_EQ(g->ChainWindow / 1000, 1.5);
    // One fever charge is a third of the gauge: 200 normal, 100 elite or 10 boss kills.
    const double charge = g->FeverMaxNumber / 3;
    // Dividing a charge by what one kill adds gives the kills it takes. An elite kill is thus
    // worth two normal ones and a boss kill twenty. The comparison is exact, so the gauge and the
    // three values have to be changed together.
    EXPECT_EQ(charge / g->FeverKillNormal, 200);
    EXPECT_EQ(charge / g->FeverKillElite, 100);
    EXPECT_EQ(charge / g->FeverKillBoss, 10);
    EXPECT_EQ(g->TipsNumber, 10);
    EXPECT_EQ(g->ShinyEffect, "eff_ShinyGold_slash");

    // The exact row count is fixed, so adding or removing a tool means changing this number too.
    EXPECT_EQ(Global::ToolCsv.size(), 17u);
    const auto* slow = Global::ToolCsv.find("DJ003");
    EXPECT_EQ(slow->toolType, 9);
    EXPECT_DOUBLE_EQ(slow->toolEff1, -0.5);
    EXPECT_EQ(slow->toolEff2, 10);
    EXPECT_EQ(slow->cd, 20);
    const auto* freeze = Global::ToolCsv.find("DJ202");
    EXPECT_EQ(freeze->toolType, 7);
    EXPECT_EQ(freeze->debuffEff, "Freeze_Hit");
    EXPECT_EQ(Global::ToolCsv.find("DJ103")->DamagePercentage, 30);
    EXPECT_EQ(Global::ToolCsv.find("DJ015")->toolEff1, 500);
    // An unknown key gives a null pointer, not an empty row. The lookups above that go straight to
    // a field rely on their key being there.
    EXPECT_EQ(Global::ToolCsv.find("DJ001"), nullptr);
    EXPECT_EQ(Global::AudioCsv.find("Gold")->Path, "sound/effectsound/S_Gold.mp3");
    EXPECT_EQ(Global::AudioCsv.find("Coin"), nullptr);
    EXPECT_EQ(Global::InfinityChange.find(3)->block, "Level3_Bog");
    EXPECT_EQ(Global::VersionCsv.find("about")->Version, "1.0.00");
}

TEST_F(TableContent, StageGoalsNameTheirKinds) {
    for (int n = 1; n <= 21; ++n) {
        // The number is padded to three digits, so 7 becomes TG007, and the type of that row has
        // to be the same 7.
        const std::string id = string::format("TG%03d", {static_cast<long long>(n)});
        ASSERT_NE(Global::MissionCsv.find(id), nullptr) << id;
        EXPECT_EQ(Global::MissionCsv.find(id)->type, n);
    }
    EXPECT_EQ(Global::MissionCsv.find("TG018")->Progress, 1);
    EXPECT_EQ(Global::MissionCsv.find("TG008")->Progress, 0);
    EXPECT_EQ(Global::BonusCsv.find("Bonus4")->BonusToolID, "DJ016");
    EXPECT_EQ(Global::BonusCsv.find("Bonus4")->Bonuscount, 1);
    EXPECT_EQ(Global::BonusCsv.find("Bonus2")->Bonustype, 2);
    // Every goal cell of a normal or elite tollgate names a row.
    for (const auto& e : Global::TollgateScv) {
        // Both ends belong to the checked range. Rows with other keys are not held to this rule.
        if (e.key < 1 || e.key > 2090) continue;
        for (int i = 1; i <= 3; ++i) {
            // The column is picked by its name and number, so i = 2 reads Mission2 and Bonuses2.
            const std::string& mission = *Data::numbered<std::string>(*e.record, "Mission", i);
            const std::string& bonus = *Data::numbered<std::string>(*e.record, "Bonuses", i);
            // An empty cell stands for no goal and is allowed; only a filled one must lead to a
            // row.
            if (!mission.empty()) {
                EXPECT_NE(Global::MissionCsv.find(mission), nullptr) << e.key << " " << mission;
            }
            if (!bonus.empty()) {
                EXPECT_NE(Global::BonusCsv.find(bonus), nullptr) << e.key << " " << bonus;
            }
        }
    }
}

TEST_F(TableContent, KillAwardsKeepOneRowPerWindowAndKind) {
    std::set<std::tuple<int, int, int>> seen;
    for (const auto& e : Global::KilltypeCsv) {
        // Only the sign of the time matters here: every negative value becomes -1, zero stays 0
        // and every positive value becomes 1. Two rows with different positive times, but the same
        // unit and kill type, therefore count as duplicates.
        const int window = e.record->timeType < 0 ? -1 : (e.record->timeType == 0 ? 0 : 1);
        // Inserting reports false when the triple is already in the set, which names the second
        // row of a clashing pair.
        EXPECT_TRUE(seen.insert({window, e.record->unitType, e.record->killType}).second) << e.key;
    }
    const auto* fever = Global::KilltypeCsv.find("10006");
    // The reward is the basic amount plus the extra amount for each one beyond the row's own
    // Number, here worked out for a count of 23.
    EXPECT_EQ(fever->BasicReward + (23 - fever->Number) * fever->ExtraReward, 3900);
    // The streak drops' own lists: one weight per quality, no closing ";".
    long long total = 0;
    // The total is carried from row to row, so this also needs the table to be walked in stage
    // order: each TotalKillNum is the sum of all StageKillNum values up to and including its own
    // row.
    for (const auto& e : Global::KillDropLevelCsv) {
        total += e.record->StageKillNum;
        EXPECT_EQ(e.record->TotalKillNum, total);
        // A list without the closing separator does not suit string::split, which would drop its
        // last entry.
        EXPECT_NE(e.record->QualityArray.back(), ';');
        // With no closing separator, n entries have n - 1 separators. Equal counts therefore mean
        // that each quality has its weight: "1;2;3" has two separators and three entries.
        EXPECT_EQ(std::count(e.record->QualityArray.begin(), e.record->QualityArray.end(), ';'),
                  std::count(e.record->QualityRates.begin(), e.record->QualityRates.end(), ';'));
    }
}

TEST_F(TableContent, KillItemPoolsByQuality) {
    // Item ids are gathered by quality in the order of the table, and the comparisons below depend
    // on that order as well as on the names.
    std::map<int, std::vector<std::string>> pools;
    for (const auto& e : Global::KillPropCsv) {
        EXPECT_EQ(e.record->DisplayTime, 12);
        // Rows with an Unlock of 1000 or more stay out of the pools, but the display time above is
        // checked for them too.
        if (e.record->Unlock < 1000) pools[e.record->Quality].push_back(e.key);
    }
    // Indexing the map with a missing quality creates an empty list, so a quality without items
    // reads as size 0.
    EXPECT_EQ(pools[0].size(), 0u);
    EXPECT_EQ(pools[1], (std::vector<std::string>{"Bomb001", "DragAllEnergy001", "DragProtect001", "DragVimble01"}));
    EXPECT_EQ(pools[5], (std::vector<std::string>{"Paratrooper004"}));
    EXPECT_EQ(Global::KillPropCsv.find("Paratrooper004")->EffectData, 4);
    // The tutorial lessons make these two by id.
    EXPECT_NE(Global::KillPropCsv.find("DragProtect001"), nullptr);
    EXPECT_NE(Global::KillPropCsv.find("Supply002"), nullptr);
    EXPECT_EQ(Global::KillPropCsv.find("Frozen02")->LineEffect, "");
}

TEST_F(TableContent, ShopListsAndFallbacks) {
    // Goods and lottery ids are unique across the four tables; queue across the two listed ones.
    std::set<std::string> ids;
    std::set<int> queues;
    // One check covers both rules: a repeated id or a repeated queue makes it fail. The same two
    // sets go on into the next loop, so a clash between the two tables is found as well as one
    // inside a table.
    for (const auto& e : Global::NormalShop) EXPECT_TRUE(ids.insert(e.key).second && queues.insert(e.record->queue).second) << e.key;
    for (const auto& e : Global::SalesShop) EXPECT_TRUE(ids.insert(e.key).second && queues.insert(e.record->queue).second) << e.key;
    for (const auto& e : Global::GiftPackCsv) EXPECT_TRUE(ids.insert(e.key).second) << e.key;
    for (const auto& e : Global::Treasure) EXPECT_TRUE(ids.insert(e.key).second) << e.key;
    // As each insertion had to succeed, the size of the set is also the number of rows in the four
    // tables together.
    EXPECT_EQ(ids.size(), 51u);

    // The maps are keyed by queue, so walking them gives the goods in display order. A repeated
    // queue would overwrite an earlier entry, which is why the queues are checked first.
    std::map<int, std::string> resources, diamonds;
    for (const auto& e : Global::NormalShop) {
        // Goods with a view of 1 appear in neither list.
        if (e.record->view == 1) continue;
        // The buy type chooses the list: 3 and 4 go to the resources, 1 goes to the diamonds, and
        // any other type is left out. The sales table below uses 3 and 10 for the resources
        // instead.
        if (e.record->BuyType == 3 || e.record->BuyType == 4) resources[e.record->queue] = e.key;
        if (e.record->BuyType == 1) diamonds[e.record->queue] = e.key;
    }
    // These rows go into the same two maps, so goods of both tables are mixed by queue and do not
    // follow one another table by table.
    for (const auto& e : Global::SalesShop) {
        if (e.record->view == 1) continue;
        if (e.record->BuyType == 3 || e.record->BuyType == 10) resources[e.record->queue] = e.key;
        if (e.record->BuyType == 1) diamonds[e.record->queue] = e.key;
    }
    std::vector<std::string> resourceTab, diamondTab;
    for (const auto& [q, id] : resources) resourceTab.push_back(id);
    for (const auto& [q, id] : diamonds) diamondTab.push_back(id);
    EXPECT_EQ(resourceTab, (std::vector<std::string>{"MonthCard", "Freeze_10", "Time_5", "BombFreeze_5", "Freeze_1", "Time_1", "RefreshCard_5",
                                                     "TollgateCard_10", "IndianOil_S_10", "IndianOil_M_10", "IndianOil_L_10"}));
    EXPECT_EQ(diamondTab, (std::vector<std::string>{"Dmd_101", "Dmd_102", "Dmd_103", "Dmd_104", "Dmd_105", "Dmd_106", "Dmd_107", "Dmd_108"}));
    // Each first-purchase offer falls back to the regular goods of its size in one step.
    for (int n = 1; n <= 6; ++n) {
        // The ids run from Dmd_101 to Dmd_106. Dmd_107 is a sales row too, but its DefaultID is
        // empty, as checked below, so it cannot take part in this loop.
        const auto* offer = Global::SalesShop.find("Dmd_10" + std::to_string(n));
        const auto* regular = Global::NormalShop.find(offer->DefaultID);
        ASSERT_NE(regular, nullptr);
        // The regular goods must match the offer in amount and price. The offer itself adds a gift
        // as large as the amount bought.
        EXPECT_EQ(regular->BuyNumber, offer->BuyNumber);
        EXPECT_EQ(regular->UseNumber, offer->UseNumber);
        EXPECT_EQ(offer->GiftNumber, offer->BuyNumber);
    }
    EXPECT_EQ(Global::NormalShop.find("Dmd_203")->GiftNumber, 15);
    EXPECT_EQ(Global::SalesShop.find("Dmd_107")->DefaultID, "");
    EXPECT_EQ(Global::NormalShop.find("Freeze_1")->UnLock, 14);
    EXPECT_EQ(Global::SalesShop.find("Time_5")->UnLock, 7);
}

TEST_F(TableContent, PackagesFillTheirSlotsFromTheFirst) {
    for (const auto& e : Global::ShopPackageCsv) {
        // Set at the first empty slot and started afresh for each package. A filled slot after it
        // is a gap: kinds 3, 0, 6 would fail at slot 3.
        bool emptySeen = false;
        for (int i = 1; i <= 5; ++i) {
            const int kind = *Data::numbered<int>(*e.record, "Type", i);
            // A number in the middle of the name works the same way as one at its end: for i = 2
            // this reads Tools2ID, and the next line reads Tools2Number.
            const std::string& id = *Data::numbered<std::string>(*e.record, "Tools", i, "ID");
            const int count = *Data::numbered<int>(*e.record, "Tools", i, "Number");
            // Kind 0 marks an unused slot, which must not carry a leftover id or count.
            if (kind == 0) {
                emptySeen = true;
                EXPECT_TRUE(id.empty() && count == 0) << e.key;
            } else {
                EXPECT_FALSE(emptySeen) << e.key << " has a gap before slot " << i;
                EXPECT_GT(count, 0) << e.key;
                // The kind decides which table the id belongs to: 3 looks it up among the tools
                // and 6 among the tower pieces. Ids of other kinds are not looked up here.
                if (kind == 3) {
                    EXPECT_NE(Global::ToolCsv.find(id), nullptr) << e.key << " " << id;
                }
                if (kind == 6) {
                    EXPECT_NE(Global::TowerPieces.find(id), nullptr) << e.key << " " << id;
                }
            }
        }
    }
    // Every package goods names a package; its "Package_" text splits into pairs of a letter and a count.
    for (const auto* table : {&Global::SalesShop}) {
        for (const auto& e : *table) {
            if (e.record->BuyType != 3) continue;
            EXPECT_NE(Global::ShopPackageCsv.find(e.record->ToolsID), nullptr) << e.key;
            if (e.record->ToolsID.rfind("Package_", 0) == 0) {
                // The first 8 characters, "Package_", are cut off. A separator is added at the end
                // because split keeps only pieces that are followed by one: "Package_F_5_T_5"
                // becomes "F_5_T_5_" and then F, 5, T, 5. Without it the last count would be lost.
                const auto pieces = string::split(e.record->ToolsID.substr(8) + "_", '_');
                EXPECT_TRUE(pieces.size() == 2 || pieces.size() == 4) << e.record->ToolsID;
            }
        }
    }
    // Gift packs are checked without regard to their buy type, so every one of them must name a
    // package.
    for (const auto& e : Global::GiftPackCsv) EXPECT_NE(Global::ShopPackageCsv.find(e.record->ToolsID), nullptr) << e.key;
    const auto* gift = Global::ShopPackageCsv.find("TollgatePack_2");
    EXPECT_EQ(gift->Tools1ID, "T0701_pi");
    EXPECT_EQ(gift->Tools1Number, 50);
    EXPECT_EQ(gift->Type5, 4);
    EXPECT_EQ(gift->Tools5Number, 100);
}

TEST_F(TableContent, PricesOfEnergyAndTries) {
    EXPECT_EQ(Global::EnergyPrice.size(), 8u);
    // Looks for the row of the given purchase count and falls back to row 1 if there is none. A
    // count of 0 matches nothing and so costs 70, the same as the first purchase.
    auto priceOf = [](int times) {
        for (const auto& e : Global::EnergyPrice)
            if (e.record->Times == times) return e.record->Price;
        return Global::EnergyPrice.find(1)->Price;
    };
    EXPECT_EQ(priceOf(1), 70);
    EXPECT_EQ(priceOf(8), 180);
    EXPECT_EQ(priceOf(0), 70);
    // The first level costs 150, and a hundred times that is 15000.
    EXPECT_EQ(Global::GoldPriceCsv.find(1)->Cost * 100, 15000);
    // Adds up the sweep energy of the rows with type 1. The loop after it requires Local to be 1
    // everywhere, so that half of the condition excludes nothing in the shipped table.
    int sweep = 0;
    for (const auto& e : Global::TollgateEnergy)
        if (e.record->Type == 1 && e.record->Local == 1) sweep += e.record->Energysweep;
    EXPECT_EQ(sweep, 18);
    for (const auto& e : Global::TollgateEnergy) EXPECT_EQ(e.record->Local, 1);
}

TEST_F(TableContent, RewardsOfSignInAndActivity) {
    ASSERT_EQ(Global::DailyRewardCsv.size(), 14u);
    EXPECT_EQ(Global::DailyRewardCsv.find(8)->RewardNumber, 1888);
    EXPECT_EQ(Global::DailyRewardCsv.find(7)->ToolsID, "T1101");
    EXPECT_EQ(Global::DailyRewardCsv.find(5)->RewardType, 8);
    const auto* chest = Global::ActiveRewardCsv.find("20");
    EXPECT_EQ(chest->RewardType3, 0);
    EXPECT_EQ(chest->RewardPropertyID2, "DJ012");
    const auto* top = Global::ActiveRewardCsv.find("100");
    EXPECT_EQ(top->RewardNum1, 10000);
    EXPECT_EQ(top->RewardPropertyID3, "DJ016");
    // The keys are the texts "20", "40", "60", "80" and "100", without padding.
    for (int n = 1; n <= 5; ++n) EXPECT_NE(Global::ActiveRewardCsv.find(std::to_string(20 * n)), nullptr);
}

TEST_F(TableContent, PiecesNamesAndArenaTables) {
    ASSERT_EQ(Global::TowerPieces.size(), 20u);
    for (int t = 1; t <= 20; ++t) {
        // For t = 7 the key is T0701_pi. Its first five characters, T0701, must be the id the
        // pieces compose, and 7 must be the sort position.
        const auto* piece = Global::TowerPieces.find(string::format("T%02d01_pi", {static_cast<long long>(t)}));
        ASSERT_NE(piece, nullptr) << t;
        EXPECT_EQ(piece->Compose, piece->ID.substr(0, 5));
        EXPECT_EQ(piece->Sort, t);
    }
    EXPECT_EQ(Global::TowerPieces.find("T1801_pi")->Compose, "T1801");

    // First and last names are each unique within their own column. The middle part is the same in
    // every row, so it cannot tell two names apart.
    std::set<std::string> last, first;
    for (const auto& e : Global::NameCsv) {
        EXPECT_TRUE(last.insert(e.record->LastName).second) << e.record->LastName;
        EXPECT_TRUE(first.insert(e.record->FirstName).second) << e.record->FirstName;
        EXPECT_EQ(e.record->MidName, "的");
        // Lengths are counted in characters, not bytes: 蘑菇 has two characters but six bytes.
        EXPECT_GE(string::utf8Length(e.record->LastName), 1u);
        EXPECT_LE(string::utf8Length(e.record->LastName), 3u);
        EXPECT_GE(string::utf8Length(e.record->FirstName), 2u);
        EXPECT_LE(string::utf8Length(e.record->FirstName), 4u);
    }
    EXPECT_EQ(Global::NameCsv.find(1)->LastName, "蘑菇");
    EXPECT_EQ(Global::NameCsv.find(1)->FirstName, "能干");
    // The English parts: capitalised plain words, each adjective with a noun short enough to join it
    // within the eight characters of a name.
    std::set<std::string> adjectivesEN, nounsEN;
    // The length is tested first, so the first letter exists when it is read. The casts are needed
    // because the character functions are undefined for negative values, which a plain char can
    // hold.
    auto word = [](const std::string& w) {
        return w.size() >= 3 && std::isupper(static_cast<unsigned char>(w[0]))
               && std::all_of(w.begin() + 1, w.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
    };
    for (const auto& e : Global::NameCsv) {
        // The English cells may be empty, and each column is checked on its own, so a row can have
        // an adjective without a noun or the other way round.
        if (!e.record->FirstNameEN.empty()) {
            EXPECT_TRUE(word(e.record->FirstNameEN)) << e.record->FirstNameEN;
            EXPECT_TRUE(adjectivesEN.insert(e.record->FirstNameEN).second) << e.record->FirstNameEN;
        }
        if (!e.record->LastNameEN.empty()) {
            EXPECT_TRUE(word(e.record->LastNameEN)) << e.record->LastNameEN;
            EXPECT_TRUE(nounsEN.insert(e.record->LastNameEN).second) << e.record->LastNameEN;
        }
    }
    EXPECT_GE(adjectivesEN.size(), 30u);
    EXPECT_GE(nounsEN.size(), 30u);
    // 99 is only a start value above the length of a real noun. The check for at least 30 nouns
    // ensures that it gets replaced.
    std::size_t shortestNoun = 99;
    for (const auto& n : nounsEN) shortestNoun = std::min(shortestNoun, n.size());
    // It is enough to compare with the shortest noun. Words have at least three letters, so an
    // adjective of more than five can never pass.
    for (const auto& a : adjectivesEN) EXPECT_LE(a.size() + shortestNoun, 8u) << a;

    EXPECT_EQ(Global::RadarChart.find(10)->HpLevel, 6900);
    EXPECT_EQ(Global::RadarChart.find(0)->Attack, 15840);
    EXPECT_EQ(Global::PvPDanCsv.find("7")->DanTag2, "100%");
    EXPECT_EQ(Global::BlockInteraction.find("M00103")->AttTimes, 8);
}

TEST_F(TableContent, EveryMonsterTraitIsAFirstKeyOfTheCounters) {
    for (const auto& e : Global::MonsterCsv) {
        // The five columns are treated alike, and 0 means that the monster lacks that trait. Any
        // other value must be a first key; which second keys stand under it is not checked.
        for (int trait : {e.record->BeiKe, e.record->FanYin, e.record->JianSu, e.record->XuanYun, e.record->KeBuff})
            if (trait != 0) {
                EXPECT_NE(Global::Restrain.find(trait), nullptr) << e.key << " trait " << trait;
            }
    }
}

}  // namespace
