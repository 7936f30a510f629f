// The player header kept current by its events, and the account level-up celebration.
#include "GamePaths.hpp"
#include "account/MonthCard.hpp"
#include "account/PlayerData.hpp"
#include "core/CCBNode.hpp"
#include "core/CommonFunc.hpp"
#include "core/Effects.hpp"
#include "core/Global.hpp"
#include "core/HeadData.hpp"
#include "core/UIHelper.hpp"
#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Clock.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Events.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"

#include <gtest/gtest.h>

namespace {

// The clock is pinned to this second, so a month card's remaining time is exact: an end of kNow +
// 100 leaves 100 seconds, an end of kNow leaves 0.
constexpr double kNow = 1700000000.0;
const std::string kHeader = "test/header.ccbi";

// Singletons and static tables outlive a test, so SetUp resets them before it fills in a known
// player. Level, experience and name are not restored afterwards, because SetUp assigns them
// afresh. mLevelCompose is not set here, so a test that raises the level sets it itself.
class HeaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setResourceRoot(GAME_SOURCE_ROOT);
        engine::ArmatureDataManager::getInstance().reset();
        engine::Clock::setNowForTests(kNow);
        CommonFunc::reset();
        HeadData::reset();
        Global::reset();
        // A fatal failure here makes gtest skip the test body, while TearDown still runs.
        ASSERT_TRUE(Data::load().ok());
        PlayerData::MonthCardData.clear();
        PlayerData::mLevel = 3;
        PlayerData::mExp = 40;
        PlayerData::mExpPercent = 25;
        PlayerData::playerName = "洋葱头";
        // Registered as text under kHeader, the name the tests pass to CCBNode::create. Sprite6
        // starts hidden, so finding it shown proves createHeadInfo turned it on. The labels are
        // given no text, so an empty string later means nothing was written to them.
        CCBNode::setData(kHeader, R"({"root": {"kind": "node", "children": [
            {"kind": "node", "outlet": "Sprite6", "visible": false},
            {"kind": "label", "outlet": "level"}, {"kind": "node", "outlet": "BarNode1"},
            {"kind": "node", "outlet": "yueka1"}, {"kind": "node", "outlet": "yueka2"},
            {"kind": "button", "outlet": "yuekaButton", "size": [40, 40]},
            {"kind": "label", "outlet": "Name"}, {"kind": "label", "outlet": "ExpLabel"}]}})");
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
    }
    void TearDown() override
    {
        CCBNode::clearData();
        CommonFunc::reset();
        HeadData::reset();
        Data::reset();
        PlayerData::MonthCardData.clear();
        engine::Director::getInstance().reset();
        engine::Clock::setNowForTests(std::nullopt);
        engine::ArmatureDataManager::getInstance().reset();
        engine::FileUtils::getInstance().reset();
    }
    // The outlet must exist in the layout and be a label, since the result is dereferenced at
    // once.
    std::string text(const CCBNodePtr& ui, const char* outlet) const { return ui->outlet<engine::Label>(outlet)->getString(); }
    bool shown(const CCBNodePtr& ui, const char* outlet) const { return ui->outlet(outlet)->isVisible(); }
    // The tests read the labels straight after this returns, so they count on the listeners having
    // run during the dispatch.
    void post(const std::string& event) { engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(event); }
    engine::ScenePtr scene;
};

} // namespace

TEST_F(HeaderTest, TheMainScenesHeaderShowsAndFollowsThePlayer)
{
    auto ui = CCBNode::create(kHeader);
    scene->addChild(ui->node());
    UIHelper::createHeadInfo(ui, 1);
    EXPECT_TRUE(shown(ui, "Sprite6"));
    EXPECT_FLOAT_EQ(ui->outlet("Sprite6")->getScale(), 0.95f);
    EXPECT_EQ(ui->outlet("Sprite6")->getChildrenCount(), 1u);
    EXPECT_EQ(text(ui, "level"), "3");
    EXPECT_EQ(text(ui, "Name"), "洋葱头");
    // The expected total is read from the loaded table, so new experience values do not break the
    // test; a level without a row expects "40 / 0".
    const auto* row = Global::RoleExp.find(3);
    EXPECT_EQ(text(ui, "ExpLabel"), "40 / " + std::to_string(row ? row->ExpRequired : 0));
    PlayerData::mLevel = 4;
    post(Global::MSG_PLAYER);
    EXPECT_EQ(text(ui, "level"), "4");
}

TEST_F(HeaderTest, TheWorldMapsHeaderLeavesNameAndExperienceAlone)
{
    auto ui = CCBNode::create(kHeader);
    scene->addChild(ui->node());
    // Mode 2 still fills in the level, but Name and ExpLabel keep the empty text they had in the
    // layout, unlike mode 1 above.
    UIHelper::createHeadInfo(ui, 2);
    EXPECT_EQ(text(ui, "level"), "3");
    EXPECT_EQ(text(ui, "Name"), "");
    EXPECT_EQ(text(ui, "ExpLabel"), "");
}

TEST_F(HeaderTest, MonthCardMarksFollowTheCard)
{
    auto ui = CCBNode::create(kHeader);
    scene->addChild(ui->node());
    UIHelper::createHeadInfo(ui, 1);
    EXPECT_FALSE(shown(ui, "yueka1"));
    EXPECT_FALSE(shown(ui, "yueka2"));
    EXPECT_FALSE(shown(ui, "yuekaButton")) << "no month card hides all three";
    // 100 seconds left: the first mark and the button show, the second mark stays hidden.
    PlayerData::MonthCardData["MonthCard"] = static_cast<int64_t>(kNow) + 100;
    post(Global::MSG_MOUTHCARD);
    EXPECT_TRUE(shown(ui, "yueka1"));
    EXPECT_FALSE(shown(ui, "yueka2"));
    EXPECT_TRUE(shown(ui, "yuekaButton"));
    // Zero left already counts as run out, so the marks swap. The button stays because the entry
    // still exists; it is hidden when the map has no entry at all.
    PlayerData::MonthCardData["MonthCard"] = static_cast<int64_t>(kNow);   // 0 seconds left
    post(Global::MSG_MOUTHCARD);
    EXPECT_FALSE(shown(ui, "yueka1"));
    EXPECT_TRUE(shown(ui, "yueka2"));
    EXPECT_TRUE(shown(ui, "yuekaButton"));
}

namespace {

// Call this before upGrugeTowerEffect. It registers the four bones, three of which the tests look
// up, and one movement of 120 frames that does not loop, so it can complete.
void addCelebrationArmature()
{
    engine::ArmatureData celebration;
    celebration.name = "eff_ui_upgrade_animation";
    for (const char* bone : {"xiong", "Name", "s1", "s3"}) {
        engine::ArmatureBoneData b;
        b.name = bone;
        celebration.bones.push_back(b);
    }
    celebration.movements = {{"play", 120, false, {}}};
    engine::ArmatureDataManager::getInstance().addArmatureData(
        {celebration}, "Eff/UI/eff_ui_upgrade_animation/eff_ui_upgrade_animation.ExportJson");
}

} // namespace

TEST_F(HeaderTest, TheLevelUpBannerIsDrawnWholeOverItsDim)
{
    addCelebrationArmature();
    // The celebration is for the gap between the two fields: mLevelCompose holds the level last
    // celebrated, mLevel the one reached.
    PlayerData::mLevelCompose = 4;
    PlayerData::mLevel = 5;
    Global::upGrugeTowerEffect();
    auto layer = scene->getChildByName(Global::kLevelUpLayerName);
    ASSERT_TRUE(layer);
    EXPECT_LT(layer->getDisplayedOpacity(), 255) << "the screen under it is dimmed";
    auto armature = std::dynamic_pointer_cast<engine::Armature>(layer->getChildren().front());
    ASSERT_TRUE(armature);
    // The layer is below 255 while its child is at 255, so the dim must not be passed down to the
    // armature or its bones.
    EXPECT_EQ(armature->getDisplayedOpacity(), 255) << "the rows under the banner would show through it";
    auto name = armature->getBone("Name")->getDisplay();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->getDisplayedOpacity(), 255);
}

TEST_F(HeaderTest, TheLevelUpCelebrationShowsBothLevelsOnceAndATouchSkipsAheadAndReachesThePanelBelow)
{
    addCelebrationArmature();
    // The result panel's Leave under it.
    int leaves = 0;
    auto leave = engine::Layer::create();
    auto below = engine::EventListenerTouchOneByOne::create();
    // This listener swallows touches and sits on a node at order 5, far under the celebration at
    // 10000. It can count a tap only if the celebration lets the touch through.
    below->setSwallowTouches(true);
    below->onTouchBegan = [&](engine::Touch&) { return true; };
    below->onTouchEnded = [&](engine::Touch&) { ++leaves; };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(below, leave.get());
    scene->addChild(leave, 5);
    PlayerData::mLevelCompose = 4;
    PlayerData::mLevel = 5;
    Global::upGrugeTowerEffect();
    auto layer = scene->getChildByName(Global::kLevelUpLayerName);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getLocalZOrder(), 10000);
    auto armature = std::dynamic_pointer_cast<engine::Armature>(layer->getChildren().front());
    ASSERT_TRUE(armature);
    auto levelOf = [&](const char* bone) {
        auto label = std::dynamic_pointer_cast<engine::Label>(armature->getBone(bone)->getDisplay());
        return label ? label->getString() : "<none>";
    };
    EXPECT_EQ(levelOf("s1"), "4");
    EXPECT_EQ(levelOf("s3"), "5");
    EXPECT_EQ(PlayerData::mLevelCompose, 5) << "shown once per rise";
    auto& d = engine::Director::getInstance();
    d.getEventDispatcher().dispatchTouchBegan(1, {320, 480});
    d.getEventDispatcher().dispatchTouchEnded(1, {320, 480});
    EXPECT_NEAR(armature->getAnimation().getCurrentFrame(), 50.f, 1.f);
    EXPECT_EQ(leaves, 1) << "the first tap on Leave leaves";
    d.tick(1.f / 60.f);
    // The tick has moved the animation past frame 50. Another skip would put it back at 50, so a
    // frame above 50 shows the second tap left it alone.
    d.getEventDispatcher().dispatchTouchBegan(1, {320, 480});   // a second tap skips nothing more
    d.getEventDispatcher().dispatchTouchEnded(1, {320, 480});
    EXPECT_GT(armature->getAnimation().getCurrentFrame(), 50.f);
    EXPECT_EQ(leaves, 2);
    // At one frame per tick, 70 of the 120 frames remain after the skip, so these ticks run past
    // the end. The layer must still be attached then.
    for (int i = 0; i < 80; ++i)
        d.tick(1.f / 60.f);   // the movement completes
    EXPECT_TRUE(layer->getParent());
    // 25 ticks of 0.1 s make 2.5 s, just over the 2.4 s the layer stays.
    for (int i = 0; i < 25; ++i)
        d.tick(0.1f);
    EXPECT_FALSE(layer->getParent()) << "2.4 s after it completes";
}
