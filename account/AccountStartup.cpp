// The account side of start-up.
#include "account/AccountStartup.hpp"

#include "account/CreateUserUI.hpp"
#include "account/LoginScene.hpp"
#include "account/Module.hpp"
#include "account/ResourceManager.hpp"
#include "account/Server.hpp"
#include "account/ThirdParty.hpp"
#include "battle/GameScene.hpp"
#include "core/HeadData.hpp"

namespace AccountStartup {

engine::ScenePtr firstScene()
{
    Server::load();
    ThirdParty::load();
    ResourceManager::load();
    Module::registerAccountModules();
    // The second wave's modules from outside the account side: the avatars re-read their cache,
    // and the battle sets the hooks through which the login chain starts tollgate 1.
    Module::setLoader("HeadData", [] { HeadData::load(); });
    Module::setLoader("GameScene", [] { GameScene::load(); });
    // The first wave brought the login scene and its agreement; the second leaves them be.
    Module::markLoaded("LoginScene");
    Module::markLoaded("UserAgreementUI");
    return LoginScene::create();
}

}  // namespace AccountStartup
