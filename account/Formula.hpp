// The game's shared number rules: monster strength and speed, hit and damage rolls, kill score,
// critical chance, the arena's damage and power, and the fixed values of map features.
#pragma once
#include <array>
#include <optional>

namespace Formula {

// Multipliers of a battle tower's attacks and critical chance by its battle level 1, 2, 3.
inline constexpr std::array<double, 3> towerLevelUpProp = {0.3, 0.6, 1.0};

namespace HitResult {
inline constexpr int Critical = 1;
inline constexpr int Hit = 2;
inline constexpr int Miss = 3;
}  // namespace HitResult

namespace ArmorType {
inline constexpr int NoArmor = 1;
inline constexpr int LightArmor = 2;
inline constexpr int HeavyArmor = 3;
inline constexpr int SpecialArmor = 4;
inline constexpr int ResistantArmor = 5;
}  // namespace ArmorType

namespace AttackType {
inline constexpr int PhysicalAttack = 1;
inline constexpr int MagicAttack = 2;
inline constexpr int RealAttack = 3;
}  // namespace AttackType

// Monsters --------------------------------------------------------------------------------------
// The hit-point level of a battle's monsters: 0 when the team is at least as strong as expected,
// else ceil(shortfall / 20) + 4, at most 25.
[[nodiscard]] int MonsterHpLv(double teamPower, double expectedPower);
// floor(base + base x growth x level).
[[nodiscard]] double MonsterHp(double base, double growth, double level);
// Points per second: (25 x level + 25) limited to 0..400, halved, times the screen scale factor.
[[nodiscard]] double MonsterSpeed(double speedLevel);
// The score of a kill; `killerPower` is the killing tower's battle power, nothing without a killer.
// The caller passes the monster row's base hit points. The armour type is not used.
[[nodiscard]] long long CalcScore4OneMonster(double hp, double speedLevel, double pDefLevel, double mDefLevel,
                                             bool flying, int armorType, std::optional<double> killerPower);

// Hits and damage --------------------------------------------------------------------------------
// One roll of a tower's attack on a monster: a HitResult. Draws one number of the shared generator.
[[nodiscard]] int Hit(double hitLevel, double dodgeLevel, double critChance);
// The damage of a roll through defence levels (1..100 each), times the battle's damage factor and
// a spread of 0.95 to 1.05, rounded down; 1.5 times for a critical, 0 for a miss.
[[nodiscard]] double Damage(double pAttack, double mAttack, double pDefLevel, double mDefLevel, int hitResult);
// The critical chance of a critical level at a character level, in steps of 0.01.
[[nodiscard]] double countCritPer(double critLevel, double level);
[[nodiscard]] double CalcDPS(double a, double b);

// Arena -------------------------------------------------------------------------------------------
[[nodiscard]] bool judgePVPCrit(double chance);
// Damage of an arena attack; never below 1, and never NaN (0 attack against 0 defence deals 0).
[[nodiscard]] double countPvpHurt(double pAttack, double mAttack, double pDefence, double mDefence, bool critical);
[[nodiscard]] double countPVPPower(double gain);

// Map features and tollgate kinds ------------------------------------------------------------------
[[nodiscard]] double getBombABlockHurt(int kind, double hp, long long tollgateId, double damage);

struct BlomEffect {
    std::optional<double> speed;
    std::optional<double> val;
    std::optional<double> time;
    [[nodiscard]] bool empty() const { return !speed && !val && !time; }
};
[[nodiscard]] BlomEffect getBlomEffect(int kind);
// 8 seconds on the maps 1 to 6 and 20000 (the current tollgate's), else 0.
[[nodiscard]] int getRockCdTimer();
[[nodiscard]] double countSphinxAttack(double level);
[[nodiscard]] double countBeeAttack(double level);

struct SnowEffect {
    double mH = 0;
    double bH = 0;
};
[[nodiscard]] SnowEffect snowDesoptEffect(double monsterMaxHp, double blockMaxHp, double damage);

struct RoadGridVal {
    std::optional<double> timer;
    std::optional<double> val;
    std::optional<double> createTower;
    std::optional<double> updateTower;
};
// Kind 6 {timer 5, val 2000}; kind 7 {createTower 5, updateTower 6}; nothing for other kinds.
[[nodiscard]] std::optional<RoadGridVal> getRoadGridVal(int kind);
[[nodiscard]] int getNextWaveTowerCD(double percent);
[[nodiscard]] int getTowerMusicEffectTime();
[[nodiscard]] int getOnionGridGold(int ignored = 0);

struct OnionGirdData {
    int startCells = 5;     // cells the escort walks alone before waves and monsters move
    double speed = 40;      // points per second
    double waitSeconds = 5; // stay at an onion grid after its gold is paid
};
[[nodiscard]] OnionGirdData getOnionGirdData();
[[nodiscard]] int onionWaveLimitNumber();

struct CastleLimit {
    int spawns = 40;
    double pauseSeconds = 3;
};
[[nodiscard]] CastleLimit CastleMousterLimit();
[[nodiscard]] double getDownMonusterTimer(double coolDown, double castleCounter, double castles);

}  // namespace Formula
