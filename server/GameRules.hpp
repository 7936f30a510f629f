// The game rules the server applies: tollgates, energy costs, drops, heroes, names and a new account's start.
// Everything the server decides from the data tables is read from here, so the tables feed one place.
#pragma once

#include "server/RewardRules.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace localserver {

// The battle's clock at the speed switch's fastest setting runs this many times as fast as at 1x.
inline constexpr double FastestBattleSpeed = 2.0;

// Every battle begins with its start countdown, of the battle's clock; towers, fortresses and the
// escort wait for its end.
inline constexpr double StartCountdownSeconds = 3.0;
// A castle fortress opens in two plays of its opening movement (45 frames at 60 a second each).
inline constexpr double FortressOpeningSeconds = 1.5;

// The least time, in seconds at the fastest speed, an endless run takes to reach wave `waves`: its
// first spawns wait 1 s, and every third wave's boss warning 1.5 s, of the battle's clock.
[[nodiscard]] double fastestEndlessRunTo(std::int64_t waves);

// The tollgate classes whose battles the waves do not end: a castle of fortresses, and the escort
// of the princess (who walks path 1 herself) through one.
inline constexpr int CastleClass = 5;
inline constexpr int EscortClass = 6;

// The most one battle's report can count. Kills: its waves' monsters several times over (for the
// summoned, split and revived), or, where the waves do not bound them (castles, escorts, endless
// runs, waves not known), as many as can come in the time it lasted; the same time bounds the
// player's doings, each counted alone: towers built, skills fired, tools used, obstacles destroyed.
struct BattleBounds {
    std::int64_t kills = 0;
    std::int64_t doings = 0;
};
struct TollgateRule;
[[nodiscard]] BattleBounds battleBounds(const TollgateRule& rule, double lastedSeconds);

// The tollgate_id ranges: normal 1-90 (and the test row 0), hard 2001-2090, endless 10001-10009,
// activity above 20000. 2000, 10000 and 20000 belong to no kind.
enum class TollgateKind { Normal, Hard, Endless, Activity, None };
[[nodiscard]] TollgateKind tollgateKindOf(std::int64_t id);

struct TollgateRule {
    int id = 0;
    int classification = 0;    // CastleClass, EscortClass or another class
    int tollgateTap = 1;       // energy-cost group
    std::string unlock;        // "0", a list text of tollgate ids, or a bare number on activity rows
    int restrictions = 3;      // tries per day
    int extraTimes = 3;        // extra tries that can be bought
    int costStrength = 0;      // energy of endless and activity tollgates
    int money = 0;             // gold of a win, and of each sweep
    int roleExp = 0;           // player experience of a win, and of each sweep
    std::array<std::string, 3> normalDrop{};
    std::array<int, 3> probability{};      // per 10000, paired with the drop cells
    std::vector<std::string> sweepDrop;    // drop ids, each may be "id*count"
    std::vector<int> sweepPro;             // per 10000, paired with sweepDrop
    std::int64_t scoreLimit = 0;           // highest believable battle score; 0 when unknown
    int maxDrop = 0;                       // endless: the boxes a run shows at most
    std::int64_t waveMonsters = 0;         // the monsters its waves bring (0 when unknown)
    bool bossWave = false;                 // a boss comes in one of its waves
    int runOut = 0;                        // the end points' hit points at the start
    // The BonusCsv ids of the three bonuses, by slot ("" for none).
    std::array<std::string, 3> bonuses{};
    // The least time a win takes at the fastest speed: the waves' timetable with every next wave
    // coming as soon as it can; in castles the countdown and the fortresses' openings; in escort
    // tollgates the countdown and the escort's walk with her stops. 0 when the tollgate's kind has no
    // such bound (or its waves or map are unknown).
    double fastestWinSeconds = 0;
    // Activity tollgates: the local weekdays they open on, bit 0 Sunday to bit 6 Saturday.
    std::uint8_t openDays = 0x7F;
    // Castles: the hit points of all the fortresses together, the battle-clock seconds their
    // openings take (each fortress after the first opens once the one above it has fallen), and
    // the towers the map stands on its cells from the start. 0 for other tollgates.
    double fortressHp = 0;
    double fortressOpeningSeconds = 0;
    int presetTowers = 0;
};

struct EnergyRow {
    int type = 0;   // the tollgate's TollgateTap
    int local = 1;  // 1 regular tries
    int times = 1;  // which try of the day
    int energy = 0;
    int energySweep = 0;
};

struct DropRule {
    std::string id;
    int isPieces = 0;  // 0 tools, gold, boxes; 1 hero piece; 2 hero; 3 equipment; 4 equipment piece or material
    int star = 1;
};

struct HeroRule {
    std::string id;             // tower id, "T0101"
    std::string prototype;      // the type's first form, "T0101"
    int type = 0;
    std::string upgradeMaterial;  // the type's piece id, "T0101_pi"
    int regetTowerPieces = 0;     // pieces given instead of a hero of a type already owned
    std::string upgradeTower{};   // the next form an advance gives, "" or "0" for none
    int upgradeMaterialNumbers = 0;  // pieces an advance spends
    int madeUp = 0;                  // pieces that make the hero (prototypes)
    // As a tower: physical and magic attack together at level 1 and what each level adds, the
    // seconds between its attacks, the seconds its build button rests after a build, and the most
    // its fates can raise its attack by (1 + their percentages together).
    double attack = 0, attackPerLevel = 0;
    double atkTime = 1;
    double towerCd = 0;
    double fateAttack = 1;
};

// How an equipment item is made: the next grades it turns into, and for this row the main input it
// is made from (the previous grade) and up to two further inputs, equipment (kind 1) or materials.
struct EquipRecipe {
    std::vector<std::string> next;
    std::string main;
    struct Input {
        std::string id;
        int kind = 0;
        std::int64_t need = 0;
    };
    std::array<Input, 2> inputs{};
};

// What a brand-new account starts with. The heroes are the five starting heroes; each wears its
// type's star-1 branch-1 items ("<type>B1S1T1", "<type>B2S1T1", "<type>B3S1T1").
struct NewAccountRule {
    std::int64_t gold = 1000;
    std::int64_t gem = 0;
    std::int64_t strength = 100;
    std::vector<std::string> heroes{"T0101", "T0201", "T0301", "T0401", "T0501"};
};

// One slot of a pack's contents (ShopPackageCsv): 1 gold, 2 diamonds, 3 tool, 4 energy, 5 hero,
// 6 hero piece, 7 equipment, 8 material.
struct PackItem {
    int type = 0;
    std::string id;
    std::int64_t count = 0;
};

// A goods the server sells by its id: the shop's catalogue (tools, diamonds, packs, the month
// card), the starter packs, the tollgate gifts and the map's energy pack.
struct PackGoodsRule {
    std::string id;
    int useType = 0;            // 1 diamonds, 2 gold, 3 real money
    std::int64_t price = 0;     // UseNumber: diamonds, gold or yuan
    std::int64_t restriction = 0;  // purchases allowed (per day with refresh 1)
    std::vector<PackItem> items;
    // The tollgates whose gift it is; empty for a pack every player is offered.
    std::vector<std::int64_t> tollgates;
    // 1: the restriction is a day's; 2: the account's; anything else: no limit.
    int refresh = 2;
    // The tollgate the player must have unlocked to buy it (0: always).
    std::int64_t unlock = 0;
    // Sold by the shop: listed there, or the stand-in of a listed goods once that is sold out.
    bool listed = true;
    // The secret gift: besides its items a hero and an equipment item drawn for the buyer.
    bool secretGift = false;
    // The month card: its days instead of items.
    bool monthCard = false;
};

// A goods the random shop or the merit shop may draw (RandomShopItemType 1 hero, 2 hero piece,
// 3 gold, 4 equipment, 5 tool, 6 diamonds, 7 material), with its price kind (1 gold, 2 diamonds;
// merit goods are priced in merit points).
struct RandomGoodsRule {
    int type = 0;
    std::string id;
    std::int64_t count = 1;
    int priceType = 1;
    std::int64_t price = 0;
};

// The two shops whose goods the server draws for each player and day.
struct DrawnShopRule {
    std::vector<RandomGoodsRule> pool;
    std::size_t size = 6;          // goods a day's list holds
    RandomGoodsRule guideGoods;    // the tutorial's goods (type_id 0) while its step is due
};

// What a bonus pays the first time it is won (BonusCsv).
struct BonusRule {
    std::string id;
    int rewardType = 0;   // 1 gold, 2 diamonds, 4 a tool
    std::int64_t count = 0;
    std::string toolId;   // the tool of type 4
};

// What the automatic upgrade of the team works with: hero level costs, the player's level curve,
// the weapon oils and the equipment level curve.
struct UpgradeRules {
    std::map<std::int64_t, std::int64_t> heroLevelCost;  // TowerUpgrade: gold from this level to the next
    std::vector<std::int64_t> roleExpRequired;           // RoleExp: experience of level 1, 2, ...
    std::vector<std::pair<std::string, std::int64_t>> oils;  // weapon oils and their experience, smallest first
    std::map<std::int64_t, std::int64_t> equipTotalExp;  // EquipExp: total experience at the end of a level
    std::map<std::string, std::int64_t, std::less<>> equipMaxLevel;  // EquipCsv MaxLevel by equipment id

    // The player level of a total experience (the last level past the curve's end).
    [[nodiscard]] std::int64_t playerLevel(std::int64_t exp) const;
    // The level an item of that total experience has, capped at its MaxLevel.
    [[nodiscard]] std::int64_t equipLevel(std::string_view equipId, std::int64_t exp) const;
    // The total experience an item needs to stand at `level` (0 for level 1 and below).
    [[nodiscard]] std::int64_t equipStartExp(std::int64_t level) const;
};

struct NamePart {
    std::string lastName, midName, firstName;
    std::string lastNameEN, firstNameEN;   // empty where the row has no short English word
};

// A limited-time offer the hub shows by its icon while it runs: it starts the first time the
// server sees the player past its tollgate and runs its seconds, once; the goods sells only then.
struct LimitOfferRule {
    std::string icon;        // the offer's name in the pro_state section
    std::string goods;       // what it sells
    std::int64_t tollgate = 0;
    std::int64_t seconds = 0;
};

// The month card: bought as its goods, it runs `days` days (a purchase while it runs adds them to
// its end); on each local day it runs, the first time its holder comes that day, each of `daily`
// arrives as a system mail.
struct MonthCardRule {
    std::string goods;  // the catalogue goods that sells it, "" for none
    std::int64_t days = 30;
    struct Daily {
        int attachType = 0;  // a mail attachment: 2 diamonds, 4 the tool `attachId`
        std::string attachId;
        std::int64_t count = 0;
    };
    // What its description promises each day: diamonds, sweep cards and treasure coupons.
    std::vector<Daily> daily{{2, "", 50}, {4, "DJ012", 2}, {4, "DJ016", 3}};
    // The mails' title: the card's name in the game's own language, as the gift mails are written.
    std::string mailTitle = "月卡礼包";
};

class GameRules {
public:
    std::map<int, TollgateRule> tollgates;
    std::vector<EnergyRow> energy;
    std::map<std::string, DropRule, std::less<>> drops;
    std::map<std::string, HeroRule, std::less<>> heroes;
    std::vector<NamePart> names;
    std::map<std::string, PackGoodsRule, std::less<>> packs;
    DrawnShopRule randomShop, meritShop;
    // What the secret gift draws from: heroes and equipment items by id.
    std::vector<std::string> giftHeroes, giftEquipment;
    MonthCardRule monthCard;
    // The secret gift's offer: a day from the first clear of tollgate 5.
    std::vector<LimitOfferRule> limitOffers{{"LimitPackage", "Lottery_31", 5, 86400}};
    std::map<std::string, BonusRule, std::less<>> bonuses;
    // The gold one quick purchase of 100 diamonds buys at a player level (GoldPriceCsv Cost x 100).
    std::map<std::int64_t, std::int64_t> goldPerPurchase;
    // The day's energy purchases in turn (EnergyPrice by Times): diamonds asked and energy given.
    struct EnergyPurchase {
        std::int64_t price = 0;
        std::int64_t energy = 0;
    };
    std::vector<EnergyPurchase> energyPurchases;
    // The hero type (EquipCsv Class) and slot an equipment item is worn by, by equipment id.
    struct EquipPlace {
        int equipClass = 0;
        int slot = 0;
        int star = 0;
        std::string family{};   // EquipProto: the id the item's upgraded forms share
    };
    std::map<std::string, EquipPlace, std::less<>> equipPlace;
    // Every equipment row's recipe, by equipment id.
    std::map<std::string, EquipRecipe, std::less<>> recipes;
    // The gold an equipment item sells for (EquipCsv SellPrice), by equipment id.
    std::map<std::string, std::int64_t, std::less<>> equipSellPrice;
    // A fate: a team fate (type 1) holds while every prototype of `towers` is owned, a set fate
    // (type 2) while the hero of `towers`' first prototype wears an item of every family.
    struct FateRule {
        std::string id;
        int type = 0;
        std::vector<std::string> towers;
        std::vector<std::string> families;
    };
    std::vector<FateRule> fates;
    // The random thief bosses a battle may bring (the monster ids of their groups).
    std::vector<std::string> thiefBosses{"ExM10101", "ExM10102", "ExM10103"};
    // The soldiers an arena lord fields (the corps row's BroNumber), by hero id.
    std::map<std::string, int, std::less<>> corpsSoldiers;
    // An arena corps' power at level 1 and what each further level adds (BaseCP, CP), by hero id.
    struct CorpsPower {
        double base = 0;
        double perLevel = 0;
    };
    std::map<std::string, CorpsPower, std::less<>> corpsPower;
    // The gold that raises a corps from a level to the next (CorpsExp LevelExp), by level.
    std::map<std::int64_t, std::int64_t> corpsLevelCost;
    // The arena's daily rank rewards (PvpRank): the ranks of a band, both included, and what it pays.
    struct RankRewardBand {
        std::int64_t from = 0, to = 0;
        std::array<RewardItem, 3> rewards{};
    };
    std::vector<RankRewardBand> arenaRankRewards;
    // The executable that fights an arena battle headless to check its report (the server's own,
    // run with "--arena-battle"); empty: none. The simulator reads the tables the server read:
    // `arenaTables`, or the installed ones when empty.
    std::string arenaSimulator;
    std::string arenaTables;
    RewardRules rewards;
    NewAccountRule newAccount;
    UpgradeRules upgrade;
    // Used when a tollgate's score bound cannot be worked out from the wave tables.
    std::int64_t fallbackScoreLimit = 5'000'000;
    // An equipment item's physical and magic attack together at level 1 and what each level adds.
    struct EquipAttack {
        double base = 0, perLevel = 0;
    };
    std::map<std::string, EquipAttack, std::less<>> equipAttack;
    // Endless runs: the most one kill of the normal, elite and boss spawns can score before the
    // kill streak's bonus (from the monster table's endless pools, with room for the fever, the kill
    // awards and summons), and the streak's bonus from the kill that reaches each of its stages on.
    // No kill scores: no bound.
    struct EndlessKills {
        double normal = 0, elite = 0, boss = 0;
        std::vector<std::pair<std::int64_t, double>> streak;  // kills, bonus; by kills
    };
    EndlessKills endlessKill;
    // The highest believable score of an endless run that reached wave `waves` in `lastedSeconds`
    // of the wall clock: what that many spawns can score, the spawns coming no faster than the
    // scheduler lets them at the fastest speed.
    [[nodiscard]] std::int64_t endlessScoreLimit(std::int64_t waves, double lastedSeconds) const;
    // The friend mail of an energy gift: its text, "#" where the amount goes. The server cannot
    // tell the player's language, so it writes the game's own, Chinese (MailTemplate_T001).
    std::string giftMailText = "你的好友赠送了你#点体力";

    [[nodiscard]] const TollgateRule* tollgate(std::int64_t id) const;
    [[nodiscard]] const DropRule* drop(std::string_view id) const;
    [[nodiscard]] const HeroRule* hero(std::string_view id) const;
    [[nodiscard]] const BonusRule* bonus(std::string_view id) const;
    [[nodiscard]] const PackGoodsRule* pack(std::string_view id) const;
    // The rank reward band holding a rank, if any.
    [[nodiscard]] const RankRewardBand* arenaRankReward(std::int64_t rank) const;

    // Energy of the next attempt (or sweep) with `triesLeft` regular tries left. Endless and
    // activity tollgates cost their `costStrength`. Nothing when the energy table has no row.
    [[nodiscard]] std::optional<int> attemptCost(const TollgateRule& rule, int triesLeft, bool sweep) const;
    // The number of regular tries the energy table prices for this tollgate.
    [[nodiscard]] int pricedTries(const TollgateRule& rule) const;
    [[nodiscard]] std::int64_t scoreLimit(const TollgateRule& rule) const;
};

// The shared splitter: only pieces followed by ";" count ("10;1" gives "10").
[[nodiscard]] std::vector<std::string> splitListText(std::string_view text);

// A drop id of the form "id*count" (counted tools); a plain id counts 1.
struct CountedId {
    std::string id;
    std::int64_t count = 1;
};
[[nodiscard]] CountedId parseCountedId(std::string_view text);

} // namespace localserver
