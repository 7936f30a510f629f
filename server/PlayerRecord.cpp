// The player row of an account and its record in answers.
#include "server/PlayerRecord.hpp"

namespace localserver {

namespace {

// Moves an account's player row between SQLite and PlayerRow and turns it into the record that
// answers carry. One column list serves the select and the insert, and one binder serves the
// insert and the update, so column order, parameter numbers and read indexes have to change
// together. Callers load a row, change it in memory and save it; until then the table keeps the
// old values. The claimed daily-energy window is read from a table of its own and is not written
// here.
constexpr const char* Columns =
    "uin, dis_name, icon, uname, gold, gem, exp, strength, strength_next, rand_name, rand_icon, gift_close, "
    "rank_reward_show, login_times, login_day, strength_buy_times, strength_buy_day, next_id";

// Parameter n is the nth name in Columns, and the UPDATE numbers its parameters the same way, with
// uin as ?1. A name not yet committed is stored as NULL, so newUser() still holds after the next
// load.
void bindRow(Statement& st, const PlayerRow& row) {
    st.bind(1, row.uin);
    if (row.disName) st.bind(2, *row.disName);
    else st.bindNull(2);
    st.bind(3, row.icon).bind(4, row.uname).bind(5, row.gold).bind(6, row.gem).bind(7, row.exp);
    st.bind(8, row.energy.strength).bind(9, row.energy.nextPointAt).bind(10, row.randName).bind(11, row.randIcon);
    st.bind(12, row.giftClose).bind(13, row.rankRewardShow).bind(14, row.loginTimes).bind(15, row.loginDay);
    st.bind(16, row.strengthBuyTimes).bind(17, row.strengthBuyDay).bind(18, row.nextId);
}

} // namespace

std::optional<PlayerRow> loadPlayer(Database& db, std::int64_t uin) {
    auto st = db.prepare(std::string("SELECT ") + Columns + " FROM player WHERE uin = ?1");
    st.bind(1, uin);
    if (!st.step()) return std::nullopt;
    PlayerRow row;
    // Result columns count from 0 while parameters count from 1: gold is bound as ?5 and read from
    // column 4.
    row.uin = st.getInt(0);
    if (!st.isNull(1)) row.disName = st.getText(1);
    row.icon = st.getInt(2);
    row.uname = st.getText(3);
    row.gold = st.getInt(4);
    row.gem = st.getInt(5);
    row.exp = st.getInt(6);
    row.energy.strength = st.getInt(7);
    row.energy.nextPointAt = st.getInt(8);
    row.randName = st.getText(9);
    row.randIcon = st.getInt(10);
    row.giftClose = st.getInt(11);
    row.rankRewardShow = st.getInt(12);
    row.loginTimes = st.getInt(13);
    row.loginDay = st.getInt(14);
    row.strengthBuyTimes = st.getInt(15);
    row.strengthBuyDay = st.getInt(16);
    row.nextId = st.getInt(17);
    // An account with no row here keeps the default -1, meaning no window claimed yet.
    auto claimed = db.prepare("SELECT claimed_window FROM daily_energy WHERE uin = ?1");
    claimed.bind(1, uin);
    if (claimed.step()) row.dailyEnergyWindow = claimed.getInt(0);
    return row;
}

void insertPlayer(Database& db, const PlayerRow& row) {
    auto st = db.prepare(std::string("INSERT INTO player(") + Columns +
                         ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)");
    bindRow(st, row);
    st.run();
}

void savePlayer(Database& db, const PlayerRow& row) {
    auto st = db.prepare(
        "UPDATE player SET dis_name = ?2, icon = ?3, uname = ?4, gold = ?5, gem = ?6, exp = ?7, strength = ?8, "
        "strength_next = ?9, rand_name = ?10, rand_icon = ?11, gift_close = ?12, rank_reward_show = ?13, "
        "login_times = ?14, login_day = ?15, strength_buy_times = ?16, strength_buy_day = ?17, next_id = ?18 "
        "WHERE uin = ?1");
    bindRow(st, row);
    st.run();
}

void settleEnergy(PlayerRow& row, const Clock& clock, std::int64_t now) {
    row.energy = Energy::settle(clock, row.energy, now);
}

bool dailyEnergyClaimable(const PlayerRow& row, const Clock& clock, std::int64_t now) {
    auto window = Energy::dailyWindowAt(clock, now);
    return window && *window != row.dailyEnergyWindow;
}

nlohmann::json playerRecord(const PlayerRow& row, const Clock& clock, std::int64_t now) {
    // Settles a copy, so the answer shows energy as of now while the row stays untouched. The
    // countdown below must use this settled state, not row.energy.
    Energy::State energy = Energy::settle(clock, row.energy, now);
    nlohmann::json record = {
        {"gold", row.gold},
        {"gem", row.gem},
        {"strength", energy.strength},
        {"strength_cd", Energy::secondsToNextPoint(clock, energy, now)},
        {"exp", row.exp},
        {"energy_status", dailyEnergyClaimable(row, clock, now) ? 1 : 0},
        {"energy_time", Energy::secondsToDailyChange(clock, now)},
        {"icon", std::to_string(row.icon)},
    };
    if (row.disName) record["dis_name"] = *row.disName;
    if (!row.uname.empty()) record["uname"] = row.uname;
    return record;
}

} // namespace localserver
