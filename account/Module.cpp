// The second loading wave in the game's fixed order.
#include "account/Module.hpp"

#include "account/CreateUserUI.hpp"
#include "account/NativeHandler.hpp"
#include "account/Server.hpp"
#include "battle/GameScene.hpp"

#include <map>
#include <set>

namespace Module {
namespace {

// Runs the set-up functions that modules register by name, in the order of one fixed list.
// setLoader has to come before load, which reloads the server link and the avatar module, then
// walks the list and runs what has a loader and is not yet marked loaded. Calling load again
// repeats the first two steps but skips the modules already done, until reset forgets everything.
std::map<std::string, std::function<void()>, std::less<>> mLoaders;
// Filled by markLoaded and by the walk over the list. "Server" and "HeadData" are not added by
// load, which is why they run again on a second call.
std::set<std::string, std::less<>> mLoaded;
std::vector<std::string> mOrder;

// The position in this list decides when a loader runs, not the order of the setLoader calls. A
// loader registered under a name that is not here is not run, except for "HeadData", which load
// handles itself.
const std::vector<std::string> kSecondWave = {
    "Clock", "CCBPool", "Formula", "PlayerData", "NativeHandler", "EquipData", "TollgateData", "ShopData",
    "UserAgreementUI", "LoadingScene", "RewardUI", "UIHelper", "MainUIButton", "MainUI", "ChangeCharacterUI",
    "EquipmentUI", "UITouchLayer", "FriendInfoUI", "InfinityRank", "TreasureUI", "TreasureRewardUI", "FriendUI",
    "FriendAddUI", "FriendDelUI", "MonsterDisplay", "MonsterSkill", "MonsterBuff", "CCBResource", "CCBBlock",
    "BlockInteraction", "GameBattleMain", "BackgroundLayer", "UserInterfaceLayer", "TouchLayer", "BulletLayer",
    "GameMap", "TowerMng", "Monster", "MonsterManager", "MonsterWave", "OnionGirlWave", "InfiniteWave", "PointWave",
    "BossCentipede", "BossBear", "BossSnowDespot", "BossPharaoh", "TowerSelect", "ItemView", "TerminalMng",
    "PanelResult", "ToolManager", "AfterSkill", "RoadSkill", "Bullet", "SkillLayer", "TowerSkill",
    "TowerSpecialSkill", "Fever", "Equip", "GameScene", "RaidUI", "LevelStartUI", "WorldMap", "Block", "RandomBlock",
    "DropBlock", "NormalBlock", "MoveBlock", "DropBlockMng", "InteractionBlock", "OrganBlock", "BlockAttack",
    "LoginScene", "TipsLayer", "GameData", "InfinityDrop", "MailData", "RoadGrid", "Control", "DieCountDown",
    "SkillControl", "GuildHelper", "GuildTollgate", "NormalDrop", "SealTower", "SerialKill", "SerialKillBonus",
    "ItemBlock", "SerialKillDropMgr", "Mission", "CreateUserUI", "Bonus", "ConditionUI", "OnionGridBlock",
    "TowerDisplay", "TowerBuffSkill", "Restrain", "LogFrame", "Fate", "EggGameLayer", "PVPControl", "PVPEnemy",
    "PVPEnemyMng", "PVPPlayer", "PVPPlayerMng", "PVPAttack", "PVPEffectLayer", "PVPArmy", "PVPGameUI", "PVPBuff",
    "PVPGrid", "PVPData", "PvpRewardListUI", "PVPLoading", "ShopGoodsUI", "OnionDialog", "ExpeditionMapUI",
    "ExpeditionInfoUI",
};

}  // namespace

const std::vector<std::string>& secondWave() { return kSecondWave; }

// Replacing the loader of a module already marked loaded does not run it again. An empty function
// counts as no loader.
void setLoader(const std::string& name, std::function<void()> loader) { mLoaders[name] = std::move(loader); }

void markLoaded(const std::string& name) { mLoaded.insert(name); }

bool isLoaded(std::string_view name) { return mLoaded.count(name) > 0; }

void load()
{
    // Reloading the link restarts its counter and forgets its overlay; the session must survive.
    const std::string gameUrl = Server::GameUrl, uin = Server::Uin, token = Server::Token, session = Server::Session;
    Server::load();
    // The session is put back before any other loader runs, so those that read it find the values
    // from before the reload.
    Server::GameUrl = gameUrl;
    Server::Uin = uin;
    Server::Token = token;
    Server::Session = session;
    mOrder.push_back("Server");
    // The avatar module re-reads its stored cache.
    if (auto it = mLoaders.find("HeadData"); it != mLoaders.end() && it->second) {
        it->second();
        mOrder.push_back("HeadData");
    }
    for (const auto& name : kSecondWave) {
        // Covers both the modules of the first wave and those an earlier load has set up.
        if (mLoaded.count(name))
            continue;
        auto it = mLoaders.find(name);
        // A module skipped here is not marked loaded, so a later load can still set it up once it
        // has a loader.
        if (it == mLoaders.end() || !it->second)
            continue;
        // Marked before the loader runs, so isLoaded is already true inside it and a nested load
        // would not start it twice.
        mLoaded.insert(name);
        it->second();
        mOrder.push_back(name);
    }
}

const std::vector<std::string>& loadedOrder() { return mOrder; }

// Registers without running anything, so it must precede load. GameScene is registered last here
// but runs before CreateUserUI, as it stands earlier in the list.
void registerAccountModules()
{
    setLoader("NativeHandler", [] { NativeHandler::load(); });
    setLoader("CreateUserUI", [] { CreateUserUI::load(); });
    // The battle sets the hooks through which the login chain starts tollgate 1.
    setLoader("GameScene", [] { GameScene::load(); });
}

void reset()
{
    mLoaders.clear();
    mLoaded.clear();
    mOrder.clear();
}

}  // namespace Module
