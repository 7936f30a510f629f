// The monster registry: spawning, the per-frame loop, the thief boss and the end-of-battle tests.
#include "Monster/MonsterManager.hpp"

#include "Block/DropBlockMng.hpp"
#include "Monster/Fortresses.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterSkill.hpp"
#include "Monster/BossBehaviour.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "battle/NormalDrop.hpp"
#include "battle/TerminalMng.hpp"
#include "battle/ToolManager.hpp"
#include "data/Tables.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "guide/GuildHelper.hpp"

#include <cmath>
#include <vector>

namespace MonsterManager {
namespace {

// Id of the thief still waiting to appear; empty means none. A winning roll in spawnRandBoss uses
// it up, and forgetBattle leaves it alone, so a choice made before reset() still holds in the next
// battle.
std::string mThief;
// Weak, because mAllMonsters owns the monsters: lock() gives null once the thief is gone, and
// every user has to test for that.
std::weak_ptr<Monster> mLiveThief;
// The thief's exit portal: where it stands once the thief heads for the third-last cell.
std::optional<engine::Vec2> mThiefPortal;
// May be null while mThiefPortal is set, when the effect could not be made. The escape goes by the
// position alone, so it works without the picture.
Global::EffectArmaturePtr mThiefPortalEffect;

float sizeFactor(const std::string& type)
{
    if (type == "Boss")
        return 2.f;
    if (type == "Elite")
        return 1.3f;
    return 1.f;
}

// The thief's portal on the registry's layer: "Start", then "Cycle" (and `cycling` once).
Global::EffectArmaturePtr addPortal(engine::Vec2 at, float scale, std::function<void()> cycling = {})
{
    // The null returns all come before `cycling` could run, so a caller that gets null may run its
    // own fallback without doing the work twice.
    if (!mLayer || !Global::MonsterEffectCsv.find("eff_E_Spawn_thieves"))
        return nullptr;
    // The callback has to exist before the effect does, so it gets an empty holder that is filled
    // once the effect is made. The pointer inside is weak so that the callback does not keep its
    // own effect alive.
    auto holder = std::make_shared<std::weak_ptr<Global::EffectArmature>>();
    // Shared by the callback and the fallback at the end, so that `cycling` runs at most once even
    // if "Start" reports its end repeatedly.
    auto started = std::make_shared<bool>(false);
    auto fx = Global::createCCSEffect("eff_E_Spawn_thieves", {}, [holder, started, cycling](engine::Armature& a,
                                                                                          engine::MovementEventType type,
                                                                                          const std::string& name) {
        // The beginning of a movement is reported here too; only its end may move the portal on.
        if (type == engine::MovementEventType::Start)
            return;
        if (name == "Start" && !*started) {
            *started = true;
            (void)a.getAnimation().play("Cycle");
            if (cycling)
                cycling();
        } else if (name == "Disappear") {
            if (auto fx = holder->lock())
                fx->clear();
        }
    });
    if (!fx)
        return nullptr;
    *holder = fx;
    fx->armature()->setPosition(at);
    fx->armature()->setScale(scale);
    mLayer->addChild(fx->armature());
    // With no "Start" movement no end event would come and whoever waits for the portal would
    // hang, so `cycling` runs here, before the caller has received the effect.
    if (!fx->armature()->getAnimation().play("Start") && cycling) {
        *started = true;
        cycling();
    }
    return fx;
}

// The effect is cleared by addPortal's callback when "Disappear" ends, or right here when that
// movement cannot play.
void portalGoes(const Global::EffectArmaturePtr& fx)
{
    if (!fx)
        return;
    if (!fx->armature()->getAnimation().play("Disappear"))
        fx->clear();
}

// Hit-point factors of the last spawnMonster call, lent to the thief so that it matches the
// current wave. spawnMonsterWithPosition does not touch them.
double mLatestHpLevel = 1;
double mLatestHpRate = 1;
// The slow-down tool's share of time: minus the effect value of the tool in slot 1 (-0.5 halves it).
double slowShare()
{
    // With -0.5 the share is 0.5, so a frame of 0.02 s counts as 0.01 s. Without tools time runs
    // in full.
    return ToolManager::tools.empty() ? 1.0 : -ToolManager::tools.front().toolEff1;
}

// The layer that carries the registry's per-frame update.
class MonsterLayer : public engine::Layer {
public:
    void update(float dt) override { MonsterManager::update(dt); }
};

void forgetBattle()
{
    mLiveThief.reset();
    mThiefPortal.reset();
    // The shared pointer is emptied before clear() runs, so nothing reached from there finds a
    // portal that is half gone.
    if (auto fx = std::exchange(mThiefPortalEffect, nullptr))
        fx->clear();
    mLatestHpLevel = mLatestHpRate = 1;
    nowMonsterUUID.reset();
}

MonsterPtr registerMonster(const std::string& id, int path, int point, double hpLevel, double hpRate,
                           const Monster::DisplayOptions& options)
{
    auto monster = Monster::create(id, path, point, hpLevel, hpRate, options);
    if (!monster)
        return nullptr;
    // Ids and counts change only after a successful create, so a failed spawn leaves no trace. The
    // "Boss" test must match the one in removeMonster, or the counts drift apart.
    monster->UUID = mGlobalUUID++;
    mAllMonsters[monster->UUID] = monster;
    if (monster->getType() == "Boss")
        ++mBossNumber;
    else
        ++mNormalNumber;
    return monster;
}

// Runs once per frame in two phases: first it waits until the thief is two cells from the end of
// its path and opens the portal, then on later frames it waits for the thief to reach it.
void thiefEscape()
{
    auto thief = mLiveThief.lock();
    if (!thief)
        return;
    if (!mThiefPortal) {
        if (GameMap::getPathTermDistance(thief->mPath, thief->mCurPoint) == 2)
            if (const auto cell = GameMap::getPathGridReverse(thief->mPath, 1)) {
                mThiefPortal = cell->getPosition();
                mThiefPortalEffect = addPortal(*mThiefPortal, sizeFactor(thief->getType()));
            }
        return;
    }
    // Within 10 units counts as arrived: an offset of (6, 8) is exactly 10 and goes through, (8,
    // 8) is about 11.3 and waits.
    const auto p = thief->getPosition();
    if (std::hypot(p.x - mThiefPortal->x, p.y - mThiefPortal->y) > 10.f)
        return;
    // Through the portal: no drop, no report entry, no harm to the end point.
    thief->mDeleted = true;
    thief->stopMoving();
    // Dropped before remove(): removeMonster pays a reward for the monster that is still the live
    // thief, and an escape must not reach that branch.
    mLiveThief.reset();
    mThiefPortal.reset();
    portalGoes(std::exchange(mThiefPortalEffect, nullptr));
    thief->remove(false);
    // The thief may have been the last monster, and no later kill would then end the battle. The
    // point was taken before the removal.
    if (allDead())
        GameScene::gameover(true, p);
}

}  // namespace

void init()
{
    mLayer = std::make_shared<MonsterLayer>();
    mAllMonsters.clear();
    MonsterSkillTowers::installGameTowers();
    // A weak pointer, since the layer stores this callback and a shared one would keep the layer
    // alive through itself.
    std::weak_ptr<engine::Layer> weak = mLayer;
    mLayer->setOnExitCallback([weak] {
        mBossNumber = mNormalNumber = mSpawnNumber = 0;
        forgetBattle();
        // A later init() may already have put a new layer in place, which the old one's exit must
        // not drop.
        if (mLayer == weak.lock())
            mLayer.reset();
    });
}

void reset()
{
    if (mLayer)
        mLayer->unscheduleUpdate();
    GameBattleMain::setBoxNum(0);
    // A reset drops the monsters without their unregister side effects: the fresh battle report
    // and wave scheduler must not hear of monsters of the battle that was thrown away.
    auto monsters = std::move(mAllMonsters);
    // A moved-from map has no guaranteed content, so it is emptied explicitly. During the discards
    // the registry is therefore empty, and a removeMonster call would find nothing and return.
    mAllMonsters.clear();
    for (auto& [id, monster] : monsters)
        monster->discard();
    mBossNumber = mNormalNumber = mSpawnNumber = 0;
    if (mLayer)
        mLayer->removeAllChildren();
    MonsterDisplayClear();
    forgetBattle();
}

void start()
{
    if (mLayer)
        mLayer->scheduleUpdate(1);
    if (GameScene::WaveDelegate)
        GameScene::WaveDelegate->setNextWave();
    GameMap::hideArrow();
}

void pause()
{
    mPaused = true;
    // The flag stops update(), but the armatures play on their own and have to be halted one by
    // one.
    for (const auto& [id, monster] : mAllMonsters)
        if (!monster->mDeleted && monster->mDisplay) {
            monster->mDisplay->pauseAnimation();
            monster->mDisplay->pauseEffectAnimation();
        }
}

void resume()
{
    mPaused = false;
    for (const auto& [id, monster] : mAllMonsters)
        if (!monster->mDeleted && monster->mDisplay) {
            // A monster under "Freeze", "Dizzy" or "Morph" stays still here, as resumeAnimation
            // does nothing for it.
            monster->mDisplay->resumeAnimation();
            monster->mDisplay->resumeEffectAnimation();
        }
}

void update(float dt)
{
    if (!GuildHelper::isShowMonster || mPaused)
        return;
    // While the limit holds, only the terminal manager advances, with the unslowed dt; waves,
    // monsters and the thief stand still.
    if (GameScene::IsOnionGirl() && GameScene::terminalMng && GameScene::terminalMng->monsterLimit()) {
        GameScene::terminalMng->moveact(dt);
        return;
    }
    // Scaled once, before the waves and monsters get it, so both slow down by the same share.
    if (ToolManager::timeDownFlag)
        dt = static_cast<float>(dt * slowShare());
    if (GameScene::WaveDelegate)
        GameScene::WaveDelegate->update(dt);
    DropBlockDel(dt);
    // After the monsters have moved, so the distance to the portal is tested with this frame's
    // position.
    thiefEscape();
}

void DropBlockDel(float dt)
{
    // Monsters registered during the pass (summons) start next frame; finished ones are skipped.
    std::vector<MonsterPtr> pass;
    // The copies are shared pointers, so a monster erased during the pass stays valid until the
    // loop ends.
    pass.reserve(mAllMonsters.size());
    for (const auto& [id, monster] : mAllMonsters)
        pass.push_back(monster);
    for (const auto& monster : pass) {
        // Tested again for each monster, because an earlier one in the same pass may have finished
        // or unregistered it.
        if (monster->mDeleted || !mAllMonsters.count(monster->UUID))
            continue;
        DropBlockMng::stopMonster(*monster, dt);
        // stopMonster can finish the monster, which must then not move any more.
        if (monster->mDeleted)
            continue;
        monster->update(dt);
        if (monster->mBoss && !monster->mDeleted)
            monster->mBoss->scheduleUpdate(*monster, dt);
    }
}

MonsterPtr spawnMonster(const std::string& id, int path, int point, double hpLevel, double hpRate, bool spawnEffect)
{
    auto monster = registerMonster(id, path, point, hpLevel, hpRate, {});
    if (!monster)
        return nullptr;
    initMonster(monster, monster->mMoveDirection, monster->getPosition(), spawnEffect);
    mLatestHpLevel = hpLevel;
    mLatestHpRate = hpRate;
    return monster;
}

MonsterPtr spawnMonsterWithPosition(const std::string& id, const std::string& direction, int path, int point,
                                    engine::Vec2 position, double hpLevel, double hpRate,
                                    const Monster::DisplayOptions& options)
{
    auto monster = registerMonster(id, path, point, hpLevel, hpRate, options);
    if (!monster)
        return nullptr;
    initMonster(monster, direction, position, false);
    return monster;
}

void initMonster(const MonsterPtr& monster, const std::string& direction, engine::Vec2 position, bool spawnEffect)
{
    // Set before playAnimation below, which reads the direction back to pick the movement's suffix
    // and mirroring.
    monster->mMoveDirection = direction;
    monster->setAllPosition(position);
    monster->mBoss = BossBehaviour::createFor(monster->mName);
    // A monster without a drawing still has its direction, position and boss behaviour by now.
    if (!monster->mDisplay)
        return;
    if (spawnEffect)
        monster->mDisplay->attachCCSEffectEx("Eff/All/Monster_E_Spawn/Monster_E_Spawn.ExportJson", "Monster_E_Spawn",
                                             sizeFactor(monster->getType()));
    monster->mDisplay->playAnimation(monster->getMoveAnim(), monster->GetMoveDirection());
}

void setRandomBoss(std::optional<std::string> monsterId) { mThief = monsterId.value_or(""); }
const std::string& getRandomBoss() { return mThief; }
MonsterPtr getThief() { return mLiveThief.lock(); }

void spawnRandBoss(int kills)
{
    if (mThief.empty() || (GameScene::WaveDelegate && GameScene::WaveDelegate->isEnd()) || GameScene::IsOnionGirl())
        return;
    // Only 30, 40, 50 and so on get a roll.
    if (kills < 30 || kills % 10 != 0)
        return;
    int p = 25;
    if (kills <= 90) {
        // For 30 to 90 kills the index runs from 0 to 6: 30 gives 5, 60 gives 9, 90 gives 12. The
        // gate above keeps it inside the table.
        static const int chances[] = {5, 6, 8, 9, 10, 11, 12};
        p = chances[(kills - 30) / 10];
    } else if (kills < 150) {
        p = 15;
    } else if (kills < 200) {
        p = 20;
    }
    // The roll has to stay below p: with p = 5 a 4 goes on and a 5 returns. After a failed roll
    // mThief is kept for the next tenth kill.
    if (engine::Random::nextInt(1, 100) >= p)
        return;
    // At least 1, so the random range stays valid on a map that reports no paths.
    const int paths = std::max(1, GameMap::getPathCount());
    const int path = engine::Random::nextInt(1, paths);
    // Copied because mThief is emptied next, while the spawn half a second later still needs the
    // id.
    const std::string id = mThief;
    mThief.clear();
    const auto row = Global::MonsterCsv.find(id);
    if (!row) {
        // A thief the tables do not know means no thief, not a stopped battle.
        engine::logError("spawnRandBoss error.MonsterID:" + id + " is not in Monster.csv");
        return;
    }
    GameData::setCkp(kills);
    // Taken now, since a wave monster spawned during the portal's delay would change the shared
    // values.
    const double level = mLatestHpLevel;
    const double rate = mLatestHpRate;
    // A shared slot, because the spawn closure is built before addPortal returns the effect that
    // it later has to close.
    auto portal = std::make_shared<Global::EffectArmaturePtr>();
    auto spawn = [id, path, level, rate, portal](float) {
        // Point 3 is the cell where the entry portal is placed below, so the thief steps out of
        // it.
        if (auto thief = spawnMonster(id, path, 3, level, rate, false))
            mLiveThief = thief;
        portalGoes(std::exchange(*portal, nullptr));
    };
    auto cycling = [spawn] {
        if (mLayer)
            mLayer->scheduleOnce(spawn, 0.5f, "thief");
        else
            spawn(0.f);
    };
    const auto cell = GameMap::getPathGrid(path, 3);
    *portal = cell ? addPortal(cell->getPosition(), sizeFactor(row->Type), cycling) : nullptr;
    // No cell or no effect: the thief still comes, only without a portal.
    if (!*portal)
        cycling();
}

bool hasNoMonsters() { return mAllMonsters.empty(); }

bool allDead()
{
    // An empty registry is not enough: the waves must be over, mSpawnNumber back at zero and, in
    // castle mode, no castle left. Without a wave delegate the answer is false.
    return GameScene::WaveDelegate && GameScene::WaveDelegate->isEnd() && hasNoMonsters() && mSpawnNumber == 0 &&
           (!GameScene::isCastle() || CastleBlock::isNoneCastle());
}

MonsterPtr getMonster(int uuid)
{
    const auto it = mAllMonsters.find(uuid);
    // A dead monster that is still registered gives null here, though hasNoMonsters() still counts
    // it.
    if (it == mAllMonsters.end() || !it->second->isAlive())
        return nullptr;
    return it->second;
}

bool monsterExist(int uuid) { return getMonster(uuid) != nullptr; }

void removeMonster(const MonsterPtr& monster)
{
    if (!monster)
        return;
    const auto it = mAllMonsters.find(monster->UUID);
    // A repeated call, or another monster under the same id, ends here, so counts and drops are
    // not applied twice.
    if (it == mAllMonsters.end() || it->second != monster)
        return;
    if (monster->getType() == "Boss")
        --mBossNumber;
    else
        --mNormalNumber;
    if (monster->mStarBox) {
        NormalDrop::dropOneBoxByStar(monster->getPosition(), monster->mStarBox);
        // Zeroed so that the box is paid only once.
        monster->mStarBox = 0;
    }
    if (mLiveThief.lock() == monster) {
        const auto at = monster->getPosition();
        if (monster->mName == "ExM10101")
            NormalDrop::addDropCoin(at);
        else if (monster->mName == "ExM10102")
            NormalDrop::addDropGem(at);
        else
            NormalDrop::addDropBox(at);
        GameData::setBear(monster->mName);
        mLiveThief.reset();
        mThiefPortal.reset();
        if (auto fx = std::exchange(mThiefPortalEffect, nullptr))
            fx->clear();
    }
    // Told before the erase, so allDead() asked from within the delegate still counts this
    // monster.
    if (GameScene::WaveDelegate)
        GameScene::WaveDelegate->onMonsterDie(monster);
    mAllMonsters.erase(monster->UUID);
}

void removeMonsterTarget()
{
    if (!nowMonsterUUID)
        return;
    if (auto m = getMonster(*nowMonsterUUID)) {
        m->mDisplay->detachCCBEffect("Target");
        // The touch layer hangs its marker on the body.
        if (const auto& body = m->mDisplay->getArmature())
            body->removeChildByName("Target");
        nowMonsterUUID.reset();
    }
}

void resetModule()
{
    mLayer.reset();
    mAllMonsters.clear();
    // Ids restart only here; reset() lets them run on, so an id kept from an earlier battle does
    // not match a new monster.
    mGlobalUUID = 1;
    mBossNumber = mNormalNumber = mSpawnNumber = 0;
    mPaused = false;
    mHpLevel = 1;
    mThief.clear();
    forgetBattle();
}

}  // namespace MonsterManager
