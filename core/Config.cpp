// The build configuration's defaults and its reload.
#include "core/Config.hpp"

namespace Config {
namespace {

// Puts the shared settings back to their shipped values, with two file-local overrides, server and
// language, that survive load() and win over the shipped text while they are not empty.
const char* const kShippedServer = "http://127.0.0.1:8080";
std::string mDeploymentServer;
std::string mDeploymentLanguage;

} // namespace

void setDeploymentServer(std::string url)
{
    mDeploymentServer = std::move(url);
    // Takes off every trailing slash: "a//" becomes "a", and a text of slashes alone ends up
    // empty, which load() treats as unset.
    while (!mDeploymentServer.empty() && mDeploymentServer.back() == '/')
        mDeploymentServer.pop_back();
}

void setDeploymentLanguage(std::string language) { mDeploymentLanguage = std::move(language); }

void load()
{
    mDebugMode = 0;
    mShowCloud = 1;
    UnlockTollgate = 90;
    ServerURL = mDeploymentServer.empty() ? kShippedServer : mDeploymentServer;
    PlatformName = "登录";
    MinorVersion = 0;
    GuestMode = 0;
    LanguageID = mDeploymentLanguage.empty() ? "CN" : mDeploymentLanguage;
    CurrencyType = "￥";
    CDKey = true;
    LogoutWaitChannel = "vexlane";
}

void reset()
{
    // Must come before load(), which would otherwise copy the old overrides into ServerURL and
    // LanguageID again.
    mDeploymentServer.clear();
    mDeploymentLanguage.clear();
    load();
    PlatformNameExtra.clear();
    AllowShare = false;
    FuncMode.clear();
    AllowLink = false;
    PlatformCenter.clear();
    MoreInfo.clear();
    UserAgreement.clear();
    SocialPage.clear();
    HideNovice = false;
}

}  // namespace Config
