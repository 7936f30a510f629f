// The first scene of every start: sound switches and music, the user agreement on the first run,
// the version check and update packages, the second loading wave, the login buttons, the login
// chain and the three user-information requests that fill the player model.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Json.hpp"
#include "engine/Scene.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace LoginScene {

// The login scene last created (null before any, or once it has gone).
[[nodiscard]] engine::ScenePtr getScene();
// The login layout of the current run (null before login() ran).
[[nodiscard]] CCBNodePtr getLayout();

// What the login chain asks of modules built around it. An unset hook is skipped; without the two
// scene hooks the chain ends at a placeholder scene that shows the loaded account.
struct Links {
    std::function<void()> forgetShopGoods;          // the shop screen's cached goods lists
    std::function<void()> initEndlessPools;         // the endless mode's spawn pools
    std::function<void(const engine::Json&)> initGuideSteps;  // the tutorial's step flags (step_guide)
    std::function<void()> markFirstOpen;            // MainUI.firstOpenGame
    std::function<void()> refreshActivityStages;    // forget and fetch the activity tollgates
    std::function<void()> queueTeamResources;       // the battle team's hero resources
    std::function<void()> showMainScene;            // the main scene through the loading scene
    std::function<void()> startFirstBattle;         // GameScene.normalStart of tollgate 1
};
inline Links links;

// A new login scene; also stored as the current one.
[[nodiscard]] engine::ScenePtr create();

// The login sequence in the current login scene: forget the platform user, load the login layout
// with its buttons hidden, run the version check.
void login();

// The callback of every account login: (0, the login bundle) or (-1, a message key).
void DirectLoginCallback(int status, const engine::Json& payload);

// Builds the user-information queue and sends its requests one after another.
void createUserComplete();

// The update flag of the current run: a version check reported a pending update.
[[nodiscard]] bool hasUpdated();

// True when the last character of the app version is a digit of 2 or more: such builds quit
// instead of retrying a refused version, and quit after an applied update.
[[nodiscard]] bool quitsOnRefusal(const std::string& appVersion);

// The login layout's own words: the game's title and the buttons' captions.
void setLoginCaptions(const CCBNodePtr& layout);

// The login buttons for a guest mode and the version check's code (shown by the layout).
void showLoginButtons(int guestMode, int code);

// Requests of the user-information queue still to be answered, the first in front (tests).
[[nodiscard]] std::vector<std::vector<std::string>> pendingUserInfo();

// No scene, no layout, no queue, no links (tests).
void reset();

}  // namespace LoginScene
