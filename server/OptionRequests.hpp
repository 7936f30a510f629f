// The options screen's requests: gift codes, the gift refusal switch, feedback and the notice board.
#pragma once
#include "server/ServerContext.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace localserver {

namespace ErrorKey {
inline constexpr std::string_view InvalidCDKey = "HintInvalidCDKEY";  // no such code
inline constexpr std::string_view GotCDKey = "HintGotCDKEY";          // the code was used already
inline constexpr std::string_view GotTypeCDKey = "HintGotTypeCDKEY";  // a code of its kind was redeemed
} // namespace ErrorKey

inline constexpr std::size_t MaxGiftCodeBytes = 16;
inline constexpr std::size_t MaxFeedbackBytes = 120;
// The notice pictures the game server hands out, at most this large.
inline constexpr std::size_t MaxNoticePictureBytes = 512 * 1024;

// The gift codes a new store starts with, each redeemable once by one player; a player redeems at
// most one code of each kind. Codes already in the store keep their state.
void seedGiftCodes(Database& db);

// "exchange_cdkey" {cdkey}: 1 to 16 bytes (blanks around them aside) naming a code of the store;
// its package is granted and the code consumed in the request's one transaction.
[[nodiscard]] Answer exchangeCdkey(GameCall& call);
// "sync_user_info" {info_data: {"data": [{"key": "gift_close", "val": 0 or 1}]}}: the switch that
// refuses friends' energy gifts; nothing else may be set.
[[nodiscard]] Answer syncUserInfo(GameCall& call);
// "send_feedback" {feedback}: 1 to 120 bytes of valid UTF-8, kept with the time it came.
[[nodiscard]] Answer sendFeedback(GameCall& call);
// "get_notice": the notice board, each notice's picture served by this game server.
[[nodiscard]] Answer getNotice(GameCall& call);

// The picture files of the notices, by file name ("notice1.png"): their bytes, or nothing.
using PictureSource = std::function<std::optional<std::string>(std::string_view file)>;
// The GET name a notice picture is served under ("notice_1"), and the file it serves; nothing for
// any other name.
[[nodiscard]] std::optional<std::string> noticePictureFile(std::string_view name);

} // namespace localserver
