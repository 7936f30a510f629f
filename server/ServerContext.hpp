// What every request handler of the local server works with: the store, the rules, the clock,
// the random source and the version-check settings.
#pragma once

#include "server/Answer.hpp"
#include "server/Clock.hpp"
#include "server/Fixture.hpp"
#include "server/FormBody.hpp"
#include "server/GameRules.hpp"
#include "server/GameStore.hpp"
#include "server/PlayerRecord.hpp"
#include "server/TaskCounts.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace localserver {

// What "check_version" answers: the switches the client reads and the versions it refuses.
// Read from "<data>/settings.json" when that file exists; every key is optional.
struct VersionSettings {
    int share = 1;
    int cdkey = 1;
    int code = 0;                     // 0 lets guest mode 1 show the guest button
    std::string baseUrl;              // the content server; empty: none
    std::string packname;             // a pending update package; empty: none
    std::vector<std::string> refusedVersions;
    std::string refusalKey = "HintInvalidRequest";

    // Nothing (and a message) when the file exists but is not valid.
    [[nodiscard]] static std::optional<VersionSettings> load(const std::filesystem::path& file, std::string& message);
};

class ArenaCheckers;

struct ServerContext {
    GameStore& store;
    const GameRules& rules;
    const Clock& clock;
    std::mt19937_64& random;  // used only by the store's writer
    const VersionSettings& version;
    int gamePort = 0;         // named in the login answer's server list
    const AccountFixture* fixture = nullptr;  // the progress every new account starts with
    std::string platformKey;  // signs the desktop platform's payment notices
    // The kept arena simulators that fight reported battles again; none: a simulator is started
    // for each (as the rules name it).
    ArenaCheckers* checkers = nullptr;
};

// One game request after its envelope and session were checked; runs inside the request's transaction.
struct GameCall {
    ServerContext& ctx;
    Database& db;
    std::int64_t uin;
    std::int64_t now;
    const SignedForm& form;
    // Set by a handler whose refusal must still leave a mark (a battle's refused reports are
    // counted): run after the refusal's own writes were rolled back, inside the same transaction.
    std::function<void()> onRefused{};
    // What the request counted of the tasks and achievements.
    CountLog counted{};

    // A whole number field within [min, max]; nothing when missing or not a plain decimal number.
    [[nodiscard]] std::optional<std::int64_t> intField(std::string_view key, std::int64_t min, std::int64_t max) const;
    // A text field of at most `maxBytes` bytes.
    [[nodiscard]] const std::string* textField(std::string_view key, std::size_t maxBytes) const;
    // A field holding a JSON document of at most `maxBytes` bytes.
    [[nodiscard]] std::optional<nlohmann::json> jsonField(std::string_view key, std::size_t maxBytes) const;

    // The account's player row with energy settled to now; throws when the account has none.
    [[nodiscard]] PlayerRow player() const;
};

using GameHandler = Answer (*)(GameCall&);

// A request whose battle the server fights again, off the store's writer. `fight`, in the
// request's transaction, checks the report and reads the battle to fight, or answers at once;
// `settle`, in a second transaction once the fight is over, takes its outcome (the battle may have
// been closed meanwhile, so it reads it again).
struct Fight {
    std::optional<Answer> answer;
    nlohmann::json battle;
};
struct Verdict {
    std::optional<nlohmann::json> outcome;  // nothing: the fight could not be fought, for `error`
    std::string error;
};
struct CheckedHandler {
    Fight (*fight)(GameCall&);
    Answer (*settle)(GameCall&, const nlohmann::json& battle, const Verdict& verdict);
};
// Fights a battle with the kept simulators, or a simulator of its own without them.
[[nodiscard]] Verdict fightBattle(const ServerContext& ctx, const nlohmann::json& battle);
// The whole of a checked request in the caller's one transaction.
[[nodiscard]] Answer runChecked(GameCall& call, const CheckedHandler& handler);

// Reads a plain decimal whole number ("-12", "300"); nothing for anything else.
[[nodiscard]] std::optional<std::int64_t> parseWhole(std::string_view text);

// A JSON whole number within [min, max], compared in the type it was read as: an unsigned number
// beyond the signed range is refused, never wrapped into it. Nothing for anything else.
[[nodiscard]] std::optional<std::int64_t> jsonWhole(const nlohmann::json& value, std::int64_t min, std::int64_t max);

} // namespace localserver
