// Secrets stay out of logs; the desktop platform's tokens and receipts can be checked.
#include "host/HostSecrets.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Checks two separate jobs: masking secret values in text meant for logs, and making platform
// tokens and receipts that can be verified later. What one function makes, its counterpart checks
// with the same key, and a failed check answers false or an empty product name. Fixed HMAC-SHA256
// results test the hash on its own.
TEST(HostSecrets, SecretValuesAreMaskedInFormsAndJson)
{
    // Names match whole and in either case, so Token is masked but mytoken and tokens are not, and
    // the word token in a sentence is left alone. An empty value is masked too. An escaped quote
    // does not end a value, while the quote after an escaped backslash, as in "a\\", does.
    const std::pair<std::string, std::string> cases[] = {
        {"session_id=abc123&uin=7&sign=ffee", "session_id=***&uin=7&sign=***"},
        {"uin=7&token=t0k3n", "uin=7&token=***"},
        {R"({"receipt": "MIIT...==", "product_id": "com.x.6"})", R"({"receipt": "***", "product_id": "com.x.6"})"},
        {R"({"openkey":"k1","pay_token":"p2","pf":"qq"})", R"({"openkey":"***","pay_token":"***","pf":"qq"})"},
        {R"({"Token" : "a\"b", "n": 1})", R"({"Token" : "***", "n": 1})"},
        {"token expired for uin 7", "token expired for uin 7"},
        {"mytoken=keep&tokens=keep", "mytoken=keep&tokens=keep"},
        {"token=", "token=***"},
        {"session=abc&sessionid=def&access_token=ghi", "session=***&sessionid=***&access_token=***"},
        {R"({\"token\":\"t0k\",\"n\":1})", R"({\"token\":\"***\",\"n\":1})"},
        {R"({\"token\":\"a\\\"b\",\"n\":1})", R"({\"token\":\"***\",\"n\":1})"},
        {R"({\"sign\":\"\"})", R"({\"sign\":\"***\"})"},
        {R"({"key": "a\\", "n": 1})", R"({"key": "***", "n": 1})"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(host::redactSecrets(in), out) << in;
}

TEST(HostSecrets, ATokenHoldsOnlyForItsUserAndKey)
{
    std::string token = host::makePlatformToken("key-1", "user-42");
    EXPECT_TRUE(host::verifyPlatformToken("key-1", "user-42", token));
    EXPECT_FALSE(host::verifyPlatformToken("key-1", "user-43", token));
    EXPECT_FALSE(host::verifyPlatformToken("key-2", "user-42", token));
    std::string tampered = token;
    // Picks a digit that differs from the last character whatever it was, so the token is really
    // changed.
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    EXPECT_FALSE(host::verifyPlatformToken("key-1", "user-42", tampered));
    EXPECT_FALSE(host::verifyPlatformToken("key-1", "user-42", "made-up"));
    // Two tokens for the same user and key differ, so a token can only be checked by verifying it,
    // not by making another and comparing.
    EXPECT_NE(host::makePlatformToken("key-1", "user-42"), token) << "every login gets a fresh token";
}

TEST(HostSecrets, AReceiptNamesItsProductOnlyWhenItsSignatureHolds)
{
    std::string receipt = host::makeReceipt("key-1", "com.vegdefence.desktop.6", "desktop-1-1");
    EXPECT_EQ(host::verifyReceipt("key-1", receipt), "com.vegdefence.desktop.6");
    EXPECT_EQ(host::verifyReceipt("key-2", receipt), "");
    std::string forged = receipt;
    // The text is still valid JSON with only the product changed, so the signature alone can give
    // it away.
    forged.replace(forged.find(".6"), 2, ".648");
    EXPECT_EQ(host::verifyReceipt("key-1", forged), "");
    EXPECT_EQ(host::verifyReceipt("key-1", "not json"), "");
    // Text moved across the line between product and transaction makes another product.
    auto shifted = nlohmann::json::parse(receipt);
    // Joined with a dot, both pairs read com.vegdefence.desktop.6.desktop-1-1, so the signature
    // must also cover where one field ends.
    shifted["product_id"] = "com.vegdefence.desktop";
    shifted["transaction_id"] = "6.desktop-1-1";
    EXPECT_EQ(host::verifyReceipt("key-1", shifted.dump()), "");
}

TEST(HostSecrets, KnownHmacVector)
{
    // Making and verifying would agree with any consistent hash; only known results show that this
    // one is HMAC-SHA256.
    EXPECT_EQ(host::hmacSha256Hex("key", "The quick brown fox jumps over the lazy dog"),
              "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
    // A key longer than the hash's block is hashed first; a message of several blocks.
    EXPECT_EQ(host::hmacSha256Hex(std::string(100, 'k'), "message"),
              "1c28735416d320163f56f81bdbb83d651eed508d184e6b8b03662740a533293e");
    EXPECT_EQ(host::hmacSha256Hex("", ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
    EXPECT_EQ(host::hmacSha256Hex("key", std::string(1000, 'a')),
              "db636adca1d68c3ad2b38a24933870131c45f55262bf8f07b0c9bdc728ee5fb9");
}

} // namespace
