// The battle status, the mode predicates, the score and the hooks other modules read of the battle.
#include "battle/GameScene.hpp"

#include "Block/KillBonusItemFactor.hpp"
#include "Monster/FortressOpenings.hpp"
#include "Monster/InfiniteWave.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "Monster/WaveSchedulers.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSelect.hpp"
#include "account/AccountLinks.hpp"
#include "account/LoginScene.hpp"
#include "account/TollgateData.hpp"
#include "battle/Condition.hpp"
#include "battle/DieCountDown.hpp"
#include "battle/Fever.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/GameSceneParts.hpp"
#include "battle/InfinityDrop.hpp"
#include "battle/LevelStartUI.hpp"
#include "battle/Mission.hpp"
#include "battle/NormalDrop.hpp"
#include "battle/SerialKillDropMgr.hpp"
#include "battle/TerminalMng.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/BattleGold.hpp"
#include "core/CommonFunc.hpp"
#include "core/Global.hpp"
#include "core/LoadingScene.hpp"
#include "data/Tables.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/WorldMap.hpp"

namespace GameScene {
namespace {

// Starts as over, so until a prepare the predicates report no battle and changeStatus refuses both
// start and pause.
int mStatus = GS_Over;
long long mScore = 0;

}  // namespace

// Applies the allowed moves: prepare from anywhere, start from prepare or pause, pause only from
// start, over from anything but over. A refused or unknown status returns false and changes
// nothing, so a caller that checks the answer can run its end-of-battle work just once.
bool changeStatus(int status)
{
    bool allowed = false;
    switch (status) {
    case GS_Over: allowed = mStatus != GS_Over; break;
    case GS_Prepare: allowed = true; break;
    case GS_Start: allowed = mStatus == GS_Prepare || mStatus == GS_Pause; break;
    case GS_Pause: allowed = mStatus == GS_Start; break;
    default: break;
    }
    if (!allowed)
        return false;
    mStatus = status;
    // Touches pass only in GS_Start; prepare, pause and over all block them.
    UserInterfaceLayer::forbidTouch(status != GS_Start);
    return true;
}

// Sets the status without the rules of changeStatus and without updating the touch block, so a
// caller must handle touches itself.
void setStatus(int status) { mStatus = status; }
bool isPlaying() { return mStatus == GS_Start; }
bool isPause() { return mStatus == GS_Pause; }
bool isOver() { return mStatus == GS_Over; }
// True through a pause as well, unlike isPlaying.
bool isStart() { return mStatus == GS_Start || mStatus == GS_Pause; }

bool IsInfinite()
{
    const long long id = TollgateData::getCurrentID();
    // Both bounds are excluded: 10001 to 19999 count as endless, and IsSpecial begins at 20001.
    return id > 10000 && id < 20000;
}

bool IsSpecial() { return TollgateData::getCurrentID() > 20000; }
bool isCastle() { return TollgateData::getClass() == Global::TollgateTypeCastle && !IsInfinite(); }
bool IsOnionGirl() { return TollgateData::getClass() == Global::TollgateTypeCastleAndOniongrid; }
bool IsRunLoop() { return TollgateData::getClass() == Global::TollgateTypeTime; }
// Goes through isCastle, so an endless tollgate of the castle class has no countdown.
bool IsDieCountDown() { return TollgateData::getClass() == Global::TollgateTypeTime || isCastle(); }

long long getCurrScore() { return mScore; }

void increaseCurrScore(long long amount)
{
    // The total is raised before the display and the mission check, so both run with the new score
    // already in place.
    mScore += amount;
    GameBattleMain::setScore(mScore);
    Mission::judgeScoreComplete();
}

namespace detail {

// Only the number is cleared; the shown score is not refreshed here.
void resetScore() { mScore = 0; }

}  // namespace detail

// The id ranges of the two tests do not overlap, so their order does not matter; whatever matches
// neither uses the plain request.
const char* gameEndRequest()
{
    if (IsInfinite())
        return "endless_game_end";
    if (IsSpecial())
        return "activity_game_end";
    return "game_end";
}

// Fills the hooks through which other modules reach the battle without including it. The lambdas
// read their variables when called, not now, so load can run before any battle exists.
void load()
{
    AccountLinks::hurtFactor = [] { return hurtFactor; };
    LoadingScene::links.battleSceneExists = [] { return mInstance != nullptr; };
    CommonFunc::fadePanel = [] { return Condition::getPanel(); };
    // Without an end point manager the report gets 0 hit points.
    GameData::links.terminalHp = [] { return terminalMng ? terminalMng->HP : 0.0; };
    GameData::links.dieCountDown = [] { return static_cast<double>(DieCountDown::count); };
    GameData::links.normalDropSeed = [] { return NormalDrop::seed; };
    GameData::links.infinityDropSeed = [] { return InfinityDrop::seed; };
    GameData::links.missionFailClear = [] { Mission::failClear(); };
    // Gives a separate list of the living monsters, so its reader can call removeMonster while
    // walking it without disturbing the iteration over mAllMonsters.
    TerminalMng::links.liveMonsters = [] {
        std::vector<TerminalMng::MonsterOnWay> live;
        for (const auto& [uuid, monster] : MonsterManager::mAllMonsters)
            if (monster && monster->isAlive())
                live.push_back({monster, monster->getPosition(), monster->ID, static_cast<double>(monster->mCost)});
        return live;
    };
    TerminalMng::links.removeMonster = [](const MonsterPtr& monster) { MonsterManager::removeMonster(monster); };
    TerminalMng::links.tryOnionPass = [](int cell) { return OnionGridBlock::tryOnionPass(cell); };
    TerminalMng::links.playShowMonster = [] { OnionGridBlock::playShowMonster(); };
    TerminalMng::links.endBuildCooldowns = [] { TowerSelect::endCooldowns(); };
    LoginScene::links.startFirstBattle = [] { normalStart(); };
    LoginScene::links.initGuideSteps = [](const engine::Json& steps) { GuildHelper::init(steps); };
    LoginScene::links.queueTeamResources = [] { TowerMng::load(); };
    // The endless pools follow the monster table this login loaded (each endless run builds them again).
    LoginScene::links.initEndlessPools = [] { InfiniteWave::initRandomPool(); };
    AccountLinks::needGuildPvp = [](int step) { return GuildHelper::needGuildPvp(step); };
    // The world map's level buttons open the level-start panel, which leads on into the battle.
    WorldMap::openLevelStart = [](long long id) { LevelStartUI::show(id); };
    LevelStartUI::load();

    // What the wave schedulers reach of the battle: the early call's rewards, the next-wave button
    // and its gauge, the endless boxes.
    MonsterWave::links.feverByNextWave = [](double percent) { Fever::inscreaseByNextWave(percent); };
    MonsterWave::links.missionNextWaveGold = [](long long gold) { Mission::judgeNextWaveGainMoneyComplete(gold); };
    // A wave without monsters passes an empty name, since front() on an empty list is undefined.
    MonsterWave::links.enableNextWave = [](const MonsterWave::WaveRecord& wave) {
        GameBattleMain::enableNextWave({wave.Monsters.empty() ? std::string() : wave.Monsters.front().Name,
                                        wave.mHasBoss});
    };
    MonsterWave::links.disableNextWave = [](const std::string& firstMonster, bool isLast) {
        GameBattleMain::disableNextWave(firstMonster, isLast);
    };
    MonsterWave::links.setActiveBar = [](double percent) {
        // The scheduler may report progress while no gauge exists; the value is then dropped.
        if (GameBattleMain::mActiveBar)
            GameBattleMain::mActiveBar->setPercentage(static_cast<float>(percent));
    };
    InfiniteWave::links.judgeDrop = [](std::optional<engine::Vec2> point, long long wave) {
        InfinityDrop::judgeDrop(point, wave);
    };
    // A long streak's item falls through the kill-item factory.
    SerialKillDropMgr::links.createItemBlock = [](const Global::KillPropCsvRecord& row) {
        KillBonusItemFactor::createItemBlock(row);
    };
}

void reset()
{
    mStatus = GS_Over;
    mScore = 0;
    mInstance.reset();
    mLayerUnderMain.reset();
    mLayerTopMain.reset();
    mLayerTool.reset();
    terminalMng.reset();
    WaveDelegate.reset();
    clickFlag = 0;
    hurtFactor = 1;
    // Drops the hooks of battleLink, among them the layer the path arrows are drawn on. The hooks
    // set by load stay in place.
    Global::battleLink = {};
}

}  // namespace GameScene
