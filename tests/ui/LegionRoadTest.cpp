// The legion screens the player's way, against the real local server at a fixed frame time: the
// upgrade button held for three levels of a corps, then a lord of the legion changed on the team
// screen; the server's account holds what the player model holds.
#include "account/Lord.hpp"
#include "account/PlayerData.hpp"
#include "battle/GameSceneEntry.hpp"
#include "server/Sqlite.hpp"
#include "tests/ui/ServerRoadSupport.hpp"
#include "ui/PvpLegionManagerUI.hpp"
#include "ui/PvpLegionUI.hpp"

#include <gtest/gtest.h>

namespace {

class LegionRoad : public roadtest::ServerRoadTest {
protected:
    void TearDown() override
    {
        PvpLegionManagerUI::reset();
        PvpLegionUI::reset();
        ServerRoadTest::TearDown();
    }
    std::int64_t uin() const { return static_cast<std::int64_t>(std::stoll(Server::Uin)); }
    std::int64_t storedCorpsLevel(localserver::Database& db, const std::string& lordId) const
    {
        auto st = db.prepare("SELECT level FROM corps WHERE uin = ?1 AND tower_id = ?2");
        st.bind(1, uin()).bind(2, static_cast<std::int64_t>(std::stoll(lordId)));
        return st.step() ? st.getInt(0) : 1;
    }
    std::vector<std::string> storedLegion(localserver::Database& db) const
    {
        std::vector<std::string> ids;
        auto st = db.prepare("SELECT tower_id FROM legion WHERE uin = ?1 ORDER BY pos");
        st.bind(1, uin());
        while (st.step())
            ids.push_back(std::to_string(st.getInt(0)));
        return ids;
    }
    std::int64_t storedGold(localserver::Database& db) const
    {
        auto st = db.prepare("SELECT gold FROM player WHERE uin = ?1");
        st.bind(1, uin());
        return st.step() ? st.getInt(0) : -1;
    }
    static std::vector<std::string> modelLegion()
    {
        std::vector<std::string> ids;
        for (const auto& lord : PlayerData::getMainLordTeam())
            ids.push_back(lord->getId());
        return ids;
    }
};

}  // namespace

TEST_F(LegionRoad, ACorpsRaisedByAHeldPressAndANewLegionAreWhatTheServerKeeps)
{
    localserver::AccountFixture fixture;
    fixture.gold = 20000;
    fixture.strength = 60;
    // The starting hero of type 1 stays out of the team: a sixth lord for the legion.
    fixture.team = {"T0601", "T0201", "T0301", "T0401", "T0501"};
    fixture.teamLevel = 10;
    ASSERT_NO_FATAL_FAILURE(pastTollgates(fixture, 20, {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1014, 1015}));
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());

    // The arena's record as its main screen fetches it, then the legion upgrade screen.
    bool fetched = false;
    GameSceneEntry::fetchArena([&fetched] { fetched = true; });
    ASSERT_TRUE(waitFor([&] { return fetched; })) << dialogsSeen();
    ASSERT_EQ(PlayerData::getMainLordTeam().size(), 5u);
    MainUI::showUI(PvpLegionManagerUI::panel());
    ASSERT_TRUE(waitFor([] { return PvpLegionManagerUI::getPanel() && PvpLegionManagerUI::getPanel()->getScaleX() == 1.f; }));
    const auto raised = PlayerData::getMainLordTeam()[0];
    const std::string raisedId = raised->getId();
    const int before = raised->getCorpsLevel();
    const long long goldBefore = PlayerData::mGold;
    long long price = 0;
    for (int level = before; level < before + 3; ++level)
        price += static_cast<long long>(Global::CorpsExp.find(level)->LevelExp);

    // Held for a quarter of a second: the touch's level and two more a tenth apart, one report.
    ASSERT_NO_FATAL_FAILURE(touch(PvpLegionManagerUI::layout()->outlet("UpgradeButton"), 0.25f));
    EXPECT_EQ(PvpLegionManagerUI::shownLevel(), before + 3);
    frames(0.6f);
    ASSERT_NO_FATAL_FAILURE(awaitAnswers());
    EXPECT_EQ(PlayerData::getMainLordTeam()[0]->getCorpsLevel(), before + 3);
    EXPECT_EQ(PlayerData::mGold, goldBefore - price);
    {
        auto db = localserver::Database::open((data_.path() / "accounts.db").string());
        EXPECT_EQ(storedCorpsLevel(*db, raisedId), before + 3);
        EXPECT_EQ(storedGold(*db), PlayerData::mGold);
    }

    // The team screen: the first lord out, the sixth (type 1, the grid's first) in its place.
    ASSERT_NO_FATAL_FAILURE(touch(PvpLegionManagerUI::layout()->outlet("ChangeCharacter")));
    ASSERT_TRUE(waitFor([] { return PvpLegionUI::getPanel() && PvpLegionUI::getPanel()->getScaleX() == 1.f; }));
    ASSERT_NO_FATAL_FAILURE(touch(PvpLegionUI::layout()->outlet("Slot1")));
    EXPECT_FALSE(PvpLegionUI::slot(1).lord);
    ASSERT_TRUE(PvpLegionUI::rowLayout(0));
    ASSERT_EQ(PvpLegionUI::grid()[0][0].no, "T0101");
    const std::string newcomer = PvpLegionUI::grid()[0][0].id;
    ASSERT_NO_FATAL_FAILURE(touch(PvpLegionUI::rowLayout(0)->outlet("TowerNode1")));
    EXPECT_EQ(PvpLegionUI::slot(1).id, newcomer);
    ASSERT_NO_FATAL_FAILURE(touch(PvpLegionUI::layout()->outlet("Cancel")));
    ASSERT_TRUE(waitFor([] { return MainUI::mShowUI == &PvpLegionManagerUI::panel() && PvpLegionManagerUI::getPanel(); }))
        << dialogsSeen();
    ASSERT_NO_FATAL_FAILURE(awaitAnswers());
    EXPECT_EQ(modelLegion().front(), newcomer);
    {
        auto db = localserver::Database::open((data_.path() / "accounts.db").string());
        EXPECT_EQ(storedLegion(*db), modelLegion());
    }
    frames(0.6f);
    check_->expectNothingMissing(*audio);
}
