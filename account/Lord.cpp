// Arena lords with their corps, and the player's arena state.
#include "account/Lord.hpp"

#include "account/AccountLinks.hpp"
#include "account/AnswerValue.hpp"
#include "account/OwnedTower.hpp"
#include "account/PlayerData.hpp"
#include "account/TowerCollection.hpp"
#include "data/Lookups.hpp"
#include "engine/Log.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <algorithm>
#include <cmath>

namespace {

// The tutorial's first arena battle offers these opponents of a list (1-based), in this order.
constexpr int kGuidePvpStep = 1011;
constexpr std::size_t kGuideOpponents[] = {1, 2, 4};

}  // namespace

// Walks the ten rows while summing their spans, so each row starts where the previous one ended.
// With widths 5 and 8 in rows 1 and 2, row 1 covers 0 up to 50 and row 2 covers 50 up to 130; a
// value of 70 gives 10 + floor(20 / 8) = 12.
double radarPosition(int Global::RadarChartRecord::*column, double value)
{
    double lower = 0;
    for (int k = 1; k <= 10; ++k) {
        // A missing row ends the walk with 0, even for a value that lies beyond the rows already
        // passed.
        const auto* row = Global::RadarChart.find(k);
        if (!row)
            return 0;
        const double width = row->*column;
        const double upper = lower + 10 * width;
        // The upper bound is exclusive, so a value on a border belongs to the next row. A row of
        // width 0 spans nothing and is passed over, which also keeps the division below from
        // dividing by zero.
        if (value < upper && value >= lower && width > 0)
            return 10 * (k - 1) + std::floor((value - lower) / width);
        lower = upper;
    }
    // With widths that are not negative, a negative value matches no row and reads 0; what is left
    // lies past the tenth row.
    return value < 0 ? 0 : 100;
}

LordPtr Lord::create(const engine::Json& record)
{
    auto lord = std::make_shared<Lord>();
    lord->lord_no = AnswerValue::text(record, "lord_no");
    // Both rows are looked up under the same lord_no: the hero row describes the lord, the corps
    // row his soldiers.
    lord->hero_ = Global::TowerCsv.share(lord->lord_no);
    lord->corps_ = Global::Corps.share(lord->lord_no);
    // The getters dereference both rows without a check, so a lord lacking either must not leave
    // this function.
    if (!lord->hero_ || !lord->corps_) {
        engine::logError("lord \"" + lord->lord_no + "\" has no hero or corps row");
        return nullptr;
    }
    lord->lord_id = AnswerValue::text(record, "lord_id");
    lord->lord_lvl = static_cast<int>(AnswerValue::whole(record, "lord_lvl", 1));
    lord->pos = static_cast<int>(AnswerValue::whole(record, "pos", 0));
    lord->corps_pvp_atk = AnswerValue::number(record, "corps_pvp_atk", 0);
    if (const engine::Json* level = AnswerValue::member(record, "corps_level")) {
        // Kept in whatever form it arrived, number or not; getSoldierLevel hands it out unchanged
        // after later upgrades.
        lord->receivedCorpsLevel_ = *level;
        // Kept within int before the level rule clamps it.
        if (AnswerValue::isNumber(*level))
            lord->corps_level = static_cast<int>(std::clamp<long long>(AnswerValue::whole(*level), -1000000, 1000000));
        // corps_level keeps the received number and only getCorpsLevel clamps it: a received 95
        // stays 95 here, is logged, and counts as 90 in every formula.
        if (lord->corps_level && lord->getCorpsLevel() != *lord->corps_level)
            engine::logError("lord \"" + lord->lord_no + "\": corps level " + std::to_string(*lord->corps_level) + " counts as " +
                             std::to_string(lord->getCorpsLevel()));
    }
    lord->soldierCount_ = AnswerValue::whole(record, "corps_soldier_count", 0);
    if (const engine::Json* soldiers = AnswerValue::member(record, "soldier_equip"))
        lord->soldier_equip = *soldiers;
    if (const engine::Json* items = AnswerValue::member(record, "lord_equip")) {
        AnswerValue::eachKeyed(*items, [&lord](const std::string&, const engine::Json& value) {
            // An entry is a non-empty array with the item id in front; other shapes are skipped,
            // leaving their slot empty.
            if (!value.is_array() || value.empty())
                return;
            EquipPtr item = Equip::createLocal(AnswerValue::idText(value[0]), 0);
            // The slot comes from the item itself, not from the entry's key. Slots 1 to 3 map to
            // indexes 0 to 2, and a later item of the same slot replaces the earlier one.
            if (item && item->getSlot() >= 1 && item->getSlot() <= 3)
                lord->mEquips[item->getSlot() - 1] = std::move(item);
        });
    }
    // A raw pointer on purpose: a shared one held by the lord's own map would form a cycle and the
    // lord would never be freed. The functions therefore must not be called once the lord is gone.
    Lord* self = lord.get();
    lord->mRadarPercentageHandle = {
        {"Anti", [self](double v) { return self->getAntiPercentage4Radar(v); }},
        {"Crit", [self](double v) { return self->getCritPercentage4Radar(v); }},
        {"MDef", [self](double v) { return self->getMDefPercentage4Radar(v); }},
        {"PDef", [self](double v) { return self->getPDefPercentage4Radar(v); }},
        {"Life", [self](double v) { return self->getLifePercentage4Radar(v); }},
        {"Attk", [self](double v) { return self->getAttackPercentage4Radar(v); }},
    };
    return lord;
}

// This and the getters below grow linearly from the base value at level 1: a base of 100 with 20
// per level gives 100 + 3 * 20 = 160 at level 4. The clamped level keeps the factor between 0 and
// 89.
double Lord::getBattlePower() const { return corps_->BaseCP + (getCorpsLevel() - 1) * corps_->CP; }
double Lord::getCurrPDef() const { return corps_->PDefence + (getCorpsLevel() - 1) * corps_->PDefencePer; }
double Lord::getCurrMDef() const { return corps_->MDefence + (getCorpsLevel() - 1) * corps_->MDefencePer; }
double Lord::getCurrCrit() const { return corps_->Crit + (getCorpsLevel() - 1) * corps_->CritPer; }
double Lord::getCurrLife() const { return corps_->Hp + (getCorpsLevel() - 1) * corps_->HPPer; }
// The anti value is built from the Hit columns, and getAntiCritPerLevel reads HitPer to match.
double Lord::getCurrAnti() const { return corps_->Hit + (getCorpsLevel() - 1) * corps_->HitPer; }

double Lord::getCurrAttk() const
{
    // Attack type 1 uses the physical columns, any other type the magic ones. getAttackPerLevel
    // and getAttackPercentage4Radar make the same choice and must change together with this one.
    if (corps_->AtkType == 1)
        return corps_->PAttack + (getCorpsLevel() - 1) * corps_->PAttackPer;
    return corps_->MAttack + (getCorpsLevel() - 1) * corps_->MAttackPer;
}

double Lord::getAttackPerLevel() const { return corps_->AtkType == 1 ? corps_->PAttackPer : corps_->MAttackPer; }

std::array<double, 6> Lord::getProp() const
{
    return {getCurrAnti(), getCurrCrit(), getCurrMDef(), getCurrPDef(), getCurrLife(), getCurrAttk()};
}

std::array<double, 6> Lord::getPropPerLevel() const
{
    // Same order as getProp, so index i is the growth per level of value i there.
    return {getAntiCritPerLevel(), getCritPerLevel(), getMDefencePerLevel(), getPDefencePerLevel(), getHPPerLevel(),
            getAttackPerLevel()};
}

double Lord::getAntiPercentage4Radar(double v) const { return radarPosition(&Global::RadarChartRecord::AntiCritLevel, v); }
double Lord::getCritPercentage4Radar(double v) const { return radarPosition(&Global::RadarChartRecord::CritLevel, v); }
double Lord::getMDefPercentage4Radar(double v) const { return radarPosition(&Global::RadarChartRecord::MDefenceLevel, v); }
double Lord::getPDefPercentage4Radar(double v) const { return radarPosition(&Global::RadarChartRecord::PDefenceLevel, v); }
double Lord::getLifePercentage4Radar(double v) const { return radarPosition(&Global::RadarChartRecord::HpLevel, v); }

double Lord::getAttackPercentage4Radar(double v) const
{
    return radarPosition(corps_->AtkType == 1 ? &Global::RadarChartRecord::Attack : &Global::RadarChartRecord::MAttack, v);
}

// Adds one lord to all of his soldiers. A lord of level 3 with 500 base, 50 per level and a helmet
// of 40 gives 640; 20 soldiers at corps level 2 with 100 base and 10 per level give 2200, together
// 2840.
double Lord::getGroupMaxHitPoint() const
{
    // Index 2 is slot 3; an empty slot adds nothing.
    const double helmet = mEquips[2] ? mEquips[2]->getHCAttrBySlot() : 0.0;
    const double lordPart = hero_->Hp + (lord_lvl - 1) * hero_->HPPer + helmet;
    // The corps' part follows its level after an upgrade, not the level first received.
    const double corpsPart = (corps_->Hp + (getCorpsLevel() - 1) * corps_->HPPer) * static_cast<double>(soldierCount_);
    return lordPart + corpsPart;
}

engine::ArmaturePtr Lord::getCorpsIcon(std::optional<int> level) const
{
    // A level passed in is used as it is, without the clamping that getCorpsLevel applies.
    const int corpsLevel = level.value_or(getCorpsLevel());
    std::array<EquipPtr, 3> items;
    // Without a matching equipment band the three items stay null and the armature keeps its own
    // look.
    if (const auto* band = Global::corpsEquipBand(hero_->Type, corpsLevel)) {
        items[0] = Equip::createLocalWithLevel(band->BaseWeapon, 1);
        items[1] = Equip::createLocalWithLevel(band->BaseOffWeapon, 1);
        items[2] = Equip::createLocalWithLevel(band->BaseHat, 1);
    }
    // The armature data and the weapon frames are registered first, because the armature and the
    // skins below are looked up by name in those caches.
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(hero_->ModelFile);
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(getWeaponFile());
    auto armature = engine::Armature::create(hero_->ModelID);
    for (int slot = 1; slot <= 3; ++slot) {
        const auto bone = armature->getBone(PlayerData::mSlotName[slot - 1]);
        // The skin goes in at display index 0, in place of the bone's default display.
        if (bone && items[slot - 1])
            bone->addDisplay(items[slot - 1]->createEquipSkin(), 0);
    }
    armature->getAnimation().stop();
    return armature;
}

namespace PlayerData {

namespace {

// Keeps the order of the list and drops records that Lord::create rejects, so the result can be
// shorter than the list. Anything but an array gives an empty result.
std::vector<LordPtr> lordsOf(const engine::Json& list)
{
    std::vector<LordPtr> made;
    if (!list.is_array())
        return made;
    for (const auto& record : list)
        if (LordPtr lord = Lord::create(record))
            made.push_back(std::move(lord));
    return made;
}

void sortByPos(std::vector<LordPtr>& team)
{
    // Stable, so lords with an equal pos stay in the order received.
    std::stable_sort(team.begin(), team.end(), [](const LordPtr& a, const LordPtr& b) { return a->pos < b->pos; });
}

}  // namespace

// A missing section, or one without a corps array, leaves the previous state untouched.
void initPvpEnemyInfo(const engine::Json* section)
{
    if (!section)
        return;
    const engine::Json* corps = AnswerValue::member(*section, "corps");
    if (!corps || !corps->is_array())
        return;
    mPvpEnemyInfo = *corps;
    // The player data may have been replaced by a value of another kind; the keyed write below
    // needs an object.
    if (!mPvpPlayerData.is_object())
        mPvpPlayerData = engine::Json::object();
    mPvpPlayerData["is_reward_ready"] = AnswerValue::number(*section, "is_reward_ready", 0);
}

void initPvpPlayerData(const engine::Json& answer)
{
    if (const engine::Json* self = AnswerValue::member(answer, "self_pvp_user_data")) {
        // Replaces the whole object, including an is_reward_ready that initPvpEnemyInfo put there
        // earlier.
        mPvpPlayerData = *self;
        mPlayerRanking["pvp"] = AnswerValue::whole(*self, "rank", 0);
    }
    initLords(answer);
}

void initLords(const engine::Json& answer)
{
    // Cleared before reading, so an answer without the lists leaves the player with no lords
    // rather than the old ones.
    lords.clear();
    mLordTeam.clear();
    mLordIDMap.clear();
    mDaily_pvp_rank = AnswerValue::whole(answer, "daily_pvp_rank", 0);
    if (const engine::Json* all = AnswerValue::member(answer, "self_pvp_mgr_user_data")) {
        for (LordPtr& lord : lordsOf(*all)) {
            // Must come before the next line, which moves the pointer away and leaves lord empty.
            mLordIDMap[lord->lord_no] = lord->lord_id;
            lords[lord->lord_id] = std::move(lord);
        }
    }
    if (const engine::Json* self = AnswerValue::member(answer, "self_pvp_user_data")) {
        if (const engine::Json* formation = AnswerValue::member(*self, "formation"); formation && formation->is_array()) {
            int index = 0;
            for (const auto& record : *formation) {
                ++index;
                // Formation lords are objects of their own, separate from the ones in lords even
                // when the id is the same. A change meant for both has to be written to both, as
                // updateLordStatus does.
                if (LordPtr lord = Lord::create(record)) {
                    mLordTeam.push_back(std::move(lord));
                    // Carries the formation's corps level over to the login's corps list, which
                    // getPvpLvlIndex reads.
                    updatePvpEnemyInfo(index, record);
                }
            }
        }
    }
    sortByPos(mLordTeam);
}

void updateLords(const engine::Json& list)
{
    mLordTeam = lordsOf(list);
    // The total is summed over the raw records, so one that Lord::create rejected still counts.
    double total = 0;
    if (list.is_array())
        for (const auto& record : list)
            total += AnswerValue::number(record, "corps_pvp_atk", 0);
    if (!mPvpPlayerData.is_object())
        mPvpPlayerData = engine::Json::object();
    mPvpPlayerData["pvp_atk"] = total;
    sortByPos(mLordTeam);
}

// Expects an object of lord id to corps level; entries that are not numbers are skipped. Only
// lords in the formation are matched.
void updateLordStatus(const engine::Json& levels)
{
    if (!levels.is_object())
        return;
    for (auto it = levels.begin(); it != levels.end(); ++it) {
        if (!AnswerValue::isNumber(it.value()))
            continue;
        const int level = static_cast<int>(std::clamp<long long>(AnswerValue::whole(it.value()), -1000000, 1000000));
        for (const LordPtr& member : mLordTeam) {
            if (member->lord_id != it.key())
                continue;
            member->setCorpsLevel(level);
            // The owned lord is a separate object, so it gets the level too; otherwise the two
            // would show different stats.
            if (const auto owned = lords.find(it.key()); owned != lords.end())
                owned->second->setCorpsLevel(level);
        }
    }
}

void updatePvpEnemyInfo(int index, const engine::Json& record)
{
    (void)index;
    const std::string lordId = AnswerValue::text(record, "lord_id");
    const engine::Json* level = AnswerValue::member(record, "corps_level");
    if (!mPvpEnemyInfo.is_array() || !level)
        return;
    // Entries are matched by lord id, and a record without a corps level changes nothing.
    for (auto& entry : mPvpEnemyInfo)
        if (entry.is_object() && AnswerValue::text(entry, "id") == lordId)
            entry["lvl"] = AnswerValue::number(*level, 0);
}

void updatePvpPlayerSoldiers(const engine::Json& list)
{
    if (!list.is_array())
        return;
    for (const auto& entry : list) {
        const auto it = lords.find(AnswerValue::text(entry, "lord_id"));
        if (it == lords.end())
            continue;
        // The current value serves as the default, so an entry without the field keeps what the
        // lord had.
        it->second->corps_pvp_atk = AnswerValue::number(entry, "corps_pvp_atk", it->second->corps_pvp_atk);
        if (const engine::Json* soldiers = AnswerValue::member(entry, "soldier_equip"))
            it->second->soldier_equip = *soldiers;
    }
}

void updatePvpPlayerFormation(const engine::Json&) {}

void initPvpTop3Data(const engine::Json& list)
{
    if (!list.is_array())
        return;
    // Entries are merged by rank: a new summary replaces the one of the same rank, and ranks
    // absent from the list stay until resetArena.
    for (const auto& summary : list)
        if (const engine::Json* rank = AnswerValue::member(summary, "rank"))
            mPvpTop3Data[AnswerValue::idText(*rank)] = summary;
}

void initPvpEnemyData(const engine::Json& list)
{
    // The full list is stored first and stays in place unless the tutorial step is pending.
    mPvpEnemyData = list;
    if (!list.is_array() || !AccountLinks::guildPvpPending(kGuidePvpStep))
        return;
    engine::Json offered = engine::Json::array();
    for (std::size_t place : kGuideOpponents)
        if (place <= list.size())
            offered.push_back(list[place - 1]);
    mPvpEnemyData = std::move(offered);
}

// Refers to the live team: updateLords and initLords replace its contents, so don't hold iterators
// or element references across them.
const std::vector<LordPtr>& getMainLordTeam() { return mLordTeam; }

// Goes from tower id to lord id, then to the owned lord; null when either step finds nothing.
LordPtr getPlayerLegionLordByNo(std::string_view towerId)
{
    const auto id = mLordIDMap.find(towerId);
    if (id == mLordIDMap.end())
        return nullptr;
    const auto lord = lords.find(id->second);
    return lord == lords.end() ? nullptr : lord->second;
}

long long getPlayerRankingByMode(std::string_view mode)
{
    const auto it = mPlayerRanking.find(mode);
    return it == mPlayerRanking.end() ? 0 : it->second;
}

// Pairs each owned tower with the first five corps entries by prototype and returns the first that
// passes every test; the order of towers decides between several.
std::optional<std::string> getPvpLvlIndex()
{
    if (!mPvpEnemyInfo.is_array() || mPvpEnemyInfo.empty())
        return std::nullopt;
    for (const auto& [serverId, hero] : towers) {
        for (std::size_t i = 0; i < mPvpEnemyInfo.size() && i < 5; ++i) {
            const engine::Json& entry = mPvpEnemyInfo[i];
            const auto* row = Global::TowerCsv.find(AnswerValue::text(entry, "no"));
            if (!row || row->Prototype != hero->prototype)
                continue;
            const long long level = AnswerValue::whole(entry, "lvl", 0);
            const auto* cost = Global::CorpsExp.find(level);
            // The cost is the row of the corps' current level. At level 12 with a cost of 800,
            // 1000 gold passes and 700 does not.
            if (!cost || cost->LevelExp > mGold)
                continue;
            // The corps must be strictly below its hero's upgrade level: 12 under a hero of 15
            // qualifies, 15 does not.
            if (level < hero->upgradeLevel)
                return AnswerValue::text(entry, "id");
        }
    }
    return std::nullopt;
}

void resetArena()
{
    // The JSON values go back to an empty object or array, not null, so they keep the shapes the
    // functions above test for.
    mPvpPlayerData = engine::Json::object();
    mPlayerRanking.clear();
    mDaily_pvp_rank = 0;
    mPvpTop3Data.clear();
    mPvpEnemyData = engine::Json::array();
    mPvpEnemyInfo = engine::Json::array();
    lords.clear();
    mLordTeam.clear();
    mLordIDMap.clear();
}

}  // namespace PlayerData
