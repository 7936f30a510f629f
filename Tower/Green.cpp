// The greens: a long-range archer that leaves its near ground to the others (the tower keeps its
// normal targets outside the blind range), a trigger arrow that may splash, and a harpoon across
// the whole screen that pushes monsters along their path (family 0), pierces (1) or leaves a
// lasting patch (2).
#include "Block/BlockMng.hpp"
#include "Tower/HeroCommon.hpp"
#include "Tower/RoadSkill.hpp"
#include "Tower/TowerSkill.hpp"
#include "battle/BulletLayer.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Global.hpp"

#include <cmath>
#include <set>

namespace {

// The trigger's splash: the blow's damage again, shared by everyone near the struck one, it too.
void splash(TowerHost& h, const TowerSkill& skill, engine::Vec2 at, double dealt)
{
    // Any family other than 2 has no splash, so callers can call this after each blow without
    // checking.
    if (skill.getSkillFamily() != 2)
        return;
    const double R = skill.getDamageRange();
    // The skill's hit damage serves as a factor here: a blow of 50 with a factor of 0.5 costs
    // everyone in range 25.
    const double damage = dealt * skill.getMonsterHitDamage();
    if (h.getAttackFlag() == AttackFlagArena) {
        for (const auto& u : Hero::liveUnits(h))
            if (u->getPosition().distance(at) <= R)
                Hero::hurt(h, *u, 2, damage, "");
        return;
    }
    // The struck monster may have just died from the blow itself, hence the check for life before
    // hurting it again.
    for (const auto& m : Hero::monsters(h))
        if (m->isAlive() && m->getPosition().distance(at) <= R)
            Hero::hurt(h, *m, 2, damage, "");
}

// Whether a monster walks the way a shot at bearing `a` flies.
bool sameWay(const std::string& walk, double a)
{
    // Bearings count from straight up, positive to the right, so 0 is up, 90 right and 180 or -180
    // down. A shot at 120 flies down and right: it goes the way of a monster walking Down or
    // Right, and against one walking Up or Left.
    if (walk == Monster::MoveDirection::Down)
        return std::abs(a) >= 90;
    if (walk == Monster::MoveDirection::Up)
        return std::abs(a) < 90;
    if (walk == Monster::MoveDirection::Left)
        return a < 0;
    if (walk == Monster::MoveDirection::Right)
        return a >= 0;
    // An unknown direction counts as walking against the shot, so pushTick moves that monster
    // back.
    return false;
}

// One push shot's flight: who it already pushed and which obstacles it already struck.
struct PushShot {
    // Weak, because the scheduled tick owns this struct. The flight may end and free the node
    // while the tick still exists.
    std::weak_ptr<engine::Node> node;
    Hero::HostWeak host;
    // Used for blocks only. Monsters and units are struck through Hero::strike, which is given a
    // slot and a rate instead of a figure.
    double damage = 0;
    double angle = 0;
    // The scaled height of the harpoon picture. It stays 0 when the effect is missing, and targets
    // are then tested with their plain rectangles.
    float height = 0;
    std::string effect;
    // Monsters are remembered by UUID, units and blocks by address. The addresses are only
    // compared, never followed.
    std::set<int> monsters;
    std::set<const void*> units, blocks;
};

void pushTick(const std::shared_ptr<PushShot>& s)
{
    auto n = s->node.lock();
    if (!n)
        return;
    const engine::Vec2 p = n->getPosition();
    // Leaving the screen ends the flight before the move has run its full length. The local strong
    // pointer keeps the node valid during its own removal.
    if (!Hero::onScreen(p)) {
        Hero::remove(n);
        return;
    }
    auto h = Hero::alive(s->host);
    // When the tower dies, the harpoon flies on to the end of its move but strikes nothing more.
    if (!h)
        return;
    const double half = Global::gridWidth / 2.0;
    // The shot is tested as a single point, so its height is added to the target instead. A
    // rectangle from y 100 to 160 with a shot 40 high becomes 80 to 180.
    auto grown = [&s](engine::Rect r) {
        r.origin.y -= s->height / 2;
        r.size.height += s->height;
        return r;
    };
    if (h->getAttackFlag() == AttackFlagArena) {
        for (const auto& u : Hero::liveUnits(*h)) {
            if (s->units.count(u.get()) || !grown(u->getRect()).containsPoint(p))
                continue;
            // The arena unit's push back comes with the arena's own walk.
            if (Hero::strike(*h, *u, s->effect, 3, 1, 1).survived())
                s->units.insert(u.get());
        }
    } else {
        for (const auto& m : Hero::monsters(*h)) {
            // Ticks come faster than the shot may leave a rectangle, so the list keeps one monster
            // from being pushed again on each of them.
            if (!m->isAlive() || s->monsters.count(m->UUID) || !grown(m->getRect()).containsPoint(p))
                continue;
            // A dodged or dying one stays off the list: the shot may catch it at a later tick.
            if (!Hero::strike(*h, *m, s->effect, 3, 1, 1).survived())
                continue;
            s->monsters.insert(m->UUID);
            // Both branches push along the shot: a monster walking its way is moved on, one coming
            // against it is moved back, each by half a cell.
            if (sameWay(m->GetMoveDirection(), s->angle))
                m->moveForward(half);
            else
                m->moveBack(half);
        }
    }
    // Blocks are gathered first and struck afterwards, so the linked list is not being walked
    // while an attack may change it. They are tested with their own rectangle, without the shot's
    // height.
    std::vector<BlockPtr> blocks;
    for (auto b = BlockMng::blockList.first(); b; b = b->mNext)
        if (b->mValue && !s->blocks.count(b->mValue.get()) && b->mValue->getRect().containsPoint(p))
            blocks.push_back(b->mValue);
    // A block is remembered only when attackBlock answers false. From then on this shot passes
    // over it.
    for (const auto& b : blocks)
        if (!BlockMng::attackBlock(b, s->damage, 3, s->effect, h.get()))
            s->blocks.insert(b.get());
}

class Green : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;

    void triggerSkillAttack() override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
        if (!skill)
            return;
        const auto aimed = h->getTargetWorldPosition();
        if (!aimed)
            return;
        const engine::Vec2 P = *aimed;
        const int flag = h->getAttackFlag();
        // Flag, target and the damage D are taken at the shot, so a change of target during the
        // flight does not redirect the arrow.
        const TowerTarget target = h->getTarget();
        const double D = h->getDamage(1, 2);
        std::weak_ptr<Block> block = target.block;
        std::weak_ptr<TowerHost> unit = target.tower;
        Hero::fireEffect(
            skill->getBulletEffect(), h->getWayOut1(2), P, skill->getBulletSpeed(), true,
            [weak = weakHost(), flag, uuid = target.monsterUUID, block, unit, P, D] {
                auto h = Hero::alive(weak);
                TowerSkill* skill = h ? h->getTriggerSkill() : nullptr;
                if (!skill)
                    return;
                const std::string& effect = skill->getMonsterHitedEffect();
                if (flag == AttackFlagMonster) {
                    auto m = Hero::liveMonster(uuid);
                    if (!m) {
                        // If the monster is gone, the arrow looks for another one around the aimed
                        // point, and the tower's target moves to it as well.
                        m = Hero::retarget(P, h->getIsRanged(2));
                        if (m)
                            h->setTarget(TowerTarget::ofMonster(m->UUID));
                    }
                    if (!m || !m->mDisplay)
                        return;
                    // The position is read before the strike, since a killed monster may no longer
                    // stand anywhere useful when the splash needs its centre.
                    const engine::Vec2 Q = m->getPosition();
                    const auto a = Hero::strike(*h, *m, effect, 2, 1, 1);
                    if (a.died())
                        h->setTarget({});
                    else if (a.survived())
                        Hero::buff(skill, *h, m);
                    // The splash also follows a killing blow, centred where the victim stood.
                    splash(*h, *skill, Q, a.damage);
                } else if (flag == AttackFlagBlock) {
                    auto b = block.lock();
                    if (b && BlockMng::attackBlock(b, D, 2, effect, h.get()))
                        h->setTarget({});
                } else if (flag == AttackFlagArena) {
                    auto u = unit.lock();
                    if (!u || u->getDieFlag())
                        return;
                    const engine::Vec2 Q = u->getPosition();
                    const auto a = Hero::strike(*h, *u, effect, 2, 1, 1);
                    if (a.died())
                        h->setTarget({});
                    else
                        Hero::buff(skill, *h, *u);
                    // A strike on a unit reports a damage of 0, so the splash works from D,
                    // measured at launch.
                    splash(*h, *skill, Q, D);
                }
            },
            static_cast<float>(h->getScaleFactor()));
    }

    void skillAttack(int) override
    {
        auto h = host();
        TowerSkill* skill = h ? h->getSkill() : nullptr;
        if (!skill)
            return;
        const auto aimed = h->getTargetWorldPosition();
        if (!aimed)
            return;
        const double D = h->getDamage(1, 3);
        const engine::Vec2 M = h->getWayOut1(3);
        // The bearing is taken from the tower's position while the shot starts at M, so the path
        // is the line from tower to target shifted to the muzzle.
        const double a = Global::countAngleForUp(h->getWorldPosition(), *aimed);
        const double H = Global::realSize.height;
        const double rad = a * M_PI / 180.0;
        // V is one screen height long. With H 640, a bearing of 0 gives (0, 640) and a bearing of
        // 90 gives (640, 0).
        const engine::Vec2 V{static_cast<float>(H * std::sin(rad)), static_cast<float>(H * std::cos(rad))};
        const std::string& effect = skill->getMonsterHitedEffect();
        const float scale = static_cast<float>(h->getScaleFactor());
        switch (skill->getSkillFamily()) {
        case 0: {
            if (!BulletLayer::mInstance)
                return;
            auto s = std::make_shared<PushShot>();
            s->host = weakHost();
            s->damage = D;
            s->angle = a;
            s->effect = effect;
            auto node = Hero::container(M);
            s->node = node;
            if (auto harpoon = Hero::effectOn(node, skill->getBulletEffect(), scale)) {
                harpoon->setRotation(static_cast<float>(a));
                s->height = harpoon->getContentSize().height * harpoon->getScaleY();
            }
            std::weak_ptr<engine::Node> weak = node;
            // The bullet speed is seconds per cell: 640 over 80-wide cells is 8 cells, which at
            // 0.05 take 0.4 seconds. The callback holds the node weakly because the node owns the
            // action that owns it.
            Hero::moveTo(node, {M.x + V.x, M.y + V.y}, static_cast<float>(H / Global::gridWidth * skill->getBulletSpeed()),
                         [weak] {
                             if (auto n = weak.lock())
                                 Hero::remove(n);
                         });
            // The tick owns the shot's state and the state holds the node weakly, so the two do
            // not keep each other alive.
            Hero::every(node, 0.05f, [s](float) { pushTick(s); });
            break;
        }
        case 1: {
            if (auto line = Hero::flash(M, skill->getBulletEffect())) {
                // Anchoring at the bottom centre makes the line turn about the muzzle and grow
                // away from it. Doubling scaleY changes the picture only, as the hits below are
                // measured on the segment from M to E.
                line->setAnchorPoint({0.5f, 0});
                line->setRotation(static_cast<float>(a));
                line->setScaleX(scale);
                line->setScaleY(line->getScaleY() * 2);
            }
            const engine::Vec2 E{M.x + V.x, M.y + V.y};
            if (h->getAttackFlag() == AttackFlagArena) {
                for (const auto& u : Hero::liveUnits(*h))
                    if (pSegmentIntersectRect(M, E, u->getRect()))
                        Hero::hurt(*h, *u, 3, D, effect);
            } else {
                // Everyone on the line takes the same D in a single pass, with no buff and no
                // change to the tower's target.
                for (const auto& m : Hero::monsters(*h))
                    if (m->isAlive() && pSegmentIntersectRect(M, E, m->getRect()))
                        Hero::hurt(*h, *m, 3, D, effect);
            }
            // Gathered before striking for the same reason as in pushTick. Here a block must also
            // say that it can be attacked.
            std::vector<BlockPtr> blocks;
            for (auto b = BlockMng::blockList.first(); b; b = b->mNext)
                if (b->mValue && b->mValue->getCanBeAttacked() && pSegmentIntersectRect(M, E, b->mValue->getRect()))
                    blocks.push_back(b->mValue);
            for (const auto& b : blocks)
                BlockMng::attackBlock(b, D, 3, effect, h.get());
            break;
        }
        default:
            // The patch wants the host's target point, not the world position checked above.
            // Without one, nothing is laid.
            if (const auto P = h->getTargetPt())
                RoadSkill::damageRoadPlayEffect(skill->getAfterSkill(), *P, h);
            break;
        }
    }

    void normalSkillAttack(int) override
    {
        auto h = host();
        if (!h || !h->getNormalSkill())
            return;
        // The landing passes no buff rule or options of its own, so the helper's defaults apply.
        if (const auto aimed = h->getTargetWorldPosition())
            Hero::fireNormalBullet(h, *aimed, [](const TowerHostPtr& h, TowerSkill& skill, const Hero::NormalShot& shot) {
                Hero::landNormalBlow(h, skill, shot);
            });
    }
};

}  // namespace

TowerCharacterPtr createGreenTower(const TowerHostPtr& host) { return std::make_shared<Green>(host); }
