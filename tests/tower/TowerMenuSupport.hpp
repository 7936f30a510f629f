// Test support for the build and tower menus: the tower test rows plus menu heroes (prices,
// cooldowns, colours, attack kinds, a build limit in tollgate 31), a team of them and a battle
// entered through the real start path.
#pragma once
#include "Tower/TowerSelect.hpp"
#include "Tower/TowerSell.hpp"
#include "account/TowerCollection.hpp"
#include "battle/RoadGrid.hpp"
#include "tests/battle/BattleHudSupport.hpp"
#include "tests/tower/TowerTestSupport.hpp"

namespace towertest {

// Hero rows made from TestHero_Plain: id, price, cooldown, background, attack kind, hero type.
struct MenuHero {
    const char* id;
    int price;
    double cd;
    const char* colour;
    int atkType;
    int type;
};
inline const MenuHero kMenuHeroes[] = {
    {"MenuA", 97, 45, "T03", 1, 1},
    {"MenuB", 60, 10, "T05", 2, 1},
    {"MenuLimit", 50, 1, "T02", 1, 1},
    {"MenuSeven", 80, 5, "T04", 2, 7},
};

inline Data::TableSource menuTables()
{
    return [base = towerTables(battletest::sceneTables())](std::string_view name) -> std::optional<std::string> {
        auto text = base(name);
        if (!text || (name != "TowerCsv" && name != "TollgateScv"))
            return text;
        auto doc = nlohmann::json::parse(*text);
        auto& rows = doc["rows"];
        if (name == "TowerCsv") {
            nlohmann::json plain;
            for (const auto& r : rows)
                if (r["ID"] == "TestHero_Plain")
                    plain = r;
            for (const auto& h : kMenuHeroes) {
                auto row = plain;
                row["ID"] = h.id;
                row["Prototype"] = h.id;
                row["NormalPrice"] = h.price;
                row["TowerCD"] = h.cd;
                row["BackColor"] = h.colour;
                row["AtkType"] = h.atkType;
                row["Type"] = h.type;
                rows.push_back(row);
            }
            return doc.dump();
        }
        for (auto& r : rows)
            if (r["ID"] == 31) {
                r["Bonuses2Prop1"] = "MenuLimit";
                r["Bonuses2Prop2"] = "2";
            }
        return doc.dump();
    };
}

// A hero record of the account (or a friend's) with the three test items.
inline engine::Json heroRecord(const std::string& id, const std::string& no, int level = 1)
{
    return {{"id", id}, {"no", no}, {"lvl", level}};
}

class MenuBattleTest : public battletest::BattleHudTest {
protected:
    void SetUp() override
    {
        battletest::BattleHudTest::SetUp();
        auto status = Global::load(1.f, menuTables());
        ASSERT_TRUE(status.ok()) << status.message;
    }
    void TearDown() override
    {
        PlayerData::mAssistPlayer.reset();
        PlayerData::resetTowers();
        battletest::BattleHudTest::TearDown();
    }
    // The team in slot order; every hero of the account is in it.
    static void team(const std::vector<std::string>& heroes)
    {
        engine::Json list = engine::Json::array(), select = engine::Json::array();
        for (size_t i = 0; i < heroes.size(); ++i) {
            const std::string id = std::to_string(100 + i);
            list.push_back(heroRecord(id, heroes[i]));
            select.push_back({{"pos", i + 1}, {"id", id}});
        }
        PlayerData::initTower({{"hero", list}, {"select", select}});
    }
    void battle(long long tollgate = 31, long long gold = 100000)
    {
        enter(tollgate, 40);
        play();
        GameBattleMain::setGold(gold);
    }
    // A free build cell of the column and row.
    static GridPtr freeCell(int column, int row)
    {
        auto grid = GridTable.find(column + row * 10);
        return grid && grid->getGridType() == Grid::TYPE_Build ? grid : nullptr;
    }
    // The first free build cell of the middle rows, from the left.
    static GridPtr anyFreeCell(int skip = 0)
    {
        for (const auto& grid : GridTable)
            if (grid && grid->getGridType() == Grid::TYPE_Build && grid->gridY > 3 && grid->gridY < 10 &&
                grid->gridX > 1 && grid->gridX < 8 && skip-- == 0)
                return grid;
        return nullptr;
    }
    void tapCell(const GridPtr& grid)
    {
        tapMap(grid->getPosition());
        advanceClock(0.5);
    }
    static std::string text(const TowerSelect::TowerIconPtr& icon, const std::string& outlet)
    {
        auto label = std::dynamic_pointer_cast<engine::Label>(icon->outlet(outlet));
        return label ? label->getString() : "<none>";
    }
    static bool visible(const TowerSelect::TowerIconPtr& icon, const std::string& outlet)
    {
        auto node = icon->outlet(outlet);
        return node && node->isVisible();
    }
    // Ticks of 0.1 s on the engine.
    static void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance().tick(0.1f);
    }
    // A type-7 price cell with the factor.
    static void priceCell(const GridPtr& grid, double factor)
    {
        const Global::RoadGridConfigRecord* base = nullptr;
        for (const auto& entry : Global::RoadGridConfig)
            if (entry.record && entry.record->Type == 7)
                base = entry.record.get();
        ASSERT_NE(base, nullptr);
        auto row = std::make_shared<Global::RoadGridConfigRecord>(*base);
        row->Effect = factor;
        grid->setRoadGrid(std::make_shared<RoadGrid>(row, grid));
    }
};

}  // namespace towertest
