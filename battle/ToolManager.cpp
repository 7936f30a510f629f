// The battle tools.
#include "battle/ToolManager.hpp"

#include "Monster/Monster.hpp"
#include "Monster/MonsterBuff.hpp"
#include "Monster/MonsterManager.hpp"
#include "account/Backpack.hpp"
#include "account/ServerRequests.hpp"
#include "account/ShopCounts.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/GameScene.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/Dialogs.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/ActionComposite.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Sprite.hpp"
#include "guide/GuildHelper.hpp"
#include "host/Host.hpp"

#include <algorithm>

namespace ToolManager {
namespace {

// Runs the battle tools from button press to cooldown end. A press either goes the free way or
// spends stock; both put a status on the monsters and start a full-screen effect, and only the
// paid way also starts the sweep, the timer and the use record. The tools vector is the shared
// state: a slot is a position in it counted from 1, and count and number hold the cooldown and
// stock left. create must run before the rest, since it makes the layer that carries the timer and
// fills the slots. Purchases pause the battle, and recountAndResume is what starts it again.
constexpr const char* kSlow = "SlowByPercentNoColor";
constexpr const char* kFreeze = "Freeze";
constexpr const char* kTick = "toolCooldown";
// While true, onPress takes the free way and useToolFree works even when the battle is not
// playing.
bool mGuildCanUser = false;

// Slots count from 1, so slot 2 gives tools[1]; 0 or a slot past the end gives null. The pointer
// goes stale once tools grows or is cleared, so use it at once and don't store it.
BattleTool* toolAt(int slot)
{
    if (slot < 1 || static_cast<size_t>(slot) > tools.size())
        return nullptr;
    return &tools[static_cast<size_t>(slot - 1)];
}

std::shared_ptr<engine::ControlButton> slotButton(int slot)
{
    return GameBattleMain::mCCB ? GameBattleMain::mCCB->outlet<engine::ControlButton>("Skill_" + std::to_string(slot))
                                : nullptr;
}

engine::NodePtr cooldownPlace(int slot)
{
    return GameBattleMain::mCCB ? GameBattleMain::mCCB->outlet("Skill" + std::to_string(slot) + "CD") : nullptr;
}

void writeLabel(int slot)
{
    const auto* tool = toolAt(slot);
    if (!tool)
        return;
    if (auto label = GameBattleMain::label("SkillQuantity" + std::to_string(slot)))
        label->setString(diaplayToolNumber(tool->number));
}

// Copies the list first, so that a hit or a status which changes mAllMonsters can't break the
// caller's loop. Null entries are dropped here, which lets callers dereference each item.
std::vector<MonsterPtr> registered()
{
    std::vector<MonsterPtr> all;
    for (const auto& [uuid, monster] : MonsterManager::mAllMonsters)
        if (monster)
            all.push_back(monster);
    return all;
}

void propertyChange(Monster& monster, const std::string& property, double change, double seconds, const std::string& tag,
                    const std::string& effect)
{
    monster.propertyChange(property, change, seconds, tag, effect, 0, "", 3);
}

// Every status of the property goes from every registered monster, whoever gave it.
void clearProperty(const std::string& property)
{
    for (const auto& monster : registered())
        MonsterBuff::clearBuff(*monster, property);
}

// The tag is built from the tool id, for example "ToolDJ003". Only types 9 and 7 do something
// here; a type 5 tool does its work later, in bombBlow, when its animation reaches the right
// frame.
void applyToMonsters(const BattleTool& tool)
{
    const std::string tag = "Tool" + tool.toolID;
    if (tool.type == 9) {
        for (const auto& monster : registered()) {
            timeDownFlag = true;
            propertyChange(*monster, kSlow, tool.toolEff1, tool.toolEff2, tag, tool.debuffEff);
        }
    } else if (tool.type == 7) {
        // The armature of the freeze effect is registered before the loop, so it is known by the
        // time the first monster is given that effect by name.
        if (const auto* effect = Global::MonsterEffectCsv.find(tool.debuffEff))
            engine::ArmatureDataManager::getInstance().addArmatureFileInfo(effect->Path + effect->Name + ".ExportJson");
        for (const auto& monster : registered())
            propertyChange(*monster, kFreeze, -1, tool.toolEff2, tag, tool.debuffEff);
    }
}

// Actions are stopped before the node is detached, so the timed end of a slow-down can't fire
// later. A caller that cuts a slow-down short must therefore clear the status and timeDownFlag
// itself. Calling this with no effect running does no harm.
void removeEffect(BattleTool& tool)
{
    if (tool.allWinEff) {
        tool.allWinEff->stopAllActions();
        if (tool.allWinEff->getParent())
            tool.allWinEff->removeFromParent();
    }
    tool.allWinEff.reset();
}

// Builds the effect, ties its callbacks to the tool and puts it over the battle. A slow-down ends
// by a timer of toolEff2 seconds; other types end when their animation completes.
void playFullScreen(int slot)
{
    auto* tool = toolAt(slot);
    if (!tool)
        return;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(tool->path + tool->winEff + ".ExportJson");
    auto effect = engine::Armature::create(tool->winEff);
    tool->allWinEff = effect;
    const std::string toolId = tool->toolID;
    // The callbacks look the tool up by id instead of keeping the pointer, because tools may be
    // cleared or refilled while the effect still plays.
    auto findTool = [toolId]() -> BattleTool* {
        for (auto& t : tools)
            if (t.toolID == toolId)
                return &t;
        return nullptr;
    };
    // A weak pointer, since the effect owns these callbacks and a strong one would keep it alive
    // through itself.
    std::weak_ptr<engine::Armature> weak = effect;
    if (tool->type == 9) {
        effect->runAction(engine::Sequence::create({
            engine::DelayTime::create(static_cast<float>(tool->toolEff2)),
            engine::CallFunc::create([weak, findTool] {
                auto self = weak.lock();
                if (!self)
                    return;
                clearProperty(kSlow);
                timeDownFlag = false;
                // The tool may have started a newer effect by now. Only if it still holds this one
                // is its entry cleared; otherwise just this node is taken off and the newer one
                // stays.
                if (auto* t = findTool(); t && t->allWinEff == self)
                    removeEffect(*t);
                else if (self->getParent())
                    self->removeFromParent();
            }),
        }));
    }
    const int type = tool->type;
    effect->getAnimation().setMovementEventCallFunc(
        [weak, type, findTool](engine::Armature& a, engine::MovementEventType event, const std::string&) {
            if (event != engine::MovementEventType::Complete)
                return;
            // The slow-down starts "sustain" again at each completion, so it loops until the timed
            // sequence above removes it.
            if (type == 9) {
                a.getAnimation().play("sustain");
                return;
            }
            auto self = weak.lock();
            if (auto* t = findTool(); t && t->allWinEff == self)
                removeEffect(*t);
            else if (self && self->getParent())
                self->removeFromParent();
        });
    effect->getAnimation().setFrameEventCallFunc([type, findTool](engine::Armature&, const std::string& name, int) {
        // The bomb's damage waits for this animation frame, so the blow lands with the picture and
        // not at the press.
        if (name == "onEffect" && type == 5) {
            if (auto* t = findTool())
                bombBlow(*t);
        } else if (name == "onSoundCB") {
            engine::Audio::getInstance().playEffect("music/T_Timeslow.mp3", false);
        }
    });
    effect->getAnimation().playWithIndex(0);
    effect->setPosition(Global::centerPoint);
    // The scale is twice the ratio of the real size to the scaled 640 x 960 design. With a
    // scaleFactor of 1 and a real size of 1280 x 960 it is 4 across and 2 down.
    const float design = 640.f * Global::scaleFactor, designH = 960.f * Global::scaleFactor;
    effect->setScale(2.f * Global::realSize.width / design, 2.f * Global::realSize.height / designH);
    if (GameBattleMain::mInstance)
        GameBattleMain::mInstance->addChild(effect, 2);
}

// Shows the cooldown in the slot: the tool's picture fills over a mask while a second sprite
// slides from the top edge to the bottom in the same time. This is display only; the button
// depends on count, which update lowers.
void showSweep(int slot, const BattleTool& tool)
{
    auto place = cooldownPlace(slot);
    if (!place)
        return;
    // Drops what an earlier sweep left, so two never overlap.
    place->removeAllChildren();
    auto container = engine::Node::create();
    auto mask = engine::Sprite::createWithSpriteFrameName("gamePropsMask_2.png");
    container->addChild(mask, 0);
    auto picture = engine::Sprite::createWithSpriteFrameName(tool.photo);
    auto bar = engine::ProgressTimer::create(picture);
    bar->setType(engine::ProgressTimer::Type::Bar);
    bar->setMidpoint({1, 1});
    bar->setBarChangeRate({0, 1});
    bar->setPercentage(0);
    container->addChild(bar, 1);
    const float cd = static_cast<float>(tool.CD);
    // The scheduled function belongs to the bar, so holding the bar strongly in it would form a
    // cycle that never frees.
    std::weak_ptr<engine::ProgressTimer> weakBar = bar;
    std::weak_ptr<engine::Sprite> weakMask = mask;
    auto elapsed = std::make_shared<float>(0.f);
    bar->schedule(
        [weakBar, weakMask, elapsed, cd](float dt) {
            auto b = weakBar.lock();
            if (!b)
                return;
            *elapsed += dt;
            // With a cd of 20 and 5 seconds elapsed this gives 25. The cap stops the last step
            // from passing 100, and the test on cd avoids dividing by zero.
            b->setPercentage(cd > 0 ? std::min(100.f, *elapsed / cd * 100.f) : 100.f);
            if (*elapsed >= cd) {
                if (auto m = weakMask.lock())
                    m->removeFromParent();
                b->removeFromParent();
            }
        },
        "sweep");
    auto top = engine::Sprite::createWithSpriteFrameName("gamePropsMask_1.png");
    const float h = mask->getContentSize().height;
    top->setPosition(0, h / 2);
    container->addChild(top, 2);
    std::weak_ptr<engine::Node> weakContainer = container;
    top->runAction(engine::Sequence::create({
        engine::MoveTo::create(cd, {0, -h / 2}),
        engine::CallFunc::create([weakContainer] {
            if (auto c = weakContainer.lock())
                c->removeFromParent();
        }),
    }));
    place->addChild(container);
}

void startTicking()
{
    // The check keeps a second tool's use from scheduling the timer again while the first is
    // cooling; one timer serves all slots.
    if (layer && !layer->isScheduled(kTick))
        layer->schedule([](float dt) { update(dt); }, kTick, 0.1f);
}

void stopTicking()
{
    if (layer)
        layer->unschedule(kTick);
}

// Runs while onPress holds the battle paused, so each way out must end in recountAndResume or the
// battle would stay stopped.
void buyAndUse(int slot)
{
    const std::string goods = slot == 1 ? "Time_1" : "Freeze_1";
    const auto* row = Global::NormalShop.find(goods);
    if (!row) {
        engine::logError("ToolManager: the shop has no goods " + goods);
        recountAndResume();
        return;
    }
    Server::BuyGoods(row->ID, [slot](int status, const engine::Json& answer) {
        // After a refused purchase the battle stays paused through the dialog, and through the
        // shop if the player opens it; closing either one resumes.
        if (status != 0) {
            Global::showMessageConfirmCancelWithID(
                Server::errorKey(answer),
                [] {
                    GameScene::pauseGameAndShowShopUI(UserInterfaceLayer::mInstance, [] { recountAndResume(); }, 0);
                },
                [] { recountAndResume(); });
            return;
        }
        if (answer.is_object() && answer.contains("update_shop"))
            ShopData::update(&answer["update_shop"]);
        // The order matters: useTool does nothing unless the battle is playing, and it takes from
        // number, so the recount and the resume must come first.
        recountAndResume();
        useTool(slot);
    });
}

}  // namespace

engine::NodePtr create()
{
    layer = engine::Layer::create();
    mInstance = layer;
    tools.clear();
    // The order of these two calls decides the slots: the first tool appended is slot 1, the
    // second slot 2.
    createTool("DJ003");
    createTool("DJ202");
    timeDownFlag = false;
    std::weak_ptr<engine::Layer> weak = layer;
    // A new layer may be made before the old one leaves the scene, so the old one's exit clears
    // the globals only if they still point to it.
    layer->setOnExitCallback([weak] {
        if (layer == weak.lock()) {
            layer.reset();
            mInstance.reset();
        }
    });
    return layer;
}

void createTool(const std::string& id)
{
    const auto* row = Global::ToolCsv.find(id);
    if (!row) {
        engine::logError("ToolManager: no tool row " + id);
        return;
    }
    BattleTool tool;
    tool.type = row->toolType;
    tool.toolEff1 = row->toolEff1;
    tool.toolEff2 = row->toolEff2;
    tool.CD = row->cd;
    tool.number = PlayerData::getToolNumber(id);
    tool.toolID = id;
    tool.photoPath = row->photoPath.empty() ? "ui/CommonIcon.plist" : row->photoPath;
    tool.photo = row->photo;
    tool.winEff = row->winEff;
    tool.path = row->path;
    tool.debuffEff = row->debuffEff;
    tool.damagePercentage = row->DamagePercentage;
    tools.push_back(tool);
    // The new tool is the last in the vector, so the size is also its slot number.
    writeLabel(static_cast<int>(tools.size()));
}

// Slot 1 opens at a last unlock of 7 and slot 2 at 14; a press before that does nothing and sends
// no guide message. Past that check the message goes out however the press ends, even when it only
// brought up the purchase question.
void onPress(int slot)
{
    const long long last = TollgateData::getLastUnlock();
    if ((slot == 1 && last < 7) || (slot == 2 && last < 14))
        return;
    if (getGuildCanUser()) {
        useToolFree(slot);
    } else if (!useTool(slot)) {
        GameScene::gamePause();
        Global::showMessageConfirmCancelWithID(slot == 1 ? "BuyItemShortCut" : "BuyItemShortCut_2",
                                               [slot] { buyAndUse(slot); }, [] { recountAndResume(); });
    }
    GuildHelper::sendGuildMessage("userToolsSpeed");
}

// Returns false only for an empty stock, which onPress answers with a purchase offer. The other
// cases where nothing happens, such as a paused battle or a running cooldown, return true so that
// no offer appears.
bool useTool(int slot)
{
    auto* tool = toolAt(slot);
    if (!tool || !GameScene::isPlaying())
        return true;
    if (tool->number <= 0)
        return false;
    if (tool->count != 0)
        return true;
    applyToMonsters(*tool);
    // count must be set before the timer starts, because update stops the timer as soon as it
    // finds no tool cooling.
    tool->count = tool->CD;
    showSweep(slot, *tool);
    if (auto button = slotButton(slot))
        button->setEnabled(false);
    startTicking();
    tool->number -= 1;
    GameData::addUseProp(tool->toolID);
    writeLabel(slot);
    playFullScreen(slot);
    // The host's analytics take the tool's number.
    int code = 0;
    // Gathers the digits of the id into one number: "DJ003" gives 3 and "DJ202" gives 202.
    for (char c : tool->toolID)
        if (c >= '0' && c <= '9')
            code = code * 10 + (c - '0');
    Host::get().AnalysisUse(code, 1);
    return true;
}

void useToolFree(int slot)
{
    auto* tool = toolAt(slot);
    if (!tool || !(GameScene::isPlaying() || getGuildCanUser()))
        return;
    // A running effect is ended first. removeEffect cancels the timer that would have lifted the
    // slow-down, so the status and the flag are cleared here, and before applyToMonsters, or the
    // new status would be wiped too.
    if (tool->allWinEff) {
        if (tool->type == 9) {
            clearProperty(kSlow);
            timeDownFlag = false;
        }
        removeEffect(*tool);
    }
    applyToMonsters(*tool);
    playFullScreen(slot);
}

// Cooldowns stand still while the battle isn't playing, as the tick then returns before touching
// count.
void update(float dt)
{
    if (!GameScene::isPlaying())
        return;
    bool allReady = true;
    for (size_t i = 0; i < tools.size(); ++i) {
        auto& tool = tools[i];
        if (tool.CD == 0 || tool.count == 0)
            continue;
        tool.count -= dt;
        // A step seldom hits zero exactly: 0.05 left less a tick of 0.1 gives -0.05. Setting it to
        // 0 matters because other code tests count against 0 to mean ready.
        if (tool.count <= 0) {
            tool.count = 0;
            if (auto button = slotButton(static_cast<int>(i) + 1))
                button->setEnabled(true);
        } else {
            allReady = false;
        }
    }
    // The timer stops itself once no tool is cooling; the next paid use starts it again.
    if (allReady)
        stopTicking();
}

// useTool lowers only the battle's own number, so the uses in the pending request are subtracted
// from the player's stock. With 5 owned and entries of 1 and 1 for the tool, 3 are left. It
// resumes the battle even if no number changed.
void recountAndResume()
{
    for (size_t i = 0; i < tools.size(); ++i) {
        auto& tool = tools[i];
        long long used = 0;
        for (const auto& entry : GameData::mReq.data.use_props)
            if (entry.id == tool.toolID)
                used += entry.num;
        tool.number = PlayerData::getToolNumber(tool.toolID) - used;
        writeLabel(static_cast<int>(i) + 1);
    }
    GameScene::gameResume();
}

// Keeps the tools but ends their cooldowns and effects, and reads the stock without subtracting
// uses, unlike recountAndResume.
void reset()
{
    timeDownFlag = false;
    stopTicking();
    for (size_t i = 0; i < tools.size(); ++i) {
        auto& tool = tools[i];
        const int slot = static_cast<int>(i) + 1;
        if (tool.count != 0) {
            if (auto button = slotButton(slot))
                button->setEnabled(true);
            if (auto place = cooldownPlace(slot))
                place->removeAllChildren();
            tool.count = 0;
        }
        removeEffect(tool);
        tool.number = PlayerData::getToolNumber(tool.toolID);
        writeLabel(slot);
    }
}

// Effects are removed before the vector is emptied, since the tools hold the pointers needed to
// detach them.
void clear()
{
    timeDownFlag = false;
    for (auto& tool : tools)
        removeEffect(tool);
    tools.clear();
    stopTicking();
}

std::string diaplayToolNumber(long long n) { return std::to_string(n > 99 ? 99 : n); }

void setGuildCanUser(bool flag) { mGuildCanUser = flag; }
bool getGuildCanUser() { return mGuildCanUser; }
bool isTicking() { return layer && layer->isScheduled(kTick); }

void bombBlow(const BattleTool& tool)
{
    if (auto under = GameScene::mLayerUnderMain) {
        const float x = Global::diffX, y = Global::diffY;
        std::vector<engine::ActionPtr> steps;
        // Five rounds of four moves at 0.05 seconds shake the layer for 1 second; the last move
        // brings it back to its resting place.
        for (int i = 0; i < 5; ++i)
            for (engine::Vec2 p : {engine::Vec2{x - 5, y}, engine::Vec2{x + 5, y}, engine::Vec2{x, y + 5}, engine::Vec2{x, y - 5}})
                steps.push_back(engine::MoveTo::create(0.05f, p));
        steps.push_back(engine::MoveTo::create(0.05f, {x, y}));
        under->runAction(engine::Sequence::create(std::move(steps)));
    }
    for (const auto& monster : registered()) {
        // A boss loses the flat damage plus a share of its full health: toolEff1 100, mMaxHp 2000
        // and damagePercentage 10 make 300. Other monsters take their whole mMaxHp.
        const double damage = monster->getType() == "Boss"
                                  ? tool.toolEff1 + monster->mMaxHp * tool.damagePercentage / 100
                                  : monster->mMaxHp;
        monster->beAttackByHurt({nullptr, "ZD"}, 5, damage, "");
    }
}

void resetModule()
{
    // clear goes first because stopping the timer needs the layer, which is dropped next.
    clear();
    layer.reset();
    mInstance.reset();
    mGuildCanUser = false;
}

}  // namespace ToolManager
