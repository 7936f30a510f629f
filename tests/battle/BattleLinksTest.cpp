// Every link the battle's modules call through is set by the game's own start-up: the program's
// first wave, the login chain and the battle's assembly. Each battle kind is entered the way the
// command line's battle pages enter it (a guest's login on the local server, into the tollgate),
// played for a few seconds, and every link member still empty is named. A member left empty on
// purpose waits in the list below for the issue that brings its module.
#include "Monster/InfiniteWave.hpp"
#include "Monster/MonsterSkill.hpp"
#include "Monster/MonsterWave.hpp"
#include "Tower/TowerMonsterLink.hpp"
#include "account/AccountLinks.hpp"
#include "account/ThirdParty.hpp"
#include "battle/GameSceneEntry.hpp"
#include "battle/LevelStartUI.hpp"
#include "battle/SerialKillDropMgr.hpp"
#include "core/GameLinks.hpp"
#include "core/Startup.hpp"
#include "core/UIHelper.hpp"
#include "server/RulesFromTables.hpp"
#include "ui/WorldMap.hpp"
#include "tests/battle/LoginRoadSupport.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Links left empty until a later issue brings the module that sets them; the list only shrinks.
const std::map<std::string, std::string> kWaiting = {};

// Every link member of the battle's modules, by name: true when it is set.
std::map<std::string, bool> links()
{
    // Keyed by the name that a failure prints, so each name has to be unique: a second put under
    // the same name would overwrite the first result and hide an empty link. The map also sorts
    // the names, which gives the failure lists a stable order.
    std::map<std::string, bool> set;
    // Callers pass bool(member), which only asks whether the link holds something and never calls
    // it. The list is kept by hand: a member added to one of these structs goes unchecked until it
    // gets its own put.
    auto put = [&](const std::string& name, bool isSet) { set[name] = isSet; };

    // The structs are static and read at the moment of the call, so the result is a snapshot.
    // Calling this before the login and the battle's assembly have run would report links that are
    // still to be set.
    const auto& terminal = TerminalMng::links;
    put("TerminalMng.liveMonsters", bool(terminal.liveMonsters));
    put("TerminalMng.removeMonster", bool(terminal.removeMonster));
    put("TerminalMng.tryOnionPass", bool(terminal.tryOnionPass));
    put("TerminalMng.playShowMonster", bool(terminal.playShowMonster));
    put("TerminalMng.endBuildCooldowns", bool(terminal.endBuildCooldowns));

    const auto& data = GameData::links;
    put("GameData.terminalHp", bool(data.terminalHp));
    put("GameData.dieCountDown", bool(data.dieCountDown));
    put("GameData.normalDropSeed", bool(data.normalDropSeed));
    put("GameData.infinityDropSeed", bool(data.infinityDropSeed));
    put("GameData.missionFailClear", bool(data.missionFailClear));

    const auto& waves = MonsterWave::links;
    put("MonsterWave.feverByNextWave", bool(waves.feverByNextWave));
    put("MonsterWave.towerCooldownCut", bool(waves.towerCooldownCut));
    put("MonsterWave.missionNextWaveGold", bool(waves.missionNextWaveGold));
    put("MonsterWave.enableNextWave", bool(waves.enableNextWave));
    put("MonsterWave.disableNextWave", bool(waves.disableNextWave));
    put("MonsterWave.setActiveBar", bool(waves.setActiveBar));
    put("InfiniteWave.judgeDrop", bool(InfiniteWave::links.judgeDrop));
    put("SerialKillDropMgr.createItemBlock", bool(SerialKillDropMgr::links.createItemBlock));

    const auto& towers = MonsterSkillTowers::link;
    put("MonsterSkillTowers.towers", bool(towers.towers));
    put("MonsterSkillTowers.isLocked", bool(towers.isLocked));
    put("MonsterSkillTowers.setLocked", bool(towers.setLocked));
    put("MonsterSkillTowers.isDeleted", bool(towers.isDeleted));
    put("MonsterSkillTowers.isDebuffed", bool(towers.isDebuffed));
    put("MonsterSkillTowers.showSurprise", bool(towers.showSurprise));
    put("MonsterSkillTowers.removeSurprise", bool(towers.removeSurprise));
    put("MonsterSkillTowers.beginThrow", bool(towers.beginThrow));
    put("MonsterSkillTowers.stop", bool(towers.stop));
    put("MonsterSkillTowers.towerAt", bool(towers.towerAt));
    put("MonsterSkillTowers.leaveCell", bool(towers.leaveCell));
    put("MonsterSkillTowers.judgeWhetherSilent", bool(towers.judgeWhetherSilent));

    // These entries start from registryMonsterLink() and not from an empty struct, so a set member
    // here may come from the registry as well as from the start-up.
    const auto& monsters = TowerMng::monsterLink;
    put("TowerMng.liveMonsters", bool(monsters.liveMonsters));
    put("TowerMng.position", bool(monsters.position));
    put("TowerMng.displayPosition", bool(monsters.displayPosition));
    put("TowerMng.armaturePosition", bool(monsters.armaturePosition));
    put("TowerMng.rect", bool(monsters.rect));
    put("TowerMng.isFlying", bool(monsters.isFlying));
    put("TowerMng.isBurrowed", bool(monsters.isBurrowed));
    put("TowerMng.isHidden", bool(monsters.isHidden));
    put("TowerMng.hideType", bool(monsters.hideType));
    put("TowerMng.target", bool(monsters.target));
    put("TowerMng.beAttacked", bool(monsters.beAttacked));
    put("TowerMng.beAttackByHurt", bool(monsters.beAttackByHurt));

    const auto& gold = Global::battleLink;
    put("battleLink.goldLabel", bool(gold.goldLabel));
    put("battleLink.judgeCanUpgrade", bool(gold.judgeCanUpgrade));
    put("battleLink.underLayer", bool(gold.underLayer));
    put("battleLink.uiLayer", bool(gold.uiLayer));
    put("battleLink.hudRoot", bool(gold.hudRoot));
    put("battleLink.buildMenuOpen", bool(gold.buildMenuOpen));
    put("battleLink.buildMenuIcons", bool(gold.buildMenuIcons));
    put("battleLink.towerMenuOpen", bool(gold.towerMenuOpen));
    put("battleLink.towerMenuUpgradePrice", bool(gold.towerMenuUpgradePrice));
    put("battleLink.towerMenuUpgradeButton", bool(gold.towerMenuUpgradeButton));
    put("battleLink.removeMonsterTarget", bool(gold.removeMonsterTarget));
    put("battleLink.buildCells", bool(gold.buildCells));

    const auto& login = LoginScene::links;
    put("LoginScene.forgetShopGoods", bool(login.forgetShopGoods));
    put("LoginScene.initEndlessPools", bool(login.initEndlessPools));
    put("LoginScene.initGuideSteps", bool(login.initGuideSteps));
    put("LoginScene.markFirstOpen", bool(login.markFirstOpen));
    put("LoginScene.refreshActivityStages", bool(login.refreshActivityStages));
    put("LoginScene.queueTeamResources", bool(login.queueTeamResources));
    put("LoginScene.showMainScene", bool(login.showMainScene));
    put("LoginScene.startFirstBattle", bool(login.startFirstBattle));
    // This link is a static member of WorldMap itself, outside any links struct, so it needs its
    // own line.
    put("WorldMap.openLevelStart", bool(WorldMap::openLevelStart));
    const auto& start = LevelStartUI::links;
    put("LevelStartUI.showHeroScreen", bool(start.showHeroScreen));
    put("LevelStartUI.showChangeCharacter", bool(start.showChangeCharacter));
    put("LevelStartUI.showAssistPicker", bool(start.showAssistPicker));
    put("LevelStartUI.showFriendInfo", bool(start.showFriendInfo));
    put("LevelStartUI.showDropDetail", bool(start.showDropDetail));
    put("LevelStartUI.levelUpLesson", bool(start.levelUpLesson));

    const auto& loading = LoadingScene::links;
    put("LoadingScene.tryDownload", bool(loading.tryDownload));
    put("LoadingScene.checkWorldResExist", bool(loading.checkWorldResExist));
    put("LoadingScene.downloadWorldRes", bool(loading.downloadWorldRes));
    put("LoadingScene.teamWeaponSheets", bool(loading.teamWeaponSheets));
    put("LoadingScene.battleSceneExists", bool(loading.battleSceneExists));

    // These are separate static members too, which is why the fixture clears them with
    // AccountLinks::reset() where the other modules are assigned an empty struct.
    put("AccountLinks.uin", bool(AccountLinks::uin));
    put("AccountLinks.setGiftClose", bool(AccountLinks::setGiftClose));
    put("AccountLinks.requestMail", bool(AccountLinks::requestMail));
    put("AccountLinks.setDisplayName", bool(AccountLinks::setDisplayName));
    put("AccountLinks.setUID", bool(AccountLinks::setUID));
    put("AccountLinks.needGuildPvp", bool(AccountLinks::needGuildPvp));
    put("AccountLinks.averageTowerLevel", bool(AccountLinks::averageTowerLevel));
    put("AccountLinks.hurtFactor", bool(AccountLinks::hurtFactor));
    put("ThirdParty.hideOptions", bool(ThirdParty::links.hideOptions));

    put("CommonFunc.fadePanel", bool(CommonFunc::fadePanel));
    put("CommonFunc.musicSwitch", bool(CommonFunc::musicSwitch));
    put("LogFrame.monsterCount", bool(LogFrame::monsterCount));
    put("LogFrame.towerCount", bool(LogFrame::towerCount));
    return set;
}

// One battle kind to enter. The test writes the classification into the tollgate's rule and later
// checks that the scene took the matching kind.
struct Kind {
    // Also becomes the suffix of the test's name, so it must be unique and made of characters
    // GoogleTest accepts there: letters, digits and underscores, no spaces.
    const char* name;
    long long tollgate;
    int classification;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Kind's namespace. A
// failure then reads "castle tollgate 9" and not a dump of the struct's bytes.
void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name << " tollgate " << kind.tollgate; }

class BattleLinks : public battletest::SceneRoadTest, public ::testing::WithParamInterface<Kind> {
protected:
    // GoogleTest runs this even when an ASSERT ended the test body early, so a battle that failed
    // to start still leaves no links behind for the next test.
    void TearDown() override
    {
        // What the program's start-up and the login chain set lives for the program: forget it.
        LoginScene::links = {};
        LoadingScene::links = {};
        AccountLinks::reset();
        ThirdParty::links = {};
        MonsterSkillTowers::link = {};
        // Put back to the registry's link, not emptied: that is its state from program
        // initialisation, and no later step in this fixture would restore it.
        TowerMng::monsterLink = TowerMng::registryMonsterLink();
        battletest::SceneRoadTest::TearDown();
    }
};

TEST_P(BattleLinks, TheGamesOwnStartUpSetsEveryLinkOfTheBattle)
{
    const Kind kind = GetParam();
    // Nothing set before the program starts: a link a test leaves behind cannot pass for one. (The
    // towers' monster link is the registry's from the program's own initialisation.)
    LoginScene::links = {};
    LoadingScene::links = {};
    AccountLinks::reset();
    ThirdParty::links = {};
    MonsterSkillTowers::link = {};
    TowerMng::monsterLink = TowerMng::registryMonsterLink();

    // The installed tables' rules with the tollgate open to a new player.
    std::string error;
    // A falsy result leaves the reason in error; the ASSERT below stops the test before the rules
    // are dereferenced.
    auto rules = localserver::loadGameRules({}, error);
    ASSERT_TRUE(rules) << error;
    // A reference, so the edits land in the loaded rules themselves and must be finished before
    // those are moved into the server. For the castle kind, entry 9 gets id 9 and classification
    // 5.
    auto& rule = rules->tollgates[static_cast<int>(kind.tollgate)];
    rule.id = static_cast<int>(kind.tollgate);
    rule.classification = kind.classification;
    rule.unlock = "0";
    rule.scoreLimit = 50000;
    // The move ends the use of rules and of the rule reference. The server object is a local of
    // the test body, so it stays alive through the login and the whole battle.
    linktest::LocalServerRun local(std::move(*rules));
    ASSERT_TRUE(local.started());

    // The program's start-up as App runs it for a battle page, then the page's login.
    const long long tollgate = kind.tollgate;
    // The scene callback captures the tollgate by value and so depends on no local of the test.
    // The resets above have to come before this call, or they would wipe the links it sets.
    auto first = Startup::run(GameLinks::firstWave([tollgate] { return GameSceneEntry::firstScene(tollgate); }));
    ASSERT_TRUE(first);
    engine::FileUtils::getInstance().setSearchPaths({folder.path() + "/", "res"});
    // Set before the scene is handed to the director, because the login that follows has to reach
    // the local server.
    Config::ServerURL = local.loginUrl();
    engine::Director::getInstance().replaceScene(first);
    // Login and battle assembly run over many frames, so the test waits for up to 30 seconds. If
    // it times out, the first open dialog's text is printed, as it may tell why the login stopped.
    ASSERT_TRUE(runUntil([] { return GameSceneEntry::ready(); }, std::chrono::seconds(30)))
        << (dialogs().empty() ? "" : dialogTexts().front());
    // Both bounds are exclusive: 10001 is endless, 10000 and 20000 are not. The number decides
    // over the classification, so the endless kind, although classified 5 like the castle, must
    // not count as a castle below. The normal kind, 2 with classification 0, expects all three
    // answers to be false. These checks make sure the links are judged in the kind of battle the
    // parameter names.
    const bool endless = tollgate > 10000 && tollgate < 20000;
    EXPECT_EQ(GameScene::IsInfinite(), endless);
    EXPECT_EQ(GameScene::isCastle(), kind.classification == 5 && !endless);
    EXPECT_EQ(GameScene::IsOnionGirl(), kind.classification == 6);
    GameSceneEntry::startBattle();
    // Long enough to get through the countdown and into play, so links set only once the battle
    // runs are counted too. The check below also fails if the battle has already ended.
    tick(5.f);
    ASSERT_TRUE(GameScene::isPlaying());

    // Two mismatches are collected: a link that is unset and not on the waiting list, and one that
    // is set but still listed. With an empty waiting list, waits is false for every name, so any
    // unset link goes into the first list.
    std::vector<std::string> empty, nowSet;
    for (const auto& [name, isSet] : links()) {
        const bool waits = kWaiting.count(name) > 0;
        if (!isSet && !waits)
            empty.push_back(name);
        // The lookup with at() cannot throw here, since waits has just shown that the name is in
        // the list.
        if (isSet && waits)
            nowSet.push_back(name + " (" + kWaiting.at(name) + ")");
    }
    // Comparing whole vectors makes a failure print every name at once, and EXPECT lets the second
    // list be reported in the same run.
    EXPECT_EQ(empty, std::vector<std::string>{}) << "links the " << kind.name << " battle leaves empty";
    EXPECT_EQ(nowSet, std::vector<std::string>{}) << "set now: take them off the waiting list";
    // Guards the waiting list itself: an entry whose name is misspelled or no longer checked would
    // match nothing in the loop above and go unnoticed.
    std::set<std::string> known;
    for (const auto& [name, isSet] : links())
        known.insert(name);
    for (const auto& [name, why] : kWaiting)
        EXPECT_TRUE(known.count(name)) << name << " is waited for but not checked";
}

// Runs the test once per row, with the kind's name as suffix, such as "normal". A new battle kind
// needs only another row, provided its classification and number fit the checks in the test.
INSTANTIATE_TEST_SUITE_P(EveryKind, BattleLinks,
                         ::testing::Values(Kind{"normal", 2, 0}, Kind{"escort", 1, 6}, Kind{"castle", 9, 5},
                                           Kind{"endless", 10001, 5}),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
