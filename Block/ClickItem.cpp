// Tapped kill items: power to the top-level towers, protection for every tower, fever time or
// points, or a battle tool for free; beams carry an effect from the item to where it lands.
#include "Block/ItemBlock.hpp"
#include "Tower/TowerMng.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/Fever.hpp"
#include "battle/ToolManager.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "engine/Actions.hpp"
#include "guide/GuildHelper.hpp"

#include <algorithm>

namespace {

// A holder at `from` on the projectile layer carrying the beam effect, turned to `to` and
// stretched to reach it; `landed` runs once after `seconds` unless the layer is reset first.
void runBeam(const std::string& effectId, engine::Vec2 from, engine::Vec2 to, double seconds, bool shrink,
             std::function<void()> landed)
{
    auto holder = engine::Node::create();
    holder->setPosition(from);
    if (auto effect = Global::createCCSEffect(effectId)) {
        effect->armature()->setAnchorPoint({0.5f, 0.f});
        holder->addChild(effect->armature());
    }
    holder->setRotation(static_cast<float>(Global::countAngleForUp(from, to)));
    // The scale is the distance in cell widths, so a target three cells away stretches the effect
    // to three times its height. Only Y is scaled, and the anchor at the bottom middle keeps the
    // beam's foot on the item.
    const float length = from.distance(to) / Global::gridWidth;
    holder->setScaleY(length);
    const auto t = static_cast<float>(seconds);
    // The beam closes to zero width in its last 0.1 s and keeps its length. At 0.3 s it waits 0.2
    // s first; the max() stops a shorter beam from asking for a negative delay.
    if (shrink)
        holder->runAction(engine::Sequence::create(
            {engine::DelayTime::create(std::max(0.f, t - 0.1f)), engine::ScaleTo::create(0.1f, 0.f, length)}));
    BulletLayer::addChild(holder, BulletLayer::kTagContainer);
    // The holder owns the scheduled callback, so a strong pointer inside it would make the holder
    // keep itself alive.
    std::weak_ptr<engine::Node> weak = holder;
    holder->scheduleOnce(
        [weak, landed = std::move(landed)](float) {
            if (auto h = weak.lock())
                BulletLayer::removeChild(h);
            landed();
        },
        t, "beam");
}

void protect(Tower& tower, const Global::KillPropCsvRecord& row)
{
    tower.propChange(row.ID, "immunity", 0, row.EffectData, 1, row.UseEffect, "");
    tower.disperseDebuff("");
}

engine::NodePtr feverCircle() { return Fever::main ? Fever::main->outlet("FeverCircle") : nullptr; }

}  // namespace

// A missing line time becomes 0.3 s, and a set one is raised to at least 0.2 s so that the closing
// 0.1 s has something to follow: 0.05 gives 0.2, and 0.5 stays 0.5.
double ClickItem::feverBeamTime(double lineTime) { return std::max(lineTime > 0 ? lineTime : 0.3, 0.2); }

// No lower limit here, because protection beams are run without the closing shrink.
double ClickItem::protectBeamTime(double lineTime) { return lineTime > 0 ? lineTime : 0.3; }

void ClickItem::onAppear()
{
    openParachute("Ex_LevelA_Parachute_2ob_Act");
    hangPicture();
    startFall();
}

ItemBlock::Touch ClickItem::onTouch(const std::string& phase, float, float)
{
    // The first touch already uses the item up, so the later phases of the same touch have no work
    // here.
    if (phase != "began" || refusing())
        return Touch::Refused;
    // The fall is stopped before the position is read, so the beams start from the spot where the
    // item was tapped.
    sprite->stopActionByTag(kFallTag);
    touchBeginPos = sprite->getPosition();
    GuildHelper::sendGuildMessage("UserToolsFinish");
    onUsed(nullptr);
    return Touch::Used;
}

engine::Vec2 ClickItem::rootOnWorld() const
{
    if (!sprite)
        return {};
    auto parent = sprite->getParent();
    return parent ? parent->convertToWorldSpace(sprite->getPosition()) : sprite->getPosition();
}

void ClickItem::feverBeam(std::function<void()> landed)
{
    auto circle = feverCircle();
    // With no beam art, no fever button or no projectile layer the effect is applied at once, so a
    // missing picture does not cost the player the reward.
    if (csvData.LineEffect.empty() || !circle || !BulletLayer::mInstance) {
        landed();
        return;
    }
    const auto from = BulletLayer::mInstance->convertToNodeSpace(rootOnWorld());
    const auto to = BulletLayer::mInstance->convertToNodeSpace(circle->convertToWorldSpaceAR({0, 0}));
    runBeam(csvData.LineEffect, from, to, feverBeamTime(csvData.LineTime), true, std::move(landed));
}

void ClickItem::protectBeam(const TowerPtr& tower)
{
    // The beam holds its tower weakly: one sold or removed before it lands is passed by.
    std::weak_ptr<Tower> weak = tower;
    // The row is captured as a copy because onUsed() goes on to onDisappear(), and the item may be
    // gone before the beam lands.
    auto land = [weak, row = csvData] {
        auto t = weak.lock();
        if (!t || t->mDeleted || !TowerMng::towers.find(t))
            return;
        protect(*t, row);
    };
    if (csvData.LineEffect.empty() || !BulletLayer::mInstance) {
        land();
        return;
    }
    const auto p = tower->getPosition();
    const auto from = BulletLayer::mInstance->convertToNodeSpace(rootOnWorld());
    // Tower positions are in map coordinates; diffX and diffY shift them to world coordinates
    // before both ends are converted to the projectile layer that holds the beam.
    const auto to = BulletLayer::mInstance->convertToNodeSpace({p.x + Global::diffX, p.y + Global::diffY});
    runBeam(csvData.LineEffect, from, to, protectBeamTime(csvData.LineTime), false, std::move(land));
}

void ClickItem::onUsed(const GridPtr&)
{
    const auto& type = csvData.EffectType;
    const double value = csvData.EffectData;
    if (type == "Power") {
        // An empty attackType stands for all towers. A target type outside the three known ones
        // clears `known`, so no power is given, though the item is still used up below.
        std::optional<int> attackType;
        bool known = true;
        if (csvData.TargetType == "PTower")
            attackType = 1;
        else if (csvData.TargetType == "MTower")
            attackType = 2;
        else if (csvData.TargetType != "All")
            known = false;
        if (known)
            TowerMng::addPowerToTowers(value, attackType, csvData.LineEffect, rootOnWorld(),
                                       csvData.LineTime > 0 ? std::optional<double>(csvData.LineTime) : std::nullopt,
                                       csvData.UseEffect);
    } else if (type == "Fever") {
        // Only the number is captured, so the bonus can still be paid after the item itself has
        // been destroyed.
        feverBeam([value] { Fever::addFeverBonusTime(value); });
    } else if (type == "Vimble") {
        if (auto circle = feverCircle(); circle && circle->getParent()) {
            if (auto burst = Global::createCCSEffect("eff_ui_fever_botton03", {}, Global::removeWhenPlayed())) {
                burst->armature()->setPosition(circle->getPosition());
                circle->getParent()->addChild(burst->armature());
            }
        }
        feverBeam([value] { Fever::inscreaseByValue(value); });
    } else if (type == "Deceleration") {
        ToolManager::useToolFree(1);
    } else if (type == "Frozen") {
        ToolManager::useToolFree(2);
    } else if (type == "Protect") {
        // The towers are gathered before any beam starts, because protectBeam() may apply its
        // effect at once and the linked list should not be walked meanwhile.
        std::vector<TowerPtr> all;
        for (auto n = TowerMng::towers.first(); n; n = n->mNext)
            if (n->mValue)
                all.push_back(n->mValue);
        for (const auto& t : all)
            protectBeam(t);
    }
    onDisappear();
}

void ClickItem::onDisappear()
{
    // Without a click effect there is no animation whose end could remove the item, so it is
    // destroyed straight away.
    if (csvData.ClickEffect.empty() || !sprite) {
        onDestroy();
        return;
    }
    bAppearing = true;
    std::weak_ptr<ItemBlock> weak = weak_from_this();
    auto effect = Global::createCCSEffect(
        csvData.ClickEffect, {}, [weak](engine::Armature& a, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            // Taking the armature off its parent may release the last reference to it while its
            // own callback is still running, so a local one is held.
            auto keep = a.shared_from_this();
            a.getAnimation().stop();
            if (a.getParent())
                a.removeFromParent();
            if (auto self = weak.lock())
                self->onDestroy();
        });
    // The callback that would destroy the item does not run when the art fails to load, so the
    // item is destroyed here instead.
    if (!effect) {
        onDestroy();
        return;
    }
    const auto size = sprite->getContentSize();
    effect->armature()->setPosition({size.width / 2, size.height / 2});
    sprite->addChild(effect->armature());
}
