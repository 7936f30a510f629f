// The hero screens' roads against the real local server: the shared road fixture, the account as
// the server keeps it, and a returning player's fixture account.
#pragma once
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "tests/ui/ServerRoadSupport.hpp"
#include "ui/ChangeCharacterUI.hpp"

#include <optional>
#include <string>

namespace heroroad {

class HeroRoad : public roadtest::ServerRoadTest {
protected:
    void TearDown() override
    {
        ChangeCharacterUI::reset();
        ServerRoadTest::TearDown();
    }
    // The account as the server keeps it, asked through the game's own transport.
    engine::Json account()
    {
        std::optional<engine::Json> data;
        Server::GetUserInfo({"player", "update_tower", "backpack"}, [&](int status, const engine::Json& answer) {
            if (status == 0)
                data = answer;
        });
        EXPECT_TRUE(waitFor([&] { return data.has_value(); }));
        return data.value_or(engine::Json::object());
    }
    // A returning player past tollgates 1 to `cleared` with the hub's lessons done.
    static localserver::AccountFixture returningPlayer(int cleared)
    {
        localserver::AccountFixture fixture;
        fixture.gold = 9000;
        fixture.exp = 1500;
        pastTollgates(fixture, cleared, {1002, 1003, 1004, 1006, 1007, 1014, 1015});
        return fixture;
    }
};

}  // namespace heroroad
