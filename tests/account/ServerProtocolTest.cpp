// The game request form, the answer envelope checks and what the debug log may show.
#include "account/ServerProtocol.hpp"

#include "engine/Md5.hpp"
#include "host/Host.hpp"
#include "server/FormBody.hpp"
#include "tests/support/RecordingHost.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ServerProtocol::Fields;

// Host is reached through static calls, so each test installs a new RecordingHost and removes it
// afterwards; nothing a test leaves on one host reaches the next.
class ServerProtocolTest : public ::testing::Test {
protected:
    void SetUp() override { Host::set(RecordingHost::create()); }
    void TearDown() override { Host::reset(); }
};

TEST_F(ServerProtocolTest, ARequestWithoutFieldsIsTheSessionAlone)
{
    // The counter 77 is passed but must not appear: with no field to sign, the body gets neither
    // sign nor ts.
    EXPECT_EQ(ServerProtocol::buildGameBody("abc", {}, 77), "session_id=abc");
    // A field whose value is missing is not sent, so the request counts as one without fields.
    EXPECT_EQ(ServerProtocol::buildGameBody("abc", {{"tollgate_id", std::nullopt}}, 77), "session_id=abc");
}

TEST_F(ServerProtocolTest, FieldsAreSignedAsSentAndTheCounterFollowsTheSignature)
{
    // The digest covers the text exactly as sent, session first and then the fields in the order
    // given: md5Hex runs over "session_id=abc&tid=12&count=3". The ts pair is appended after that,
    // so it lies outside the signature, and sorting or re-encoding the fields later would break
    // the match.
    const std::string body = ServerProtocol::buildGameBody("abc", {{"tid", 12}, {"count", 3}}, 1700000001);
    const std::string head = "session_id=abc&tid=12&count=3";
    EXPECT_EQ(body, head + "&sign=" + engine::md5Hex(head) + "&ts=1700000001");
    // The silent transport sends no counter.
    EXPECT_EQ(ServerProtocol::buildGameBody("abc", {{"tid", 12}}, std::nullopt),
              "session_id=abc&tid=12&sign=" + engine::md5Hex("session_id=abc&tid=12"));
}

TEST_F(ServerProtocolTest, TypedTextCannotAddOrSplitFields)
{
    // Sent raw, this text would end the feedback field at its ampersand and start a second sign
    // pair. The space and the non-ASCII character check that escaping covers more than separators.
    const std::string feedback = "good game&sign=forged=1 好";
    const std::string body = ServerProtocol::buildGameBody("s", {{"feedback", feedback}}, 5);
    // The body is read back with the local server's own parser, so builder and parser are held to
    // one escaping rule. The expected split is two signed pairs, the second being feedback with
    // its text unchanged, and one pair after the signature, the counter 5.
    auto form = localserver::splitSigned(body);
    ASSERT_TRUE(form);
    ASSERT_EQ(form->signedPairs.size(), 2u);
    EXPECT_EQ(form->signedPairs[1].key, "feedback");
    EXPECT_EQ(form->signedPairs[1].value, feedback);
    EXPECT_TRUE(form->signatureMatches());
    ASSERT_EQ(form->afterSign.size(), 1u);
    EXPECT_EQ(form->afterSign[0].value, "5");
}

TEST_F(ServerProtocolTest, NumbersAreSentInTheirDecimalText)
{
    // A whole double loses its fraction, so 40.0 becomes "40" while 2.5 stays "2.5". 1234567890123
    // is beyond 32 bits and would come out wrong if it were narrowed to int on the way.
    const std::vector<std::pair<ServerProtocol::FieldValue, std::string>> cases = {
        {12, "12"},        {-3, "-3"},       {2.5, "2.5"},          {40.0, "40"},
        {"x y", "x y"},    {1234567890123LL, "1234567890123"},
    };
    for (const auto& [value, text] : cases) {
        // text() is dereferenced on the next line, so a value that is not present has to stop the
        // test here.
        ASSERT_TRUE(value.present());
        EXPECT_EQ(*value.text(), text);
    }
    // JSON null becomes a value that is not present, which buildGameBody leaves out of the body. A
    // JSON object instead becomes its compact text, the way structured values fit into one form
    // field.
    EXPECT_FALSE(ServerProtocol::FieldValue::fromJson(nullptr).present());
    EXPECT_EQ(*ServerProtocol::FieldValue::fromJson(engine::Json{{"a", 1}}).text(), R"({"a":1})");
}

TEST_F(ServerProtocolTest, OnlyDataWhoseSignatureHoldsIsAccepted)
{
    // data is JSON carried as text, and the signature is the MD5 of that exact text. Decoding
    // therefore has two stages: decodeEnvelope reads the outer object, then verifiedData compares
    // the digest before handing out the inner document.
    const std::string data = R"({"player":{"gold":5}})";
    auto good = ServerProtocol::decodeEnvelope(
        engine::Json{{"result", 0}, {"data", data}, {"sign", engine::md5Hex(data)}}.dump());
    ASSERT_TRUE(good);
    auto decoded = ServerProtocol::verifiedData(*good);
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*decoded)["player"]["gold"], 5);

    // The signature belongs to the text with gold 5, while data now says 99999. The envelope
    // itself still decodes; it is verifiedData that refuses it.
    auto forged = ServerProtocol::decodeEnvelope(
        engine::Json{{"result", 0}, {"data", R"({"player":{"gold":99999}})"}, {"sign", engine::md5Hex(data)}}.dump());
    ASSERT_TRUE(forged);
    EXPECT_FALSE(ServerProtocol::verifiedData(*forged));
    // Data that is no text cannot carry a signature.
    auto object = ServerProtocol::decodeEnvelope(R"({"result":0,"data":{"gold":1},"sign":""})");
    ASSERT_TRUE(object);
    EXPECT_FALSE(ServerProtocol::verifiedData(*object));
    // An empty body or an HTML page is no envelope at all, so it fails one stage earlier than
    // forged data does.
    EXPECT_FALSE(ServerProtocol::decodeEnvelope(""));
    EXPECT_FALSE(ServerProtocol::decodeEnvelope("<html>busy</html>"));
}

TEST_F(ServerProtocolTest, OnlyAResultOfZeroIsSuccessWhateverNumberTheServerSends)
{
    // 0.5 and -0.5 would turn into 0 if cut to an int, and so pass as success. 1e300 and
    // 18446744073709551615 lie outside the range of int. The text "0" counts as zero but "00" does
    // not, and a missing result must not default to zero.
    const struct {
        const char* answer;
        bool success;
    } cases[] = {
        {R"({"result":0})", true},
        {R"({"result":0.0})", true},
        {R"({"result":"0"})", true},
        {R"({"result":3})", false},
        {R"({"result":0.5})", false},
        {R"({"result":-0.5})", false},
        {R"({"result":1e300,"data":{"x":1},"sign":7})", false},
        {R"({"result":-1e300})", false},
        {R"({"result":18446744073709551615})", false},
        {R"({"result":"00"})", false},
        {R"({})", false},
    };
    for (const auto& c : cases) {
        auto envelope = ServerProtocol::decodeEnvelope(c.answer);
        // Even the failing answers must decode, including the one whose data is an object and
        // whose sign is a number; failure shows as a nonzero result, not as a missing envelope.
        ASSERT_TRUE(envelope) << c.answer;
        EXPECT_EQ(envelope->result == 0, c.success) << c.answer;
    }
}

TEST_F(ServerProtocolTest, TheLogNeverShowsSessionsTokensOrReceipts)
{
    const std::string body = ServerProtocol::buildGameBody("SECRET-SESSION", {{"receipt", "RECEIPT-TEXT"}}, 9);
    const std::string loggedBody = ServerProtocol::redactForLog(body);
    EXPECT_EQ(loggedBody.find("SECRET-SESSION"), std::string::npos) << loggedBody;
    EXPECT_EQ(loggedBody.find("RECEIPT-TEXT"), std::string::npos) << loggedBody;

    const std::string login = R"({"result":0,"data":{"login_info":{"uin":7,"token":"TOKEN-TEXT"}}})";
    const std::string loggedLogin = ServerProtocol::redactForLog(login);
    EXPECT_EQ(loggedLogin.find("TOKEN-TEXT"), std::string::npos) << loggedLogin;
    // The neighbouring uin must survive, so blanking the whole answer would not pass.
    EXPECT_NE(loggedLogin.find("\"uin\":7"), std::string::npos) << loggedLogin;

    // The game server's login carries the session inside its data text.
    const std::string bundle = R"({"session":"SESSION-IN-DATA","player":{"gold":3}})";
    // Dumping the outer object escapes the inner quotes, so the log input holds
    // \"session\":\"SESSION-IN-DATA\". Masking has to reach through that second layer and still
    // keep gold.
    const std::string join = engine::Json{{"result", 0}, {"data", bundle}, {"sign", "abc"}}.dump();
    const std::string loggedJoin = ServerProtocol::redactForLog(join);
    EXPECT_EQ(loggedJoin.find("SESSION-IN-DATA"), std::string::npos) << loggedJoin;
    EXPECT_NE(loggedJoin.find("gold"), std::string::npos) << loggedJoin;
}

TEST_F(ServerProtocolTest, EverySecretKeyIsMaskedInEveryFormAnAnswerOrBodyTakes)
{
    // Whole JSON, JSON inside a data text, a cut-off answer, JSON text inside such an answer, a form
    // body, and a data text that is not JSON: each must hide the value and keep its neighbour.
    const std::vector<std::string> keys = {"session", "session_id", "sessionid", "token", "access_token",
                                           "pay_token", "openkey", "pfkey", "receipt", "sign", "key",
                                           "secret", "password", "transaction", "Session", "ACCESS_TOKEN"};
    // Each maker puts the same secret under the given key, next to uin 7. Sixteen keys in six
    // forms give 96 texts. The two cut-off forms cannot be parsed as JSON, so masking that relied
    // on a successful parse would let them through; the last two keys check that letter case does
    // not matter.
    const std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>> forms = {
        {"whole JSON", [](const std::string& k) { return engine::Json{{k, "S3CR3T"}, {"uin", 7}}.dump(); }},
        {"data text",
         [](const std::string& k) {
             return engine::Json{{"result", 0}, {"data", engine::Json{{k, "S3CR3T"}, {"uin", 7}}.dump()}}.dump();
         }},
        {"cut-off answer", [](const std::string& k) { return "{\"" + k + "\": \"S3CR3T\", \"uin\": 7, \"da"; }},
        {"escaped in a cut-off answer",
         [](const std::string& k) { return "{\"data\":\"{\\\"" + k + "\\\":\\\"S3CR3T\\\",\\\"uin\\\":7}\",\"si"; }},
        {"form body", [](const std::string& k) { return k + "=S3CR3T&uin=7"; }},
        {"form in a data text",
         [](const std::string& k) { return engine::Json{{"result", 1}, {"data", k + "=S3CR3T&uin=7"}}.dump(); }},
    };
    for (const auto& key : keys)
        for (const auto& [form, make] : forms) {
            const std::string logged = ServerProtocol::redactForLog(make(key));
            EXPECT_EQ(logged.find("S3CR3T"), std::string::npos) << key << ", " << form << ": " << logged;
            // Name and number are looked for separately because the separator between them
            // differs: a colon in JSON, an equals sign in a form.
            EXPECT_NE(logged.find("uin"), std::string::npos) << key << ", " << form << ": " << logged;
            EXPECT_NE(logged.find('7'), std::string::npos) << key << ", " << form << ": " << logged;
        }
}

}  // namespace
