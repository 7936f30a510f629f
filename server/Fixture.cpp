// The fixture account: read and checked once at start-up, then applied to each new account.
#include "server/Fixture.hpp"

#include "server/Backpack.hpp"
#include "server/Heroes.hpp"
#include "server/ShopRequests.hpp"
#include "server/TaskCounts.hpp"
#include "server/Tollgates.hpp"
#include "server/UserRequests.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <tuple>

namespace localserver {

namespace {

// Counted in bytes, not characters, so a name in a multi-byte encoding reaches the limit with
// fewer letters. It bounds tool ids, rival names and attachment ids.
constexpr std::size_t MaxNameBytes = 32;
constexpr std::int64_t MaxAmount = 1'000'000'000;
constexpr std::size_t MaxMailTitleBytes = 256;
constexpr std::size_t MaxMailContentBytes = 4096;
// Heroes and equipment are given one by one.
constexpr std::int64_t MaxMailPieces = 100;

// Checks single values of the fixture for loadFixture. It holds a reference to the caller's
// message, so that string must outlive the reader.
struct Reader {
    std::string& message;

    // Returns false in any case, so a check can end with `return fail(...)`, and loadFixture can
    // write `return read.fail(...), std::nullopt` to set the message and give up in one statement.
    bool fail(const std::string& where, const std::string& what) {
        message = where + ": " + what;
        return false;
    }
    // A missing key succeeds and leaves `out` as it was, so an empty optional means "not given"
    // and stays distinct from a given 0.
    bool amount(const nlohmann::json& object, const char* key, std::optional<std::int64_t>& out, const std::string& where) {
        if (!object.contains(key)) return true;
        const auto& value = object[key];
        // The type test comes first because get() throws on a value that is not a number. An
        // unsigned number too large for int64 turns negative in the conversion and is refused by
        // the lower bound.
        if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > MaxAmount)
            return fail(where + "." + key, "not a whole number from 0 to 1000000000");
        out = value.get<std::int64_t>();
        return true;
    }
    // A missing key keeps the flags `out` already has. A bad third flag leaves the first two
    // written, which does no harm as loadFixture then drops the whole fixture.
    bool flags(const nlohmann::json& object, const char* key, std::array<int, 3>& out, const std::string& where) {
        if (!object.contains(key)) return true;
        const auto& list = object[key];
        if (!list.is_array() || list.size() != 3) return fail(where + "." + key, "not a list of three flags");
        for (std::size_t i = 0; i < 3; ++i) {
            if (!list[i].is_number_integer() || (list[i] != 0 && list[i] != 1))
                return fail(where + "." + key, "a flag is not 0 or 1");
            out[i] = list[i].get<int>();
        }
        return true;
    }
};

// A 0 flag stands for a star earned, so {0, 0, 1} counts as 2 stars and {0, 0, 0} as 3.
std::int64_t zeros(const std::array<int, 3>& flags) { return std::count(flags.begin(), flags.end(), 0); }

} // namespace

std::optional<AccountFixture> loadFixture(const std::filesystem::path& file, const GameRules& rules, std::string& message) {
    std::ifstream in(file);
    if (!in) {
        message = "cannot read the fixture " + file.string();
        return std::nullopt;
    }
    // With exceptions switched off, broken JSON comes back as a discarded value, which the test
    // below turns into a message.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    const std::string name = file.filename().string();
    if (doc.is_discarded() || !doc.is_object()) {
        message = name + ": not a JSON object";
        return std::nullopt;
    }
    Reader read{message};
    AccountFixture fixture;
    // These stay empty when the file does not name them, and applyFixture then leaves the new
    // account's own value in place.
    if (!read.amount(doc, "gold", fixture.gold, name) || !read.amount(doc, "gem", fixture.gem, name) ||
        !read.amount(doc, "strength", fixture.strength, name) || !read.amount(doc, "exp", fixture.exp, name) ||
        !read.amount(doc, "endless_best", fixture.endlessBest, name) || !read.amount(doc, "team_level", fixture.teamLevel, name) ||
        !read.amount(doc, "merit_point", fixture.meritPoint, name))
        return std::nullopt;
    // A hero never stands above its player.
    if (fixture.teamLevel && (*fixture.teamLevel < 1 || *fixture.teamLevel > rules.upgrade.playerLevel(fixture.exp.value_or(0))))
        return read.fail(name + ".team_level", "not a level from 1 to the player's level"), std::nullopt;
    // `doc` is const, and operator[] on a const object requires the key to exist, so each section
    // asks contains() before it reads.
    if (doc.contains("tools")) {
        if (!doc["tools"].is_object()) return read.fail(name + ".tools", "not an object"), std::nullopt;
        for (const auto& [id, count] : doc["tools"].items()) {
            std::optional<std::int64_t> value;
            // rfind with position 0 tests the prefix alone. Tool ids are held to this form and the
            // length limit, not looked up in the tables as equipment, pieces and materials are.
            if (id.rfind("DJ", 0) != 0 || id.size() > MaxNameBytes) return read.fail(name + ".tools." + id, "not a tool id"), std::nullopt;
            if (!read.amount(doc["tools"], id.c_str(), value, name + ".tools")) return std::nullopt;
            // The key was taken from this very object, so a successful amount() has filled `value`
            // and it can be dereferenced.
            fixture.tools[id] = *value;
        }
    }
    if (doc.contains("equipment")) {
        if (!doc["equipment"].is_array()) return read.fail(name + ".equipment", "not a list"), std::nullopt;
        for (std::size_t i = 0; i < doc["equipment"].size(); ++i) {
            // The list may repeat an id: every entry becomes an item of its own. Having a sell
            // price in the tables is what makes an id known here.
            const auto& id = doc["equipment"][i];
            if (!id.is_string() || !rules.equipSellPrice.count(id.get<std::string>()))
                return read.fail(name + ".equipment[" + std::to_string(i) + "]", "not an equipment id of the tables"), std::nullopt;
            fixture.equipment.push_back(id.get<std::string>());
        }
    }
    if (doc.contains("pieces")) {
        if (!doc["pieces"].is_object()) return read.fail(name + ".pieces", "not an object"), std::nullopt;
        for (const auto& entry : doc["pieces"].items()) {
            const std::string id = entry.key();
            // The rules have no list of pieces to look in, so the heroes are searched for one
            // whose upgrade takes this id.
            const bool known = std::any_of(rules.heroes.begin(), rules.heroes.end(),
                                           [&id](const auto& hero) { return hero.second.upgradeMaterial == id; });
            if (!known) return read.fail(name + ".pieces." + id, "not a hero piece of the tables"), std::nullopt;
            std::optional<std::int64_t> value;
            if (!read.amount(doc["pieces"], id.c_str(), value, name + ".pieces")) return std::nullopt;
            fixture.pieces[id] = *value;
        }
    }
    if (doc.contains("materials")) {
        if (!doc["materials"].is_object()) return read.fail(name + ".materials", "not an object"), std::nullopt;
        for (const auto& entry : doc["materials"].items()) {
            const std::string id = entry.key();
            // A material is what some recipe takes besides equipment.
            const bool known = std::any_of(rules.recipes.begin(), rules.recipes.end(), [&id](const auto& recipe) {
                return std::any_of(recipe.second.inputs.begin(), recipe.second.inputs.end(),
                                   [&id](const auto& input) { return input.kind != 1 && input.id == id; });
            });
            if (!known) return read.fail(name + ".materials." + id, "not a material of the recipes"), std::nullopt;
            std::optional<std::int64_t> value;
            if (!read.amount(doc["materials"], id.c_str(), value, name + ".materials")) return std::nullopt;
            fixture.materials[id] = *value;
        }
    }
    // A record may name a tollgate the tables lack (the campaign tollgate an activity row waits
    // for); a rival's best score needs a row to rank on.
    auto tollgateId = [&](const nlohmann::json& value, const std::string& where, bool needsRow) -> std::optional<std::int64_t> {
        // The type test must come first, since the later ones convert the value to a number. With
        // `needsRow` false the id need only belong to some kind of tollgate.
        if (!value.is_number_integer() || tollgateKindOf(value.get<std::int64_t>()) == TollgateKind::None ||
            (needsRow && !rules.tollgate(value.get<std::int64_t>()))) {
            read.fail(where, needsRow ? "not a tollgate of the tables" : "not a tollgate id");
            return std::nullopt;
        }
        return value.get<std::int64_t>();
    };
    if (doc.contains("tollgates")) {
        if (!doc["tollgates"].is_array()) return read.fail(name + ".tollgates", "not a list"), std::nullopt;
        for (std::size_t i = 0; i < doc["tollgates"].size(); ++i) {
            const auto& entry = doc["tollgates"][i];
            const std::string where = name + ".tollgates[" + std::to_string(i) + "]";
            if (!entry.is_object()) return read.fail(where, "not an object"), std::nullopt;
            FixtureTollgate tollgate;
            // A missing `id` is passed on as JSON null, which fails the number test and is
            // reported like any other bad id.
            auto id = tollgateId(entry.value("id", nlohmann::json()), where + ".id", false);
            std::optional<std::int64_t> score;
            // The chain stops at the first failure, so its message is not overwritten by a later
            // check.
            if (!id || !read.amount(entry, "max_score", score, where) || !read.amount(entry, "remain_times", tollgate.remainTimes, where) ||
                !read.flags(entry, "star_seq", tollgate.starSeq, where) || !read.flags(entry, "addition", tollgate.addition, where))
                return std::nullopt;
            tollgate.id = *id;
            // The score falls back to 0, but `remainTimes` stays optional so that applyFixture can
            // tell whether to replace the row's own count.
            tollgate.maxScore = score.value_or(0);
            fixture.tollgates.push_back(tollgate);
        }
    }
    // Step numbers, stored under the key the client syncs them with, so the player is past them.
    if (doc.contains("guide_steps")) {
        if (!doc["guide_steps"].is_array()) return read.fail(name + ".guide_steps", "not a list"), std::nullopt;
        for (std::size_t i = 0; i < doc["guide_steps"].size(); ++i) {
            const auto& step = doc["guide_steps"][i];
            // Step 12 becomes the key "Tollgate12".
            const std::string key = step.is_number_integer() ? "Tollgate" + std::to_string(step.get<std::int64_t>()) : "";
            if (!isGuideStepKey(key))
                return read.fail(name + ".guide_steps[" + std::to_string(i) + "]", "not a step number"), std::nullopt;
            fixture.guideSteps.push_back(key);
        }
    }
    if (doc.contains("rivals")) {
        if (!doc["rivals"].is_array()) return read.fail(name + ".rivals", "not a list"), std::nullopt;
        for (std::size_t i = 0; i < doc["rivals"].size(); ++i) {
            const auto& entry = doc["rivals"][i];
            const std::string where = name + ".rivals[" + std::to_string(i) + "]";
            // The name doubles as the rival's identity: seedRivals and applyFixture build the
            // account's login key from it, and friend mails refer to it. Two rivals with the same
            // name would therefore share one account, made from the first.
            if (!entry.is_object() || !entry.value("dis_name", nlohmann::json()).is_string() ||
                entry["dis_name"].get<std::string>().empty() || entry["dis_name"].get<std::string>().size() > MaxNameBytes)
                return read.fail(where + ".dis_name", "not a name of 1 to 32 bytes"), std::nullopt;
            FixtureRival rival;
            rival.disName = entry["dis_name"].get<std::string>();
            std::optional<std::int64_t> icon;
            if (!read.amount(entry, "icon", icon, where)) return std::nullopt;
            rival.icon = icon.value_or(1);
            // Unlike the other lists of a rival, `best` has to be present, though it may be empty.
            if (!entry.contains("best") || !entry["best"].is_array()) return read.fail(where + ".best", "not a list"), std::nullopt;
            for (std::size_t k = 0; k < entry["best"].size(); ++k) {
                const auto& best = entry["best"][k];
                const std::string at = where + ".best[" + std::to_string(k) + "]";
                if (!best.is_object()) return read.fail(at, "not an object"), std::nullopt;
                // Passing true demands a row in the tables, because seedRivals needs the
                // tollgate's rule to write the score.
                auto id = tollgateId(best.value("id", nlohmann::json()), at + ".id", true);
                std::optional<std::int64_t> score;
                if (!id || !read.amount(best, "score", score, at)) return std::nullopt;
                // When a tollgate is listed twice, the later score replaces the earlier one.
                rival.bestScores[*id] = score.value_or(0);
            }
            if (entry.contains("friend")) {
                if (!entry["friend"].is_boolean()) return read.fail(where + ".friend", "not true or false"), std::nullopt;
                rival.friendOfNew = entry["friend"].get<bool>();
            }
            if (entry.contains("request")) {
                if (!entry["request"].is_boolean()) return read.fail(where + ".request", "not true or false"), std::nullopt;
                rival.asksNew = entry["request"].get<bool>();
            }
            // applyFixture files a request and skips the friendship when both are set, so the pair
            // is refused here rather than half applied.
            if (rival.friendOfNew && rival.asksNew) return read.fail(where, "both a friend and asking"), std::nullopt;
            if (entry.contains("team")) {
                const auto& list = entry["team"];
                // Heroes of the same type are allowed in a rival's team, as seedRivals creates a
                // new hero for each entry. The account's own team below is stricter.
                if (!list.is_array() || list.empty() || list.size() > 5)
                    return read.fail(where + ".team", "not a list of 1 to 5 heroes"), std::nullopt;
                for (std::size_t k = 0; k < list.size(); ++k) {
                    const HeroRule* hero = list[k].is_string() ? rules.hero(list[k].get<std::string>()) : nullptr;
                    if (!hero) return read.fail(where + ".team[" + std::to_string(k) + "]", "not a hero of the tables"), std::nullopt;
                    rival.team.push_back(hero->id);
                }
            }
            std::optional<std::int64_t> level;
            if (!read.amount(entry, "team_level", level, where)) return std::nullopt;
            // amount() has already kept the value between 0 and 1000000000; this narrows it. A
            // rival without the key gets level 1.
            if (level && (*level < 1 || *level > 200)) return read.fail(where + ".team_level", "not a level from 1 to 200"), std::nullopt;
            rival.teamLevel = level.value_or(1);
            fixture.rivals.push_back(std::move(rival));
        }
    }
    if (doc.contains("team")) {
        const auto& list = doc["team"];
        if (!list.is_array() || list.empty() || list.size() > 5) return read.fail(name + ".team", "not a list of 1 to 5 heroes"), std::nullopt;
        std::vector<std::string> prototypes;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = name + ".team[" + std::to_string(i) + "]";
            const HeroRule* hero = list[i].is_string() ? rules.hero(list[i].get<std::string>()) : nullptr;
            if (!hero) return read.fail(where, "not a hero of the tables"), std::nullopt;
            // applyFixture looks for an owned hero by prototype, so a second hero of the same type
            // would resolve to the one already placed and put it in the team twice.
            if (std::find(prototypes.begin(), prototypes.end(), prototypeOf(hero->id)) != prototypes.end())
                return read.fail(where, "a second hero of its type"), std::nullopt;
            prototypes.push_back(prototypeOf(hero->id));
            fixture.team.push_back(hero->id);
        }
    }
    // Counts by number key, each key known to `known`.
    auto numbered = [&](const char* key, std::map<std::int64_t, std::int64_t>& out, auto&& known) {
        // A missing section is no error and leaves the map empty.
        if (!doc.contains(key)) return true;
        if (!doc[key].is_object()) return read.fail(name + "." + key, "not an object");
        for (const auto& [id, count] : doc[key].items()) {
            // JSON object keys are text, so the id has to be parsed before it can be looked up.
            const auto number = parseWhole(id);
            if (!number || !known(*number)) return read.fail(name + "." + key + "." + id, "not an id of the tables");
            std::optional<std::int64_t> value;
            if (!read.amount(doc[key], id.c_str(), value, name + "." + key)) return false;
            out[*number] = *value;
        }
        return true;
    };
    const auto& rewards = rules.rewards;
    // The values differ in meaning: mission progress, an achievement's statistic, and for
    // `achievements_claimed` the number of levels already taken. `login_times` is read here
    // because the two checks that follow need it.
    if (!numbered("missions", fixture.missions, [&](std::int64_t id) { return rewards.tasks.count(id) > 0; }) ||
        !numbered("achievements", fixture.achievements, [&](std::int64_t id) { return rewards.achievements.count(id) > 0; }) ||
        !numbered("achievements_claimed", fixture.achievementsClaimed,
                  [&](std::int64_t id) { return rewards.achievements.count(id) > 0; }) ||
        !read.amount(doc, "login_times", fixture.loginTimes, name))
        return std::nullopt;
    if (fixture.loginTimes && *fixture.loginTimes > 13) return read.fail(name + ".login_times", "above 13"), std::nullopt;
    if (doc.contains("login_claimed")) {
        const auto& list = doc["login_claimed"];
        if (!list.is_array()) return read.fail(name + ".login_claimed", "not a list"), std::nullopt;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // With `login_times` 5, day 5 is accepted and day 6 refused. Without `login_times` the
            // bound is 0, so no day can be claimed.
            if (!list[i].is_number_integer() || list[i].get<std::int64_t>() < 1 ||
                list[i].get<std::int64_t>() > fixture.loginTimes.value_or(0))
                return read.fail(name + ".login_claimed[" + std::to_string(i) + "]", "not a day counted"), std::nullopt;
            fixture.loginClaimed.push_back(list[i].get<std::int64_t>());
        }
    }
    if (doc.contains("mails")) {
        if (!doc["mails"].is_array()) return read.fail(name + ".mails", "not a list"), std::nullopt;
        for (std::size_t i = 0; i < doc["mails"].size(); ++i) {
            const auto& entry = doc["mails"][i];
            const std::string where = name + ".mails[" + std::to_string(i) + "]";
            if (!entry.is_object()) return read.fail(where, "not an object"), std::nullopt;
            // A missing `kind`, or one that is not text, matches none of the three names and ends
            // in the refusing branch.
            const std::string kind = entry.value("kind", nlohmann::json()).is_string() ? entry["kind"].get<std::string>() : "";
            FixtureMail mail;
            if (kind == "friend") mail.mail.kind = MailKind::Friend;
            else if (kind == "notice") mail.mail.kind = MailKind::Notice;
            else if (kind == "system") mail.mail.kind = MailKind::System;
            else return read.fail(where + ".kind", "not friend, notice or system"), std::nullopt;
            std::optional<std::int64_t> age, type, count;
            if (!read.amount(entry, "age", age, where) || !read.amount(entry, "attach_type", type, where) ||
                !read.amount(entry, "attach_count", count, where))
                return std::nullopt;
            mail.age = age.value_or(0);
            // Handled apart from the other kinds, and finished with `continue`, because the text
            // and attachment checks below do not apply to a gift.
            if (mail.mail.kind == MailKind::Friend) {
                // A friend mail is a gift, written as the server writes every gift.
                const std::string from = entry.value("from", nlohmann::json()).is_string() ? entry["from"].get<std::string>() : "";
                // The sender must be a rival read above with `friend` true. One who is merely
                // asking does not count.
                const bool friendOf = std::any_of(fixture.rivals.begin(), fixture.rivals.end(),
                                                  [&](const FixtureRival& r) { return r.disName == from && r.friendOfNew; });
                if (!friendOf) return read.fail(where + ".from", "not a rival who is a friend"), std::nullopt;
                // `type` and `count` are tested for being present, so even an explicit
                // `attach_type` of 0 is refused.
                if (entry.contains("title") || entry.contains("content") || type || count)
                    return read.fail(where, "a friend mail is an energy gift: it takes no texts or attachment"), std::nullopt;
                mail.from = from;
                fixture.mails.push_back(std::move(mail));
                continue;
            }
            // The pointers lead into `mail.mail`, so the loop fills title and content directly.
            // Both tuples deduce to the same type, which the braced list needs.
            for (auto [key, limit, out] : {std::tuple{"title", MaxMailTitleBytes, &mail.mail.title},
                                           std::tuple{"content", MaxMailContentBytes, &mail.mail.content}}) {
                const auto& text = entry.value(key, nlohmann::json());
                if (!text.is_string() || text.get<std::string>().empty() || text.get<std::string>().size() > limit)
                    return read.fail(where + "." + key, "not a text of 1 to " + std::to_string(limit) + " bytes"), std::nullopt;
                *out = text.get<std::string>();
            }
            // The cast to int loses nothing, as amount() allows at most 1000000000.
            mail.mail.attachType = static_cast<int>(type.value_or(0));
            mail.mail.attachCount = count.value_or(0);
            if (entry.contains("attach_id")) {
                if (!entry["attach_id"].is_string() || entry["attach_id"].get<std::string>().size() > MaxNameBytes)
                    return read.fail(where + ".attach_id", "not an id"), std::nullopt;
                mail.mail.attachId = entry["attach_id"].get<std::string>();
            }
            if (mail.mail.kind == MailKind::Notice && mail.mail.attachType != 0)
                return read.fail(where + ".attach_type", "a notice has no attachment"), std::nullopt;
            // The reward is worked out just to prove that the attachment can be given and to learn
            // its kind and count. The mail keeps the type, id and count as written in the file.
            auto reward = attachmentReward(rules, mail.mail.attachType, mail.mail.attachId, mail.mail.attachCount);
            if (!reward) return read.fail(where, "an attachment the rules cannot give"), std::nullopt;
            // The limit is put on the count of the resulting reward, not on `attach_count`, and
            // holds for kinds 3 and 7, which are handed out piece by piece.
            if ((reward->kind == 3 || reward->kind == 7) && reward->count > MaxMailPieces)
                return read.fail(where + ".attach_count", "more than 100 heroes or items"), std::nullopt;
            fixture.mails.push_back(std::move(mail));
        }
    }
    return fixture;
}

// Carries a checked fixture over to one account. Gold, gems, energy, experience and login times
// are set in `player`, and no savePlayer follows here, so storing the row is left to the caller.
// The rest goes to tables under `player.uin`, which must therefore be set already. Friends,
// requests and gifts need the rivals' accounts, so seedRivals has to run first.
void applyFixture(Database& db, const GameRules& rules, const Clock& clock, std::int64_t now, const AccountFixture& fixture,
                  PlayerRow& player) {
    if (fixture.gold) player.gold = *fixture.gold;
    if (fixture.gem) player.gem = *fixture.gem;
    // The 0 means that no point is under way; settle() then starts an interval from its own `now`
    // if the strength is below the cap.
    if (fixture.strength) player.energy = {*fixture.strength, 0};
    if (fixture.exp) player.exp = *fixture.exp;
    // addCounter and addItem report their changes into this, but nothing here reads it: no answer
    // to the client is being built.
    BackpackUpdate ignored;
    // The loader accepts a count of 0, and it is skipped here, as in the next two loops.
    for (const auto& [id, count] : fixture.tools)
        if (count > 0) addCounter(db, player.uin, CounterKind::Tool, id, count, ignored);
    for (const auto& [id, count] : fixture.pieces)
        if (count > 0) addCounter(db, player.uin, CounterKind::Piece, id, count, ignored);
    for (const auto& [id, count] : fixture.materials)
        if (count > 0) addCounter(db, player.uin, CounterKind::Material, id, count, ignored);
    for (const std::string& id : fixture.equipment) addItem(db, player, id, ignored);
    const std::int64_t today = clock.localDay(now);
    for (const FixtureTollgate& entry : fixture.tollgates) {
        // Stands in for a tollgate that the tables lack, which the loader permits for these
        // records. Apart from the id it keeps the default values.
        TollgateRule fallback;
        fallback.id = static_cast<int>(entry.id);
        const TollgateRule* rule = rules.tollgate(entry.id);
        // Starts from the row for today and replaces what the fixture states, so a `remain_times`
        // that was not given keeps the number tollgateToday supplied.
        TollgateRow row = tollgateToday(db, player.uin, rule ? *rule : fallback, today);
        row.maxScore = entry.maxScore;
        // Derived from the flags so that stars and flags agree: {0, 1, 0} gives 2.
        row.maxStar = zeros(entry.starSeq);
        row.starSeq = entry.starSeq;
        row.addition = entry.addition;
        if (entry.remainTimes) row.remainTimes = *entry.remainTimes;
        saveTollgate(db, player.uin, row);
    }
    if (fixture.endlessBest) saveEndlessBest(db, player.uin, *fixture.endlessBest);
    if (fixture.meritPoint) grantMerit(db, player.uin, *fixture.meritPoint);
    // A step the account has already stored keeps its value.
    for (const std::string& key : fixture.guideSteps)
        db.prepare("INSERT OR IGNORE INTO guide_step(uin, key, val) VALUES(?1, ?2, '1')").bind(1, player.uin).bind(2, key).run();
    if (!fixture.team.empty()) {
        std::vector<std::int64_t> team;
        for (const std::string& id : fixture.team) {
            // A hero of the same prototype that the account already owns is reused, even if its id
            // differs from the fixture's, so no second hero of that type is added.
            const auto owned = heroOfType(db, player.uin, prototypeOf(id));
            team.push_back(owned ? *owned : addHero(db, player, id));
        }
        setTeam(db, player.uin, team);
    }
    // Must come after setTeam, since the heroes to change are found through the `team` table. If
    // the fixture names no team, the level goes to whichever heroes are in the team by then.
    if (fixture.teamLevel)
        db.prepare("UPDATE tower SET lvl = ?2 WHERE uin = ?1 AND id IN (SELECT tower_id FROM team WHERE uin = ?1)")
            .bind(1, player.uin)
            .bind(2, *fixture.teamLevel)
            .run();
    // REPLACE overwrites a mission the account may already have. The progress is stamped with the
    // current task day and marked as unclaimed.
    for (const auto& [id, progress] : fixture.missions)
        db.prepare("INSERT OR REPLACE INTO mission(uin, id, progress, day, claimed) VALUES(?1, ?2, ?3, ?4, 0)")
            .bind(1, player.uin)
            .bind(2, id)
            .bind(3, progress)
            .bind(4, taskDay(clock, now))
            .run();
    for (const auto& [group, stat] : fixture.achievements)
        db.prepare("INSERT OR REPLACE INTO achievement(uin, group_id, stat) VALUES(?1, ?2, ?3)")
            .bind(1, player.uin)
            .bind(2, group)
            .bind(3, stat)
            .run();
    // The number is a count of levels: 3 writes rows for levels 1, 2 and 3, and 0 writes none.
    for (const auto& [group, levels] : fixture.achievementsClaimed)
        for (std::int64_t level = 1; level <= levels; ++level)
            db.prepare("INSERT OR IGNORE INTO achievement_claim(uin, group_id, level) VALUES(?1, ?2, ?3)")
                .bind(1, player.uin)
                .bind(2, group)
                .bind(3, level)
                .run();
    // Rows go in for the days counted but not claimed. With `login_times` 5 and days 1 and 2
    // claimed, days 3, 4 and 5 are written.
    if (fixture.loginTimes) {
        player.loginTimes = *fixture.loginTimes;
        for (std::int64_t day = 1; day <= *fixture.loginTimes; ++day)
            if (std::find(fixture.loginClaimed.begin(), fixture.loginClaimed.end(), day) == fixture.loginClaimed.end())
                db.prepare("INSERT OR IGNORE INTO login_reward(uin, day) VALUES(?1, ?2)").bind(1, player.uin).bind(2, day).run();
    }
    for (const FixtureRival& rival : fixture.rivals) {
        if (!rival.friendOfNew && !rival.asksNew) continue;
        auto found = db.prepare("SELECT uin FROM account WHERE login_key = ?1");
        // The prefix must stay the same as in seedRivals and in the mail lookup below. If it
        // differs, no account is found and the rival is passed over without an error.
        found.bind(1, "fixture-rival:" + rival.disName);
        if (!found.step()) continue;
        const std::int64_t other = found.getInt(0);
        // The request runs from the rival to the new player, who can then answer it.
        if (rival.asksNew) {
            db.prepare("INSERT OR IGNORE INTO friend_request(from_uin, to_uin, created_at) VALUES(?1, ?2, ?3)")
                .bind(1, other)
                .bind(2, player.uin)
                .bind(3, now)
                .run();
            continue;
        }
        // Friendship is stored as two rows, one seen from each side, so both directions are
        // written.
        for (auto [a, b] : {std::pair{player.uin, other}, std::pair{other, player.uin}})
            db.prepare("INSERT OR IGNORE INTO friend(uin, friend_uin) VALUES(?1, ?2)").bind(1, a).bind(2, b).run();
    }
    for (const FixtureMail& entry : fixture.mails) {
        // The age is taken off in the unit of `now`: with seconds, an age of 3600 dates the mail
        // one hour back.
        const std::int64_t at = now - entry.age;
        if (entry.mail.kind != MailKind::Friend) {
            // Copied because the fixture is const and serves later accounts as well, which need
            // their own time.
            MailEntry mail = entry.mail;
            mail.time = at;
            sendMail(db, player.uin, mail);
            continue;
        }
        auto found = db.prepare("SELECT uin FROM account WHERE login_key = ?1");
        found.bind(1, "fixture-rival:" + entry.from);
        if (!found.step()) continue;
        const std::int64_t giver = found.getInt(0);
        // Records the gift from the giver's side. In the conflict clause a bare `sent_at` is the
        // stored value, so the latest time wins whatever the order of the mails: ages 100 and 500
        // leave `now` - 100.
        db.prepare("INSERT INTO friend_gift(uin, friend_uin, sent_at) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(uin, friend_uin) DO UPDATE SET sent_at = MAX(sent_at, excluded.sent_at)")
            .bind(1, giver)
            .bind(2, player.uin)
            .bind(3, at)
            .run();
        sendGiftMail(db, rules, player.uin, entry.from, at);
    }
}

// Creates the rivals' accounts with their teams and scores. Accounts are recognised by login key,
// so it can run again without making doubles.
void seedRivals(Database& db, const GameRules& rules, const Clock& clock, std::int64_t now, const AccountFixture& fixture) {
    const std::int64_t today = clock.localDay(now);
    for (const FixtureRival& rival : fixture.rivals) {
        const std::string key = "fixture-rival:" + rival.disName;
        auto found = db.prepare("SELECT uin FROM account WHERE login_key = ?1");
        found.bind(1, key);
        // A rival that exists is left entirely as it is, so later edits to its team or scores in
        // the fixture do not reach it.
        if (found.step()) continue;
        db.prepare("INSERT INTO account(login_key, created_at) VALUES(?1, ?2)").bind(1, key).bind(2, now).run();
        PlayerRow player;
        // Has to be read straight after the account insert, before another insert changes the last
        // id. The heroes, team and tollgates below are stored under this number.
        player.uin = db.lastInsertId();
        player.disName = rival.disName;
        player.icon = rival.icon;
        insertPlayer(db, player);
        if (!rival.team.empty()) {
            std::vector<std::int64_t> team;
            // The entries are added in order as new heroes, with the rival's `teamLevel` given to
            // each.
            for (const std::string& id : rival.team) team.push_back(addHero(db, player, id, rival.teamLevel));
            setTeam(db, player.uin, team);
            // The player row was inserted before the heroes existed, so it is saved again once
            // they and the team are in place.
            savePlayer(db, player);
        }
        for (const auto& [id, score] : rival.bestScores) {
            const TollgateRule* rule = rules.tollgate(id);
            if (!rule) continue;
            TollgateRow row = tollgateToday(db, player.uin, *rule, today);
            row.maxScore = score;
            // Three stars go with three 0 flags, the same count that zeros() would give.
            row.maxStar = 3;
            row.starSeq = {0, 0, 0};
            saveTollgate(db, player.uin, row);
        }
    }
}

} // namespace localserver
