// The stand-in scene at the end of the login chain.
#include "account/LoginDoneScene.hpp"

#include "account/PlayerData.hpp"
#include "account/TollgateData.hpp"
#include "account/TowerCollection.hpp"
#include "core/Global.hpp"
#include "core/Timer.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"

#include <vector>

std::vector<std::string> loginDoneLines(LoginDestination destination)
{
    using namespace PlayerData;
    // The values are read from the player model at the moment of the call, so the login must have
    // filled it first. The strings are a snapshot and do not follow later changes.
    std::vector<std::string> lines;
    lines.push_back(destination == LoginDestination::MainScene ? "登录完成：下一步是主场景"
                                                               : "登录完成：下一步是第1关");
    lines.push_back("昵称 " + playerName + "  头像 " + playerIcon);
    lines.push_back("等级 " + std::to_string(mLevel) + "  体力 " + std::to_string(mStrength) + "/100");
    lines.push_back("金币 " + std::to_string(mGold) + "  钻石 " + std::to_string(mGem));
    lines.push_back("英雄 " + std::to_string(getTowersSize()) + "  已解锁关卡 " +
                    std::to_string(TollgateData::getLastUnlock()));
    return lines;
}

engine::ScenePtr createLoginDoneScene(LoginDestination destination)
{
    auto scene = engine::Scene::create();
    scene->setName("LoginDone");
    scene->addChild(engine::LayerColor::create(engine::Color4B(40, 70, 40, 255)));
    const auto lines = loginDoneLines(destination);
    // The first line sits at 70 percent of the window height and each further one 60 scaled points
    // lower, so the fifth is 240 below the first. The step does not depend on a line's length, and
    // long lines are not wrapped here.
    float y = Global::winSize.height * 0.7f;
    for (const auto& line : lines) {
        auto label = engine::Label::create(line, "font/JYT.TTF", 30.f * Global::scaleFactor);
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(Global::winSize.width / 2.f, y);
        scene->addChild(label);
        y -= 60.f * Global::scaleFactor;
    }
    return scene;
}

void showLoginDone(LoginDestination destination)
{
    auto scene = createLoginDoneScene(destination);
    // The timers are handed to the new scene before it replaces the running one, so they are
    // already attached to it at the change.
    Timer::schedule(scene);
    engine::Director::getInstance().replaceScene(scene);
}
