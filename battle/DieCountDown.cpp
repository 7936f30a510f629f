// The time-limit clock.
#include "battle/DieCountDown.hpp"

#include "Monster/Fortresses.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameScene.hpp"
#include "battle/Mission.hpp"
#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"
#include "core/Global.hpp"
#include "engine/Audio.hpp"
#include "engine/Label.hpp"

#include <cstdio>

namespace DieCountDown {
namespace {

// Runs a battle's time limit as a one-second timer on a node and shows what is left on the battle
// screen. The start fills `count` from the tollgate data and hangs the timer node under the
// battle. From then on tick lowers `count`, redraws, lets the mission judge the new value and ends
// the battle at zero. `sprite` marks the running timer; removing that node stops the clock.
void drawClock()
{
    if (auto wave = GameBattleMain::label("Wave"))
        wave->setString(clockText(count));
    if (!GameScene::isCastle() || GameScene::IsRunLoop() || GameScene::IsInfinite() || GameScene::IsSpecial())
        return;
    const int minutes = count / 60, seconds = count % 60;
    if (minutes <= 9 && ((minutes == 9 && seconds == 57) || seconds % 20 == 0) && CastleBlock::deleate)
        CastleBlock::deleate->show();
}

}  // namespace

std::string clockText(int seconds)
{
    // Without the clamp, -1 would print as "0:-1", because C++ division and remainder keep the
    // sign.
    if (seconds < 0)
        seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

void beginDieCountDown()
{
    if (!GameScene::IsDieCountDown())
        return;
    auto node = engine::Node::create();
    std::weak_ptr<engine::Node> weak = node;
    node->setOnExitCallback([weak] {
        // The comparison keeps an old node that exits late from wiping the pointer to a newer
        // timer.
        if (sprite == weak.lock())
            sprite.reset();
    });
    count = TollgateData::getTimeout();
    node->schedule([](float) { tick(); }, "dieCountDown", 1.f);
    if (GameBattleMain::mCCB) {
        if (auto icon = GameBattleMain::mCCB->outlet("gameWave"))
            icon->setVisible(false);
        if (auto icon = GameBattleMain::mCCB->outlet("gameClock"))
            icon->setVisible(true);
    }
    drawClock();
    sprite = node;
    if (GameBattleMain::mInstance)
        GameBattleMain::mInstance->addChild(node);
}

void tick()
{
    if (!GameScene::isPlaying())
        return;
    // The count drops before drawing and judging, so both see the new value: 6 becomes 5 and plays
    // the first warning, 1 becomes 0 and loses without a sound.
    --count;
    drawClock();
    Mission::judgeDieCountRemainComplete();
    if (count <= 0)
        GameScene::gameover(false);
    else if (count <= 5)
        engine::Audio::getInstance().playEffect("music/Countdown_S_Hint01.mp3", false);
}

void addCountDown(int seconds, engine::Vec2 position)
{
    if (!GameScene::isStart())
        return;
    if (seconds > 0 && GameScene::mLayerUnderMain) {
        auto effect = CCBNode::create(CCBResource::Effect::TIME);
        if (auto money = effect->outlet<engine::Label>("MoneyTTF"))
            money->setString(std::to_string(seconds));
        auto node = effect->node();
        node->setPosition(position);
        std::weak_ptr<engine::Node> weak = node;
        effect->playAnimation("Default Timeline", [weak] {
            if (auto n = weak.lock())
                n->removeFromParent();
        });
        GameScene::mLayerUnderMain->addChild(node, Global::UNDER_ZORDER_MONSTER_MONEY);
    }
    count += seconds;
    drawClock();
}

void clear()
{
    if (!GameScene::IsDieCountDown() || !sprite)
        return;
    // The local copy keeps the node alive after `sprite` is emptied, until it has left its parent.
    auto node = sprite;
    sprite.reset();
    node->removeFromParent();
}

void reset()
{
    count = 0;
    if (sprite)
        sprite->removeFromParent();
    sprite.reset();
}

}  // namespace DieCountDown
