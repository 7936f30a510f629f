// The local server's reading of form bodies: pairs, percent escapes and the signed part.
#include "fuzz/FuzzSupport.hpp"
#include "server/Digest.hpp"
#include "server/FormBody.hpp"

using namespace localserver;

// Puts the same bytes through three separate checks: escapes decoded and encoded back, pairs
// parsed, rebuilt and parsed again, and the signed part split off. Input that a reader refuses
// skips that reader's checks.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body = fuzz::bytes(data, size);

    // Compares decoded values, not text, since spellings differ: "%41" and "A" both decode to "A".
    if (auto decoded = percentDecode(body))
        FUZZ_CHECK(percentDecode(percentEncode(*decoded)) == decoded);

    const auto form = FormBody::parse(body);
    if (form) {
        // The pairs survive encoding again: nothing in a key or value can add or split a pair.
        std::string again;
        for (const auto& pair : form->pairs()) {
            FUZZ_CHECK(!pair.key.empty());
            FUZZ_CHECK(pair.key.find('\0') == std::string::npos && pair.value.find('\0') == std::string::npos);
            FUZZ_CHECK(pair.begin < body.size());
            FUZZ_CHECK(form->find(pair.key) != nullptr);
            // The key is encoded before "=" is added, so an "=" or "&" inside it cannot pass for a
            // separator.
            again += (again.empty() ? "" : "&") + percentEncode(pair.key) + "=" + percentEncode(pair.value);
        }
        // With a repeated key the first pair wins: for "a=1&a=2", find("a") must give "1".
        if (const auto* first = form->pairs().empty() ? nullptr : &form->pairs().front())
            FUZZ_CHECK(*form->find(first->key) == first->value);
        const auto reread = FormBody::parse(again);
        // Equal counts let one index walk both lists below.
        FUZZ_CHECK(reread && reread->pairs().size() == form->pairs().size(), again);
        for (size_t i = 0; i < form->pairs().size(); ++i)
            FUZZ_CHECK(reread->pairs()[i].key == form->pairs()[i].key && reread->pairs()[i].value == form->pairs()[i].value);
    }

    const auto split = splitSigned(body);
    if (split) {
        // The signed text must be an unaltered prefix of the body, escapes included.
        FUZZ_CHECK(body.substr(0, split->signedText.size()) == split->signedText);
        if (split->signatureMatches())
            FUZZ_CHECK(split->sign && sameDigest(*split->sign, md5Hex(split->signedText)));
        for (const auto& pair : split->signedPairs)
            FUZZ_CHECK(split->find(pair.key) != nullptr);
    }
    return 0;
}
