// The arena's lists: the opponents are the players start_battle accepts, each with its rank and
// five lords as the player card shows them, and a challenge of the first listed one is taken; the
// own record carries the rank a challenge is sent with.
#include "server/ArenaRequests.hpp"
#include "tests/server/ArenaServerFixture.hpp"

#include "core/Global.hpp"
#include "data/Tables.hpp"

using namespace servertest;

namespace {

class ArenaListRequestsTest : public ArenaServerFixture {};

}  // namespace

TEST_F(ArenaListRequestsTest, TheListIsWhomAChallengeAcceptsWithTheirRanksAndLords)
{
    auto p = player("arena-enemy-1", "Lister");
    const std::int64_t uin = std::stoll(p.uin);
    auto reply = p.request("get_pvp_enemy", {});
    ASSERT_TRUE(reply.ok()) << reply.text;
    const auto& list = (*reply.data)["pvp_user_data_list"];
    ASSERT_TRUE(list.is_array());
    auto db = store();
    const auto listed = localserver::arenaOpponents(*db, uin);
    ASSERT_FALSE(listed.empty());
    ASSERT_EQ(list.size(), listed.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& record = list[i];
        EXPECT_EQ(record["uin"], std::to_string(listed[i]));
        EXPECT_EQ(record["rank"], localserver::arenaRank(*db, listed[i]));
        EXPECT_TRUE(record["dis_name"].is_string());
        ASSERT_EQ(record["formation"].size(), 5u) << record.dump();
        for (const auto& lord : record["formation"]) {
            EXPECT_TRUE(Global::TowerCsv.find(lord["lord_no"].get<std::string>())) << lord.dump();
            EXPECT_EQ(lord["lord_equip"].size(), 3u) << lord.dump();
            EXPECT_GE(lord["corps_soldier_count"].get<int>(), 0);
        }
    }
    // The first one listed is taken as a challenge at the ranks the list gave.
    const auto& first = list.front();
    auto start = p.request("start_battle", {{"gs", "0"}, {"eid", first["uin"].get<std::string>()},
                                            {"erk", std::to_string(first["rank"].get<std::int64_t>())},
                                            {"srk", std::to_string(localserver::arenaRank(*db, uin))}});
    ASSERT_TRUE(start.ok()) << start.text;
    EXPECT_EQ((*start.data)["enemy"]["dis_name"], first["dis_name"]);
}

TEST_F(ArenaListRequestsTest, TheMainInfoHoldsTheOwnRecordTheTopThreeAndTheLastDrawnOpponents)
{
    auto p = player("arena-enemy-2", "Main");
    const std::int64_t uin = std::stoll(p.uin);
    EXPECT_FALSE(p.request("main_pvp_info", {}).ok()) << "gs is checked";
    EXPECT_FALSE(p.request("main_pvp_info", {{"gs", "2"}}).ok());
    auto reply = p.request("main_pvp_info", {{"gs", "0"}});
    ASSERT_TRUE(reply.ok()) << reply.text;
    const auto& data = *reply.data;
    auto db = store();
    const auto& self = data["self_pvp_user_data"];
    EXPECT_EQ(self["uin"], p.uin);
    EXPECT_EQ(self["rank"], localserver::arenaRank(*db, uin));
    EXPECT_EQ(data["daily_pvp_rank"], 0) << "no 20:00 has passed in this store";
    EXPECT_EQ(self["daily_times"], localserver::ArenaDailyChallenges);
    EXPECT_EQ(self["formation"].size(), 5u);
    EXPECT_GE(data["self_pvp_mgr_user_data"].size(), 5u);
    const auto& top = data["ranklist_pvp_user_data_list"];
    ASSERT_EQ(top.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(top[static_cast<size_t>(i)]["rank"], i + 1);
    // A new draw is what the main info lists from then on.
    auto enemies = p.request("get_pvp_enemy", {});
    ASSERT_TRUE(enemies.ok());
    auto again = p.request("main_pvp_info", {{"gs", "0"}});
    ASSERT_TRUE(again.ok());
    EXPECT_EQ((*again.data)["enemy_pvp_user_data_list"], (*enemies.data)["pvp_user_data_list"]);
}
