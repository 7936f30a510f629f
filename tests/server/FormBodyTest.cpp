// The server's reading of the client's percent-encoded, signed form bodies.
#include "server/Digest.hpp"
#include "server/FormBody.hpp"

#include <gtest/gtest.h>

using localserver::FormBody;
using localserver::md5Hex;
using localserver::splitSigned;

TEST(FormBody, PercentEncodedAmpersandAndEqualsStayInsideTheirValue) {
    auto form = FormBody::parse("dis_name=a%26icon%3D9&icon=3");
    ASSERT_TRUE(form);
    ASSERT_EQ(form->pairs().size(), 2u);
    EXPECT_EQ(*form->find("dis_name"), "a&icon=9");
    EXPECT_EQ(*form->find("icon"), "3");
}

TEST(FormBody, DecodesMultiByteTextAndPlusAsBlank) {
    auto form = FormBody::parse("name=%E8%98%91%E8%8F%87&note=a+b");
    ASSERT_TRUE(form);
    EXPECT_EQ(*form->find("name"), "蘑菇");
    EXPECT_EQ(*form->find("note"), "a b");
}

TEST(FormBody, BrokenBodiesAreNotForms) {
    const char* broken[] = {"a", "=x", "a=%4", "a=%zz", "a=1&a=2", "a=%00", "a=1&&b=2", "a=1&", "%3D=1&%3D=2"};
    for (const char* body : broken) EXPECT_FALSE(FormBody::parse(body)) << body;
}

// A body of more distinct pairs than any request sends is no form, signed or not: its pair
// records alone would take many times the body's own size.
TEST(FormBody, MorePairsThanAnyRequestSendsAreNoForm) {
    auto pairs = [](std::size_t count) {
        std::string body = "session_id=s1";
        for (std::size_t i = 1; i < count; ++i) body += "&k" + std::to_string(i) + "=";
        return body;
    };
    EXPECT_TRUE(FormBody::parse(pairs(localserver::MostFormPairs)));
    const std::string signedPart = pairs(localserver::MostFormPairs - 1);
    EXPECT_TRUE(splitSigned(signedPart + "&sign=" + md5Hex(signedPart))) << "the signature is one of them";
    const std::string over = pairs(localserver::MostFormPairs + 1);
    EXPECT_FALSE(FormBody::parse(over));
    EXPECT_FALSE(splitSigned(over));
}

TEST(FormBody, SignatureCoversTheBodyUpToSignAndNotTheCounter) {
    std::string signedPart = "session_id=s1&ts=1700000000&game_data=%7B%7D";
    std::string body = signedPart + "&sign=" + md5Hex(signedPart) + "&ts=1001";
    auto form = splitSigned(body);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->signedText, signedPart);
    EXPECT_TRUE(form->signatureMatches());
    // The report's own time and the request counter are both called "ts"; each keeps its place.
    EXPECT_EQ(*form->find("ts"), "1700000000");
    ASSERT_EQ(form->afterSign.size(), 1u);
    EXPECT_EQ(form->afterSign[0].value, "1001");

    std::string tampered = signedPart + "x&sign=" + md5Hex(signedPart) + "&ts=1001";
    auto bad = splitSigned(tampered);
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->signatureMatches());
}
