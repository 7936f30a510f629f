// The account level-up celebration.
#include "account/PlayerData.hpp"
#include "account/ThirdParty.hpp"
#include "core/CommonFunc.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/HeadData.hpp"
#include "data/Tables.hpp"
#include "engine/Actions.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"

namespace Global {
namespace {

std::shared_ptr<engine::Label> boneLabel(const std::string& text, float size)
{
    auto label = engine::Label::create(text, "font/JYT.TTF", size * scaleFactor, {4.f * gridWidth, 0.f},
                                       engine::TextHAlign::Center, engine::TextVAlign::Bottom);
    return label;
}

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
    if (!scene)
        return;
    if (const auto* row = AudioCsv.find("AccountLevelUp"); row && !row->Path.empty())
        engine::Audio::getInstance().playEffect(row->Path, false);
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo(
        "Eff/UI/eff_ui_upgrade_animation/eff_ui_upgrade_animation.ExportJson");
    auto armature = engine::Armature::create("eff_ui_upgrade_animation");
    armature->getAnimation().playWithIndex(0);

    auto mask = CommonFunc::createMaskLayer();
    scene->addChild(mask, 10000);
    const engine::Size size = mask->getContentSize();
    armature->setPosition(size.width / 2.f, size.height / 2.f + 100.f * scaleFactor);
    mask->addChild(armature);
    std::weak_ptr<engine::Armature> weakArmature = armature;
    mask->addTouchFunc("upGrugeTowerEffect", [weakArmature] {
        if (auto a = weakArmature.lock())
            a->getAnimation().gotoAndPlay(50);
    });
    std::weak_ptr<MaskLayer> weakMask = mask;
    armature->getAnimation().setMovementEventCallFunc(
        [weakMask](engine::Armature&, engine::MovementEventType type, const std::string&) {
            auto m = weakMask.lock();
            if (type != engine::MovementEventType::Complete || !m)
                return;
            m->runAction(engine::Sequence::create({engine::DelayTime::create(2.4f), engine::RemoveSelf::create()}));
        });

    auto [frameName, builtIn] = HeadData::getSpriteFrameName();
    auto avatar = engine::Sprite::createWithSpriteFrameName(frameName);
    if (auto bone = armature->getBone("xiong")) {
        bone->addDisplay(avatar, 0);
        bone->changeDisplayWithIndex(0);
        const engine::Size picture = avatar->getContentSize();
        if (builtIn)
            bone->setScale(0.5f);
        else if (picture.width > 0.f && picture.height > 0.f)
            bone->setScale(45.f / picture.width, 45.f / picture.height);
    }
    showOnBone(*armature, "Name", boneLabel(ThirdParty::GetDisplayName(), 20.f));
    const engine::Color3B gold{255, 246, 100};
    for (auto [bone, level] : {std::pair{"s1", PlayerData::mLevelCompose}, std::pair{"s3", PlayerData::mLevel}}) {
        auto label = boneLabel(std::to_string(level), 24.f);
        label->setPositionY(-7.5f * scaleFactor);
        label->setColor(gold);
        label->setOpacity(255);
        showOnBone(*armature, bone, label);
    }
    PlayerData::mLevelCompose = PlayerData::mLevel;
}

}  // namespace Global
