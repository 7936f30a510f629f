// The arena scene, the fight switch and the report's delay; and the whole battle fought unwatched.
#include "PVP/PVPControl.hpp"

#include "Block/BlockMng.hpp"
#include "PVP/PVPData.hpp"
#include "PVP/PVPEffectLayer.hpp"
#include "PVP/PVPGameUI.hpp"
#include "PVP/PVPLoading.hpp"
#include "PVP/PVPPlayerMng.hpp"
#include "battle/BackgroundLayer.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/Control.hpp"
#include "battle/GameScene.hpp"
#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"
#include "core/Global.hpp"
#include "engine/Actions.hpp"
#include "engine/Director.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

namespace PVPControl {
namespace {

constexpr int kReportTag = 7103;

}  // namespace

engine::ScenePtr createScene(std::vector<std::function<void()>>* steps, ArenaAudience audience)
{
    scene = engine::Scene::create();
    buildError.clear();
    counter = 1;
    std::vector<std::function<void()>> queue;
    queue.push_back([] { create(); });
    for (int i = 0; i < 10; ++i)
        queue.push_back([audience] { createPVPPlayerAndEnemy(audience); });
    // The head-up display reads the side totals once every army stands.
    queue.push_back([] { PVPGameUI::resetHpBar(); });
    if (steps) {
        *steps = std::move(queue);
    } else {
        for (auto& step : queue)
            PVPLoading::addFunc(std::move(step));
    }
    return scene;
}

void create()
{
    state = READY;
    readyLords.clear();
    // The fight draws from the battle's seed from its first build step on, whatever the loading
    // drew since the record was made (its tip), so a replay and the server's own fight agree.
    if (PVPData::seed != 0)
        engine::Random::seed(PVPData::seed);
    if (!scene)
        scene = engine::Scene::create();
    BlockMng::create();
    scene->addChild(BlockMng::mInstance, -2);
    // A background left on an earlier scene goes with it; this scene gets its own.
    if (BackgroundLayer::mInstance && BackgroundLayer::mInstance->getParent())
        BackgroundLayer::mInstance->removeFromParent();
    BackgroundLayer::createPVPMap();
    if (BackgroundLayer::mInstance)
        scene->addChild(BackgroundLayer::mInstance, -1);
    layer = engine::Layer::create();
    scene->addChild(layer, 0);
    scene->addChild(BulletLayer::create(), 2);
    scene->addChild(PVPEffectLayer::create(), 3);
    // A fight run offline (the server's, the bench's) has no one to show a display to.
    if (!PVPData::offline)
        scene->addChild(PVPGameUI::create(), 100);
    PVPPlayerMng::create();
    PVPEnemyMng::create();
    Control::create(layer);
    engine::Node* self = layer.get();
    layer->setOnExitCallback([self] {
        if (layer.get() == self)
            onExit();
    });
}

engine::Vec2 armyPoint(int side, int army)
{
    // Lords in a column a side, army 1 at the top; soldiers stand behind them towards the edge.
    const float x = side == 1 ? 0.3125f : 0.6875f;
    const float y = 0.8125f - 0.125f * static_cast<float>(army - 1);
    return {Global::winSize.width * x, Global::winSize.height * y};
}

void createPVPPlayerAndEnemy(ArenaAudience audience)
{
    if (!layer || counter > 10)
        return;
    const int n = counter++;
    std::string error;
    const int side = n <= 5 ? 1 : 2, army = n <= 5 ? n : n - 5;
    // The display's marks stand where an unwatched fight places its armies.
    const auto mark = PVPGameUI::getPointByName((side == 1 ? "Player" : "Other") + std::to_string(army));
    const auto point = mark.value_or(armyPoint(side, army));
    const bool ok = side == 1 ? PVPPlayerMng::createPlayer(layer, army, point, audience, &error)
                              : PVPEnemyMng::createEnemy(layer, army, point, audience, &error);
    if (!ok && buildError.empty())
        buildError = error.empty() ? "army " + std::to_string(n) + " cannot be built" : error;
}

void countDown(const engine::NodePtr& node)
{
    // From here the fight's time goes in whole steps, two a frame at double speed.
    engine::Director::getInstance().setFixedStep(kStep);
    if (!node)
        return;
    auto ccb = CCBNode::create(CCBResource::Effect::COUNTDOWN);
    ccb->node()->setPosition(Global::centerPoint);
    node->addChild(ccb->node(), 1000);
    std::weak_ptr<engine::Node> weak = ccb->node();
    const bool played = ccb->playAnimation("Default Timeline", [weak] {
        if (auto shown = weak.lock())
            shown->removeFromParent();
        beginFight();
    });
    if (!played) {
        ccb->node()->removeFromParent();
        beginFight();
    }
}

void beginFight()
{
    GameScene::setStatus(GameScene::GS_Start);
    for (auto* registry : {&PVPEnemyMng::mInstance, &PVPPlayerMng::mInstance}) {
        const auto armies = registry->armyData;
        for (const auto& [army, units] : armies)
            for (const auto& [id, unit] : units)
                unit->beginFight();
    }
    state = START;
    // A side that fields nobody (every army fell in earlier stages) has lost before a blow.
    if (PVPPlayerMng::mInstance.maxNumber <= 0)
        result(false);
    else if (PVPEnemyMng::mInstance.maxNumber <= 0)
        result(true);
}

bool isStart() { return state == START; }

void lordReady(int side, int army) { readyLords.emplace_back(side, army); }

void result(bool win)
{
    if (layer)
        layer->stopActionByTag(kReportTag);
    PVPData::setWinFlag(win);
    GameScene::changeStatus(GameScene::GS_Over);
    state = READY;
    if (layer) {
        auto report = engine::Sequence::create(
            {engine::DelayTime::create(kReportDelay), engine::CallFunc::create([] { PVPData::sendMsg(); })});
        report->setTag(kReportTag);
        layer->runAction(report);
    }
    for (auto* registry : {&PVPPlayerMng::mInstance, &PVPEnemyMng::mInstance}) {
        const auto armies = registry->armyData;
        for (const auto& [army, units] : armies)
            for (const auto& [id, unit] : units)
                unit->endFight();
    }
}

void onExit()
{
    state = READY;
    engine::Director::getInstance().setFixedStep(0.f);
    PVPEnemyMng::clear();
    PVPPlayerMng::clear();
    layer.reset();
}

Outcome simulate(const engine::Json& self, const engine::Json& enemy, int mode, const engine::Json& coe,
                 uint64_t seed, double limitSeconds, std::optional<bool> first)
{
    Outcome out;
    PVPData::offline = true;
    if (!PVPData::create(self, enemy, mode, coe, seed, &out.error))
        return out;
    if (first)
        PVPData::firstFlag = *first;
    std::vector<std::function<void()>> steps;
    auto battle = createScene(&steps, ArenaAudience::Nobody);
    for (auto& step : steps)
        step();
    if (!buildError.empty()) {
        out.error = buildError;
        return out;
    }
    auto& director = engine::Director::getInstance();
    if (director.getRunningScene())
        director.replaceScene(battle);
    else
        director.runWithScene(battle);
    director.tick(0);
    // The countdown the player sees, so every unit stands as it does when a live fight begins.
    countDown(battle);
    for (double waited = 0; state != START && !PVPData::reported && waited < 60; waited += kStep)
        director.tick(kStep);
    double seconds = 0;
    while (!PVPData::reported && seconds < limitSeconds + kReportDelay) {
        director.tick(kStep);
        seconds += kStep;
        ++out.frames;
    }
    out.seconds = seconds;
    out.playerHp = PVPPlayerMng::mInstance.getHp();
    out.enemyHp = PVPEnemyMng::mInstance.getHp();
    out.report = PVPData::getReport();
    out.ok = PVPData::reported;
    if (!out.ok)
        out.error = "the battle was not decided in " + std::to_string(static_cast<long long>(limitSeconds)) + " s";
    return out;
}

bool enter(const engine::Json& answer, int mode, std::string* error)
{
    auto fail = [error](const std::string& why) {
        engine::logError("PVPControl: " + why);
        if (error)
            *error = why;
        return false;
    };
    if (!answer.is_object())
        return fail("the start answer is no record");
    const auto seedValue = answer.value("seed", engine::Json());
    if (!seedValue.is_number_unsigned() && !(seedValue.is_number_integer() && seedValue.get<long long>() >= 0))
        return fail("the start answer has no seed");
    std::string why;
    if (!PVPData::create(answer.value("self", engine::Json()), answer.value("enemy", engine::Json()), mode,
                         answer.value("coe", engine::Json()), seedValue.get<uint64_t>(), &why))
        return fail(why);
    PVPData::offline = false;
    PVPLoading::reset();
    PVPLoading::start(createScene());
    return true;
}

void reset()
{
    if (layer)
        layer->stopAllActions();
    onExit();
    state = READY;
    readyLords.clear();
    scene.reset();
    counter = 1;
    buildError.clear();
    PVPEffectLayer::mInstance.reset();
    PVPGameUI::reset();
    PVPLoading::reset();
}

}  // namespace PVPControl
