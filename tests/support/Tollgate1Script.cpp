// The scripted tollgate-1 battle: server, frames, touches and the player's part.
#include "tests/support/Tollgate1Script.hpp"

#include "Block/BlockMng.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerSelect.hpp"
#include "battle/Condition.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/GameSceneEntry.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/Clock.hpp"
#include "engine/Director.hpp"
#include "server/Fixture.hpp"
#include "server/LocalServer.hpp"
#include "server/RulesFromTables.hpp"

#include <algorithm>
#include <cmath>
#include <thread>

namespace tollgate1 {

// Drives a whole battle from one thread: startServer() brings up the server and pins the game
// clock, enter() runs the login to the objectives dialog, continueAndCountDown() starts the fight,
// and playerPart() and playOut() play it. Time passes only in frame(), which the touches and waits
// all go through, so `now_`, `frames` and the scene advance together. Touches take screen points,
// while cells and obstacles are in map units; tapMap() and slideUp() add the offset between them.
Script::Script() = default;

Script::~Script()
{
    // The server's clock option reads the engine clock, so the server stops before the pinned time
    // is lifted.
    if (server_)
        server_->stop();
    engine::Clock::setNowForTests(std::nullopt);
}

bool Script::startServer(const std::filesystem::path& folder, std::string& error,
                         const std::function<void(localserver::GameRules&)>& adjust,
                         std::shared_ptr<const localserver::AccountFixture> fixture)
{
    // The rules are read from the installed tables, as the shipped server reads them; the client
    // loads its own copy again at its login.
    auto rules = localserver::loadGameRules({}, error);
    if (!rules)
        return false;
    // The last chance to change the rules: below they are moved into a shared const object.
    if (adjust)
        adjust(*rules);
    localserver::LocalServerOptions options;
    options.dataDir = folder;
    options.rules = std::make_shared<const localserver::GameRules>(std::move(*rules));
    options.seed = 11;
    options.fixture = std::move(fixture);
    // The server keeps the battle's own time too, so a win comes as long after its entry as the
    // frames played.
    options.clock.now = [] { return engine::Clock::now(); };
    server_ = localserver::LocalServer::create(std::move(options), error);
    if (!server_ || !server_->start(error)) {
        // Dropping the server that failed to start keeps loginUrl() empty and leaves the
        // destructor nothing to stop.
        server_.reset();
        return false;
    }
    // The game clock starts at the real time and then moves only with the frames, so the touch
    // guard and every timestamp follow the battle's own time.
    now_ = engine::Clock::nowPrecise();
    engine::Clock::setNowForTests(now_);
    return true;
}

std::shared_ptr<const localserver::AccountFixture> Script::loadFixture(const std::filesystem::path& file,
                                                                      std::string& error)
{
    // The fixture is read against rules of its own, without any `adjust` later given to
    // startServer().
    const auto rules = localserver::loadGameRules({}, error);
    if (!rules)
        return nullptr;
    auto fixture = localserver::loadFixture(file, *rules, error);
    if (!fixture)
        return nullptr;
    return std::make_shared<const localserver::AccountFixture>(std::move(*fixture));
}

std::string Script::loginUrl() const
{
    return server_ ? "http://127.0.0.1:" + std::to_string(server_->loginPort()) : std::string();
}

void Script::frame()
{
    // The clock moves before the tick, so everything the scene does in this frame reads the new
    // time. The count rises before `afterFrame`, so a watcher sees this frame included.
    now_ += kFrame;
    engine::Clock::setNowForTests(now_);
    engine::Director::getInstance().tick(kFrame);
    ++frames;
    if (afterFrame)
        afterFrame();
}

void Script::run(int n)
{
    for (int i = 0; i < n; ++i)
        frame();
}

bool Script::runUntil(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // `done` is asked before the first frame, so a condition that already holds costs no frame and
    // no game time.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        frame();
        // Frames are not paced by real time, so this short sleep gives the server's answers time
        // to arrive before the game clock has run far ahead.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

bool Script::enter(engine::ScenePtr first, std::chrono::seconds limit)
{
    auto& director = engine::Director::getInstance();
    if (!first)
        first = GameSceneEntry::firstScene();
    // A scene left running by an earlier step is replaced; only an empty director is started with
    // runWithScene().
    if (director.getRunningScene())
        director.replaceScene(first);
    else
        director.runWithScene(first);
    return runUntil([] { return GameSceneEntry::ready(); }, limit);
}

int Script::continueAndCountDown()
{
    Condition::onClickContinue();
    // Started, whether it plays or a lesson paused it on its first frame.
    for (int n = 0; n < 60 * 10; ++n) {
        if (GameScene::isStart())
            return n;
        frame();
    }
    return -1;
}

std::vector<GridPtr> Script::cellsBesidePathOne()
{
    auto out = GameSceneEntry::cellsBesidePathOne();
    auto nearness = [](const GridPtr& cell) {
        const auto obstacle = nearestObstacle(cell->getPosition());
        // With no obstacle left every cell ties at 0, and the stable sort then keeps the path's
        // order.
        if (!obstacle)
            return 0.f;
        const auto at = obstacle->getPosition();
        return std::hypot(at.x - cell->positionX, at.y - cell->positionY);
    };
    std::stable_sort(out.begin(), out.end(),
                     [&](const GridPtr& a, const GridPtr& b) { return nearness(a) < nearness(b); });
    return out;
}

BlockPtr Script::nearestObstacle(engine::Vec2 point)
{
    BlockPtr best;
    float bestDistance = 0;
    for (auto n = BlockMng::blockList.first(); n; n = n->mNext) {
        const auto& block = n->mValue;
        // Requiring a non-empty containList lets playerPart() take its front() without a check of
        // its own.
        if (!block || !block->getCanBeAttacked() || block->containList.empty())
            continue;
        const auto at = block->getPosition();
        const float d = std::hypot(at.x - point.x, at.y - point.y);
        // The first candidate is taken whatever its distance; after that only a strictly nearer
        // one wins, so a tie keeps the earlier block in the list.
        if (!best || d < bestDistance) {
            best = block;
            bestDistance = d;
        }
    }
    return best;
}

void Script::touch(const std::vector<engine::Vec2>& path)
{
    if (path.empty())
        return;
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.dispatchTouchBegan(1, path.front());
    frame();
    for (size_t i = 1; i < path.size(); ++i) {
        events.dispatchTouchMoved(1, path[i]);
        frame();
    }
    // Gold is read right around the lift, with no frame between: 300 before and 200 after gives
    // -100, whatever the frames on either side earn.
    const long long before = GameBattleMain::getGold();
    events.dispatchTouchEnded(1, path.back());
    releaseGoldChange = GameBattleMain::getGold() - before;
    // 12 frames are 0.2 s, twice the guard, so the next touch is not swallowed.
    run(12);
}

void Script::tapMap(engine::Vec2 mapPoint) { touch({{mapPoint.x + Global::diffX, mapPoint.y + Global::diffY}}); }

bool Script::tapBuildIcon(size_t index)
{
    if (index >= TowerSelect::towerIcon.size() || !TowerSelect::towerIcon[index]->node())
        return false;
    auto button = TowerSelect::towerIcon[index]->node()->getChildByName("clickmage");
    // A button that exists but is not showing counts as no icon, so no touch is sent to it.
    if (!button || !button->isVisibleOnStage())
        return false;
    const auto size = button->getContentSize();
    touch({button->convertToWorldSpace({size.width / 2, size.height / 2})});
    return true;
}

void Script::slideUp(const GridPtr& cell, float cells)
{
    const engine::Vec2 from{cell->positionX + Global::diffX, cell->positionY + Global::diffY};
    const float rise = Global::gridHeight * cells;
    // Two moves, to half the rise and then all of it: with a gridHeight of 80 and 0.7 cells, 28
    // and then 56 above the centre.
    touch({from, {from.x, from.y + rise * 0.5f}, {from.x, from.y + rise}});
}

void Script::waitBuildRest(const TowerPtr& built, const std::function<void()>& each)
{
    const auto* row = built ? Global::TowerCsv.find(built->towerID) : nullptr;
    // A TowerCD of 5 gives (5 + 1) * 60 = 360 frames; a null tower or a missing row still waits
    // the one second. This local hides the member `frames`, which frame() goes on counting.
    const int frames = static_cast<int>(std::ceil(((row ? row->TowerCD : 0) + 1) / kFrame));
    for (int i = 0; i < frames; ++i) {
        frame();
        if (each)
            each();
    }
}

std::vector<TowerPtr> Script::playerPart(int count)
{
    std::vector<TowerPtr> built;
    // The order is fixed before anything is built, so index i means the same cell throughout, even
    // once towers fill some of them.
    const auto cells = cellsBesidePathOne();
    auto build = [&](size_t i) {
        if (i >= cells.size())
            return false;
        tapMap(cells[i]->getPosition());
        // Success needs the tower standing on the cell, not just the taps sent: a build the battle
        // refused returns false.
        if (!TowerSelect::isOpened() || !tapBuildIcon(0) || !cells[i]->getTower())
            return false;
        built.push_back(cells[i]->getTower());
        return true;
    };
    if (count < 1 || !build(0))
        return built;
    // The first tower's upgrade and seal come while the hero's build button rests.
    slideUp(cells.front(), 0.7f);
    // The tap lands on the first cell the obstacle covers, looked up by its id in GridTable.
    if (auto obstacle = nearestObstacle(built.front()->getPosition()))
        if (auto cell = GridTable.find(obstacle->containList.front()))
            tapMap(cell->getPosition());
    for (int i = 1; i < count; ++i) {
        waitBuildRest(built.back());
        // A build that fails here is skipped, not retried, so the list can be shorter than
        // `count`.
        build(static_cast<size_t>(i));
    }
    return built;
}

bool Script::playOut(float seconds, const std::function<void()>& each)
{
    // The limit counts from the current frame: 1.5 s allows 90 more, however many have already
    // run.
    const long long last = frames + static_cast<long long>(std::lround(seconds * 60.f));
    while (!GameScene::isOver() && frames < last) {
        if (each)
            each();
        frame();
    }
    return GameScene::isOver();
}

}  // namespace tollgate1
