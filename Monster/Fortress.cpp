// The spawn fortress: placement, look, the two-step opening, castle hit points and bar.
#include "Monster/Fortress.hpp"

#include "Monster/Fortresses.hpp"

#include "Block/BlockMng.hpp"
#include "account/TollgateData.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "data/Tables.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Log.hpp"

namespace {

// Builds and runs a spawn point on the map: its armature, shield and cells and, in castle mode,
// hit points with a bar. create assembles the whole object; afterwards the completed movements of
// the armature reach onMovement, which carries on the opening that startOpening or playSpwan set
// off. The flags opening_ and opened_ let that opening happen once, with one call of onOpen. What
// a fall leads to is left to the onDie callback.
engine::ArmaturePtr loadArmature(const std::string& file, const std::string& name)
{
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(file);
    return engine::Armature::create(name);
}

}  // namespace

// The map id is part of the row's key: map 2 gives Ex_Level2_Fortress_4ob here and
// Ex_Level2_Fortress_1ob for the small one.
std::string Fortress::bigId() { return "Ex_Level" + TollgateData::getMapID() + "_Fortress_4ob"; }
std::string Fortress::smallId() { return "Ex_Level" + TollgateData::getMapID() + "_Fortress_1ob"; }

Fortress::Fortress(Mode m, std::shared_ptr<const Global::BlockCsvRecord> row) : Block(std::move(row), 2), mode(m) {}

FortressPtr Fortress::create(Mode mode, const std::string& id, bool attackable, bool big, engine::Vec2 centre)
{
    auto row = Global::BlockCsv.share(id);
    // An unknown id yields null, so callers have to test the result.
    if (!row) {
        engine::logError("castle csv is nil id:" + id);
        return nullptr;
    }
    auto f = std::make_shared<Fortress>(mode, row);
    const auto& csv = *row;
    f->big = big;
    f->nowCanBeAttacked = f->firstAttackable = attackable;
    f->width = static_cast<float>(csv.Width) * Global::scaleFactor;
    f->height = static_cast<float>(csv.Height) * Global::scaleFactor;
    f->midPositionX = centre.x;
    f->midPositionY = centre.y;
    // positionX and positionY are the lower left corner, while the sprite stands on the centre: a
    // centre x of 300 and a width of 160 give 220. The rect adds the design area's offset on the
    // screen.
    f->positionX = centre.x - f->width / 2;
    f->positionY = centre.y - f->height / 2;
    f->rect = engine::Rect(f->positionX + Global::diffX, f->positionY + Global::diffY, f->width, f->height);

    f->sprite = engine::Node::create();
    f->sprite->setPosition(centre);
    f->armature = loadArmature(Global::concatPath(csv.EffectPath, csv.ModelID + ".ExportJson"), csv.ModelID);
    f->sprite->addChild(f->armature);
    // The fortress holds the armature and the armature holds this callback, so a strong pointer
    // here would close a ring and neither would be freed.
    std::weak_ptr<Fortress> weak = f;
    f->armature->getAnimation().setMovementEventCallFunc(
        [weak](engine::Armature&, engine::MovementEventType type, const std::string& movement) {
            if (auto self = weak.lock())
                self->onMovement(type, movement);
        });
    if (BlockMng::mInstance)
        BlockMng::mInstance->addChild(f->sprite, Global::UNDER_ZORDER_BLOCK);

    if (mode == Mode::Castle) {
        // The level adds to the base before the tollgate's factor multiplies both: 1000 HP, 50 per
        // level, level 4 and a factor of 1.5 give 1800. Without a wave delegate the level comes
        // from the tollgate, and without a tollgate row the factor is 1.
        f->maxHp = (csv.HP + csv.HPperLevel * static_cast<double>(GameScene::WaveDelegate
                                                                      ? GameScene::WaveDelegate->getBlockLevel()
                                                                      : TollgateData::getTollgateBlockLevel())) *
                   (TollgateData::getCurrentCsv() ? TollgateData::getCurrentCsv()->ObstacleHP : 1.0);
        f->hp = f->maxHp;
        f->hpBar = BlockHpBar::create();
        // One cell below the fortress's top. With a window 640 high, a top at 600 and cells of 80
        // that is 520; only 120 remain above it, so the bar drops to 370.
        float y = f->positionY + f->height - Global::gridHeight;
        // Close under the top the bar would leave the screen.
        if (Global::winSize.height - f->positionY - f->height + Global::gridHeight < 200)
            y -= 150;
        // The interface layer has the screen's origin, the map the design area's.
        f->hpBar->setPosition({centre.x + Global::diffX, y + Global::diffY});
        if (UserInterfaceLayer::mInstance)
            UserInterfaceLayer::mInstance->addChild(f->hpBar, -2);
    }

    // A castle fortress that can be attacked from the start gets no shield. A small escort one
    // gets its shield hidden, and startOpening shows it.
    const bool withShield = mode == Mode::Endless || (mode == Mode::Castle && !attackable) || mode == Mode::Escort;
    if (withShield) {
        f->shield = loadArmature(kShieldFile, kShield);
        f->shield->getAnimation().play(big ? "da" : "xiao");
        f->shield->setVisible(mode != Mode::Escort || big);
        f->sprite->addChild(f->shield, 1);
    }

    // Its cells: the one it is centred on, or the four around the corner for the big one.
    if (auto cell = GameMap::getGrid(f->positionX + Global::gridWidth / 2, f->positionY + Global::gridHeight / 2)) {
        // The cell under the lower left part of the fortress. If it is 34, a big fortress also
        // takes 35 to the right and 44 and 45 in the row above.
        const int first = cell->getID();
        f->containList = {first};
        if (csv.GridNumber == 4 || big)
            f->containList = {first, first + 1, first + 10, first + 11};
        for (int id : f->containList)
            if (auto g = GridTable.find(id))
                g->setBlock(f);
    }
    if (mode == Mode::Endless)
        f->play(csv.CoolingAct);
    else
        f->play(csv.IdleAct);
    // Replaces the idle movement just started. As play ignores an empty name, a row without a
    // cooling movement keeps the idle one.
    if (mode == Mode::Escort && !big)
        f->play(csv.CoolingAct);
    // The big escort fortress starts as passed, so tryOnionPass never succeeds for it.
    f->passed = mode == Mode::Escort && big ? 1 : 0;
    return f;
}

void Fortress::play(const std::string& movement)
{
    if (armature && !movement.empty())
        armature->getAnimation().play(movement);
}

void Fortress::onMovement(engine::MovementEventType type, const std::string& movement)
{
    if (type != engine::MovementEventType::Complete)
        return;
    // startOpening plays the first round; its end raises jihuo to 1 and starts another, and the
    // end of that one raises it to 2 and opens the fortress.
    if (movement == "Jihuo" && !opened_) {
        if (++jihuo < 2) {
            play("Jihuo");
            return;
        }
        finishOpening();
        play(getCsv().TriggerIdle);
        return;
    }
    // Any other movement that completes falls back to idle, a hit for example.
    play(getCsv().IdleAct);
}

void Fortress::finishOpening()
{
    if (opened_)
        return;
    // Both flags are set before the callback, so a call back into startOpening or finishOpening
    // from there does nothing.
    opened_ = opening_ = true;
    if (onOpen)
        onOpen(*this);
}

void Fortress::startOpening()
{
    if (opening_ || opened_)
        return;
    opening_ = true;
    if (mode == Mode::Escort && shield)
        shield->setVisible(true);
    play("Jihuo");
}

void Fortress::playSpwan()
{
    // The first call only starts the opening; the spawn movement plays once the fortress is open.
    if (!opened_) {
        startOpening();
        return;
    }
    if (mode == Mode::Castle && CastleBlock::deleate)
        CastleBlock::deleate->setState(0);
    play(getCsv().TriggerIdle);
}

void Fortress::hideShield()
{
    if (shield && shield->getParent())
        shield->removeFromParent();
    // Dropped for good: showShield has nothing to show after this.
    shield.reset();
}

void Fortress::showShield()
{
    if (shield)
        shield->setVisible(true);
}

void Fortress::setHp(double value)
{
    hp = value;
    // A maximum of zero shows an empty bar instead of dividing by it. The value is not clamped,
    // and reaching zero does not call die.
    if (hpBar)
        hpBar->setRatio(maxHp > 0 ? hp / maxHp : 0.0);
}

void Fortress::playHitAnimation(const std::string& effectId)
{
    play(getCsv().PlayerHitAct);
    // An effect id of one character or none means that only the hit movement plays.
    if (effectId.size() <= 1 || !sprite)
        return;
    const auto* row = Global::MonsterEffectCsv.find(effectId);
    if (!row) {
        engine::logError("Fortress: no effect row " + effectId);
        return;
    }
    auto effect = Global::createCCSEffect(effectId, {}, Global::removeWhenPlayed());
    if (!effect)
        return;
    // The sprite's origin is the fortress's centre, so half the height down is its lower edge: 160
    // high gives -80.
    if (row->AttachType == "Bottom")
        effect->armature()->setPosition({0.f, -height / 2});
    sprite->addChild(effect->armature(), 2);
}

// Without a handler nothing happens and the result is false.
bool Fortress::die() { return onDie ? onDie(*this) : false; }

void Fortress::showStartAct(int path)
{
    if (path <= 0)
        return;
    const auto a = GameMap::getPathGrid(path, 1);
    const auto b = GameMap::getPathGrid(path, 2);
    if (!a || !b || a == b)
        return;
    auto marker = loadArmature("Wujian/Level_T_Start/Level_T_Start_Act.ExportJson", "Level_T_Start_Act");
    auto p = getPosition();
    // The last digit of a cell id is its column. A path from 34 to 35 sets off sideways and lifts
    // the marker; one from 34 to 44 runs along the column and does not.
    if (a->getID() % 10 != b->getID() % 10)
        p.y += 15.f * Global::scaleFactor;
    marker->setPosition(p);
    marker->getAnimation().playWithIndex(0);
    if (BlockMng::mInstance)
        BlockMng::mInstance->addChild(marker, Global::UNDER_ZORDER_BLOCK);
}

void Fortress::reset()
{
    hp = maxHp;
    // Back to what create was given, whatever the battle has changed since.
    nowCanBeAttacked = firstAttackable;
    clickFlag = skillSelect = false;
    play(getCsv().IdleAct);
}

void Fortress::clear()
{
    // The bar hangs in the interface layer and not under the sprite, so it has to be removed
    // separately; the armature and shield go with the sprite.
    if (hpBar && hpBar->getParent())
        hpBar->removeFromParent();
    if (sprite && sprite->getParent())
        sprite->removeFromParent();
    Block::clear();
}

bool Fortress::tryOnionPass(int cell)
{
    // Only the first cell counts, so a big fortress does not answer for its other three, and a
    // second pass over the same cell returns false.
    if (containList.empty() || containList.front() != cell || passed != 0)
        return false;
    passed = 1;
    return true;
}

engine::Vec2 Fortress::getPosition() const { return sprite ? sprite->getPosition() : getMidPosition(); }

// Adds the design area's offset, which turns the map position into one on the screen.
engine::Vec2 Fortress::getArmaturePosition() const { return getPosition() + engine::Vec2(Global::diffX, Global::diffY); }

void Fortress::beSkillSelected()
{
    skillSelect = true;
    if (armature) {
        armature->setColor({255, 48, 48});
        armature->setOpacity(128);
    }
}

void Fortress::resetColor()
{
    skillSelect = false;
    if (armature) {
        armature->setColor({255, 255, 255});
        armature->setOpacity(255);
    }
}
