// The fever gauge: charges, the animated fill, the drain, the towers' fever and chain lightning.
#include "battle/Fever.hpp"

#include "Block/BlockMng.hpp"
#include "Monster/Monster.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/TowerHost.hpp"
#include "Tower/TowerMng.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/GameScene.hpp"
#include "battle/Mission.hpp"
#include "battle/SerialKillBonus.hpp"
#include "core/BattleHelpers.hpp"
#include "core/CCBResource.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Random.hpp"
#include "guide/GuildHelper.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace Fever {
namespace {

constexpr const char* kDrain = "feverDrain";
constexpr const char* kFill = "feverFill";
constexpr int kPulseTag = 7301;
constexpr double kCharge = 100;

// The one effect showing the gauge's state (charge ready or fever running), and the fill front.
engine::ArmaturePtr currentEffect;
engine::ArmaturePtr fillFront;
int fillStepsLeft = 0;

}  // namespace

const Global::globalCsvRecord* getCsv() { return Global::globalCsv.find(1); }

namespace {

void playSound(const char* path) { engine::Audio::getInstance().playEffect(path, false); }

engine::NodePtr effectHolder() { return main ? main->outlet("FeverEffect1") : nullptr; }

// An armature of the gauge's effects ("Eff/UI/<name>/<name>.ExportJson").
engine::ArmaturePtr makeEffect(const std::string& name)
{
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/" + name + "/" + name + ".ExportJson");
    return engine::Armature::create(name);
}

// Plays a movement once in a parent and removes the effect at its first movement event (or its
// first one other than a start); `onFirst` runs then.
void playOnce(const engine::NodePtr& parent, const std::string& name, const std::string& movement, int z,
              bool skipStart, engine::Vec2 at = {}, std::function<void()> onFirst = {})
{
    if (!parent)
        return;
    auto effect = makeEffect(name);
    effect->setPosition(at);
    std::weak_ptr<engine::Armature> weak = effect;
    effect->getAnimation().setMovementEventCallFunc(
        [weak, skipStart, onFirst, done = std::make_shared<bool>(false)](engine::Armature&, engine::MovementEventType type,
                                                                          const std::string&) {
            if (*done || (skipStart && type == engine::MovementEventType::Start))
                return;
            *done = true;
            if (onFirst)
                onFirst();
            if (auto e = weak.lock())
                e->removeFromParent();
        });
    parent->addChild(effect, z);
    if (movement.empty())
        effect->getAnimation().playWithIndex(0);
    else
        effect->getAnimation().play(movement);
}

void removeCurrentEffect()
{
    if (currentEffect)
        currentEffect->removeFromParent();
    currentEffect.reset();
}

void showStateEffect(const std::string& name)
{
    auto holder = effectHolder();
    if (!holder)
        return;
    currentEffect = makeEffect(name);
    holder->addChild(currentEffect);
    currentEffect->getAnimation().playWithIndex(0);
}

engine::NodePtr circle() { return main ? main->outlet("FeverCircle") : nullptr; }

void stopPulse()
{
    if (auto c = circle()) {
        c->stopActionByTag(kPulseTag);
        c->setScale(1);
    }
}

// The charge-ready effect and the button's pulse.
void showReady()
{
    if (readyMark)
        return;
    if (!currentEffect)
        showStateEffect("eff_ui_fever");
    if (auto c = circle()) {
        auto pulse = engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 1.f)}));
        pulse->setTag(kPulseTag);
        c->runAction(pulse);
    }
    readyMark = true;
}

void drawBars()
{
    const BarState state = barsFor(mNumber);
    for (int i = 0; i < 3; ++i) {
        auto& bar = bars[static_cast<size_t>(i)];
        if (!bar)
            continue;
        if (i < state.full) {
            bar->setVisible(true);
            bar->setPercentage(100);
        } else if (i == state.full) {
            bar->setVisible(true);
            bar->setPercentage(static_cast<float>(state.percent));
        } else {
            bar->setVisible(false);
            bar->setPercentage(0);
        }
    }
}

void updateCharges()
{
    int c = charges(mNumber);
    if (c > 3) {
        c = 3;
        mNumber = 3 * kCharge;
    }
    if (flag)
        c = std::min(3, charges(mNumber - (amountToDrain - drained)));
    if (number < c) {
        number = c;
        setFeverNumber(number, true);
        showReady();
        GuildHelper::sendGuildMessage("GuildMessageFeverUp");
    }
}

void towersFever(bool on)
{
    for (auto n = TowerMng::towers.first(); n; n = n->mNext) {
        const auto& tower = n->mValue;
        if (!tower)
            continue;
        if (on) {
            tower->increaseSpeedByPer(speed);
            tower->feverPlayScale(static_cast<float>(scale));
            tower->feverPlayEffect();
        } else {
            tower->decreaseSpeedByPer(speed);
            tower->feverPlayScale(1.f);
            tower->feverRemoveEffect();
        }
    }
}

void endFever()
{
    mNumber += drained - amountToDrain;
    if (root)
        root->unschedule(kDrain);
    removeCurrentEffect();
    scale = 1;
    towersFever(false);
    speed = 0;
    flag = false;
    readyMark = false;
    drained = 0;
    amountToDrain = 0;
    SerialKillBonus::feverTimeEnd();
    if (number > 0)
        showReady();
}

void drainTick(float dt)
{
    if (!GameScene::isPlaying())
        return;
    if (bounusTime > 0) {
        bounusTime -= dt;
        drawBars();
        return;
    }
    mNumber -= decrease;
    drained += decrease;
    // A charge is 120 ticks of a sixth of a hundredth: allow for the sum's rounding.
    if (drained >= amountToDrain - 1e-9)
        endFever();
    drawBars();
}

void startFever()
{
    if (flag) {
        playSound("music/Vimblebar_1.mp3");
        return;
    }
    if (root)
        root->schedule([](float dt) { drainTick(dt); }, kDrain, 0.05f);
    stopPulse();
    flag = true;
    const auto* row = getCsv();
    speed = row ? row->FeverSpeed : 0;
    scale = 1.15;
    towersFever(true);
    drained = 0;
    playSound("sound/sound_fever_down.mp3");
}

void stopFill()
{
    if (root)
        root->unschedule(kFill);
    if (fillFront)
        fillFront->removeFromParent();
    fillFront.reset();
    fillStepsLeft = 0;
}

// The animated fill: 15 steps of a fixed share every 0.02 s, taking over a running one.
void animatedFill(double amount)
{
    pendingFill += amount;
    const double step = pendingFill / 15;
    if (root)
        root->unschedule(kFill);
    if (!fillFront)
        if (auto holder = effectHolder()) {
            fillFront = makeEffect("eff_ui_fever_Forward");
            holder->addChild(fillFront);
            fillFront->getAnimation().playWithIndex(0);
        }
    fillStepsLeft = 15;
    auto tick = [step](float) {
        mNumber += step;
        updateCharges();
        pendingFill -= step;
        if (fillFront && bars[0]) {
            const float width = bars[0]->getContentSize().width;
            fillFront->setPositionX(width * static_cast<float>(barsFor(mNumber).percent) / 100.f - width / 2);
        }
        drawBars();
        if (--fillStepsLeft <= 0)
            stopFill();
    };
    if (root) {
        root->schedule(tick, kFill, 0.02f);
    } else {
        for (int i = 0; i < 15; ++i)
            tick(0);
    }
}

// A target of a bolt: a live monster the towers' normal attacks can reach.
bool boltTarget(const MonsterPtr& m)
{
    return m && m->isAlive() && !m->mDeleted && TowerMng::judgeMonsterTypeAttack(m->UUID, 1, 0);
}

// The tower of a chain, if it still stands when a bolt ends.
MonsterAttacker attackerOf(TowerHost* tower, const std::string& id)
{
    for (auto n = TowerMng::towers.first(); n; n = n->mNext)
        if (n->mValue.get() == tower)
            return {tower, id};
    return {nullptr, id};
}

// Draws a bolt from a point (map space) to another; `onEnd` runs when its effect finishes.
void bolt(engine::Vec2 from, engine::Vec2 to, std::function<void()> onEnd)
{
    const auto* row = getCsv();
    auto layer = BulletLayer::mInstance;
    if (!row || !layer) {
        onEnd();
        return;
    }
    auto holder = engine::Node::create();
    holder->setPosition({from.x + Global::diffX, from.y + Global::diffY});
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/Battle/" + row->ShinyEffect + "/" +
                                                                   row->ShinyEffect + ".ExportJson");
    auto effect = engine::Armature::create(row->ShinyEffect);
    effect->setAnchorPoint({0.5f, 0.f});
    effect->setRotation(static_cast<float>(Global::countAngleForUp(from, to)));
    effect->setScaleY(from.distance(to) / Global::gridWidth);
    std::weak_ptr<engine::Node> weakHolder = holder;
    effect->getAnimation().setMovementEventCallFunc(
        [weakHolder, onEnd, done = std::make_shared<bool>(false)](engine::Armature&, engine::MovementEventType type,
                                                                   const std::string&) {
            if (*done || type == engine::MovementEventType::Start)
                return;
            *done = true;
            if (auto h = weakHolder.lock())
                BulletLayer::removeChild(h);
            onEnd();
        });
    holder->addChild(effect);
    BulletLayer::addChild(holder);
    effect->getAnimation().playWithIndex(0);
}

struct MonsterChain {
    std::set<int> struck;
    TowerHost* tower = nullptr;
    std::string towerID;
    double damage = 0;
    std::string hit;
    int jumpsLeft = 0;
};

void jumpMonster(const std::shared_ptr<MonsterChain>& chain, engine::Vec2 from)
{
    if (chain->jumpsLeft <= 0)
        return;
    --chain->jumpsLeft;
    const float reach = 3.f * Global::gridWidth;
    MonsterPtr next;
    for (const auto& [id, other] : MonsterManager::mAllMonsters)
        if (!chain->struck.count(id) && boltTarget(other) && other->getDisplayPosition().distance(from) <= reach) {
            next = other;
            break;
        }
    if (!next)
        return;
    chain->struck.insert(next->UUID);
    std::weak_ptr<Monster> weak = next;
    bolt(from, next->getDisplayPosition(), [chain, weak] {
        auto target = weak.lock();
        if (!boltTarget(target))
            return;
        jumpMonster(chain, target->getDisplayPosition());
        (void)target->beAttackByHurt(attackerOf(chain->tower, chain->towerID), 1, chain->damage, chain->hit);
    });
}

void jumpBlock(const std::shared_ptr<std::vector<BlockPtr>>& chain, TowerHost* tower, double damage,
               const std::string& hit, int jumpsLeft, engine::Vec2 from)
{
    if (jumpsLeft <= 0)
        return;
    const float reach = 3.f * Global::gridWidth;
    BlockPtr next;
    for (auto n = BlockMng::blockList.first(); n && !next; n = n->mNext)
        if (n->mValue && std::find(chain->begin(), chain->end(), n->mValue) == chain->end() &&
            BlockMng::judgeBlockDis(from, reach, n->mValue))
            next = n->mValue;
    if (!next)
        return;
    chain->push_back(next);
    const engine::Vec2 at = next->getPosition();
    bolt(from, at, [chain, next, tower, damage, hit, jumpsLeft, at] {
        jumpBlock(chain, tower, damage, hit, jumpsLeft - 1, at);
        if (BlockMng::blockExist(next))
            (void)BlockMng::attackBlock(next, damage, 2, hit, tower);
    });
}

}  // namespace

std::string getEffectName()
{
    const auto* row = getCsv();
    return row ? row->TowerEffect : std::string();
}

int charges(double value) { return static_cast<int>(std::ceil(value / kCharge)) - 1; }

BarState barsFor(double value)
{
    // An empty gauge and exact multiples of a charge draw the bars they hold, not one more.
    const int full = std::clamp(charges(value), 0, 3);
    if (full >= 3)
        return {3, 100};
    return {full, std::clamp(value - kCharge * full, 0.0, kCharge)};
}

void create()
{
    if (root) {
        root->unscheduleAllCallbacks();
        root->removeFromParent();
    }
    root.reset();
    main.reset();
    bars.fill(nullptr);
    currentEffect.reset();
    fillFront.reset();
    root = engine::Node::create();
    std::weak_ptr<engine::Node> weak = root;
    root->setOnExitCallback([weak] {
        if (root != weak.lock())
            return;
        if (root) {
            root->unschedule(kDrain);
            root->unschedule(kFill);
        }
        bars.fill(nullptr);
        flag = false;
        readyMark = false;
        number = 0;
        amountToDrain = 0;
        mNumber = 0;
        bounusTime = 0;
        root.reset();
    });
    main = CCBNode::create(CCBResource::UI::FEVER);
    if (main) {
        root->addChild(main->node());
        if (auto holder = main->outlet("FeverNode"))
            if (auto widget = engine::LayoutReader::loadWidget(CCBResource::UI::FerverBar)) {
                holder->addChild(widget);
                for (int tag = 1; tag <= 3; ++tag)
                    bars[static_cast<size_t>(tag - 1)] =
                        std::dynamic_pointer_cast<engine::ProgressTimer>(engine::findNodeByTag(widget, tag));
            }
    }
    for (size_t i = 0; i < bars.size(); ++i)
        if (bars[i]) {
            bars[i]->setPercentage(0);
            bars[i]->setVisible(i == 0);
        }
    mNumber = 0;
    bounusTime = 0;
    speed = 0;
    scale = 1;
    number = 0;
    amountToDrain = 0;
    drained = 0;
    pendingFill = 0;
    const auto* row = getCsv();
    maxNumber = row && row->FeverMaxNumber > 0 ? row->FeverMaxNumber : 300;
    decrease = kCharge * 0.05 / (row && row->FeverLastTime > 0 ? row->FeverLastTime : 6);
    flag = false;
    readyMark = false;
    setFeverNumber(0, false);
    root->setScale(1);
    if (GameBattleMain::mCCB)
        if (auto slot = GameBattleMain::mCCB->outlet("FeverNode"))
            slot->addChild(root);
}

void reset()
{
    flag = false;
    setFeverNumber(0, false);
    speed = 0;
    scale = 1;
    readyMark = false;
    number = 0;
    amountToDrain = 0;
    drained = 0;
    for (auto& bar : bars)
        if (bar)
            bar->setPercentage(0);
    mNumber = 0;
    bounusTime = 0;
    stopFill();
    pendingFill = 0;
    stopPulse();
    removeCurrentEffect();
    if (root)
        root->unschedule(kDrain);
}

void increase(double amount)
{
    if (number >= 3 || flag)
        return;
    mNumber += amount;
    updateCharges();
    drawBars();
}

void inscreaseByNextWave(double percent)
{
    if (number >= 3)
        return;
    const auto* row = getCsv();
    const double amount = (row ? row->FeverNextWave : 0) * percent / 100.0;
    auto fill = [amount] {
        playSound("music/Vimbleincrease.mp3");
        animatedFill(amount);
    };
    auto hud = GameBattleMain::mCCB;
    auto marker = hud ? hud->outlet("NormalDisableNode") : nullptr;
    if (!marker || !marker->getParent()) {
        fill();
        return;
    }
    playOnce(marker->getParent()->shared_from_this(), "eff_ui_fever_botton01", "", 0, false, marker->getPosition(), fill);
    if (auto c = circle())
        if (auto parent = c->getParent())
            playOnce(parent->shared_from_this(), "eff_ui_fever_botton02", "", 0, false, c->getPosition());
}

void inscreaseByValue(double amount)
{
    if (number >= 3)
        return;
    playSound("music/Vimbleincrease.mp3");
    animatedFill(amount);
}

void clickFeverButton()
{
    if (number < 1)
        return;
    if (currentEffect) {
        removeCurrentEffect();
        showStateEffect("eff_ui_fever_Prompt");
    }
    startFever();
    playOnce(effectHolder(), "eff_ui_fever_BeanFire", std::to_string(number), 100, false);
    --number;
    amountToDrain += kCharge;
    setFeverNumber(number, false);
    Mission::judgeFeverUseComplete();
    GameData::addFeverUse();
    GuildHelper::sendGuildMessage("GuildMessageFeverClick");
}

void addFeverBonusTime(double seconds)
{
    if (!(seconds > 0))
        return;
    removeCurrentEffect();
    showStateEffect("eff_ui_fever_Prompt");
    startFever();
    playOnce(effectHolder(), "eff_ui_fever_BeanFire", std::to_string(number > 0 ? number : 1), 100, false);
    bounusTime += seconds;
    setFeverNumber(number, false);
}

void setFeverNumber(int count, bool animate)
{
    if (main)
        for (int i = 1; i <= 3; ++i)
            if (auto lamp = main->outlet("FeverPoint" + std::to_string(i)))
                lamp->setVisible(i <= count);
    if (count != 0 && animate)
        playOnce(effectHolder(), "eff_ui_fever_Accumulation", std::to_string(count), 100, true);
}

void monsterRunOut()
{
    if (flag) {
        scale = 1;
        towersFever(false);
        speed = 0;
    }
    const int kept = number;
    reset();
    number = kept;
    setFeverNumber(number, false);
}

void thunderAttack(Monster& monster, TowerHost& tower, double damage)
{
    const auto* row = getCsv();
    if (speed == 0 || !row || engine::Random::nextReal() > row->ShinyPercent)
        return;
    auto chain = std::make_shared<MonsterChain>();
    chain->tower = &tower;
    chain->towerID = tower.getHostTowerID();
    chain->damage = damage * row->ShinyDamge;
    chain->hit = row->HitEffect;
    chain->jumpsLeft = row->ShinyNumbers - 1;
    chain->struck.insert(monster.UUID);
    const engine::Vec2 from = monster.getDisplayPosition();
    if (monster.mHp > 0)
        (void)monster.beAttackByHurt(attackerOf(&tower, chain->towerID), 1, chain->damage, chain->hit);
    jumpMonster(chain, from);
}

void thunderAttackBlock(const BlockPtr& block, TowerHost* tower, double damage)
{
    const auto* row = getCsv();
    if (!block || speed == 0 || !row || engine::Random::nextReal() > row->ShinyPercent)
        return;
    auto chain = std::make_shared<std::vector<BlockPtr>>(1, block);
    jumpBlock(chain, tower, damage * row->ShinyDamge, row->HitEffect, row->ShinyNumbers - 1, block->getPosition());
}

}  // namespace Fever
