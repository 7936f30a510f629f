// A tollgate's lesson played through the real battle scene against the in-process local server: a
// new guest whose progress opens the tollgate, entered with its lesson, every step a touch through
// the battle's own dispatch at frames of 1/60 s.
#pragma once
#include "account/TollgateData.hpp"
#include "battle/Condition.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameData.hpp"
#include "battle/GameScene.hpp"
#include "battle/GameSceneEntry.hpp"
#include "battle/Grid.hpp"
#include "battle/PanelResult.hpp"
#include "engine/ControlButton.hpp"
#include "guide/GuildHelper.hpp"
#include "guide/LessonKit.hpp"
#include "guide/OnionDialog.hpp"
#include "server/Fixture.hpp"
#include "tests/battle/LoginRoadSupport.hpp"
#include "tests/support/Tollgate1Script.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace lessonroad {

class LessonRoad : public battletest::SceneRoadTest {
protected:
    void SetUp() override
    {
        battletest::SceneRoadTest::SetUp();
        GameScene::load();
    }

    // A new guest who has cleared every tollgate before `id` (with `tools` in stock), in tollgate
    // `id` with its lesson, continued and counted down.
    void enterWithLesson(long long id, const std::map<std::string, std::int64_t>& tools = {})
    {
        auto fixture = std::make_shared<localserver::AccountFixture>();
        for (long long t = 1; t < id; ++t)
            fixture->tollgates.push_back({t, 1000, {0, 0, 0}, {0, 0, 0}, std::nullopt});
        fixture->tools = tools;
        std::string error;
        ASSERT_TRUE(script.startServer(folder.path() + "/server", error, {}, fixture)) << error;
        Config::ServerURL = script.loginUrl();
        ASSERT_TRUE(script.enter(GameSceneEntry::firstScene(id, true)))
            << (dialogs().empty() ? "" : dialogTexts().front());
        ASSERT_EQ(TollgateData::getCurrentID(), id);
        ASSERT_EQ(GuildHelper::TollgateFunc().count(id), 1u);
        Condition::onClickContinue();
        ASSERT_TRUE(frameUntil([] { return GameScene::isStart(); }, 10));
    }

    // The lesson's spotlight on the guide layer (the last one added).
    static GuideSpotlightPtr spotlight()
    {
        auto layer = GuildHelper::guideLayer();
        GuideSpotlightPtr found;
        if (layer)
            for (const auto& child : layer->getChildren())
                if (auto clip = std::dynamic_pointer_cast<GuideSpotlight>(child))
                    found = clip;
        return found;
    }
    static engine::Vec2 holeCentre()
    {
        auto clip = spotlight();
        const auto r = clip ? clip->holeRect() : engine::Rect{};
        return {r.getMidX(), r.getMidY()};
    }
    static bool dialogShown()
    {
        auto d = OnionDialog::current();
        return d && d->isVisibleOnStage();
    }
    // Waits for line `line` to be typed, taps it and waits out the tap's delay.
    void tapDialog(int line)
    {
        ASSERT_TRUE(frameUntil([] { return dialogShown() && OnionDialog::current()->typingDone(); }, 20))
            << "line " << line;
        EXPECT_EQ(OnionDialog::current()->line(), line);
        script.touch({Global::centerPoint});
        script.run(24);
    }
    // The first node of that name below `root`.
    static engine::NodePtr findNamed(const engine::NodePtr& root, const std::string& name)
    {
        if (!root)
            return nullptr;
        if (root->getName() == name)
            return root;
        for (const auto& child : root->getChildren())
            if (auto found = findNamed(child, name))
                return found;
        return nullptr;
    }
    // The first button below `root`.
    static engine::NodePtr findButton(const engine::NodePtr& root)
    {
        if (!root)
            return nullptr;
        if (std::dynamic_pointer_cast<engine::ControlButton>(root))
            return root;
        for (const auto& child : root->getChildren())
            if (auto found = findButton(child))
                return found;
        return nullptr;
    }
    static engine::Vec2 centreOf(const engine::NodePtr& node)
    {
        const auto box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    }
    void tapNode(const engine::NodePtr& node) { script.touch({centreOf(node)}); }
    // The button of the card named `card` on the guide layer.
    void tapCardButton(const std::string& card)
    {
        auto button = findButton(findNamed(GuildHelper::guideLayer(), card));
        ASSERT_TRUE(button && button->isVisibleOnStage()) << card;
        tapNode(button);
    }
    void tapCell(int id) { script.tapMap(GridTable[id]->getPosition()); }
    static engine::NodePtr hud(const std::string& outlet)
    {
        return GameBattleMain::mCCB ? GameBattleMain::mCCB->outlet(outlet) : nullptr;
    }
    // A finger down at `from`, moved there in eight steps, lifted at `to`.
    void drag(engine::Vec2 from, engine::Vec2 to)
    {
        std::vector<engine::Vec2> path;
        for (int i = 0; i <= 8; ++i)
            path.push_back({from.x + (to.x - from.x) * i / 8.f, from.y + (to.y - from.y) * i / 8.f});
        script.touch(path);
    }
    bool frameUntil(const std::function<bool()>& done, float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done())
                return true;
            if (GameScene::isOver())
                return done();
            script.frame();
        }
        return done();
    }
    // The battle to its end and the result panel after the report's answer.
    void playToTheReport(float seconds = 900)
    {
        ASSERT_TRUE(script.playOut(seconds)) << "the battle ends";
        EXPECT_TRUE(GuildHelper::isShowMonster);
        ASSERT_TRUE(script.runUntil([] { return PanelResult::mInstance != nullptr; }, std::chrono::seconds(20)))
            << (dialogs().empty() ? "no answer" : dialogTexts().front());
        EXPECT_EQ(GameData::mReq.data.tollgate_id, TollgateData::getCurrentID());
    }

    tollgate1::Script script;
};

}  // namespace lessonroad
