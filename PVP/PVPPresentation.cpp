#include "PVP/PVPPresentation.hpp"

#include "PVP/PVPEffectLayer.hpp"
#include "account/Equip.hpp"
#include "account/OwnedTower.hpp"
#include "engine/Armature.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

namespace {

class ShownPVPPresentation final : public PVPPresentation {
public:
    const UnitPresentation& common() const override { return UnitPresentation::shown(); }

    engine::ArmaturePtr armature(const std::string& modelID, const std::string& weaponFile,
                                 const std::array<std::shared_ptr<Equip>, 3>& items) const override
    {
        auto armature = engine::Armature::create(modelID);
        armature->getAnimation().stop();
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(weaponFile);
        if (const auto head = armature->getBone("Head"))
            head->addDisplay("bangdingdian_" + modelID + ".png", 0);
        // Items and slot names share one index, so their order must agree. A slot whose bone is
        // missing, or which holds no item, keeps what the armature came with.
        for (size_t slot = 0; slot < items.size(); ++slot)
            if (const auto bone = armature->getBone(PlayerData::mSlotName[slot]))
                if (const auto& item = items[slot])
                    bone->addDisplay(item->createEquipSkin(), 0);
        return armature;
    }

    // The pattern goes on the front node and the ring on the back one, both at the feet. The
    // pattern starts stopped and hidden, and a failed load leaves it null, which the energy calls
    // check for.
    void dress(engine::Node& front, engine::Node& back, engine::Vec2 feet, bool playerSide) override
    {
        engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/All/eff_Pattem/eff_Pattem.ExportJson");
        pattern_ = engine::Armature::create("eff_Pattem");
        if (pattern_) {
            // Its movements answer only to themselves.
            pattern_->getAnimation().setMovementEventCallFunc(
                [](engine::Armature& arm, engine::MovementEventType type, const std::string& movement) {
                    // Once the opening burst ends, the looping movement takes over, so energyFull
                    // only has to start the burst. The handler works on the armature it is given
                    // and captures nothing, so it does not depend on this object's lifetime.
                    if (type == engine::MovementEventType::Complete && movement == "outbreak")
                        arm.getAnimation().play("Cycle");
                });
            pattern_->getAnimation().stop();
            pattern_->setVisible(false);
            pattern_->setPosition(feet);
            front.addChild(pattern_);
        }
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("newui/PvpMain.plist");
        auto ring = engine::Sprite::createWithSpriteFrameName(playerSide ? "Pvplanquan.png" : "Pvphongquan.png");
        ring->setPosition(feet);
        back.addChild(ring);
    }

    void energyFull() override
    {
        if (pattern_) {
            pattern_->setVisible(true);
            pattern_->getAnimation().play("outbreak", 0);
        }
    }

    void energySpent() override
    {
        if (pattern_) {
            pattern_->getAnimation().stop();
            pattern_->setVisible(false);
        }
    }

    // Drops only this object's reference; the front node still holds the pattern as its child.
    // Later energy calls then do nothing.
    void fall() override { pattern_.reset(); }

    void showCritical(engine::Vec2 at, double damage) const override { PVPEffectLayer::showCritical(at, damage); }

    void showDeath(engine::Vec2 at, float scale) const override { PVPEffectLayer::showDeath(at, scale); }

private:
    // Null before dress and again after fall.
    engine::ArmaturePtr pattern_;
};

// Draws nothing, yet armature still returns a real, stopped one built from the model alone, so
// code that works with a unit's armature runs the same way unwatched.
class NullPVPPresentation final : public PVPPresentation {
public:
    const UnitPresentation& common() const override { return UnitPresentation::none(); }

    engine::ArmaturePtr armature(const std::string& modelID, const std::string&,
                                 const std::array<std::shared_ptr<Equip>, 3>&) const override
    {
        auto armature = engine::Armature::createBare(modelID);
        armature->getAnimation().stop();
        return armature;
    }

    void dress(engine::Node&, engine::Node&, engine::Vec2, bool) override {}
    void energyFull() override {}
    void energySpent() override {}
    void fall() override {}
    void showCritical(engine::Vec2, double) const override {}
    void showDeath(engine::Vec2, float) const override {}
};

}  // namespace

// The caller owns the result. Each call makes a new object, as the shown kind keeps its unit's own
// pattern. Any audience other than Nobody gets the shown kind.
std::unique_ptr<PVPPresentation> PVPPresentation::create(ArenaAudience audience)
{
    if (audience == ArenaAudience::Nobody)
        return std::make_unique<NullPVPPresentation>();
    return std::make_unique<ShownPVPPresentation>();
}
