// The kill streak's stages, bar, count display and what each counted kill feeds.
#include "battle/SerialKill.hpp"

#include "Block/KillBonusItemFactor.hpp"
#include "Monster/MonsterManager.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/GameScene.hpp"
#include "battle/Mission.hpp"
#include "battle/SerialKillDropMgr.hpp"
#include "core/StringUtil.hpp"
#include "data/Tables.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/ProgressTimer.hpp"
#include "guide/GuildHelper.hpp"

#include <algorithm>

namespace SerialKill {
namespace {

constexpr const char* kTick = "serialKillTick";

void showOutlet(const char* name, bool visible)
{
    if (GameBattleMain::mCCB)
        if (auto node = GameBattleMain::mCCB->outlet(name))
            node->setVisible(visible);
}

// Refreshes what depends on `stage`, so it must follow every change of it. A stage past the
// table's end steps back by one, which keeps the last row in force.
void loadStage()
{
    if (!Global::SerialKillCsv.find(stage) && stage > 1)
        --stage;
    csv = Global::SerialKillCsv.share(stage);
    judgeTime = csv && csv->Time > 0 ? csv->Time : 10;
    // A full bar of 100 lasts judgeTime seconds at ten ticks a second: with a Time of 5 each tick
    // takes 2, so 50 ticks empty it.
    decreaseNumber = 10 / judgeTime;
    bonues = csv ? csv->Bonues : 1;
}

void streakOver()
{
    stage = 1;
    loadStage();
    mKillCount = 0;
    SerialKillDropMgr::reset();
}

// While showBonusFlag is set, the count is neither drawn nor passed to spawnRandBoss;
// showKillNumber() later hands over only the count that stands by then.
void showCount()
{
    if (showBonusFlag)
        return;
    MonsterManager::spawnRandBoss(mKillCount);
    GameBattleMain::drawKillNumber(mKillCount);
}

void startTick() { GameBattleMain::startTicker(sprite, kTick, 0.1f, [] { tick(); }); }

}  // namespace

void init()
{
    showOutlet("KillNode", false);
    stage = 1;
    loadStage();
    mKillCount = 0;
    barCount = 0;
    serialStage = static_cast<int>(Global::SerialKillCsv.size());
    showBonusFlag = false;
    bar.reset();
    // The old ticker node goes before startTick() so that two tickers never drain the bar at once.
    if (sprite)
        sprite->removeFromParent();
    sprite.reset();
    startTick();
    if (auto holder = GameBattleMain::mCCB ? GameBattleMain::mCCB->outlet("KillBarNode") : nullptr) {
        holder->removeAllChildren();
        if (auto widget = engine::LayoutReader::loadWidget("UI/KillBar/KillBar.ExportJson")) {
            holder->addChild(widget);
            // Stays null when the layout or its tag 1 node is not a progress timer, hence the
            // checks before each use.
            bar = std::dynamic_pointer_cast<engine::ProgressTimer>(engine::findNodeByTag(widget, 1));
        }
    }
    if (bar)
        bar->setPercentage(0);
    SerialKillDropMgr::init();
    KillBonusItemFactor::clear();
}

void tick()
{
    if (!GameScene::isPlaying())
        return;
    barCount -= decreaseNumber;
    // With no streak running this branch is taken on every tick, so streakOver() must bear
    // repeating; the zero below stops the count from sinking further under 0.
    if (barCount <= 1e-9) {
        showOutlet("KillNode", false);
        streakOver();
        barCount = 0;
    }
    if (bar)
        bar->setPercentage(static_cast<float>(barCount));
}

void reset()
{
    showOutlet("KillNode", false);
    streakOver();
    // After clear() there is no ticker left; a running one is kept.
    if (!sprite)
        startTick();
}

void clear()
{
    if (sprite)
        sprite->removeFromParent();
    sprite.reset();
    showBonusFlag = false;
    streakOver();
    showOutlet("KillNode", false);
    KillBonusItemFactor::clear();
}

void killMonsterJudge()
{
    showOutlet("KillNode", true);
    if (!showBonusFlag)
        showOutlet("KillTitle", true);
    ++mKillCount;
    if (mKillCount >= 3)
        GuildHelper::sendGuildMessage("GuildShowKnowInfo");
    mKillCount = std::min(mKillCount, 9999);
    // Each kill refills the whole bar, however little was left.
    barCount = 100;
    showCount();
    Mission::judgeSerialKillComplete();
    GameData::setSerialKillNumber(mKillCount);
    SerialKillDropMgr::addKillMonster();
    // The row is looked up afresh: a reload of the tables (a new login) replaces the rows.
    const auto* row = Global::SerialKillCsv.find(stage);
    if (stage <= serialStage && row && mKillCount >= row->MonsterNumber) {
        // The threshold came from the old stage's row, but the bonus shown and the new drain rate
        // come from the row loaded here. One kill climbs one stage at most.
        ++stage;
        loadStage();
        GameBattleMain::showSerialKillBonus(string::fromNumber(bonues));
    }
}

void showKillNumber()
{
    // A streak that ended meanwhile has nothing to show.
    if (mKillCount == 0)
        return;
    showCount();
}

}  // namespace SerialKill
