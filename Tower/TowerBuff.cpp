/*
 * Keeps a tower's timed buffs and debuffs, and turns each one into host stat changes, stop flags,
 * hook calls and on-screen effects. propChange stores an entry by id and applies it; buffUpdate
 * counts it down, and endEntry reverses it, erases it and takes its effects off. Entries are keyed
 * by id but marks by property, so entries with the same property share one front mark, while a
 * back effect belongs to its own entry. Whatever apply does for a property, reverse has to undo
 * with the same value, so the two branch chains must be edited together.
 */
#include "Tower/TowerBuff.hpp"

#include "Tower/UnitPresentation.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Halted looks are added to the host under these tags and later removed by tag, since no pointer
// to them is kept. The tags differ so that ending a freeze leaves a snowman look in place, and the
// reverse.
constexpr int kFreezeTag = 107;
constexpr int kSnowmanTag = 109;
// In seconds, restarted by every addStopFlag.
constexpr double kStopSafety = 5;
// Ticks of 0.1 s leave float dust: a 2 s entry must end on its 20th tick.
constexpr double kTimeEps = 1e-9;
const char* const kSnowmanLook = "eff_cherry_Inscription_Pig";
const char* const kSnowballTap = "Level4_M_Snowball_02";
const char* const kRipple = "eff_Course_Ripple";
const char* const kRippleFile = "Eff/UI/eff_Course_Ripple/eff_Course_Ripple.ExportJson";

// Properties whose calls hang no mark: their look is their own.
bool hangsNoMark(const std::string& prop)
{
    static const char* const names[] = {"Morph", "MorphCrit", "MorphBoom", "SavingPot", "Freeze", "Snowman"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return prop == n; });
}

// Must name the same properties as the stat branches of apply. One missing here would be skipped
// when allBuffEffect adds the stats again.
bool isStatProp(const std::string& prop)
{
    static const char* const names[] = {"pAtt", "mAtt", "crit", "hit", "speed", "PDefence", "MDefence",
                                        "SlowByPercentNoColor", "SlowByPercent", "Squash"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return prop == n; });
}

// A halted effect for a sustained look (freeze, snowman); none when the id has no row.
engine::ArmaturePtr haltedEffect(const UnitPresentation& shows, const std::string& id)
{
    if (!Global::hasEffect(id))
        return nullptr;
    auto e = shows.effect(id);
    if (!e)
        return nullptr;
    e->armature()->getAnimation().stop();
    return e->armature();
}

}  // namespace

// Every hook is optional and is tested before it is called. Without the cell size hooks, the
// global grid size is used.
TowerBuff::TowerBuff(TowerHost& host, TowerBuffHooks hooks) : host_(host), hooks_(std::move(hooks)) {}

std::unique_ptr<TowerBuff> createTowerBuff(TowerHost& host, TowerBuffHooks hooks)
{
    return std::make_unique<TowerBuff>(host, std::move(hooks));
}

// Maps slots 1 to 5 to places around the centre: 0, 1, -1, 2, -2. Even slots go to the positive
// side, odd ones to the negative.
int TowerBuff::slotOffset(int slot)
{
    if (slot <= 1)
        return 0;
    // Integer division rounds up here: slot 4 gives 4 / 2 = 2, and slot 5 gives 5 / 2 = 2, which
    // is then negated.
    const int steps = (slot - 1 + 1) / 2;  // ceil((slot - 1) / 2)
    return slot % 2 == 0 ? steps : -steps;
}

// A new id is stored and applied. A known id called with stack 1 adds its value to the old one,
// while any other stack only sets the time again and ignores the new value. The stored property,
// effect and interval of a known id are never replaced.
void TowerBuff::propChange(const std::string& id, const std::string& prop, double value, double seconds, int stack,
                           const std::string& effect, const std::string& backEffect, std::optional<double> interval)
{
    auto it = entries_.find(id);
    if (it == entries_.end()) {
        Entry e;
        e.id = id;
        e.prop = prop;
        e.effect = effect;
        e.time = seconds;
        e.value = value;
        e.interval = interval;
        it = entries_.emplace(id, std::move(e)).first;
        if (prop == "Burn")
            ++burns_;
        // Applied through the stored entry, not the local one, because apply writes the snowman
        // fields back into it.
        apply(it->second);
    } else if (stack == 1) {
        Entry& e = it->second;
        // Once the stack has reached 3 the value stops growing and only the time is renewed.
        if (e.stack >= 3) {
            e.time = seconds;
        } else {
            // The old value must be taken back before it changes, or the host would keep part of
            // it for good. With 0.1 stored and 0.1 added, 0.1 is removed and then 0.2 is applied.
            // The time is set before apply because a snowman derives its rescue step from it.
            reverse(e);
            ++e.stack;
            e.time = seconds;
            e.value += value;
            apply(e);
        }
    } else {
        it->second.time = seconds;
    }
    // Marks only show: they come from the host's presentation.
    if (!hangsNoMark(prop))
        hangMarks(it->second, effect, backEffect);
}

// With statsOnly set, only the stat calls run: no tint, squash, stop flag or look. A property
// without a branch, such as Burn, changes nothing here and lives only as a timed entry.
void TowerBuff::apply(Entry& e, bool statsOnly)
{
    const std::string& p = e.prop;
    const double v = e.value;
    if (p == "pAtt") host_.increasePAttByPer(v);
    else if (p == "mAtt") host_.increaseMAttByPer(v);
    else if (p == "crit") host_.increaseCritByPer(v);
    else if (p == "hit") host_.increaseHitByPer(v);
    else if (p == "speed" || p == "SlowByPercentNoColor") host_.increaseSpeedByPer(v);
    else if (p == "PDefence") host_.increasePDefByPer(v);
    else if (p == "MDefence") host_.increaseMDefByPer(v);
    else if (p == "SlowByPercent") {
        if (!statsOnly && hooks_.setColor)
            hooks_.setColor(77, 77, 255, 128);
        host_.increaseSpeedByPer(v);
    } else if (p == "Squash") {
        host_.increaseSpeedByPer(v);
        if (!statsOnly && hooks_.squash)
            hooks_.squash(true);
    }
    if (statsOnly)
        return;

    auto stop = [this] { if (hooks_.stopActions) hooks_.stopActions(); };
    if (p == "Dizzy") {
        stop();
        addStopFlag();
        if (hooks_.dizzy) hooks_.dizzy();
    } else if (p == "Fear") {
        addStopFlag();
        if (hooks_.fear) hooks_.fear(true);
    } else if (p == "FearBack") {
        addStopFlag();
        if (hooks_.fearBack) hooks_.fearBack();
    } else if (p == "Move" || p == "Rope") {
        stop();
        addStopFlag();
    } else if (p == "Freeze") {
        stop();
        host_.stopAnimation();
        addStopFlag();
        if (auto look = haltedEffect(host_.presentation(), e.effect)) {
            look->setScale(3);
            // Shifted by a quarter of a cell: a height of 80 gives y = -20.
            look->setPosition(0, static_cast<float>(-(hooks_.cellHeight ? hooks_.cellHeight() : Global::gridHeight) / 4));
            host_.addChild(look, 2, std::nullopt, kFreezeTag);
        }
    } else if (p == "Snowman") {
        // Each tap takes off a quarter of the duration. A 4 s snowman loses 1 s a tap, so four
        // taps free it at once, and fewer do after some time has run.
        e.rescue = e.time / 4;
        host_.stopAnimation();
        addStopFlag();
        // An effect name of one character or none counts as no effect, so the default look is
        // used.
        e.snowEffect = e.effect.size() > 1 ? e.effect : kSnowmanLook;
        if (auto look = haltedEffect(host_.presentation(), e.snowEffect)) {
            look->setPosition(0, static_cast<float>(-(hooks_.cellHeight ? hooks_.cellHeight() : Global::gridHeight) / 4));
            host_.addChild(look, 2, std::nullopt, kSnowmanTag);
        }
        e.tapEffect = kSnowballTap;
        if (hooks_.setArmatureVisible) hooks_.setArmatureVisible(false);
        if (auto puff = Global::createDieEff(std::nullopt, 1.5f)) host_.addChild(puff, 2);
        // Tap to free: the ripple tells the player where.
        if (tapCount_ == 0) {
            if (engine::ArmatureDataManager::getInstance().addArmatureFileInfo(kRippleFile)) {
                if (auto ripple = engine::Armature::create(kRipple)) {
                    ripple->getAnimation().playWithIndex(0);
                    ripple->setScale(0.5f);
                    host_.addChild(ripple, 2, 10000);
                    ripple_ = ripple;
                }
            }
        }
        ++tapCount_;
        if (hooks_.closeOwnMenu) hooks_.closeOwnMenu();
    } else if (p == "Morph" || p == "SavingPot" || p == "MorphCrit" || p == "MorphBoom") {
        stop();
        host_.stopAnimation();
        addStopFlag();
        // Only SavingPot and MorphBoom pass their effect on; the other two morphs send an empty
        // string.
        if (hooks_.morph) hooks_.morph(p == "SavingPot" || p == "MorphBoom" ? e.effect : std::string(), true);
        if (p == "MorphCrit") mustCrit_ = true;
        if (p == "MorphBoom") boomID_ = e.id;
    } else if (p == "HitAddPower") {
        // Assigned, not added: a later entry replaces the power of an earlier one.
        addPower_ = v;
    } else if (p == "NoSkillInfect") {
        infectID_ = e.id;
    } else if (p == "big") {
        host_.feverPlayScale(static_cast<float>(1.15 * host_.getScaleFactor()));
    } else if (p == "change") {
        host_.setChanging(true);
    }
}

void TowerBuff::reverse(Entry& e)
{
    const std::string& p = e.prop;
    const double v = e.value;
    if (p == "pAtt") host_.decreasePAttByPer(v);
    else if (p == "mAtt") host_.decreaseMAttByPer(v);
    else if (p == "crit") host_.decreaseCritByPer(v);
    else if (p == "hit") host_.decreaseHitByPer(v);
    else if (p == "speed" || p == "SlowByPercentNoColor") host_.decreaseSpeedByPer(v);
    else if (p == "PDefence") host_.decreasePDefByPer(v);
    else if (p == "MDefence") host_.decreaseMDefByPer(v);
    else if (p == "SlowByPercent") {
        if (hooks_.resetColor) hooks_.resetColor(255, 255, 255, 255);
        host_.decreaseSpeedByPer(v);
    } else if (p == "Squash") {
        if (hooks_.squash) hooks_.squash(false);
        host_.decreaseSpeedByPer(v);
    } else if (p == "Dizzy") {
        if (hooks_.stopActions) hooks_.stopActions();
        minusStopFlag();
    } else if (p == "Fear") {
        minusStopFlag();
        if (hooks_.fear) hooks_.fear(false);
    } else if (p == "FearBack" || p == "Move" || p == "Rope") {
        minusStopFlag();
    } else if (p == "Freeze") {
        minusStopFlag();
        host_.removeEffectByTag(kFreezeTag, 1);
        host_.playHoldAnimation();
    } else if (p == "Snowman") {
        if (hooks_.setArmatureVisible) hooks_.setArmatureVisible(true);
        minusStopFlag();
        host_.removeEffectByTag(kSnowmanTag, 1);
        e.snowEffect.clear();
        e.tapEffect.clear();
        if (auto puff = Global::createDieEff(std::nullopt, 1.5f)) host_.addChild(puff, 2);
        host_.playHoldAnimation();
        // The ripple is shared by all snowmen: the first one creates it and it goes only when the
        // count is back to 0.
        tapCount_ = std::max(0, tapCount_ - 1);
        if (tapCount_ == 0 && ripple_) {
            ripple_->removeFromParent();
            ripple_.reset();
        }
    } else if (p == "Morph" || p == "SavingPot" || p == "MorphCrit" || p == "MorphBoom") {
        minusStopFlag();
        if (p == "MorphCrit") mustCrit_ = false;
        if (hooks_.morph) hooks_.morph(std::string(), false);
        if (p == "MorphBoom") {
            // Must run before boomID_ is cleared, since the id is how morphBoomHurt finds the
            // value, interval and effect.
            morphBoomHurt();
            boomID_.clear();
        }
    } else if (p == "HitAddPower") {
        addPower_ = 0;
    } else if (p == "NoSkillInfect") {
        infectID_.clear();
    } else if (p == "big") {
        host_.feverPlayScale(static_cast<float>(host_.getScaleFactor()));
    } else if (p == "change") {
        host_.setChanging(false);
    }
}

// Adds the stat part of each entry again without reversing it first. Values still counted in the
// host's stats would therefore be added twice.
void TowerBuff::allBuffEffect()
{
    for (auto& [id, e] : entries_)
        if (isStatProp(e.prop))
            apply(e, true);
}

// The front mark is hung once per property and is skipped while one is showing. The back effect is
// replaced on each call that names one.
void TowerBuff::hangMarks(Entry& e, const std::string& effect, const std::string& backEffect)
{
    Mark& m = marks_[e.prop];
    if (effect.size() > 1 && !m.effect) {
        const auto* row = Global::MonsterEffectCsv.find(effect);
        if (!row) {
            engine::logError("effectName:" + effect);
        } else if (auto fx = host_.presentation().effect(effect)) {
            auto arm = fx->armature();
            const bool once = row->Type == "Once";
            const std::string prop = e.prop;
            // The callback looks the mark up by property instead of holding a reference to it. It
            // also captures this, so this object must outlive the callbacks. Looping effects
            // restart at every event other than Start, while a Once effect removes itself.
            arm->getAnimation().setMovementEventCallFunc(
                [this, once, prop](engine::Armature& a, engine::MovementEventType type, const std::string&) {
                    if (type == engine::MovementEventType::Start)
                        return;
                    if (!once) {
                        a.getAnimation().playWithIndex(0);
                        return;
                    }
                    auto it = marks_.find(prop);
                    if (it == marks_.end() || --it->second.count > 0)
                        return;
                    it->second.count = 0;
                    // Holds the armature alive while its parent and the mark both let go of it
                    // inside its own callback.
                    auto keep = a.shared_from_this();
                    a.removeFromParent();
                    if (it->second.slot > 0) slots_[it->second.slot - 1] = false;
                    it->second.slot = 0;
                    it->second.effect.reset();
                });
            engine::Vec2 at{};
            if (row->AttachType == "Top") at = host_.getHeadEffectPoint();
            else if (row->AttachType == "Bottom") at = host_.getBottomEffectPoint();
            // Marks of this sort sit side by side and take the lowest free slot. With all five
            // taken, slot 1 is used again. On a cell 100 wide a step is 20, so slot 3 is moved by
            // -20 and slot 4 by 40.
            if (row->DebuffSort == 1) {
                int slot = 1;
                for (int i = 0; i < 5; ++i)
                    if (!slots_[i]) {
                        slot = i + 1;
                        break;
                    }
                slots_[slot - 1] = true;
                m.slot = slot;
                const double step = 0.2 * (hooks_.cellWidth ? hooks_.cellWidth() : Global::gridWidth);
                at.x += static_cast<float>(slotOffset(slot) * step);
            }
            arm->setPosition(at);
            ++m.count;
            m.effect = arm;
            host_.addChild(arm, 2, 1);
        }
    }
    if (backEffect.size() > 1) {
        const auto* row = Global::MonsterEffectCsv.find(backEffect);
        if (!row) {
            engine::logError("backEffectName:" + backEffect);
        } else if (auto fx = host_.presentation().effect(backEffect)) {
            auto arm = fx->armature();
            if (row->Type == "Once") {
                // Captured by id because the entry may have ended before the animation completes;
                // the lookup then finds nothing.
                const std::string id = e.id;
                arm->getAnimation().setMovementEventCallFunc(
                    [this, id](engine::Armature& a, engine::MovementEventType type, const std::string&) {
                        if (type != engine::MovementEventType::Complete)
                            return;
                        auto keep = a.shared_from_this();
                        a.removeFromParent();
                        if (auto it = entries_.find(id); it != entries_.end()) it->second.backEffect.reset();
                    });
            }
            if (e.backEffect) e.backEffect->removeFromParent();
            e.backEffect = arm;
            host_.addChild(arm, 1, -1);
        }
    }
}

void TowerBuff::endEntry(const std::string& id)
{
    auto it = entries_.find(id);
    if (it == entries_.end())
        return;
    // Reversed while still held: a boom reads its own entry.
    reverse(it->second);
    // Moved out before erasing, so the property and back effect can still be used for the cleanup
    // below.
    Entry e = std::move(it->second);
    entries_.erase(it);
    if (e.prop == "Burn")
        --burns_;
    // The count is already 0 when a Once mark has finished and removed itself, and then there is
    // nothing left to take down.
    if (auto m = marks_.find(e.prop); m != marks_.end() && m->second.count > 0) {
        if (--m->second.count <= 0) {
            m->second.count = 0;
            if (m->second.effect) {
                if (auto* a = dynamic_cast<engine::Armature*>(m->second.effect.get())) a->getAnimation().stop();
                m->second.effect->removeFromParent();
                m->second.effect.reset();
            }
            if (m->second.slot > 0) slots_[m->second.slot - 1] = false;
            m->second.slot = 0;
        }
    }
    if (e.backEffect) {
        e.backEffect->removeFromParent();
        e.backEffect.reset();
    }
}

// Works in two passes: the loop only counts down and collects, then the hooks and endings run.
// endEntry erases from entries_, which would break the iteration if it were called inside the
// loop.
void TowerBuff::buffUpdate(double dt)
{
    std::vector<std::string> ended;
    std::vector<double> burns;
    for (auto& [id, e] : entries_) {
        e.time -= dt;
        // An entry that expires on this tick deals no burn, even if its burn timer runs out on the
        // same tick.
        if (e.prop == "Burn" && e.time > kTimeEps) {
            e.burnTimer -= dt;
            if (e.burnTimer <= kTimeEps) {
                // The sign is flipped: a value of -30 reaches the hurt hook as 30. The timer then
                // starts again at 1, which is ten ticks of 0.1 s.
                burns.push_back(-e.value);
                e.burnTimer = 1;
            }
        }
        if (e.time <= kTimeEps)
            ended.push_back(id);
    }
    for (double d : burns)
        if (hooks_.hurt) hooks_.hurt(d);
    for (const auto& id : ended) {
        // Looked up again because a hook or an earlier ending may already have removed the entry.
        auto it = entries_.find(id);
        if (it == entries_.end())
            continue;
        if ((it->second.prop == "STOP" || it->second.prop == "NOSKILL") && hooks_.silentOver)
            hooks_.silentOver();
        endEntry(id);
    }
    // When no new stop has arrived for kStopSafety seconds, the count drops to 0 even if entries
    // that raised it are still running.
    if (stopTimer_ > 0) {
        stopTimer_ -= dt;
        if (stopTimer_ <= kTimeEps) {
            stopTimer_ = 0;
            stopCount_ = 0;
        }
    }
}

void TowerBuff::playOnce(const std::string& effect)
{
    if (!Global::hasEffect(effect))
        return;
    auto fx = host_.presentation().effect(effect, Global::removeWhenPlayed());
    if (fx) host_.addChild(fx->armature(), 2);
}

// Returns true whenever a snowman is counted, whether or not this tap frees one, and false
// otherwise. One tap shortens every Snowman entry at once.
bool TowerBuff::buffClick()
{
    if (tapCount_ <= 0)
        return false;
    std::vector<std::string> freed;
    for (auto& [id, e] : entries_) {
        if (e.prop != "Snowman")
            continue;
        e.time -= e.rescue;
        if (e.time <= kTimeEps) {
            freed.push_back(id);
            continue;
        }
        // The snowman shakes and a snowball flies off.
        if (auto look = haltedEffect(host_.presentation(), e.snowEffect)) {
            // The old look goes first, so that the tag again stands for a single snowman.
            host_.removeEffectByTag(kSnowmanTag, 1);
            look->setPosition(0, static_cast<float>(-(hooks_.cellHeight ? hooks_.cellHeight() : Global::gridHeight) / 4));
            look->getAnimation().playWithIndex(0, 0);
            host_.addChild(look, 2, std::nullopt, kSnowmanTag);
        }
        playOnce(e.tapEffect);
    }
    for (const auto& id : freed)
        endEntry(id);
    return true;
}

// A debuff here means a negative value: a speed entry of -0.3 is ended, while a freeze stored with
// value 0 stays.
void TowerBuff::disperseDebuff(const std::string& effect)
{
    std::vector<std::string> ended;
    for (const auto& [id, e] : entries_)
        if (e.value < 0)
            ended.push_back(id);
    for (const auto& id : ended)
        endEntry(id);
    playOnce(effect);
}

void TowerBuff::noSkillInfect()
{
    auto it = infectID_.empty() ? entries_.end() : entries_.find(infectID_);
    if (it == entries_.end() || !hooks_.infect)
        return;
    // Hands over the time that is left, not the full duration, and a suffixed id that differs from
    // the source entry's own.
    hooks_.infect(it->second.value, it->second.time, it->second.id + "NoSkill", it->second.effect);
}

void TowerBuff::morphBoomHurt()
{
    auto it = boomID_.empty() ? entries_.end() : entries_.find(boomID_);
    if (it == entries_.end() || !hooks_.boom)
        return;
    // An entry without an interval passes 0.
    hooks_.boom(it->second.interval.value_or(0), it->second.value, it->second.effect);
}

void TowerBuff::addStopFlag()
{
    host_.setSkillFLag(0);
    ++stopCount_;
    stopTimer_ = kStopSafety;
}

// Held at 0 because the timer in buffUpdate may have cleared the count before the entry ends.
void TowerBuff::minusStopFlag() { stopCount_ = std::max(0, stopCount_ - 1); }

bool TowerBuff::buffExist(const std::string& prop) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& kv) { return kv.second.prop == prop; });
}

bool TowerBuff::buffsExist(const std::vector<std::string>& props) const
{
    return std::any_of(props.begin(), props.end(), [&](const std::string& p) { return buffExist(p); });
}

// Null when the id is not held. The pointer is valid only until that entry ends, so it should not
// be kept across updates.
const TowerBuff::Entry* TowerBuff::entry(const std::string& id) const
{
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

// A record stays after its effect is gone, so a non-null result does not mean that a mark is
// showing; check its effect or count.
const TowerBuff::Mark* TowerBuff::mark(const std::string& prop) const
{
    auto it = marks_.find(prop);
    return it == marks_.end() ? nullptr : &it->second;
}
