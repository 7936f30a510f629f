// The trap registry: holding, flinging, blasts and their extras, the punch cycle, the aiming tint.
#include "Block/DropBlockMng.hpp"

#include "Block/BlockMng.hpp"
#include "Block/BlockMngBattle.hpp"
#include "Block/DropBlock.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "account/Formula.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameData.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "battle/SerialKill.hpp"
#include "core/BattleGold.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "engine/Actions.hpp"
#include "engine/ActionPath.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <algorithm>

namespace DropBlockMng {
namespace {

// Makes the placed traps act on monsters and obstacles. stopMonster checks one monster against the
// traps in state 1: bombs and rocks hold it, a spring flings it. A released spring or an exploded
// bomb goes to state 2, so it acts only once. checkBlomAllBlock sets off the armed bombs, and
// rockAllMonster ends a rock and lets held monsters walk on. IsMoving marks a held monster and
// links stopMonster to reMonsterWalk. The punch timers are shared by the cactus rocks, and create
// clears them together with the cells in DropBlock::list.
constexpr double kSpan = 5;
const MonsterAttacker kTrap{nullptr, "ZD"};
// The frame in which the rocks last had their punch turn. The start value matches no real frame,
// so the first call gets through.
uint64_t punchedFrame = ~0ull;

// The traps among the registered obstacles, in list order, found again only when the list changed:
// the list holds them, so the pointers live as long as the list stays as it was.
std::vector<TrapBlock*> trapsListed;
// Starts at a version the list does not have yet, so the first call builds the cache.
std::uint64_t trapsListedAt = ~std::uint64_t{0};

// Asked for every monster of every frame; the caller holds the armed traps while they act.
std::vector<std::shared_ptr<TrapBlock>> armedTraps()
{
    // The obstacle list is walked only when its version has moved. A trap's state can change
    // without touching the list, so the state filter below has to run on each call.
    if (trapsListedAt != BlockMng::blockList.version()) {
        trapsListed.clear();
        for (auto* n = BlockMng::blockList.head(); n; n = n->mNext.get()) {
            const int kind = n->mValue ? n->mValue->getIfCanInteraction() : 0;
            if (kind < 5 || kind > 7)
                continue;
            if (auto* trap = dynamic_cast<TrapBlock*>(n->mValue.get()))
                trapsListed.push_back(trap);
        }
        trapsListedAt = BlockMng::blockList.version();
    }
    // Shared pointers go out, so a trap that leaves the list while another one acts stays alive
    // until the caller is done.
    std::vector<std::shared_ptr<TrapBlock>> out;
    for (auto* trap : trapsListed)
        if (trap->getState() == 1)
            out.push_back(trap->shared_from_this());
    return out;
}

// The kind selects the case of the formula: an exploding bomb passes 2 for obstacles, 1 for bosses
// and 0 for other monsters.
double hurt(int kind, double hp, double damage)
{
    return Formula::getBombABlockHurt(kind, hp, TollgateData::getCurrentID(), damage);
}

// Answers 0 for a monster off the map, which contact treats as no cell at all.
int cellOf(const Monster& m)
{
    auto g = GameMap::getGrid(m.getPosition());
    return g ? g->getID() : 0;
}

// Puts the monster on the centre of a path cell. Both directions are worked out again for the new
// index, because a step back may lead round a corner. With no cell at that index the monster stays
// where it is.
void placeOnPath(Monster& m, int index)
{
    auto cell = GameMap::getPathGrid(m.mPath, index);
    if (!cell)
        return;
    m.setAllPosition(cell->getPosition());
    m.mMoveDirection = Monster::getDirection(m.mPath, index);
    m.mBackDirection = Monster::getOppositeDirection(m.mMoveDirection);
}

// Whether a bomb or rock stops the monster; a monster on the trap's own cell steps back first.
bool contact(Monster& m, const TrapBlock& trap)
{
    const int c = cellOf(m);
    const auto& grid = trap.getGirdID();
    if (c == 0 || !grid)
        return false;
    const int g = grid->getID();
    if (g == c) {
        // If the path entry before this one is still the trap's cell, one more step is taken. With
        // the trap on cell 34 and path entries 33, 34, 34, a monster at the last entry goes back
        // two and stands on 33.
        m.mCurPoint -= 1;
        if (auto at = GameMap::getPathGrid(m.mPath, m.mCurPoint); at && at->getID() == g)
            m.mCurPoint -= 1;
        placeOnPath(m, m.mCurPoint);
        return true;
    }
    const auto d = m.GetMoveDirection();
    // Cell ids grow by 1 to the right and by 10 upwards. A monster on 33 walking right looks at
    // 34, and one on 24 walking up does too. isNextGrid must agree, so a path that turns off
    // before the trap gives no contact.
    int ahead = 0;
    if (d == "left")
        ahead = c - 1;
    else if (d == "right")
        ahead = c + 1;
    else if (d == "up")
        ahead = c + 10;
    else if (d == "down")
        ahead = c - 10;
    return ahead == g && m.isNextGrid(g);
}

// Throws the monster off in an arc, then removes it. The callback holds the monster, so it lives
// until the flight ends, and only then is the win checked. The position is taken before the
// flight, because gameover needs it after the monster is gone.
void fling(const MonsterPtr& m)
{
    const auto p = m->getPosition();
    m->stopMoving();
    m->exeBreakFunc();
    const float s = Global::scaleFactor;
    auto done = [m, p] {
        m->remove(false);
        if (MonsterManager::allDead())
            GameScene::gameover(true, p);
    };
    engine::NodePtr body = m->mDisplay ? m->mDisplay->getArmature() : nullptr;
    // Without a picture there is nothing to fly, so the removal and the win check happen at once.
    if (!body) {
        done();
        return;
    }
    engine::BezierConfig curve{{0, 150 * s}, {300 * s, 300 * s}, {1050 * s, 1350 * s}};
    body->runAction(engine::Sequence::create({engine::BezierBy::create(1.f, curve), engine::CallFunc::create(done)}));
}

// A boss takes damage and stays on the road; any other monster pays its money and flies off. The
// spring is used up either way.
void springOn(const MonsterPtr& m, TrapBlock& spring)
{
    auto keep = spring.shared_from_this();
    if (m->getType() == "Boss") {
        (void)m->beAttackByHurt(kTrap, 5, hurt(0, m->mHp, spring.getDamage()), "");
    } else {
        // The doubling must come before the payout in the next statement, which reads the same
        // field.
        if (m->mSavingPot)
            m->mGetMoney *= 2;
        Global::dieGetMoney(static_cast<long long>(m->mGetMoney), spring.getPosition());
        if (m->mDisplay && m->mDisplay->getShadow())
            m->mDisplay->getShadow()->setVisible(false);
        fling(m);
        m->setDieFly(true);
        SerialKill::killMonsterJudge();
    }
    // State 2 takes the spring out of armedTraps, so the next monster checked in this frame does
    // not set it off again.
    spring.setState(2);
    spring.playDieEff();
}

// Runs the punch cycle while the rock holds monsters; with an empty list the timers stand still.
// For one rock at dt 0.1, the first call punches at once and sets the countdown to 5. After about
// 50 calls activeTime reaches 5 and a rest of 5 seconds starts. The countdown has almost run out
// by then, so the next punch follows right after the rest, about 10 seconds after the first.
void punch(TrapBlock& rock, double dt)
{
    if (rock.monsterList.empty())
        return;
    if (restLeft > 0) {
        restLeft -= dt;
        return;
    }
    punchCountdown -= dt;
    if (punchCountdown <= 0) {
        if (rock.armature)
            rock.armature->getAnimation().play(rock.getCsv().MoveAct);
        for (const auto& m : rock.monsterList) {
            // Monsters stay in the rock's list after they are removed, so those are passed over
            // here.
            if (!m || m->mDeleted)
                continue;
            if (m->mDisplay)
                m->mDisplay->hitCssEffect("Punch_Hit");
            (void)m->beAttackByHurt(kTrap, 5, hurt(1, m->mHp, rock.getDamage()), "");
            engine::Audio::getInstance().playEffect("music/Punch_Hit.mp3");
        }
        punchCountdown = kSpan;
    }
    activeTime += dt;
    if (activeTime >= kSpan) {
        activeTime = 0;
        restLeft = kSpan;
        if (rock.armature)
            rock.armature->getAnimation().play(rock.getCsv().IdleAct);
    }
}

// Sends a small candy bomb from the parent to the target cell. It is armed only on landing, so it
// cannot explode or hold anything in flight.
void launchSmallCandy(TrapBlock& parent, const GridPtr& target)
{
    const auto corner = target->getPosition() - engine::Vec2{Global::gridWidth / 2, Global::gridHeight / 2};
    auto small = DropBlock::create(corner.x, corner.y, "Level3_Bomb_tangguo1ob");
    if (!small)
        return;
    small->isSmallBlom = true;
    // Added at the front, because checkBlomAllBlock is still walking the list forwards and so does
    // not meet the new bomb on this pass.
    BlockMng::blockList.pushFront(small);
    const auto start = parent.getPosition();
    small->sprite->setPosition(start);
    // checkBlomAllBlock splits only candy bombs whose IsDie is unset; without this mark the small
    // ones would split again.
    small->setIsDie(true);
    small->sprite->setScale(0.7f);
    small->sprite->stopAllActions();
    engine::BezierConfig curve{start, {start.x, start.y + 140 * Global::scaleFactor},
                               {corner.x + Global::gridWidth, corner.y + Global::gridHeight}};
    std::weak_ptr<TrapBlock> weak = small;
    small->sprite->runAction(engine::Sequence::create(
        {engine::BezierTo::create(0.5f, curve), engine::CallFunc::create([weak, target] {
             auto s = weak.lock();
             // The bomb may have been cleared during the half second of flight. Only one that is
             // still registered may take the cell and arm itself.
             if (!s || !BlockMng::getBlock(s))
                 return;
             s->grid = target;
             DropBlock::list.pushBack(target);
             s->changeState(target);
         })}));
}

}  // namespace

void create()
{
    restLeft = 0;
    activeTime = 0;
    // With the countdown at 0, the first rock to hold a monster punches without a wait.
    punchCountdown = 0;
    DropBlock::list.clear();
}

std::vector<int> areaOf(const TrapBlock& trap)
{
    // Offsets on a map with 10 ids to a row. Around cell 34 the square gives 23 to 25, 33 to 35
    // and 43 to 45; the plus gives 14, 24, 32 to 36, 44 and 54.
    static const int square[] = {-11, -10, -9, -1, 0, 1, 9, 10, 11};
    static const int plus[] = {-20, -10, -2, -1, 0, 1, 2, 10, 20};
    std::vector<int> cells;
    const auto& grid = trap.getGirdID();
    if (!grid)
        return cells;
    const int g = grid->getID();
    const int* offsets = trap.getCsv().DamageGrid == 2 ? square : plus;
    for (int i = 0; i < 9; ++i)
        if (GridTable.find(g + offsets[i]))
            cells.push_back(g + offsets[i]);
    return cells;
}

void stopMonster(Monster& monster, float dt)
{
    const auto traps = armedTraps();
    // The cactus rocks punch once a frame, however many monsters the frame checks.
    const auto frame = engine::Director::getInstance().getTotalFrames();
    // This function runs once per monster, so without the frame check the punch timers would run
    // faster the more monsters there are.
    if (frame != punchedFrame) {
        punchedFrame = frame;
        for (const auto& t : traps)
            if (t->ID == "Level2_Rock_2Aob")
                punch(*t, dt);
    }
    if (traps.empty())
        return;
    auto m = monster.shared_from_this();
    for (const auto& trap : traps) {
        // Checked again for each trap, since an earlier one in this loop may have killed the
        // monster.
        if (m->mDeleted || m->mHp <= 0)
            return;
        if (trap->getState() != 1)
            continue;
        // Measured before contact, which may move the monster back a whole cell. Measured
        // afterwards, such a monster would be beyond the 0.55 limit and would not be held.
        const double d = trap->getPosition().distance(m->getPosition());
        const int type = trap->getType();
        if (type == 3 || type == 2) {
            // Half a cell and a tenth, at every window size alike.
            const bool held = contact(*m, *trap);
            if (d < Global::gridWidth * 0.55 && held && m->canMove(0)) {
                // Despite its name, the flag means held by a trap: reMonsterWalk looks for it to
                // know whom to set walking again.
                m->IsMoving = true;
                m->stopMoving();
                // Only rocks keep a list, because punch needs to know whom to hit.
                if (type == 2)
                    trap->monsterList.push_back(m);
            }
        } else if (type == 1 && d < 60 * Global::scaleFactor) {
            springOn(m, *trap);
        }
    }
}

// Frees held monsters whichever trap holds them. One that still faces another armed trap can be
// caught again by stopMonster.
void reMonsterWalk()
{
    for (const auto& m : BlockMng::liveMonsters())
        if (m->IsMoving) {
            m->IsMoving = false;
            m->continueMoving();
        }
}

void checkBlomAllBlock()
{
    for (auto n = BlockMng::blockList.first(); n; n = n->mNext) {
        if (!n->mValue || n->mValue->getIfCanInteraction() != 5)
            continue;
        auto bomb = std::dynamic_pointer_cast<TrapBlock>(n->mValue);
        if (!bomb || bomb->getState() != 1)
            continue;
        const auto area = areaOf(*bomb);
        if (bomb->getGirdID()) {
            const double damage = hurt(2, bomb->getHp(), bomb->getDamage());
            // An obstacle over several cells of the area is hit once for each.
            for (int id : area)
                if (auto g = GridTable.find(id); g && g->getBlock())
                    (void)BlockMng::attackBlock(g->getBlock(), damage, 0, "", nullptr);
            const bool small = bomb->ID == "Level3_Bomb_tangguo1ob" && bomb->isSmallBlom;
            for (const auto& m : BlockMng::liveMonsters()) {
                if (std::find(area.begin(), area.end(), cellOf(*m)) == area.end())
                    continue;
                const int kind = m->getType() == "Boss" ? 1 : 0;
                // An empty answer counts as no kill. A small candy does a fifth of the damage: 20
                // where the full bomb would do 100.
                if (m->beAttackByHurt(kTrap, 5, hurt(kind, m->mHp, bomb->getDamage()) * (small ? 0.2 : 1.0), "").value_or(false))
                    GameData::addBombKill();
                // Only survivors are slowed. The values after value_or apply when the effect gives
                // none.
                if (bomb->ID == "Level1_Bomb_dasuan1ob" && !m->mDeleted && m->mHp > 0) {
                    const auto slow = Formula::getBlomEffect(1);
                    m->propertyChange("MSubSpeed", -slow.speed.value_or(0.34), slow.time.value_or(5), "", "", 0, "", 3);
                }
            }
        }
        if (bomb->ID == "Level3_Bomb_tangguo1ob" && !bomb->IsDie && bomb->getGirdID()) {
            std::vector<GridPtr> candidates;
            for (int id : area) {
                auto g = GridTable.find(id);
                if (!g || g == bomb->getGirdID() || ByIsGirdExit(g))
                    continue;
                if (g->getGridType() == Grid::TYPE_Road || g->getGridType() == Grid::TYPE_Build)
                    candidates.push_back(g);
            }
            std::vector<GridPtr> picked;
            // Up to four different cells are drawn, and repeats are drawn again. The loop ends
            // because want is never above the number of candidates: 6 give 4, 2 give 2, and with
            // none no number is drawn.
            const size_t want = std::min<size_t>(4, candidates.size());
            while (picked.size() < want) {
                const auto& c = candidates[static_cast<size_t>(engine::Random::nextInt(0, static_cast<int>(candidates.size()) - 1))];
                if (std::find(picked.begin(), picked.end(), c) == picked.end())
                    picked.push_back(c);
            }
            for (const auto& g : picked)
                launchSmallCandy(*bomb, g);
        }
        if (bomb->ID == "Level2_Bomb_xianrenzhang1ob" && bomb->getGirdID())
            for (const auto& m : BlockMng::liveMonsters())
                if (std::find(area.begin(), area.end(), cellOf(*m)) != area.end() &&
                    GameMap::getPathGrid(m->mPath, m->mCurPoint - 2)) {
                    // Pushes the monster two path entries back, say from 7 to 5. One without a
                    // path cell there is left in place.
                    m->mCurPoint -= 2;
                    placeOnPath(*m, m->mCurPoint);
                }
        // Set last, so the bomb is skipped by the next call and by armedTraps.
        bomb->setState(2);
    }
}

void rockAllMonster(TrapBlock& rock)
{
    reMonsterWalk();
    blomEffect(rock);
    // The rest is for the mushroom rock alone; other rocks only release the monsters and show
    // their blast.
    if (rock.ID != "Level1_Rock_1Aob" || !rock.getGirdID())
        return;
    const auto area = areaOf(rock);
    const auto poison = Formula::getBlomEffect(2);
    for (const auto& m : BlockMng::liveMonsters())
        if (std::find(area.begin(), area.end(), cellOf(*m)) != area.end())
            m->propertyChange("MSubHp", poison.val.value_or(0.07), poison.time.value_or(5), "", "", 0, "", 3);
}

void blomEffect(TrapBlock& trap)
{
    const auto& cell = trap.getGirdID();
    if (!cell)
        return;
    const auto* row = Global::MonsterEffectCsv.find(trap.getCsv().Animation2);
    if (!row) {
        engine::logError("id:" + trap.getCsv().Animation2);
        return;
    }
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(Global::effectFile(*row));
    auto blast = engine::Armature::create(row->Name);
    blast->setPosition(cell->getPosition());
    // The blast takes the trap's scale, so a small candy at 0.7 also gets a smaller blast.
    blast->setScale(trap.sprite ? trap.sprite->getScale() : 1.f);
    std::weak_ptr<TrapBlock> weak = trap.shared_from_this();
    const bool bomb = trap.getType() == 3;
    const bool mushroom = trap.ID == "Level1_Rock_1Aob";
    const std::string sound = row->Sound;
    // Held weakly, as the trap may be gone before the sound frame comes. Bombs sound on this
    // frame, the mushroom rock when the blast ends, and other rocks make no sound here.
    blast->getAnimation().setFrameEventCallFunc([weak, bomb](engine::Armature&, const std::string& event, int) {
        if (event != "onSoundCB" || !bomb)
            return;
        if (auto t = weak.lock())
            playEffect(*t);
    });
    blast->getAnimation().setMovementEventCallFunc(
        [mushroom, sound](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            // Leaving the parent may drop the last reference to the blast while its own callback
            // runs, so one is kept here.
            auto keep = a.shared_from_this();
            if (a.getParent())
                a.removeFromParent();
            if (mushroom)
                engine::Audio::getInstance().playEffect("music/" + sound + ".mp3");
        });
    blast->getAnimation().playWithIndex(0, 0);
    if (GameScene::mLayerUnderMain)
        GameScene::mLayerUnderMain->addChild(blast, 500);
}

// Looks up the row by the trap's ID, whereas the blast picture comes from the Animation2 row, so
// the two can differ.
void playEffect(TrapBlock& trap)
{
    if (const auto* row = Global::MonsterEffectCsv.find(trap.ID))
        engine::Audio::getInstance().playEffect("music/" + row->Sound + ".mp3");
}

void rangeSeleMonster(int flag, engine::Vec2 point)
{
    const auto monsters = BlockMng::liveMonsters();
    if (flag != 1) {
        for (const auto& m : monsters)
            m->resetColor();
        return;
    }
    // Off the map there is no cell, so nobody matches and each monster gets its normal colour
    // back.
    auto under = GameMap::getGrid(point);
    for (const auto& m : monsters) {
        if (under && cellOf(*m) == under->getID()) {
            m->beSkillSelected();
            return;
        }
        m->resetColor();
    }
}

bool ByIsGirdExit(const GridPtr& cell)
{
    // No cell counts as refused, so callers need no check of their own.
    if (!cell)
        return true;
    const int id = cell->getID();
    for (const auto& [path, ids] : GameMap::mPathArray) {
        if (auto first = GameMap::getPathGrid(path, 1); first && first->getID() == id)
            return true;
        if (auto end = GameMap::getEndGrid(path); end && end->getID() == id)
            return true;
    }
    for (const auto& [track, ids] : GameMap::mPathTrack)
        if (std::find(ids.begin(), ids.end(), id) != ids.end())
            return true;
    for (auto n = DropBlock::list.first(); n; n = n->mNext)
        if (n->mValue == cell)
            return true;
    return false;
}

}  // namespace DropBlockMng
