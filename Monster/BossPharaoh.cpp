// The pharaoh: its look for a sphinx beside its cell, the charge with the beam, the summoning skill
// and the cancel.
#include "Monster/BossPharaoh.hpp"

#include "Block/Block.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterBuff.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterSkill.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

// Drives a boss that halts beside a sphinx, drains it through a beam and then casts a skill. Each
// step dispatches on state_: Look finds a target and stops the monster, WaitCanUseSkill holds
// until a skill may start, Power counts the charge down, and Idle has no branch because it waits
// for a callback. Both endHunt and cancel lead back to Look with a fresh cool-down. The target and
// its boss-attack flag are taken together and have to be released together, in clear as well.
BlockPtr BossPharaoh::findSphinx(int cellId)
{
    // Right, left, above, below; ids are 10 x row + column, and columns 0 and 9 hold no cell, so
    // nothing wraps round a row's end.
    for (const int d : {1, -1, 10, -10}) {
        const auto cell = GridTable.find(cellId + d);
        if (!cell)
            continue;
        const auto& block = cell->getBlock();
        if (block && block->ID == kSphinxId && block->getCanBeAttacked())
            return block;
    }
    return nullptr;
}

std::shared_ptr<BossBehaviour> BossPharaohCreate() { return std::make_shared<BossPharaoh>(); }

void BossPharaoh::step(Monster& monster, float dt)
{
    if (state_ == "Look") {
        look(monster, dt);
    } else if (state_ == "WaitCanUseSkill") {
        if (monster.canUseSkill() && !skillRunning(monster) && !monster.mSkillSchedule)
            startCharge(monster);
    } else if (state_ == "Power") {
        charge_ -= dt;
        if (charge_ <= 0)
            cast(monster);
    }
}

void BossPharaoh::look(Monster& monster, float dt)
{
    // Runs only in Look, so the cool-down stands still during a hunt. The clamp stops it at zero:
    // 0.01 left less a dt of 0.016 gives 0, and the search goes on in the same step.
    coolDown_ = std::max(0.f, coolDown_ - dt);
    if (coolDown_ > 0)
        return;
    const auto cell = GameMap::getGrid(monster.getPosition());
    if (!cell || !reachedCentre(monster, cell->getID()))
        return;
    auto sphinx = findSphinx(cell->getID());
    if (!sphinx)
        return;
    monster.stopMoving();
    target_ = std::move(sphinx);
    target_->setBossAttackFlag(true);
    state_ = "WaitCanUseSkill";
    std::weak_ptr<Monster> weak = monster.weak_from_this();
    auto self = weakSelf<BossPharaoh>();
    // The handler is stored in this behaviour, so it holds weak pointers; a strong one to itself
    // would keep the behaviour alive for good.
    mBreakHandler = [weak, self] {
        auto m = weak.lock();
        auto s = self.lock();
        if (m && s)
            s->cancel(*m);
    };
}

void BossPharaoh::startCharge(Monster& monster)
{
    state_ = "Power";
    charge_ = kCharge;
    play(monster, "Cast_02", monster.mMoveDirection);
    showBeam(monster);
    // Counts as a running skill too: nothing else starts during the charge.
    auto self = weakSelf<BossPharaoh>();
    // Neither cast nor endHunt calls removeBeam, so after a full charge the beam's removal hangs
    // on this entry.
    monster.mSkillFuncList.push_back([self] {
        if (auto s = self.lock())
            s->removeBeam();
    });
}

void BossPharaoh::cast(Monster& monster)
{
    monster.exeSkillFunc();
    // Set before the skill starts, because its callback ends the hunt only when it finds Idle. A
    // hunt cancelled meanwhile is back in Look and is not ended a second time.
    state_ = "Idle";
    const auto row = Global::MonsterSkillCsv.share(kSkillId);
    if (!row) {
        engine::logError(std::string("bossPharaoh interact skill error.SkillId:") + kSkillId +
                         " is not in MonsterSkill.csv");
        endHunt(monster, false);
        return;
    }
    // Busy until the skill ends.
    monster.mSkillFuncList.push_back([] {});
    std::weak_ptr<Monster> weak = monster.weak_from_this();
    auto self = weakSelf<BossPharaoh>();
    const bool started = MonsterSkill(monster.shared_from_this(), row, [weak, self] {
        auto m = weak.lock();
        auto s = self.lock();
        if (m && s && s->state_ == "Idle")
            s->endHunt(*m, true);
    });
    // A refused skill would leave it standing for ever: the hunt ends as if it had run.
    if (!started && state_ == "Idle")
        endHunt(monster, false);
}

void BossPharaoh::endHunt(Monster& monster, bool bite)
{
    state_ = "Look";
    coolDown_ = kCoolDown;
    // The member is emptied and the flag lowered before the bite, so whatever the bite sets off
    // finds no target here to release again.
    const auto sphinx = std::move(target_);
    target_.reset();
    if (sphinx)
        sphinx->setBossAttackFlag(false);
    monster.continueMoving(monster.getMoveAnim());
    if (bite && sphinx)
        (void)sphinx->interactionAttack();
}

void BossPharaoh::cancel(Monster& monster)
{
    coolDown_ = kCoolDown;
    state_ = "Look";
    if (auto sphinx = std::move(target_)) {
        target_.reset();
        sphinx->setBossAttackFlag(false);
    }
    monster.mFrameCbFunc = nullptr;
    monster.continueMoving(monster.getMoveAnim());
    removeBeam();
}

void BossPharaoh::clear()
{
    removeBeam();
    // Killed mid-hunt: the sphinx must not stay out of the towers' reach for good.
    if (auto sphinx = std::move(target_)) {
        target_.reset();
        sphinx->setBossAttackFlag(false);
    }
    mBreakHandler = nullptr;
}

bool BossPharaoh::runDieAnim(Monster& monster, std::function<void()> finish)
{
    playDeath(monster, "Death", std::move(finish));
    return true;
}

void BossPharaoh::showBeam(Monster& monster)
{
    // beam_ holds a single beam; without this an earlier one would stay on the layer with nothing
    // left to remove it.
    removeBeam();
    const auto& layer = GameScene::mLayerTopMain;
    if (!layer || !target_)
        return;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(kBeamFile);
    auto beam = engine::Armature::create(kBeam);
    beam->getAnimation().playWithIndex(0);
    const auto from = monster.mDisplay ? monster.mDisplay->getBonePosition("tx_001") : monster.getArmaturePosition();
    const auto& sphinxArmature = target_->getAnimation();
    const auto to = sphinxArmature ? sphinxArmature->getBoneWorldPosition("baoshihongguang") : from;
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float width = beam->getContentSize().width;
    // The beam sits on the middle of the line and is stretched to its length: from (100,100) to
    // (400,500) it stands at (250,300), and a width of 250 gets scale 2.
    beam->setPosition(layer->convertToNodeSpace({(from.x + to.x) / 2.f, (from.y + to.y) / 2.f}));
    if (width > 0)
        beam->setScaleX(std::hypot(dx, dy) / width);
    // Two equal points would give 0/0, hence the test. With only dx at zero the division gives
    // infinity and atan a right angle. Equal dx and dy give 45 degrees, passed on as -45.
    const float angle = dx == 0 && dy == 0 ? 0.f : std::atan(dy / dx);
    beam->setRotation(-angle * 180.f / static_cast<float>(M_PI));
    layer->addChild(beam);
    beam_ = beam;
}

void BossPharaoh::removeBeam()
{
    // Emptying beam_ first makes repeated calls harmless, which cancel, clear and the skill list
    // entry need.
    if (auto beam = std::exchange(beam_, nullptr); beam && beam->getParent())
        beam->removeFromParent();
}
