// The main scene with no panels built yet: a named scene that remembers its panel.
#include "ui/MainUI.hpp"

#include "engine/Label.hpp"

namespace MainUI {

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

void reset()
{
    mInstance.reset();
    mCurrentPanel.clear();
}

}  // namespace MainUI
