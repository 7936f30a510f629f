// Composing on the server: an item's next grade from exactly the items and materials its recipe
// names, and a hero from its pieces; every refusal leaves items, materials and pieces as they were.
#include "server/Fixture.hpp"
#include "tests/server/ServerFixture.hpp"

using servertest::ServerFixture;
using testsupport::LoopbackClient;

namespace {

// These tests compose items and heroes through the login server's requests and read the account
// back to see what moved. SetUp restarts the server with a small recipe table and a stocked
// account, then collects the ids the tests need. The tests send requests through advance or
// compose_character and compare the holdings before and after, so a refusal that took something
// shows up as a difference. Grades such as 9B1S1T1 name a kind of item, while requests name single
// items by id.
class ComposeRequests : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        // The changes go into a copy, and rules is replaced only while no server runs. The client
        // is built after the restart because it needs the new server's login port.
        auto changed = rules;
        changed.equipPlace = {{"1B1S1T1", {1, 1, 1, "1B1S1T1"}}, {"1B1S2T1", {1, 1, 2, "1B1S2T1"}},
                              {"1B2S1T1", {1, 2, 1, "1B2S1T1"}}, {"1B3S1T1", {1, 3, 1, "1B3S1T1"}},
                              {"9B1S1T1", {9, 1, 1, "9B1S1T1"}}, {"9B1S2T1", {9, 1, 2, "9B1S2T1"}}};
        changed.recipes["1B1S1T1"] = {{"1B1S2T1"}, "", {}};
        // A 1B1S2T1 is made from a 1B1S1T1 with one 9B1S2T1 and Material_02_01. The last number is
        // the amount taken: the account starts with 3 and a composition leaves 0.
        changed.recipes["1B1S2T1"] = {{}, "1B1S1T1", {{{"9B1S2T1", 1, 1}, {"Material_02_01", 2, 3}}}};
        changed.recipes["9B1S1T1"] = {{"9B1S2T1"}, "", {}};
        // This recipe consumes its own main grade: one 9B1S1T1 is raised and a second is used up,
        // with no material.
        changed.recipes["9B1S2T1"] = {{}, "9B1S1T1", {{{"9B1S1T1", 1, 1}, {}}}};
        changed.heroes["T0601"].madeUp = 10;
        localserver::AccountFixture account;
        // One item serves as main input and one as cost. The third is the surplus that makes a
        // list of too many costs possible, and it must still be there afterwards.
        account.equipment = {"9B1S1T1", "9B1S1T1", "9B1S1T1"};
        account.materials = {{"Material_02_01", 3}};
        account.pieces = {{"T0601_pi", 12}};
        stopServer();
        rules = std::move(changed);
        fixture = std::make_shared<const localserver::AccountFixture>(account);
        startServer();
        own = std::make_unique<LoopbackClient>(server->loginPort());
        ASSERT_TRUE(client().guestLogin("device-1").ok());
        auto joined = client().joinServer();
        ASSERT_TRUE(joined.ok()) << joined.text;
        // An equipment entry is an object with a single key, the item's id, and its value is an
        // array that begins with the grade.
        for (const auto& record : (*joined.data)["tower"]["hero"])
            if (record["no"] == "T0101") {
                hero = std::to_string(record["id"].get<long long>());
                weapon = record["equipment"][0].begin().key();
            }
        const auto info = userInfo(client(), {"backpack"});
        for (const auto& item : info["backpack"]["equipment"])
            bag.push_back(item.begin().key());
        // The tests index bag[0] to bag[2]. A fatal failure in SetUp keeps the test body from
        // running, so a short bag is never indexed.
        ASSERT_EQ(bag.size(), 3u);
    }
    testsupport::ServerReply advance(const std::string& tower, const std::string& id, const std::string& target,
                                  const nlohmann::json& equip, const nlohmann::json& material = nlohmann::json::object())
    {
        // The cost travels as JSON text inside the request, hence the dump. An empty tower means
        // the item lies in the bag.
        const nlohmann::json cost = {{"equip", equip}, {"material", material}};
        return client().request("advance_equipment", {{"tower_id", tower}, {"id", id}, {"target", target}, {"cost", cost.dump()}});
    }
    LoopbackClient& client() { return *own; }
    nlohmann::json holdings() { return userInfo(client(), {"update_tower", "backpack"}); }

    std::unique_ptr<LoopbackClient> own;
    // Both are ids kept as text, the form in which advance sends them.
    std::string hero, weapon;
    std::vector<std::string> bag;  // three 9B1S1T1
};

TEST_F(ComposeRequests, AnItemInTheBagIsComposedFromDistinctUnwornItemsOfItsRecipe)
{
    const auto before = holdings();
    struct Refused {
        const char* what;
        std::string tower, id, target;
        // A braced list of strings becomes a JSON array even with one element. An empty list has
        // to be written as array(), since {} would give null.
        nlohmann::json equip;
        std::string error;
    } refusals[] = {
        {"a cost item twice", "", bag[0], "9B1S2T1", {bag[1], bag[1]}, "HintRequestDataError"},
        {"the main input among the costs", "", bag[0], "9B1S2T1", {bag[0]}, "HintRequestDataError"},
        {"a target that is no next grade", "", bag[0], "1B1S2T1", {bag[1]}, "HintRequestDataError"},
        {"too few costs", "", bag[0], "9B1S2T1", nlohmann::json::array(), "HintRequestDataError"},
        {"too many costs", "", bag[0], "9B1S2T1", {bag[1], bag[2]}, "HintRequestDataError"},
        {"a worn item as a cost", "", bag[0], "9B1S2T1", {weapon}, "HintTowerHadEquip"},
        {"a cost not held", "", bag[0], "9B1S2T1", {"999999"}, "HintInsufficientMaterial"},
        {"a worn item without its hero", "", weapon, "1B1S2T1", nlohmann::json::array(), "HintTowerHadEquip"},
        {"a bag item for a hero", hero, bag[0], "9B1S2T1", {bag[1]}, "HintRequestDataError"},
    };
    for (const auto& r : refusals) {
        auto refused = advance(r.tower, r.id, r.target, r.equip);
        EXPECT_EQ(refused.error, r.error) << r.what;
    }
    EXPECT_EQ(advance("", bag[0], "9B1S2T1", {bag[1]}, {{"Material_02_01", 1}}).error, "HintRequestDataError")
        << "materials come from the recipe, never from the request";
    EXPECT_EQ(holdings(), before) << "the refusals moved nothing";

    auto done = advance("", bag[0], "9B1S2T1", {bag[1]});
    ASSERT_TRUE(done.ok()) << done.text;
    const auto& changes = (*done.data)["update_backpack"];
    // The quotes keep an id from matching inside a longer one: "12" is not found in "112".
    EXPECT_NE(changes.dump().find("\"" + bag[1] + "\""), std::string::npos) << "the cost is gone: " << changes.dump();
    EXPECT_NE(changes.dump().find("9B1S2T1"), std::string::npos) << "the main input is the new grade: " << changes.dump();
    EXPECT_FALSE(done.data->contains("update_tower")) << "no hero wears it";
    std::map<std::string, std::string> held;
    const auto info = userInfo(client(), {"backpack"});
    for (const auto& item : info["backpack"]["equipment"])
        held[item.begin().key()] = item.begin().value()[0];
    // The raised item keeps its id and changes only its grade, the cost's id is gone, and the
    // spare is untouched. Comparing the whole map also catches an unexpected extra item.
    EXPECT_EQ(held, (std::map<std::string, std::string>{{bag[0], "9B1S2T1"}, {bag[2], "9B1S1T1"}}));
}

TEST_F(ComposeRequests, AWornItemIsComposedForItsHeroTakingTheRecipesMaterials)
{
    // The weapon's next grade wants a 9B1S2T1 besides: make one first from the bag.
    ASSERT_TRUE(advance("", bag[0], "9B1S2T1", {bag[1]}).ok());
    // The recipe's item must be named by the request even though the bag now holds a fitting one;
    // the server does not pick it by itself.
    ASSERT_TRUE(advance(hero, weapon, "1B1S2T1", nlohmann::json::array()).error == "HintRequestDataError");
    auto done = advance(hero, weapon, "1B1S2T1", {bag[0]});
    ASSERT_TRUE(done.ok()) << done.text;
    EXPECT_EQ((*done.data)["update_tower"][0]["equipment"][0].begin().key(), weapon);
    EXPECT_EQ((*done.data)["update_tower"][0]["equipment"][0].begin().value()[0], "1B1S2T1");
    // A material that is used up is reported with a count of 0, not left out of the changes.
    EXPECT_EQ((*done.data)["update_backpack"]["material"], nlohmann::json::parse(R"([{"Material_02_01": 0}])"));
    // Nothing left to take: a second one is refused.
    EXPECT_EQ(advance(hero, weapon, "1B1S2T1", {bag[2]}).error, "HintRequestDataError") << "1B1S2T1 has no next grade";
}

TEST_F(ComposeRequests, AHeroIsMadeOnceFromItsPieces)
{
    const auto before = holdings();
    for (const char* bad : {"", "T0602", "T9901"}) {
        EXPECT_EQ(client().request("compose_character", {{"object_id", bad}}).error, "HintRequestDataError") << bad;
    }
    EXPECT_EQ(client().request("compose_character", {{"object_id", "T0101"}}).error, "HintTowerExist") << "owned already";
    EXPECT_EQ(holdings(), before);
    auto made = client().request("compose_character", {{"object_id", "T0601"}});
    ASSERT_TRUE(made.ok()) << made.text;
    EXPECT_EQ((*made.data)["update_tower"][0]["no"], "T0601");
    EXPECT_EQ((*made.data)["update_tower"][0]["lvl"], 1);
    // With 12 pieces held and madeUp set to 10, composing leaves 12 - 10 = 2.
    EXPECT_EQ((*made.data)["update_backpack"]["tower_piece"], nlohmann::json::parse(R"([{"T0601_pi": 2}])"));
    const auto after = holdings();
    // The 2 pieces left would not pay for another hero either, yet the error is the one for a hero
    // already owned.
    EXPECT_EQ(client().request("compose_character", {{"object_id", "T0601"}}).error, "HintTowerExist");
    EXPECT_EQ(holdings(), after);
}

}  // namespace
