// The normal wave scheduler: timetable, stars, middle marks, spawning frames and the early call.
#include "Monster/MonsterWave.hpp"

#include "Monster/MonsterManager.hpp"
#include "Monster/SpawnList.hpp"
#include "account/TollgateData.hpp"
#include "battle/BackgroundLayer.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/NormalDrop.hpp"
#include "battle/TerminalMng.hpp"
#include "core/BattleGold.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace MonsterWave {
namespace {

// Decides when each monster of a battle appears. init turns the wave table into slots with times,
// update advances the started waves and spawns what is due, and setNextWave starts the next wave,
// on an early call or after a quiet spell. The state lives in the variables here, so init must run
// before update, and it wipes the previous battle. Several waves can run at once, each on its own
// clock.
std::map<int, WaveRecord> mWaves;
int mWaveCount = 0;
// The lowest wave that still has monsters to spawn. One past the wave count means that all have
// been spawned, which is what isEnd tests.
int mFirstSpawning = 1;
// The last wave started, 0 before the first. Waves from mFirstSpawning up to this one may spawn.
int mCurrent = 0;
// Seconds in a row with no monsters on the field.
double mIdleTime = 0;
// Seconds the boss warning has been up; it holds back the boss wave's first monster.
double mWarningTime = 0;

using SpawnList::isBossType;
using SpawnList::kindsOf;
using SpawnList::spacingSpeed;

// The wave number n names when a wave is due next: the one after the current, or the last itself.
int comingWave() { return mCurrent < mWaveCount ? mCurrent + 1 : mCurrent; }

// Null for an unknown wave and for one without monsters, so callers must test it.
const Slot* firstSlot(int wave)
{
    const auto it = mWaves.find(wave);
    return it == mWaves.end() || it->second.Monsters.empty() ? nullptr : &it->second.Monsters.front();
}

void moveFirstSpawningUp()
{
    while (mFirstSpawning <= mWaveCount) {
        const auto it = mWaves.find(mFirstSpawning);
        if (it != mWaves.end() && !it->second.finished())
            break;
        ++mFirstSpawning;
    }
}

// Gives each monster a time within its wave, adding up gaps of distance divided by walking speed.
// Entries with no group and kinds with no monster row are logged and skipped.
void buildTimetable(std::map<int, std::string>& firstOnPath)
{
    const auto* list = TollgateData::getWaveCsv();
    if (!list) {
        engine::logError("MonsterWave: no wave list for tollgate " + std::to_string(TollgateData::getCurrentID()));
        return;
    }
    // Lives across entries, so the pause after one entry's last kind also separates it from the
    // next entry of the same wave.
    double gap = 0;
    for (const auto& entry : *list) {
        const auto& e = *entry.record;
        WaveRecord& wave = create(static_cast<int>(e.Wave));
        mWaveCount = std::max(mWaveCount, static_cast<int>(e.Wave));
        const auto* group = Global::MonsterGroupCsv.find(e.Name);
        if (!group) {
            engine::logError("MonsterWave: no monster group row " + e.Name + ", wave entry skipped");
            continue;
        }
        for (const auto& kind : kindsOf(*group)) {
            if (kind.id->empty())
                continue;
            const auto* row = Global::MonsterCsv.find(*kind.id);
            if (!row) {
                engine::logError("MonsterWave: group " + e.Name + " names monster " + *kind.id +
                                 " without a row, skipped");
                continue;
            }
            const double v = spacingSpeed(*row);
            // A boss kind with a count of 0 must not set the flag, or the wave would wait for a
            // warning with no boss to follow.
            if (kind.count > 0 && isBossType(row->Type))
                wave.mHasBoss = true;
            for (long long i = 0; i < kind.count; ++i) {
                Slot slot;
                slot.Name = *kind.id;
                slot.Path = static_cast<int>(e.Path);
                slot.Level = e.Level;
                slot.HPRate = e.HPRate;
                // A wave's first monster is at 0. With scale 1, speed 50 and a space of 100, three
                // monsters come at 0, 2 and 4; a following distance of 200 puts the next kind at
                // 8.
                slot.CoolDown = wave.Monsters.empty() ? 0 : wave.Monsters.back().CoolDown + gap;
                wave.Monsters.push_back(slot);
                // emplace keeps the first name met for each path and ignores later ones.
                firstOnPath.emplace(slot.Path, slot.Name);
                gap = static_cast<double>(kind.space) * Global::scaleFactor / v;
            }
            gap = static_cast<double>(kind.following) * Global::scaleFactor / v;
        }
    }
}

// Picks the monster whose appearance opens the early call: the third of five, the second of four.
// The last wave is left out, as nothing follows it.
void markMiddles()
{
    for (auto& [n, wave] : mWaves) {
        if (n >= mWaveCount || wave.Monsters.empty())
            continue;
        const size_t middle = (wave.Monsters.size() + 1) / 2;
        wave.Monsters[middle - 1].mShowNextWave = true;
        wave.NextTime = wave.Monsters[middle - 1].CoolDown;
        wave.EndTime = wave.Monsters.back().CoolDown;
    }
}

// Releases the wave's next slot; the caller makes sure there is one. The index moves on even if no
// monster was made, so a bad entry cannot hold up the wave.
void spawn(WaveRecord& wave)
{
    const Slot& s = wave.Monsters[wave.CurrentIndex];
    auto monster = MonsterManager::spawnMonster(s.Name, s.Path, 1, s.Level, s.HPRate, true);
    if (monster && s.dropBoxStar)
        monster->setDropStarBox(*s.dropBoxStar);
    if (s.mShowNextWave) {
        const int n = comingWave();
        if (const Slot* first = firstSlot(n)) {
            if (GameScene::terminalMng)
                GameScene::terminalMng->playStartAnim(first->Path, first->Name);
            if (links.enableNextWave)
                links.enableNextWave(mWaves[n]);
            GameMap::showPathArrow(first->Path);
        }
    }
    ++wave.CurrentIndex;
}

// Adapter that lets the battle use the functions of this namespace through the WaveDelegate
// interface. The position given to setNextWave is not used.
class Scheduler : public WaveDelegate {
public:
    void init() override { MonsterWave::init(); }
    void setNextWave(std::optional<engine::Vec2>) override { MonsterWave::setNextWave(); }
    void update(float dt) override { MonsterWave::update(dt); }
    bool isEnd() const override { return MonsterWave::isEnd(); }
    void onMonsterDie(const MonsterPtr&) override {}
    long long getBlockLevel() const override { return MonsterWave::getBlockLevel(); }
    WavesInfo getMonsterWavesInfo() const override { return MonsterWave::getMonsterWavesInfo(); }
};

const std::shared_ptr<Scheduler> mScheduler = std::make_shared<Scheduler>();

}  // namespace

WaveDelegatePtr get() { return mScheduler; }

// Adds the wave if it is absent but leaves the wave count as it is.
WaveRecord& create(int n) { return mWaves[n]; }

const WaveRecord* getTollgateWave(int n)
{
    const auto it = mWaves.find(n);
    return it == mWaves.end() ? nullptr : &it->second;
}

int waveCount() { return mWaveCount; }
int currentWave() { return mCurrent; }
int firstSpawningWave() { return mFirstSpawning; }

void reset()
{
    mWaves.clear();
    mWaveCount = 0;
    mFirstSpawning = 1;
    mCurrent = 0;
    mIdleTime = mWarningTime = 0;
}

// Stars are dealt over all waves as one row and handed out in the same order: with sizes 3 and 2,
// the first wave takes entries 0 to 2 and the second 3 and 4.
void placeStars(std::vector<WaveRecord*>& waves)
{
    std::vector<size_t> sizes;
    for (const auto* w : waves)
        sizes.push_back(w->Monsters.size());
    const auto stars = SpawnList::dealStars(sizes);
    size_t p = 0;
    for (auto* w : waves)
        for (auto& slot : w->Monsters)
            slot.dropBoxStar = stars[p++];
}

void init()
{
    reset();
    std::map<int, std::string> firstOnPath;
    buildTimetable(firstOnPath);
    // Waves are numbered without gaps; a wave all of whose entries were skipped stays empty.
    for (int n = 1; n <= mWaveCount; ++n)
        create(n);
    if (NormalDrop::canDropStarBox()) {
        std::vector<WaveRecord*> waves;
        for (int n = 1; n <= mWaveCount; ++n)
            waves.push_back(&mWaves[n]);
        placeStars(waves);
    }
    markMiddles();
    mCurrent = 0;
    GameBattleMain::setWave(0, mWaveCount);
    const std::string mapId = TollgateData::getMapID();
    GameMap::setRoadSprite(mapId);
    GameMap::initBlock();
    BackgroundLayer::setBackgroundID(mapId);
    if (GameScene::terminalMng)
        for (const auto& [path, id] : firstOnPath)
            GameScene::terminalMng->playStartAnim(path, id);
}

// How much of the early-call window is left: with NextTime 10, EndTime 20 and Time 15 it is 50. It
// is 0 up to NextTime and not positive from EndTime on, so the reward shrinks with waiting.
double skipPercentage()
{
    if (mCurrent == 0)
        return 0;
    const auto it = mWaves.find(mCurrent);
    if (it == mWaves.end())
        return 0;
    const WaveRecord& w = it->second;
    if (w.EndTime == 0 || w.Time <= w.NextTime || w.EndTime <= w.NextTime)
        return 0;
    return (w.EndTime - w.Time) / (w.EndTime - w.NextTime) * 100.0;
}

void setNextWave()
{
    // Read before mCurrent moves, because it measures the wave being cut short.
    const double p = skipPercentage();
    if (p > 0) {
        if (links.feverByNextWave)
            links.feverByNextWave(p);
        if (links.towerCooldownCut)
            links.towerCooldownCut(p);
        // Rounded down from at most 200: 50 percent pays 100.
        const auto gold = static_cast<long long>(std::floor(200.0 * p / 100.0));
        if (links.missionNextWaveGold)
            links.missionNextWaveGold(gold);
        engine::NodePtr node = GameBattleMain::mCCB ? GameBattleMain::mCCB->outlet("NextWaveActivated") : nullptr;
        Global::clickGetMoney(gold, node);
        GameData::addNextWave();
    }
    if (mCurrent < mWaveCount) {
        ++mCurrent;
        GameBattleMain::setWave(mCurrent, mWaveCount);
    }
    // Taken after the step, so it names the wave that follows the one just started. It equals
    // mCurrent when no wave is left.
    const int n = comingWave();
    if (links.disableNextWave) {
        const Slot* first = firstSlot(n);
        links.disableNextWave(first ? first->Name : std::string(), n == mCurrent);
    }
    GameMap::hideArrow();
}

void update(float dt)
{
    mIdleTime = MonsterManager::hasNoMonsters() ? mIdleTime + dt : 0;
    mWarningTime = GameBattleMain::mBossWarning ? mWarningTime + dt : 0;

    moveFirstSpawningUp();
    // Gathered before anything spawns. The pointers stay valid because adding to a std::map does
    // not move its elements.
    std::vector<WaveRecord*> active;
    for (int n = mFirstSpawning; n <= mCurrent; ++n) {
        auto it = mWaves.find(n);
        if (it != mWaves.end() && !it->second.finished())
            active.push_back(&it->second);
    }
    for (WaveRecord* wave : active) {
        bool due = false;
        // A boss wave's clock stands still until the warning has been up for more than 3 seconds.
        // Then the first monster comes whatever its own time, and the later ones are timed from
        // that moment.
        if (wave->mHasBoss && wave->CurrentIndex == 0) {
            if (!GameBattleMain::mBossWarning) {
                GameBattleMain::showBossWarning();
                mWarningTime = 0;
            }
            if (mWarningTime > 3.0) {
                wave->Time += dt;
                GameBattleMain::mBossWarning = false;
                due = true;
            }
        } else {
            wave->Time += dt;
            // One monster per wave and frame at most, so overdue ones come out on successive
            // frames.
            due = wave->Time > wave->Monsters[wave->CurrentIndex].CoolDown;
        }
        if (due)
            spawn(*wave);
    }
    if (links.setActiveBar)
        links.setActiveBar(skipPercentage());
    // A wave that spawned its last monster in this frame is still in the list, so the next one is
    // not started until a later frame.
    if (mIdleTime > 3.0 && active.empty())
        setNextWave();
    // Repeated so that isEnd is already right in the frame that spawns the last monster.
    moveFirstSpawningUp();
}

bool isEnd() { return mFirstSpawning > mWaveCount; }

long long getBlockLevel() { return TollgateData::getTollgateBlockLevel(); }

// Tells which monsters and bosses of this battle are new to the player, going by the waves of
// earlier tollgates. In each map 1 marks a new one and 0 one already met.
WaveDelegate::WavesInfo getMonsterWavesInfo()
{
    WaveDelegate::WavesInfo info;
    auto typeOf = [](const std::string& id) -> const std::string* {
        const auto* row = Global::MonsterCsv.find(id);
        return row ? &row->Type : nullptr;
    };
    auto idsOf = [](const Global::WaveCsvRecord& e) {
        std::vector<std::string> ids;
        if (const auto* g = Global::MonsterGroupCsv.find(e.Name))
            for (const auto& kind : kindsOf(*g))
                if (!kind.id->empty())
                    ids.push_back(*kind.id);
        return ids;
    };
    std::set<std::string> met;
    // Counts the tollgates below the last unlocked one, up to 270 at most.
    const long long last = std::min<long long>(TollgateData::getLastUnlock() - 1, 270);
    for (long long t = 1; t <= last; ++t)
        if (const auto* list = Global::WaveCsv.find(t))
            for (const auto& entry : *list)
                for (const auto& id : idsOf(*entry.record))
                    met.insert(id);
    std::map<std::string, int> known;
    for (const auto& id : met)
        known[id] = 0;
    for (const auto& [id, flag] : known)
        if (const auto* type = typeOf(id); type && isBossType(*type))
            info.bosses[id] = 0;
    const auto* list = TollgateData::getWaveCsv();
    if (!list)
        return info;
    for (const auto& entry : *list) {
        // Starts from all kinds known so far, so each entry also lists the earlier ones with 0.
        std::map<std::string, int> perEntry = known;
        for (const auto& id : idsOf(*entry.record)) {
            const auto* type = typeOf(id);
            if (!type || met.count(id))
                continue;
            if (isBossType(*type)) {
                info.bosses[id] = 1;
                continue;
            }
            if (!known.count(id))
                perEntry[id] = 1;
            info.newMonsters.insert(id);
        }
        // Done after the whole entry: a new kind shows 1 in the entry that first brings it and 0
        // in those after.
        for (const auto& [id, flag] : perEntry)
            known.emplace(id, 0);
        info.perWave.push_back(std::move(perEntry));
    }
    return info;
}

}  // namespace MonsterWave
