// Tollgate 1 played as a new player plays it, for the scripted battle test and its benchmark: the
// local server in-process with the rules of the installed tables, the battle page's guest login,
// frames of a fixed 1/60 s with the game clock moving by the same step, and every action a touch
// through the battle's own dispatch.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "engine/Scene.hpp"
#include "engine/Types.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace localserver {
struct AccountFixture;
class GameRules;
class LocalServer;
}

namespace tollgate1 {

inline constexpr float kFrame = 1.f / 60.f;

class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // The local server on `folder` with the installed tables' rules, changed by `adjust` when
    // given, and new accounts starting with `fixture`'s progress when given; false with the reason.
    bool startServer(const std::filesystem::path& folder, std::string& error,
                     const std::function<void(localserver::GameRules&)>& adjust = {},
                     std::shared_ptr<const localserver::AccountFixture> fixture = nullptr);
    [[nodiscard]] std::string loginUrl() const;
    // A fixture account read against the installed tables' rules, for `startServer`; null with the
    // reason.
    static std::shared_ptr<const localserver::AccountFixture> loadFixture(const std::filesystem::path& file,
                                                                           std::string& error);

    // One frame of 1/60 s; every frame counts into `frames` and ends with `afterFrame` when set
    // (so a watcher sees every frame, those a touch or a wait runs too).
    void frame();
    std::function<void()> afterFrame;
    void run(int n);
    // Frames until the build button of `built`'s hero has rested (its row's TowerCD) and a second
    // more, calling `each` after every frame.
    void waitBuildRest(const TowerPtr& built, const std::function<void()>& each = nullptr);
    // Frames until `done` holds; the wall clock bounds only the wait for the server's answers.
    bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit);

    // The battle page's login (`first`, or a fresh one) run on the director, up to tollgate 1's
    // objectives dialog.
    bool enter(engine::ScenePtr first = nullptr, std::chrono::seconds limit = std::chrono::seconds(30));
    // Continue, then frames until the countdown has started the battle (playing, or paused by a
    // lesson at once); the frames it took, or -1.
    int continueAndCountDown();

    // Free build cells beside path 1 off the top and bottom rows, nearest an obstacle first (so
    // the first tower can break the one it focuses), else in the path's order.
    [[nodiscard]] static std::vector<GridPtr> cellsBesidePathOne();
    // The obstacle a tower may strike nearest to `point` (map units).
    [[nodiscard]] static BlockPtr nearestObstacle(engine::Vec2 point);

    // A finger down, moved through `path` a frame a point, lifted at its last point, then a few
    // frames for the dispatch's tenth-of-a-second guard.
    void touch(const std::vector<engine::Vec2>& path);
    // What the last lift itself did to the battle gold (a build or upgrade it paid), apart from
    // the gold the frames around it earned.
    long long releaseGoldChange = 0;
    void tapMap(engine::Vec2 mapPoint);
    // The build menu's icon `index` (the team's order), where it stands on the screen; false when
    // the menu shows no such icon.
    bool tapBuildIcon(size_t index);
    // A slide up by `cells` cells from the cell's centre.
    void slideUp(const GridPtr& cell, float cells);
    // The player's part: a tower on each of the first `count` cells beside path 1 (a cell tap, an
    // icon tap, with a wait for the hero's cooldown between), the first upgraded by a slide, and a
    // tap that focuses the obstacle nearest to it. The towers built, in order.
    std::vector<TowerPtr> playerPart(int count = 2);

    // Frames until the battle is over, at most `seconds` of battle time; `each` runs before every
    // frame. True when it ended.
    bool playOut(float seconds, const std::function<void()>& each = {});

    // Frames counted since the start (or the last reset of the count).
    long long frames = 0;
    [[nodiscard]] double seconds() const { return static_cast<double>(frames) * kFrame; }

private:
    std::unique_ptr<localserver::LocalServer> server_;
    double now_ = 0;
};

}  // namespace tollgate1
