// The account level-up celebration.
#include "account/PlayerData.hpp"
#include "account/ThirdParty.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/HeadData.hpp"
#include "data/Tables.hpp"
#include "engine/Actions.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Events.hpp"
#include "engine/Layer.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"

namespace Global {
namespace {

// Plays the account level-up banner over the running scene: a sound, a dimming layer and an
// armature whose bones carry the player's picture, name, old level and new level. The helpers
// build the text labels and hang a display on a named bone; the entry function fills the bones
// after the armature has started playing. The level shown as old comes from
// PlayerData::mLevelCompose, which is set to the current level last, so the next banner starts
// from there. A tap jumps the animation ahead, and its completion starts the layer's delayed
// removal.
std::shared_ptr<engine::Label> boneLabel(const std::string& text, float size)
{
    auto label = engine::Label::create(text, "font/JYT.TTF", size * scaleFactor, {4.f * gridWidth, 0.f},
                                       engine::TextHAlign::Center, engine::TextVAlign::Bottom);
    return label;
}

// Puts the display in slot 0 of the bone and switches the bone to it; an armature without that
// bone is left as it is.
void showOnBone(engine::Armature& armature, const char* bone, const engine::NodePtr& display)
{
    if (auto b = armature.getBone(bone)) {
        b->addDisplay(display, 0);
        b->changeDisplayWithIndex(0);
    }
}

} // namespace

void upGrugeTowerEffect()
{
    auto scene = engine::Director::getInstance().getRunningScene();
    // Returning here leaves mLevelCompose untouched, so the old level is still there for a later
    // call.
    if (!scene)
        return;
    if (const auto* row = AudioCsv.find("AccountLevelUp"); row && !row->Path.empty())
        engine::Audio::getInstance().playEffect(row->Path, false);
    // The armature is created by name, so its data has to be registered first.
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(
        "Eff/UI/eff_ui_upgrade_animation/eff_ui_upgrade_animation.ExportJson");
    auto armature = engine::Armature::create("eff_ui_upgrade_animation");
    armature->getAnimation().playWithIndex(0);

    // The banner dims the screen but takes no touch: the first tap skips it ahead and still reaches
    // the panel below, so Leave or Continue answer at once.
    auto layer = engine::LayerColor::create({0, 0, 0, 128});
    // The dim's half alpha is its own: passed down, it let the sweep rows show through the banner.
    layer->setCascadeOpacityEnabled(false);
    layer->setName(kLevelUpLayerName);
    scene->addChild(layer, 10000);
    const engine::Size size = layer->getContentSize();
    armature->setPosition(size.width / 2.f, size.height / 2.f + 100.f * scaleFactor);
    layer->addChild(armature);
    // Weak, so that the touch callback does not keep the armature alive once the layer is gone.
    std::weak_ptr<engine::Armature> weakArmature = armature;
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [weakArmature, skipped = false](engine::Touch&) mutable {
        if (auto a = weakArmature.lock(); a && !skipped) {
            // Further taps do nothing; without the flag each one would throw the animation back to
            // frame 50.
            skipped = true;
            a->getAnimation().gotoAndPlay(50);
        }
        return false;
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer.get());
    // The layer owns the armature and the armature owns this callback, so a strong pointer would
    // close a cycle.
    std::weak_ptr<engine::Node> weakLayer = layer;
    armature->getAnimation().setMovementEventCallFunc(
        [weakLayer](engine::Armature&, engine::MovementEventType type, const std::string&) {
            auto l = weakLayer.lock();
            if (type != engine::MovementEventType::Complete || !l)
                return;
            // The finished banner stays 2.4 seconds more; removing the layer takes the armature
            // with it.
            l->runAction(engine::Sequence::create({engine::DelayTime::create(2.4f), engine::RemoveSelf::create()}));
        });

    auto [frameName, builtIn] = HeadData::getSpriteFrameName();
    auto avatar = engine::Sprite::createWithSpriteFrameName(frameName);
    if (auto bone = armature->getBone("xiong")) {
        bone->addDisplay(avatar, 0);
        bone->changeDisplayWithIndex(0);
        const engine::Size picture = avatar->getContentSize();
        // Built-in pictures are halved; others are fitted to 45 by 45 with each axis scaled on its
        // own, so 90 by 180 gets 0.5 and 0.25. The size check avoids dividing by zero.
        if (builtIn)
            bone->setScale(0.5f);
        else if (picture.width > 0.f && picture.height > 0.f)
            bone->setScale(45.f / picture.width, 45.f / picture.height);
    }
    showOnBone(*armature, "Name", boneLabel(ThirdParty::GetDisplayName(), 20.f));
    const engine::Color3B gold{255, 246, 100};
    // Going from level 4 to 5, "s1" shows 4 and "s3" shows 5.
    for (auto [bone, level] : {std::pair{"s1", PlayerData::mLevelCompose}, std::pair{"s3", PlayerData::mLevel}}) {
        auto label = boneLabel(std::to_string(level), 24.f);
        label->setPositionY(-7.5f * scaleFactor);
        label->setColor(gold);
        label->setOpacity(255);
        showOnBone(*armature, bone, label);
    }
    // Must follow the loop above, or both labels would show the new level.
    PlayerData::mLevelCompose = PlayerData::mLevel;
}

}  // namespace Global
