// The endless run's boxes.
#include "battle/InfinityDrop.hpp"

#include "Monster/MonsterManager.hpp"
#include "battle/GameBattleMain.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "core/Global.hpp"
#include "host/Host.hpp"

namespace InfinityDrop {
namespace {

// Judges each finished wave of an endless run for a box and plays the box's animation on the
// monster layer. create stores the seed and draws the first number; judgeDrop tests the stored
// draw, then draws the one for the next judged wave. After reset the limit is 0, so judgeDrop
// returns at once until create runs again.
void showBox(engine::Vec2 point)
{
    auto layer = MonsterManager::mLayer;
    if (!layer)
        return;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/eff_box_prompt/eff_box_prompt.ExportJson");
    auto box = engine::Armature::create("eff_box_prompt");
    box->setScale(0.75f);
    box->setPosition(point);
    // The box's own animation holds the callback, so a strong pointer here would keep the box
    // alive through itself.
    std::weak_ptr<engine::Armature> weak = box;
    box->getAnimation().setMovementEventCallFunc(
        [weak](engine::Armature&, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::Complete)
                return;
            if (auto self = weak.lock())
                self->removeFromParent();
        });
    layer->addChild(box, Global::UNDER_ZORDER_MONSTER_MONEY);
    box->getAnimation().playWithIndex(0, 0);
}

}  // namespace

void create(long long seed_, long long randomValue, int count)
{
    seed = seed_;
    randValue = randomValue;
    maxBoxes = count > 0 ? count : 0;
    dropNumber = 0;
    mRand = Host::get().RandomWrapper(seed_, randomValue);
}

void judgeDrop(std::optional<engine::Vec2> point, long long wave)
{
    if (dropNumber >= maxBoxes)
        return;
    const auto* row = Global::EndlessConfig.find(wave);
    // A wave without a chance leaves the current draw for the next one.
    if (!row || row->Prob == 0)
        return;
    // With Prob 30, a draw of 29 drops a box and 30 does not.
    if (mRand < row->Prob) {
        if (point)
            showBox(*point);
        ++dropNumber;
        GameBattleMain::setBoxNum(dropNumber);
    }
    mRand = Host::get().RandomWrapper(seed, 0);
}

void reset()
{
    seed = 0;
    randValue = 0;
    maxBoxes = 0;
    dropNumber = 0;
    mRand = 0;
}

}  // namespace InfinityDrop
