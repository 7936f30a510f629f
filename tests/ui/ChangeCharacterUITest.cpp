// The team selection against a recording game server: it opens from the hero screen's team button,
// picks fill the first empty position, taps on the team empty it, and the way back always saves the
// team in position order before the hero screen comes back.
#include "account/Backpack.hpp"
#include "account/TowerCollection.hpp"
#include "core/GlobalText.hpp"
#include "core/Dialogs.hpp"
#include "core/StringUtil.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "tests/support/DimmedPanel.hpp"
#include "tests/ui/HubTestSupport.hpp"
#include "ui/ChangeCharacterUI.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/MainUI.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

class ChangeCharacterUITest : public hubtest::HubFixture {
protected:
    void SetUp() override
    {
        hubtest::HubFixture::SetUp();
        ChangeCharacterUI::reset();
        PlayerData::mLevel = 10;
        giveHeroes(6, 5);
        ASSERT_NO_FATAL_FAILURE(enterHub());
    }
    void TearDown() override
    {
        ChangeCharacterUI::reset();
        hubtest::HubFixture::TearDown();
    }
    // `owned` heroes of types 1.. (server ids 701..), the first `team` of them in the team.
    static void giveHeroes(int owned, int team)
    {
        engine::Json section = {{"hero", engine::Json::array()}, {"select", engine::Json::array()}};
        for (int n = 1; n <= owned; ++n) {
            const std::string type = n < 10 ? "0" + std::to_string(n) : std::to_string(n);
            section["hero"].push_back({{"id", 700 + n}, {"no", "T" + type + "01"}, {"lvl", 3}, {"equipment", engine::Json::array()}});
            if (n <= team)
                section["select"].push_back({{"pos", n}, {"id", 700 + n}});
        }
        PlayerData::initTower(section);
    }
    void openFromTheHeroScreen()
    {
        press(MainUI::bottomUI->outlet("CharacterBTN"));
        ASSERT_TRUE(runUntil([] { return CharacterMainUI::getPanel() != nullptr; }));
        tick(0.6f);
        ASSERT_TRUE(CharacterMainUI::outlet("ChangeCharacter")->isVisible()) << "five heroes or more show the team button";
        press(CharacterMainUI::outlet("ChangeCharacter"));
        ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &ChangeCharacterUI::panel() && ChangeCharacterUI::getPanel(); }));
        tick(0.6f);
    }
    std::vector<std::string> teamIds() const
    {
        std::vector<std::string> ids;
        for (int p = 1; p <= 5; ++p)
            ids.push_back(ChangeCharacterUI::teamEntry(p).tower ? ChangeCharacterUI::teamEntry(p).id : "-");
        return ids;
    }
    std::vector<linktest::Received> saves() const
    {
        std::vector<linktest::Received> out;
        for (const auto& r : game.received())
            if (r.path == "update_tower_team")
                out.push_back(r);
        return out;
    }
    // The column of the roster hero with that table id.
    static std::pair<size_t, int> where(const std::string& id)
    {
        const auto& rows = ChangeCharacterUI::roster();
        for (size_t r = 0; r < rows.size(); ++r)
            for (const auto& e : rows[r])
                if (e.id == id)
                    return {r, e.pos};
        return {999, 0};
    }
};

TEST_F(ChangeCharacterUITest, EmptyingPositionTwoAndPickingPutsTheHeroThereAndTheSaveSendsThePositionOrder)
{
    answers["update_tower_team"] = linktest::signedAnswer(
        {{"update_tower_team", engine::Json::parse(R"([{"pos":1,"id":701},{"pos":2,"id":706},{"pos":3,"id":703},{"pos":4,"id":704},{"pos":5,"id":705}])")}});
    ASSERT_NO_FATAL_FAILURE(openFromTheHeroScreen());
    ASSERT_EQ(ChangeCharacterUI::roster().size(), 2u) << "six heroes, rows of five";
    EXPECT_EQ(ChangeCharacterUI::roster()[1].size(), 1u);
    EXPECT_EQ(teamIds(), (std::vector<std::string>{"T0101", "T0201", "T0301", "T0401", "T0501"}));
    // A full team: the sixth hero goes nowhere.
    auto [row6, col6] = where("T0601");
    ChangeCharacterUI::pick(row6, col6);
    EXPECT_EQ(teamIds()[5 - 1], "T0501");
    EXPECT_EQ(teamIds(), (std::vector<std::string>{"T0101", "T0201", "T0301", "T0401", "T0501"}));
    // Position 2 emptied, then the sixth fills it, not the end.
    ChangeCharacterUI::onClickButton(2);
    EXPECT_EQ(teamIds()[1], "-");
    EXPECT_EQ(ChangeCharacterUI::teamCell(2)->outlet<engine::Label>("Number")->getString(), "0");
    ChangeCharacterUI::pick(row6, col6);
    EXPECT_EQ(teamIds(), (std::vector<std::string>{"T0101", "T0601", "T0301", "T0401", "T0501"}));
    ASSERT_TRUE(ChangeCharacterUI::rowLayout(row6));
    EXPECT_TRUE(ChangeCharacterUI::rowLayout(row6)->outlet("Selected1")->isVisible()) << "the roster marks the hero in the team";

    press(ChangeCharacterUI::layout()->outlet("CloseButton"));
    ASSERT_TRUE(runUntil([] { return MainUI::mShowUI == &CharacterMainUI::panel() && CharacterMainUI::getPanel(); }));
    ASSERT_EQ(saves().size(), 1u);
    EXPECT_EQ(engine::Json::parse(saves()[0].field("tower_team")), engine::Json::parse(R"({"team":[701,706,703,704,705]})"));
    EXPECT_EQ(PlayerData::getMainTowerBySlot(2)->getTowerID(), "T0601") << "the answer's team is the player's";
    EXPECT_FALSE(ChangeCharacterUI::getPanel());
}

TEST_F(ChangeCharacterUITest, AnUnchangedTeamIsStillSavedAndAnEmptyPositionStopsTheSave)
{
    ASSERT_NO_FATAL_FAILURE(openFromTheHeroScreen());
    ChangeCharacterUI::onClickButton(4);
    ChangeCharacterUI::onClickCancel();
    tick(0.2f);
    EXPECT_TRUE(saves().empty());
    EXPECT_EQ(dialogTexts(), (std::vector<std::string>{Global::getMessage("Characterchose")}));
    pressDialog();
    // The hero picked again by its roster cell: the team as it was.
    auto [row, col] = where("T0401");
    ChangeCharacterUI::pick(row, col);
    ChangeCharacterUI::onClickCancel();
    ASSERT_TRUE(runUntil([this] { return !saves().empty(); }));
    EXPECT_EQ(engine::Json::parse(saves()[0].field("tower_team")), engine::Json::parse(R"({"team":[701,702,703,704,705]})"));
}

// Each hero's figure is cut at the inside of its frame: in the roster it covered the frame's top
// and bottom border, so the cell looked cut off under the hero.
TEST_F(ChangeCharacterUITest, EveryFigureKeepsInsideItsFramesBorder)
{
    dimmed::Shots art;  // the frames at the size of their built pictures
    ASSERT_NO_FATAL_FAILURE(openFromTheHeroScreen());
    // The frames' border takes five points at each edge.
    const auto holds = [](const engine::NodePtr& frame, const engine::NodePtr& holder, const std::string& where) {
        ASSERT_TRUE(frame && holder && holder->getChildrenCount() == 1u) << where;
        auto clip = std::dynamic_pointer_cast<engine::ClippingNode>(holder->getChildren().front());
        ASSERT_TRUE(clip) << where;
        const engine::Rect window = clip->stencilWorldRect(clip->getNodeToWorldTransform());
        const engine::Rect outer = dimmed::worldArea(*frame);
        EXPECT_GT(window.size.width, 60.f) << where;
        EXPECT_GE(window.getMinX(), outer.getMinX() + 5.f) << where;
        EXPECT_LE(window.getMaxX(), outer.getMaxX() - 5.f) << where;
        EXPECT_GE(window.getMinY(), outer.getMinY() + 5.f) << where;
        EXPECT_LE(window.getMaxY(), outer.getMaxY() - 5.f) << where;
    };
    for (int p = 1; p <= 5; ++p) {
        auto cell = ChangeCharacterUI::teamCell(p);
        ASSERT_TRUE(cell) << p;
        holds(cell->outlet("BG1"), cell->outlet("TowerNode"), "position " + std::to_string(p));
    }
    auto row = ChangeCharacterUI::rowLayout(0);
    ASSERT_TRUE(row);
    for (int c = 1; c <= 5; ++c) {
        const std::string col = std::to_string(c);
        holds(engine::findNodeByName(row->outlet("CCNode" + col), "slot" + col), row->outlet("TowerNode" + col), "roster column " + col);
    }
}

// Each roster cell's badges (its stars, its weapon, its tick and the look button's sign) and its
// power stand on the roster's cream, off the frame's wood, in every column and row.
TEST_F(ChangeCharacterUITest, EveryRosterBadgeStaysInsideTheRosterFrame)
{
    dimmed::Shots art;
    ASSERT_NO_FATAL_FAILURE(openFromTheHeroScreen());
    auto frame = engine::findNodeByName(ChangeCharacterUI::layout()->node(), "rosterbg");
    ASSERT_TRUE(frame);
    // The frame's wood and dark line take 15 points at the top and the sides, 17 at the bottom.
    const engine::Rect outer = dimmed::worldArea(*frame);
    const engine::Rect cream{outer.getMinX() + 15.f, outer.getMinY() + 17.f, outer.size.width - 30.f, outer.size.height - 32.f};
    int badges = 0;
    for (size_t r = 0; r < ChangeCharacterUI::roster().size(); ++r) {
        auto row = ChangeCharacterUI::rowLayout(r);
        ASSERT_TRUE(row) << r;
        std::function<void(const engine::NodePtr&)> walk = [&](const engine::NodePtr& n) {
            if (!n->isVisible())
                return;
            const std::string name = n->getName();
            const bool badge = name.rfind("Star", 0) == 0 || name.rfind("Sword", 0) == 0 || name.rfind("Staff", 0) == 0 ||
                               name.rfind("Selected", 0) == 0 || name.rfind("Look", 0) == 0 || name.rfind("Number", 0) == 0;
            if (badge && n->isVisibleOnStage()) {
                ++badges;
                const engine::Rect a = dimmed::worldArea(*n);
                EXPECT_GE(a.getMinX(), cream.getMinX()) << "row " << r << " " << name;
                EXPECT_LE(a.getMaxX(), cream.getMaxX()) << "row " << r << " " << name;
                // Rows scrolled past the roster's ends are clipped by its view; the first row is not.
                if (r == 0) {
                    EXPECT_LE(a.getMaxY(), cream.getMaxY()) << name;
                    EXPECT_GE(a.getMinY(), cream.getMinY()) << name;
                }
            }
            for (const auto& child : n->getChildren())
                walk(child);
        };
        walk(row->node());
    }
    EXPECT_GE(badges, 6 * 4) << "each of the six heroes shows its star, weapon, look sign and power";
}

TEST_F(ChangeCharacterUITest, TheRosterMarksExactlyTheHeroesOfTheTeam)
{
    MainUI::showUI(HomeUI::panel());
    engine::Json section = {{"hero", engine::Json::array()}, {"select", engine::Json::array()}};
    for (int n = 1; n <= 6; ++n)
        section["hero"].push_back({{"id", 700 + n}, {"no", "T0" + std::to_string(n) + "01"}, {"lvl", 3}, {"equipment", engine::Json::array()}});
    for (int n : {1, 2, 3, 4, 6})
        section["select"].push_back({{"pos", static_cast<int>(section["select"].size()) + 1}, {"id", 700 + n}});
    PlayerData::initTower(section);
    ChangeCharacterUI::show(nullptr);
    ASSERT_TRUE(ChangeCharacterUI::rowLayout(0) && ChangeCharacterUI::rowLayout(1));
    std::vector<bool> marks;
    for (const char* mark : {"Selected1", "Selected2", "Selected3", "Selected4", "Selected"})
        marks.push_back(ChangeCharacterUI::rowLayout(0)->outlet(mark)->isVisible());
    marks.push_back(ChangeCharacterUI::rowLayout(1)->outlet("Selected1")->isVisible());
    EXPECT_EQ(marks, (std::vector<bool>{true, true, true, true, false, true}));
}

// Fifteen heroes, the team in the third row: scrolled down to it, a hero taken out of the team by
// its position loses its tick at once, and one taken out and put back by taps on the roster shows
// the tick only while it is in the team.
TEST_F(ChangeCharacterUITest, ATickFollowsTheTeamOnAScrolledRoster)
{
    MainUI::showUI(HomeUI::panel());
    engine::Json section = {{"hero", engine::Json::array()}, {"select", engine::Json::array()}};
    for (int n = 1; n <= 15; ++n) {
        const std::string type = n < 10 ? "0" + std::to_string(n) : std::to_string(n);
        section["hero"].push_back({{"id", 700 + n}, {"no", "T" + type + "01"}, {"lvl", 3}, {"equipment", engine::Json::array()}});
        if (n > 10)
            section["select"].push_back({{"pos", n - 10}, {"id", 700 + n}});
    }
    PlayerData::initTower(section);
    ChangeCharacterUI::show(nullptr);
    tick(0.6f);
    auto size = ChangeCharacterUI::layout()->outlet("Size");
    const auto middle = size->convertToWorldSpace({size->getContentSize().width / 2.f, size->getContentSize().height / 2.f});
    touch(middle, middle + engine::Vec2{0.f, 300.f}, 20);
    tick(1.f);
    auto row = ChangeCharacterUI::rowLayout(2);
    ASSERT_TRUE(row && row->node()->isVisibleOnStage());
    const auto ticks = [&row] {
        std::vector<bool> shown;
        for (const char* mark : {"Selected1", "Selected2", "Selected3", "Selected4", "Selected"})
            shown.push_back(row->outlet(mark)->isVisible());
        return shown;
    };
    EXPECT_EQ(ticks(), (std::vector<bool>{true, true, true, true, true}));
    ChangeCharacterUI::onClickButton(1);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true, true, true, true})) << "position 1 emptied";
    tapAt(worldOf(row->outlet("CCNode2")));
    tick(0.3f);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, true, true, true})) << "the second taken out by its own tap";
    tapAt(worldOf(row->outlet("CCNode2")));
    tick(0.3f);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true, true, true, true})) << "and put back";
    EXPECT_EQ(ChangeCharacterUI::teamEntry(1).id, "T1201");
}

// The account before held the pumpkin in position 5; the one logged in now has four positions and
// the pumpkin on its bench: no tick, no power from it.
TEST_F(ChangeCharacterUITest, ALoginWithASmallerTeamForgetsTheFifthHeroOfTheAccountBefore)
{
    MainUI::showUI(HomeUI::panel());
    ChangeCharacterUI::show(nullptr);
    ASSERT_EQ(ChangeCharacterUI::teamEntry(5).id, "T0501");
    const long long fullPower = ChangeCharacterUI::teamPower();
    ChangeCharacterUI::hide();
    giveHeroes(6, 4);
    ChangeCharacterUI::show(nullptr);
    ASSERT_TRUE(ChangeCharacterUI::rowLayout(0));
    EXPECT_FALSE(ChangeCharacterUI::rowLayout(0)->outlet("Selected")->isVisible()) << "the benched pumpkin";
    EXPECT_TRUE(ChangeCharacterUI::rowLayout(0)->outlet("Selected4")->isVisible());
    EXPECT_FALSE(ChangeCharacterUI::teamEntry(5).tower);
    EXPECT_EQ(ChangeCharacterUI::teamPower(), fullPower / 5 * 4);
}

TEST_F(ChangeCharacterUITest, APickNeverFillsALockedPosition)
{
    MainUI::showUI(HomeUI::panel());
    giveHeroes(6, 3);
    ASSERT_EQ(PlayerData::getUnlockedSlots(), 3);
    ChangeCharacterUI::show(nullptr);
    EXPECT_TRUE(ChangeCharacterUI::teamCell(4)->outlet("BGLock")->isVisible());
    EXPECT_EQ(ChangeCharacterUI::teamCell(5)->outlet<engine::Label>("CCLabelTTF")->getString(), "寻宝单抽获得南瓜");
    EXPECT_EQ(ChangeCharacterUI::teamCell(4)->outlet<engine::Label>("CCLabelTTF")->getString(),
              string::format(Global::getMessage("UnlockTollgate"), {4LL}));
    auto [row, col] = where("T0501");
    ChangeCharacterUI::pick(row, col);
    EXPECT_EQ(teamIds(), (std::vector<std::string>{"T0101", "T0201", "T0301", "-", "-"}));
    ChangeCharacterUI::onClickButton(3);
    ChangeCharacterUI::pick(row, col);
    EXPECT_EQ(teamIds(), (std::vector<std::string>{"T0101", "T0201", "T0501", "-", "-"}));
    ChangeCharacterUI::onClickCancel();
    ASSERT_TRUE(runUntil([this] { return !saves().empty(); }));
    EXPECT_EQ(engine::Json::parse(saves()[0].field("tower_team")), engine::Json::parse(R"({"team":[701,702,705]})"));
}

TEST_F(ChangeCharacterUITest, WithTheTeamLessonDueTheFifthColumnOfTheFirstRowRecordsTheStepAndChangesNoEntry)
{
    MainUI::showUI(HomeUI::panel());
    giveHeroes(5, 5);
    TollgateData::init(hubtest::clearedUpTo(3));
    GuildHelper::mStages.erase("Tollgate1004");
    ASSERT_TRUE(GuildHelper::needGuildChangeCharacter());
    ChangeCharacterUI::show(nullptr);
    auto fifth = ChangeCharacterUI::teamCell(5);
    EXPECT_FALSE(fifth->outlet("Number")->isVisible()) << "the fifth position looks empty";
    auto first = ChangeCharacterUI::rowLayout(0);
    ASSERT_TRUE(first);
    const auto node = first->node();
    const float left = node->convertToWorldSpace({0.f, 0.f}).x;
    const float width = node->convertToWorldSpace({node->getContentSize().width, 0.f}).x - left;
    ChangeCharacterUI::tapRow(0, left + width * 0.9f);
    EXPECT_TRUE(GuildHelper::getIsGuildById(1004));
    EXPECT_TRUE(fifth->outlet("Number")->isVisible());
    EXPECT_EQ(teamIds(), (std::vector<std::string>{"T0101", "T0201", "T0301", "T0401", "T0501"}));
    // Past the lesson the same tap takes the hero out.
    ChangeCharacterUI::tapRow(0, left + width * 0.9f);
    EXPECT_EQ(teamIds()[4], "-");
}

}  // namespace
