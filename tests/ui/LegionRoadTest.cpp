// The legion screens the player's way, against the real local server at a fixed frame time: the
// upgrade button held for three levels of a corps, then a lord of the legion changed on the team
// screen; the server's account holds what the player model holds.
#include "tests/ui/ArenaJourneySupport.hpp"

#include <gtest/gtest.h>

namespace {

using LegionRoad = roadtest::ArenaJourneyRoadTest;

}  // namespace

TEST_F(LegionRoad, ACorpsRaisedByAHeldPressAndANewLegionAreWhatTheServerKeeps)
{
    // The starting hero of type 1 stays out of the team: a sixth lord for the legion.
    const auto fixture = roadAccount(20000, {}, {"T0601", "T0201", "T0301", "T0401", "T0501"}, 10,
                                     {1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1014, 1015});
    ASSERT_NO_FATAL_FAILURE(startServer(fixture));
    ASSERT_NO_FATAL_FAILURE(loginToTheHub());

    // The arena's record as its main screen fetches it, then the legion upgrade screen.
    ASSERT_NO_FATAL_FAILURE(fetchTheArenaRecord());
    MainUI::showUI(PvpLegionManagerUI::panel());
    ASSERT_NO_FATAL_FAILURE(awaitTheLegionUpgrade());
    ASSERT_NO_FATAL_FAILURE(raiseTheFirstCorpsByAHeldPress());
    ASSERT_NO_FATAL_FAILURE(changeTheFirstLord("T0101"));
    ASSERT_NO_FATAL_FAILURE(expectLegionAsTheModel());
    frames(0.6f);
    check_->expectNothingMissing(*audio);
}
