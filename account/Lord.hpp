// Arena lords: each hero type leads a corps; the model keeps the player's lords, the formation of
// five, the arena standing and the offered opponents as the server last sent them.
#pragma once

#include "account/Equip.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/Json.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Lord;
using LordPtr = std::shared_ptr<Lord>;

class Lord {
public:
    // A lord from a lord record; nothing (logged) when its lord_no has no hero or corps row.
    [[nodiscard]] static LordPtr create(const engine::Json& record);

    std::string lord_id;
    std::string lord_no;
    int lord_lvl = 1;
    int pos = 0;
    double corps_pvp_atk = 0;
    std::optional<int> corps_level;
    engine::Json soldier_equip;
    // The lord's items by slot, made at level 1 from their ids (the record's experience is not used).
    std::array<EquipPtr, 3> mEquips;

    // The radar axes in the order of getProp(), so axis i shows value i under its own name.
    inline static const std::array<std::string, 6> mParameterList = {"Anti", "Crit", "MDef", "PDef", "Life", "Attk"};
    using RadarFunction = std::function<double(double value)>;
    // Each name's own radar scale.
    std::map<std::string, RadarFunction> mRadarPercentageHandle;

    // The corps table's rows reach corps levels 1 to 90; a level outside them counts as the nearest.
    static constexpr int kMaxCorpsLevel = 90;
    void setCorpsLevel(int level) { corps_level = level; }
    int getCorpsLevel() const { return std::clamp(corps_level.value_or(1), 1, kMaxCorpsLevel); }
    long long getSoldiers() const { return soldierCount_; }
    // The corps level as received; setCorpsLevel does not change it.
    const engine::Json& getSoldierLevel() const { return receivedCorpsLevel_; }
    int getCurrExp() const { return 0; }
    int getPos() const { return pos; }
    const std::string& getId() const { return lord_id; }
    const std::string& getNo() const { return lord_no; }
    int getLordLevel() const { return lord_lvl; }
    int getType() const { return hero_->Type; }
    const std::string& getModelID() const { return hero_->ModelID; }
    std::string getWeaponFile() const { return "tower/" + hero_->Prototype + "/equip.plist"; }
    int getAtkType() const { return corps_->AtkType; }
    int getBroNumber() const { return corps_->BroNumber; }

    double getBattlePower() const;
    double getCurrPDef() const;
    double getCurrMDef() const;
    double getCurrCrit() const;
    double getCurrLife() const;
    double getCurrAnti() const;
    double getCurrAttk() const;
    double getAttackPerLevel() const;
    double getCritPerLevel() const { return corps_->CritPer; }
    double getHPPerLevel() const { return corps_->HPPer; }
    double getPDefencePerLevel() const { return corps_->PDefencePer; }
    double getMDefencePerLevel() const { return corps_->MDefencePer; }
    double getAntiCritPerLevel() const { return corps_->HitPer; }
    double getCPPerLevel() const { return corps_->CP; }
    // {anti-critical, critical, magic defence, physical defence, hit points, attack}.
    std::array<double, 6> getProp() const;
    std::array<double, 6> getPropPerLevel() const;

    double getAntiPercentage4Radar(double v) const;
    double getCritPercentage4Radar(double v) const;
    double getMDefPercentage4Radar(double v) const;
    double getPDefPercentage4Radar(double v) const;
    double getLifePercentage4Radar(double v) const;
    double getAttackPercentage4Radar(double v) const;

    // Lord and corps together at full hit points, at the corps' current level.
    double getGroupMaxHitPoint() const;
    // The lord's armature in the corps equipment of a level (the corps level when none is given).
    [[nodiscard]] engine::ArmaturePtr getCorpsIcon(std::optional<int> level = std::nullopt) const;

    const Global::TowerCsvRecord& heroRow() const { return *hero_; }
    Lord() = default;
    // The radar functions are bound to this lord: it is never copied.
    Lord(const Lord&) = delete;
    Lord& operator=(const Lord&) = delete;
    const Global::CorpsRecord& corpsRow() const { return *corps_; }

private:
    std::shared_ptr<const Global::TowerCsvRecord> hero_;
    std::shared_ptr<const Global::CorpsRecord> corps_;
    long long soldierCount_ = 0;
    engine::Json receivedCorpsLevel_;
};

// The radar position 0..100 of a value on a column of the radar table: rows 1 to 10 each span ten
// positions of their value's width. Values past the tenth row read 100.
[[nodiscard]] double radarPosition(int Global::RadarChartRecord::*column, double value);

namespace PlayerData {

inline engine::Json mPvpPlayerData = engine::Json::object();
inline std::map<std::string, long long, std::less<>> mPlayerRanking;
inline long long mDaily_pvp_rank = 0;
inline std::map<std::string, engine::Json, std::less<>> mPvpTop3Data;
inline engine::Json mPvpEnemyData = engine::Json::array();
// The login's corps list: entries {id (lord id), no (tower id), lvl (corps level)}.
inline engine::Json mPvpEnemyInfo = engine::Json::array();
inline std::map<std::string, LordPtr, std::less<>> lords;
inline std::vector<LordPtr> mLordTeam;
inline std::map<std::string, std::string, std::less<>> mLordIDMap;

void initPvpEnemyInfo(const engine::Json* section);
void initPvpPlayerData(const engine::Json& answer);
void initLords(const engine::Json& answer);
void updateLords(const engine::Json& list);
void updateLordStatus(const engine::Json& levels);
void updatePvpEnemyInfo(int index, const engine::Json& record);
void updatePvpPlayerSoldiers(const engine::Json& list);
void updatePvpPlayerFormation(const engine::Json& list);
void initPvpTop3Data(const engine::Json& list);
void initPvpEnemyData(const engine::Json& list);
[[nodiscard]] const std::vector<LordPtr>& getMainLordTeam();
[[nodiscard]] LordPtr getPlayerLegionLordByNo(std::string_view towerId);
[[nodiscard]] long long getPlayerRankingByMode(std::string_view mode);
// The lord id of a corps the player can upgrade now, or nothing.
[[nodiscard]] std::optional<std::string> getPvpLvlIndex();

void resetArena();

}  // namespace PlayerData
