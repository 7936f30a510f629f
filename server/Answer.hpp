// The answer envelope of the game server: result, error key, data text and its MD5 signature.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace localserver {

// Message keys the server answers with; each has a row in the game's hint text table.
namespace ErrorKey {
inline constexpr std::string_view InvalidRequest = "HintInvalidRequest";      // not a request of ours, or bad signature
inline constexpr std::string_view RequestDataError = "HintRequestDataError";  // a field missing or of the wrong form
inline constexpr std::string_view InvalidOperation = "HintInvalidOperation";  // a request this server does not serve yet
inline constexpr std::string_view SystemError = "HintSystemError";
inline constexpr std::string_view LoginError = "HintLoginError";
inline constexpr std::string_view LoginInfoNonExist = "HintLoginInfoNonExist";  // unknown session or token
inline constexpr std::string_view LoginTimeOut = "HintLoginTimeOut";            // session idle too long
inline constexpr std::string_view AccountReLogin = "HintAccountReLogin";        // a newer login took over
inline constexpr std::string_view DisNameExist = "HintDisNameExist";
inline constexpr std::string_view InvalidParam = "HintInvalidParam";  // a name the rules refuse
inline constexpr std::string_view InsufficientEnergy = "HintInsufficientEnergy";
inline constexpr std::string_view TollgateNoTimes = "HintTollgateNoTimes";
inline constexpr std::string_view TollgateUnlock = "HintTollgateUnlock";
inline constexpr std::string_view TollgateDataError = "HintTollgateDataError";
inline constexpr std::string_view BattleVerifyError = "HintBattleVerifyError";
inline constexpr std::string_view NothreeStar = "HintNothreeStar";
inline constexpr std::string_view InsufficientTool = "HintInsufficientTool";
inline constexpr std::string_view InsufficientGold = "HintInsufficientGold";
inline constexpr std::string_view CharacterUpgrade = "HintCharacterUpgrade";          // a hero at the player's level
inline constexpr std::string_view CharacterFullLevel = "HintCharacterFullLevel1";
inline constexpr std::string_view InsufficientMaterial = "HintInsufficientMaterial";  // an item not in the bag
inline constexpr std::string_view TowerHadEquip = "HintTowerHadEquip";  // an item a hero wears
inline constexpr std::string_view EquipmentFullGrade = "HintEquipmentFullGrade";  // an item at its hero's level
inline constexpr std::string_view AdvanceNeedMaterial = "HintAdvanceNeedMaterial";  // pieces short for an advance
} // namespace ErrorKey

// One game-server answer. `data`, when present, is sent as JSON text with its MD5 in `sign`.
struct Answer {
    int result = 0;
    std::string error;
    std::optional<nlohmann::json> data;

    [[nodiscard]] static Answer ok() { return Answer{}; }
    [[nodiscard]] static Answer ok(nlohmann::json payload) { return Answer{0, {}, std::move(payload)}; }
    [[nodiscard]] static Answer fail(std::string_view key) { return Answer{1, std::string(key), std::nullopt}; }

    [[nodiscard]] bool succeeded() const { return result == 0; }
    // The envelope as sent.
    [[nodiscard]] std::string text() const;
};

} // namespace localserver
