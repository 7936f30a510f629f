// The arena battle's record: both sides from the start answer, the correction and the report.
#include "PVP/PVPData.hpp"

#include "PVP/ExpeditionMapUI.hpp"
#include "PVP/PVPGameUI.hpp"
#include "PVP/PVPPlayerMng.hpp"
#include "account/Fates.hpp"
#include "account/ServerRequests.hpp"
#include "core/Dialogs.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "guide/GuildHelper.hpp"

#include <cmath>
#include <cstdlib>

namespace PVPData {
namespace {

int mMode = Arena;
// Stays 1 in arena mode; create() computes it only for the expedition.
double mCorrection = 1;
// Starts as an object so that setWinFlag() and logHp() can add keys to it. A report with no "win"
// key reads as a loss wherever it is consulted here.
engine::Json mReport = engine::Json::object();
engine::Json mAnswer;

// value() needs an object, which sideOf() has already checked by the time create() calls this.
// Missing fields give an empty name, null JSON members and zero numbers.
SideSummary summaryOf(const engine::Json& record)
{
    SideSummary s;
    if (auto it = record.find("dis_name"); it != record.end() && it->is_string())
        s.name = it->get<std::string>();
    s.avtar = record.value("avtar", engine::Json());
    s.icon = record.value("icon", engine::Json());
    s.dan = record.value("dan", engine::Json());
    s.power = number(record.value("pvp_atk", engine::Json())).value_or(0);
    s.rank = static_cast<long long>(number(record.value("rank", engine::Json())).value_or(0));
    return s;
}

// The side's five entries, each given an empty fate list, then its lords' fates.
bool sideOf(const engine::Json& record, bool player, engine::Json& out, std::string& error)
{
    const char* shortMessage = player ? "player number is less than five" : "enemy number is less than five";
    if (!record.is_object()) {
        error = shortMessage;
        return false;
    }
    const auto formation = record.find("formation");
    // Exactly five are required because getData() maps armies 1..5 straight onto positions 0..4;
    // six entries are refused just as four are.
    if (formation == record.end() || !formation->is_array() || formation->size() != 5) {
        error = shortMessage;
        return false;
    }
    out = engine::Json::array();
    for (const auto& entry : *formation) {
        if (!entry.is_object() || !entry.contains("lord_no")) {
            error = std::string(player ? "player" : "enemy") + " formation entry without a lord";
            return false;
        }
        // Works on a copy, so the start answer itself is not altered. A "fate" already in the
        // entry is replaced by the empty list.
        auto e = entry;
        e["fate"] = engine::Json::array();
        out.push_back(std::move(e));
    }
    const auto fates = record.find("fate");
    // Runs once all five entries are in `out`. A record with no fate list, or with something other
    // than an array there, passes null.
    Fate::pvpJudgeFate(fates != record.end() && fates->is_array() ? &*fates : nullptr, out);
    return true;
}

}  // namespace

std::optional<double> number(const engine::Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // strtod would read empty text as 0 with `end` at the terminator, so it would pass the
        // check below as a valid zero.
        if (text.empty())
            return std::nullopt;
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // The whole text has to be numeric: "12.5" gives 12.5, while "12a" stops at the a and
        // gives nothing. "1e999" overflows to infinity and is refused by isfinite.
        if (end && *end == '\0' && std::isfinite(v))
            return v;
    }
    return std::nullopt;
}

double countCorrection(double coe, double enemyPower, double playerPower)
{
    // Written as !(x > 0) so that NaN is caught together with zero and negative powers; x <= 0
    // would let NaN through.
    if (!(enemyPower > 0) || !(playerPower > 0) || !std::isfinite(coe))
        return 1;
    // For coe 1, enemy 3000 and player 1000 the quotient is 0.33333..., scaled to 3333.3, cut to
    // 3333 and returned as 0.3333.
    const double c = std::trunc(coe / (enemyPower / playerPower) * 10000) / 10000;
    // A coe of 0 or below, or a quotient under 0.0001, ends up here.
    return c <= 0 ? 0.0001 : c;
}

bool create(const engine::Json& self, const engine::Json& enemyRecord, int mode, const engine::Json& coe,
            std::optional<uint64_t> seedValue, std::string* error)
{
    std::string why;
    engine::Json enemySide, playerSide;
    // Both sides are built into locals first, so a refusal leaves the module's state as it was.
    // The enemy is checked first, and its reason is the one reported when both sides are bad.
    if (!sideOf(enemyRecord, false, enemySide, why) || !sideOf(self, true, playerSide, why)) {
        engine::logError("PVPData: " + why);
        if (error)
            *error = why;
        return false;
    }
    // Any mode other than Expedition is fought as Arena.
    mMode = mode == Expedition ? Expedition : Arena;
    enemy = summaryOf(enemyRecord);
    player = summaryOf(self);
    mCorrection = 1;
    // Needs both summaries filled in above, since it divides their powers. A coe that is not
    // numeric counts as 1.
    if (mMode == Expedition)
        mCorrection = countCorrection(number(coe).value_or(1), enemy.power, player.power);
    enemyData = std::move(enemySide);
    playerData = std::move(playerSide);
    // This can raise the flag but not lower it, so one already true survives create(). sendMsg()
    // in arena mode and reset() set it back to false.
    if (GuildHelper::needGuildPvp(1011))
        firstFlag = true;
    mReport = engine::Json::object();
    mAnswer = engine::Json();
    reported = false;
    seed = seedValue.value_or(0);
    // Without a seed the generator carries on from its present state and `seed` reads 0.
    if (seedValue)
        engine::Random::seed(seed);
    return true;
}

int getMode() { return mMode; }

const engine::Json* getData(int side, int army)
{
    const auto& data = side == 1 ? playerData : enemyData;
    if (army < 1 || army > 5 || !data.is_array() || data.size() < static_cast<size_t>(army))
        return nullptr;
    // Points into playerData or enemyData, so it stays good only until create() or reset()
    // replaces those arrays.
    return &data[static_cast<size_t>(army - 1)];
}

int getArmyNumber(int side, int army)
{
    const auto* e = getData(side, army);
    if (!e)
        return 0;
    const double n = number(e->value("corps_soldier_count_max", engine::Json())).value_or(0);
    // A missing army, a missing or non-numeric count and a negative one all give 0; a fraction is
    // cut, so 12.7 gives 12.
    return n > 0 ? static_cast<int>(n) : 0;
}

double getAttrCorrect() { return mCorrection; }

// Has to be called before sendMsg(), which picks the result panel by this key, as logHp() does for
// the enemy's hit points.
void setWinFlag(bool win) { mReport["win"] = win ? 1 : 0; }

const engine::Json& getReport() { return mReport; }

const engine::Json& getAnswer() { return mAnswer; }

void logHp()
{
    auto side = [](const engine::Json& data, PVPArmyRegistry& registry, bool onlyWhenLost) {
        engine::Json hp = engine::Json::object();
        for (size_t i = 0; i < data.size(); ++i) {
            const auto& e = data[i];
            // The key is the lord's id: text as it stands, a number 42 as "42". An entry without
            // an id uses its army number, position + 1.
            const std::string lord = e.contains("lord_id") ? (e["lord_id"].is_string() ? e["lord_id"].get<std::string>()
                                                                                       : e["lord_id"].dump())
                                                           : std::to_string(i + 1);
            hp[lord] = 0;
            // After a win the enemy's lords all keep the 0 just written, without asking the
            // registry.
            if (onlyWhenLost && mReport.value("win", 0) != 0)
                continue;
            // A missing or fallen body leaves the 0; otherwise the hit points are rounded down,
            // 153.8 becoming 153.
            if (auto unit = registry.getBody(static_cast<int>(i + 1), 0); unit && !unit->getDieFlag())
                hp[lord] = static_cast<long long>(std::floor(unit->getHp()));
        }
        return hp;
    };
    mReport["self_hp"] = side(playerData, PVPPlayerMng::mInstance, false);
    mReport["enemy_hp"] = side(enemyData, PVPEnemyMng::mInstance, true);
}

void sendMsg()
{
    // Done before the offline return, so a simulated expedition's report carries the hit points
    // too.
    if (mMode == Expedition)
        logHp();
    if (offline) {
        reported = true;
        return;
    }
    // Set on sending, not on the answer, so it is true even if the server then refuses the report.
    reported = true;
    auto done = [](int status, const engine::Json& answer) {
        if (status != 0) {
            engine::logWarning("PVPData: the report was refused");
            Global::showMessageConfirmWithID(answer.is_string() ? answer.get<std::string>() : "HintSystemError");
            return;
        }
        mAnswer = answer;
        // The panel follows the win flag in our own report; the answer only supplies the rewards
        // and ranks.
        const bool won = mReport.value("win", 0) == 1;
        if (mMode == Expedition) {
            if (won)
                PVPGameUI::showExpResultWin();
            else
                PVPGameUI::showExpResultLose();
            return;
        }
        auto whole = [&answer](const char* field) {
            return static_cast<long long>(number(answer.is_object() ? answer.value(field, engine::Json()) : engine::Json())
                                              .value_or(0));
        };
        const auto enemyRank = answer.is_object() ? answer.value("enemy_rank", engine::Json()) : engine::Json();
        if (won)
            PVPGameUI::showResultWin(whole("gain_score"), whole("gain_money"), whole("self_rank"), enemyRank);
        else
            PVPGameUI::showResultLose(whole("gain_score"), whole("gain_money"), whole("self_rank"), enemyRank);
    };
    if (mMode == Arena) {
        const int gs = GuildHelper::needGuildPvp(1011) ? 1 : 0;
        firstFlag = false;
        Server::PVPResult(gs, mReport, done);
    } else {
        // The stage being fought, which the server checks against its own.
        Server::CrusadeResult(ExpeditionMapUI::Unlocked, mReport, done);
    }
}

engine::Json getEnemyHp(int army)
{
    const auto* e = getData(2, army);
    return e ? e->value("hp", engine::Json()) : engine::Json();
}

void reset()
{
    player = {};
    enemy = {};
    playerData = engine::Json::array();
    enemyData = engine::Json::array();
    firstFlag = false;
    seed = 0;
    offline = false;
    reported = false;
    mMode = Arena;
    mCorrection = 1;
    mReport = engine::Json::object();
    mAnswer = engine::Json();
}

}  // namespace PVPData
