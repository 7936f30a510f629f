// Display-name rules and random names.
#include "server/Names.hpp"

#include <algorithm>
#include <set>

namespace localserver {

namespace {

// Decodes one UTF-8 character at `i`; 0 on a broken or over-long sequence.
std::size_t decodeOne(std::string_view text, std::size_t i, char32_t& out) {
    // The cast matters: char may be signed, and a byte such as 0xE4 would then be negative and
    // pass as below 0x80.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char first = byte(i);
    if (first < 0x80) {
        out = first;
        return 1;
    }
    // The lead byte's high bits give the length; 0 marks a stray continuation byte or an invalid
    // lead. The size test comes next so that no read runs past the end of a cut-off sequence.
    std::size_t length = (first & 0xE0) == 0xC0 ? 2 : (first & 0xF0) == 0xE0 ? 3 : (first & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes. E2
    // 82 AC gives 0x2, then 0x82, then 0x20AC.
    char32_t value = first & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by length, the smallest value that needs that many bytes; C0 80 decodes to 0, below
    // 0x80, and is refused as over-long.
    static const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < minimum[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    out = value;
    return length;
}

bool isBlank(char32_t c) { return c == U' ' || c == 0x3000 || c == 0xA0; }

} // namespace

bool isAcceptableName(std::string_view name, std::size_t maxCharacters) {
    // A cheap byte bound before decoding: with 8 characters allowed, more than 24 bytes cannot
    // pass. The character count is still tested at the end, as 24 ASCII letters get through here.
    if (name.empty() || name.size() > maxCharacters * 3) return false;
    static const std::u32string_view refused = U"&'\"<>\\;%=`";
    std::size_t characters = 0;
    char32_t first = 0, last = 0;
    for (std::size_t i = 0; i < name.size();) {
        char32_t c = 0;
        std::size_t length = decodeOne(name, i, c);
        // Four-byte characters are refused: the client counts every non-ASCII character as three bytes.
        if (length == 0 || length == 4) return false;
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFEFF) return false;
        // Invisible and direction-changing characters would let one name pose as another.
        if ((c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069)) return false;
        if (refused.find(c) != std::u32string_view::npos) return false;
        if (characters == 0) first = c;
        last = c;
        ++characters;
        i += length;
    }
    return characters <= maxCharacters && !isBlank(first) && !isBlank(last);
}

// Wider than the name rule: four-byte characters, control characters and empty text all pass.
bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        std::size_t length = decodeOne(text, i, c);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

bool isNameTaken(Database& db, std::string_view name) {
    auto st = db.prepare("SELECT 1 FROM player WHERE dis_name = ?1");
    st.bind(1, name);
    return st.step();
}

std::optional<NameLanguage> nameLanguageOf(const std::string* field) {
    if (!field || *field == "CN") return NameLanguage::Chinese;
    if (*field == "EN") return NameLanguage::English;
    return std::nullopt;
}

// Judged by bytes alone, so a numbered fallback such as P123456 counts as English even when
// Chinese was asked for; an empty name counts as Chinese.
NameLanguage languageOfName(std::string_view name) {
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
    });
    return plain ? NameLanguage::English : NameLanguage::Chinese;
}

namespace {

// The two picks are independent and may hit the same row. The joined length is not checked here;
// randomFreeName puts the result through isAcceptableName.
std::optional<std::string> drawChinese(const GameRules& rules, std::mt19937_64& random) {
    if (rules.names.empty()) return std::nullopt;
    std::uniform_int_distribution<std::size_t> pick(0, rules.names.size() - 1);
    const NamePart& adjective = rules.names[pick(random)];
    const NamePart& noun = rules.names[pick(random)];
    return adjective.firstName + adjective.midName + noun.lastName;
}

// An adjective first, then a noun short enough to join it: every English name keeps the length rule.
std::optional<std::string> drawEnglish(const GameRules& rules, std::mt19937_64& random) {
    std::vector<const std::string*> adjectives, nouns;
    for (const NamePart& part : rules.names) {
        if (!part.firstNameEN.empty()) adjectives.push_back(&part.firstNameEN);
        if (!part.lastNameEN.empty()) nouns.push_back(&part.lastNameEN);
    }
    if (adjectives.empty() || nouns.empty()) return std::nullopt;
    const std::string& adjective = *adjectives[std::uniform_int_distribution<std::size_t>(0, adjectives.size() - 1)(random)];
    // With the limit at 8, a five-letter adjective leaves room for nouns of up to three letters.
    std::vector<const std::string*> fitting;
    for (const std::string* noun : nouns)
        if (adjective.size() + noun->size() <= MaxNameCharacters) fitting.push_back(noun);
    if (fitting.empty()) return std::nullopt;
    return adjective + *fitting[std::uniform_int_distribution<std::size_t>(0, fitting.size() - 1)(random)];
}

} // namespace

// Nothing is reserved: the name is only looked up in the player table, so two calls may propose
// the same one. Both loops are bounded, and a numbered name has seven characters, within the limit
// of 8.
std::string randomFreeName(Database& db, const GameRules& rules, std::mt19937_64& random, NameLanguage language) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        auto name = language == NameLanguage::English ? drawEnglish(rules, random) : drawChinese(rules, random);
        if (!name) break;
        if (isAcceptableName(*name) && !isNameTaken(db, *name)) return *name;
    }
    std::uniform_int_distribution<int> number(100000, 999999);
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::string name = "P" + std::to_string(number(random));
        if (!isNameTaken(db, name)) return name;
    }
    return "P" + std::to_string(number(random));
}

std::vector<std::string> randomNameBatch(Database& db, const GameRules& rules, std::mt19937_64& random,
                                         std::size_t count, NameLanguage language) {
    std::vector<std::string> batch;
    std::set<std::string> seen;
    // A table with few free names repeats itself, so the tries stop at four per name wanted: 40
    // draws for 10 names. The batch can come back shorter than `count`.
    for (std::size_t attempt = 0; batch.size() < count && attempt < count * 4; ++attempt) {
        std::string name = randomFreeName(db, rules, random, language);
        if (seen.insert(name).second) batch.push_back(std::move(name));
    }
    return batch;
}

} // namespace localserver
