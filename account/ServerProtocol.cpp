// Request bodies, answer envelopes and log redaction of the server link.
#include "account/ServerProtocol.hpp"

#include "host/Host.hpp"
#include "host/HostSecrets.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

namespace ServerProtocol {
namespace {

// Turns request fields into form bodies, sorts answers into envelopes, checks the signature of
// their data and masks secret values in text meant for the log. On the way out encodeFields joins
// the present fields in the caller's order, and buildGameBody signs that exact text, so the order
// is part of the signature. On the way back envelopeOf only sorts an answer into its parts;
// verifiedData has to follow before game data is used. The functions share no state.
void redactJson(engine::Json& value)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            // A match masks the whole value, nested objects included. Null stays, so the log still
            // shows that the value was missing.
            if (host::isSecretField(it.key()) && !it->is_null()) {
                *it = "***";
                continue;
            }
            redactJson(*it);
        }
    } else if (value.is_array()) {
        for (auto& item : value)
            redactJson(item);
    } else if (value.is_string()) {
        // A game answer carries its data as a JSON text of its own; other texts may hold form fields.
        const auto& text = value.get_ref<const std::string&>();
        const auto first = text.find_first_not_of(" \t\r\n");
        const bool structured = first != std::string::npos && (text[first] == '{' || text[first] == '[');
        std::optional<engine::Json> inner;
        if (structured)
            inner = engine::parseJson(text);
        if (inner && inner->is_structured()) {
            redactJson(*inner);
            // Written anew from the parsed form, so spacing may differ from what was received.
            // That is fine for a log, but such text no longer fits a signature.
            value = engine::toJsonText(*inner);
        } else {
            // Text that starts like JSON but does not parse ends up here as well.
            value = host::redactSecrets(text);
        }
    }
}

}  // namespace

// Whole numbers lose their decimal point: 3.0 gives "3" and 2.5 gives "2.5". From 1e15 on the
// short form takes over, so 1e15 gives "1e+15".
std::string numberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14g", value);
    return buffer;
}

FieldValue::FieldValue(double number) : text_(numberText(number)) {}

FieldValue FieldValue::fromJson(const engine::Json& value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return FieldValue(value.get<std::string>());
    // Has to come before the general number test, which is true for integers too: as a double,
    // 9007199254740993 would lose its last digit.
    if (value.is_number_integer())
        return FieldValue(value.get<long long>());
    if (value.is_number())
        return FieldValue(value.get<double>());
    return FieldValue(engine::toJsonText(value));
}

std::string percentEncode(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // Works byte by byte: a space becomes "%20", not '+', and a two-byte UTF-8 letter becomes
        // two escapes.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        }
    }
    return out;
}

std::string encodeFields(const Fields& fields)
{
    std::string out;
    for (const auto& [key, value] : fields) {
        if (!value.present())
            continue;
        // Tests the output and not the index, so a skipped first field leaves no leading '&':
        // absent a, b=1, c=2 gives "b=1&c=2".
        if (!out.empty())
            out += '&';
        out += percentEncode(key);
        out += '=';
        out += percentEncode(*value.text());
    }
    return out;
}

size_t presentCount(const Fields& fields)
{
    size_t n = 0;
    for (const auto& field : fields)
        n += field.second.present() ? 1 : 0;
    return n;
}

std::string buildGameBody(std::string_view session, const Fields& fields, std::optional<long long> counter)
{
    std::string body = "session_id=" + percentEncode(session);
    // Without fields the body is the session alone: no signature, and a counter passed in is
    // ignored.
    if (presentCount(fields) == 0)
        return body;
    body += '&';
    body += encodeFields(fields);
    // Hashed before the sign and the counter are added. Session S, a=1 and counter 1001 hash
    // "session_id=S&a=1", and the body goes on with "&sign=" and "&ts=1001".
    const std::string sign = Host::get().MD5Hash(body);
    body += "&sign=" + sign;
    if (counter)
        body += "&ts=" + std::to_string(*counter);
    return body;
}

std::string buildPlainBody(const Fields& fields) { return encodeFields(fields); }

std::optional<Envelope> decodeEnvelope(std::string_view answer)
{
    if (answer.empty())
        return std::nullopt;
    auto json = engine::parseJson(answer);
    if (!json || !json->is_object())
        return std::nullopt;
    return envelopeOf(std::move(*json));
}

Envelope envelopeOf(engine::Json answer)
{
    Envelope e;
    e.raw = std::move(answer);
    if (!e.raw.is_object())
        return e;
    if (auto it = e.raw.find("result"); it != e.raw.end()) {
        if (it->is_number()) {
            // Only zero is success: a fraction or a number past int's range is a failure, never
            // rounded or converted into zero.
            const double r = it->get<double>();
            const bool whole = r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max() && r == std::trunc(r);
            // So -2 stays -2, while 0.5 and 1e12 both become 1.
            e.result = r == 0 ? 0 : whole ? static_cast<int>(r) : 1;
        }
        else if (it->is_string())
            e.result = it->get<std::string>() == "0" ? 0 : 1;
    }
    if (auto it = e.raw.find("error"); it != e.raw.end() && it->is_string())
        e.error = it->get<std::string>();
    // A null counts as no data, so callers need only one test for both cases.
    if (auto it = e.raw.find("data"); it != e.raw.end() && !it->is_null())
        e.data = *it;
    if (auto it = e.raw.find("sign"); it != e.raw.end() && it->is_string())
        e.sign = it->get<std::string>();
    return e;
}

std::optional<engine::Json> verifiedData(const Envelope& envelope)
{
    if (!envelope.data || !envelope.data->is_string())
        return std::nullopt;
    const std::string& text = envelope.data->get_ref<const std::string&>();
    // The hash is taken over the text as received, before parsing; writing parsed data out again
    // could change its bytes.
    if (Host::get().MD5Hash(text) != envelope.sign)
        return std::nullopt;
    return engine::parseJson(text);
}

std::string redactForLog(std::string_view text)
{
    // Answers are usually JSON and take this way; form bodies do not parse as an object or list
    // and go to the text redaction below.
    if (auto json = engine::parseJson(text); json && json->is_structured()) {
        redactJson(*json);
        return engine::toJsonText(*json);
    }
    return host::redactSecrets(text);
}

}  // namespace ServerProtocol
