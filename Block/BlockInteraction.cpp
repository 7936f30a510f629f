// The bee: birth, the 0.1 s tick, its attacks and its leaving.
#include "Block/BlockInteraction.hpp"

#include "Block/BlockAttack.hpp"
#include "Block/BlockMng.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/TowerMng.hpp"
#include "account/Formula.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameScene.hpp"
#include "core/Effects.hpp"
#include "core/FrameWait.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <algorithm>

namespace BlockInteraction {
namespace {
// The engine timer's interval in seconds; tick still subtracts the dt it is handed, so lifetime
// and pause follow the time passed and not a count of ticks.
constexpr float kTick = 0.1f;
constexpr const char* kTickKey = "bee";

// Plays a movement and calls `done` when it completes; a movement the art lacks counts as played.
void playThen(const engine::ArmaturePtr& armature, const std::string& movement, std::function<void()> done)
{
    // The callback goes in before play, so a completion cannot be missed. When play refuses the
    // movement, the callback is taken out again and `done` runs inside this very call, so a caller
    // must have its state ready before calling.
    auto& animation = armature->getAnimation();
    animation.setMovementEventCallFunc(
        [movement, done](engine::Armature&, engine::MovementEventType type, const std::string& name) {
            // The name is compared as well, so the end of some other movement does not set off
            // `done`.
            if (type == engine::MovementEventType::Complete && name == movement && done)
                done();
        });
    if (!animation.play(movement, 0)) {
        animation.setMovementEventCallFunc(nullptr);
        if (done)
            done();
    }
}

}  // namespace

void create(double level, const std::string& unitId, engine::Vec2 position)
{
    auto row = Global::BlockInteraction.share(unitId);
    if (!row) {
        engine::logError("BlockInteraction: no row " + unitId);
        return;
    }
    auto unit = std::make_shared<Unit>();
    unit->row = row;
    unit->level = level;
    unit->point = position;
    // The table gives milliseconds and the unit counts seconds: a SustainTime of 12000 becomes 12.
    unit->lifeLeft = row->SustainTime / 1000.0;
    unit->attacksLeft = row->AttTimes;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(
        Global::concatPath(row->ModelFile, row->ModelID + ".ExportJson"));
    unit->armature = engine::Armature::create(row->ModelID);
    // Drawn on the head-up display, whose origin is the screen's: the map point plus the map's offset.
    unit->armature->setPosition({position.x + Global::diffX, position.y + Global::diffY});
    if (GameBattleMain::mInstance)
        GameBattleMain::mInstance->addChild(unit->armature, -1);
    // The list holds the lasting reference. The callbacks and the timer keep weak pointers, so a
    // unit taken off the list dies and a late callback finds nothing to call.
    BlockMng::interactionList.push_back(unit);
    std::weak_ptr<Unit> weak = unit;
    playThen(unit->armature, row->BornArmature, [weak] {
        if (auto u = weak.lock())
            u->start();
    });
}

void Unit::start()
{
    armature->getAnimation().setMovementEventCallFunc(nullptr);
    armature->getAnimation().play(row->IdleArmature);
    std::weak_ptr<Unit> weak = shared_from_this();
    // The timer belongs to the armature, which the unit owns; capturing the unit strongly here
    // would make a cycle that keeps both alive.
    armature->schedule(
        [weak](float dt) {
            if (auto u = weak.lock())
                u->tick(dt);
        },
        kTickKey, kTick);
}

void Unit::tick(float dt)
{
    // Neither clock runs during an attack, while leaving or while the battle is not playing, so
    // the time spent in attack movements does not shorten the bee's life.
    if (busy || leaving || !GameScene::isPlaying())
        return;
    lifeLeft -= dt;
    if (lifeLeft <= 0) {
        leave();
        return;
    }
    // The pause starts at 0, so the first tick may attack already. With no monster near, it keeps
    // falling below 0, and the next one to come within reach is attacked on the following tick.
    pauseLeft -= dt;
    if (pauseLeft > 0)
        return;
    // Range in cells plus half a cell, measured from the birth point: AttRange 2 with cells 80
    // wide gives 2 x 80 + 40 = 200.
    const double reach = row->AttRange * Global::gridWidth + Global::gridWidth / 2;
    std::optional<int> choice;
    for (const auto& [uuid, m] : MonsterManager::mAllMonsters) {
        if (!m || !TowerMng::judgeMonsterCanAttack(uuid, 1, 0) || m->getPosition().distance(point) > reach)
            continue;
        // The last boss visited wins, else the first monster that qualifies.
        if (m->getType() == "Boss" || !choice)
            choice = uuid;
    }
    // The attack waits until the walk is over, because art without the movement strikes at once
    // and a strike may change the monster map.
    if (choice)
        attack(*choice);
}

void Unit::face(int uuid)
{
    auto m = MonsterManager::getMonster(uuid);
    if (!m)
        return;
    // Both sides are compared with the map's offset included. The art is mirrored when the monster
    // stands to the right and is unmirrored when it stands to the left or level.
    armature->setScaleX(m->getArmaturePosition().x > point.x + Global::diffX ? -1.f : 1.f);
}

void Unit::attack(int uuid)
{
    // Holds tick off until the movement completes; only then is the attack counted and the pause
    // started.
    busy = true;
    target = uuid;
    std::weak_ptr<Unit> weak = shared_from_this();
    auto& animation = armature->getAnimation();
    // One flag shared by the two callbacks below: a movement that fires "onEffect" twice strikes
    // once, and the completion can tell whether a strike is still owed.
    auto struck = std::make_shared<bool>(false);
    animation.setFrameEventCallFunc([weak, struck](engine::Armature&, const std::string& event, int) {
        if (event != "onEffect" || *struck)
            return;
        *struck = true;
        if (auto u = weak.lock())
            u->strike();
    });
    const auto movement = row->AttArmature;
    animation.setMovementEventCallFunc(
        [weak, movement, struck](engine::Armature& a, engine::MovementEventType type, const std::string& name) {
            auto u = weak.lock();
            if (!u || type != engine::MovementEventType::Complete || name != movement)
                return;
            a.getAnimation().setFrameEventCallFunc(nullptr);
            a.getAnimation().setMovementEventCallFunc(nullptr);
            // Art whose attack has no "onEffect" frame still strikes, at its end.
            if (!*struck) {
                *struck = true;
                Global::reportMissingFrameEvent(u->row->ModelID + " " + movement + " onEffect");
                u->strike();
            }
            // An attack is counted at its end, not at its strike: with AttTimes 3 the bee leaves
            // when the third movement completes. `busy` stays set then, as no further tick is
            // wanted.
            if (--u->attacksLeft <= 0) {
                u->leave();
                return;
            }
            // The pause runs from the end of the movement, so two strikes lie one movement plus
            // AttInterval apart.
            u->pauseLeft = u->row->AttInterval / 1000.0;
            a.getAnimation().play(u->row->IdleArmature);
            u->busy = false;
        });
    face(uuid);
    if (!animation.play(movement, 0)) {
        // Art without the attack: the strike lands and the attack counts at once.
        animation.setFrameEventCallFunc(nullptr);
        animation.setMovementEventCallFunc(nullptr);
        strike();
        busy = false;
        pauseLeft = row->AttInterval / 1000.0;
        if (--attacksLeft <= 0)
            leave();
    }
}

void Unit::strike()
{
    // Any other attack type plays its movement and uses up an attack without hurting anything.
    if (row->AttType != 3)
        return;
    // The monster chosen at the start of the movement may be gone by the strike; a replacement is
    // then looked for around the bee's place on the screen. If there is none, the attack is still
    // spent.
    if (!target || !MonsterManager::monsterExist(*target))
        target = TowerMng::findAnotherMonsterToAttack({point.x + Global::diffX, point.y + Global::diffY}, 1);
    if (!target)
        return;
    auto m = MonsterManager::getMonster(*target);
    if (!m)
        return;
    face(*target);
    // A melee hit rolls its damage between the row's two bounds and ignores the level; the ranged
    // beam below takes its damage from the level alone and starts at a bone of the armature.
    if (row->IsRanged == 0) {
        (void)m->beAttackByHurt({}, 4, engine::Random::nextInt(row->MinTAtt, row->MaxTAtt), row->HitedAnimation);
        return;
    }
    const auto from = armature->getBoneWorldPosition("weiba01");
    BlockAttack::bulletBeam(from.x, from.y, *target, row->HitedAnimation, row->Animation,
                            Formula::countBeeAttack(level));
}

void Unit::leave()
{
    // Lifetime and attack count can both lead here, and the flag lets the leaving movement start
    // once.
    if (leaving)
        return;
    leaving = true;
    armature->unschedule(kTickKey);
    std::weak_ptr<Unit> weak = shared_from_this();
    playThen(armature, "Del", [weak] {
        if (auto u = weak.lock())
            u->clear();
    });
}

void Unit::clear()
{
    // Erasing from the list below may drop the last other reference; this one keeps the unit alive
    // until the method returns.
    auto self = shared_from_this();
    if (armature) {
        armature->unscheduleAllCallbacks();
        armature->getAnimation().setMovementEventCallFunc(nullptr);
        armature->getAnimation().setFrameEventCallFunc(nullptr);
        if (armature->getParent())
            armature->removeFromParent();
    }
    // This changes interactionList, so whoever clears units in a loop has to walk a copy of it.
    std::erase(BlockMng::interactionList, self);
}

}  // namespace BlockInteraction
