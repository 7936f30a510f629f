// Reading values out of game-server answers, which send numbers as numbers or as numeric texts.
#pragma once
#include "engine/Json.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace AnswerValue {

// The member of an object, or nullptr when the value is no object or the member is absent or null.
[[nodiscard]] const engine::Json* member(const engine::Json& object, std::string_view key);

// A number or a text that reads as one; `fallback` for anything else (null, other texts, lists).
[[nodiscard]] double number(const engine::Json& value, double fallback = 0);
// The same, rounded down to a whole number.
[[nodiscard]] long long whole(const engine::Json& value, long long fallback = 0);
// `whole`, stopped at the ends of int's range.
[[nodiscard]] int wholeInt(const engine::Json& value, int fallback = 0);
[[nodiscard]] double number(const engine::Json& object, std::string_view key, double fallback);
[[nodiscard]] long long whole(const engine::Json& object, std::string_view key, long long fallback);

// True for a number or a text that reads as one.
[[nodiscard]] bool isNumber(const engine::Json& value);

// A text as it stands, a whole number without a point ("12"), any other number as the game joins
// numbers to texts; "" for anything else. Server ids come both ways and are kept in this form.
[[nodiscard]] std::string idText(const engine::Json& value);
[[nodiscard]] std::string text(const engine::Json& object, std::string_view key, std::string_view fallback = {});

// A key that reads as a whole number, and the log line for one that does not.
[[nodiscard]] std::optional<long long> numberKey(const std::string& key);
void logBadKey(std::string_view where, const std::string& key, std::string_view idKind);

// The server's keyed lists: a list of one-member maps ([{"id": value}, ...]). Calls
// `each(key, value)` for every member of every map in order; anything that is no list, and entries
// that are no maps, are passed over.
template <class Each>
void eachKeyed(const engine::Json& list, Each&& each)
{
    if (!list.is_array())
        return;
    for (const auto& entry : list) {
        if (!entry.is_object())
            continue;
        for (auto it = entry.begin(); it != entry.end(); ++it)
            each(it.key(), it.value());
    }
}
// The same where the keys are numeric ids: a key that is no number is logged ("<where>: "<key>" is
// not <idKind>") and passed over.
template <class Each>
void eachNumbered(const engine::Json& list, std::string_view where, std::string_view idKind, Each&& each)
{
    eachKeyed(list, [&](const std::string& key, const engine::Json& value) {
        const auto id = numberKey(key);
        if (!id) {
            logBadKey(where, key, idKind);
            return;
        }
        each(*id, value);
    });
}

}  // namespace AnswerValue
