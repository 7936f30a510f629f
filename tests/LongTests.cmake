# Read by ctest after the discovered cases: the road tests that fight a whole battle drawn frame by
# frame against the local server, and the store test that writes for a minute. On a machine compiling beside the suite they take minutes, so they
# get a longer limit, and COST starts them first on a machine with no timings of its own yet, so none
# is left running alone at the suite's end.
set(_long_cases
  ArenaRoad.AChallengeFromThePlayerCardIsFoughtAtDoubleSpeedAndReplaysToTheServersOwnOutcome
  ArenaMainRoad.TheCarouselsArenaClaimsTheRewardDrawsAnewFightsResetsAndGoesHome
  ArenaJourneyRoad.TheArenaTheLegionAndTheExpeditionInOneSittingLeaveTheAccountAsTheModelShowsIt
  ExpeditionRoad.AStageIsFoughtFromItsMapToItsResultAndItsChestIsClaimedOnce
  LegionRoad.ACorpsRaisedByAHeldPressAndANewLegionAreWhatTheServerKeeps
  # A minute of writing at full speed against the store's log bound.
  GameStore.TheLogStaysUnderItsBoundWhileWritersNeverStop
)
set_tests_properties(${_long_cases} PROPERTIES TIMEOUT 360 COST 40)
