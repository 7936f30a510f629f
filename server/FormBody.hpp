// Reading the client's form bodies: pairs of percent-encoded keys and values joined by "&".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace localserver {

// No request of the game sends nearly as many fields; a body of thousands of tiny pairs would
// take many times its own size in pair records.
constexpr std::size_t MostFormPairs = 256;

struct FormPair {
    std::string key;    // decoded
    std::string value;  // decoded
    std::size_t begin;  // offset of the raw pair in the body
};

// A parsed form body. The client percent-encodes keys and values, so "&" and "=" inside a typed
// text arrive as %26 and %3D and can neither add nor split pairs.
class FormBody {
public:
    // Nothing when the text is not a form: a pair without "=", an empty key, a broken "%" escape,
    // a NUL byte in a key or value, more than MostFormPairs pairs, or the same key twice before the signature.
    [[nodiscard]] static std::optional<FormBody> parse(std::string_view body);

    [[nodiscard]] const std::vector<FormPair>& pairs() const { return pairs_; }
    // The value of the first pair with this key.
    [[nodiscard]] const std::string* find(std::string_view key) const;

private:
    std::vector<FormPair> pairs_;
};

// Percent-decoding as forms use it ("+" is a blank). Nothing for a broken escape.
[[nodiscard]] std::optional<std::string> percentDecode(std::string_view text);

// Percent-encoding of everything but letters, digits and "-._~"; used by the tests' client.
[[nodiscard]] std::string percentEncode(std::string_view text);

// The body of a signed request split at its signature: the signed text (everything before
// "&sign="), the signed pairs, the signature, and the pairs after it (the request counter).
// The signed text is a view of the body it was split from, so it lives only as long as that body.
struct SignedForm {
    std::string_view signedText;
    std::vector<FormPair> signedPairs;
    std::optional<std::string> sign;
    std::vector<FormPair> afterSign;

    [[nodiscard]] const std::string* find(std::string_view key) const;
    // True when the signature is present and is the MD5 of the signed text.
    [[nodiscard]] bool signatureMatches() const;
};

// Nothing when the body is not a form or a key repeats within one part. The body must outlive the form.
[[nodiscard]] std::optional<SignedForm> splitSigned(std::string_view body);

} // namespace localserver
