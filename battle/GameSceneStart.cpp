// Entering a tollgate, the world-intro comic, the assembly of the battle scene in its fixed order,
// the prepare phase, the start countdown, the map preview and the scene's exit handling.
#include "battle/GameScene.hpp"

#include "account/AnswerValue.hpp"
#include "Block/BlockMng.hpp"
#include "Block/BlockMngBattle.hpp"
#include "Block/KillBonusItemFactor.hpp"
#include "Monster/FortressOpenings.hpp"
#include "Monster/MonsterDisplay.hpp"
#include "Monster/MonsterManager.hpp"
#include "Monster/WavePreload.hpp"
#include "Monster/WaveSchedulers.hpp"
#include "Tower/RoadSkill.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerMngBattle.hpp"
#include "Tower/TowerSelect.hpp"
#include "Tower/TowerSell.hpp"
#include "account/NativeHandler.hpp"
#include "account/PlayerData.hpp"
#include "account/ServerRequests.hpp"
#include "account/TollgateData.hpp"
#include "battle/BackgroundLayer.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/Condition.hpp"
#include "battle/DieCountDown.hpp"
#include "battle/EggGameLayer.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameSceneParts.hpp"
#include "ui/WorldMap.hpp"
#include "battle/InfinityDrop.hpp"
#include "battle/Mission.hpp"
#include "battle/NormalDrop.hpp"
#include "battle/SerialKill.hpp"
#include "battle/SerialKillBonus.hpp"
#include "battle/SkillLayer.hpp"
#include "battle/TerminalMng.hpp"
#include "battle/ToolManager.hpp"
#include "battle/TouchLayer.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/BattleGold.hpp"
#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "core/LoadingScene.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "guide/GuildHelper.hpp"
#include "host/Host.hpp"

#include <algorithm>
#include <limits>
#include <array>

namespace GameScene {
namespace {

// Tollgate 1, 31 and 61 open worlds 1 to 3 with a comic, once per account.
struct Comic {
    long long tollgate;
    float scale;
};
// The position in the list counts: entry i plays "Level(i+1)_Comic" and is remembered in
// mComicPlay[i]. Tollgate 31 is entry 1, so it plays Level2_Comic; reordering would mix up both
// the files and the flags.
constexpr std::array<Comic, 3> kComics = {{{1, 2.f}, {31, 2.f}, {61, 1.f}}};

const char* const kFailedRequest = "HintNetRequestError";
// Named here because startInfinity() checks the map before it switches to tollgate 10001, when
// getMapConfig() still speaks for the tollgate chosen before.
const char* const kEndlessMapFile = "tollgate/inf001road.json";

// For failures before a battle scene exists: the message needs no follow-up, as the player is
// still on the screen the entry was started from.
void showError(const engine::Json& payload) { Global::showMessageConfirmWithID(Server::errorKey(payload)); }

// The map file comes downloaded first: a broken one must cost the player nothing.
bool mapFileUsable(const std::string& file)
{
    // A failed check has two texts: `message` goes to the log and `key` picks what the player
    // reads.
    const auto checked = TollgateMapFile::read(file);
    if (checked.ok())
        return true;
    engine::logError("GameScene: " + checked.message);
    Global::showMessageConfirmWithID(checked.key);
    return false;
}

// Takes the battle down when its scene exits. Much of its state lives in statics and globals that
// outlast the scene, so what is not cleared here would meet the next battle or the hub.
void exitHandling()
{
    auto& director = engine::Director::getInstance();
    // The director is shared by all scenes; a battle speed left set would carry over into the next
    // one.
    director.setTimeScale(1.f);
    changeStatus(GS_Over);
    ToolManager::clear();
    CastleInfinite::clear();
    GameMap::hideArrow();
    TowerMng::clear();
    BlockMng::clear();
    RoadSkill::clear();
    engine::Audio::getInstance().stopAllEffects();
    // From here show() and showGameScene() see that no battle scene stands and build nothing.
    mInstance.reset();
    // A scene left while paused would otherwise hand a stopped director to the next one.
    if (director.isPaused())
        director.resume();
    engine::Audio::getInstance().stopAllEffects();
    // The registered callback calls pause(), which must not be run for a battle that has been
    // taken down.
    NativeHandler::setEnterBackgroundCallback("GameScene", nullptr);
}

}  // namespace

namespace detail {

// Having no thief is an ordinary case, so a missing, null or empty "bt" is passed over without a
// word. Only a value that is present but unusable, such as a number or an id the table lacks, is
// logged; the battle then goes on without a thief.
std::optional<std::string> thiefOf(const engine::Json& answer)
{
    if (!answer.is_object() || !answer.contains("bt") || answer["bt"].is_null())
        return std::nullopt;
    const auto& bt = answer["bt"];
    if (bt.is_string() && bt.get<std::string>().empty())
        return std::nullopt;
    if (bt.is_string() && Global::MonsterCsv.find(bt.get<std::string>()))
        return bt.get<std::string>();
    engine::logError("GameScene: the thief boss " + bt.dump() + " names no monster; no thief this battle");
    return std::nullopt;
}

// Few fields can refuse the whole answer: "germ", and "rand_val" when `endless` is set. Faults in
// the count, star list or thief only cost that field, so the battle can still start.
std::optional<Seeds> readSeeds(const engine::Json& answer, const std::string& countKey, bool endless)
{
    if (!answer.is_object())
        return std::nullopt;
    auto number = [&](const std::string& key) -> std::optional<long long> {
        if (!answer.contains(key) || !answer[key].is_number())
            return std::nullopt;
        // Whole numbers are read directly, since a detour through double would lose digits above
        // 2^53. A fraction is cut towards zero: 3.7 becomes 3.
        return answer[key].is_number_integer() ? answer[key].get<long long>()
                                               : static_cast<long long>(answer[key].get<double>());
    };
    Seeds seeds;
    const auto germ = number("germ");
    if (!germ)
        return std::nullopt;
    seeds.germ = *germ;
    // A count that is missing or not a number holds no boxes; a star list of the wrong kind is none.
    seeds.count = number(countKey).value_or(0);
    if (endless) {
        const auto rand = number("rand_val");
        if (!rand)
            return std::nullopt;
        seeds.randValue = *rand;
    }
    if (answer.contains("star_list") && !answer["star_list"].is_null()) {
        const auto& list = answer["star_list"];
        std::vector<int> stars;
        // One wrong entry ends the loop and drops the whole list: [1, 2, "x"] gives no list, not
        // [1, 2]. An empty array passes and gives a list that is present but empty, which differs
        // from an absent one.
        bool numbers = list.is_array();
        for (size_t i = 0; numbers && i < list.size(); ++i) {
            numbers = list[i].is_number();
            if (numbers)
                stars.push_back(AnswerValue::wholeInt(list[i]));
        }
        if (numbers)
            seeds.starList = std::move(stars);
        else
            engine::logError("GameScene: the star list " + list.dump() + " is no list of numbers: none this battle");
    }
    seeds.thief = thiefOf(answer);
    return seeds;
}

std::optional<Seeds> readActivityRestartSeeds(const engine::Json& answer)
{
    // "cnt" is taken only if it holds a number; otherwise readSeeds() looks at "count" and falls
    // back to 0 boxes. Passing false means rand_val is not asked for.
    if (answer.is_object() && answer.contains("cnt") && answer["cnt"].is_number())
        return readSeeds(answer, "cnt", false);
    return readSeeds(answer, "count", false);
}

void chooseScheduler()
{
    // The first match wins, so the order is part of the rule. This only selects the scheduler; the
    // caller has to run WaveDelegate->init() afterwards.
    if (IsInfinite())
        WaveDelegate = InfiniteWave::get();
    else if (isCastle())
        WaveDelegate = PointWave::get();
    else if (IsOnionGirl())
        WaveDelegate = OnionGirlWave::get();
    else
        WaveDelegate = MonsterWave::get();
}

void applyEliteTint(const engine::NodePtr& parent)
{
    // Part of the tint hangs in mLayerUnderMain, so that layer must have been created first.
    // Outside hard mode nothing is added.
    if (!parent || !mLayerUnderMain || !TollgateData::isHardMode())
        return;
    struct Tint {
        engine::Color3B band, layer1, layer2, layer3;
    };
    static const std::array<Tint, 3> kTints = {{
        {{60, 25, 24}, {198, 201, 247}, {183, 182, 219}, {179, 190, 218}},
        {{24, 52, 60}, {177, 187, 220}, {178, 177, 216}, {177, 189, 213}},
        {{48, 24, 60}, {163, 175, 211}, {199, 199, 229}, {174, 186, 211}},
    }};
    int mapId = 0;
    try {
        // std::stoi throws on text that does not begin with a number and on values too large for
        // int. Both become 0, which the range check below logs and refuses.
        mapId = std::stoi(TollgateData::getMapID());
    } catch (const std::exception&) {
        mapId = 0;
    }
    if (mapId < 1 || mapId > 6) {
        engine::logError("GameScene: no elite tint for map " + TollgateData::getMapID());
        return;
    }
    // Maps 1 and 2 have their own row and 3 to 6 share the last: map 1 gives index 0, map 2 index
    // 1, map 5 index 2.
    const Tint& tint = kTints[static_cast<size_t>(mapId <= 2 ? mapId - 1 : 2)];
    const auto size = mLayerUnderMain->getContentSize();
    const float w = size.width, h = size.height, band = 162.5f * Global::scaleFactor;
    auto gradient = engine::LayerGradient::create({tint.band, 140}, {tint.band, 0}, 3 * w, band);
    // Three widths wide and begun one width to the left, the band reaches past both sides: with w
    // = 960 it spans -960 to 1920. Its lower edge is at h - band, so its top meets h.
    gradient->setPosition(-w, h - band);
    parent->addChild(gradient, -1);
    auto colourLayer = [&](engine::Color3B colour) {
        auto layer = engine::LayerColor::create({colour, 255}, 3 * w, h);
        // Multiply darkens what lies behind instead of covering it: a channel of 200 under a tint
        // of 198 becomes 200 * 198 / 255, about 155. That is why the layer can be fully opaque.
        layer->setBlendMode(engine::BlendMode::Multiply);
        return layer;
    };
    auto layer1 = colourLayer(tint.layer1);
    layer1->setPosition(-w, 0);
    parent->addChild(layer1, -1);
    auto layer2 = colourLayer(tint.layer2);
    // The parent stands at (diffX, diffY), so -diffY brings the layer back to the bottom of the
    // screen; sideways the spare widths take up the shift.
    layer2->setPosition(-w, -Global::diffY);
    // The layers sit at different depths, so each one tints only what is drawn before it. This one
    // lies just under the towers and leaves them untouched.
    mLayerUnderMain->addChild(layer2, Global::UNDER_ZORDER_TOWER - 1);
    auto layer3 = colourLayer(tint.layer3);
    layer3->setPosition(-w, -Global::diffY);
    mLayerUnderMain->addChild(layer3, Global::UNDER_ZORDER_TERMINAL);
}

// Lets the gold code reach the battle through callbacks. They read the globals at each call rather
// than capturing the present layers, so they follow when a later battle replaces those.
void linkBattleGold()
{
    auto& link = Global::battleLink;
    link.goldLabel = [] { return GameBattleMain::label("Gold"); };
    link.judgeCanUpgrade = [](bool flag) { GameBattleMain::judgeCanUpgrade(flag); };
    link.underLayer = [] { return mLayerUnderMain; };
    link.uiLayer = []() -> engine::NodePtr { return UserInterfaceLayer::mInstance; };
    link.hudRoot = [] { return GameBattleMain::mInstance; };
    link.buildMenuOpen = [] { return TowerSelect::openFlag; };
    link.towerMenuOpen = [] { return TowerSell::openFlag; };
    link.removeMonsterTarget = [] { MonsterManager::removeMonsterTarget(); };
    link.buildCells = [] {
        std::vector<std::pair<int, engine::Vec2>> cells;
        // Empty places in the table are skipped. The list is built anew at each call, so a cell
        // whose type has changed since is judged by its present type.
        for (const auto& grid : GridTable)
            if (grid && grid->getGridType() == Grid::TYPE_Build)
                cells.emplace_back(grid->getID(), grid->getWorldPosition());
        return cells;
    };
}

}  // namespace detail

// Enters the current tollgate: check the map file, ask the server, read the seeds, create the
// drops, then load the scene. Any failure up to the seeds ends with a message and leaves the
// present screen standing.
void normalStart()
{
    if (!mapFileUsable(TollgateData::getMapConfig()))
        return;
    Server::enterTollgate(TollgateData::getCurrentID(), [](int status, const engine::Json& payload) {
        if (status != 0) {
            showError(payload);
            return;
        }
        const auto seeds = detail::readSeeds(payload, "cnt", false);
        if (!seeds) {
            engine::logError("GameScene: enter_tollgate answered seeds of the wrong kind: " + payload.dump());
            Global::showMessageConfirmWithID(kFailedRequest);
            return;
        }
        // The reward panel lists only the bonuses this battle achieves first.
        WorldMap::Bonuses = TollgateData::getBonus();
        NormalDrop::create(seeds->germ, static_cast<int>(seeds->count), seeds->starList);
        // The thief is known only from this answer, so it is queued by itself, and before start(),
        // which begins the loading.
        if (seeds->thief)
            WavePreload::queueMonster(*seeds->thief);
        start();
        // Set after start(), so it is not overwritten by anything load() does there.
        hurtFactor = TollgateData::getHurtFactor();
        MonsterManager::setRandomBoss(seeds->thief);
    });
}

void startInfinity()
{
    // Every endless run is tollgate 10001, whose map is checked before the run is paid for.
    if (!mapFileUsable(kEndlessMapFile))
        return;
    Server::startEndless([](int status, const engine::Json& payload) {
        if (status != 0) {
            showError(payload);
            return;
        }
        // Endless seeds count under "count" and must bring rand_val, which the drops need below.
        const auto seeds = detail::readSeeds(payload, "count", true);
        if (!seeds) {
            engine::logError("GameScene: get_endless_germ answered seeds of the wrong kind: " + payload.dump());
            Global::showMessageConfirmWithID(kFailedRequest);
            return;
        }
        InfinityDrop::create(seeds->germ, seeds->randValue, static_cast<int>(seeds->count));
        // Done only once the seeds are good, so a refused run leaves the chosen tollgate alone,
        // and before start(), which reads the current id for loading and for IsInfinite().
        TollgateData::setTollgate(10001);
        BlockMng::getEquipLevel();
        if (seeds->thief)
            WavePreload::queueMonster(*seeds->thief);
        start();
        // Endless runs use a fixed factor, where normalStart() takes the tollgate's own.
        hurtFactor = 1;
        MonsterManager::setRandomBoss(seeds->thief);
    });
}

// Queues what the battle needs and hands over to the loading scene. The current tollgate and the
// drops must be set already, since what is loaded here depends on the tollgate.
void start()
{
    load();
    const long long id = TollgateData::getCurrentID();
    Host::get().AnalysisStartLevel(static_cast<int>(id));
    if (!IsInfinite())
        LoadingScene::loadPlist("level" + TollgateData::getMapID() + "/obstacle.plist");
    LoadingScene::loadPlist("ui/CastSkill.plist");
    TowerMng::load();
    // The monsters the waves bring and their skills' effects, read now rather than at each kind's
    // first spawn.
    WavePreload::queue();
    // The battle scene is created at once but stays empty; show() fills it from the loading
    // scene's callback.
    LoadingScene::start(create(), [] { show(); });
    GameData::init();
}

engine::ScenePtr create()
{
    auto scene = engine::Scene::create();
    scene->setName("GameScene");
    // The scene owns this callback, so a strong pointer to itself would keep it from ever being
    // freed.
    std::weak_ptr<engine::Scene> weak = scene;
    scene->setOnExitCallback([weak] {
        // A later battle scene may already be the current one.
        if (mInstance && mInstance != weak.lock())
            return;
        exitHandling();
    });
    // Set on creation rather than in show(), because show() and showGameScene() work on mInstance
    // and give up when it is empty.
    mInstance = scene;
    return scene;
}

// Plays the world's comic if this tollgate has one that is still unseen, and otherwise builds the
// battle at once. With a comic, showGameScene() waits for the end of its animation.
void show()
{
    const long long id = TollgateData::getCurrentID();
    for (size_t i = 0; i < kComics.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        // Entering tollgate 31 matches entry 1 and plays only while mComicPlay[1] is 0; otherwise
        // the loop runs out and the battle is built directly.
        if (kComics[i].tollgate != id || PlayerData::mComicPlay[i] != 0 || !mInstance)
            continue;
        const std::string name = "Level" + std::to_string(n) + "_Comic";
        engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Wujian/" + name + "/" + name + "_Act.ExportJson");
        auto comic = engine::Armature::create(name + "_Act");
        comic->setScale(kComics[i].scale);
        comic->setPosition(Global::centerPoint);
        std::weak_ptr<engine::Armature> weak = comic;
        comic->getAnimation().setMovementEventCallFunc(
            [weak](engine::Armature&, engine::MovementEventType type, const std::string&) {
                if (type != engine::MovementEventType::Complete)
                    return;
                auto self = weak.lock();
                // The battle is assembled beneath the comic, which lies at depth 1000, and the
                // comic is removed only afterwards, so no empty scene shows between them. `self`
                // keeps the armature alive until then.
                showGameScene();
                if (self)
                    self->removeFromParent();
            });
        comic->getAnimation().playWithIndex(0, 0);
        mInstance->addChild(comic, 1000);
        // Marked as seen when the comic starts, not when it ends, so leaving midway does not bring
        // it back.
        PlayerData::setComicPlay(n);
        return;
    }
    showGameScene();
}

// Shared by the first entry and restartGame(). The scheduler is chosen again each time, as a
// restart may follow a change of tollgate, and is initialised only after the choice.
void preparePhase()
{
    clickFlag = 0;
    detail::resetScore();
    changeStatus(GS_Prepare);
    detail::chooseScheduler();
    if (terminalMng)
        terminalMng->init();
    if (WaveDelegate)
        WaveDelegate->init();
    // The level is set before reset(), so the reset already finds this tollgate's value.
    MonsterManager::mHpLevel = TollgateData::getHpLevel();
    MonsterManager::reset();
    // A tollgate without a table row simply gets no new music.
    if (const auto* row = TollgateData::getCurrentCsv())
        CommonFunc::playMusic("music/" + row->MusicID + ".mp3", true);
}

// Needs the HUD from GameBattleMain::create(). restartGame() sets the same two values itself.
void menuInit()
{
    GameBattleMain::setGold(TollgateData::getInitGold());
    GameBattleMain::setScore(0);
}

void countDown()
{
    // The menu stays off during the countdown and comes back once the battle has started, so the
    // player cannot open it in between.
    GameBattleMain::setMenuBtnEnable(false);
    auto ccb = CCBNode::create(CCBResource::Effect::COUNTDOWN);
    ccb->node()->setPosition(Global::mapCenterPoint);
    if (UserInterfaceLayer::mInstance)
        UserInterfaceLayer::mInstance->addChild(ccb->node(), 1000);
    // The callback is held by the running timeline, so it refers to the node weakly; if the node
    // has gone, only its removal is skipped and the battle still starts.
    std::weak_ptr<engine::Node> weak = ccb->node();
    // The running timeline keeps itself alive; the effect is removed when it ends.
    ccb->playAnimation("Default Timeline", [weak] {
        if (auto node = weak.lock())
            node->removeFromParent();
        if (IsInfinite())
            CastleInfinite::playSpwan();
        else if (isCastle())
            CastleBlock::playShowMonster();
        changeStatus(GS_Prepare);
        // A battle left in the middle of a lesson must not start held.
        GuildHelper::restoreBattleSwitches();
        GameBattleMain::startGame();
        GameBattleMain::setMenuBtnEnable(true);
        // Comes last, so a lesson of this tollgate meets a started battle with its menu button
        // already on.
        GuildHelper::GuildTollgate(TollgateData::getCurrentID());
    });
}

// `show` opens the Condition dialog and leaves the start to what follows it; without it the battle
// starts right away.
void onGuildFinish(bool show)
{
    if (show)
        Condition::setVisible(true);
    else
        GameBattleMain::startGame();
}

// Builds a still picture of the map: ground, blocks and arrows, without monsters, towers or HUD.
// It replaces the shared mLayerUnderMain and terminalMng, so it must not be called while a battle
// is using them.
engine::NodePtr getSceneCapture()
{
    load();
    auto preview = engine::Layer::create();
    mLayerUnderMain = engine::Layer::create();
    mLayerUnderMain->setPosition(Global::diffX, Global::diffY);
    // The preview is not the battle scene and never reaches exitHandling(), so it has to hide its
    // own arrows.
    mLayerUnderMain->setOnExitCallback([] { GameMap::hideArrow(); });
    BlockMng::create();
    UserInterfaceLayer::create();
    GameMap::create();
    // The path count comes from the map, so GameMap::create() must run first.
    terminalMng = TerminalMng::create(GameMap::getPathCount());
    detail::chooseScheduler();
    terminalMng->init();
    if (WaveDelegate)
        WaveDelegate->init();
    if (BackgroundLayer::mInstance && GameMap::mInstance) {
        BackgroundLayer::mInstance->addChild(GameMap::mInstance, 1);
        GameMap::mInstance->setPosition(Global::diffX, Global::diffY);
    }
    if (BlockMng::mInstance)
        mLayerUnderMain->addChild(BlockMng::mInstance, Global::UNDER_ZORDER_BLOCK);
    GameMap::showArrow();
    detail::applyEliteTint(preview);
    if (BackgroundLayer::mInstance)
        preview->addChild(BackgroundLayer::mInstance, -2);
    preview->addChild(mLayerUnderMain);
    // The preview takes no input.
    auto shield = engine::Layer::create();
    auto listener = engine::EventListenerTouchOneByOne::create();
    // The listener accepts each touch and swallows it, so nothing below receives it. Being at
    // depth 1, the shield lies above the background and the map, which makes it first in line.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch&) { return true; };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, shield.get());
    preview->addChild(shield, 1);
    return preview;
}

}  // namespace GameScene

void showGameScene()
{
    using namespace GameScene;
    // The local pointer keeps the scene alive during the assembly. It is empty if the scene was
    // left before loading or the comic ended, and then nothing is built.
    auto scene = mInstance;
    if (!scene)
        return;
    detail::linkBattleGold();
    const float dx = Global::diffX, dy = Global::diffY;
    mLayerUnderMain = engine::Layer::create();
    mLayerUnderMain->setPosition(dx, dy);
    auto bullets = BulletLayer::create();
    // The bullets go into mLayerUnderMain, which stands at (dx, dy); the negative position cancels
    // this, so their layer begins at the screen's corner. The HUD in mLayerTopMain does the same.
    bullets->setPosition(-dx, -dy);
    auto ui = UserInterfaceLayer::create();
    BlockMng::create();
    const auto map = GameMap::create();
    // A bad map is only logged here, because the entry functions have already refused an unusable
    // file before loading.
    if (!map.ok())
        engine::logError("GameScene: " + map.message);
    terminalMng = TerminalMng::create(GameMap::getPathCount());
    MonsterDisplayInit(mLayerUnderMain);
    MonsterManager::init();
    mLayerTopMain = engine::Layer::create();
    mLayerTopMain->setPosition(dx, dy);
    auto hud = GameBattleMain::create();
    hud->setPosition(-dx, -dy);
    Global::createTargetEff();
    auto towers = TowerMng::create();
    mLayerTool = ToolManager::create();
    Mission::create();
    // Must follow the creation of terminalMng, the HUD and the monster manager, since it
    // initialises or resets them.
    preparePhase();
    menuInit();

    scene->addChild(GuildHelper::create(), 100);
    if (BackgroundLayer::mInstance)
        scene->addChild(BackgroundLayer::mInstance, -2);
    scene->addChild(mLayerUnderMain, 0);
    scene->addChild(mLayerTopMain, 2);
    // Needs both the scene and mLayerUnderMain. In the scene the tint lands at depth -1, between
    // the background at -2 and the battlefield at 0.
    detail::applyEliteTint(scene);
    if (BackgroundLayer::mInstance && GameMap::mInstance) {
        BackgroundLayer::mInstance->addChild(GameMap::mInstance, 1);
        GameMap::mInstance->setPosition(dx, dy);
    }
    if (BlockMng::mInstance)
        mLayerUnderMain->addChild(BlockMng::mInstance, Global::UNDER_ZORDER_BLOCK);
    if (MonsterManager::mLayer)
        mLayerUnderMain->addChild(MonsterManager::mLayer, Global::UNDER_ZORDER_MONSTER);
    if (towers)
        mLayerUnderMain->addChild(towers, Global::UNDER_ZORDER_TOWER);
    mLayerUnderMain->addChild(mLayerTool, Global::UNDER_ZORDER_TOOL);
    mLayerUnderMain->addChild(bullets, 1000);
    mLayerUnderMain->addChild(SkillLayer::create(), 1100);
    mLayerTopMain->addChild(EggGameLayer::create(), 1);
    mLayerTopMain->addChild(hud, 3);
    if (auto items = KillBonusItemFactor::create())
        mLayerTopMain->addChild(items, 10);
    // Depth 100 puts the interface over the HUD at 3 and the items at 10. The guide, at 100 in the
    // scene itself, lies above this whole layer, which stands at 2.
    mLayerTopMain->addChild(ui, 100);
    mLayerUnderMain->addChild(TouchLayer::create(), -1);
    TowerSell::create();
    SerialKill::init();
    SerialKillBonus::init();
    GameMap::showArrow();
    DieCountDown::beginDieCountDown();
    TowerSelect::create();
    Global::showCanSelectGrid();
    Condition::create();
    // Leaving the app pauses the battle as the pause menu would; pause() does nothing when the
    // status does not allow it. exitHandling() removes the callback under the same name.
    NativeHandler::setEnterBackgroundCallback("GameScene", [] { GameScene::pause(); });
}
