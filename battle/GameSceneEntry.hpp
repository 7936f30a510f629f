// The battle pages of the command line ("battle1", "GameScene", "castle", "scoring"): a guest login at the
// configured server that goes on into a tollgate, so a battle can be looked at (a screenshot, a
// window) without playing up to it.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "engine/Scene.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace GameSceneEntry {

// The castle tollgate of the shipped tables with three paths, so three fortresses.
inline constexpr long long kCastleTollgate = 30;

// The login scene with a driver that accepts the agreement, logs in as a guest, names a new
// player and enters `tollgate`, wherever the login would have led. The pages play their tollgate
// by their own script, so its lesson, which would hold the battle and take their taps, stays out
// unless `withLesson`.
[[nodiscard]] engine::ScenePtr firstScene(long long tollgate = 1, bool withLesson = false);
// The battle scene runs with its objectives dialog open.
[[nodiscard]] bool ready();
// The hub pages, each the same guest login, which goes where the login leads a player past
// tollgate 1, then on from there: "main" the main scene with its home carousel, "worldmap" the
// world map, "activity" the activity list from home, "bag" the bag and "hero" the hero screen from
// the bottom bar, "team" the hero page's team selection from its team button, "oil" the weapon
// panel's oil dialog, "enhance" and "compose" the weapon panel's compose and enhance dialog in
// either mode, "shop" the shop, "rewards" the rewards panel and "treasure" the treasure hunt from
// their side icons, "handbook" the handbook from the bottom bar, "handbook-monsters" its monster tab, "friends" the friend list from
// the bottom bar, "mail" the mailbox and "options" the options screen from the bottom bar;
// "pvpbattle" an arena battle fought from home (challengeArena), standing once its fight runs;
// "legion" the legion upgrade screen opened from home once the arena's record is fetched (fetchArena);
// "expedition" the expedition map on its own, which no hub screen leads to, once that record is in.
enum class HubPage { None, Main, WorldMap, Activity, Bag, Hero, Team, Oil, Enhance, Compose, Shop, Rewards, Treasure, Handbook, HandbookMonsters, Friends, Mail, Options, Arena, Legion, ArenaMain, Expedition };
[[nodiscard]] engine::ScenePtr hubScene(HubPage page);
// The hub page's screen stands.
[[nodiscard]] bool hubReady();
// For the pages that open an arena screen on their own: the arena's record as its main screen fetches it
// ("main_pvp_info": the own rank, the opponents) into the player model, then `done`.
void fetchArena(std::function<void()> done);
// That, then the first opponent's player card with its fight button pressed, as a player would.
void challengeArena();
// The page "levelstart": presses the world map's current level button, which opens its
// level-start panel; false when the map shows no open button there.
bool openLevelStart();
// Why the page cannot go on: the text of a message dialog on the running scene (a server that
// cannot be reached, a data folder that cannot be written), with the server's address; "" while the
// road goes on.
[[nodiscard]] std::string stuckReason();
// The page "GameScene": past the objectives dialog; the countdown runs in the caller's frames.
void startBattle();
// Taps the first free build cell of the middle rows through the touch dispatch, which opens the
// build menu on it; false when the map has none.
bool tapBuildCell();
// The free build cells beside path 1, off the top and bottom rows, in the path's order.
[[nodiscard]] std::vector<GridPtr> cellsBesidePathOne();
// The page "GameScene": taps the cell `index` of cellsBesidePathOne through the touch dispatch,
// which opens the build menu on it; false when there is no such cell.
bool tapCellBesidePathOne(size_t index);
// Taps the build menu's first icon where it stands on the screen; false when the menu shows none.
bool tapFirstBuildIcon();
// The build menu's first icon rests after a build (for its hero row's TowerCD seconds).
[[nodiscard]] bool firstBuildIconResting();
// The page "castle": the last path's fortress has opened.
[[nodiscard]] bool castleOpened();
// The page "castle": one strike on the fortress that can be attacked, a third of its hit points,
// so its bar shows beside the shields of the others; false when no fortress can be attacked.
bool strikeFortress();
// The page "scoring": a streak of twelve kills on monsters sent on path 1 (its count, bar and the
// second stage's banner), the fever filled to two charges and a score that wins the score mission
// (its toast); false when no monster could be sent.
bool showScoring();
// The page "lesson1": the lesson's dialog shows with its line typed out; a tap on it, which the
// dialog takes wherever it lands.
[[nodiscard]] bool lessonLineTyped();
void tapLessonDialog();
// The page "obstacles": the tollgate it enters (its map's plain obstacles), a kill item let fall
// first, then every plain obstacle struck once (its bar) and a spring armed on path 1.
inline constexpr long long kObstacleTollgate = 2;
[[nodiscard]] bool dropKillItem();
bool showObstacles();

// The page "heroes": tollgate 1 with the team's heroes, at level 3 with full power, on the free
// cells beside path 1; the number placed. With `firstType`, the page "heroes2": the account's
// heroes of that type and the four after it instead (a fixture account owns them).
int placeHeroes(int firstType = 0);
// The page "heroes": every placed hero with full power and a live monster in its active skill's
// reach casts at the nearest one, as an aim released there would; the number that cast.
int castHeroSkills();

// The result pages ("result-win", "result-loss", "reward", "result-endless", "result-activity"):
// the tollgate each page enters, and the battle ended at once by its game over with `score`.
[[nodiscard]] long long resultPageTollgate(const std::string& page);
void endBattle(bool win, long long score);
// The page's panel is on screen: the result panel, or the activity panel once its splash is over;
// for "reward" the reward panel after Continue. `reward` presses Continue when the result shows.
[[nodiscard]] bool resultShown(bool reward, bool activity);
// The drop panel on screen is ready (its reveal is over).
[[nodiscard]] bool dropPanelReady();
// The page "raid": the sweep dialog of tollgate 1 over the world map, sweeping all the day's
// attempts left; then whether that sweep's list has grown to its end.
void sweepAll();
[[nodiscard]] bool sweepShown();

}  // namespace GameSceneEntry
