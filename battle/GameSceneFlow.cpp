// Pause and resume, restart, quit and the one game over of a battle with its battle-end report.
#include "battle/GameScene.hpp"

#include "Block/BlockMng.hpp"
#include "Block/BlockMngBattle.hpp"
#include "Block/KillBonusItemFactor.hpp"
#include "Monster/MonsterManager.hpp"
#include "Monster/WaveSchedulers.hpp"
#include "Tower/RoadSkill.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerMngBattle.hpp"
#include "Tower/TowerSelect.hpp"
#include "Tower/TowerSell.hpp"
#include "account/PlayerData.hpp"
#include "account/ServerRequests.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/Condition.hpp"
#include "battle/DieCountDown.hpp"
#include "battle/EggGameLayer.hpp"
#include "battle/Fever.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameSceneParts.hpp"
#include "battle/InfinityDrop.hpp"
#include "battle/Mission.hpp"
#include "battle/NormalDrop.hpp"
#include "battle/PanelResult.hpp"
#include "battle/SerialKill.hpp"
#include "battle/SerialKillBonus.hpp"
#include "battle/ToolManager.hpp"
#include "battle/TouchLayer.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/BattleGold.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/LoadingScene.hpp"
#include "engine/ActionComposite.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Log.hpp"
#include "guide/GuildHelper.hpp"
#include "host/Host.hpp"
#include "ui/HomeUI.hpp"
#include "ui/MainUI.hpp"
#include "ui/ShopGoodsUI.hpp"
#include "ui/WorldMap.hpp"

namespace GameScene {
namespace {

// Shown when a request succeeds with status 0 but its seeds cannot be read, a case for which the
// answer carries no error key of its own.
const char* const kFailedRequest = "HintNetRequestError";

// Looks a key up without throwing: an answer that is no object, a missing key and an explicit null
// all give nullptr. The pointer leads into `answer`, so it must not be kept beyond the callback
// that received it.
const engine::Json* field(const engine::Json& answer, const char* key)
{
    if (!answer.is_object())
        return nullptr;
    auto it = answer.find(key);
    return it == answer.end() || it->is_null() ? nullptr : &*it;
}

// An answer without a rank leaves the one already stored in GameData as it is.
void keepRank(const engine::Json& answer)
{
    if (const auto* rank = field(answer, "tollgate_rank"))
        GameData::setTollgateRank(*rank);
}

// The report of a quit or restart: no stars, the mission flags cleared, no score.
void closeReport(long long success)
{
    // These setters fill the shared GameData::mReq data, so closeReport() has to run before the
    // caller builds its request with mReq.toJson().
    GameData::setGainStar();
    // The callers' codes: 2 for a restart, 1 for a quit. gameover() uses 0 for a win or an ended
    // endless run and -1 for a lost activity battle.
    GameData::setSuccess(success);
    GameData::setGainScore(0);
    GameData::setTowerLevelNumber();
}

// A failed report must not strand the player: send it again, or leave the battle.
void offerAgainOrLeave(const engine::Json& payload, std::function<void()> again)
{
    // gameover() switches the menu button off before it reports, so a failed report has to give it
    // back.
    GameBattleMain::setMenuBtnEnable(true);
    Global::showMessageConfirmCancelWithID(Server::errorKey(payload), std::move(again), [] { quitGame(); });
}

// Reports the finished battle and, once the server accepts it, shows the result panel of the mode.
// A failure calls this function again with the same result; GameData still holds the collected
// values, so the second request is built from the same battle.
void sendGameEnd(PanelResult::Result result)
{
    const std::string request = gameEndRequest();
    // The helper's uid and, if one was brought, the tower's ID travel with the report. They are
    // written on each attempt, which is why mAssistPlayer is kept until the server has accepted.
    if (PlayerData::mAssistPlayer) {
        GameData::mReq.data.cbu = Server::idJson(PlayerData::mAssistPlayer->uid);
        if (PlayerData::mAssistPlayer->tower)
            GameData::mReq.data.cbt = Server::idJson(PlayerData::mAssistPlayer->tower->ID);
    }
    // The mode is read when sending and captured, so the answer is handled by the mode the report
    // was made in, whatever the current tollgate is by then.
    const bool special = IsSpecial(), infinite = IsInfinite();
    Server::GameEnd(request, GameData::mReq.toJson(), [result, special, infinite](int status, const engine::Json& answer) {
        if (status != 0) {
            offerAgainOrLeave(answer, [result] { sendGameEnd(result); });
            return;
        }
        // Read before the update below can replace the stored score; the result panel needs the
        // best from before this battle to compare with.
        const long long bestBefore = TollgateData::getScore();
        TollgateData::update(field(answer, special ? "update_ac_tollgate" : "update_tollgate"));
        keepRank(answer);
        engine::Audio::getInstance().pauseAllEffects();
        const engine::Json drops = answer.value("drop_list", engine::Json::array());
        // Stays 0 unless the answer holds an object with a numeric max_score. The checks run from
        // outside in, so a field of the wrong kind is passed over instead of throwing.
        long long maxScore = 0;
        if (const auto* endless = field(answer, "endless_tollgate"))
            if (endless->is_object() && endless->contains("max_score") && (*endless)["max_score"].is_number())
                maxScore = (*endless)["max_score"].get<long long>();
        if (auto ui = UserInterfaceLayer::mInstance) {
            // The layer owns the action and the action owns this callback; a strong pointer would
            // close a circle and keep the layer alive. If the scene goes away within the second of
            // delay, lock() fails and no panel opens.
            std::weak_ptr<engine::Node> weakUi = ui;
            ui->runAction(engine::Sequence::create({
                engine::DelayTime::create(1.f),
                engine::CallFunc::create([weakUi, result, drops, bestBefore, maxScore, special, infinite] {
                    auto parent = weakUi.lock();
                    if (!parent)
                        return;
                    // Endless is asked first, so it decides the panel even if the special flag
                    // were set too.
                    if (infinite)
                        PanelResult::showInfinity(parent, maxScore, drops);
                    else if (special)
                        PanelResult::showActivity(parent, drops, result);
                    else
                        PanelResult::show(parent, result, drops, bestBefore);
                }),
            }));
        }
        PlayerData::mAssistPlayer.reset();
    });
}

// The second step of an endless or activity restart: fetch new seeds, build the drops from them,
// then reset the battle. A failure repeats only this step, because the closing report has already
// been accepted.
void restartEndlessRun(bool special)
{
    Server::startEndless([special](int status, const engine::Json& answer) {
        if (status != 0) {
            offerAgainOrLeave(answer, [special] { restartEndlessRun(special); });
            return;
        }
        // An activity answer needs no rand_val and may count under either key; an endless one is
        // refused without rand_val, which InfinityDrop::create() takes below.
        const auto seeds = special ? detail::readActivityRestartSeeds(answer) : detail::readSeeds(answer, "count", true);
        if (!seeds) {
            engine::logError("GameScene: get_endless_germ answered seeds of the wrong kind: " + answer.dump());
            offerAgainOrLeave(engine::Json(kFailedRequest), [special] { restartEndlessRun(special); });
            return;
        }
        if (special) {
            NormalDrop::create(seeds->germ, static_cast<int>(seeds->count), seeds->starList);
        } else {
            InfinityDrop::create(seeds->germ, seeds->randValue, static_cast<int>(seeds->count));
            // Has to come before restartGame(), whose preparePhase() picks the wave scheduler,
            // hit-point level and music from the current tollgate.
            TollgateData::setTollgate(10001);
        }
        restartGame();
    });
}

// The first step of that restart: the abandoned run is reported, and new seeds are asked for only
// after the server took the report. `special` is handed along so that retries keep the mode.
void sendRestartReport(bool special)
{
    Server::GameEnd(gameEndRequest(), GameData::mReq.toJson(), [special](int status, const engine::Json& answer) {
        if (status != 0) {
            offerAgainOrLeave(answer, [special] { sendRestartReport(special); });
            return;
        }
        TollgateData::update(field(answer, "update_ac_tollgate"));
        keepRank(answer);
        restartEndlessRun(special);
    });
}

}  // namespace

// Halts the battle's own parts (HUD actions, bullets, towers, monsters) while the director goes on
// running frames. The status change comes first as the gate: if it is refused, nothing is paused
// and false tells the caller to stop as well.
bool gamePause()
{
    if (!changeStatus(GS_Pause))
        return false;
    if (!TowerSelect::openFlag || GuildHelper::isShowMonster) {
        TowerSell::hideTowerSell();
        TowerSelect::hideTowerSelect();
    }
    CommonFunc::pauseAction(GameBattleMain::mInstance);
    BulletLayer::pause();
    TowerMng::pause();
    MonsterManager::pause();
    return true;
}

// Undoes gamePause() part by part, again only if the status change is accepted. The menus hidden
// by the pause are not opened again.
bool gameResume()
{
    if (!changeStatus(GS_Start))
        return false;
    MonsterManager::resume();
    CommonFunc::resumeAction(GameBattleMain::mInstance);
    BulletLayer::resume();
    TowerMng::resume();
    return true;
}

// The full pause: on top of gamePause() it shows the Condition dialog and stops the director and
// the sounds. It is also what the background callback set in showGameScene() runs.
void pause()
{
    if (!gamePause())
        return;
    Condition::setVisible(true);
    engine::Director::getInstance().pause();
    engine::Audio::getInstance().pauseAllEffects();
}

void resume(bool force)
{
    // With `force` the && stops before gameResume(), so status, monsters, bullets and towers stay
    // as they are and only the dialog, director and sounds are restored. quit() uses this when its
    // report fails.
    if (!force && !gameResume())
        return;
    Condition::setVisible(false);
    engine::Director::getInstance().resume();
    engine::Audio::getInstance().resumeAllEffects();
}

// The lesson's pause: the director keeps running and no dialog opens. `keepTowers` must be the
// same in the matching GuildResume(): after GuildPause(false), a GuildResume(true) would skip
// TowerMng::resume() and leave the towers standing still.
bool GuildPause(bool keepTowers)
{
    if (!changeStatus(GS_Pause))
        return false;
    MonsterManager::pause();
    BulletLayer::pause();
    if (!keepTowers)
        TowerMng::pause();
    if (TowerSelect::openFlag) {
        TowerSell::hideTowerSell();
        TowerSelect::hideTowerSelect();
    }
    GuildHelper::isShowMonster = false;
    // Forgets the last touch point, so a touch from before the lesson is not still there when the
    // battle goes on.
    TouchLayer::ptNow.reset();
    return true;
}

bool GuildResume(bool keepTowers)
{
    if (!changeStatus(GS_Start))
        return false;
    MonsterManager::resume();
    BulletLayer::resume();
    if (!keepTowers)
        TowerMng::resume();
    GuildHelper::isShowMonster = true;
    return true;
}

void pauseGameAndShowShopUI(const engine::NodePtr& parent, std::function<void()> onClose, int tab)
{
    // On this early return neither the shop nor `onClose` runs, so a caller that paused the battle
    // must not wait for the callback.
    if (!parent) {
        engine::logError("GameScene: the shop needs a parent");
        return;
    }
    auto mask = CommonFunc::createMaskLayer();
    std::weak_ptr<MaskLayer> weakMask = mask;
    // The callback sits in a static and can outlive the mask, hence the weak pointer. Each call
    // replaces the callback of the one before.
    ShopGoodsUI::mCancelCallback = [weakMask, onClose = std::move(onClose)] {
        if (auto m = weakMask.lock())
            m->removeFromParent();
        if (onClose)
            onClose();
    };
    // The interface layer hangs in mLayerTopMain, which stands at (diffX, diffY). The negative
    // offset cancels that: with diffX = 40 the mask is placed at -40 and begins at 0 on the
    // screen.
    if (parent == UserInterfaceLayer::mInstance)
        mask->setPosition(-Global::diffX, -Global::diffY);
    parent->addChild(mask);
    ShopGoodsUI::show(mask);
    // A tab of 0 or less leaves the choice to the shop.
    if (tab > 0)
        ShopGoodsUI::setTabIndex(tab, true);
}

void restart()
{
    // Unlike in gameover(), the answer is ignored: a restart goes on even if the status change is
    // refused. The order is then report, new seeds through restartSendMsg(), reset through
    // restartGame().
    changeStatus(GS_Over);
    closeReport(2);
    Server::GameEnd("game_end", GameData::mReq.toJson(), [](int status, const engine::Json& answer) {
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(answer), [] { quitGame(); });
            GameBattleMain::setMenuBtnEnable(true);
            return;
        }
        TollgateData::update(field(answer, "update_tollgate"));
        keepRank(answer);
        restartSendMsg();
    });
}

// Enters the same tollgate again for fresh seeds, but keeps the standing scene: no loading and no
// map file check as in normalStart(). By now the old run has been reported as ended, so every
// failure leads out through quitGame().
void restartSendMsg()
{
    Server::enterTollgate(TollgateData::getCurrentID(), [](int status, const engine::Json& answer) {
        if (status != 0) {
            Global::showMessageConfirmWithID(Server::errorKey(answer), [] { quitGame(); });
            return;
        }
        const auto seeds = detail::readSeeds(answer, "cnt", false);
        if (!seeds) {
            engine::logError("GameScene: enter_tollgate answered seeds of the wrong kind: " + answer.dump());
            Global::showMessageConfirmWithID(kFailedRequest, [] { quitGame(); });
            return;
        }
        // A restart in place compares with the flags as they stand now, not those of the first entry.
        WorldMap::Bonuses = TollgateData::getBonus();
        NormalDrop::create(seeds->germ, static_cast<int>(seeds->count), seeds->starList);
        restartGame();
        MonsterManager::setRandomBoss(seeds->thief);
    });
}

// Returns the standing scene to the state of a first entry. The drops must have been created from
// the new seeds by the caller; nothing here asks the server.
void restartGame()
{
    SerialKill::reset();
    KillBonusItemFactor::clear();
    EggGameLayer::reset();
    SerialKillBonus::reset();
    Mission::create();
    Condition::reset();
    Fever::reset();
    GameBattleMain::reset();
    GameData::init();
    RoadSkill::clear();
    TowerMng::reset();
    ToolManager::reset();
    BulletLayer::reset();
    Global::hideTarget();
    UserInterfaceLayer::reset();
    TowerSelect::reset();
    GameBattleMain::setGold(TollgateData::getInitGold());
    GameBattleMain::setScore(0);
    auto& director = engine::Director::getInstance();
    // pause() stops the director, and a restart can come from there; without this no frame would
    // run in the new battle.
    if (director.isPaused())
        director.resume();
    preparePhase();
    // Clearing the abandoned run's monsters may have counted them (a thief's drop, a miss): the
    // fresh report must hold nothing of that run.
    GameData::init();
    GameMap::showArrow();
    Global::showCanSelectGrid();
    // The old countdown is cleared first, so the abandoned run's does not go on beside the new
    // one.
    DieCountDown::clear();
    DieCountDown::beginDieCountDown();
}

void restartInfinity()
{
    changeStatus(GS_Over);
    closeReport(2);
    sendRestartReport(IsSpecial());
}

void quit(std::function<void()> after)
{
    // Only the director is woken, so frames run while the answer is awaited; the battle's parts
    // stay paused.
    engine::Director::getInstance().resume();
    closeReport(1);
    const bool special = IsSpecial();
    Server::GameEnd(gameEndRequest(), GameData::mReq.toJson(), [special, after](int status, const engine::Json& answer) {
        if (status != 0) {
            resume(true);
            offerAgainOrLeave(answer, [after] { quit(after); });
            return;
        }
        // Outside activity tollgates the records come as update_tollgate, as at game over.
        TollgateData::update(field(answer, special ? "update_ac_tollgate" : "update_tollgate"));
        keepRank(answer);
        quitGame();
        // Runs only after an accepted report, once the change of scene has been started. Leaving
        // through the failure dialog calls quitGame() alone, without `after`.
        if (after)
            after();
    });
}

// Picks the next scene and loads it; nothing is sent, so any report must be made before.
void quitGame()
{
    const bool special = IsSpecial();
    // A hub lesson that can start takes the player home to it.
    const bool toMain = IsInfinite() || special || HomeUI::lessonDue(1008) || HomeUI::lessonDue(1010) ||
                        HomeUI::lessonDue(1009) || HomeUI::lessonDue(1013) || HomeUI::lessonDue(1014) ||
                        HomeUI::lessonDue(1003) || HomeUI::lessonDue(1006);
    if (toMain) {
        LoadingScene::start(MainUI::create(), [special] {
            MainUI::show();
            MainUI::showUI(special ? "ActivityStageUI" : "HomeUI");
        });
        return;
    }
    LoadingScene::start(WorldMap::create(), [] { WorldMap::show(); });
}

void gameover(bool win, std::optional<engine::Vec2> position)
{
    // The gate against a second game over: a call whose status change is refused clears nothing
    // and sends nothing.
    if (!changeStatus(GS_Over))
        return;
    if (TowerSell::openFlag)
        TowerSell::hideTowerSell();
    const PanelResult::Result result{win};
    TowerMng::gameOverClear();
    CommonFunc::stopMusic(true);
    SerialKill::clear();
    SerialKillBonus::clear();
    EggGameLayer::clear();
    TowerSelect::hideTowerSelect();
    MonsterManager::pause();
    DieCountDown::clear();

    // From here the report is filled from the live battle, so these reads come before the report
    // is sent and before Fever::reset().
    GameData::setGainScore(getCurrScore());
    GameData::setRemainHp();
    GameData::setObstacleClear(BlockMng::clearBlockPercent());
    // The gold left at the end is what the report carries in this field.
    GameData::setJellyRemain(GameBattleMain::getGold());
    GameData::setTowerLevelNumber();
    const int id = static_cast<int>(TollgateData::getCurrentID());
    if (win) {
        // Missions and bonuses that depend on finishing are judged here, before judgeMissionStar()
        // and judgeBonusStar() below turn them into stars.
        Mission::judgeTollgateComplete();
        Bonus::judgeTollgateComplete();
        if (const auto* row = TollgateData::getCurrentCsv())
            GameData::setGainGold(row->Money);
        Host::get().AnalysisLogFinishLevel(id);
    } else {
        Host::get().AnalysisLogFailLevel(id);
    }
    // An endless run ends without victory or defeat: it reports the wave reached, three zero stars
    // and success 0 even when `win` is false.
    if (IsInfinite()) {
        GameData::setEndlessTollgate(InfiniteWave::getWaveIndex());
        GameData::setGainStar(GameData::StarList{0, 0, 0});
        GameData::setSuccess(0);
    } else if (IsSpecial()) {
        GameData::setGainStar(GameData::StarList{0, 0, 0});
        // Activity battles earn no stars either, but here a loss is told apart by -1.
        GameData::setSuccess(win ? 0 : -1);
    } else if (win) {
        GameData::setGainStar(Mission::judgeMissionStar());
        GameData::setAddition(Bonus::judgeBonusStar());
        GameData::setSuccess(0);
    } else {
        GameData::setGainStar();
    }
    GameBattleMain::setMenuBtnEnable(false);
    Fever::reset();

    // A win with a known position lets the box drop first and reports from its callback; a loss,
    // or a win without a position, reports at once.
    if (win && position)
        NormalDrop::dropBox(*position, [result] { sendGameEnd(result); });
    else
        sendGameEnd(result);
}

}  // namespace GameScene
