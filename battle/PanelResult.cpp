// The result panel: outcome, score and the two exits.
#include "battle/PanelResult.hpp"

#include "battle/GameScene.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "engine/Audio.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"

#include <string>

namespace PanelResult {
namespace {

void open(const engine::NodePtr& parent, Kind kind, std::optional<Result> result, const engine::Json& dropList, long long score)
{
    if (!parent)
        return;
    if (mInstance)
        mInstance->removeFromParent();
    mKind = kind;
    mResult = result;
    mDropList = dropList;
    mScore = score;
    const float s = Global::scaleFactor;
    auto panel = engine::LayerColor::create({250, 231, 190, 245}, 520.f * s, 560.f * s);
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(Global::mapCenterPoint);
    const std::string outcome = !result ? "Endless" : (result->win ? "Win" : "Lose");
    auto title = engine::Label::create(outcome, {}, 48.f * s);
    title->setName("outcome");
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(260.f * s, 470.f * s);
    title->setColor({96, 56, 30});
    panel->addChild(title);
    auto scoreLabel = engine::Label::create(std::to_string(GameScene::getCurrScore()), {}, 36.f * s);
    scoreLabel->setName("score");
    scoreLabel->setAnchorPoint({0.5f, 0.5f});
    scoreLabel->setPosition(260.f * s, 360.f * s);
    scoreLabel->setColor({96, 56, 30});
    panel->addChild(scoreLabel);
    auto again = engine::ControlButton::create("Again", {}, 32.f * s);
    again->setName("again");
    again->setPosition(150.f * s, 90.f * s);
    again->addHandler(engine::ControlEvent::TouchUpInside, [](engine::ControlButton*, int) { onClickAgain(); });
    panel->addChild(again);
    auto exit = engine::ControlButton::create("Exit", {}, 32.f * s);
    exit->setName("exit");
    exit->setPosition(370.f * s, 90.f * s);
    exit->addHandler(engine::ControlEvent::TouchUpInside, [](engine::ControlButton*, int) { onClickExit(); });
    panel->addChild(exit);
    parent->addChild(panel, 1000);
    mInstance = panel;
    std::weak_ptr<engine::Node> weak = panel;
    panel->setOnExitCallback([weak] {
        if (mInstance == weak.lock())
            mInstance.reset();
    });
}

void close()
{
    if (mInstance) {
        auto panel = mInstance;
        mInstance.reset();
        panel->removeFromParent();
    }
}

}  // namespace

void show(const engine::NodePtr& parent, Result result, const engine::Json& dropList, long long bestScoreBefore)
{
    open(parent, Kind::Normal, result, dropList, bestScoreBefore);
}

void showActivity(const engine::NodePtr& parent, const engine::Json& dropList, Result result)
{
    open(parent, Kind::Activity, result, dropList, 0);
}

void showInfinity(const engine::NodePtr& parent, long long bestScore, const engine::Json& dropList)
{
    open(parent, Kind::Infinity, std::nullopt, dropList, bestScore);
}

void onClickAgain()
{
    engine::Audio::getInstance().playEffect(Global::kButtonSound, false);
    const Kind kind = mKind;
    close();
    switch (kind) {
    case Kind::Normal: GameScene::restartSendMsg(); break;
    case Kind::Activity: GameScene::restartGame(); break;
    case Kind::Infinity: GameScene::restartInfinity(); break;
    }
}

void onClickExit()
{
    engine::Audio::getInstance().playEffect(Global::kButtonSound, false);
    close();
    GameScene::quitGame();
}

void reset()
{
    mInstance.reset();
    mKind = Kind::Normal;
    mResult.reset();
    mDropList = engine::Json();
    mScore = 0;
}

}  // namespace PanelResult
