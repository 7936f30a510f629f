// The frame loop for the window, headless runs and screenshots.
#include "core/App.hpp"

#include "account/LoginScene.hpp"
#include "ClearUp/ClearUpMainScene.hpp"
#include "battle/GameSceneEntry.hpp"
#include "core/Config.hpp"
#include "core/DemoScene.hpp"
#include "core/GameLinks.hpp"
#include "core/Startup.hpp"
#include "engine/Audio.hpp"
#include "engine/Backend.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/LogFile.hpp"
#include "host/DesktopHost.hpp"
#include "host/Host.hpp"
#include "host/HostSecrets.hpp"

#include <chrono>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

namespace core {
namespace {

constexpr float kFrameSeconds = 1.f / 60.f;
// The game's log in the data folder, beside the host's own, turned over at 1 MiB with three old files kept.
constexpr const char* kLogFile = "game.log";
constexpr const char* kBattlePage = "battle1";
// The same battle, started, with towers beside path 1 and the build menu open on a free cell.
constexpr const char* kBuildMenuPage = "GameScene";
// Its towers, and the frames at most that the page waits for the hero's build button to rest
// between two of them (the rest is the hero row's TowerCD).
constexpr size_t kBuildMenuPageTowers = 2;
constexpr int kBuildRestFramesLimit = 60 * 180;
// The castle tollgate, started, its fortresses standing and the first open one just struck.
constexpr const char* kCastlePage = "castle";
// The match-3 scene.
constexpr const char* kClearUpPage = "clearup";
// The level-start page: the world map, then its current level button pressed.
constexpr const char* kLevelStartPage = "levelstart";
// The hub pages: a guest of the server (its --fixture file gives the progress) on the screen each
// goes on to from the login.
constexpr std::pair<std::string_view, GameSceneEntry::HubPage> kHubPages[] = {
    {"main", GameSceneEntry::HubPage::Main},         {"worldmap", GameSceneEntry::HubPage::WorldMap},
    {kLevelStartPage, GameSceneEntry::HubPage::WorldMap}, {"activity", GameSceneEntry::HubPage::Activity},
    {"bag", GameSceneEntry::HubPage::Bag},           {"hero", GameSceneEntry::HubPage::Hero},
    {"team", GameSceneEntry::HubPage::Team},         {"oil", GameSceneEntry::HubPage::Oil},
    {"enhance", GameSceneEntry::HubPage::Enhance},   {"compose", GameSceneEntry::HubPage::Compose},
    {"shop", GameSceneEntry::HubPage::Shop},         {"rewards", GameSceneEntry::HubPage::Rewards},
    {"treasure", GameSceneEntry::HubPage::Treasure}, {"handbook", GameSceneEntry::HubPage::Handbook},
    {"handbook-monsters", GameSceneEntry::HubPage::HandbookMonsters},
    {"friends", GameSceneEntry::HubPage::Friends},
    {"mail", GameSceneEntry::HubPage::Mail},         {"options", GameSceneEntry::HubPage::Options},
    {"pvpbattle", GameSceneEntry::HubPage::Arena},
    {"legion", GameSceneEntry::HubPage::Legion},
    {"pvpbattle", GameSceneEntry::HubPage::Arena},   {"arena", GameSceneEntry::HubPage::ArenaMain},
    {"expedition", GameSceneEntry::HubPage::Expedition},
};
std::optional<GameSceneEntry::HubPage> hubPageOf(std::string_view page)
{
    for (const auto& [name, hub] : kHubPages)
        if (name == page)
            return hub;
    return std::nullopt;
}
// Tollgate 1, started, with a streak of kills, two fever charges and the score mission's toast.
constexpr const char* kScoringPage = "scoring";
// Tollgate 2 with a kill item falling, its obstacles struck once and a spring armed on the road.
constexpr const char* kObstaclesPage = "obstacles";
// Tollgate 1 with the team's five heroes at level 3 beside path 1, each casting its active skill
// once a monster comes within its reach.
constexpr const char* kHeroesPage = "heroes";
// The same with the account's heroes of types 11 to 15 (the fixture account
// tests/fixtures/screens/heroes2.json owns them).
constexpr const char* kHeroes2Page = "heroes2";
constexpr int kHeroes2FirstType = 11;
// Its frames at most from the heroes' placing until all have cast.
constexpr int kHeroesCastFrames = 60 * 90;
// Tollgate 1 with its lesson: past the welcome lines, the spotlight on the first build cell.
constexpr const char* kLesson1Page = "lesson1";
// Its frames from the item's drop to the strikes, so the item has come into view.
constexpr int kItemFallFrames = 150;
// Its frames from the objectives dialog past the countdown.
constexpr int kCountdownFrames = 200;
// How long a headless run waits for the battle page's login and assembly, in wall-clock seconds.
constexpr int kBattleWaitSeconds = 60;
// The castle page's frames at most from the objectives dialog until the first fortress stands open.
constexpr int kCastleOpeningFrames = 1200;
// The pages of the result panels: a battle ended at once, won or lost, and its panel.
bool isResultPage(const std::string& page)
{
    return page == "result-win" || page == "result-loss" || page == "reward" || page == "result-endless" ||
           page == "result-activity";
}
constexpr const char* kRaidPage = "raid";
constexpr long long kResultPageScore = 1860;
// Wall-clock seconds from the battle's entry the result pages' win of tollgate 1 waits: the escort's
// walk the server asks for (the countdown, 30 cells at 112 pixels a second and two fortress stops,
// all at twice the speed: 18.2 s) and a second more; it also covers the endless page's score.
constexpr int kEscortWinWaitSeconds = 20;

// One frame. An error that leaves an engine callback gets the script-error banner there and the
// frame goes on; one that escapes the frame itself gets it here, and the game goes on with the
// next frame.
bool guardedFrame(engine::Director& director, float dt)
{
    bool open = true;
    Startup::guarded([&] { open = director.frame(dt); });
    return open;
}

int runFixedFrames(engine::Backend& backend, const CommandLine& cl)
{
    auto& director = engine::Director::getInstance();
    const bool castle = cl.sceneName == kCastlePage;
    const bool results = isResultPage(cl.sceneName), raid = cl.sceneName == kRaidPage;
    const bool levelStart = cl.sceneName == kLevelStartPage;
    const bool hub = hubPageOf(cl.sceneName).has_value();
    const bool scoring = cl.sceneName == kScoringPage, obstacles = cl.sceneName == kObstaclesPage;
    const bool heroes2 = cl.sceneName == kHeroes2Page;
    const bool heroes = cl.sceneName == kHeroesPage || heroes2;
    const bool lesson1 = cl.sceneName == kLesson1Page;
    if (cl.sceneName == kBattlePage || cl.sceneName == kBuildMenuPage || castle || results || raid || hub || scoring
        || obstacles || heroes || lesson1) {
        // The server answers in its own time: frames run until the page's screen stands, then --frames more.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kBattleWaitSeconds);
        auto standing = [hub, raid] {
            return hub || raid ? GameSceneEntry::hubReady() : GameSceneEntry::ready();
        };
        while (!standing() && !director.isEnding()) {
            // A message on screen stops the road (a server that cannot be reached offers a retry,
            // which would only fail again): its text is the reason.
            if (const std::string why = GameSceneEntry::stuckReason(); !why.empty()) {
                engine::logError("game: the battle page cannot reach its tollgate: " + why);
                return 1;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                engine::logError("game: the battle page did not reach its tollgate within "
                                 + std::to_string(kBattleWaitSeconds) + " s");
                return 1;
            }
            guardedFrame(director, kFrameSeconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The battle's entry has been answered by now.
        const auto enteredAt = std::chrono::steady_clock::now();
        if (cl.sceneName == kBuildMenuPage && GameSceneEntry::ready()) {
            // Past the dialog and the countdown, towers built beside path 1 from the build menu (the
            // touch guard counts real time, the hero's build rest battle time), then a tap on a free
            // cell.
            auto run = [&](int frames) {
                for (int i = 0; i < frames && !director.isEnding(); ++i)
                    guardedFrame(director, kFrameSeconds);
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
            };
            GameSceneEntry::startBattle();
            run(200);
            for (size_t k = 0; k < kBuildMenuPageTowers; ++k) {
                for (int i = 0; k > 0 && i < kBuildRestFramesLimit && GameSceneEntry::firstBuildIconResting()
                                && !director.isEnding();
                     ++i)
                    guardedFrame(director, kFrameSeconds);
                if (!GameSceneEntry::tapCellBesidePathOne(0))
                    break;
                run(12);
                if (!GameSceneEntry::tapFirstBuildIcon())
                    engine::logError("game: the build menu shows no hero to build");
                run(12);
            }
            if (!GameSceneEntry::tapBuildCell())
                engine::logError("game: tollgate 1 has no free build cell to open the build menu on");
        }
        if (scoring && GameSceneEntry::ready()) {
            GameSceneEntry::startBattle();
            for (int i = 0; i < kCountdownFrames && !director.isEnding(); ++i)
                guardedFrame(director, kFrameSeconds);
            if (!GameSceneEntry::showScoring())
                engine::logError("game: the scoring page could not send its monsters");
        }
        if (obstacles && GameSceneEntry::ready()) {
            GameSceneEntry::startBattle();
            for (int i = 0; i < kCountdownFrames && !director.isEnding(); ++i)
                guardedFrame(director, kFrameSeconds);
            if (!GameSceneEntry::dropKillItem())
                engine::logError("game: the obstacles page could not drop its kill item");
            for (int i = 0; i < kItemFallFrames && !director.isEnding(); ++i)
                guardedFrame(director, kFrameSeconds);
            if (!GameSceneEntry::showObstacles())
                engine::logError("game: the obstacles page found no obstacle to strike or no road for its trap");
        }
        if (heroes && GameSceneEntry::ready()) {
            GameSceneEntry::startBattle();
            for (int i = 0; i < kCountdownFrames && !director.isEnding(); ++i)
                guardedFrame(director, kFrameSeconds);
            const int placed = GameSceneEntry::placeHeroes(heroes2 ? kHeroes2FirstType : 0);
            if (placed == 0)
                engine::logError(heroes2 ? "game: the heroes2 page found no hero of types 11 to 15 or no cell beside path 1"
                                         : "game: the heroes page found no hero of the team or no cell beside path 1");
            int cast = 0;
            for (int i = 0; i < kHeroesCastFrames && cast < placed && !director.isEnding(); ++i) {
                guardedFrame(director, kFrameSeconds);
                cast += GameSceneEntry::castHeroSkills();
            }
            if (cast < placed)
                engine::logError("game: the heroes page saw " + std::to_string(cast) + " of its " + std::to_string(placed)
                                 + " heroes cast");
        }
        if (lesson1 && GameSceneEntry::ready()) {
            GameSceneEntry::startBattle();
            for (int i = 0; i < kCountdownFrames && !director.isEnding(); ++i)
                guardedFrame(director, kFrameSeconds);
            // The two welcome lines, each tapped once typed; the last tap's step shows the spotlight.
            for (int line = 0; line < 2; ++line) {
                for (int i = 0; i < 600 && !GameSceneEntry::lessonLineTyped() && !director.isEnding(); ++i)
                    guardedFrame(director, kFrameSeconds);
                if (!GameSceneEntry::lessonLineTyped()) {
                    engine::logError("game: the lesson page found no lesson line on tollgate 1");
                    return 1;
                }
                GameSceneEntry::tapLessonDialog();
                for (int i = 0; i < 30 && !director.isEnding(); ++i)
                    guardedFrame(director, kFrameSeconds);
            }
        }
        if (castle && GameSceneEntry::ready()) {
            // Past the countdown and the last fortress's opening, then one strike to show its bar.
            GameSceneEntry::startBattle();
            for (int i = 0; i < kCastleOpeningFrames && !GameSceneEntry::castleOpened() && !director.isEnding(); ++i)
                guardedFrame(director, kFrameSeconds);
            if (!GameSceneEntry::strikeFortress())
                engine::logError("game: the castle tollgate has no fortress to strike");
        }
        if (results && GameSceneEntry::ready()) {
            // Past the countdown, then the game over; its answer comes in the server's own time.
            GameSceneEntry::startBattle();
            for (int i = 0; i < 200 && !director.isEnding(); ++i)
                guardedFrame(director, kFrameSeconds);
            // The server refuses a win sooner than the waves allow (over a minute of the timed
            // activity tollgate), so the activity page ends in a defeat: its panel is the same.
            const bool win = cl.sceneName != "result-loss" && cl.sceneName != "result-activity";
            // Nor does it take a win of tollgate 1 sooner than its escort can walk path 1, or an
            // endless score sooner than its spawns could give it: those pages wait that out with the
            // battle standing still (no frames), then end it.
            if (win)
                std::this_thread::sleep_until(enteredAt + std::chrono::seconds(kEscortWinWaitSeconds));
            GameSceneEntry::endBattle(win, kResultPageScore);
            const bool reward = cl.sceneName == "reward", activity = cl.sceneName == "result-activity";
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kBattleWaitSeconds);
            while (!GameSceneEntry::resultShown(reward, activity) && !director.isEnding()) {
                if (const std::string why = GameSceneEntry::stuckReason(); !why.empty()) {
                    engine::logError("game: the result page did not reach its panel: " + why);
                    return 1;
                }
                if (std::chrono::steady_clock::now() > until) {
                    engine::logError("game: the result page did not reach its panel within " + std::to_string(kBattleWaitSeconds) + " s");
                    return 1;
                }
                guardedFrame(director, kFrameSeconds);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // A drop panel is shown once its reveal is over.
            for (int i = 0; i < 600 && (reward || activity) && !GameSceneEntry::dropPanelReady() && !director.isEnding(); ++i)
                guardedFrame(director, kFrameSeconds);
        }
        if (levelStart && GameSceneEntry::hubReady() && !GameSceneEntry::openLevelStart()) {
            engine::logError("game: the level-start page found no open level button on the world map");
            return 1;
        }
        if (raid && GameSceneEntry::hubReady()) {
            // The sweep answer comes in the server's own time, then the list grows row by row.
            GameSceneEntry::sweepAll();
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kBattleWaitSeconds);
            while (!GameSceneEntry::sweepShown() && !director.isEnding() && std::chrono::steady_clock::now() < until) {
                guardedFrame(director, kFrameSeconds);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (!GameSceneEntry::sweepShown()) {
                engine::logError("game: the raid page's sweep did not end: " + GameSceneEntry::stuckReason());
                return 1;
            }
        }
    }
    for (int i = 0; i < cl.frames && !director.isEnding(); ++i)
        guardedFrame(director, kFrameSeconds);
    if (cl.screenshotPath.empty())
        return 0;
    if (!backend.saveScreenshot(cl.screenshotPath)) {
        engine::logError("game: could not write the screenshot " + cl.screenshotPath);
        return 1;
    }
    engine::logInfo("game: wrote " + cl.screenshotPath);
    return 0;
}

int runWindow(const CommandLine& cl)
{
    (void)cl;
    auto& director = engine::Director::getInstance();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!director.isEnding()) {
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // A stall (dragging the window, a breakpoint) must not fast-forward the battle.
        if (dt > 0.25f)
            dt = 0.25f;
        if (!guardedFrame(director, dt))
            break;
        auto spent = Clock::now() - now;
        auto budget = std::chrono::duration<float>(director.getAnimationInterval());
        if (spent < budget)
            std::this_thread::sleep_for(budget - spent);
    }
    return 0;
}

// The window's focus and minimise events stand for the phone app's life-cycle messages.
void forwardLifecycle(engine::InputEvent::Kind kind)
{
    using K = engine::InputEvent::Kind;
    switch (kind) {
    case K::FocusLost: Host::get().onWindowEvent(WindowEvent::FocusLost); break;
    case K::FocusGained: Host::get().onWindowEvent(WindowEvent::FocusGained); break;
    case K::Minimized: Host::get().onWindowEvent(WindowEvent::Minimized); break;
    case K::Restored: Host::get().onWindowEvent(WindowEvent::Restored); break;
    default: break;
    }
}

} // namespace

void startLogFile()
{
    // Masked as the server link and the host mask their own lines: a key=value or JSON secret of
    // any line never reaches the file or the terminal.
    engine::setLogFilter([](std::string_view line) { return host::redactSecrets(line); });
    engine::openLogFile(engine::FileUtils::getInstance().getWritablePath() + kLogFile);
}

engine::ScenePtr firstScene(const CommandLine& cl)
{
    if (!cl.dataDir.empty())
        engine::FileUtils::getInstance().setWritablePath(cl.dataDir);
    if (!cl.serverUrl.empty())
        Config::setDeploymentServer(cl.serverUrl);
    if (!cl.language.empty())
        Config::setDeploymentLanguage(cl.language);
    // The login scene is the first screen; --scene battle1 logs in as a guest and enters tollgate 1,
    // --scene castle the castle tollgate, --scene scoring tollgate 1 scored, the result pages a battle
    // ended at once, --scene main and worldmap the hub as a guest, --scene activity its activity list, --scene bag the bag and --scene hero the hero screen from the bottom bar (--scene team goes on to the team selection), --scene shop the shop from its side icon, --scene friends the friend list from the bottom bar, --scene mail the mailbox and --scene options the options screen from the bottom bar, --scene handbook the handbook from the bottom bar (--scene handbook-monsters goes on to its monster tab), --scene levelstart the world map's
    // current level-start panel, --scene clearup the match-3 scene; "demo" and "layout" are the
    // engine's demo pages (the command line has refused any other name).
    return Startup::run(GameLinks::firstWave([page = cl.sceneName] {
        if (page == kBattlePage || page == kBuildMenuPage || page == kScoringPage || page == kHeroesPage || page == kHeroes2Page)
            return GameSceneEntry::firstScene();
        if (page == kCastlePage)
            return GameSceneEntry::firstScene(GameSceneEntry::kCastleTollgate);
        if (page == kObstaclesPage)
            return GameSceneEntry::firstScene(GameSceneEntry::kObstacleTollgate);
        if (page == kLesson1Page)
            return GameSceneEntry::firstScene(1, true);
        if (isResultPage(page))
            return GameSceneEntry::firstScene(GameSceneEntry::resultPageTollgate(page));
        // The sweep dialog stands over the world map, where a player opens it.
        if (page == kRaidPage)
            return GameSceneEntry::hubScene(GameSceneEntry::HubPage::WorldMap);
        if (const auto hub = hubPageOf(page))
            return GameSceneEntry::hubScene(*hub);
        // No screen leads to the match-3 scene; only this page opens it.
        if (page == kClearUpPage)
            return ClearUpMainScene::create();
        return page.empty() || page == "login" ? LoginScene::create() : createDemoScene(page);
    }));
}

void installHostHooks()
{
    if (auto* desktop = dynamic_cast<DesktopHost*>(&Host::get()))
        desktop->setQuitHandler([] { engine::Director::getInstance().end(); });
}

bool drawsFrames(const CommandLine& cl) { return !cl.headless || !cl.screenshotPath.empty(); }

int runApp(const CommandLine& cl)
{
    if (!cl.dataDir.empty())
        engine::FileUtils::getInstance().setWritablePath(cl.dataDir);
    startLogFile();
    engine::BackendOptions options;
    options.title = "Vegetable Defence";
    std::string error;
    std::unique_ptr<engine::Backend> backend;
    if (!cl.screenshotPath.empty())
        backend = engine::createSdlOffscreenBackend(options, error);
    else if (cl.headless)
        backend = engine::createNullBackend(options);
    else
        backend = engine::createSdlWindowBackend(options, error);
    if (!backend) {
        engine::logError("game: " + error);
        return 1;
    }
    auto& director = engine::Director::getInstance();
    director.setBackend(backend.get());
    director.setDrawing(drawsFrames(cl));
    // The sound device comes first: the login scene applies the sound switches and starts its music
    // as it is made.
    const bool windowed = !cl.headless && cl.screenshotPath.empty();
    if (windowed)
        engine::Audio::setInstance(engine::createSdlAudio());
    installHostHooks();
    auto scene = firstScene(cl);
    if (!scene) {
        engine::logError("game: start-up failed; see the error above");
        engine::Audio::setInstance(engine::createNullAudio());
        director.setBackend(nullptr);
        return 1;
    }
    director.setLifecycleHandler(forwardLifecycle);
    director.runWithScene(scene);
    // The Director holds it from here: kept here, the login's nodes and pictures would outlive it.
    scene.reset();
    int code = windowed ? runWindow(cl) : runFixedFrames(*backend, cl);
    director.reset();
    director.setBackend(nullptr);
    // Sound goes before the backend shuts SDL down.
    engine::Audio::setInstance(engine::createNullAudio());
    engine::setLogFile("");
    return code;
}

} // namespace core
