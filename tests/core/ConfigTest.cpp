// The build configuration's defaults and its reload after an update package.
#include "core/Config.hpp"

#include <gtest/gtest.h>

// Config keeps its values in static members, so each test is wrapped in a reset to keep changes
// from leaking into the next one. The tests call Config::load, alter values by hand and load again
// to see which survive. Keys that load sets return to their shipped values, while keys it does not
// set keep what the run gave them. A server or language set for the deployment wins over the
// shipped one at each later load.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override { Config::reset(); }
    void TearDown() override { Config::reset(); }
};

TEST_F(ConfigTest, ShipsWithTheGamesDefaults)
{
    Config::load();
    EXPECT_EQ(Config::mDebugMode, 0);
    EXPECT_EQ(Config::mShowCloud, 1);
    EXPECT_EQ(Config::UnlockTollgate, 90);
    EXPECT_EQ(Config::ServerURL, "http://127.0.0.1:8080");
    EXPECT_EQ(Config::PlatformName, "登录");
    EXPECT_EQ(Config::MinorVersion, 0);
    EXPECT_EQ(Config::GuestMode, 0);
    EXPECT_EQ(Config::LanguageID, "CN");
    EXPECT_EQ(Config::CurrencyType, "￥");
    EXPECT_TRUE(Config::CDKey);
    EXPECT_FALSE(Config::AllowShare);
    EXPECT_FALSE(Config::AllowLink);
    EXPECT_FALSE(Config::HideNovice);
    EXPECT_TRUE(Config::FuncMode.empty());
    EXPECT_TRUE(Config::MoreInfo.empty());
    EXPECT_TRUE(Config::PlatformNameExtra.empty());
}

TEST_F(ConfigTest, ReloadRestoresShippedKeysAndKeepsTheUnsetOnes)
{
    Config::load();
    Config::mDebugMode = 1;
    Config::MinorVersion = 7;
    Config::CDKey = false;         // the version check said so
    Config::AllowShare = true;     // so did this
    Config::MoreInfo = "http://example.invalid/more";
    // The second load writes mDebugMode, MinorVersion and CDKey again, so the hand-made changes to
    // them are lost. It leaves AllowShare and MoreInfo alone, so those two keep theirs.
    Config::load();
    EXPECT_EQ(Config::mDebugMode, 0);
    EXPECT_EQ(Config::MinorVersion, 0);
    EXPECT_TRUE(Config::CDKey);
    EXPECT_TRUE(Config::AllowShare);
    EXPECT_EQ(Config::MoreInfo, "http://example.invalid/more");
}

TEST_F(ConfigTest, TheDeploymentsServerOutlivesReloads)
{
    // The trailing slash is dropped, as the expected URL below shows.
    Config::setDeploymentServer("http://127.0.0.1:9100/");
    Config::load();
    EXPECT_EQ(Config::ServerURL, "http://127.0.0.1:9100");
    // A direct change to the field lasts until the next load, which puts the deployment's server
    // back.
    Config::ServerURL = "changed";
    Config::load();
    EXPECT_EQ(Config::ServerURL, "http://127.0.0.1:9100");
    Config::setDeploymentServer("");
    Config::load();
    EXPECT_EQ(Config::ServerURL, "http://127.0.0.1:8080");
}

TEST_F(ConfigTest, TheRunsLanguageOutlivesReloadsAndResetDropsIt)
{
    Config::setDeploymentLanguage("EN");
    Config::load();
    EXPECT_EQ(Config::LanguageID, "EN");
    Config::LanguageID = "CN";
    Config::load();
    EXPECT_EQ(Config::LanguageID, "EN");
    // Reset forgets the run's language as well as the current value, so the load after it gives
    // "CN" and not "EN".
    Config::reset();
    EXPECT_EQ(Config::LanguageID, "CN");
    Config::load();
    EXPECT_EQ(Config::LanguageID, "CN");
}
