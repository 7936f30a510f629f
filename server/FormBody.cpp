// Form bodies of the client's requests.
#include "server/FormBody.hpp"

#include "server/Digest.hpp"

#include <set>

namespace localserver {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Keys are compared after decoding, so "a=1&%61=2" counts as a repeat. The set holds views into
// the pairs, which must not change while it is in use.
bool hasDuplicate(const std::vector<FormPair>& pairs) {
    std::set<std::string_view> seen;
    for (const FormPair& pair : pairs)
        if (!seen.insert(pair.key).second) return true;
    return false;
}

const std::string* findIn(const std::vector<FormPair>& pairs, std::string_view key) {
    for (const FormPair& pair : pairs)
        if (pair.key == key) return &pair.value;
    return nullptr;
}

// Splits into decoded pairs without the duplicate test.
std::optional<std::vector<FormPair>> splitPairs(std::string_view body) {
    std::vector<FormPair> pairs;
    if (body.empty()) return pairs;
    std::size_t start = 0;
    // The "<=" lets the loop see the empty pair after a trailing "&": for "a=1&" start becomes 4,
    // the body's size, and the empty raw text is refused for having no "=".
    while (start <= body.size()) {
        if (pairs.size() == MostFormPairs) return std::nullopt;
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view raw = body.substr(start, end - start);
        // Only the first "=" separates, so "a=b=c" gives key "a" and value "b=c".
        std::size_t equals = raw.find('=');
        if (equals == std::string_view::npos || equals == 0) return std::nullopt;
        auto key = percentDecode(raw.substr(0, equals));
        auto value = percentDecode(raw.substr(equals + 1));
        if (!key || !value || key->empty()) return std::nullopt;
        if (key->find('\0') != std::string::npos || value->find('\0') != std::string::npos) return std::nullopt;
        pairs.push_back(FormPair{std::move(*key), std::move(*value), start});
        if (end == body.size()) break;
        start = end + 1;
    }
    return pairs;
}

} // namespace

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both hex digits must lie inside the text: "%41" passes with 2 < 3, while "%4" stops
            // here before anything is read past the end.
            if (i + 2 >= text.size()) return std::nullopt;
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string percentEncode(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        // A plain char may be negative for bytes from 0x80 up, which would make the digit index
        // below negative. As unsigned, byte 0xE9 gives digits 14 and 9, so "%E9".
        auto u = static_cast<unsigned char>(c);
        bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
                     u == '.' || u == '_' || u == '~';
        if (plain) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(digits[u >> 4]);
            out.push_back(digits[u & 0x0f]);
        }
    }
    return out;
}

std::optional<FormBody> FormBody::parse(std::string_view body) {
    auto pairs = splitPairs(body);
    if (!pairs || hasDuplicate(*pairs)) return std::nullopt;
    FormBody form;
    form.pairs_ = std::move(*pairs);
    return form;
}

const std::string* FormBody::find(std::string_view key) const { return findIn(pairs_, key); }

const std::string* SignedForm::find(std::string_view key) const { return findIn(signedPairs, key); }

// The digest is taken over the raw, still encoded text. Encoding the decoded pairs again could
// give other bytes, such as "%20" for a "+". Without a signature the result is false.
bool SignedForm::signatureMatches() const { return sign && sameDigest(md5Hex(signedText), *sign); }

std::optional<SignedForm> splitSigned(std::string_view body) {
    auto pairs = splitPairs(body);
    if (!pairs) return std::nullopt;
    SignedForm form;
    bool afterSign = false;
    for (FormPair& pair : *pairs) {
        // Only the first "sign" is the signature; a later one lands among the pairs after it. In
        // "a=1&sign=x&n=2" the signature begins at offset 4, so the signed text is the first 3
        // bytes, "a=1".
        if (!afterSign && pair.key == "sign") {
            afterSign = true;
            // The signed text ends before the "&" that opens the signature.
            form.signedText = body.substr(0, pair.begin == 0 ? 0 : pair.begin - 1);
            form.sign = std::move(pair.value);
        } else if (afterSign) {
            form.afterSign.push_back(std::move(pair));
        } else {
            form.signedPairs.push_back(std::move(pair));
        }
    }
    if (!afterSign) form.signedText = body;
    // Each part is tested by itself, so one key may stand both before and after the signature.
    if (hasDuplicate(form.signedPairs) || hasDuplicate(form.afterSign)) return std::nullopt;
    return form;
}

} // namespace localserver
