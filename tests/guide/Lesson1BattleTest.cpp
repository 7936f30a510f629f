// Tollgate 1's lesson played through the real battle scene against the local server at frames of
// 1/60 s, every step a touch through the battle's own dispatch: the build on 94, the tower menu's
// upgrade, the slide, the seal on 95, the skill dragged upwards, then the two later stages, to the
// battle-end report.
#include "Block/BlockMng.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSelect.hpp"
#include "Tower/TowerSell.hpp"
#include "account/Formula.hpp"
#include "battle/Condition.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameScene.hpp"
#include "battle/GameSceneEntry.hpp"
#include "battle/Grid.hpp"
#include "battle/GameMap.hpp"
#include "battle/TouchLayer.hpp"
#include "core/GlobalText.hpp"
#include "engine/Armature.hpp"
#include "engine/Label.hpp"
#include "guide/GuildHelper.hpp"
#include "guide/LessonKit.hpp"
#include "guide/OnionDialog.hpp"
#include "tests/battle/LoginRoadSupport.hpp"
#include "tests/support/DimmedPanel.hpp"
#include "tests/support/Tollgate1Script.hpp"

#include <gtest/gtest.h>

namespace {

class Lesson1Battle : public battletest::SceneRoadTest {
protected:
    void SetUp() override
    {
        battletest::SceneRoadTest::SetUp();
        GameScene::load();
    }

    // The guide layer's spotlight, the lesson's one.
    static GuideSpotlightPtr spotlight()
    {
        auto layer = GuildHelper::guideLayer();
        if (!layer)
            return nullptr;
        for (const auto& child : layer->getChildren())
            if (auto clip = std::dynamic_pointer_cast<GuideSpotlight>(child))
                return clip;
        return nullptr;
    }
    // The words of the step on show under the spotlight's mark ("" for none).
    static std::string caption()
    {
        auto clip = spotlight();
        auto node = clip ? clip->getChildByName("lessonCaption") : nullptr;
        if (!node || !node->isVisibleOnStage())
            return {};
        for (const auto& child : node->getChildren())
            if (auto label = std::dynamic_pointer_cast<engine::Label>(child))
                return label->getString();
        return {};
    }
    static std::string text(const char* key) { return Global::getMessage(key); }
    static bool dialogShown()
    {
        auto d = OnionDialog::current();
        return d && d->isVisibleOnStage();
    }
    // Waits for the line to be typed, taps the dialog, and waits out the tap's delay.
    void tapDialog(int line)
    {
        ASSERT_TRUE(script.runUntil([] { return dialogShown() && OnionDialog::current()->typingDone(); },
                                    std::chrono::seconds(10)))
            << "line " << line;
        EXPECT_EQ(OnionDialog::current()->line(), line);
        script.touch({Global::centerPoint});
        script.run(24);
    }
    // The point a spotlight's hole is over, where the finger taps.
    static engine::Vec2 holeCentre()
    {
        auto clip = spotlight();
        const auto r = clip ? clip->holeRect() : engine::Rect{};
        return {r.getMidX(), r.getMidY()};
    }
    void tapCell(int id) { script.tapMap(GridTable[id]->getPosition()); }
    // A drag from the hole upwards to the cell above.
    void dragUpFrom(int id)
    {
        const auto from = holeCentre();
        const auto to = GuildHelper::cellWorldPosition(id + 10);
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
            script.frame();
        }
        return done();
    }

    // A new guest's tollgate 1 with its lesson, continued and counted down.
    void enterWithLesson()
    {
        std::string error;
        ASSERT_TRUE(script.startServer(folder.path() + "/server", error)) << error;
        Config::ServerURL = script.loginUrl();
        ASSERT_TRUE(script.enter(GameSceneEntry::firstScene(1, true))) << (dialogs().empty() ? "" : dialogTexts().front());
        ASSERT_EQ(TollgateData::getCurrentID(), 1);
        ASSERT_EQ(GuildHelper::TollgateFunc().count(1), 1u);
        // Continue and the countdown; the battle starts and the lesson holds it at once.
        Condition::onClickContinue();
        ASSERT_TRUE(frameUntil([] { return GameScene::isStart(); }, 10));
    }

    // Stage 1 by touches, to the release after the first skill; the lesson's spotlight.
    void playStageOne(GuideSpotlightPtr& clip)
    {
        // Held at once, the welcome lines, then the spotlight on cell 94.
        EXPECT_FALSE(GuildHelper::isShowMonster) << "the lesson holds the battle";
        EXPECT_TRUE(GameScene::isPause());
        EXPECT_TRUE(GuildHelper::IsGuildLvl());
        ASSERT_NO_FATAL_FAILURE(tapDialog(5));
        ASSERT_NO_FATAL_FAILURE(tapDialog(6));
        clip = spotlight();
        ASSERT_TRUE(clip && clip->isVisible());
        const auto at94 = GuildHelper::cellWorldPosition(94);
        EXPECT_NEAR(holeCentre().x, at94.x, 1);
        EXPECT_NEAR(holeCentre().y, at94.y, 1);
        EXPECT_TRUE(clip->claims(GuildHelper::cellWorldPosition(93))) << "only the hole takes touches";
        // A finger taps the marked cell, and the step says what to do.
        {
            auto finger = std::dynamic_pointer_cast<engine::Armature>(GuildHelper::currentFinger());
            ASSERT_TRUE(finger);
            EXPECT_TRUE(finger->isVisibleOnStage());
            auto hand = finger->getBone("finger");
            ASSERT_TRUE(hand) << "the finger effect holds a hand, not only a ripple";
            EXPECT_TRUE(hand->isShowingDisplay());
        }
        EXPECT_EQ(caption(), text("HintClickGround"));

        tapCell(93);
        EXPECT_FALSE(TowerSelect::isOpened()) << "a tap beside the hole is swallowed";
        tapCell(94);
        ASSERT_TRUE(TowerSelect::isOpened()) << "the tap on 94 opens the build menu while the battle is held";
        script.run(2);
        EXPECT_EQ(caption(), text("HintChooseTower"));
        ASSERT_TRUE(script.tapBuildIcon(0));
        ASSERT_TRUE(GuildHelper::towerOn(94)) << "the first hero built on 94";
        const auto first = GuildHelper::towerOn(94);

        // The upgrade from the tower menu, then by a slide.
        ASSERT_NO_FATAL_FAILURE(tapDialog(7));
        EXPECT_LT(first->towerSprite->getScaleX(), 0) << "the tower turned to its mirrored pose";
        EXPECT_FALSE(TouchLayer::isSlideEnabled());
        tapCell(94);
        ASSERT_TRUE(TowerSell::isOpened());
        script.run(2);
        {
            auto button = TowerSell::upBtn->outlet("TowerUpgradeButton");
            ASSERT_TRUE(button);
            EXPECT_FALSE(clip->claims(button->convertToWorldSpaceAR({}))) << "the hole is on the upgrade button";
            EXPECT_TRUE(clip->claims(at94)) << "and nothing else takes a touch";
            script.touch({button->convertToWorldSpaceAR({})});
        }
        EXPECT_EQ(first->getLevel(), 2);
        script.run(2);
        EXPECT_FALSE(TowerSell::isOpened());
        EXPECT_FALSE(TouchLayer::isUpgradeEnabled()) << "until the slide, a tap opens no menu";
        tapCell(94);
        EXPECT_FALSE(TowerSell::isOpened());
        frameUntil([&] { return !first->upgrading; }, 5);
        EXPECT_EQ(caption(), text("HintGuideSlideUpgrade")) << "the slide step has words besides its arrow";
        script.slideUp(GridTable[94], 0.7f);
        EXPECT_EQ(first->getLevel(), 3) << "the slide upgraded it";
        EXPECT_TRUE(TouchLayer::isUpgradeEnabled());

        // The seal on 95, at 1 hit point now, is focused and broken; its hero stands there.
        ASSERT_TRUE(GuildHelper::blockOn(95));
        EXPECT_EQ(GuildHelper::blockOn(95)->getHp(), 1);
        EXPECT_EQ(caption(), text("HintGuideObstacle02"));
        tapCell(95);
        ASSERT_TRUE(frameUntil([] { return GuildHelper::towerOn(95) != nullptr; }, 5)) << "the strikes free the hero";
        script.run(2);
        EXPECT_TRUE(GuildHelper::isShowMonster) << "released while she walks";
        EXPECT_TRUE(GameScene::isPlaying());

        // The first skill: once monsters may come, held again, the line, the help card, the drag.
        ASSERT_TRUE(frameUntil([] { return !GuildHelper::isShowMonster; }, 120)) << "held for the skill";
        ASSERT_NO_FATAL_FAILURE(tapDialog(8));
        EXPECT_EQ(GuildHelper::getUserSkillGrid(), 1001);
        ASSERT_TRUE(frameUntil([&] { return clip->getChildByName("Sethelp3") != nullptr; }, 2)) << "the help card";
        {
            auto card = clip->getChildByName("Sethelp3");
            auto button = card->getChildByName("Button1");
            ASSERT_TRUE(button);
            script.touch({button->convertToWorldSpaceAR({})});
        }
        EXPECT_FALSE(clip->getChildByName("Sethelp3")) << "the card goes with its button";
        // The words name the drag the target takes: straight up.
        EXPECT_EQ(caption(), text("HintGuideSkillUp"));
        auto hero95 = GuildHelper::towerOn(95);
        ASSERT_TRUE(hero95 && hero95->pattern && hero95->pattern->isVisible()) << "the freed hero's skill is ready";
        EXPECT_GT(MonsterManager::mAllMonsters.size(), 0u) << "the lesson's monsters came";
        dragUpFrom(95);
        EXPECT_EQ(GuildHelper::getUserSkillGrid(), 0) << "the cast used the target up";
        EXPECT_EQ(caption(), "");
        // Released once the skill strikes.
        ASSERT_TRUE(frameUntil([] { return GameScene::isPlaying(); }, 5)) << "released after the skill";
        EXPECT_TRUE(GuildHelper::isShowMonster);
        EXPECT_FALSE(clip->isVisible());
    }

    tollgate1::Script script;
};

TEST_F(Lesson1Battle, TheLessonIsPlayedByTouchesToTheBattleEnd)
{
    ASSERT_NO_FATAL_FAILURE(enterWithLesson());
    GuideSpotlightPtr clip;
    ASSERT_NO_FATAL_FAILURE(playStageOne(clip));

    // Stages 2 and 3, each at a fortress: build on T, break the seal on B, drag B's skill upwards.
    struct Stage {
        int T, B, line;
    };
    for (const Stage& stage : {Stage{75, 76, 16}, Stage{54, 53, 17}}) {
        SCOPED_TRACE("stage on " + std::to_string(stage.T));
        // At the second fortress with 60 gold: 150 more before the fortress pays its own.
        const bool second = stage.T == 75;
        ASSERT_TRUE(frameUntil(
            [&] {
                if (second && GuildHelper::isShowMonster)
                    GameBattleMain::setGold(60);
                return !GuildHelper::isShowMonster;
            },
            300))
            << "held at the fortress";
        if (second) {
            EXPECT_EQ(GameBattleMain::getGold(), 60 + 150 + Formula::getOnionGridGold(2000));
        }
        for (const auto& [id, rec] : TowerSelect::cdTime)
            EXPECT_LE(rec->percent, 0) << "every build cool-down ready: " << id;
        ASSERT_TRUE(clip->isVisible());
        EXPECT_NEAR(holeCentre().x, GuildHelper::cellWorldPosition(stage.T).x, 1);
        EXPECT_NEAR(holeCentre().y, GuildHelper::cellWorldPosition(stage.T).y, 1);
        EXPECT_GE(GameBattleMain::getGold(), 70);
        EXPECT_EQ(caption(), text("HintClickGround"));
        tapCell(stage.T);
        ASSERT_TRUE(TowerSelect::isOpened());
        script.run(2);
        ASSERT_TRUE(script.tapBuildIcon(0)) << "the cool-down was made ready";
        ASSERT_TRUE(GuildHelper::towerOn(stage.T));
        script.run(2);
        ASSERT_TRUE(GuildHelper::blockOn(stage.B));
        EXPECT_EQ(GuildHelper::blockOn(stage.B)->getHp(), 1);
        EXPECT_EQ(caption(), text("HintGuideObstacle02"));
        tapCell(stage.B);
        ASSERT_TRUE(frameUntil([&] { return GuildHelper::towerOn(stage.B) != nullptr; }, 5));
        script.run(2);
        EXPECT_TRUE(GuildHelper::isShowMonster);
        // Held again for the skill: in stage 2 once monsters may come, in stage 3 when the boss
        // reaches cell 62.
        bool cast = false;
        while (!GameScene::isOver() && script.seconds() < 900) {
            script.frame();
            if (GuildHelper::isShowMonster || !dialogShown() || !OnionDialog::current()->typingDone())
                continue;
            ASSERT_NO_FATAL_FAILURE(tapDialog(stage.line));
            ASSERT_TRUE(GuildHelper::towerOn(stage.B)->pattern->isVisible());
            EXPECT_EQ(caption(), text("HintGuideSkillUp"));
            dragUpFrom(stage.B);
            EXPECT_EQ(GuildHelper::getUserSkillGrid(), 0);
            ASSERT_TRUE(frameUntil([] { return GameScene::isPlaying(); }, 5)) << "released after the skill";
            cast = true;
            break;
        }
        ASSERT_TRUE(cast) << "the stage's skill step came";
    }
    EXPECT_FALSE(spotlight()) << "the lesson ended with stage 3's skill";

    ASSERT_TRUE(script.playOut(600.f)) << "the battle ends";
    EXPECT_TRUE(GuildHelper::isShowMonster);
    ASSERT_TRUE(script.runUntil([] { return PanelResult::mInstance != nullptr; }, std::chrono::seconds(20)))
        << (dialogs().empty() ? "no answer" : dialogTexts().front());
    EXPECT_EQ(GameData::mReq.data.tollgate_id, 1);
    EXPECT_TRUE(GuildHelper::isShowMonster);
}

// A tower already on 75 skips stage 2's build and its seal keeps its hit points; a stage 3 whose
// seal is gone with no hero left to cast ends at once; a restart runs the lesson from its start.
TEST_F(Lesson1Battle, LaterStagesTakeWhatStandsOnTheirCellsAndARestartStartsOver)
{
    ASSERT_NO_FATAL_FAILURE(enterWithLesson());
    GuideSpotlightPtr clip;
    ASSERT_NO_FATAL_FAILURE(playStageOne(clip));

    ASSERT_TRUE(TowerMng::createTower("T0101", {}, GridTable[75], 1, false));
    const auto seal76 = GuildHelper::blockOn(76);
    ASSERT_TRUE(seal76);
    // Tollgate 1's seals have 1 hit point; 5 show whether the stage lowers them.
    seal76->setHp(5);
    ASSERT_TRUE(frameUntil([] { return !GuildHelper::isShowMonster; }, 300)) << "held at the fortress";
    script.run(2);
    ASSERT_TRUE(clip->isVisible());
    EXPECT_EQ(seal76->getHp(), 5) << "not lowered when the build is skipped";
    const auto at76 = GuildHelper::cellWorldPosition(76);
    EXPECT_FALSE(clip->claims(at76)) << "the hole is on the seal on 76";
    EXPECT_TRUE(clip->claims(GuildHelper::cellWorldPosition(75)));
    tapCell(76);
    ASSERT_TRUE(frameUntil([] { return GuildHelper::towerOn(76) != nullptr; }, 120)) << "the tower on 75 breaks it";
    script.run(2);
    EXPECT_TRUE(GuildHelper::isShowMonster);
    bool cast = false;
    while (!cast && !GameScene::isOver() && script.seconds() < 900) {
        script.frame();
        if (GuildHelper::isShowMonster || !dialogShown() || !OnionDialog::current()->typingDone())
            continue;
        ASSERT_NO_FATAL_FAILURE(tapDialog(16));
        dragUpFrom(76);
        ASSERT_TRUE(frameUntil([] { return GameScene::isPlaying(); }, 5)) << "released after the skill";
        cast = true;
    }
    ASSERT_TRUE(cast);

    // Stage 3's seal gone before the fortress, and no hero on 53 or 54.
    auto seal53 = GuildHelper::blockOn(53);
    ASSERT_TRUE(seal53);
    seal53->clear();
    ASSERT_FALSE(GuildHelper::blockOn(53));
    ASSERT_FALSE(GuildHelper::towerOn(53) || GuildHelper::towerOn(54));
    ASSERT_TRUE(frameUntil([] { return !spotlight(); }, 300))
        << "the lesson ends at the third fortress";
    EXPECT_TRUE(GuildHelper::isShowMonster);
    EXPECT_TRUE(GameScene::isPlaying()) << "the battle goes on";

    // A restart: the lesson again from its first line.
    GameScene::restart();
    ASSERT_TRUE(script.runUntil([] { return Condition::isShowing(); }, std::chrono::seconds(20)));
    Condition::onClickContinue();
    ASSERT_TRUE(frameUntil([] { return GameScene::isStart(); }, 10));
    EXPECT_FALSE(GuildHelper::isShowMonster);
    ASSERT_TRUE(spotlight());
    ASSERT_TRUE(dialogShown());
    EXPECT_EQ(OnionDialog::current()->line(), 5);
}

// The welcome line as the player sees it: the battle dimmed around the guide's panel, and the
// lock buttons under the panel hidden by it.
TEST_F(Lesson1Battle, TheWelcomeLineDimsTheBattleAroundAWholePanel)
{
    dimmed::Shots shots;
    ASSERT_NO_FATAL_FAILURE(enterWithLesson());
    ASSERT_TRUE(script.runUntil([] { return dialogShown() && OnionDialog::current()->typingDone(); },
                                std::chrono::seconds(10)));
    auto dialog = OnionDialog::current();
    dimmed::expectDimUnderWholePanel(shots, *dialog, *dialog->panel()->node());
}

}  // namespace
