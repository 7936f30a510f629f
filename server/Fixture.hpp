// A fixture account for screenshot pages and tests: the progress every new account starts with
// (currencies, tools, bag items and hero pieces, tollgate records, the endless best, the tutorial
// steps done, the team) and a few other players whose best scores fill the tollgate rankings. Loaded by `localserver --fixture FILE`.
#pragma once

#include "server/Clock.hpp"
#include "server/GameRules.hpp"
#include "server/Mail.hpp"
#include "server/PlayerRecord.hpp"
#include "server/Sqlite.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace localserver {

struct FixtureTollgate {
    std::int64_t id = 0;
    std::int64_t maxScore = 0;
    std::array<int, 3> starSeq{1, 1, 1};   // 0 achieved
    std::array<int, 3> addition{1, 1, 1};
    std::optional<std::int64_t> remainTimes;  // none: the day's full tries
};

struct FixtureRival {
    std::string disName;
    std::int64_t icon = 1;
    std::map<std::int64_t, std::int64_t> bestScores;  // tollgate id -> best score (cleared)
    bool friendOfNew = false;  // "friend": every new account has this rival as a friend
    bool asksNew = false;      // "request": this rival asks every new account for friendship
    std::vector<std::string> team;  // "team": the rival's heroes in team order (none: no team)
    std::int64_t teamLevel = 1;     // "team_level": the level of each of them
};

// A mail waiting in every new account's mailbox, `age` seconds old. A friend mail is the energy
// gift of `from`, a rival who is the new account's friend (recorded as that rival's gift).
struct FixtureMail {
    MailEntry mail;
    std::string from;
    std::int64_t age = 0;
};

struct AccountFixture {
    std::optional<std::int64_t> gold, gem, strength, exp;
    std::map<std::string, std::int64_t> tools;
    std::vector<std::string> equipment;               // unworn items in the bag, by equipment id
    std::map<std::string, std::int64_t> pieces;       // hero pieces by piece id ("T0101_pi")
    std::map<std::string, std::int64_t> materials;    // equipment pieces and materials by id
    std::vector<FixtureTollgate> tollgates;
    std::optional<std::int64_t> endlessBest;
    std::optional<std::int64_t> meritPoint;  // the merit shop's currency
    std::vector<FixtureRival> rivals;
    std::vector<std::string> guideSteps;  // tutorial steps already done, as the client stores them
    // Hero ids the account fights with, in team order: an owned hero of the type is kept, else
    // one is added with its starting items. Empty: the starting heroes' team.
    std::vector<std::string> team;
    std::optional<std::int64_t> teamLevel;  // the level of every team hero, up to the player's level
    // Task progress by task id (daily tasks count for the day the account is made), each
    // achievement group's count and the levels of it already claimed.
    std::map<std::int64_t, std::int64_t> missions, achievements, achievementsClaimed;
    // Sign-in days counted before the first login (which counts one more) and those of them claimed.
    std::optional<std::int64_t> loginTimes;
    std::vector<std::int64_t> loginClaimed;
    std::vector<FixtureMail> mails;
};

// Reads and checks the file against the rules: known tollgates, tools, items and pieces, heroes (at most
// five, one of a type), flags 0 or 1, counts and scores not negative, names of at most 32 bytes, mails
// whose attachments the rules can pay. Nothing, with a message naming the entry, otherwise.
[[nodiscard]] std::optional<AccountFixture> loadFixture(const std::filesystem::path& file, const GameRules& rules,
                                                        std::string& message);

// Gives a new account the fixture's progress and its friends among the seeded rivals (inside the
// creation's transaction).
void applyFixture(Database& db, const GameRules& rules, const Clock& clock, std::int64_t now,
                  const AccountFixture& fixture, PlayerRow& player);

// Adds the rivals that are not in the store yet, each as an account of its own that never logs in.
void seedRivals(Database& db, const GameRules& rules, const Clock& clock, std::int64_t now, const AccountFixture& fixture);

} // namespace localserver
