// The castle and escort schedulers: flat spawn lists, laps, passes over the open fortresses.
#include "Monster/CastleWaves.hpp"

#include "Monster/Fortresses.hpp"
#include "Monster/MonsterManager.hpp"
#include "account/Formula.hpp"
#include "account/TollgateData.hpp"
#include "battle/BackgroundLayer.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/TerminalMng.hpp"
#include "data/Tables.hpp"

#include <algorithm>

namespace {

// Feeds two battle modes from a flat list of spawn slots that is walked lap after lap. Each update
// takes time off the countdown in a Laps object, and once it has run out a pass deals successive
// slots out to the fortress paths and sets the next wait. Each namespace keeps its own Laps and
// counters at file scope, and its Scheduler only forwards the WaveDelegate calls to them, so init
// has to run before a battle to clear the last one's values. init leaves the lap at 0; setNextWave
// starts the first.
void layOutMap()
{
    const std::string mapId = TollgateData::getMapID();
    GameMap::setRoadSprite(mapId);
    GameMap::initBlock();
    BackgroundLayer::setBackgroundID(mapId);
}

bool isBoss(const std::string& id)
{
    // An id without a row counts as an ordinary monster, so it gets no warning.
    const auto* row = Global::MonsterCsv.find(id);
    return row && row->Type == "Boss";
}

// Spawns slot `s` on `path`: lap 1 at its own level and rate, later laps at the last slot's; its star
// rides this monster only.
MonsterPtr spawnSlot(SpawnList::Slot& s, const std::vector<SpawnList::Slot>& all, int lap, int path)
{
    // If the last slot has level 9, a slot listed at level 3 spawns at 3 in lap 1 and at 9 from
    // lap 2 on. back() is valid because s is itself an element of the list.
    const auto& levels = lap <= 1 ? s : all.back();
    auto monster = MonsterManager::spawnMonster(s.Name, path, 1, levels.Level, levels.HPRate, true);
    if (monster && s.dropBoxStar)
        monster->setDropStarBox(*s.dropBoxStar);
    // Cleared even when the spawn gave nothing. The slots are kept from lap to lap, so a star left
    // here would be handed out again.
    s.dropBoxStar.reset();
    return monster;
}

int registered() { return MonsterManager::mNormalNumber + MonsterManager::mBossNumber; }

// The flat spawn list both schedulers walk, lap after lap.
struct Laps {
    std::vector<SpawnList::Slot> slots;
    size_t next = 0;
    double countdown = 0;
    int lap = 0;

    // Lap 1 waits for the first slot's cool-down, later laps 5 s.
    void startNext()
    {
        ++lap;
        next = 0;
        // The emptiness test guards front(); an empty list gets the 5 seconds.
        countdown = lap == 1 && !slots.empty() ? slots.front().CoolDown : 5;
        GameBattleMain::setWave(lap);
    }
    // A boss slot first shows the warning and waits 3 s; the pass after that lets it out.
    bool holdForBossWarning(const std::string& id)
    {
        if (!isBoss(id) || GameBattleMain::mBossWarning)
            return false;
        GameBattleMain::showBossWarning();
        countdown = 3;
        return true;
    }
    // Spawns the next slot on `path` and moves on.
    MonsterPtr spawnNext(int path)
    {
        // The caller makes sure that next is within the list, and starts a new lap once this call
        // has moved it past the end.
        auto monster = spawnSlot(slots[next], slots, lap, path);
        ++next;
        return monster;
    }
};

}  // namespace

// Castle ------------------------------------------------------------------------------------------

namespace PointWave {
namespace {

constexpr int kAliveLimit = 40;

Laps mLaps;
int mPathsLeft = 0;
double mPause = 0;
int mSincePause = 0;
Formula::CastleLimit mLimit;

void pass()
{
    const int fortresses = static_cast<int>(CastleBlock::list.size());
    for (int i = 1; i <= fortresses; ++i) {
        // With dieNum at 3 and five fortresses, paths 3, 4 and 5 can get one slot each in a pass.
        if (i < CastleBlock::dieNum)
            continue;
        // Leaves the countdown expired, so each following update tries the pass again until there
        // is room.
        if (registered() >= kAliveLimit || mLaps.next >= mLaps.slots.size())
            return;
        const std::string id = mLaps.slots[mLaps.next].Name;
        if (mLaps.holdForBossWarning(id))
            return;
        // Lowered before every spawn; left up, it would let the next boss out without a warning.
        GameBattleMain::mBossWarning = false;
        CastleBlock::playSpwan();
        // A boss takes the lowest path still open, whichever fortress the loop has reached.
        mLaps.spawnNext(isBoss(id) ? CastleBlock::dieNum : i);
        // Each spawn of the loop overwrites the countdown, so the last one decides how long the
        // next pass waits.
        if (mLaps.next < mLaps.slots.size())
            mLaps.countdown =
                Formula::getDownMonusterTimer(mLaps.slots[mLaps.next].CoolDown, CastleBlock::dieNum, fortresses);
        else
            setNextWave();
        // The count runs on across passes. Reaching the limit also cuts this pass short, so the
        // remaining fortresses get nothing from it.
        if (++mSincePause >= mLimit.spawns) {
            mSincePause = 0;
            mPause = mLimit.pauseSeconds;
            return;
        }
    }
}

class Scheduler : public WaveDelegate {
public:
    void init() override { PointWave::init(); }
    void setNextWave(std::optional<engine::Vec2>) override { PointWave::setNextWave(); }
    void update(float dt) override { PointWave::update(dt); }
    bool isEnd() const override { return PointWave::isEnd(); }
    void onMonsterDie(const MonsterPtr&) override {}
    long long getBlockLevel() const override { return TollgateData::getTollgateBlockLevel(); }
    void setPathEnd(int n) override { PointWave::setPathEnd(n); }
};
const std::shared_ptr<Scheduler> mScheduler = std::make_shared<Scheduler>();

}  // namespace

WaveDelegatePtr get() { return mScheduler; }

void reset()
{
    mLaps = {};
    mPathsLeft = 0;
    mPause = 0;
    mSincePause = 0;
}

void init()
{
    // Has to come first, since it empties the slots and the path count that the next lines fill.
    reset();
    mPathsLeft = GameMap::getPathCount();
    mLaps.slots = SpawnList::build("PointWave");
    layOutMap();
    GameBattleMain::setWave(0);
    mLimit = Formula::CastleMousterLimit();
}

void setNextWave() { mLaps.startNext(); }

void update(float dt)
{
    // The countdown does not run during a pause; what was left of it goes on afterwards.
    if (mPause > 0) {
        mPause -= dt;
        return;
    }
    mLaps.countdown -= dt;
    if (mPathsLeft > 0 && mLaps.countdown <= 0)
        pass();
}

bool isEnd() { return mPathsLeft <= 0; }
// A fall on path 3 leaves 2 paths. One on path 1 leaves 0, which makes isEnd true and stops the
// passes in update.
void setPathEnd(int n) { mPathsLeft = n - 1; }
const std::vector<SpawnList::Slot>& slots() { return mLaps.slots; }
int lap() { return mLaps.lap; }
size_t nextIndex() { return mLaps.next; }
double countdown() { return mLaps.countdown; }
double pause() { return mPause; }
int pathsLeft() { return mPathsLeft; }

}  // namespace PointWave

// Escort ------------------------------------------------------------------------------------------

namespace OnionGirlWave {
namespace {

Laps mLaps;
int mPaths = 0;
int mLive = 0;
int mLimit = 30;
bool mTutorialExtra = false;

void pass()
{
    // A FromIndex of 3 serves paths 1, 2 and 3. At 0 nothing is spawned and the countdown stays
    // expired, so the pass is tried again at each update.
    for (int i = 0; i < OnionGridBlock::FromIndex && mLaps.next < mLaps.slots.size(); ++i) {
        if (mLaps.holdForBossWarning(mLaps.slots[mLaps.next].Name))
            return;
        OnionGridBlock::playSpwan();
        GameBattleMain::mBossWarning = false;
        // Only a monster that was really spawned counts, because each reported death takes one off
        // again.
        if (mLaps.spawnNext(i + 1))
            ++mLive;
        if (mLaps.next < mLaps.slots.size())
            mLaps.countdown = mLaps.slots[mLaps.next].CoolDown;
        else
            setNextWave();
    }
}

class Scheduler : public WaveDelegate {
public:
    void init() override { OnionGirlWave::init(); }
    void setNextWave(std::optional<engine::Vec2>) override { OnionGirlWave::setNextWave(); }
    void update(float dt) override { OnionGirlWave::update(dt); }
    bool isEnd() const override { return OnionGirlWave::isEnd(); }
    void onMonsterDie(const MonsterPtr&) override { OnionGirlWave::onMonsterDie(); }
    long long getBlockLevel() const override { return TollgateData::getTollgateBlockLevel(); }
};
const std::shared_ptr<Scheduler> mScheduler = std::make_shared<Scheduler>();

}  // namespace

WaveDelegatePtr get() { return mScheduler; }

void reset()
{
    // mLimit is left as it is; init works it out anew.
    mLaps = {};
    mPaths = 0;
    mLive = 0;
    mTutorialExtra = false;
}

void init()
{
    reset();
    mLaps.slots = SpawnList::build("OnionGirlWave");
    mPaths = GameMap::getPathCount();
    layOutMap();
    GameBattleMain::setWave(0);
    if (GameScene::terminalMng)
        GameScene::terminalMng->setOninGridVis(false);
    mLimit = Formula::onionWaveLimitNumber();
}

void setNextWave() { mLaps.startNext(); }

void update(float dt)
{
    // Stands before the limit test, so a full field does not hold the lesson's boss back. The flag
    // lets it come once per init, and the list then waits 2 seconds whatever was left of the
    // countdown.
    if (!mTutorialExtra && TollgateData::getCurrentID() == 1 && OnionGridBlock::FromIndex == 3) {
        mTutorialExtra = true;
        MonsterManager::spawnMonster(kLessonBoss, 3, 1, 1, 3, false);
        mLaps.countdown = 2;
    }
    // At the limit the countdown freezes too, and it resumes once onMonsterDie has brought the
    // count down.
    if (mLive >= mLimit)
        return;
    mLaps.countdown -= dt;
    if (mLaps.countdown <= 0 && mLaps.next < mLaps.slots.size())
        pass();
    if (GameScene::terminalMng)
        GameScene::terminalMng->moveact(dt);
}

// The lesson's boss is spawned without raising mLive, so deaths could outnumber the count; the
// floor keeps it from going negative.
void onMonsterDie() { mLive = std::max(0, mLive - 1); }
bool isEnd() { return mPaths == 0; }
const std::vector<SpawnList::Slot>& slots() { return mLaps.slots; }
int lap() { return mLaps.lap; }
size_t nextIndex() { return mLaps.next; }
int liveCount() { return mLive; }
int limit() { return mLimit; }

}  // namespace OnionGirlWave
