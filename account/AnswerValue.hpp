// Reading values out of game-server answers, which send numbers as numbers or as numeric texts.
#pragma once
#include "engine/Json.hpp"

#include <string>
#include <string_view>

namespace AnswerValue {

// The member of an object, or nullptr when the value is no object or the member is absent or null.
[[nodiscard]] const engine::Json* member(const engine::Json& object, std::string_view key);

// A number or a text that reads as one; `fallback` for anything else (null, other texts, lists).
[[nodiscard]] double number(const engine::Json& value, double fallback = 0);
// The same, rounded down to a whole number.
[[nodiscard]] long long whole(const engine::Json& value, long long fallback = 0);
[[nodiscard]] double number(const engine::Json& object, std::string_view key, double fallback);
[[nodiscard]] long long whole(const engine::Json& object, std::string_view key, long long fallback);

// True for a number or a text that reads as one.
[[nodiscard]] bool isNumber(const engine::Json& value);

// A text as it stands, a whole number without a point ("12"), any other number as the game joins
// numbers to texts; "" for anything else. Server ids come both ways and are kept in this form.
[[nodiscard]] std::string idText(const engine::Json& value);
[[nodiscard]] std::string text(const engine::Json& object, std::string_view key, std::string_view fallback = {});

}  // namespace AnswerValue
