// The game server's request form and answer envelope as plain functions over texts.
#pragma once
#include "engine/Json.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ServerProtocol {

// One field value: a text as it stands, a number in its decimal text, or missing (the field is
// then not sent at all). Structured values are JSON-encoded by the request function first.
class FieldValue {
public:
    FieldValue() = default;
    FieldValue(std::nullopt_t) {}
    FieldValue(std::string text) : text_(std::move(text)) {}
    FieldValue(std::string_view text) : text_(std::string(text)) {}
    FieldValue(const char* text) : text_(std::string(text)) {}
    FieldValue(int number) : text_(std::to_string(number)) {}
    FieldValue(long number) : text_(std::to_string(number)) {}
    FieldValue(long long number) : text_(std::to_string(number)) {}
    FieldValue(double number);
    // Some values come from answers as they were sent: texts as texts, numbers as numbers,
    // anything else as its JSON text; null is missing.
    static FieldValue fromJson(const engine::Json& value);

    [[nodiscard]] bool present() const { return text_.has_value(); }
    [[nodiscard]] const std::optional<std::string>& text() const { return text_; }

private:
    std::optional<std::string> text_;
};

// Fields in the order the request function fills them.
using Fields = std::vector<std::pair<std::string, FieldValue>>;

// Percent-encoding of every byte but letters, digits and "-._~". Keys and values are both encoded,
// so a typed text holding "&" or "=" can neither add nor split a field.
[[nodiscard]] std::string percentEncode(std::string_view text);

// "k=v" pairs of the present fields, encoded and joined by "&" (no leading "&").
[[nodiscard]] std::string encodeFields(const Fields& fields);
// Number of fields that will be sent.
[[nodiscard]] size_t presentCount(const Fields& fields);

// The game request body: "session_id=" and the session, then "&k=v" for each present field; only
// when at least one field is present, "&sign=" and the MD5 of everything before it, then (only
// when `counter` is given) "&ts=" and the counter. The signature covers the text as sent.
[[nodiscard]] std::string buildGameBody(std::string_view session, const Fields& fields,
                                        std::optional<long long> counter);

// A login-server body: the present fields encoded, no session, signature or counter.
[[nodiscard]] std::string buildPlainBody(const Fields& fields);

// The decoded answer envelope of a POST request.
struct Envelope {
    int result = -1;             // 0 success
    std::string error;           // the message key of a failure
    std::optional<engine::Json> data;    // the `data` member as sent (a text on the game server)
    std::string sign;
    engine::Json raw;            // the whole answer
};

// Nothing when the text is empty or is not a JSON object.
[[nodiscard]] std::optional<Envelope> decodeEnvelope(std::string_view answer);
// The envelope of an answer already decoded (an object; anything else reads as a failure).
[[nodiscard]] Envelope envelopeOf(engine::Json answer);

// The game server's data check: `data` must be a text whose MD5 is `sign`; then the decoded
// document. Nothing when the signature fails or the text is no JSON.
[[nodiscard]] std::optional<engine::Json> verifiedData(const Envelope& envelope);

// The text for the debug log: session ids, tokens, receipts, payment keys and signatures masked,
// also inside a game answer's `data` text.
[[nodiscard]] std::string redactForLog(std::string_view text);

// The decimal text a number is sent with (whole numbers without a point).
[[nodiscard]] std::string numberText(double value);

}  // namespace ServerProtocol
