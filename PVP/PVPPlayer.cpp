// The arena unit: building it from its formation entry, its stats and the host operations that
// report or change them.
#include "PVP/PVPPlayer.hpp"

#include "PVP/PVPData.hpp"
#include "PVP/PVPEffectLayer.hpp"
#include "PVP/PVPPlayerMng.hpp"
#include "Tower/TowerCharacter.hpp"
#include "Tower/TowerDisplay.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/Equip.hpp"
#include "account/Fates.hpp"
#include "account/Formula.hpp"
#include "account/OwnedTower.hpp"
#include "core/BattleHelpers.hpp"
#include "core/Global.hpp"
#include "data/Lookups.hpp"
#include "engine/Armature.hpp"
#include "engine/Actions.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Formation entries may give an id as text or as a number, while the tables are searched by text:
// "1001" and 1001 both give "1001", and 12.7 gives "12". Null, a missing value or any other type
// gives an empty string.
std::string text(const engine::Json& v)
{
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_number_integer())
        return std::to_string(v.get<long long>());
    if (v.is_number())
        return std::to_string(static_cast<long long>(v.get<double>()));
    return {};
}

// A stat at a level: the whole part of base + (level - 1) x growth.
double grown(double base, double growth, int level)
{
    // Base 100 with growth 12.5 gives 100 at level 1 and 137 (from 137.5) at level 4.
    return std::floor(base + (level - 1) * growth);
}

}  // namespace

PVPPlayer::~PVPPlayer() = default;

// The unit must already be held by a shared pointer when buildPresentation runs, because the
// display and the character are given one through shared_from_this. If build fails, the reason is
// logged, copied to `error` when given, and null is returned.
PVPPlayerPtr PVPPlayer::create(int army, engine::Vec2 position, int side, const std::string& id, std::string* error,
                                ArenaAudience audience)
{
    auto u = std::make_shared<PVPPlayer>();
    u->look_ = PVPPresentation::create(audience);
    u->army_ = army;
    // Any value other than PLAYER counts as the enemy's side.
    u->side_ = side == PLAYER ? PLAYER : ENEMY;
    u->id_ = id;
    // An id that does not start with a number, or a negative one, becomes 0.
    u->idNumber_ = std::max(0, std::atoi(id.c_str()));
    u->node_ = engine::Node::create();
    u->node_->setPosition(position);
    u->initPt_ = position;
    u->startPt_ = position;
    std::string why;
    if (!u->build(&why)) {
        engine::logError("PVPPlayer: " + why);
        if (error)
            *error = why;
        return nullptr;
    }
    u->buildPresentation();
    // Fates come last, over the finished stats.
    if (u->entry_ && u->entry_->contains("fate")) {
        // The flag is up only during this call, so that increaseHpByPer scales the current points
        // here instead of refilling them.
        u->fateShare_ = true;
        Fate::pvpcorrectProp((*u->entry_)["fate"], *u);
        u->fateShare_ = false;
    }
    return u;
}

// Works out the stats in a fixed order: level growth, equipment, the critical rate, the
// first-battle factor, carried hit points, then the opponent's correction. Skills come last, as
// they are named by the equipment. On false, `error` holds the reason and the unit is only partly
// filled, so create discards it.
bool PVPPlayer::build(std::string* error)
{
    entry_ = PVPData::getData(side_, army_);
    if (!entry_) {
        *error = "no formation entry for army " + std::to_string(army_);
        return false;
    }
    const std::string lordNo = text(entry_->value("lord_no", engine::Json()));
    row_ = Global::TowerCsv.share(lordNo);
    if (!row_) {
        *error = "lord_no:" + lordNo;
        return false;
    }
    std::array<std::pair<std::string, long long>, 3> items;
    double hpBase = 0, pa = 0, ma = 0, pd = 0, md = 0, critValue = 0;
    if (isLord()) {
        // A lord grows from its own row and wears the three items of its entry with their
        // experience. A missing level counts as 1.
        scale_ = PLAYERSCALE;
        level_ = static_cast<int>(PVPData::number(entry_->value("lord_lvl", engine::Json())).value_or(1));
        const auto& r = *row_;
        hpBase = grown(r.Hp, r.HPPer, level_);
        pa = grown(r.PAttack, r.PAttackPer, level_);
        ma = grown(r.MAttack, r.MAttackPer, level_);
        pd = grown(r.PDefence, r.PDefencePer, level_);
        md = grown(r.MDefence, r.MDefencePer, level_);
        critValue = grown(r.Crit, r.CritPer, level_);
        const auto equip = entry_->find("lord_equip");
        if (equip == entry_->end() || !equip->is_array() || equip->size() != 3) {
            *error = "lord_equip of army " + std::to_string(army_) + " is not three items";
            return false;
        }
        for (size_t i = 0; i < 3; ++i) {
            const auto& e = (*equip)[i];
            items[i] = {text(e.value("no", engine::Json())),
                        static_cast<long long>(PVPData::number(e.value("exp", engine::Json())).value_or(0))};
        }
    } else {
        scale_ = ARMYSCALE;
        const auto* corps = Global::Corps.find(lordNo);
        if (!corps) {
            *error = "corps:" + lordNo;
            return false;
        }
        level_ = static_cast<int>(PVPData::number(entry_->value("corps_level", engine::Json())).value_or(1));
        // Corps have no items of their own: the band for their type and level names three, all
        // taken with experience 0.
        const auto* band = Global::corpsEquipBand(corps->Type, level_);
        if (!band) {
            *error = "_towerType,lvl:" + std::to_string(corps->Type) + "," + std::to_string(level_);
            return false;
        }
        hpBase = grown(corps->Hp, corps->HPPer, level_);
        pa = grown(corps->PAttack, corps->PAttackPer, level_);
        ma = grown(corps->MAttack, corps->MAttackPer, level_);
        pd = grown(corps->PDefence, corps->PDefencePer, level_);
        md = grown(corps->MDefence, corps->MDefencePer, level_);
        critValue = grown(corps->Crit, corps->CritPer, level_);
        items = {{{band->BaseWeapon, 0}, {band->BaseOffWeapon, 0}, {band->BaseHat, 0}}};
    }
    for (size_t i = 0; i < 3; ++i) {
        auto e = Equip::createLocal(items[i].first, items[i].second);
        if (!e) {
            *error = "equipment:" + items[i].first;
            return false;
        }
        // Items are filed by their own slot and not by their place in the list. Of two items for
        // one slot the later wins, and the check below then reports the slot left empty: slots 1,
        // 1, 3 fail with "no item for slot 2".
        const int slot = std::clamp(e->getSlot(), 1, 3);
        equips_[static_cast<size_t>(slot - 1)] = std::move(e);
    }
    for (int slot = 1; slot <= 3; ++slot)
        if (!equips_[static_cast<size_t>(slot - 1)]) {
            *error = "no item for slot " + std::to_string(slot);
            return false;
        }
    // A lord calls pvpLoading for all three items; among corps only the unit numbered 1 does, and
    // just for its slot 1 item.
    if (isLord()) {
        for (const auto& e : equips_)
            e->pvpLoading();
    } else if (idNumber_ == 1) {
        equips_[0]->pvpLoading();
    }
    // All three items add to both attacks, while the other stats take theirs from one slot: slot 3
    // gives hit points and magic defence, slot 2 gives the critical value and physical defence.
    for (const auto& e : equips_) {
        const auto a = e->getAllAttack();
        pa += a.physical;
        ma += a.magic;
    }
    hpBase += equips_[2]->getHCAttrBySlot();
    md += equips_[2]->getPMAttrBySlot();
    critValue += equips_[1]->getHCAttrBySlot();
    pd += equips_[1]->getPMAttrBySlot();
    maxHp = hpBase;
    pAttack = pa;
    mAttack = ma;
    pDefence = pd;
    mDefence = md;
    // The conversion needs the full critical value, so it follows the equipment.
    crit = Formula::countCritPer(critValue, level_);
    // In a first battle the player's side is doubled and the enemy's halved: two units of 1000 hit
    // points start at 2000 and 500.
    if (PVPData::firstFlag) {
        const double f = side_ == PLAYER ? 2.0 : 0.5;
        maxHp *= f;
        pAttack *= f;
        mAttack *= f;
        pDefence *= f;
        mDefence *= f;
        crit *= f;
    }
    hp = maxHp;
    const auto carried = entry_->value("hp", engine::Json());
    // A missing, non-numeric or -1 "hp" means a full start. Any other number is kept within 0 and
    // the maximum, so 5000 carried into a maximum of 3000 becomes 3000.
    if (const auto n = PVPData::number(carried); n && *n != -1)
        hp = std::clamp(*n, 0.0, maxHp);
    if (side_ == ENEMY) {
        // Applied after the carried points were limited, and to both values, so the share stays:
        // 400 of 1000 with a factor of 1.5 becomes 600 of 1500. The critical rate is not
        // corrected.
        const double c = PVPData::getAttrCorrect();
        maxHp *= c;
        hp *= c;
        mDefence *= c;
        pDefence *= c;
        pAttack *= c;
        mAttack *= c;
    }
    // Slots 1, 2 and 3 name the normal, trigger and active skill. Only the normal one is required;
    // the other two may stay null, so their users must check.
    normalSkill_ = TowerSkill::createSkill(equips_[0]->getSkillID());
    triggerSkill_ = TowerSkill::createSkill(equips_[1]->getSkillID());
    activeSkill_ = TowerSkill::createSkill(equips_[2]->getSkillID());
    if (!normalSkill_) {
        *error = "no normal skill " + equips_[0]->getSkillID();
        return false;
    }
    cd = normalSkill_->getCD();
    cooldown = cd;
    playSlow = 1;
    const int cell = static_cast<int>(Global::gridWidth);
    // One random shift of up to half a cell either way, shared by the three skills: with cells of
    // 80 it lies between -40 and 40. It takes one number from engine::Random for each unit, so
    // another draw added here would change the numbers that follow it.
    const double r = engine::Random::nextInt(0, cell) - Global::gridWidth / 2.0;
    const double factor = isLord() ? 1.0 : 0.625;
    for (const auto& s : {normalSkill_, triggerSkill_, activeSkill_})
        if (s)
            s->correctRange(r, factor);
    // Read after the correction, so that the unit's range includes the shift.
    range_ = normalSkill_->getRange();
    return true;
}

// The two holders put effects before (z 1) and behind (z -1) the figure. The display must exist
// before dress, since the feet point comes from it and would otherwise be zero. The facing is set
// after setScale, which would overwrite the sign of the horizontal scale.
void PVPPlayer::buildPresentation()
{
    node_->setScale(scale_);
    front_ = engine::Node::create();
    back_ = engine::Node::create();
    node_->addChild(front_, 1);
    node_->addChild(back_, -1);
    auto self = shared_from_this();
    display_ = TowerDisplay::create(self);
    buff = createTowerBuff(*this, buffHooks());
    look_->dress(*front_, *back_, getBottomEffectPoint(), side_ == PLAYER);
    faceOpposingSide();
    character_ = createTowerCharacter(getType(), self);
}

std::string PVPPlayer::getLordID() const { return entry_ ? text(entry_->value("lord_id", engine::Json())) : ""; }

std::string PVPPlayer::getFate(int index) const
{
    switch (index) {
    case 1: return row_->Fate1;
    case 2: return row_->Fate2;
    case 3: return row_->Fate3;
    case 4: return row_->Fate4;
    case 5: return row_->Fate5;
    default: return {};
    }
}

// Slots run from 1 to 3; any other gives null. The unit keeps ownership.
const Equip* PVPPlayer::getEquip(int slot) const
{
    if (slot < 1 || slot > 3)
        return nullptr;
    return equips_[static_cast<size_t>(slot - 1)].get();
}

// Any slot other than 1 or 2 means the active skill. The result may be null, which the methods
// below answer with a zero or empty value.
TowerSkill* PVPPlayer::skillOf(int slot) const
{
    return slot == 1 ? normalSkill_.get() : slot == 2 ? triggerSkill_.get() : activeSkill_.get();
}

// The model file is registered first, because the armature is then looked up by its model id. The
// number passed in is ignored.
std::shared_ptr<engine::Armature> PVPPlayer::createArmature(int) const
{
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(row_->ModelFile);
    // Its pictures and the items it wears only show; its bones and movements are the same without.
    return look_->armature(row_->ModelID, getWeaponFile(), equips_);
}

// An arena unit meets no monsters; its opponents come from getOtherPlayerUnits. The empty map is
// static so that the returned reference stays valid.
const std::map<int, std::shared_ptr<Monster>>& PVPPlayer::getOtherPlayerData() const
{
    static const std::map<int, std::shared_ptr<Monster>> none;
    return none;
}

// With 400 of 1000 points and p 0.2, a fate gives 480 of 1200, a status 1200 of 1200.
void PVPPlayer::increaseHpByPer(double p)
{
    maxHp *= 1 + p;
    // A fate keeps a carried unit's share of its maximum; a status refills it.
    if (fateShare_)
        hp *= 1 + p;
    else
        hp = maxHp;
}

// A cooldown of 2.0 with p 0.25 becomes 1.6. If the attack movement takes 1.8, it no longer fits
// and playSlow becomes 1.8 / 1.6 = 1.125; while the cooldown is at least as long as the movement,
// it stays 1.
void PVPPlayer::increaseSpeedByPer(double p)
{
    cd /= 1 + p;
    playSlow = cd >= row_->AtkTime || cd <= 0 ? 1 : row_->AtkTime / cd;
}

// The exact inverse of increaseSpeedByPer for the same p: 1.6 x 1.25 is 2.0 again. A status can
// therefore be undone by calling the other method with its value.
void PVPPlayer::decreaseSpeedByPer(double p)
{
    cd *= 1 + p;
    playSlow = cd >= row_->AtkTime || cd <= 0 ? 1 : row_->AtkTime / cd;
}

void PVPPlayer::setPosition(engine::Vec2 point)
{
    if (node_)
        node_->setPosition(point);
}

float PVPPlayer::getScaleX() const { return node_ ? node_->getScaleX() : scale_; }

// The flag and the scale must agree: flags 7 to 12 go with a negative horizontal scale, 1 to 6
// with a positive one.
void PVPPlayer::faceOpposingSide()
{
    // The player's side stands on the left, facing right (a negative horizontal scale).
    rotationFlag_ = side_ == PLAYER ? 9 : 4;
    if (node_)
        node_->setScaleX(side_ == PLAYER ? -scale_ : scale_);
}

void PVPPlayer::setScaleX(float x)
{
    if (node_)
        node_->setScaleX(x);
}

// Sorts the angle to the point into twelve sectors, 1 to 6 for angles up to 0 and 7 to 12 above:
// -80 gives 3, 80 gives 9, 100 gives 10. With neither a point nor a target the old flag stays.
// Only the flag changes here; correctArmature or judgeAnimationDirection turns the figure.
void PVPPlayer::judgeRotationFlag(std::optional<engine::Vec2> point)
{
    if (!point)
        point = getTargetPt();
    if (!point)
        return;
    targetPt_ = point;
    const double a = Global::countAngleForUp(getPosition(), *point);
    if (a <= 0)
        rotationFlag_ = a >= -15 ? 1 : a >= -75 ? 2 : a >= -90 ? 3 : a >= -105 ? 4 : a >= -165 ? 5 : 6;
    else
        rotationFlag_ = a <= 15 ? 7 : a <= 75 ? 8 : a <= 90 ? 9 : a <= 105 ? 10 : a <= 165 ? 11 : 12;
}

void PVPPlayer::correctArmature()
{
    if (node_)
        node_->setScaleX(rotationFlag_ <= 6 ? scale_ : -scale_);
}

// Gives the suffix of the movement name for the current flag and, for most entries, also turns the
// figure. The mode picks the row, meaning which directions the movement was drawn for; flags 7 to
// 12 share the columns of 1 to 6, mirrored. Flag 8 in mode 2 uses column (8 - 1) % 6 = 1, so "_LT"
// with a negative scale.
std::string PVPPlayer::judgeAnimationDirection(int mode)
{
    struct Entry {
        const char* suffix;
        bool turn;
    };
    static const std::array<std::array<Entry, 6>, 4> table = {{
        {{{"", true}, {"", true}, {"", true}, {"", true}, {"", true}, {"", true}}},
        {{{"_LT", true}, {"_LT", true}, {"_LT", true}, {"_LB", true}, {"_LB", true}, {"_LB", true}}},
        {{{"_LT", true}, {"_LT", true}, {"", true}, {"", true}, {"_LB", true}, {"_LB", true}}},
        {{{"_T", false}, {"_LT", true}, {"", true}, {"", true}, {"_LB", true}, {"_B", false}}},
    }};
    // An unknown mode plays the plain movement and leaves the facing alone.
    if (mode < 0 || mode > 3) {
        engine::logDebug("flag is error! flag:" + std::to_string(mode));
        return "";
    }
    const int flag = std::clamp(rotationFlag_, 1, 12);
    const Entry& e = table[static_cast<size_t>(mode)][static_cast<size_t>((flag - 1) % 6)];
    // The straight up and down views of mode 3 need no mirroring, so the figure keeps the side it
    // had.
    if (e.turn && node_)
        node_->setScaleX(flag > 6 ? -scale_ : scale_);
    return e.suffix;
}

// The point where the skill leaves the figure, moved from the armature's coordinates to the
// field's: mirrored for flags above 6, scaled, then added to the unit's position. At (100, 50)
// with scale 0.5 and flag 9, a point (20, 30) gives (90, 65). Without the skill or a display it is
// computed from a zero offset, so it is the unit's own position.
engine::Vec2 PVPPlayer::getWayOut1(int slot) const
{
    const TowerSkill* s = skillOf(slot);
    engine::Vec2 p = s && display_ ? display_->getPositionByName(s->getWayOut1()) : engine::Vec2{};
    if (rotationFlag_ > 6)
        p.x = -p.x;
    const auto at = getPosition();
    return {at.x + p.x * scale_, at.y + p.y * scale_};
}

// As getWayOut1, for the skill's second point; a change to the mirroring must be made in both.
engine::Vec2 PVPPlayer::getWayOut2(int slot) const
{
    const TowerSkill* s = skillOf(slot);
    engine::Vec2 p = s && display_ ? display_->getPositionByName(s->getWayOut2()) : engine::Vec2{};
    if (rotationFlag_ > 6)
        p.x = -p.x;
    const auto at = getPosition();
    return {at.x + p.x * scale_, at.y + p.y * scale_};
}

// In the armature's own coordinates, neither scaled nor mirrored, unlike the way-out points.
engine::Vec2 PVPPlayer::getHeadEffectPoint() const
{
    return display_ ? display_->getPositionByName("Halo") : engine::Vec2{};
}

engine::Vec2 PVPPlayer::getBottomEffectPoint() const
{
    return display_ ? display_->getPositionByName("Feet") : engine::Vec2{};
}

int PVPPlayer::getIsRanged(int slot) const
{
    const TowerSkill* s = skillOf(slot);
    return s ? s->getIsSkyOrGround() : 0;
}

double PVPPlayer::getDamage(int hit, int slot) const
{
    const TowerSkill* s = skillOf(slot);
    // The attack values are read at each call, so a status that changed them counts at once.
    // Without a display the hit is not a double one.
    return s ? s->getDamage(display_ && display_->getDoubleAttackFlag(), hit, pAttack, mAttack) : 0;
}

TowerAttack PVPPlayer::getAtt(int slot, int hit) const
{
    const TowerSkill* s = skillOf(slot);
    return s ? s->getAtt(display_ && display_->getDoubleAttackFlag(), hit, pAttack, mAttack) : TowerAttack{};
}

// Layer 1 hangs the node on the unit itself; any other layer uses the holder behind the figure for
// side 2 and the one before it otherwise. A removed unit takes no more children.
void PVPPlayer::addChild(const engine::NodePtr& node, int layer, std::optional<int> z, std::optional<int> tag, int side)
{
    if (!node || removed_)
        return;
    const auto& parent = layer == 1 ? node_ : side == 2 ? back_ : front_;
    if (parent)
        parent->addChild(node, z.value_or(0), tag.value_or(-1));
}

// Searches only the two holders, so a node added on layer 1 is not found here.
void PVPPlayer::removeEffectByTag(int tag, int side)
{
    const auto& holder = side == 2 ? back_ : front_;
    if (holder)
        if (auto child = holder->getChildByTag(tag))
            child->removeFromParent();
}

std::shared_ptr<engine::Armature> PVPPlayer::getArmature() const { return display_ ? display_->getArmature() : nullptr; }

// This and the forwarding methods below do nothing while the unit has no display.
void PVPPlayer::setMovementEventCallFunc(engine::ArmatureAnimation::MovementHandler handler)
{
    if (display_)
        display_->setMovementEventCallFunc(std::move(handler));
}

void PVPPlayer::setFrameEventCallFunc(engine::ArmatureAnimation::FrameHandler handler)
{
    if (display_)
        display_->setFrameEventCallFunc(std::move(handler));
}

void PVPPlayer::playBoneEffect(const std::string& bone, const std::string& effect)
{
    if (display_)
        display_->playBoneEffect(bone, effect);
}

void PVPPlayer::addParticle(const std::string& file, const std::string& bone)
{
    if (display_)
        display_->addParticle(file, bone);
}

void PVPPlayer::changeArmature(const Global::TowerCsvRecord& row, bool bare)
{
    if (display_)
        display_->changeArmature(row, bare);
}

void PVPPlayer::playNormalSkillAnimation()
{
    if (display_)
        display_->playNormalSkillAnimation();
}

void PVPPlayer::playTriggerSkillAnimation()
{
    if (display_)
        display_->playTriggerSkillAnimation();
}

void PVPPlayer::playTriggerSkillWeaponEffect()
{
    if (display_)
        display_->playTriggerSkillWeaponEffect();
}

void PVPPlayer::endTriggerSkillWeaponEffect()
{
    if (display_)
        display_->endTriggerSkillWeaponEffect();
}

void PVPPlayer::stopAnimation()
{
    if (display_)
        display_->stopAnimation();
}

void PVPPlayer::resetColor()
{
    if (display_)
        display_->resetColor();
}

// A removed unit must not start moving again, so this one checks for removal as well.
void PVPPlayer::playHoldAnimation()
{
    if (display_ && !removed_)
        display_->playHoldAnimation();
}

// The old display is cleared before its pointer is replaced, as nothing here could reach it
// afterwards.
void PVPPlayer::reCreateArmature()
{
    if (!display_ || removed_)
        return;
    display_->clear();
    display_ = TowerDisplay::create(shared_from_this());
}

// The point is ignored: an arena unit is simply removed.
void PVPPlayer::disappear(engine::Vec2) { remove(); }

void PVPPlayer::feverPlayScale(float s)
{
    if (!node_)
        return;
    const float now = std::fabs(node_->getScaleX());
    const float signedScale = rotationFlag_ <= 6 ? s : -s;
    // A change still running is stopped first, or both would set the scale in each frame.
    node_->stopActionByTag(kScaleTag);
    auto action = engine::ScaleTo::create(0.3f * std::fabs(s - now) / 0.15f, signedScale, node_->getScaleY());
    action->setTag(kScaleTag);
    node_->runAction(action);
}

void PVPPlayer::propChange(const std::string& id, const std::string& prop, double value, double seconds, int stack,
                           const std::string& effect, const std::string& backEffect)
{
    if (!buff || dead_)
        return;
    // Negative values count as harmful and are refused while the unit is immune, or for type 14
    // while its skill flag is 1. Values of zero or more still pass.
    if (value < 0 && (buff->getIsImmunity() || (getType() == 14 && skillFlag_ == 1)))
        return;
    buff->propChange(id, prop, value, seconds, stack, effect, backEffect);
}

// The same guards as propChange, for effects that also repeat at an interval. The tag serves as
// the status id, and the unnamed number is ignored.
void PVPPlayer::propertyChange(const std::string& prop, double value, double seconds, const std::string& tag,
                               const std::string& effect, double interval, const std::string& intervalEffect, int,
                               int stack)
{
    if (!buff || dead_)
        return;
    if (value < 0 && (buff->getIsImmunity() || (getType() == 14 && skillFlag_ == 1)))
        return;
    buff->propChange(tag, prop, value, seconds, stack, effect, intervalEffect, interval);
}

// The name passed in is not used, so a caller cannot choose a single status by it.
void PVPPlayer::disperseDebuff(const std::string&)
{
    if (buff)
        buff->disperseDebuff("");
}

bool PVPPlayer::buffExist(const std::string& prop) const { return buff && buff->buffExist(prop); }

// The display's rectangle scaled and moved to the unit's position. The scale used is the positive
// one, so the facing does not mirror it. Without a display it is an empty rectangle at the
// position.
engine::Rect PVPPlayer::getRect() const
{
    const auto p = getPosition();
    if (!display_)
        return {p.x, p.y, 0, 0};
    auto r = display_->getRect();
    return {r.origin.x * scale_ + p.x, r.origin.y * scale_ + p.y, r.size.width * scale_, r.size.height * scale_};
}

engine::Vec2 PVPPlayer::getRandomPosition() const
{
    // The width serves for both axes, so the spread is a square: 80 wide gives offsets from -39 to
    // 40. At least 1 keeps the random range valid.
    const int w = std::max(1, static_cast<int>(display_ ? display_->getContentSize().width : Global::gridWidth));
    const auto p = getPosition();
    const float dx = static_cast<float>(engine::Random::nextInt(1, w)) - w / 2.f;
    const float dy = static_cast<float>(engine::Random::nextInt(1, w)) - w / 2.f;
    return {p.x + dx, p.y + dy};
}

// The one place that decides whom a unit may fight: a lord sees armies 1 to 5 in the registry's
// key order, other units only their target army. Missing and fallen units are skipped, and the
// walk ends as soon as `visit` returns false. The order matters to a caller that stops at the
// first match.
template <class F> void PVPPlayer::walkOpponents(F&& visit) const
{
    const auto& opposing = pvpOpposing(side_);
    if (isLord()) {
        for (int army = 1; army <= 5; ++army)
            for (const int id : opposing.keyOrder[static_cast<size_t>(army)])
                if (auto* u = opposing.findBody(army, id); u && !u->getDieFlag() && !visit(*u))
                    return;
    } else {
        for (auto* u : opposing.units(targetArmy_))
            if (u && !u->getDieFlag() && !visit(*u))
                return;
    }
}

std::vector<TowerHostPtr> PVPPlayer::getOtherPlayerUnits() const
{
    std::vector<TowerHostPtr> out;
    const auto& opposing = pvpOpposing(side_);
    // Only a capacity estimate; the list may end shorter, since the fallen are left out.
    out.reserve(isLord() ? static_cast<size_t>(std::max(0, opposing.maxNumber)) : opposing.units(targetArmy_).size());
    walkOpponents([&out](PVPPlayer& u) {
        out.push_back(u.shared_from_this());
        return true;
    });
    return out;
}

// Visits the same units in the same order as getOtherPlayerUnits without building a list, and can
// stop early.
void PVPPlayer::visitOtherPlayerUnits(UnitVisit visit) const
{
    walkOpponents([&visit](PVPPlayer& u) { return visit(u); });
}

// The unit's own army from its own side's registry. Unlike the walk over opponents it does not
// check getDieFlag, so callers that need living units must do so themselves.
std::vector<TowerHostPtr> PVPPlayer::getMyPlayerData() const
{
    std::vector<TowerHostPtr> out;
    out.reserve(pvpRegistry(side_).units(army_).size());
    for (auto* u : pvpRegistry(side_).units(army_))
        if (u)
            out.push_back(u->shared_from_this());
    return out;
}
