// Reading values out of game-server answers, which send numbers as numbers or as numeric texts.
#include "account/AnswerValue.hpp"

#include "core/StringUtil.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace AnswerValue {

// The pointer leads into `object` and lasts only as long as that value lives unchanged, so never
// pass a temporary. Treating null as absent lets the keyed readers use their fallback for both.
const engine::Json* member(const engine::Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

double number(const engine::Json& value, double fallback)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        if (auto n = string::toNumber(value.get_ref<const std::string&>()))
            return *n;
    }
    return fallback;
}

// Whole numbers are returned directly, since a double would lose digits above 2^53. Fractions and
// texts go through number() and are floored: 2.7 gives 2, "-2.5" gives -3.
long long whole(const engine::Json& value, long long fallback)
{
    // An unsigned number past the signed range would wrap to a negative one.
    if (value.is_number_unsigned())
        return static_cast<long long>(std::min<unsigned long long>(value.get<unsigned long long>(),
                                                                   std::numeric_limits<long long>::max()));
    if (value.is_number_integer())
        return value.get<long long>();
    const double n = number(value, static_cast<double>(fallback));
    // Infinity and NaN have no whole value, and casting them would be undefined.
    if (!std::isfinite(n))
        return fallback;
    // A number past the whole numbers' range stops at its end instead of overflowing the cast.
    constexpr double kTop = 9223372036854775807.0;  // rounds to 2^63
    const double down = std::floor(n);
    // Equality counts as too large because kTop is 2^63, one more than the largest long long.
    if (down >= kTop)
        return std::numeric_limits<long long>::max();
    if (down <= -kTop)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(down);
}

int wholeInt(const engine::Json& value, int fallback)
{
    // Clamped while still wide, since narrowing first would wrap: 3000000000 gives 2147483647.
    return static_cast<int>(std::clamp<long long>(whole(value, fallback), std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// The fallback serves both an absent member and one that does not read as a number.
double number(const engine::Json& object, std::string_view key, double fallback)
{
    const engine::Json* v = member(object, key);
    return v ? number(*v, fallback) : fallback;
}

long long whole(const engine::Json& object, std::string_view key, long long fallback)
{
    const engine::Json* v = member(object, key);
    return v ? whole(*v, fallback) : fallback;
}

// True exactly when number() would not use its fallback, so callers can tell a real 0 from an
// unreadable value.
bool isNumber(const engine::Json& value)
{
    if (value.is_number())
        return true;
    return value.is_string() && string::toNumber(value.get_ref<const std::string&>()).has_value();
}

std::string idText(const engine::Json& value)
{
    // Texts are not normalised: "007" stays "007" and differs from the number 7.
    if (value.is_string())
        return value.get<std::string>();
    // Tested before the general number case, so that 12 becomes "12" without passing through a
    // double.
    if (value.is_number_integer())
        return std::to_string(value.get<long long>());
    if (value.is_number())
        return string::fromNumber(value.get<double>());
    return {};
}

// The fallback covers only an absent or null member; a list or map that is present gives "".
std::string text(const engine::Json& object, std::string_view key, std::string_view fallback)
{
    const engine::Json* v = member(object, key);
    if (!v)
        return std::string(fallback);
    return idText(*v);
}

std::optional<long long> numberKey(const std::string& key)
{
    const auto id = string::toNumber(key);
    // A key past the whole numbers' range names nothing: converting it would be undefined.
    constexpr double kTop = 9223372036854775807.0;  // rounds to 2^63
    // The ends differ because -2^63 fits a long long and 2^63 does not.
    if (!id || !std::isfinite(*id) || *id >= kTop || *id < -kTop)
        return std::nullopt;
    return static_cast<long long>(*id);
}

void logBadKey(std::string_view where, const std::string& key, std::string_view idKind)
{
    engine::logError(std::string(where) + ": \"" + key + "\" is not " + std::string(idKind));
}

}  // namespace AnswerValue
