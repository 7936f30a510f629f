// The game's shared number rules.
#include "account/Formula.hpp"

#include "account/AccountLinks.hpp"
#include "account/TollgateData.hpp"
#include "core/CommonFunc.hpp"
#include "core/Global.hpp"
#include "core/StringUtil.hpp"
#include "engine/Random.hpp"

#include <algorithm>
#include <cmath>

namespace Formula {
namespace {

// Rounds the real value down: a product such as 1000 * 1.36 * 0.1 lands a hair under its whole
// value in binary, so it is settled to millionths before the floor.
double floorReal(double value) { return std::floor(std::round(value * 1e6) / 1e6); }

}  // namespace

// Any shortfall starts at level 5, as the quotient rounds up to at least 1 before the 4 is added.
// Team 100 against expected 130 gives 30 / 20 = 1.5, up to 2, so level 6. A shortfall above 400
// reaches the cap of 25.
int MonsterHpLv(double teamPower, double expectedPower)
{
    if (expectedPower <= teamPower)
        return 0;
    const double level = std::ceil((expectedPower - teamPower) / 20.0) + 4.0;
    return static_cast<int>(std::min(level, 25.0));
}

double MonsterHp(double base, double growth, double level) { return floorReal(base + base * growth * level); }

double MonsterSpeed(double speedLevel)
{
    // Level 3 gives 100, so 50 points before scaling. Level 15 reaches the 400 limit, and level -1
    // or lower stands still.
    const double v = std::clamp(speedLevel * 25.0 + 25.0, 0.0, 400.0);
    return v / 2.0 * Global::scaleFactor;
}

long long CalcScore4OneMonster(double hp, double speedLevel, double pDefLevel, double mDefLevel, bool flying,
                               int armorType, std::optional<double> killerPower)
{
    (void)armorType;
    double modify = 1.0;
    if (flying)
        modify += 0.25;
    // A flying monster with speed level 5 and both defence levels 10 has 1 + 0.25 + 0.1 + 0.1 +
    // 0.1 = 1.55.
    modify += speedLevel * 0.02 + pDefLevel * 0.01 + mDefLevel * 0.01;
    // The cap covers the monster's own traits only; the killer's power multiplies afterwards and
    // can lift the score further. With 1000 hit points, modify 1.55 and power 1000 the score is
    // 155 x 1.5 = 232.5, floored to 232.
    modify = std::min(modify, 2.0);
    const double power = killerPower.value_or(0.0);
    const auto score = static_cast<long long>(floorReal(modify * hp * 0.1 * (1.0 + power / 2000.0)));
    cclog("Current Score" + std::to_string(score) + "|||||Current modify" + string::fromNumber(modify));
    return score;
}

int Hit(double hitLevel, double dodgeLevel, double critChance)
{
    // One number settles both questions, with the critical band lying at the bottom of the range.
    // Hit level 9000 against dodge 1000 gives h = 0.8; with a critical chance of 0.2, a roll below
    // 0.2 is critical, one from 0.2 up to 0.8 hits, and the rest miss.
    const double c = std::min(critChance, 0.5);
    double h = (hitLevel - dodgeLevel) / 10000.0;
    if (h < c)
        h = c;
    const double r = engine::Random::nextReal();
    if (r < c)
        return HitResult::Critical;
    if (r < h)
        return HitResult::Hit;
    return HitResult::Miss;
}

double Damage(double pAttack, double mAttack, double pDefLevel, double mDefLevel, int hitResult)
{
    // A defence level is a percentage; 0 or less counts as 1.
    const double dp = std::clamp(pDefLevel, 1.0, 100.0);
    // Attack 200 against physical level 25 leaves 150, and 100 against magic level 0 leaves 99, so
    // 249 goes on to the factor and the spread.
    const double dm = std::clamp(mDefLevel, 1.0, 100.0);
    double d = pAttack * (1.0 - dp / 100.0) + mAttack * (1.0 - dm / 100.0);
    d *= AccountLinks::currentHurtFactor();
    // The spread is drawn before the result is looked at, so a miss also advances the shared
    // generator. The floor comes before the critical factor, so a critical can end in a half: 101
    // becomes 151.5.
    d = std::floor((0.95 + engine::Random::nextReal() / 10.0) * d);
    if (hitResult == HitResult::Hit)
        return d;
    if (hitResult == HitResult::Critical)
        return d * 1.5;
    return 0;
}

double countCritPer(double critLevel, double level)
{
    // Level 10 with critical level 300 gives 30000 / 2300 = 13.04, floored to 13, so 0.13. The
    // guard below keeps two zeros from dividing by zero.
    const double divisor = level * 200.0 + critLevel;
    if (divisor <= 0)
        return 0;
    return std::floor(critLevel * 100.0 / divisor) / 100.0;
}

double CalcDPS(double a, double b) { return (a + b) / 2.0; }

bool judgePVPCrit(double chance) { return engine::Random::nextReal() <= chance; }

namespace {

double pvpPart(double attack, double defence)
{
    // No defence at all lets the whole attack through; nothing against nothing deals nothing
    // (the ratio would be 0 / 0).
    if (defence == 0)
        return attack > 0 ? attack : 0;
    // The two branches nearly meet at the ratio 1.1: against defence 100, attack 110 gives about
    // 9.99 and anything above subtracts from 10 up. Attack 100 against 100 still deals 8.26.
    if (attack / defence > 1.1)
        return attack - defence;
    return 0.0826 * attack * attack / defence;
}

}  // namespace

double countPvpHurt(double pAttack, double mAttack, double pDefence, double mDefence, bool critical)
{
    // Physical 300 against 200 gives 100 and magic 100 against 100 gives 8.26. The normal hit is
    // two thirds of that sum, about 72.17; a critical's 1.5 cancels the two thirds and deals the
    // full 108.26.
    double hurt = pvpPart(pAttack, pDefence) + pvpPart(mAttack, mDefence);
    hurt *= critical ? 1.5 : 1.0;
    hurt *= 2.0 / 3.0;
    // Written as a negation so that a NaN, which fails every comparison, also ends as 1.
    if (!(hurt > 0))
        return 1;
    return hurt;
}

double countPVPPower(double gain) { return gain * 2; }

double getBombABlockHurt(int kind, double hp, long long tollgateId, double damage)
{
    // Ids above 2000 and below 10000 count from 2000, so 2005 weighs as 5, and ids from 10000 on
    // weigh 100. With 500 hit points and damage 10, tollgate 2005 gives 100 for kind 1, 140 for
    // kind 2 and 200 for any other kind.
    double t = static_cast<double>(tollgateId);
    if (tollgateId >= 10000)
        t = 100;
    else if (tollgateId > 2000)
        t = static_cast<double>(tollgateId - 2000);
    if (kind == 1)
        return hp * 0.1 + t * damage;
    if (kind == 2)
        return hp * 0.15 + t * damage * 1.3;
    return hp * 0.3 + t * damage;
}

BlomEffect getBlomEffect(int kind)
{
    if (kind == 1)
        return BlomEffect{.speed = 0.34, .val = std::nullopt, .time = 5};
    if (kind == 2)
        return BlomEffect{.speed = std::nullopt, .val = 0.07, .time = 5};
    return {};
}

int getRockCdTimer()
{
    // A map id that is not a number, or that has a fraction, gets no timer.
    const auto map = string::toNumber(TollgateData::getMapID());
    if (!map)
        return 0;
    const double id = *map;
    if ((id >= 1 && id <= 6 && id == std::floor(id)) || id == 20000)
        return 8;
    return 0;
}

// Each level adds 150 here and 100 in the next function: level 2 gives 450 and 300.
double countSphinxAttack(double level) { return 150 + 30 * level * 5; }
double countBeeAttack(double level) { return 100 + 20 * level * 5; }

SnowEffect snowDesoptEffect(double monsterMaxHp, double blockMaxHp, double damage)
{
    return SnowEffect{.mH = monsterMaxHp * 0.3 + damage, .bH = blockMaxHp * 0.3 + damage};
}

std::optional<RoadGridVal> getRoadGridVal(int kind)
{
    if (kind == 6)
        return RoadGridVal{.timer = 5, .val = 2000, .createTower = std::nullopt, .updateTower = std::nullopt};
    if (kind == 7)
        return RoadGridVal{.timer = std::nullopt, .val = std::nullopt, .createTower = 5, .updateTower = 6};
    return std::nullopt;
}

// The full 25 is scaled by the percentage and rounded down, so 50 percent gives 12.
int getNextWaveTowerCD(double percent) { return static_cast<int>(std::floor(25.0 * percent / 100.0)); }
int getTowerMusicEffectTime() { return 2; }
int getOnionGridGold(int) { return 500; }
OnionGirdData getOnionGirdData() { return OnionGirdData{}; }
int onionWaveLimitNumber() { return 30; }
CastleLimit CastleMousterLimit() { return CastleLimit{}; }

double getDownMonusterTimer(double coolDown, double castleCounter, double castles)
{
    // Each unit by which castles exceeds castleCounter adds half a unit: a cool-down of 3 with 5
    // castles and a counter of 2 gives 4.5.
    return coolDown + (castles - castleCounter) * 0.5;
}

}  // namespace Formula
