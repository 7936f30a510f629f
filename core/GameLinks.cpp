// Where the foundation's hooks meet the account model, the server link and the main hub.
#include "core/GameLinks.hpp"

#include "ClearUp/ClearUpMainScene.hpp"
#include "PVP/ExpeditionInfoUI.hpp"
#include "PVP/ExpeditionMapUI.hpp"
#include "PVP/PVPControl.hpp"
#include "PVP/PVPData.hpp"
#include "PVP/PVPEffectLayer.hpp"
#include "PVP/PVPGameUI.hpp"
#include "PVP/PVPLoading.hpp"
#include "PVP/PvpToolsUI.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/TowerMng.hpp"
#include "account/Lord.hpp"
#include "account/LoginScene.hpp"
#include "account/Module.hpp"
#include "account/OwnedTower.hpp"
#include "account/PlayerData.hpp"
#include "account/ResourceManager.hpp"
#include "account/Server.hpp"
#include "account/ServerRequests.hpp"
#include "account/ThirdParty.hpp"
#include "account/TowerCollection.hpp"
#include "battle/GameScene.hpp"
#include "battle/PanelResult.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Effects.hpp"
#include "core/HeadData.hpp"
#include "core/LoadingScene.hpp"
#include "core/PurchaseConfirm.hpp"
#include "core/StringUtil.hpp"
#include "core/UIHelper.hpp"
#include "engine/Director.hpp"
#include "engine/Log.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/ActivityStageUI.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/ItemView.hpp"
#include "ui/MainUI.hpp"
#include "ui/OptionUI.hpp"
#include "ui/PvpLegionManagerUI.hpp"
#include "ui/PvpMainUI.hpp"
#include "ui/ShopGoodsUI.hpp"

#include <cmath>

namespace GameLinks {
namespace {

std::optional<int> iconNumber(const std::string& text)
{
    auto n = string::toWhole(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!n)
        return std::nullopt;
    return static_cast<int>(*n);
}

void setUpHeadData()
{
    installHeadData();
    HeadData::load();
}

} // namespace

void installHeadData()
{
    HeadData::ownAvatar = [] {
        std::string address;
        const auto& extra = ThirdParty::mExData;
        if (extra.is_object() && extra.contains("avtar") && extra["avtar"].is_string())
            address = extra["avtar"].get<std::string>();
        return std::make_pair(address, iconNumber(PlayerData::playerIcon));
    };
    HeadData::getHttpImage = [](const std::string& url, HeadData::ImageDone done) {
        Server::GetHttpImage(url, [done = std::move(done)](int status, const engine::Json& payload) {
            if (done)
                done(status, payload.is_string() ? payload.get<std::string>() : std::string());
        });
    };
}

void installArena()
{
    PVPEffectLayer::onLordDied = [](bool player, int army) { PVPGameUI::setTowerDieMask(player, army); };
    PVPEffectLayer::onSideHp = [](bool player, double share) { PVPGameUI::setHp(share, player); };
    PVPLoading::battleSceneExists = [] { return GameScene::mInstance != nullptr; };
    PVPGameUI::links.lordIcon = [](const Lord& lord) { return ItemView::showCorpsElementClippingIcon(lord); };
    // A result panel leads back to the main scene on the arena's way in.
    auto backToHub = [](const char* panel) {
        LoadingScene::start(MainUI::create(), [panel] {
            MainUI::onSceneLoaded();
            MainUI::show();
            MainUI::showUI(panel);
            CommonFunc::playMusic("music/Main_BGM.mp3", true);
        });
    };
    PVPGameUI::links.leaveArena = [backToHub] { backToHub("PvpMainUI"); };
    // The stage panel's legion detour: the upgrade screen on the map's mask, whose close takes it
    // away and lets the panel redraw the player's side.
    ExpeditionInfoUI::links.openLegion = [](const engine::NodePtr& parent, std::function<void()> closed) {
        PvpLegionManagerUI::show(PvpLegionManagerUI::Options{.parent = parent, .closeFunc = [closed = std::move(closed)] {
                                                                 PvpLegionManagerUI::hide();
                                                                 if (closed)
                                                                     closed();
                                                             }});
    };
    // A stage fought changes the arena's record: its main screen fetches it again when next shown.
    ExpeditionInfoUI::links.battleStarted = [] { PvpMainUI::mUpdateFlag = true; };
    // The expedition result leads back to its map, fetched anew.
    PVPGameUI::links.leaveExpedition = [] { LoadingScene::start(ExpeditionMapUI::create(), [] { ExpeditionMapUI::show(); }); };
}

void install()
{
    LoadingScene::links.teamWeaponSheets = [] {
        std::vector<std::string> sheets;
        for (const auto& [slot, tower] : PlayerData::getMainTowerTeam())
            if (tower)
                sheets.push_back(tower->getWeaponFile());
        return sheets;
    };
    CommonFunc::musicSwitch = [] { return PlayerData::mMusicSwitch; };
    // The platform's logout (and a changed platform user) closes the options screen.
    ThirdParty::links.hideOptions = [] { OptionUI::hide(); };
    // The arena's tools panel fights the opponent the arena screen chose last.
    PvpToolsUI::links.startBattle = [] { PvpMainUI::startBattle(); };

    // The main hub; its panels are asked for by name.
    UIHelper::links.createMainScene = [] { return MainUI::create(); };
    UIHelper::links.onSceneLoaded = [] { MainUI::onSceneLoaded(); };
    UIHelper::links.show = [] { MainUI::show(); };
    UIHelper::links.showCharacterPanel = [](std::function<void()> done) {
        MainUI::showUI("CharacterMainUI", nullptr, std::move(done), true);
    };
    UIHelper::links.showHome = [] { MainUI::showUI("HomeUI"); };
    UIHelper::links.focusedTowerSlot = [] { return CharacterMainUI::FocusedTowerSlot; };
    UIHelper::links.setFocusedTowerSlot = [](int slot) { CharacterMainUI::FocusedTowerSlot = slot; };
    UIHelper::links.afterShowCharacter = [] { CharacterMainUI::afterShowUI(); };
    // The login chain ends at the hub; the first build after a login opens the notices.
    LoginScene::links.markFirstOpen = [] { MainUI::firstOpenGame = true; };
    LoginScene::links.forgetShopGoods = [] { ShopGoodsUI::reSetData(); };
    LoginScene::links.refreshActivityStages = [] {
        ActivityStageUI::clear();
        ActivityStageUI::update();
    };
    LoginScene::links.showMainScene = [] {
        LoadingScene::start(MainUI::create(), [] {
            MainUI::onSceneLoaded();
            MainUI::show();
            if (!MainUI::mShowUI)
                MainUI::showUI("HomeUI");
        });
    };
    Global::openBag = [] { MainUI::showUI("DepotBagUI"); };
    // What flies into the bag lands on the bottom bar's bag button, while the main scene runs.
    Global::bagButton = []() -> engine::NodePtr {
        if (!MainUI::mInstance || engine::Director::getInstance().getRunningScene() != MainUI::mInstance)
            return nullptr;
        return MainUI::bottomUI ? MainUI::bottomUI->outlet("BagBTN") : nullptr;
    };
    ItemView::install();
    PanelResult::links.showGetTowerEffect = [](const std::string& heroId, std::function<void()> closed) {
        (void)ItemView::showGetTowerEffect(heroId, std::move(closed));
    };
    // The card's fight is the arena screen's.
    ItemView::links.startPvpBattle = [](const std::string& uin, long long rank) { PvpMainUI::startBattle(uin, rank); };
    installArena();

    LogFrame::monsterCount = [] { return MonsterManager::mBossNumber + MonsterManager::mNormalNumber; };
    LogFrame::towerCount = [] { return TowerMng::towerNumber; };
}

Startup::Modules firstWave(std::function<engine::ScenePtr()> createFirstScene)
{
    Startup::Modules modules;
    modules.Server = [] { Server::load(); };
    modules.LoginScene = [] {
        Module::registerAccountModules();
        // The first wave brings the login scene and its agreement; the second leaves them be.
        Module::markLoaded("LoginScene");
        Module::markLoaded("UserAgreementUI");
        Module::setLoader("HeadData", &setUpHeadData);
    };
    modules.HeadData = &setUpHeadData;
    modules.ThirdParty = [] { ThirdParty::load(); };
    modules.ResourceManager = [] { ResourceManager::load(); };
    modules.ClearUpMainScene = [] { ClearUpMainScene::load(); };
    modules.createFirstScene = [create = std::move(createFirstScene)] {
        install();
        return create ? create() : nullptr;
    };
    return modules;
}

}  // namespace GameLinks
