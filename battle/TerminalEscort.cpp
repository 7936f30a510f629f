// Preparing the end points for a battle, and the escort princess who walks path 1: her strides,
// the monsters she runs into, her stops at the escort fortresses and her arrival.
#include "battle/TerminalMng.hpp"

#include "account/Formula.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "core/BattleGold.hpp"
#include "core/CCBResource.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "engine/ActionComposite.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Random.hpp"
#include "guide/GuildHelper.hpp"
#include "ui/ShownArea.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Readies the end points for a battle and moves the escort along path 1. Terminal::init() resets
// her state, and moveact() then drives each frame: it shows her, tests for monsters, asks for a
// fortress, runs the stop's steps and lets her stride. walk() spends the frame's distance and
// calls arrive() at each cell centre, which turns her and ends the battle as won after the last
// cell. cellsWalked is shared: monsterLimit() holds monsters back by it, and the last step of a
// stop waits on it. The walking flag halts her while the steps go on.
constexpr float kShowAfter = 0.5f;         // seconds before the princess appears
constexpr float kCollideAfter = 1.6f;      // seconds before monsters can run into her
using TerminalMng::kCellsAfterPowerUp;
using TerminalMng::kPowerUpSeconds;
constexpr float kBubbleSeconds = 3.5f;
constexpr int kBubbleTag = 7301;

// Compares grid coordinates, columns before rows, with gridY growing upwards. A missing cell, such
// as the one after the path's end, gives None.
int directionBetween(int from, int to)
{
    const auto a = GameMap::getPathGrid(1, from);
    const auto b = GameMap::getPathGrid(1, to);
    if (!a || !b)
        return Terminal::None;
    if (b->gridX < a->gridX)
        return Terminal::Left;
    if (b->gridX > a->gridX)
        return Terminal::Right;
    if (b->gridY < a->gridY)
        return Terminal::Down;
    if (b->gridY > a->gridY)
        return Terminal::Up;
    return Terminal::None;
}

// Where her cry stands from her as a rule: right of her and above her label.
engine::Vec2 crySpot() { return engine::Vec2(85.f, 100.f) * Global::scaleFactor; }

engine::Vec2 unit(int direction)
{
    switch (direction) {
    case Terminal::Left: return {-1, 0};
    case Terminal::Right: return {1, 0};
    case Terminal::Down: return {0, -1};
    case Terminal::Up: return {0, 1};
    default: return {};
    }
}

}  // namespace

void Terminal::init()
{
    for (auto& [cell, princess] : princesses)
        princess->setVisible(true);
    for (auto& [path, marker] : startMarkers)
        marker->getAnimation().play("Start");
    HP = maxHp;
    showHp(HP, false);
    // What stands above serves every end point; the rest belongs to the walking escort.
    if (!escort)
        return;
    const auto data = Formula::getOnionGirdData();
    startCells = data.startCells;
    speed = static_cast<float>(data.speed);
    fortressWait = static_cast<float>(data.waitSeconds);
    // Level 1 overrides the start distance and adds to the speed taken from the formula.
    if (TollgateData::getCurrentID() == 1) {
        startCells = 5;
        speed += TerminalMng::kLessonEscortSpeedUp * Global::scaleFactor;
    }
    released = false;
    cellsWalked = 0;
    elapsed = 0;
    // The path index of the cell she heads for next, counted from 1. arrive() raises it, so it is
    // one past the cell reached last.
    position = 1;
    strideBudget = 0;
    strideLong = true;
    stepTimer = 0;
    shown = false;
    currentFortress = nullptr;
    walking = true;
    direction = directionBetween(1, 2);
    playPose("Run_");
    step = "step1";
    canMonster = false;
    // The bubble is made once and kept for later starts, hidden until showBubble(). Its centre
    // anchor matters to placeBubble(), which works out centres.
    if (!bubble) {
        bubble = CCBNode::create(CCBResource::UI::QIPAO);
        bubble->node()->setAnchorPoint({0.5f, 0.5f});
        bubble->node()->setVisible(false);
        if (auto text = bubble->outlet<engine::Label>("TTF1"))
            text->setString("  ");
        if (GameScene::mLayerUnderMain)
            GameScene::mLayerUnderMain->addChild(bubble->node(), 100000);
    }
    placeWalker(startPoint);
}

engine::Vec2 Terminal::walkerPosition() const { return walker ? walker->getPosition() : startPoint; }

// Her label and cry are separate nodes that do not follow her sprite, so every move has to go
// through here.
void Terminal::placeWalker(engine::Vec2 point)
{
    const float s = Global::scaleFactor;
    if (walker)
        walker->setPosition(point);
    if (walkerLabel)
        walkerLabel->node()->setPosition(point + engine::Vec2(0, 50.f * s));
    if (bubble)
        placeBubble(point + crySpot());
}

// Her cry is read whole and hides nothing of hers: above her and to the right, raised off her
// hit-point label; where that would run under the top bar (her first rows), beside the label on
// the side with room, else below her. Every spot keeps inside the window's sides.
void Terminal::placeBubble(engine::Vec2 at)
{
    auto node = bubble->node();
    node->setPosition(at);
    auto parent = node->getParent();
    // Without a shown label there is nothing to keep clear of, and the top bar alone is respected.
    const auto label = parent && walkerLabel ? ShownArea::of(*walkerLabel->node(), *parent) : std::nullopt;
    if (!label) {
        GameBattleMain::keepClearOfTheTopBar(*node);
        return;
    }
    // The room in the parent's points: the window's sides, its foot, and the top bar's bottom.
    const engine::Size window = engine::Director::getInstance().getVisibleSize();
    const engine::Vec2 low = parent->convertToNodeSpace({0.f, 0.f});
    const engine::Vec2 high = parent->convertToNodeSpace({window.width, GameBattleMain::topBarBottom().value_or(window.height)});
    const float gap = 4.f * Global::scaleFactor;
    const engine::Rect box = node->getBoundingBox();
    const float halfW = box.size.width / 2, halfH = box.size.height / 2;
    const engine::Vec2 her = walkerPosition();
    const auto figure = walker ? ShownArea::of(*walker, *parent) : std::nullopt;
    // The lower of her drawn figure's foot and her own position, so a cry placed below covers
    // neither.
    const float feet = figure ? std::min(figure->getMinY(), her.y) : her.y;
    // Level with the label's middle, but lowered where the bubble's upper half would pass the top
    // limit.
    const float besideY = std::min(label->getMidY(), high.y - halfH);
    // Above or below her the cry may slide sideways into the window; beside her it may not.
    const struct {
        engine::Vec2 centre;
        bool slides;
    } spots[] = {
        {{at.x, std::max(at.y, label->getMaxY() + gap + halfH)}, true},
        {{label->getMaxX() + gap + halfW, besideY}, false},
        {{label->getMinX() - gap - halfW, besideY}, false},
        {{at.x, feet - gap - halfH}, true},
    };
    // Tries above, right, left and below in that order and keeps the first spot that lies within
    // the limits, give or take 0.5, and does not touch the label.
    for (const auto& [centre, slides] : spots) {
        engine::Vec2 spot = centre;
        // In a window from 0 to 640 with a half width of 90, x stays between 90 and 550. The inner
        // max keeps the upper bound from falling below the lower one when the bubble is wider than
        // the room, which std::clamp does not allow.
        if (slides)
            spot.x = std::clamp(spot.x, low.x + halfW, std::max(low.x + halfW, high.x - halfW));
        node->setPosition(spot);
        const engine::Rect b = node->getBoundingBox();
        const bool inside = b.getMinX() >= low.x - 0.5f && b.getMaxX() <= high.x + 0.5f && b.getMinY() >= low.y - 0.5f &&
                            b.getMaxY() <= high.y + 0.5f;
        if (inside && !b.intersectsRect(*label))
            return;
    }
    // No spot fitted: back to the wanted place, moved clear of the top bar alone.
    node->setPosition(at);
    GameBattleMain::keepClearOfTheTopBar(*node);
}

void Terminal::showBubble()
{
    if (!bubble)
        return;
    static const char* const kCries[] = {"HintGuildInfo50", "HintGuildInfo51", "HintGuildInfo52"};
    if (auto text = bubble->outlet<engine::Label>("TTF1"))
        text->setString(Global::getMessage(kCries[engine::Random::nextInt(0, 2)]));
    // Placed again now she shows: her label, hidden until now, is what it keeps clear of.
    placeBubble(walkerPosition() + crySpot());
    auto node = bubble->node();
    node->setVisible(true);
    // Stops the hide of an earlier cry, which would cut this one short: a cry begun 2 seconds
    // after another would vanish after 1.5 seconds.
    node->stopActionByTag(kBubbleTag);
    auto hide = engine::Sequence::create({engine::DelayTime::create(kBubbleSeconds), engine::Hide::create()});
    hide->setTag(kBubbleTag);
    node->runAction(hide);
}

void Terminal::setOninGridVis(bool show)
{
    if (show) {
        if (walker)
            walker->setVisible(true);
        if (walkerLabel)
            walkerLabel->node()->setVisible(true);
        if (spawnEffect)
            spawnEffect->setVisible(true);
        return;
    }
    if (walker)
        walker->setVisible(false);
    if (walkerLabel)
        walkerLabel->node()->setVisible(false);
    // Hiding her also prepares the spawn effect, once and invisible; it is shown together with
    // her, here or in moveact().
    if (!spawnEffect) {
        spawnEffect = engine::Armature::create("Monster_E_Spawn");
        spawnEffect->setVisible(false);
        spawnEffect->getAnimation().playWithIndex(0);
        if (GameScene::mLayerUnderMain)
            GameScene::mLayerUnderMain->addChild(spawnEffect, Global::UNDER_ZORDER_TERMINAL + 2);
    }
    spawnEffect->setPosition(walkerPosition());
}

// Tells whether monsters must still wait. With startCells 5 it answers true for 0 to 4 cells
// walked; the first call at 5 or more opens the way and sends the messages once. released then
// stays true, so the later resets of cellsWalked at a fortress do not hold monsters back again.
bool Terminal::monsterLimit()
{
    if (released)
        return false;
    if (cellsWalked < startCells)
        return true;
    canMonster = true;
    if (TerminalMng::links.playShowMonster)
        TerminalMng::links.playShowMonster();
    GuildHelper::sendGuildMessage("showBlockRockView");
    released = true;
    return false;
}

void Terminal::moveact(float dt)
{
    if (!GameScene::isPlaying())
        return;
    // Collisions wait for the second branch: she is shown after 0.5 seconds and can be hit after
    // 1.6. elapsed grows only while the battle is playing, so a pause does not use these times up.
    if (!shown && elapsed > kShowAfter) {
        if (walker)
            walker->setVisible(true);
        if (walkerLabel)
            walkerLabel->node()->setVisible(true);
        if (spawnEffect)
            spawnEffect->setVisible(true);
        showBubble();
        shown = true;
    } else if (elapsed > kCollideAfter) {
        checkCollisions();
        // A collision may have ended the battle.
        if (!GameScene::isPlaying())
            return;
    }
    elapsed += dt;
    if (shown) {
        // tryOnionPass answers with a callable when the cell's fortress takes her. It is held
        // until the stop is over, and meanwhile no other fortress is asked.
        if (!currentFortress && TerminalMng::links.tryOnionPass) {
            if (auto cell = GameMap::getGrid(walkerPosition()))
                currentFortress = TerminalMng::links.tryOnionPass(cell->getID());
        }
        if (currentFortress) {
            stepTimer += dt;
            runStep(dt);
        }
    }
    // Comes after the steps, so a stop begun in this frame halts her before she moves again.
    if (walking)
        advanceStride(dt);
}

// Carries a fortress stop through four steps, at most one per frame: she halts and gold is paid,
// waits fortressWait seconds, powers up for kPowerUpSeconds, then runs on. The fortress is let go
// after kCellsAfterPowerUp more cells.
void Terminal::runStep(float /*dt*/)
{
    if (step == "step1") {
        walking = false;
        playPose("Idle2_");
        GuildHelper::sendGuildMessage("fristUserSillInTwo");
        Global::dieGetMoney(Formula::getOnionGridGold(2000), walkerPosition());
        canMonster = false;
        if (TerminalMng::links.endBuildCooldowns)
            TerminalMng::links.endBuildCooldowns();
        step = "step2";
    } else if (step == "step2") {
        if (stepTimer >= fortressWait) {
            stepTimer = 0;
            playPose("Energy_");
            step = "step3";
        }
    } else if (step == "step3") {
        if (stepTimer >= kPowerUpSeconds) {
            stepTimer = 0;
            walking = true;
            // Counted anew from here, because the next step measures the cells run since the
            // power-up.
            cellsWalked = 0;
            playPose("Run_");
            step = "step4";
            showBubble();
        }
    } else if (step == "step4") {
        if (cellsWalked >= kCellsAfterPowerUp) {
            // The member is emptied before the callback runs, and explicitly, since moving from it
            // need not leave it empty.
            auto release = std::move(currentFortress);
            currentFortress = nullptr;
            if (release)
                release();
            stepTimer = 0;
            cellsWalked = 0;
            canMonster = true;
            // Back to the first step, or the next fortress would not halt her.
            step = "step1";
        }
    }
}

void Terminal::advanceStride(float dt)
{
    if (strideBudget > 0) {
        // The last move of a stride is cut to what is left: at speed 120 and frames of 0.05
        // seconds, a stride of 11 goes 6, then 5, and the frame after that only picks the next
        // stride.
        const float d = std::min(speed * dt, strideBudget);
        strideBudget -= d;
        walk(d);
        return;
    }
    // Strides of 11 to 12 and of 1 to 2 map units in turn, a frame's halt between them.
    if (strideLong) {
        strideLong = false;
        strideBudget = static_cast<float>(engine::Random::nextInt(11, 12));
    } else {
        strideLong = true;
        strideBudget = static_cast<float>(engine::Random::nextInt(1, 2));
    }
}

void Terminal::walk(float distance)
{
    // The spawn effect is removed with her first step after monsters can hit her; until then it
    // follows her.
    if (distance > 0 && spawnEffect && elapsed > kCollideAfter) {
        spawnEffect->removeFromParent();
        spawnEffect.reset();
    }
    while (distance > 0 && walking) {
        const auto next = GameMap::getPathGrid(1, position);
        if (!next)
            break;
        const engine::Vec2 here = walkerPosition();
        const engine::Vec2 centre = next->getPosition();
        // The way left to the next cell's centre along her direction, negative once she is past
        // it. Without a direction it is 0, so the cell counts as reached at once.
        float ahead = 0;
        switch (direction) {
        case Left: ahead = here.x - centre.x; break;
        case Right: ahead = centre.x - here.x; break;
        case Down: ahead = here.y - centre.y; break;
        case Up: ahead = centre.y - here.y; break;
        default: ahead = 0; break;
        }
        if (ahead < distance) {
            // The rest of the distance carries round the corner: with 6 to go and the centre 2
            // ahead, she arrives and walks 4 in the new direction. The max keeps a centre already
            // passed from adding distance.
            distance -= std::max(ahead, 0.f);
            arrive();
            continue;
        }
        placeWalker(here + unit(direction) * distance);
        break;
    }
    if (spawnEffect)
        spawnEffect->setPosition(walkerPosition());
}

void Terminal::arrive()
{
    const auto cell = GameMap::getPathGrid(1, position);
    // Set exactly on the centre, so small errors do not add up and she keeps to the middle of the
    // path, as the line test in checkCollisions() needs.
    if (cell)
        placeWalker(cell->getPosition());
    ++cellsWalked;
    direction = directionBetween(position, position + 1);
    if (walker)
        walker->setScaleX(direction == Left ? 1.f : -1.f);
    ++position;
    // No further cell means she has come through, which wins the battle if she still has hit
    // points. Clearing walking also ends the loop in walk().
    if (HP > 0 && !GameMap::getPathGrid(1, position)) {
        walking = false;
        if (walker)
            walker->getAnimation().stop();
        const engine::Vec2 at = walkerPosition() + engine::Vec2(0, 200);
        GameScene::gameover(true, at);
    }
}

void Terminal::checkCollisions()
{
    if (!TerminalMng::links.liveMonsters)
        return;
    const engine::Vec2 here = walkerPosition();
    const auto cell = GameMap::getGrid(here);
    if (!cell)
        return;
    // A monster counts as on her line when it is less than 0.5 off across her direction. Heading
    // right from (100, 200), she meets one at (110, 200.3) in her cell, but not one at (90, 200)
    // behind her.
    constexpr float kSameLine = 0.5f;
    for (const auto& met : TerminalMng::links.liveMonsters()) {
        const auto at = GameMap::getGrid(met.position);
        if (!at || at->getID() != cell->getID())
            continue;
        bool ahead = false;
        switch (direction) {
        case Left: ahead = std::fabs(met.position.y - here.y) < kSameLine && met.position.x <= here.x; break;
        case Right: ahead = std::fabs(met.position.y - here.y) < kSameLine && met.position.x >= here.x; break;
        case Down: ahead = std::fabs(met.position.x - here.x) < kSameLine && met.position.y <= here.y; break;
        case Up: ahead = std::fabs(met.position.x - here.x) < kSameLine && met.position.y >= here.y; break;
        default: break;
        }
        if (!ahead)
            continue;
        // The monster is taken off before the damage, so it cannot hit her again in the next
        // frame.
        if (TerminalMng::links.removeMonster)
            TerminalMng::links.removeMonster(met.monster);
        GameData::setMissMonster(met.id);
        onHurt(met.cost);
        // However many run into her, she keeps walking.
        speed = std::max(speed - 2.f, TerminalMng::kMinEscortSpeed * Global::scaleFactor);
        // The damage may have ended the battle; the remaining monsters must then not be counted.
        if (!GameScene::isPlaying())
            return;
    }
}
