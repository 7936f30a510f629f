// The end points' figures, the shared pool of hit points and the start markers.
#include "battle/TerminalMng.hpp"

#include "account/TollgateData.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/Mission.hpp"
#include "battle/SerialKill.hpp"
#include "battle/SerialKillBonus.hpp"
#include "core/CCBResource.hpp"
#include "core/Global.hpp"
#include "data/Tables.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

// Without an under layer the node is simply not added. The caller still holds it, so code that
// later moves or animates it keeps working.
void addToMap(const engine::NodePtr& node, int z)
{
    if (GameScene::mLayerUnderMain)
        GameScene::mLayerUnderMain->addChild(node, z);
}

// Relies on create having registered the Monster_E_Spawn file first. The effect is returned so
// that the escort's can be kept and removed later; loop paths drop the result.
engine::ArmaturePtr spawnEffectAt(engine::Vec2 point, int z)
{
    auto effect = engine::Armature::create("Monster_E_Spawn");
    effect->setPosition(point);
    effect->getAnimation().playWithIndex(0);
    addToMap(effect, z);
    return effect;
}

// With %g whole values show no decimals: 10 gives "10" and 2.5 gives "2.5". Beyond six significant
// digits the text turns to rounded exponent form.
std::string hpText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

namespace TerminalMng {

// Walks the paths once. A path can add a spawn effect, or a start marker and a princess with her
// label; one without a first cell adds nothing.
TerminalPtr create(int pathCount)
{
    auto& armatures = engine::ArmatureDataManager::getInstance();
    armatures.addArmatureFileInfo("Wujian/Finish_OnionGirl/Finish_OnionGirl_Act.ExportJson");
    armatures.addArmatureFileInfo("Eff/All/Monster_E_Spawn/Monster_E_Spawn.ExportJson");
    auto terminal = std::make_shared<Terminal>();
    terminal->maxHp = TollgateData::getRunout();
    terminal->HP = terminal->maxHp;
    const bool escort = GameScene::IsOnionGirl();
    terminal->escort = escort;
    const bool markers = !GameScene::isCastle() && !escort && !GameScene::IsInfinite();
    const float s = Global::scaleFactor;
    for (int path = 1; path <= pathCount; ++path) {
        const auto first = GameMap::getPathGrid(path, 1);
        if (!first)
            continue;
        // A loop path gets a spawn effect on its first cell and neither marker nor princess.
        if (GameMap::isPathLoop(path)) {
            spawnEffectAt(first->getPosition(), Global::UNDER_ZORDER_TOWER);
            continue;
        }
        if (markers) {
            armatures.addArmatureFileInfo("Wujian/Level_T_Start/Level_T_Start_Act.ExportJson");
            auto marker = engine::Armature::create("Level_T_Start_Act");
            marker->setPosition(first->getPosition());
            addToMap(marker, Global::UNDER_ZORDER_TOWER);
            terminal->startMarkers[path] = marker;
        }
        // The marker is made before this test because each path needs its own, even where paths
        // share an end. If paths 1 and 2 both end on cell 18, path 1 makes the princess and path 2
        // adds just its marker.
        const auto end = GameMap::getEndGrid(path);
        if (!end || terminal->princesses.count(end->getID()))
            continue;
        auto princess = engine::Armature::create("Finish_OnionGirl_Act");
        auto label = CCBNode::create(CCBResource::Effect::HEATH);
        addToMap(princess, Global::UNDER_ZORDER_TERMINAL);
        addToMap(label->node(), Global::UNDER_ZORDER_TERMINAL + 1);
        terminal->princesses[end->getID()] = princess;
        terminal->labels[end->getID()] = label;
        terminal->walker = princess;
        terminal->walkerLabel = label;
        terminal->startPoint = first->getPosition();
        if (escort) {
            princess->getAnimation().play("Run_1");
            princess->setPosition(first->getPosition());
            label->node()->setPosition(first->getPosition() + engine::Vec2(0, 50.f * s));
            // One effect is remembered, so with several end cells the earlier one is taken off the
            // map before its pointer is replaced.
            if (terminal->spawnEffect)
                terminal->spawnEffect->removeFromParent();
            terminal->spawnEffect = spawnEffectAt(end->getPosition(), Global::UNDER_ZORDER_TERMINAL + 2);
        } else {
            princess->getAnimation().play("Idle_1");
            princess->setPosition(end->getPosition());
            label->node()->setPosition(end->getPosition());
        }
    }
    return terminal;
}

}  // namespace TerminalMng

// With a maximum of 20, HP 20 gives pose 1, 10 gives 4, 1 gives floor(6.7) = 6 and 0 gives 7. A
// maximum of 0 or less is answered first, which avoids the division.
int Terminal::poseIndex() const
{
    if (maxHp <= 0)
        return 7;
    const int pose = static_cast<int>(std::floor(7.0 - 6.0 * HP / maxHp));
    // A pool set above its maximum (developer panel) still shows the first pose.
    return std::clamp(pose, 1, 7);
}

// The text comes from value but the pose from HP, so callers must set HP first. They pass 0 for an
// overdrawn pool to keep a negative number off the labels.
void Terminal::showHp(double value, bool speak)
{
    for (auto& [cell, label] : labels)
        if (auto life = label->outlet<engine::Label>("Life"))
            life->setString(hpText(value));
    if (speak) {
        char voice[64];
        std::snprintf(voice, sizeof voice, "music/Princess_M_Voice%02d.mp3", engine::Random::nextInt(1, 6));
        engine::Audio::getInstance().playEffect(voice, false);
    }
    const int pose = poseIndex();
    // Playing the same movement again would restart it at each small loss. With a maximum of 20,
    // HP 17 still gives pose 1 and 16 gives 2. The starting lastPose of 1 matches the movement
    // create has begun.
    if (pose == lastPose)
        return;
    const std::string name = (escort && value > 0 ? "Run_" : "Idle_") + std::to_string(pose);
    for (auto& [cell, princess] : princesses)
        princess->getAnimation().play(name);
    lastPose = pose;
}

// Plays the pose for the present HP under another prefix, without the lastPose test, since the
// movement can change while the pose number stays the same.
void Terminal::playPose(const std::string& prefix)
{
    const std::string name = prefix + std::to_string(poseIndex());
    for (auto& [cell, princess] : princesses)
        princess->getAnimation().play(name);
}

// Answers true just for the blow that empties the pool. Later calls stop at the first test, so
// gameover is not called again from here.
bool Terminal::onHurt(double cost)
{
    if (HP <= 0)
        return false;
    if (cost <= 0) {
        engine::logError("no hurt on player");
        return false;
    }
    // HP may go below 0: 3 left and a cost of 5 leave -2, which is shown as 0. The mission check
    // and both resets run after the loss is booked and before gameover, on the last blow too.
    HP -= cost;
    Mission::judgeTerminalHpHurt();
    SerialKill::reset();
    SerialKillBonus::reset();
    if (HP <= 0) {
        showHp(0, true);
        GameScene::gameover(false);
        return true;
    }
    showHp(HP, true);
    return false;
}

// Unlike onHurt this has no test for an empty pool, so it can refill one, and it touches neither
// Mission nor the SerialKill counters. Values above maxHp are kept as given.
bool Terminal::setHp(double value)
{
    HP = value;
    if (HP <= 0) {
        showHp(0, true);
        GameScene::gameover(false);
        return true;
    }
    showHp(HP, true);
    return false;
}

void Terminal::playStartAnim(int path, const std::string& monsterId)
{
    auto it = startMarkers.find(path);
    // A missing marker is a normal case, as in castle, escort and endless battles or on loop
    // paths, so it is not logged. An unknown monster id is.
    if (it == startMarkers.end())
        return;
    const auto* row = Global::MonsterCsv.find(monsterId);
    if (!row) {
        engine::logError("Terminal: no monster row for the start marker: " + monsterId);
        return;
    }
    std::string movement = "Start";
    // Boss is tested before flight, so a flying boss plays NormalStart. A monster that fits no
    // case keeps "Start".
    if (row->Type == "Boss")
        movement = "NormalStart";
    else if (row->IsFlight == 1)
        movement = "FlightStart";
    else if (row->IsFlight == 2)
        movement = "StealthStart";
    it->second->getAnimation().play(movement);
}
