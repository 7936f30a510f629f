// The registry's strikes that fly over the map: power beams to the towers, the struck body that
// spins away, and the lightning bolt.
#include "Tower/TowerMng.hpp"

#include "Block/BlockMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "battle/BulletLayer.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"

#include <cmath>
#include <set>
#include <vector>

namespace TowerMng {
namespace {

constexpr const char* kFlyKey = "flyOutHits";

// Copies the registry's list into strong pointers, so a callee that sells or removes a tower can't
// break the caller's loop or free the tower under it.
std::vector<TowerPtr> standing()
{
    std::vector<TowerPtr> out;
    for (auto n = towers.first(); n; n = n->mNext)
        if (n->mValue)
            out.push_back(n->mValue);
    return out;
}

// A beam effect on a holder at `from` (layer point), pointing at `to` and stretched to reach it.
engine::NodePtr beamHolder(const std::string& effectId, engine::Vec2 from, engine::Vec2 to, float scaleX)
{
    auto holder = engine::Node::create();
    holder->setPosition(from);
    if (Global::hasEffect(effectId))
        if (auto effect = Global::createCCSEffect(effectId)) {
            // The bottom centre becomes the anchor, so the stretch below grows the art from `from`
            // towards `to`, not both ways from its middle.
            effect->armature()->setAnchorPoint({0.5f, 0.f});
            holder->addChild(effect->armature());
        }
    holder->setRotation(static_cast<float>(Global::countAngleForUp(from, to)));
    holder->setScaleX(scaleX);
    // The art counts as one grid width long: with a grid width of 80, a distance of 240 gives a
    // scale of 3. Without the effect the holder stays empty but can still carry a timer.
    holder->setScaleY(from.distance(to) / Global::gridWidth);
    return holder;
}

// Stops the armatures among the direct children, takes the holder off the bullet layer's books,
// then detaches it if it still has a parent. Callers pass a locked pointer, which keeps the holder
// alive until this returns.
void removeHolder(const engine::NodePtr& holder)
{
    for (const auto& child : holder->getChildren())
        if (auto a = std::dynamic_pointer_cast<engine::Armature>(child))
            a->getAnimation().stop();
    BulletLayer::removeChild(holder);
    if (holder->getParent())
        holder->removeFromParent();
}

void powerBeam(const TowerPtr& tower, double gain, const std::string& lineEffect, engine::Vec2 start, double delay,
               const std::string& hitEffect)
{
    const auto from = BulletLayer::mInstance->convertToNodeSpace(start);
    auto holder = beamHolder(lineEffect, from, tower->getWorldPosition(), 1);
    BulletLayer::addChild(holder, BulletLayer::kTagContainer);
    // Both captures are weak. The holder owns the timer, so a strong pointer to itself would keep
    // it alive for good, and the tower may go before the beam lands.
    std::weak_ptr<Tower> weakTower = tower;
    std::weak_ptr<engine::Node> weakHolder = holder;
    holder->scheduleOnce(
        [weakTower, weakHolder, gain, hitEffect](float) {
            // A tower that is gone or marked deleted gets no power, but the beam is still taken
            // down below.
            if (auto t = weakTower.lock(); t && !t->mDeleted) {
                t->increasePowerWithBar(gain);
                if (!hitEffect.empty())
                    t->playHitAnimation(hitEffect);
            }
            if (auto h = weakHolder.lock())
                removeHolder(h);
        },
        static_cast<float>(delay), "powerBeam");
}

// A host that is a tower is held weakly, so a late timer finds it gone; any other host must outlive
// what it started.
struct HostRef {
    // `weak` is filled for towers alone; `raw` is what get() returns for other hosts. `isTower`
    // tells an expired tower from a host that had no weak pointer to begin with.
    std::weak_ptr<TowerHost> weak;
    TowerHost* raw = nullptr;
    bool isTower = false;

    explicit HostRef(TowerHost& host) : raw(&host)
    {
        if (auto* t = dynamic_cast<Tower*>(&host)) {
            weak = t->shared_from_this();
            isTower = true;
        }
    }
    // The host, or null once a tower host is gone; `keep` holds it for the call.
    TowerHost* get(std::shared_ptr<TowerHost>& keep) const
    {
        if (!isTower)
            return raw;
        keep = weak.lock();
        return keep.get();
    }
};

}  // namespace

// Gives towers of level 3 and up a share of their own maximum power, optionally limited to one
// attack type. Towers marked for sale or deleted are passed over.
void addPowerToTowers(double percent, std::optional<int> attackType, const std::string& lineEffect,
                      std::optional<engine::Vec2> start, std::optional<double> delay, const std::string& hitEffect)
{
    for (const auto& t : standing()) {
        if (t->getLevel() < 3 || t->getReadyToSell() || t->mDeleted)
            continue;
        if (attackType && t->getAtkType() != *attackType)
            continue;
        // The share is a percentage: 20 percent of a maximum of 100 adds 20.
        const double gain = percent / 100 * t->getMaxPower();
        // A beam needs its art name, a start point and the bullet layer. If one is missing, the
        // power and the hit effect come at once and the delay is ignored.
        if (lineEffect.empty() || !start || !BulletLayer::mInstance) {
            t->increasePowerWithBar(gain);
            if (!hitEffect.empty())
                t->playHitAnimation(hitEffect);
            continue;
        }
        powerBeam(t, gain, lineEffect, *start, delay.value_or(0.2), hitEffect);
    }
}

// Builds a spinning copy of the struck body at `point` and sends it away from the host. A timer on
// the moving holder strikes the monsters and blocks it passes, once per flight. The end of the
// move removes the holder, and the timer ends with it.
void targetFlyOut(TowerHost& host, const TowerSkill& skill, const std::string& armatureFile,
                  const std::string& armatureName, double damage, engine::Vec2 point, float scale, int kind,
                  const std::string& effect)
{
    if (!BulletLayer::mInstance)
        return;
    const double perHit = damage * skill.getMonsterHitDamage();
    const int slot = skill.getSkillType();
    const std::string hitEffect = skill.getMonsterHitedEffect();

    // The armature file has to be registered before an armature can be created from it by name.
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(armatureFile);
    auto body = engine::Armature::create(armatureName);
    if (kind == 1) {
        body->getAnimation().play("MoveL");
        body->setPositionY(body->getPositionY() - body->getContentSize().height / 2);
    } else {
        body->getAnimation().play("Idle");
    }
    // Starting a movement and stopping it at once leaves the body frozen in that pose while it
    // flies.
    body->getAnimation().stop();
    const float h = body->getContentSize().height * scale;

    auto holder = engine::Node::create();
    holder->setPosition(point);
    body->setScale(scale);
    holder->addChild(body);
    // The heading runs from the host through the point of impact, so the body leaves on the far
    // side.
    const double angle = Global::countAngleForUp(host.getWorldPosition(), point);
    if (Global::hasEffect(effect))
        if (auto e = Global::createCCSEffect(effect)) {
            e->armature()->setRotation(static_cast<float>(angle));
            holder->addChild(e->armature());
        }
    BulletLayer::addChild(holder, BulletLayer::kTagContainer);

    // Straight off the screen, whatever the screen's height.
    const double H = Global::realSize.height;
    const double rad = angle * M_PI / 180.0;
    // Angles count clockwise from straight up, hence sine for x and cosine for y: 0 gives (0, H)
    // and 90 gives (H, 0).
    const engine::Vec2 delta{static_cast<float>(H * std::sin(rad)), static_cast<float>(H * std::cos(rad))};
    // The skill's bullet speed acts as seconds per grid width, so a larger value flies slower.
    // With H 640, a grid width of 80 and a speed of 0.05, the flight takes 8 * 0.05 = 0.4 seconds.
    const float seconds = static_cast<float>(delta.length() / Global::gridWidth * skill.getBulletSpeed());
    std::weak_ptr<engine::Node> weakHolder = holder;
    holder->runAction(engine::Sequence::create({engine::MoveBy::create(seconds, delta), engine::CallFunc::create([weakHolder] {
                                                    if (auto hd = weakHolder.lock())
                                                        removeHolder(hd);
                                                })}));
    // The spin runs on the body and the move on the holder, so the effect beside the body keeps
    // its heading.
    body->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.1f, 360)));

    // The sets are shared so that what was struck in one tick is remembered in the next, even if
    // the scheduler copies the callback.
    auto hitMonsters = std::make_shared<std::set<int>>();
    auto hitBlocks = std::make_shared<std::set<const Block*>>();
    const HostRef ref(host);
    holder->schedule(
        [weakHolder, ref, hitMonsters, hitBlocks, perHit, slot, hitEffect, h](float) {
            auto hd = weakHolder.lock();
            std::shared_ptr<TowerHost> keep;
            TowerHost* striker = ref.get(keep);
            if (!hd || !striker)
                return;
            const auto p = hd->getPosition();
            const auto& link = monsterLink;
            // The hooks may be unset; then monsters are passed over and blocks are still struck.
            // The UUIDs come as a separate list, so a strike that kills a monster doesn't upset
            // the loop.
            if (link.liveMonsters && link.rect && link.beAttackByHurt)
                for (int uuid : link.liveMonsters()) {
                    if (hitMonsters->count(uuid))
                        continue;
                    auto box = link.rect(uuid);
                    if (!box)
                        continue;
                    // Taller by the body's height, so a body passing just over a head still hits.
                    box->origin.y -= h / 2;
                    // With h = 40, a box from y 100 to 160 becomes 80 to 180: half the body's
                    // height is added at both ends.
                    box->size.height += h;
                    if (!box->containsPoint(p))
                        continue;
                    // Marked before the strike, so the monster stays out of later ticks whatever
                    // the strike leads to.
                    hitMonsters->insert(uuid);
                    link.beAttackByHurt(uuid, *striker, slot, perHit, hitEffect);
                }
            // Blocks are gathered first and struck afterwards, because an attack may take a block
            // out of the list being walked. The strong pointers hold them meanwhile.
            std::vector<BlockPtr> blocks;
            for (auto n = BlockMng::blockList.first(); n; n = n->mNext)
                if (n->mValue && !hitBlocks->count(n->mValue.get()) && n->mValue->getRect().containsPoint(p))
                    blocks.push_back(n->mValue);
            for (const auto& b : blocks) {
                hitBlocks->insert(b.get());
                BlockMng::attackBlock(b, perHit, slot, hitEffect, striker);
            }
        },
        kFlyKey, 0.1f);
}

namespace {

// The caller's handle for taking a bolt down early. It holds the holder weakly, so clear() does
// nothing once the strike has removed it.
class Bolt : public Thunder {
public:
    explicit Bolt(engine::NodePtr holder) : holder_(std::move(holder)) {}
    void clear() override
    {
        if (auto h = holder_.lock())
            removeHolder(h);
    }

private:
    std::weak_ptr<engine::Node> holder_;
};

}  // namespace

// Stretches a lightning effect from `from` to `to` and strikes the target at the effect's first
// movement event after its start. The returned handle can clear the bolt before that.
std::shared_ptr<Thunder> thunderAttack(engine::Vec2 from, engine::Vec2 to, const std::string& effect, TowerHost& host,
                                       const TowerTarget& target, int slot, const std::string& hitEffect,
                                       int damageMode, const MonsterCallback& onMonster, const BlockCallback& onBlock)
{
    // The attack flag is read now and the target is copied into the strike, so both still belong
    // together if the host turns to something else before the bolt lands.
    const int flag = host.getAttackFlag();
    auto holder = engine::Node::create();
    holder->setPosition(from);
    holder->setRotation(static_cast<float>(Global::countAngleForUp(from, to)));
    holder->setScaleX(static_cast<float>(host.getScaleFactor()));
    holder->setScaleY(from.distance(to) / Global::gridWidth);
    auto bolt = std::make_shared<Bolt>(holder);
    if (BulletLayer::mInstance)
        BulletLayer::addChild(holder, BulletLayer::kTagContainer);
    const HostRef ref(host);
    std::weak_ptr<engine::Node> weakHolder = holder;
    auto strike = [ref, flag, target, slot, hitEffect, damageMode, onMonster, onBlock, weakHolder] {
        // The holder doubles as the once-only mark. The first strike removes it, so a further
        // movement event finds it gone and does no second damage.
        auto hd = weakHolder.lock();
        if (!hd)
            return;
        std::shared_ptr<TowerHost> keep;
        if (TowerHost* striker = ref.get(keep))
            towerAttackTarget(*striker, flag, target, std::nullopt, 1, slot, hitEffect, damageMode, onMonster,
                              onBlock);
        // Runs even when the tower host is gone, so its bolt doesn't stay on the map.
        removeHolder(hd);
    };
    Global::EffectArmaturePtr e;
    if (Global::hasEffect(effect))
        e = Global::createCCSEffect(effect, {}, [strike](engine::Armature& a, engine::MovementEventType type,
                                                         const std::string&) {
            if (type == engine::MovementEventType::Start)
                return;
            // The strike removes the holder and with it this armature, whose callback is still
            // running; the extra reference keeps it alive until the callback ends.
            auto keep = a.shared_from_this();
            strike();
        });
    // An effect without movements would send no event, so it is handled like missing art.
    if (e && e->armature()->getAnimation().getMovementCount() > 0) {
        e->armature()->setAnchorPoint({0.5f, 0.f});
        holder->addChild(e->armature());
    } else {
        // Without the bolt's art the strike comes at once.
        strike();
    }
    return bolt;
}

}  // namespace TowerMng
