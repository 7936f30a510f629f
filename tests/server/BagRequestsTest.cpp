// Selling from the bag on the game server: the caller's unworn items go for their prices, and a
// sale with any item that is not the caller's, is worn, or is miscounted changes nothing at all.
#include "tests/server/ServerFixture.hpp"

#include "server/Fixture.hpp"

#include <fstream>

using servertest::ServerFixture;
using Json = nlohmann::json;

namespace {

// Every test gets a fresh server whose new accounts hold 500 gold, three priced items in the bag
// and two pieces of one kind.
class BagRequests : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        // The base set-up has already started a server with its own rules. It is stopped here so
        // that the prices, the gold and the bag are in place when startServer runs again.
        stopServer();
        // Each price is a different power of ten, so a gold total shows which items were paid for:
        // 1010 can only be the first and the third.
        rules.equipSellPrice = {{"1B1S1T1", 10}, {"1B1S3T1", 100}, {"1B2S4T1", 1000}};
        rules.newAccount.gold = 500;
        const auto file = dir->path() / "bag.json";
        std::ofstream(file) << R"({"equipment": ["1B1S1T1", "1B1S3T1", "1B2S4T1"], "pieces": {"T0101_pi": 2}})";
        std::string message;
        auto loaded = localserver::loadFixture(file, rules, message);
        // A failed assertion here ends the set-up and gtest skips the test body, so an unreadable
        // bag file is never dereferenced.
        ASSERT_TRUE(loaded) << message;
        fixture = std::make_shared<const localserver::AccountFixture>(*loaded);
        startServer();
    }
    // A named player and the uuids of one worn item and of the bag's items, in bag order.
    testsupport::LoopbackClient login(const std::string& device, std::string& worn, std::vector<std::string>& bag)
    {
        // The checks are EXPECT because ASSERT needs a function returning void, and this one
        // returns the client.
        testsupport::LoopbackClient client(server->loginPort());
        EXPECT_TRUE(client.guestLogin(device).ok());
        auto joined = client.joinServer();
        EXPECT_TRUE(joined.ok()) << joined.text;
        EXPECT_TRUE(client.request("commit_disname_icon", {{"dis_name", device}, {"icon", "3"}}).ok());
        // With several worn items the last one visited is kept; with none, worn stays as the
        // caller passed it, which is why a test that needs one asserts it is not empty.
        if (joined.data)
            for (const auto& hero : (*joined.data)["tower"]["hero"])
                for (const auto& item : hero["equipment"])
                    worn = item.begin().key();
        bag = uuids(client);
        return client;
    }
    std::vector<std::string> uuids(testsupport::LoopbackClient& client)
    {
        std::vector<std::string> out;
        // The reply is held in a named variable because the loop below walks a reference into it;
        // looping over the call's result directly would leave that reference dangling.
        const auto info = userInfo(client, {"backpack"});
        for (const auto& item : info["backpack"]["equipment"])
            out.push_back(item.begin().key());
        return out;
    }
    static testsupport::ServerReply sell(testsupport::LoopbackClient& client, const nlohmann::json& list)
    {
        // The data parameter is JSON sent as text, with the list under the key "1": selling one
        // item gives {"1":[{"<uuid>":1}]}.
        return client.request("sell_material", {{"data", nlohmann::json{{"1", list}}.dump()}});
    }
    static nlohmann::json one(const std::string& uuid, int count = 1) { return {{uuid, count}}; }
};

TEST_F(BagRequests, ASalePaysThePricesAndTakesTheItemsOutOfTheBag)
{
    std::string worn;
    std::vector<std::string> bag;
    auto client = login("Alice", worn, bag);
    ASSERT_EQ(bag.size(), 3u);
    EXPECT_EQ(userInfo(client, {"backpack"})["backpack"]["tower_piece"], Json::parse(R"([{"T0101_pi":2}])"));
    // The first and third items go and the middle one stays, so taking a wrong position or the
    // whole bag would show.
    auto reply = sell(client, nlohmann::json::array({one(bag[0]), one(bag[2])}));
    ASSERT_TRUE(reply.ok()) << reply.text;
    const auto& data = *reply.data;
    EXPECT_EQ(data["player"]["gold"], 500 + 10 + 1000);
    EXPECT_EQ(data["update_backpack"]["equipment"]["del"], nlohmann::json::array({bag[0], bag[2]}));
    EXPECT_EQ(uuids(client), std::vector<std::string>{bag[1]});
    // Asked for again in a new request, so the gold is checked as kept by the server and not just
    // as stated in the sale's answer.
    EXPECT_EQ(userInfo(client, {"daily_energy"})["player"]["gold"], 1510);
}

TEST_F(BagRequests, ASaleWithAnyItemThatIsNotTheCallersUnwornOneOnceChangesNothing)
{
    std::string worn, otherWorn;
    std::vector<std::string> bag, otherBag;
    auto other = login("Bob", otherWorn, otherBag);
    auto client = login("Alice", worn, bag);
    ASSERT_FALSE(worn.empty());
    ASSERT_EQ(bag.size(), 3u);
    // Both accounts start from the same bag and get the same ids, so bag[2] names one item of each
    // player. Once Alice has sold hers, that id matches only Bob's.
    ASSERT_EQ(otherBag, bag) << "item ids count per account";
    // Sold here, the id is left naming only the other player's item.
    ASSERT_TRUE(sell(client, nlohmann::json::array({one(bag[2])})).ok());
    const std::string foreign = bag[2];
    // From here bag is what Alice should still hold, and her gold is 500 + 1000 = 1500; both are
    // the baseline for every refusal below.
    bag.pop_back();
    struct Case {
        const char* what;
        nlohmann::json list;
        std::string key;
    } cases[] = {
        {"another player's item", nlohmann::json::array({one(bag[0]), one(foreign)}), "HintInsufficientMaterial"},
        {"a worn item", nlohmann::json::array({one(bag[0]), one(worn)}), "HintTowerHadEquip"},
        {"no such uuid", nlohmann::json::array({one("M001")}), "HintInsufficientMaterial"},
        {"the same item twice", nlohmann::json::array({one(bag[1]), one(bag[1])}), "HintRequestDataError"},
        {"a count of 2", nlohmann::json::array({one(bag[0], 2)}), "HintRequestDataError"},
        {"a count of 0", nlohmann::json::array({one(bag[0], 0)}), "HintRequestDataError"},
        {"an empty list", nlohmann::json::array(), "HintRequestDataError"},
        {"an entry of two items", nlohmann::json::array({nlohmann::json{{bag[0], 1}, {bag[1], 1}}}), "HintRequestDataError"},
    };
    // The cases share one login with no reset between them. The first two put a sellable item
    // before the bad one, so a sale that paid as it went would leave 1510 gold and a shorter bag.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto reply = sell(client, c.list);
        EXPECT_EQ(reply.error, c.key) << reply.text;
        EXPECT_EQ(uuids(client), bag);
        EXPECT_EQ(userInfo(client, {"daily_energy"})["player"]["gold"], 1500);
    }
    // Bob still has the item whose id Alice tried to sell.
    EXPECT_EQ(uuids(other), otherBag);
    EXPECT_EQ(client.request("sell_material", {{"data", R"({"2":[]})"}}).error, "HintRequestDataError");
    EXPECT_EQ(client.request("sell_material", {{"sell_material", "[]"}}).error, "HintInvalidOperation")
        << "the older form is not served";
}

}  // namespace
