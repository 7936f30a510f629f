// The build configuration: named settings the whole game reads, with the shipped defaults.
#pragma once
#include <string>

// Read and written directly by its users, as the game always has. Keys the shipped configuration
// leaves unset are empty texts or false, which every reader treats as "not set".
namespace Config {

// Shipped keys: `load()` puts each back to these values.
inline int mDebugMode = 0;          // 1: the battle's developer labels and numbers show
inline int mShowCloud = 1;          // 1: locked worlds on the world map are under clouds
inline int UnlockTollgate = 90;     // highest normal tollgate that can be unlocked
// The login server's base address, without a trailing '/'. A deployment setting (see
// setDeploymentServer).
inline std::string ServerURL = "http://127.0.0.1:8080";
inline std::string PlatformName = "登录";
inline int MinorVersion = 0;        // Global::load() makes it 7
inline int GuestMode = 0;           // which login buttons the login scene offers, 0..4
inline std::string LanguageID = "CN";
inline std::string CurrencyType = "￥";
inline bool CDKey = true;           // the version check answer overrides it
// The channel whose logout waits for its platform's report before the login scene comes back.
inline std::string LogoutWaitChannel = "vexlane";

// Keys the shipped configuration does not set: a reload leaves them as they are.
inline std::string PlatformNameExtra;
inline bool AllowShare = false;     // set by the version check answer
inline std::string FuncMode;        // "debug": the debug log prints and a script error pauses the game
inline bool AllowLink = false;
inline std::string PlatformCenter;
inline std::string MoreInfo;
inline std::string UserAgreement;
inline std::string SocialPage;       // the game's social page, opened from the about tab
inline bool HideNovice = false;

// The login server of this deployment (the command line's --server); `load()` gives ServerURL this
// value instead of the shipped one while it is set. Empty returns to the shipped address.
void setDeploymentServer(std::string url);

// The text column of this run (the command line's --language, "CN" or "EN"); `load()` gives
// LanguageID this value instead of the shipped "CN" while it is set. Empty returns to the shipped one.
void setDeploymentLanguage(std::string language);

// Loads the configuration: every shipped key gets its default back, the unset keys keep what
// they hold (the reload after an update package relies on this).
void load();

// Every key, set or not, back to its start value (tests).
void reset();

}  // namespace Config
