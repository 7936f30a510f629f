// The options screen on the game server: gift codes consumed with their package in one step and
// refused paying nothing, the gift refusal switch that friends' gifts then meet, feedback of at
// most 120 bytes of UTF-8, and the notice board whose pictures the server itself serves.
#include "server/Sqlite.hpp"
#include "tests/server/ServerFixture.hpp"
#include "tests/support/RawConnection.hpp"

#include <fstream>

using servertest::ServerFixture;
using testsupport::LoopbackClient;

namespace {

// Besides asking through a client, these tests look into the server's own database file, which
// shows what was really stored when a reply holds only an error.
class OptionRequests : public ServerFixture {
protected:
    // Opens another connection to the file the running server uses. The caller owns it and has to
    // keep it as long as a statement prepared from it is in use.
    std::unique_ptr<localserver::Database> store() { return localserver::Database::open((dir->path() / "accounts.db").string()); }
    // The query has to take the player as ?1 and give its number in the first column. SELECT
    // COUNT(*) yields a row even when nothing matches, so -1 means the query gave no row and
    // cannot be mistaken for a count of 0.
    std::int64_t count(const std::string& sql, std::int64_t uin)
    {
        auto db = store();
        auto st = db->prepare(sql);
        st.bind(1, uin);
        return st.step() ? st.getInt(0) : -1;
    }
    static testsupport::ServerReply redeem(LoopbackClient& client, const std::string& code)
    {
        return client.request("exchange_cdkey", {{"cdkey", code}});
    }
};

TEST_F(OptionRequests, AGiftCodeGrantsItsPackageOnceAndOneCodeOfAKindAPlayer)
{
    auto alice = player("device-1", "Alice");
    auto bob = player("device-2", "Bob");
    const auto before = userInfo(alice, {"player"})["player"];

    // The blanks in front are dropped before the code is looked up; case is kept, as the lower
    // case try below shows.
    auto first = redeem(alice, "  GARDEN2027");  // as the options screen's field sends it
    ASSERT_TRUE(first.ok()) << first.text;
    const auto& data = *first.data;
    // The types can be read off the balances checked next: 1 is gold, 2 is gems, 3 is energy.
    EXPECT_EQ(data["package"], nlohmann::json::parse(R"([{"type":1,"id":"","count":2000},{"type":2,"id":"","count":50},
                                                         {"type":3,"id":"","count":20}])"));
    EXPECT_EQ(data["player"]["gold"], before["gold"].get<std::int64_t>() + 2000);
    EXPECT_EQ(data["player"]["gem"], before["gem"].get<std::int64_t>() + 50);
    EXPECT_EQ(data["player"]["strength"], before["strength"].get<std::int64_t>() + 20);

    // Refusals pay nothing: the used code (for anyone), a second code of the same kind, an unknown code.
    const auto paid = userInfo(alice, {"player"})["player"];
    // The first two refusals are for a code already spent, whoever tries it; SUNNYDAY is still
    // unspent and fails only because Alice has had a code of its kind.
    EXPECT_EQ(redeem(alice, "GARDEN2027").error, "HintGotCDKEY");
    EXPECT_EQ(redeem(bob, "GARDEN2027").error, "HintGotCDKEY");
    EXPECT_EQ(redeem(alice, "SUNNYDAY").error, "HintGotTypeCDKEY");
    EXPECT_EQ(redeem(alice, "NOSUCHCODE").error, "HintInvalidCDKEY");
    EXPECT_EQ(redeem(alice, "garden2027").error, "HintInvalidCDKEY") << "the code is taken as typed";
    // An empty code, one of blanks only, one too long and a missing field are bad requests, unlike
    // a well formed code that nobody issued.
    EXPECT_EQ(redeem(alice, "").error, "HintRequestDataError");
    EXPECT_EQ(redeem(alice, "  ").error, "HintRequestDataError");
    EXPECT_EQ(redeem(alice, "GARDEN2027GARDEN2").error, "HintRequestDataError") << "17 characters";
    EXPECT_EQ(alice.request("exchange_cdkey", {}).error, "HintRequestDataError");
    // The whole player entry is compared, so a payment in any of its balances by one of the
    // refusals would show.
    EXPECT_EQ(userInfo(alice, {"player"})["player"], paid);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gift_code WHERE used_by = ?1", std::stoll(alice.uin)), 1);

    // The code of the kind Alice holds is still Bob's to take.
    EXPECT_TRUE(redeem(bob, "SUNNYDAY").ok());
    // Alice's refused try has not used SUNNYDAY up.
    EXPECT_EQ(count("SELECT COUNT(*) FROM gift_code WHERE used_by = ?1 AND code = 'SUNNYDAY'", std::stoll(bob.uin)), 1);
}

// Heroes come back inside the package entry that granted them, while items are reported once for
// the whole reply in update_backpack.
TEST_F(OptionRequests, AHeroEntryCarriesTheHeroesAndTeamItChangedAndItemsReachTheBag)
{
    auto alice = player("device-1", "Alice");
    const auto heroesBefore = userInfo(alice, {"update_tower"})["update_tower"].size();
    auto hero = redeem(alice, "SPROUTHERO");
    ASSERT_TRUE(hero.ok()) << hero.text;
    const auto& package = (*hero.data)["package"];
    ASSERT_EQ(package.size(), 3u);
    EXPECT_EQ(package[0]["type"], 5);
    ASSERT_EQ(package[0]["update_tower"].size(), 1u) << package.dump();
    EXPECT_EQ(package[0]["update_tower"][0]["no"], "T0601");
    EXPECT_TRUE(package[0]["update_tower_team"].is_array());
    // Only the hero's entry carries the changed heroes; the entry after it has none.
    EXPECT_FALSE(package[1].contains("update_tower"));
    // Asked again from the server, so the hero is stored and not merely named in the reply.
    EXPECT_EQ(userInfo(alice, {"update_tower"})["update_tower"].size(), heroesBefore + 1);
    EXPECT_NE((*hero.data)["update_backpack"].dump().find(R"("DJ002":2)"), std::string::npos) << hero.text;

    auto items = redeem(alice, "BEANSTALK");
    ASSERT_TRUE(items.ok()) << items.text;
    const std::string bag = userInfo(alice, {"backpack"})["backpack"].dump();
    EXPECT_NE(bag.find(R"("T0101_pi":10)"), std::string::npos) << bag;
    EXPECT_NE(bag.find(R"("1B1S3T1_pi":5)"), std::string::npos) << bag;
    EXPECT_NE(bag.find("1B1S1T1"), std::string::npos) << bag;
}

TEST_F(OptionRequests, TheGiftSwitchTakesOnlyZeroOrOneAndIsTheFlagFriendsGiftsMeet)
{
    auto alice = player("device-1", "Alice");
    auto bob = player("device-2", "Bob");
    // Bob and Alice become friends.
    ASSERT_TRUE(bob.request("add_friend", {{"friends", nlohmann::json::array({alice.uin}).dump()}}).ok());
    ASSERT_TRUE(alice.request("update_unaccepted_friend", {{"id", bob.uin}, {"state", "0"}}).ok());

    // The setting travels as JSON text inside the info_data field, so the server parses it
    // separately from the request around it.
    auto sync = [&](const std::string& info) { return alice.request("sync_user_info", {{"info_data", info}}); };
    ASSERT_TRUE(sync(R"({"data":[{"key":"gift_close","val":1}]})").ok());
    EXPECT_EQ(userInfo(alice, {"gift_close"})["gift_close"], 1);
    EXPECT_EQ(bob.request("present_friend_strength", {{"friend_id", nlohmann::json::array({alice.uin}).dump()}}).error,
              "HintClosedEnergyGift");

    // Refused are numbers other than 0 and 1, a string, a fraction, a missing value, another key,
    // an empty list, data that is not a list, a bare array and text that is no JSON.
    for (const char* bad : {R"({"data":[{"key":"gift_close","val":2}]})", R"({"data":[{"key":"gift_close","val":-1}]})",
                            R"({"data":[{"key":"gift_close","val":"0"}]})", R"({"data":[{"key":"gift_close","val":0.5}]})",
                            R"({"data":[{"key":"gift_close"}]})", R"({"data":[{"key":"rank_reward_show","val":0}]})",
                            R"({"data":[]})", R"({"data":{"key":"gift_close","val":0}})", R"([])", "not json"}) {
        EXPECT_EQ(sync(bad).error, "HintRequestDataError") << bad;
        // The switch stands at 1 during the loop, so an entry with a 0 in it would show here if it
        // were let through.
        EXPECT_EQ(userInfo(alice, {"gift_close"})["gift_close"], 1) << bad;
    }
    EXPECT_EQ(alice.request("sync_user_info", {}).error, "HintRequestDataError");

    ASSERT_TRUE(sync(R"({"data":[{"key":"gift_close","val":0}]})").ok());
    // Bob's gift that met the closed switch did not count as given, or this one would be refused
    // as a repeat.
    EXPECT_TRUE(bob.request("present_friend_strength", {{"friend_id", nlohmann::json::array({alice.uin}).dump()}}).ok());
}

TEST_F(OptionRequests, FeedbackIsAtMost120BytesOfWholeUtf8Characters)
{
    auto alice = player("device-1", "Alice");
    // Forty characters of three bytes are exactly 120 bytes, so this text reaches the limit in
    // bytes while staying far below it in characters.
    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += "\xE5\xA5\xBD";  // 好, three bytes
    const std::string letters(120, 'a');
    for (const std::string& text : {forty, letters, std::string("ok")})
        EXPECT_TRUE(alice.request("send_feedback", {{"feedback", text}}).ok()) << text;
    // The first two are 121 bytes long; the first has only 41 characters, which shows that bytes
    // are counted. After the empty text come a three-byte character cut after two bytes, 0xFF,
    // which UTF-8 does not use, an encoded surrogate (U+D800), and a slash written in two bytes
    // where one is required.
    for (const std::string& text : {forty + "a", letters + "b", std::string(), std::string("\xE5\xA5"), std::string("ab\xFF"),
                                    std::string("\xED\xA0\x80"), std::string("\xC0\xAF")})
        EXPECT_EQ(alice.request("send_feedback", {{"feedback", text}}).error, "HintRequestDataError") << text.size();
    auto db = store();
    auto st = db->prepare("SELECT text FROM feedback WHERE uin = ?1 ORDER BY id");
    st.bind(1, static_cast<std::int64_t>(std::stoll(alice.uin)));
    std::vector<std::string> kept;
    while (st.step())
        kept.push_back(st.getText(0));
    // Only the accepted texts were stored, unchanged and in the order sent.
    EXPECT_EQ(kept, (std::vector<std::string>{forty, letters, "ok"}));
}

TEST_F(OptionRequests, TheNoticesPicturesComeFromThisServer)
{
    stopServer();
    // Stands in for the store of pictures while the server is down: the first is small enough to
    // serve, the second is one byte over MaxNoticePictureBytes, and other names have no picture.
    pictures = [](std::string_view file) -> std::optional<std::string> {
        if (file == "notice1.png") return std::string("\x89PNG-one");
        if (file == "notice2.png") return std::string(localserver::MaxNoticePictureBytes + 1, 'x');
        return std::nullopt;
    };
    startServer();
    auto alice = player("device-1", "Alice");
    auto board = alice.request("get_notice", {});
    ASSERT_TRUE(board.ok()) << board.text;
    const auto& notices = (*board.data)["notice_info"];
    ASSERT_EQ(notices.size(), 2u);
    // Built after the restart, so it holds the port the server listens on now.
    const std::string prefix = "http://127.0.0.1:" + std::to_string(server->gamePort()) + "/";
    for (const auto& n : notices) {
        for (const char* key : {"title", "detail", "sign", "date", "pic_url"})
            EXPECT_TRUE(n[key].is_string() && !n[key].get<std::string>().empty()) << key;
        // rfind from position 0 can only match at the very start, so this checks that the address
        // begins with the prefix.
        EXPECT_EQ(n["pic_url"].get<std::string>().rfind(prefix, 0), 0u) << n["pic_url"];
    }
    // Speaks plain HTTP because the picture is fetched with GET, while the game's requests are
    // posted. The prefix ends in a slash, which is cut off with it and put back in the request
    // line.
    auto get = [&](const std::string& url) {
        testsupport::RawConnection raw(server->gamePort());
        raw.send("GET /" + url.substr(prefix.size()) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        return raw.read(std::chrono::seconds(5));
    };
    auto one = get(notices[0]["pic_url"].get<std::string>());
    EXPECT_EQ(one.status, 200);
    EXPECT_EQ(one.body, "\x89PNG-one");
    EXPECT_EQ(get(notices[1]["pic_url"].get<std::string>()).status, 404) << "past the size the server hands out";
    // A name without a picture and one past the size limit get the same 404.
    EXPECT_EQ(get(prefix + "notice_9").status, 404);
    EXPECT_EQ(get(prefix + "get_notice").status, 404) << "requests are posted";
}

} // namespace
