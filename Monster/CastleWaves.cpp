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

void layOutMap()
{
    const std::string mapId = TollgateData::getMapID();
    GameMap::setRoadSprite(mapId);
    GameMap::initBlock();
    BackgroundLayer::setBackgroundID(mapId);
}

bool isBoss(const std::string& id)
{
    const auto* row = Global::MonsterCsv.find(id);
    return row && row->Type == "Boss";
}

// Spawns slot `s` on `path`: lap 1 at its own level and rate, later laps at the last slot's; its star
// rides this monster only.
MonsterPtr spawnSlot(SpawnList::Slot& s, const std::vector<SpawnList::Slot>& all, int lap, int path)
{
    const auto& levels = lap <= 1 ? s : all.back();
    auto monster = MonsterManager::spawnMonster(s.Name, path, 1, levels.Level, levels.HPRate, true);
    if (monster && s.dropBoxStar)
        monster->setDropStarBox(*s.dropBoxStar);
    s.dropBoxStar.reset();
    return monster;
}

int registered() { return MonsterManager::mNormalNumber + MonsterManager::mBossNumber; }

}  // namespace

// Castle ------------------------------------------------------------------------------------------

namespace PointWave {
namespace {

constexpr int kAliveLimit = 40;

std::vector<SpawnList::Slot> mSlots;
int mPathsLeft = 0;
size_t mNext = 0;
double mCountdown = 0;
int mLap = 0;
double mPause = 0;
int mSincePause = 0;
Formula::CastleLimit mLimit;

void pass()
{
    const int fortresses = static_cast<int>(CastleBlock::list.size());
    for (int i = 1; i <= fortresses; ++i) {
        if (i < CastleBlock::dieNum)
            continue;
        if (registered() >= kAliveLimit || mNext >= mSlots.size())
            return;
        auto& s = mSlots[mNext];
        const bool boss = isBoss(s.Name);
        if (boss && !GameBattleMain::mBossWarning) {
            GameBattleMain::showBossWarning();
            mCountdown = 3;
            return;
        }
        GameBattleMain::mBossWarning = false;
        CastleBlock::playSpwan();
        spawnSlot(s, mSlots, mLap, boss ? CastleBlock::dieNum : i);
        ++mNext;
        if (mNext < mSlots.size())
            mCountdown = Formula::getDownMonusterTimer(mSlots[mNext].CoolDown, CastleBlock::dieNum, fortresses);
        else
            setNextWave();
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
    mSlots.clear();
    mPathsLeft = 0;
    mNext = 0;
    mCountdown = mPause = 0;
    mLap = mSincePause = 0;
}

void init()
{
    reset();
    mPathsLeft = GameMap::getPathCount();
    mSlots = SpawnList::build("PointWave");
    layOutMap();
    GameBattleMain::setWave(0);
    mLimit = Formula::CastleMousterLimit();
}

void setNextWave()
{
    ++mLap;
    mNext = 0;
    mCountdown = mLap == 1 && !mSlots.empty() ? mSlots.front().CoolDown : 5;
    GameBattleMain::setWave(mLap);
}

void update(float dt)
{
    if (mPause > 0) {
        mPause -= dt;
        return;
    }
    mCountdown -= dt;
    if (mPathsLeft > 0 && mCountdown <= 0)
        pass();
}

bool isEnd() { return mPathsLeft <= 0; }
void setPathEnd(int n) { mPathsLeft = n - 1; }
const std::vector<SpawnList::Slot>& slots() { return mSlots; }
int lap() { return mLap; }
size_t nextIndex() { return mNext; }
double countdown() { return mCountdown; }
double pause() { return mPause; }
int pathsLeft() { return mPathsLeft; }

}  // namespace PointWave

// Escort ------------------------------------------------------------------------------------------

namespace OnionGirlWave {
namespace {

std::vector<SpawnList::Slot> mSlots;
int mPaths = 0;
size_t mNext = 0;
double mCountdown = 0;
int mLap = 0;
int mLive = 0;
int mLimit = 30;
bool mTutorialExtra = false;

void pass()
{
    for (int i = 0; i < OnionGridBlock::FromIndex && mNext < mSlots.size(); ++i) {
        auto& s = mSlots[mNext];
        if (isBoss(s.Name) && !GameBattleMain::mBossWarning) {
            GameBattleMain::showBossWarning();
            mCountdown = 3;
            return;
        }
        OnionGridBlock::playSpwan();
        GameBattleMain::mBossWarning = false;
        if (spawnSlot(s, mSlots, mLap, i + 1))
            ++mLive;
        ++mNext;
        if (mNext < mSlots.size())
            mCountdown = mSlots[mNext].CoolDown;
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
    mSlots.clear();
    mPaths = 0;
    mNext = 0;
    mCountdown = 0;
    mLap = mLive = 0;
    mTutorialExtra = false;
}

void init()
{
    reset();
    mSlots = SpawnList::build("OnionGirlWave");
    mPaths = GameMap::getPathCount();
    layOutMap();
    GameBattleMain::setWave(0);
    if (GameScene::terminalMng)
        GameScene::terminalMng->setOninGridVis(false);
    mLimit = Formula::onionWaveLimitNumber();
}

void setNextWave()
{
    ++mLap;
    mNext = 0;
    mCountdown = mLap == 1 && !mSlots.empty() ? mSlots.front().CoolDown : 5;
    GameBattleMain::setWave(mLap);
}

void update(float dt)
{
    if (!mTutorialExtra && TollgateData::getCurrentID() == 1 && OnionGridBlock::FromIndex == 3) {
        mTutorialExtra = true;
        MonsterManager::spawnMonster("ExA10106", 3, 1, 1, 3, false);
        mCountdown = 2;
    }
    if (mLive >= mLimit)
        return;
    mCountdown -= dt;
    if (mCountdown <= 0 && mNext < mSlots.size())
        pass();
    if (GameScene::terminalMng)
        GameScene::terminalMng->moveact(dt);
}

void onMonsterDie() { mLive = std::max(0, mLive - 1); }
bool isEnd() { return mPaths == 0; }
const std::vector<SpawnList::Slot>& slots() { return mSlots; }
int lap() { return mLap; }
size_t nextIndex() { return mNext; }
int liveCount() { return mLive; }
int limit() { return mLimit; }

}  // namespace OnionGirlWave
