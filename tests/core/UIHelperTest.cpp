// The return jump to the hero screen, the experience bar and the switched-off frame log.
#include "GamePaths.hpp"
#include "core/UIHelper.hpp"

#include "core/LoadingScene.hpp"
#include "core/Timer.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "tests/support/RecordingHost.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Checks the way back to the hero screen after a jump elsewhere, the experience bar's look and the
// frame log. UIHelper reaches the game through its links, which the fixture replaces with
// functions that write their names into steps; the order of that list is what the jump tests
// compare. A jump is noted by setSourceCombind, confirmed by commitJump and used up by showMainUI,
// whose scene switch needs frames to finish.
class UIHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().reset();
        // Resources come from the source tree while anything written goes to the scratch folder,
        // so a run leaves the tree unchanged.
        engine::FileUtils::getInstance().setResourceRoot(GAME_SOURCE_ROOT);
        engine::FileUtils::getInstance().setWritablePath(folder.path());
        LoadingScene::reset();
        Timer::reset();
        UIHelper::init();
        UIHelper::links = {};
        engine::Director::getInstance().runWithScene(engine::Scene::create());
        UIHelper::links.focusedTowerSlot = [this] { return focused; };
        UIHelper::links.setFocusedTowerSlot = [this](int slot) { steps.push_back("focus " + std::to_string(slot)); };
        UIHelper::links.createMainScene = [] { return engine::Scene::create(); };
        UIHelper::links.onSceneLoaded = [this] { steps.push_back("loaded"); };
        UIHelper::links.show = [this] { steps.push_back("show"); };
        UIHelper::links.showCharacterPanel = [this](std::function<void()> done) {
            steps.push_back("hero screen");
            // Answers at once, as if the panel had opened without delay. "after" is recorded only
            // in reply to this call.
            done();
        };
        UIHelper::links.afterShowCharacter = [this] { steps.push_back("after"); };
        UIHelper::links.showHome = [this] { steps.push_back("home"); };
        Host::set(RecordingHost::create());
    }
    // Runs the switch through the loading screen to its end.
    void runSwitch()
    {
        for (int i = 0; i < 20; ++i)
            engine::Director::getInstance().tick(0.1f);
    }
    void TearDown() override
    {
        UIHelper::init();
        // The links capture this fixture, so they must be emptied before it is destroyed.
        UIHelper::links = {};
        LoadingScene::reset();
        Timer::reset();
        Host::reset();
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().reset();
    }
    ScratchFolder folder;
    int focused = 2;
    std::vector<std::string> steps;
};

} // namespace

TEST_F(UIHelperTest, ASourceNotTakenIsIgnoredAndForgotten)
{
    UIHelper::setSourceCombind(3, 1);
    // The first argument comes back as equip and the second as tab, but tab stays empty until
    // commitJump. The slot is already the one focused at the time of setSourceCombind.
    auto [tab, slot, equip] = UIHelper::jumpSource();
    EXPECT_FALSE(tab) << "not taken yet";
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(equip, 3);
    UIHelper::showMainUI();
    runSwitch();
    EXPECT_EQ(steps, (std::vector<std::string>{"loaded", "show", "home"}));
    // showMainUI drops the source even when the jump was not taken; otherwise a later commit could
    // bring back this old one.
    EXPECT_FALSE(std::get<2>(UIHelper::jumpSource()));
}

TEST_F(UIHelperTest, ATakenJumpReopensTheHeroScreenAtTheSlotFocusedWhenItBegan)
{
    UIHelper::setSourceCombind(1, 4);
    focused = 5;   // another slot was focused since
    // Confirming must not read the focus again: slot 2 was noted before it moved to 5, and "focus
    // 2" below shows that it is restored. The focus is set before the panel opens, so the panel
    // comes up on the right hero.
    UIHelper::commitJump();
    EXPECT_EQ(std::get<0>(UIHelper::jumpSource()), 4);
    UIHelper::showMainUI();
    runSwitch();
    EXPECT_EQ(steps, (std::vector<std::string>{"loaded", "show", "focus 2", "hero screen", "after"}));
    EXPECT_FALSE(std::get<0>(UIHelper::jumpSource()));
}

TEST_F(UIHelperTest, TheExperienceBarComesWithItsLook)
{
    auto parent = engine::Node::create();
    auto narrow = Global::showProgress(parent, 1);
    ASSERT_TRUE(narrow);
    EXPECT_FLOAT_EQ(narrow->getScaleX(), 1.9f);
    EXPECT_FLOAT_EQ(narrow->getScaleY(), 1.8f);
    auto wide = Global::showProgress(parent, 2);
    EXPECT_FLOAT_EQ(wide->getScaleX(), 0.38f);
    // Each of the two calls has added one child to the parent, and the front one belongs to the
    // first call.
    ASSERT_EQ(parent->getChildrenCount(), 2u);
    EXPECT_EQ(parent->getChildren().front()->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(parent->getChildren().front()->getPositionX(), -3.5f);
    // Kind 3 gets no scale of its own, unlike 1 and 2.
    auto own = Global::showProgress(parent, 3);
    EXPECT_FLOAT_EQ(own->getScaleX(), 1.f);
}

TEST_F(UIHelperTest, TheFrameLogIsOffAsShipped)
{
    auto layer = engine::Node::create();
    LogFrame::create(layer);
    EXPECT_FALSE(layer->isScheduled("logFrame"));
    EXPECT_FALSE(std::filesystem::exists(folder / "logFrame.txt"));
    // Clearing must also cope with a layer on which nothing was ever scheduled.
    LogFrame::clear(layer);
}
