// The match-3 tile: its picture, its special marks and its moves.
#include "ClearUp/ClearTile.hpp"

#include "ClearUp/ClearGrid.hpp"
#include "ClearUp/ClearUpMng.hpp"
#include "core/Effects.hpp"
#include "engine/Actions.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Sprite.hpp"

#include <array>
#include <cstdlib>
#include <string>

namespace {

// The index is the kind minus one: kind 1 shows huasheng.png, kind 5 yangcong.png.
const std::array<std::string, 5> kPictures = {"huasheng.png", "mogu.png", "nangua.png", "xilanhua.png", "yangcong.png"};
const std::string kLightning = "eff_swordsman_ChainLightning";
// The game's own area-bomb marker: no effect row names it, so its armature is loaded by its file.
const std::string kAreaMarker = "eff_clearup_area";
const std::string kAreaMarkerFile = "Eff/UI/eff_clearup_area/eff_clearup_area.ExportJson";
const std::string kBombMark = "cleanup_bomb.png";
constexpr float kSecondsPerRow = 0.3f;

// The column and row clearer's mark: the lightning plays on for as long as the tile stands.
engine::NodePtr lightningMark(float rotation)
{
    auto effect = Global::createCCSEffect(kLightning, {}, [](engine::Armature& a, engine::MovementEventType type,
                                                             const std::string&) {
        if (type == engine::MovementEventType::Complete)
            a.getAnimation().play("Animation1");
    });
    effect->armature()->setRotation(rotation);
    return effect->armature();
}

}  // namespace

ClearTilePtr ClearTile::create(ClearCell cell, int kind) { return std::make_shared<ClearTile>(cell, kind); }

ClearTile::ClearTile(ClearCell cell, int kind) : cell_(cell), kind_(kind), node_(engine::Sprite::create())
{
    node_->setPosition(ClearGrid::getGridPostion(cell));
    // A kind outside 1 to 5 gets a bare node without a picture, and the index below stays inside
    // the array.
    if (kind >= 1 && kind <= static_cast<int>(kPictures.size()))
        node_->addChild(engine::Sprite::createWithSpriteFrameName(kPictures[static_cast<size_t>(kind - 1)]));
}

void ClearTile::setSpecialType(int type)
{
    specialType_ = type;
    // The old mark goes first, so a tile carries at most one, and type 0 leaves it with none.
    node_->removeChildByTag(kTagMark);
    engine::NodePtr mark;
    switch (type) {
    case 1: mark = lightningMark(0.f); break;
    case 2: mark = lightningMark(90.f); break;
    case 3: {
        // The armature is created by name, so the file that defines it has to be registered first.
        engine::ArmatureDataManager::getInstance().addArmatureFileInfo(kAreaMarkerFile);
        auto marker = engine::Armature::create(kAreaMarker);
        marker->getAnimation().playWithIndex(0);
        mark = marker;
        break;
    }
    case 4:
        // One above the ordinary kinds: the bomb no longer lines up with tiles of its old kind,
        // and a colour bomb firing at a kind from 1 to gridDiff does not pick it.
        kind_ = ClearUpMng::gridDiff + 1;
        // The picture stays; a ring tells the player which tile holds the bomb.
        mark = engine::Sprite::createWithSpriteFrameName(kBombMark);
        break;
    default: break;
    }
    // Order 2 puts the mark over the picture and the hint glow (1) but under the removal puff (3).
    if (mark)
        node_->addChild(mark, 2, kTagMark);
    if (clearFlag_ == 1)
        clearFlag_ = 2;
}

void ClearTile::runTo(engine::Vec2 position, ClearCell cell, int report)
{
    // Measured against the old cell, so this has to come before cell_ is overwritten. A fall from
    // row 8 to row 5 counts 3 rows and takes 0.9 s; a sideways swap counts 0, is taken as 1, and
    // lasts 0.3 s.
    const int rows = std::abs(cell.y - cell_.y);
    const float seconds = kSecondsPerRow * static_cast<float>(rows == 0 ? 1 : rows);
    ++ClearUpMng::canMoveFlag;
    cell_ = cell;
    // The tile owns the node and the node holds the action; a shared pointer in the callback would
    // close that circle for as long as the move runs.
    std::weak_ptr<ClearTile> weak = weak_from_this();
    node_->runAction(engine::Sequence::create(
        {engine::MoveTo::create(seconds, position), engine::CallFunc::create([weak, report] {
             auto tile = weak.lock();
             if (!tile)
                 return;
             // The count falls before the report, because dropEnd judges the board only at zero:
             // the last tile to land must already be off the count.
             --ClearUpMng::canMoveFlag;
             if (report == kReportMove)
                 ClearUpMng::moveEnd(tile->cell_);
             else if (report == kReportDrop)
                 ClearUpMng::dropEnd(tile->cell_);
         })}));
}

void ClearTile::addChild(const engine::NodePtr& child, int zOrder, int tag) { node_->addChild(child, zOrder, tag); }

void ClearTile::removeChildByTag(int tag) { node_->removeChildByTag(tag); }

void ClearTile::setNextID(ClearCell cell)
{
    cell_ = cell;
    // A stopped move neither lowers canMoveFlag nor reports its cell, so the shuffle has to run
    // while no counted move is under way.
    node_->stopAllActions();
    node_->setPosition(ClearGrid::getGridPostion(cell));
}

void ClearTile::clear()
{
    // Moves cut off here stay in canMoveFlag; on a Retry dropWork has already set the count to
    // zero.
    node_->stopAllActions();
    if (node_->getParent())
        node_->removeFromParent();
}
