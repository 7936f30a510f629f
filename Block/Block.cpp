// What every obstacle shares: its row, kind, cells and clearing.
#include "Block/Block.hpp"

#include "Block/BlockMng.hpp"
#include "Block/InteractionBlock.hpp"
#include "Block/NormalBlock.hpp"
#include "battle/Grid.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "engine/Armature.hpp"
#include "engine/Log.hpp"

#include <algorithm>

// Turns a table row into the obstacle object that fits its kind, and does the work common to all
// kinds on the grid, in the registry and on screen. The corner passed to the factory becomes a
// centre in map points; window positions add Global::diffX and diffY to it. containList links the
// obstacle to its cells, so both its box and its clearing are worked out from that list.
BlockPtr Block::create(const std::string& id, engine::Vec2 corner)
{
    auto row = Global::BlockCsv.share(id);
    // An empty id is refused even if the table has a row for it.
    if (!row || id.empty()) {
        engine::logError("name:" + id + " is nil");
        return nullptr;
    }
    const int kind = row->IsInteractionOrNot;
    if (kind == 1)
        return InteractionBlock::create(std::move(row), corner);
    // Kinds 3 to 7 and negative ones match neither test and become a bare Block.
    if (kind == 0 || kind == 2 || kind > 7)
        return NormalBlock::make(std::move(row), corner);
    auto block = std::make_shared<Block>(std::move(row), kind);
    // With Width 100, scaleFactor 0.5 and corner x 10, the centre lies at x 35.
    block->centre_ = {corner.x + static_cast<float>(block->row_->Width) * Global::scaleFactor / 2,
                      corner.y + static_cast<float>(block->row_->Height) * Global::scaleFactor / 2};
    return block;
}

const engine::ArmaturePtr& Block::getAnimation() const
{
    static const engine::ArmaturePtr none;
    return none;
}

// Needs a non-null row. ID is declared before row_, so it copies from the parameter before the
// move; the hit points come later and must read the member row_.
Block::Block(std::shared_ptr<const Global::BlockCsvRecord> row, int kind)
    : ID(row->ID), row_(std::move(row)), kind_(kind), hp_(row_->HP), maxHp_(row_->HP)
{
}

engine::Vec2 Block::getArmaturePosition() const
{
    return {centre_.x + Global::diffX, centre_.y + Global::diffY};
}

// Grows one box around the cells found in GridTable, and gives an empty rectangle when there are
// none. Cells 80 wide centred at x 40 and 120 give 0 to 160, so a width of 160; the window offset
// moves the origin only.
engine::Rect Block::getRect() const
{
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int id : containList) {
        auto g = GridTable.find(id);
        if (!g)
            continue;
        const auto c = g->getPosition();
        const float hw = Global::gridWidth / 2, hh = Global::gridHeight / 2;
        x0 = any ? std::min(x0, c.x - hw) : c.x - hw;
        y0 = any ? std::min(y0, c.y - hh) : c.y - hh;
        x1 = any ? std::max(x1, c.x + hw) : c.x + hw;
        y1 = any ? std::max(y1, c.y + hh) : c.y + hh;
        any = true;
    }
    if (!any)
        return {};
    return {x0 + Global::diffX, y0 + Global::diffY, x1 - x0, y1 - y0};
}

void Block::playHitAnimation(const std::string& effect)
{
    if (!BlockMng::mInstance || !Global::hasEffect(effect))
        return;
    auto e = Global::createCCSEffect(effect, {}, [](engine::Armature& a, engine::MovementEventType type,
                                                    const std::string&) {
        if (type == engine::MovementEventType::Start)
            return;
        // Removal from the parent may drop the last owner while this callback still runs on the
        // armature.
        auto keep = a.shared_from_this();
        if (a.getParent())
            a.removeFromParent();
    });
    if (!e)
        return;
    e->armature()->setPosition(centre_);
    BlockMng::mInstance->addChild(e->armature(), 2);
}

void Block::clear()
{
    // A cell that meanwhile holds another obstacle keeps it. Cells go first because erasing the
    // registry entry may release this object, and containList with it.
    for (int id : containList)
        if (auto g = GridTable.find(id); g && g->getBlock().get() == this)
            g->setBlock(nullptr);
    for (auto n = BlockMng::blockList.first(); n; n = n->mNext)
        if (n->mValue.get() == this) {
            BlockMng::blockList.erase(n);
            break;
        }
}

void Block::beSkillSelected()
{
    skillSelect_ = true;
    if (auto picture = tintedPicture())
        picture->setColor({255, 48, 48});
}

void Block::resetColor()
{
    skillSelect_ = false;
    if (auto picture = tintedPicture())
        picture->setColor({255, 255, 255});
}

void Block::addHpBar()
{
    hpBar = CCBBlock::createHpBar();
    if (sprite)
        sprite->addChild(hpBar, 1);
}

void Block::removeHpBar()
{
    if (hpBar && hpBar->getParent())
        hpBar->removeFromParent();
    hpBar.reset();
}

const Global::MonsterEffectCsvRecord* Block::startHitEffect(const std::string& effect)
{
    if (effect.size() < 2 || !sprite)
        return nullptr;
    const auto* row = Global::MonsterEffectCsv.find(effect);
    if (!row) {
        engine::logError("id:" + effect);
        return nullptr;
    }
    // Reached only with a known row, so a wrong id leaves the previous effect in place. The caller
    // fills hitEffect before placeHitEffect.
    if (hitEffect)
        hitEffect->clear();
    return row;
}

void Block::placeHitEffect(const Global::MonsterEffectCsvRecord& row, float height)
{
    if (!hitEffect || !sprite)
        return;
    // A height of 120 puts a "Bottom" effect at y -60, and any other at the node's origin.
    hitEffect->armature()->setPosition({0, row.AttachType == "Bottom" ? -height / 2 : 0.f});
    sprite->addChild(hitEffect->armature());
}
