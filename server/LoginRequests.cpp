// The login server and the game server's login.
#include "server/LoginRequests.hpp"

#include "server/FriendRanking.hpp"

#include "server/Heroes.hpp"
#include "server/Names.hpp"
#include "server/Sessions.hpp"

#include <algorithm>

namespace localserver {

namespace {

constexpr std::size_t MaxLoginText = 256;

std::string failText(std::string_view key) {
    return nlohmann::json{{"result", 1}, {"error", std::string(key)}}.dump();
}

const std::string* shortField(const FormBody& form, std::string_view key) {
    const std::string* value = form.find(key);
    return value && !value->empty() && value->size() <= MaxLoginText ? value : nullptr;
}

std::optional<std::int64_t> findAccount(Database& db, std::string_view loginKey) {
    auto st = db.prepare("SELECT uin FROM account WHERE login_key = ?1");
    st.bind(1, loginKey);
    if (!st.step()) return std::nullopt;
    return st.getInt(0);
}

// The channel part of "channel-version.minor".
std::string channelOf(std::string_view plat) { return std::string(plat.substr(0, plat.find('-'))); }

nlohmann::json loginReward(Database& db, const PlayerRow& player) {
    nlohmann::json days = nlohmann::json::array();
    auto st = db.prepare("SELECT day FROM login_reward WHERE uin = ?1 ORDER BY day");
    st.bind(1, player.uin);
    while (st.step()) days.push_back(st.getInt(0));
    return {{"login_times", player.loginTimes}, {"reward_list", std::move(days)}};
}

// First login of a local day: one more sign-in day (its reward waits until claimed, the calendar
// has 14 days), and the day's energy purchases start again.
void countLoginDay(Database& db, PlayerRow& player, std::int64_t today) {
    if (player.loginDay == today) return;
    player.loginDay = today;
    ++player.loginTimes;
    if (player.loginTimes <= 14)
        db.prepare("INSERT OR IGNORE INTO login_reward(uin, day) VALUES(?1, ?2)")
            .bind(1, player.uin)
            .bind(2, player.loginTimes)
            .run();
    if (player.strengthBuyDay != today) {
        player.strengthBuyDay = today;
        player.strengthBuyTimes = 0;
    }
}

} // namespace

std::int64_t createAccount(ServerContext& ctx, std::string_view loginKey, std::string_view platformName,
                           std::int64_t now, NameLanguage language) {
    Database& db = ctx.store.db();
    db.prepare("INSERT INTO account(login_key, created_at) VALUES(?1, ?2)").bind(1, loginKey).bind(2, now).run();
    PlayerRow player;
    player.uin = db.lastInsertId();
    player.uname = std::string(platformName);
    player.gold = ctx.rules.newAccount.gold;
    player.gem = ctx.rules.newAccount.gem;
    player.energy = {ctx.rules.newAccount.strength, 0};
    player.randName = randomFreeName(db, ctx.rules, ctx.random, language);
    player.randIcon = std::uniform_int_distribution<int>(1, 14)(ctx.random);
    insertPlayer(db, player);
    std::vector<std::int64_t> team;
    for (const std::string& towerId : ctx.rules.newAccount.heroes) team.push_back(addHero(db, player, towerId));
    if (team.size() > 5) team.resize(5);
    setTeam(db, player.uin, team);
    if (ctx.fixture) applyFixture(db, ctx.rules, ctx.clock, now, *ctx.fixture, player);
    savePlayer(db, player);
    refreshStanding(db, ctx.rules, player.uin);
    return player.uin;
}

std::string handleCheckVersion(ServerContext& ctx, std::string_view body) {
    auto form = FormBody::parse(body);
    if (!form || !shortField(*form, "dev") || !shortField(*form, "version") || !shortField(*form, "plat"))
        return failText(ErrorKey::InvalidRequest);
    const VersionSettings& settings = ctx.version;
    const std::string& version = *form->find("version");
    if (std::find(settings.refusedVersions.begin(), settings.refusedVersions.end(), version) !=
        settings.refusedVersions.end())
        return failText(settings.refusalKey);
    return nlohmann::json{{"result", 0},
                          {"code", settings.code},
                          {"base_url", settings.baseUrl},
                          {"packname", settings.packname},
                          {"share", settings.share},
                          {"cdkey", settings.cdkey}}
        .dump();
}

std::string handleAccountLogin(ServerContext& ctx, std::string_view body) {
    auto form = FormBody::parse(body);
    if (!form) return failText(ErrorKey::InvalidRequest);
    const std::string* tp = form->find("tp");
    const std::string* dev = shortField(*form, "dev");
    const std::string* plat = shortField(*form, "plat");
    if (!tp || (*tp != "0" && *tp != "1") || !dev || !plat) return failText(ErrorKey::InvalidRequest);
    if (const std::string* channel = form->find("channel"); channel && channel->size() > MaxLoginText)
        return failText(ErrorKey::InvalidRequest);
    // The client's text language: the name proposed to a new player is drawn in it.
    const auto language = nameLanguageOf(form->find("lang"));
    if (!language) return failText(ErrorKey::InvalidRequest);

    std::string loginKey;
    std::string platformName;
    if (*tp == "0") {
        loginKey = "guest:" + *dev;
    } else {
        // The desktop host's platform login is a stand-in with no platform behind it, so there is no
        // one to verify its token with: a platform account here is the channel and the user id it
        // names. The server listens on 127.0.0.1 only; a remote deployment must check the token.
        const std::string* id = shortField(*form, "id");
        if (!id) return failText(ErrorKey::InvalidRequest);
        // The platform's name is kept only when it keeps the display-name rules, so no broken text or
        // terminal control ever reaches a screen or a log; a login is not refused for its platform's name.
        if (const std::string* name = form->find("name")) {
            if (name->size() > MaxLoginText) return failText(ErrorKey::InvalidRequest);
            if (isAcceptableName(*name, MaxPlatformNameCharacters)) platformName = *name;
        }
        loginKey = "plat:" + channelOf(*plat) + ":" + *id;
    }

    Database& db = ctx.store.db();
    std::int64_t now = ctx.clock.now();
    Transaction tx(db);
    auto uin = findAccount(db, loginKey);
    if (!uin) {
        uin = createAccount(ctx, loginKey, platformName, now, *language);
    } else if (auto player = loadPlayer(db, *uin);
               player && player->newUser() && languageOfName(player->randName) != *language) {
        // A player still to be named who comes back in the other language is proposed a name in it.
        player->randName = randomFreeName(db, ctx.rules, ctx.random, *language);
        savePlayer(db, *player);
    }
    std::string token = issueLoginToken(db, *uin, now);
    tx.commit();

    nlohmann::json server = {{"display_info", {{"state", 1}, {"name", "localserver"}}},
                             {"server_info", {{"ip", "127.0.0.1"}, {"port", ctx.gamePort}}}};
    return nlohmann::json{{"result", 0},
                          {"data",
                           {{"server_list", nlohmann::json::array({server})},
                            {"login_info", {{"uin", *uin}, {"token", token}}}}}}
        .dump();
}

std::string handleGameLogin(ServerContext& ctx, std::string_view body) {
    auto form = splitSigned(body);
    if (!form || form->signedPairs.size() != 2 || form->signedPairs[0].key != "uin" ||
        form->signedPairs[1].key != "token" || !form->afterSign.empty() || !form->signatureMatches())
        return failText(ErrorKey::InvalidRequest);
    auto uin = parseWhole(form->signedPairs[0].value);
    const std::string& token = form->signedPairs[1].value;
    if (!uin || *uin <= 0 || token.empty() || token.size() > MaxLoginText) return failText(ErrorKey::InvalidRequest);

    Database& db = ctx.store.db();
    std::int64_t now = ctx.clock.now();
    Transaction tx(db);
    if (!takeLoginToken(db, *uin, token, now)) return failText(ErrorKey::LoginError);
    auto player = loadPlayer(db, *uin);
    if (!player) return failText(ErrorKey::LoginError);
    settleEnergy(*player, ctx.clock, now);
    countLoginDay(db, *player, ctx.clock.localDay(now));
    // A proposed name someone took meanwhile is replaced before it is offered again.
    if (player->newUser() && isNameTaken(db, player->randName))
        player->randName = randomFreeName(db, ctx.rules, ctx.random, languageOfName(player->randName));
    savePlayer(db, *player);
    std::string session = openSession(db, *uin, now);

    nlohmann::json bundle = {{"session", session},
                             {"player", playerRecord(*player, ctx.clock, now)},
                             {"tower", towerSection(db, *uin)},
                             {"login_reward", loginReward(db, *player)},
                             {"strength_buy_times", player->strengthBuyTimes},
                             {"new_user", player->newUser() ? 1 : 0},
                             {"rand_name", player->randName},
                             {"rand_icon", player->randIcon}};
    tx.commit();
    return Answer::ok(std::move(bundle)).text();
}

} // namespace localserver
