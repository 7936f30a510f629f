// The endless scheduler: pools, waves, tiers and the path rotation.
#include "Monster/InfiniteWave.hpp"

#include "Monster/Fortresses.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "battle/BackgroundLayer.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameMap.hpp"
#include "data/Tables.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <algorithm>
#include <set>

namespace InfiniteWave {
namespace {

// Monster IDs by kind, then by tier; rebuilt by initRandomPool, which invalidates pointers that
// poolOf handed out.
Pools mPools;
State mState;
bool mTierRangeLogged = false;
// Keys already reported, so that a gap is logged once and not at each spawn; reset empties it.
std::set<std::string> mPoolGapsLogged;

// The endless maps have at most three paths; on a wider one the range would be empty.
void drawTier()
{
    // The range widens as lower paths open: lowest path 3 gives tier 1 only, 2 gives 1 to 2, and 1
    // gives 1 to 3.
    const int high = 4 - mState.lowestPath;
    if (high < 1 && !mTierRangeLogged) {
        engine::logWarning("InfiniteWave: lowest open path " + std::to_string(mState.lowestPath) +
                           " leaves no tier range; tier 1 is drawn");
        mTierRangeLogged = true;
    }
    mState.tier = engine::Random::nextInt(1, std::max(1, high));
}

const std::vector<std::string>* poolOf(const std::string& kind, int tier)
{
    const auto k = mPools.find(kind);
    if (k == mPools.end())
        return nullptr;
    const auto t = k->second.find(tier);
    return t == k->second.end() || t->second.empty() ? nullptr : &t->second;
}

// The kind's nearest tier with monsters, the lower one first; 0 when the kind has none.
int nearestTier(const std::string& kind, int tier)
{
    const auto k = mPools.find(kind);
    if (k == mPools.end())
        return 0;
    int lower = 0, higher = 0;
    // Relies on tiers coming in ascending order: lower ends as the highest tier not above the
    // wanted one, higher keeps the first above it. With tiers 1 and 3, a wanted 2 gives 1; with
    // tier 3 alone, a wanted 1 gives 3.
    for (const auto& [t, ids] : k->second) {
        if (ids.empty())
            continue;
        if (t <= tier)
            lower = t;
        else if (higher == 0)
            higher = t;
    }
    return lower != 0 ? lower : higher;
}

// The pool a spawn of `kind` draws from. A spawn counts towards the wave's 30 only when a monster
// comes out (a wave ends when one leaves after the 30th), so a tier the pools lack takes the
// kind's nearest tier, and a boss kind without monsters the next weaker kind.
const std::vector<std::string>* spawnPool(const std::string& kind)
{
    static const std::map<std::string, std::string> weaker = {{"Eboss", "Boss"}, {"Boss", "Normal"}};
    // An Eboss spawn falls back to Boss and then Normal; Normal and Elite have no weaker kind and
    // end in null.
    for (std::string k = kind;;) {
        if (const int tier = nearestTier(k, mState.tier)) {
            if (k != kind || tier != mState.tier)
                if (mPoolGapsLogged.insert(kind + ";" + std::to_string(mState.tier)).second)
                    engine::logWarning("InfiniteWave: no " + kind + " monster of tier " + std::to_string(mState.tier) +
                                       "; " + k + " of tier " + std::to_string(tier) + " comes instead");
            return poolOf(k, tier);
        }
        const auto next = weaker.find(k);
        if (next == weaker.end())
            return nullptr;
        k = next->second;
    }
}

// One spawn on the current path; false, counting nothing, when no monster came out.
bool spawnFrom(const std::string& kind, double level, double rate, bool lowestFortress)
{
    // Kept from before the rotation below, since the animation belongs to the path the monster
    // came out on.
    const int path = mState.currentPath;
    MonsterPtr monster;
    if (const auto* pool = spawnPool(kind)) {
        const auto& id = (*pool)[static_cast<size_t>(engine::Random::nextInt(0, static_cast<int>(pool->size()) - 1))];
        monster = MonsterManager::spawnMonster(id, path, 1, level, rate, true);
    } else if (mPoolGapsLogged.insert(kind).second) {
        engine::logError("InfiniteWave: the monster table gives no endless monster for a " + kind + " spawn");
    }
    // Restarted even when nothing came out, so a failed spawn is retried after the usual wait and
    // not on the next frame.
    mState.timer = 0;
    const int paths = GameMap::getPathCount();
    // Rotates from the lowest open path to the last one: with three paths and lowest 2 the order
    // is 2, 3, 2, 3.
    mState.currentPath = mState.currentPath + 1 > paths ? mState.lowestPath : mState.currentPath + 1;
    if (monster) {
        CastleInfinite::playShowMonster(lowestFortress ? mState.lowestPath : path);
        ++mState.spawned;
    }
    drawTier();
    return monster != nullptr;
}

// Adapter that forwards to the free functions; the state lives in mState, not in the object. The
// InfiniteWave:: prefix is needed, as a bare init() would call the member itself without end.
class Scheduler : public WaveDelegate {
public:
    void init() override { InfiniteWave::init(); }
    void setNextWave(std::optional<engine::Vec2> position) override { InfiniteWave::setNextWave(position); }
    void update(float dt) override { InfiniteWave::update(dt); }
    bool isEnd() const override { return false; }
    void onMonsterDie(const MonsterPtr& monster) override { InfiniteWave::onMonsterDie(monster); }
    long long getBlockLevel() const override { return InfiniteWave::getBlockLevel(); }
    void setPathEnd(int n) override { InfiniteWave::setPathEnd(n); }
};
const std::shared_ptr<Scheduler> mScheduler = std::make_shared<Scheduler>();

}  // namespace

WaveDelegatePtr get() { return mScheduler; }

void initRandomPool()
{
    mPools.clear();
    for (const auto& entry : Global::MonsterCsv) {
        const auto& type = entry.record->InfType;
        // Only pieces a ";" closes count: "Elite;2;" is the kind and the tier.
        std::vector<std::string> pieces;
        size_t from = 0;
        // "Elite;2;" yields "Elite" and "2", while "Elite;2" yields one piece and is skipped
        // below.
        for (size_t at = type.find(';'); at != std::string::npos; at = type.find(';', from)) {
            pieces.push_back(type.substr(from, at - from));
            from = at + 1;
        }
        if (pieces.size() != 2)
            continue;
        const auto& kind = pieces[0];
        if (kind != "Normal" && kind != "Elite" && kind != "Boss" && kind != "Eboss")
            continue;
        int tier = 0;
        // stoi throws on text without a leading number and on overflow; either way only this
        // monster is left out.
        try {
            tier = std::stoi(pieces[1]);
        } catch (const std::exception&) {
            engine::logError("InfiniteWave: bad tier in InfType of " + entry.record->ID);
            continue;
        }
        mPools[kind][tier].push_back(entry.record->ID);
    }
}

const Pools& pools() { return mPools; }

void reset()
{
    mState = State{};
    mTierRangeLogged = false;
    mPoolGapsLogged.clear();
}

void init()
{
    reset();
    // The pools follow the monster table the login loaded.
    initRandomPool();
    // Fortresses open from the last path down, so the last path is the lowest open one at the
    // start.
    mState.lowestPath = mState.currentPath = GameMap::getPathCount();
    GameMap::initBlock();
    BackgroundLayer::setBackgroundID("1");
    GameMap::setRoadSprite("1");
    GameBattleMain::setWave(0);
}

void setNextWave(std::optional<engine::Vec2> position)
{
    // Called at each monster's death, but passes only for the very first wave or once all spawns
    // of the wave are out. Setting spawned to 0 below closes it again, so further deaths do not
    // skip a wave.
    if (mState.spawned != kWaveSize && mState.wave != 0)
        return;
    // Runs before the wave number goes up, so it gets the wave just finished, or 0 at the first
    // start.
    if (links.judgeDrop)
        links.judgeDrop(position, mState.wave);
    mState.spawned = 0;
    // The finished wave's number is added, so growth accumulates: by the start of wave 3 the steps
    // 0, 1 and 2 have raised normalLevel by 3, normalRate by 15 and bossRate by 6.
    const double w = static_cast<double>(mState.wave);
    mState.normalLevel += w;
    mState.normalRate += 5 * w;
    mState.bossLevel += w;
    mState.bossRate += 2 * w;
    ++mState.wave;
    // 6 is tested first because its multiples also divide by 3: waves 3 and 9 bring a Boss, 6 and
    // 12 an Eboss.
    mState.kind = mState.wave % 6 == 0 ? "Eboss" : mState.wave % 3 == 0 ? "Boss" : "Normal";
    drawTier();
    mState.elites = 0;
    GameBattleMain::setWave(static_cast<int>(mState.wave));
}

// Expects setNextWave to have started wave 1, because wave 0 would also pass the wave % 3 test for
// bosses.
void update(float dt)
{
    if (mState.lowestPath == 0)
        return;
    // With the wave fully spawned, time still adds up here and setNextWave leaves the timer alone,
    // so the next wave can start without a further wait.
    if (mState.spawned >= kWaveSize || mState.timer < 1) {
        mState.timer += dt;
        return;
    }
    // The timer is left as it is, so a spawn follows on the first update below the limit.
    if (MonsterManager::mNormalNumber + MonsterManager::mBossNumber >= kAliveLimit)
        return;
    // The boss is the wave's first spawn. One update shows the warning and zeroes the timer, which
    // reaches 1 in the branch above and 1.5 here before the boss comes. If the spawn fails,
    // spawned stays 0 and the warning flag stays set, so it is tried again without a second
    // warning.
    if (mState.spawned == 0 && mState.wave % 3 == 0) {
        if (!GameBattleMain::mBossWarning) {
            GameBattleMain::showBossWarning();
            mState.timer = 0;
        } else if (mState.timer < 1.5) {
            mState.timer += dt;
        } else if (spawnFrom(mState.kind, mState.bossLevel, mState.bossRate, true)) {
            GameBattleMain::mBossWarning = false;
        }
        return;
    }
    // Elites need a pool at exactly the drawn tier; otherwise a normal monster comes and the next
    // drawn tier gets its chance.
    if (mState.elites < kElitesPerWave && poolOf("Elite", mState.tier)) {
        if (spawnFrom("Elite", mState.normalLevel, mState.normalRate, false))
            ++mState.elites;
        return;
    }
    spawnFrom("Normal", mState.normalLevel, mState.normalRate, false);
}

void onMonsterDie(const MonsterPtr& monster)
{
    setNextWave(monster ? std::optional<engine::Vec2>(monster->getPosition()) : std::nullopt);
}

// n is one above the lowest open path: 3 makes path 2 the lowest and restarts the rotation there.
// A result of 0 stops update from spawning.
void setPathEnd(int n) { mState.lowestPath = mState.currentPath = n - 1; }
long long getBlockLevel() { return static_cast<long long>(mState.normalLevel); }
long long getWaveIndex() { return mState.wave; }
const State& state() { return mState; }

}  // namespace InfiniteWave
