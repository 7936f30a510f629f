// The main scene with no panels built yet: a named scene that remembers its panel.
#include "ui/MainUI.hpp"

#include "core/LoadingScene.hpp"
#include "engine/Label.hpp"
#include "guide/GuideSpotlight.hpp"
#include "guide/GuildHelper.hpp"

namespace MainUI {
namespace {

std::weak_ptr<GuideSpotlight> mClip;

}  // namespace

engine::ScenePtr create()
{
    mInstance = engine::Scene::create();
    mInstance->setName("MainUI");
    auto title = engine::Label::create("MainUI");
    title->setName("panel");
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(320.f, 480.f);
    mInstance->addChild(title);
    std::weak_ptr<engine::Scene> weak = mInstance;
    mInstance->setOnExitCallback([weak] {
        if (mInstance == weak.lock())
            mInstance.reset();
    });
    return mInstance;
}

void show() {}

void showUI(const std::string& panel)
{
    mCurrentPanel = panel;
    if (!mInstance)
        return;
    if (auto title = std::dynamic_pointer_cast<engine::Label>(mInstance->getChildByName("panel")))
        title->setString(panel);
}

void showClipOnUI(const engine::NodePtr& node)
{
    auto clip = mClip.lock();
    if (!node) {
        if (clip)
            clip->removeFromParent();
        mClip.reset();
        return;
    }
    if (!clip) {
        auto scene = LoadingScene::mInstance;
        if (!scene)
            return;
        clip = GuildHelper::showClipUI(0.6f);
        scene->addChild(clip, 1001);
        std::weak_ptr<GuideSpotlight> weak = clip;
        clip->setOnExitCallback([weak] {
            if (mClip.lock() == weak.lock())
                mClip.reset();
        });
        mClip = clip;
    }
    clip->setClipUI(node, false, true);
}

void showClipNilUI()
{
    if (auto clip = mClip.lock())
        clip->setClipNil();
}

void reset()
{
    if (auto clip = mClip.lock())
        clip->removeFromParent();
    mClip.reset();
    mInstance.reset();
    mCurrentPanel.clear();
}

}  // namespace MainUI
