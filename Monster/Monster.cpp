// The monster object: construction, the frame, walking forward and back, holds and knock-backs.
#include "Monster/Monster.hpp"

#include "Monster/BossBehaviour.hpp"
#include "Monster/MonsterBuff.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "Monster/MonsterSkill.hpp"
#include "account/Formula.hpp"
#include "battle/GameData.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "battle/SkillControl.hpp"
#include "battle/TerminalMng.hpp"
#include "battle/ToolManager.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Global.hpp"
#include "core/StringUtil.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "guide/GuildHelper.hpp"

#include <cmath>

// Builds a monster from its table row and drives it frame by frame along its path. An update runs
// the skill step in progress, then the walk, the skill triggers and the active status entries, and
// stops once a step leaves the monster deleted. The movement methods share mCurPoint, the cell
// being walked towards: arrive raises it, moveBack lowers it, and both renew the directions as
// cells are passed. Holds and lifts share the mStopMove counter, so a stopMoving needs its
// matching continueMoving. Skills start through trySkill, which refuses while an earlier one still
// has a schedule or queued functions.
const std::map<std::string, std::string> Monster::mMummy = {
    {"M00216", "M00217"}, {"M00218", "M00219"}, {"M00207", "M00201"}, {"M00208", "M00202"}, {"M00209", "M00203"}};
const std::map<std::string, std::string> Monster::mReloadPHitEffect = {
    {"M00216", "Invincible_Hit"}, {"M00218", "Invincible_Hit"}, {"M00321", "Invincible_Hit"}};
const std::map<std::string, std::string> Monster::mReloadMHitEffect = {
    {"M00217", "Invincible_Hit02"}, {"M00219", "Invincible_Hit02"}, {"M00316", "Invincible_Hit02"},
    {"M00320", "Invincible_Hit02"}};

namespace {

// Columns are compared before rows, so a diagonal neighbour counts as a sideways step: from (2,3)
// to (3,4) gives "R". The same cell twice, or a null cell, gives "".
std::string compareCells(const GridPtr& from, const GridPtr& to)
{
    if (!from || !to)
        return "";
    if (to->gridX < from->gridX)
        return "L";
    if (to->gridX > from->gridX)
        return "R";
    if (to->gridY < from->gridY)
        return "B";
    if (to->gridY > from->gridY)
        return "T";
    return "";
}

bool horizontal(const std::string& d) { return d.size() == 1 && (d[0] == 'L' || d[0] == 'R'); }

Monster::SkillSlot::Trigger triggerOf(const std::string& trigger)
{
    using T = Monster::SkillSlot::Trigger;
    if (trigger == "Schedule")
        return T::Schedule;
    if (trigger == "BelowHp")
        return T::BelowHp;
    if (trigger == "NotAttacked")
        return T::NotAttacked;
    // The frame does not poll these triggers; such a slot starts only through fireTrigger, which
    // compares the row's own text.
    return T::Other;
}

}  // namespace

// The trigger is read from the member mSkillCsv, not from the parameter, which has been moved from
// by then. This relies on mSkillCsv being declared before mTrigger.
Monster::SkillSlot::SkillSlot(std::shared_ptr<const Global::MonsterSkillCsvRecord> row, double coolDown)
    : mSkillCsv(std::move(row)), mCoolDown(coolDown), mTrigger(mSkillCsv ? triggerOf(mSkillCsv->Trigger) : Trigger::Other)
{
}

void Monster::setMoveAnim(std::string movement)
{
    mMoveAnim = std::move(movement);
    if (mDisplay)
        mDisplay->refreshWalking();
}

std::string Monster::getDirection(int path, int i)
{
    if (!GameMap::isPathGrid(path, i + 1))
        return "";
    return compareCells(GameMap::getPathGrid(path, i), GameMap::getPathGrid(path, i + 1));
}

std::string Monster::getBackDirection(int path, int i)
{
    // Path cells count from 1, so cell 1 has nothing behind it.
    if (i - 1 < 1 || !GameMap::isPathGrid(path, i - 1))
        return "";
    return compareCells(GameMap::getPathGrid(path, i), GameMap::getPathGrid(path, i - 1));
}

std::string Monster::getOppositeDirection(const std::string& d)
{
    if (d == "L")
        return "R";
    if (d == "R")
        return "L";
    if (d == "T")
        return "B";
    if (d == "B")
        return "T";
    return "";
}

MonsterPtr Monster::create(std::string id, int path, int point, double hpLevel, double hpRate,
                           const DisplayOptions& options)
{
    // The requested id is kept because the burrow and guide checks at the end test it, while the
    // row, skills and hit effects follow the id that may have replaced it.
    const std::string given = id;
    // The developer panel may have chosen the monster to come next.
    if (!mDebugMonsterID.empty()) {
        id = mDebugMonsterID;
        mDebugMonsterID.clear();
    }
    auto row = Global::MonsterCsv.share(id);
    if (!row) {
        engine::logError(id);
        return nullptr;
    }
    auto m = std::make_shared<Monster>();
    m->mName = m->ID = id;
    m->mMonsterCsv = row;
    for (const auto& skillId : string::split(row->Skill, ';')) {
        auto skill = Global::MonsterSkillCsv.share(skillId);
        if (!skill) {
            // A skill without a row is logged and the monster fights without it.
            engine::logError("skillID:" + skillId);
            continue;
        }
        // A scheduled skill gets a random extra on its first wait: with FirstCoolDown 5 and
        // TriggerData 3, a draw of 0.5 gives 6.5 seconds.
        double cool = skill->FirstCoolDown;
        if (skill->Trigger == "Schedule")
            cool += engine::Random::nextReal() * skill->TriggerData;
        m->mSkills.push_back({skill, cool});
    }
    m->mDisplay = MonsterDisplay::create(m, row, options.scale);
    m->mZOrderBase = 3000;
    m->mSpeedLv = row->MoveSpeedLevel;
    m->mPDefenceLv = row->PDefLevel;
    m->mMDefenceLv = row->MDefLevel;
    m->mArmorType = row->ArmorType;
    m->mIsFlight = row->IsFlight;
    // Set before the slow-down block, because assigning it afterwards would overwrite any change
    // the slow makes to the speed.
    m->mCurrentSpeed = Formula::MonsterSpeed(m->mSpeedLv);
    if (ToolManager::timeDownFlag) {
        // Born during the slow-down: slowed like the others by the tool of slot 1 (kind 2, so not a boss).
        if (!ToolManager::tools.empty()) {
            const auto& tool = ToolManager::tools.front();
            m->propertyChange("SlowByPercentNoColor", tool.toolEff1, tool.toolEff2, "Tool" + tool.toolID,
                              tool.debuffEff, 0, "", 2);
        }
    }
    m->mHpLevel = hpLevel;
    m->mHpRate = hpRate;
    // Dodge grows with hpLevel through the hit point formula but is not multiplied by hpRate. Hit
    // points are: a formula result of 500 at rate 2 gives 1000.
    m->mDodgeLv = Formula::MonsterHp(row->DdgLevel, row->DdgLevelPerLevel, hpLevel);
    m->mMaxHp = Formula::MonsterHp(row->HP, row->HPperLevel, hpLevel) * hpRate;
    m->mHp = m->mMaxHp;
    m->mCost = row->Cost;
    m->mGetMoney = row->GetMoney;
    m->mPath = path;
    // The starting cell is also the first target. The first forward move finds a gap of 0, arrives
    // there at once and goes on to the next cell with the distance it has left.
    m->mCurPoint = point;
    m->mMoveDirection = getDirection(path, point);
    m->mBackDirection = getOppositeDirection(m->mMoveDirection);
    if (const auto cell = GameMap::getPathGrid(path, point))
        m->setAllPosition(cell->getPosition());
    // An id found in the first table is not looked up in the second, so at most one of the two
    // effects is set here.
    if (const auto it = mReloadPHitEffect.find(id); it != mReloadPHitEffect.end())
        m->mPHitEffect = it->second;
    else if (const auto mit = mReloadMHitEffect.find(id); mit != mReloadMHitEffect.end())
        m->mMHitEffect = mit->second;
    if (given == "M00210" || given == "M00211" || given == "M00212")
        m->mIsBurrowed = m->mBurrowedAttack = true;
    if (given == "M00113")
        GuildHelper::sendGuildMessage("attackBlockBog");
    return m;
}

void Monster::update(float dt)
{
    if (mSkillSchedule) {
        // Called through a copy, since the step may clear or replace mSkillSchedule while it runs,
        // which would destroy the function being executed.
        auto step = mSkillSchedule;
        step(dt);
        if (mDeleted)
            return;
    }
    const double base = Formula::MonsterSpeed(mMonsterCsv->MoveSpeedLevel);
    // The walk animation follows the ratio of current to row speed: at half speed it is scaled by
    // 0.5. A row speed of 0 is skipped to avoid dividing by it.
    if (base != 0 && mDisplay)
        mDisplay->updateAnimationSpeedScale(dt, mCurrentSpeed / base);
    if (mDeleted)
        return;
    if (canMove(0)) {
        // Wandering takes precedence over being driven back, and both replace the normal walk.
        if (mWanderCenter)
            wander(dt);
        else if (mIsFearBack)
            moveBack(mCurrentSpeed * dt);
        else
            moveForward(mCurrentSpeed * dt);
    }
    if (mDeleted)
        return;
    if (mDisplay)
        refreshSkillSelect();
    mNotAttackedTime += dt;
    // The size and mDeleted are tested again on each pass because a skill that starts may empty
    // the list or remove the monster.
    for (size_t i = 0; i < mSkills.size() && !mDeleted; ++i) {
        auto& slot = mSkills[i];
        slot.mCoolDown -= dt;
        using Trigger = SkillSlot::Trigger;
        const auto triggerData = slot.mSkillCsv->TriggerData;
        if (slot.mTrigger == Trigger::Schedule)
            trySkill(i);
        else if (slot.mTrigger == Trigger::BelowHp && mMaxHp > 0 && mHp / mMaxHp < triggerData && mHp > 0)
            trySkill(i);
        else if (slot.mTrigger == Trigger::NotAttacked && mNotAttackedTime > triggerData)
            trySkill(i);
    }
    if (mDeleted)
        return;
    // The entries are copied out first, since an update may change mScheduleRecover and break a
    // loop over it. The shared pointers also keep an entry alive while it runs.
    std::vector<std::shared_ptr<MonsterBuff>> entries;
    for (const auto& [property, tags] : mScheduleRecover)
        for (const auto& [tag, entry] : tags)
            entries.push_back(entry);
    for (const auto& entry : entries) {
        entry->update(dt);
        if (mDeleted)
            return;
    }
}

// Walks up to distance, passing several cells in one call if it reaches that far. The whole
// distance is credited to mPathDistance first and the unwalked rest taken off at the end: 10 asked
// with 6 of path left adds 10, then removes 4.
void Monster::moveForward(double distance)
{
    mPathDistance += distance;
    if (distance <= 0)
        return;
    double left = distance;
    while (left > 0 && !mDeleted && GameMap::isPathGrid(mPath, mCurPoint)) {
        const auto cell = GameMap::getPathGrid(mPath, mCurPoint);
        const engine::Vec2 target = cell->getPosition();
        // With no direction, as when the next cell is the same cell, arrival costs no distance.
        // The loop still ends because arrive raises mCurPoint.
        if (mMoveDirection.empty()) {
            arrive(target);
            continue;
        }
        if (horizontal(mMoveDirection)) {
            const double gap = std::abs(target.x - mPos.x);
            // The test is strict, so a step that ends exactly on the centre uses up the distance
            // without arriving; the next move then finds a gap of 0 and arrives.
            if (gap < left) {
                left -= gap;
                arrive(target);
            } else {
                const float step = static_cast<float>(target.x > mPos.x ? left : -left);
                setAllPosition({mPos.x + step, mPos.y});
                left = 0;
            }
        } else {
            // A vertical leg heads straight for the centre in both axes, so a sideways offset is
            // worked off on the way. A horizontal leg leaves y alone until arrival.
            const double dx = target.x - mPos.x;
            const double dy = target.y - mPos.y;
            const double gap = std::sqrt(dx * dx + dy * dy);
            if (gap < left) {
                left -= gap;
                arrive(target);
            } else {
                // No division by zero is possible: this branch needs gap >= left, and left is
                // above 0.
                const double k = left / gap;
                setAllPosition({static_cast<float>(mPos.x + dx * k), static_cast<float>(mPos.y + dy * k)});
                left = 0;
            }
        }
    }
    if (left > 0)
        mPathDistance -= left;
}

void Monster::arrive(const engine::Vec2& centre)
{
    setAllPosition(centre);
    const auto cell = GameMap::getPathGrid(mPath, mCurPoint);
    const int cellId = cell ? cell->getID() : 0;
    if (cellId == 85)
        GuildHelper::sendGuildMessage("showDropBlockUI");
    if (mName == "ExA10106" && cellId == 62)
        GuildHelper::sendGuildMessage("bossMonsterUserSkill");
    if (!GameMap::isPathGrid(mPath, mCurPoint + 1)) {
        // The end of the path: the monster gets away and the end point pays its cost.
        remove(false);
        // Moves the target past the last cell, so the loop in moveForward finds no path cell and
        // stops.
        ++mCurPoint;
        GameData::setMissMonster(mName);
        const auto terminal = GameScene::terminalMng;
        if (terminal)
            terminal->onHurt(mCost);
        // HP is read after onHurt, so an escape that uses up the end point's last hit points does
        // not report gameover(true).
        if (MonsterManager::allDead() && terminal && terminal->HP > 0)
            GameScene::gameover(true, centre);
        return;
    }
    // Must come before the increment, as the heading runs from the cell just reached to the next
    // one. On reaching cell 4 the direction is 4 to 5, and mCurPoint then becomes 5.
    mMoveDirection = getDirection(mPath, mCurPoint);
    mBackDirection = getOppositeDirection(mMoveDirection);
    playMove(GetMoveDirection());
    ++mCurPoint;
}

// Retraces the path towards cell mCurPoint - 1 and goes no further than cell 1. mPathDistance is
// lowered by the full distance and given back what was not walked: 10 asked with 6 available
// lowers it by 6.
void Monster::moveBack(double distance)
{
    if (mDeleted || distance <= 0 || mBackDirection.empty())
        return;
    mPathDistance -= distance;
    double left = distance;
    while (left > 0 && mCurPoint > 1) {
        const auto cell = GameMap::getPathGrid(mPath, mCurPoint - 1);
        if (!cell)
            break;
        const engine::Vec2 target = cell->getPosition();
        const bool alongX = horizontal(mBackDirection);
        const double gap = alongX ? std::abs(target.x - mPos.x) : std::abs(target.y - mPos.y);
        if (gap < left) {
            left -= gap;
            setAllPosition(target);
            --mCurPoint;
            if (mCurPoint > 1) {
                // On stepping back onto cell 4, the way back becomes 4 to 3 and the way forward 3
                // to 4, because cell 4 is now the forward target again. At cell 1 the old
                // directions are kept.
                mBackDirection = getBackDirection(mPath, mCurPoint);
                mMoveDirection = getDirection(mPath, mCurPoint - 1);
            }
            playMove(GetMoveDirection());
        } else {
            if (alongX)
                setAllPosition({mPos.x + static_cast<float>(target.x > mPos.x ? left : -left), mPos.y});
            else
                setAllPosition({mPos.x, mPos.y + static_cast<float>(target.y > mPos.y ? left : -left)});
            left = 0;
        }
    }
    if (left > 0)
        mPathDistance += left;
}

// Walks back and forth in legs of random length. While a leg has distance left it is walked;
// otherwise this frame only turns the monster round and draws the next leg.
void Monster::wander(float dt)
{
    if (mWanderWay > 0) {
        // Capped at what remains, so the last step of a leg does not overshoot the turning point.
        const double step = std::min(mCurrentSpeed * dt, mWanderWay);
        mWanderWay -= step;
        if (mIsForward)
            moveForward(step);
        else
            moveBack(step);
        return;
    }
    // At least 1, so the random draw keeps a valid range when mWanderRange is 0.
    const int range = std::max(1, mWanderRange);
    if (mIsForward) {
        mIsForward = false;
        playMove(mBackDirection);
        // mWanderCenter holds the signed offset of the leg's end from the starting spot. From 0, a
        // draw of 30 gives a leg of 30 back and an offset of -30; a draw of 20 then gives a leg of
        // 20 + 30 = 50 forward and an offset of 20.
        mWanderWay = engine::Random::nextInt(1, range) + *mWanderCenter;
        *mWanderCenter -= mWanderWay;
    } else {
        mIsForward = true;
        playMove(mMoveDirection);
        mWanderWay = engine::Random::nextInt(1, range) - *mWanderCenter;
        *mWanderCenter += mWanderWay;
    }
}

void Monster::setAllPosition(engine::Vec2 point)
{
    mPos = point;
    if (mDisplay)
        mDisplay->setPosition(point);
}

// Holds are counted, so several sources can stop the monster independently and it walks only when
// all have let go.
void Monster::stopMoving() { ++mStopMove; }

void Monster::continueMoving(const std::string& animation)
{
    if (mDeleted)
        return;
    // Releases one hold and never goes below 0. The animation is played even if other holds
    // remain.
    if (mStopMove > 0)
        --mStopMove;
    if (mDisplay)
        mDisplay->playAnimation(animation.empty() ? getMoveAnim() : animation, mMoveDirection);
}

void Monster::playEffect(const std::string& effectId)
{
    if (mDisplay)
        mDisplay->attachCCSEffect(effectId);
}

engine::Rect Monster::getRect() const
{
    if (!mDisplay)
        return {};
    const auto size = mDisplay->getArmature()->getContentSize();
    const float s = mDisplay->getScale();
    const auto p = getArmaturePosition();
    // The box is centred on the armature position: a width of 100 at scale 0.5 around x 300 runs
    // from 275 to 325.
    return {p.x - size.width * s / 2.f, p.y - size.height * s / 2.f, size.width * s, size.height * s};
}

// threshold is the number of holds to overlook: canMove(1) still passes with one stopMoving
// outstanding. The other three conditions are not relaxed by it.
bool Monster::canMove(int threshold) const
{
    return mStopMove <= threshold && !mAnimationStopMove && mIsBouncing == 0 && !MonsterBuff::checkForbidMove(*this);
}

std::string Monster::GetMoveDirection() const
{
    // Only a wandering monster turns to face backwards; one driven back by mIsFearBack keeps its
    // forward facing.
    return (mWanderCenter && !mIsForward) ? mBackDirection : mMoveDirection;
}

bool Monster::isNextGrid(int gridId) const
{
    const auto cell = GameMap::getPathGrid(mPath, mCurPoint);
    return cell && cell->getID() == gridId;
}

void Monster::bounce(float height, int kind)
{
    // A boss is lifted only by kind 2. moveup has no such test.
    if (mDeleted || mIsBouncing || (getType() == "Boss" && kind != 2))
        return;
    knockUp([height](MonsterDisplay& display, std::function<void()> landed) { display.bounce(height, landed); });
}

void Monster::moveup(float holdSeconds, float height, bool upsideDown)
{
    if (mDeleted || mIsBouncing)
        return;
    knockUp([=](MonsterDisplay& display, std::function<void()> landed) {
        display.moveup(holdSeconds, height, upsideDown, landed);
    });
}

void Monster::knockUp(const std::function<void(MonsterDisplay&, std::function<void()>)>& play)
{
    if (mBoss && !MonsterBuff::checkBreakInteraction(*this))
        mBoss->doBreak();
    // Paired with the continueMoving in landed; if landed never ran, the hold and mIsBouncing
    // would keep the monster from walking.
    stopMoving();
    exeBreakFunc();
    mIsBouncing = 1;
    // The callback holds a weak pointer, so a lift still playing does not keep the monster alive,
    // and landing after it is gone does nothing.
    std::weak_ptr<Monster> weak = weak_from_this();
    auto landed = [weak] {
        if (auto self = weak.lock()) {
            self->mIsBouncing = 0;
            self->continueMoving();
        }
    };
    if (mDisplay)
        play(*mDisplay, landed);
    else
        landed();
}

// Movement holds are not considered, so a monster stopped by stopMoving may still cast.
bool Monster::canUseSkill() const
{
    return !mDeleted && mIsBouncing == 0 && !MonsterBuff::checkForbidSkill(*this) && !mIsInteractionBlock;
}

bool Monster::trySkill(size_t slot, std::function<void()> done)
{
    // One skill at a time: a running schedule or functions still queued block every slot, as does
    // a cool-down above 0.
    if (mSkillSchedule || !mSkillFuncList.empty() || !canUseSkill() || slot >= mSkills.size() ||
        mSkills[slot].mCoolDown > 0)
        return false;
    const auto row = mSkills[slot].mSkillCsv;
    if (mBoss && !mBoss->canUseSkill(row->ID))
        return false;
    // A skill that does not start leaves its cool-down at or below 0, so a polled slot is tried
    // again next frame.
    if (!MonsterSkill(shared_from_this(), row, std::move(done)))
        return false;
    // The slot list may have been emptied by the skill (a removal); the cool-down restarts anyway.
    if (slot < mSkills.size() && mSkills[slot].mSkillCsv == row) {
        double cool = row->CoolDown;
        if (row->Trigger == "Schedule")
            cool += engine::Random::nextReal() * row->TriggerData;
        mSkills[slot].mCoolDown = cool;
    }
    return true;
}

bool Monster::fireTrigger(const std::string& trigger, std::function<void()> done)
{
    // A matching slot that cannot start is passed over for the next one; each attempt gets its own
    // copy of done.
    for (size_t i = 0; i < mSkills.size(); ++i)
        if (mSkills[i].mSkillCsv->Trigger == trigger && trySkill(i, done))
            return true;
    return false;
}

void Monster::exeSkillFunc()
{
    // Keeps the monster alive until the end, even if a queued function drops its last other owner.
    const auto self = shared_from_this();
    // The list is taken out before it runs, so a function may queue new ones without disturbing
    // the loop; those wait for the next call.
    auto list = std::move(mSkillFuncList);
    mSkillFuncList.clear();
    for (auto& fn : list)
        if (fn)
            fn();
    if (MonsterSkillTowers::link.judgeWhetherSilent)
        MonsterSkillTowers::link.judgeWhetherSilent(*this);
}

void Monster::exeBreakFunc()
{
    // Moved out first for the same reason as in exeSkillFunc: a break function may add to the list
    // while it is being run.
    auto list = std::move(mBreakFuncList);
    mBreakFuncList.clear();
    for (auto& fn : list)
        if (fn)
            fn();
}

void Monster::beSkillSelected()
{
    if (mDisplay)
        mDisplay->changeColor({255, 48, 48, 128});
    mSkillSelect = true;
}

void Monster::refreshSkillSelect()
{
    if (SkillControl::effectMonster != 1)
        return;
    bool selected = false;
    if (SkillControl::targetRangeType == 1) {
        selected = SkillControl::inRangeFlag && SkillControl::judgeMonsterInRange(mPos);
    } else if (SkillControl::targetRangeType == 2) {
        // A cone: 30 degrees either side of the aim, seen from the aimed tower.
        selected = SkillControl::inRangeFlag && SkillControl::judgeMonsterInRange(mPos) &&
                   Global::judgeAngleIsInAngle(Global::countAngleForUp(SkillControl::point, mPos),
                                               SkillControl::angle, 60);
    } else {
        return;
    }
    // The colour is touched only when the monster enters or leaves the area, not every frame. The
    // early returns above leave an existing tint as it is, so resetColor must be called elsewhere
    // when aiming ends.
    if (selected && !mSkillSelect)
        beSkillSelected();
    else if (!selected && mSkillSelect)
        resetColor();
}

void Monster::resetColor()
{
    if (mDisplay)
        mDisplay->resetColor();
    mSkillSelect = false;
}

engine::Vec2 Monster::getDisplayPosition() const { return mDisplay ? mDisplay->getCentre() : Global::initPoint; }

engine::Vec2 Monster::getArmaturePosition() const
{
    const auto p = getDisplayPosition();
    return {p.x + Global::diffX, p.y + Global::diffY};
}

bool Monster::isAlive() const { return !mDeleted && mDisplay && mHp > 0; }

void Monster::playMove(const std::string& direction)
{
    if (mDisplay)
        mDisplay->playAnimation("", direction);
}
