// Rules of a monster's drawing: facing by direction, its place on the layers and the HP bar.
#include "tests/monster/MonsterTestSupport.hpp"

#include "engine/Log.hpp"

#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"

using monstertest::MonsterTest;

// One left-facing drawing serves both sides, and the sign of the horizontal scale carries the
// facing. This is why walking "R" still plays "MoveL".
TEST_F(MonsterTest, DisplayFacesByTheRowsDirectionTable)
{
    auto m = spawn();
    auto& d = *m->mDisplay;
    // The size expected without mirroring: the row's own scale times the screen's factor.
    const float s = static_cast<float>(m->mMonsterCsv->Scale) * Global::scaleFactor;
    d.playAnimation("Move", "R");
    EXPECT_EQ(d.getAnimationName(), "MoveL");
    EXPECT_FLOAT_EQ(d.getBodyScaleX(), -s) << "walking right mirrors the left-facing drawing";
    // Up has no side of its own, so its facing depends on the direction before it. The order of
    // these calls is part of the test: after "L", the same "T" would start from the other side.
    d.playAnimation("", "T");
    EXPECT_FLOAT_EQ(d.getBodyScaleX(), -s) << "right to up keeps facing right";
    d.playAnimation("", "L");
    EXPECT_FLOAT_EQ(d.getBodyScaleX(), s) << "up to left faces left";
}

// With a scale factor of 1, a monster at y 300 and flight height 0 has its shadow at 280 and its
// body at 272.5. The flight height is added unscaled, while the 20 and the 7.5 grow with the
// screen.
TEST_F(MonsterTest, DisplayStandsOnItsPointAndLowerMonstersCoverHigherOnes)
{
    auto m = spawn();
    const auto p = m->getPosition();
    const float s = Global::scaleFactor;
    const auto& d = *m->mDisplay;
    EXPECT_FLOAT_EQ(d.getShadow()->getPosition().y, p.y - 20.f * s);
    // The flight height is in points: it does not grow with the screen scale.
    EXPECT_FLOAT_EQ(d.getArmature()->getPosition().y,
                    p.y - 20.f * s + static_cast<float>(m->mMonsterCsv->FlightHeight) - 7.5f * s);
    // The order falls as y rises: y 300 gives 2700 and y 200 gives 2800, so the lower monster is
    // drawn over the higher one. The cast drops fractions, so two monsters within the same whole
    // unit share an order.
    EXPECT_EQ(d.getArmature()->getLocalZOrder(), 3000 - static_cast<int>(p.y));
    EXPECT_EQ(d.getShadow()->getParent(), MonsterDisplay::mLayers[0].get());
    EXPECT_EQ(d.getArmature()->getParent(), MonsterDisplay::mLayers[2].get());
    EXPECT_EQ(d.getHpBar()->getParent(), MonsterDisplay::mLayers[4].get());
}

// Follows one hit along a timeline: at 0.15 s the yellow bar is on its way, at 0.35 s it has
// arrived, at 2.95 s the bar still shows and at 3.05 s it is hidden.
TEST_F(MonsterTest, HpBarGreenJumpsYellowFollowsThenItHides)
{
    auto m = spawn();
    auto& d = *m->mDisplay;
    EXPECT_FALSE(d.isHpBarVisible());
    d.setHpPercent(0.6);
    EXPECT_DOUBLE_EQ(d.getGreenScale(), 0.6);
    // Yellow has not moved yet at the moment of the hit; the gap between the two bars is what
    // shows the loss.
    EXPECT_DOUBLE_EQ(d.getYellowScale(), 1);
    tick(0.15f);
    EXPECT_GT(d.getYellowScale(), 0.6);
    EXPECT_LT(d.getYellowScale(), 1);
    tick(0.2f);
    EXPECT_NEAR(d.getYellowScale(), 0.6, 1e-6);
    EXPECT_TRUE(d.isHpBarVisible());
    tick(2.6f);
    EXPECT_TRUE(d.isHpBarVisible());
    tick(0.1f);
    EXPECT_FALSE(d.isHpBarVisible()) << "3 s after the hit";
    // A hit after the bar has been hidden must bring it back, which also sets up the check that
    // full HP hides it without the wait.
    d.setHpPercent(0.5);
    EXPECT_TRUE(d.isHpBarVisible());
    d.setHpPercent(1);
    EXPECT_FALSE(d.isHpBarVisible()) << "a heal to full hides it at once";
}

// Slots are numbered from 1 and fan out from the middle. With a grid width of 100 the spacing is
// 40, and marks 1 to 6 stand at 0, +40, -40, +80, -80 and 0.
TEST_F(MonsterTest, StatusMarksStandMiddleRightLeftAndASixthInTheMiddle)
{
    auto m = spawn();
    auto& d = *m->mDisplay;
    // Facing left leaves the drawing unmirrored; the test fixes this so that its signs for right
    // and left hold.
    d.playAnimation("Move", "L");  // unmirrored
    for (int i = 1; i <= 6; ++i)
        ASSERT_NE(d.attachCCSEffect("test_mark" + std::to_string(i)), nullptr) << i;
    const float middle = d.getCCSEffect("test_mark1")->getPosition().x;
    const float spacing = 0.4f * Global::gridWidth;
    EXPECT_EQ(d.getEffectSlot("test_mark2"), 2);
    EXPECT_NEAR(d.getCCSEffect("test_mark2")->getPosition().x, middle + spacing, 1e-3) << "right";
    EXPECT_NEAR(d.getCCSEffect("test_mark3")->getPosition().x, middle - spacing, 1e-3) << "left";
    EXPECT_NEAR(d.getCCSEffect("test_mark4")->getPosition().x, middle + 2 * spacing, 1e-3);
    EXPECT_NEAR(d.getCCSEffect("test_mark5")->getPosition().x, middle - 2 * spacing, 1e-3);
    EXPECT_EQ(d.getEffectSlot("test_mark6"), 1) << "with five taken the sixth stands in the middle";
    EXPECT_NEAR(d.getCCSEffect("test_mark6")->getPosition().x, middle, 1e-3);
    // Slots 1, 3, 4 and 5 are still taken, so the mark has to go back into the gap at 2 rather
    // than share the middle as the sixth did.
    d.detachCCSEffect("test_mark2");
    d.attachCCSEffect("test_mark2");
    EXPECT_EQ(d.getEffectSlot("test_mark2"), 2) << "a freed slot is taken again";
}

TEST_F(MonsterTest, EffectsLiveTheirDurationAndAnUnknownIdAttachesNothing)
{
    auto m = spawn();
    auto& d = *m->mDisplay;
    d.attachCCSEffect("test_loop0");
    EXPECT_TRUE(d.hasCCSEffect("test_loop0"));
    // One update is enough to end the loop: the effect is present right after it was attached and
    // gone after the first frame.
    m->update(1.f / 60.f);
    EXPECT_FALSE(d.hasCCSEffect("test_loop0")) << "a loop of Duration 0 shows for one frame";
    EXPECT_EQ(d.attachCCSEffect("no_such_effect"), nullptr);
    EXPECT_EQ(d.attachCCSEffect("x"), nullptr);
    d.attachCCSEffect("test_mark1");
    // Attached twice on purpose. A second copy would need a slot of its own, while a restart stays
    // in slot 1.
    d.attachCCSEffect("test_mark1");
    EXPECT_EQ(d.getEffectSlot("test_mark1"), 1) << "the same id restarts, it does not stand twice";
    // An id that is not attached answers 0, which is no real slot because numbering starts at 1.
    EXPECT_EQ(d.getEffectSlot("test_mark2"), 0);
}

// The stroke hides the body at once in both passes. When its effect fires, a plain monster is
// shown again, but a morphed one must stay hidden, or its normal body would appear during the
// morph.
TEST_F(MonsterTest, ALightningStrokeHidesTheBodyUntilItsEffectFiresButNotUnderAMorph)
{
    for (const bool morphed : {false, true}) {
        SCOPED_TRACE(morphed ? "morphed" : "plain");
        auto m = spawn();
        auto& d = *m->mDisplay;
        d.setMorph(morphed);
        d.lightningStroke();
        EXPECT_FALSE(d.getArmature()->isVisible());
        EXPECT_TRUE(d.hasCCSEffect("eff_Onions_strike_effects"));
        tick(0.5f);
        EXPECT_EQ(d.getArmature()->isVisible(), !morphed);
        EXPECT_FALSE(d.hasCCSEffect("eff_Onions_strike_effects")) << "a one-off effect goes when played";
        // Takes this pass's monster off the field before the next one is spawned.
        MonsterManager::reset();
    }
}

// A caller that waits for an effect's frame must not wait for ever. If the art has no such frame,
// the end of the movement runs the callback, once per attachment, and the lack is logged once over
// both rounds.
TEST_F(MonsterTest, WhoWaitsOnAnEffectsFrameGoesOnOnceWhenItsArtEndsWithoutThatFrame)
{
    std::vector<std::string> warnings;
    // The sink writes to the local warnings vector by reference, so it has to be replaced before
    // this test returns; otherwise a later log line would write to a dead vector.
    engine::setLogSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Warning)
            warnings.emplace_back(line);
    });
    engine::ArmatureData art;
    art.name = "test_once";
    art.movements.push_back({"hit", 12, false, {}});  // no "onEffect" frame
    engine::ArmatureDataManager::getInstance().addArmatureData({art}, "Eff/Test/test_once.ExportJson");
    // The second round attaches the same art again: its callback has to run anew, but the warning
    // must not be repeated.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto m = spawn();
        int calls = 0;
        m->mDisplay->attachCCSEffect("test_once", [&] { ++calls; });
        tick(0.1f);
        EXPECT_EQ(calls, 0) << "still playing";
        // The movement has 12 frames, about 0.2 s at 60 frames a second. It is still running at
        // 0.1 s and over by 0.4 s; the later tick to 0.7 s catches a second call.
        tick(0.3f);
        EXPECT_EQ(calls, 1) << "its end stands for the frame";
        EXPECT_FALSE(m->mDisplay->hasCCSEffect("test_once"));
        tick(0.3f);
        EXPECT_EQ(calls, 1);
        MonsterManager::reset();
    }
    engine::setLogSink({});
    int mentions = 0;
    // The comparison binds tighter than +=, so each warning that names the art adds 1 and any
    // other adds 0.
    for (const auto& w : warnings)
        mentions += w.find("test_once") != std::string::npos;
    EXPECT_EQ(mentions, 1) << "logged once";
}

// Covers both ends of an effect that does not follow a monster: without art it must not stay on
// the front node at all, and with art it stays until its "onComplete" event.
TEST_F(MonsterTest, AFreeEffectStandsUntilItsArtEndsItAndWithoutArtStandsNotAtAll)
{
    auto m = spawn();
    auto& d = *m->mDisplay;
    const auto& front = d.getFrontNode();
    const size_t before = front->getChildren().size();
    // "test_summon" follows nobody and has no art: every hit would leave one more for good.
    for (int i = 0; i < 20; ++i) {
        const auto node = std::dynamic_pointer_cast<engine::Armature>(d.attachCCSEffect("test_summon"));
        ASSERT_NE(node, nullptr) << "the caller still sees that it has no movement";
        EXPECT_EQ(node->getAnimation().getMovementCount(), 0);
    }
    EXPECT_EQ(front->getChildren().size(), before);

    engine::ArmatureData art;
    art.name = "test_summon";
    // Its art ends it with the "onComplete" frame event.
    art.movements.push_back({"hit", 12, false, {{11, "onComplete"}}});
    auto& armatures = engine::ArmatureDataManager::getInstance();
    armatures.addArmatureData({art}, "Eff/Test/test_summon.ExportJson");
    d.attachCCSEffect("test_summon");
    EXPECT_EQ(front->getChildren().size(), before + 1);
    tick(0.1f);
    EXPECT_EQ(front->getChildren().size(), before + 1) << "6 of its 12 frames played";
    tick(0.2f);
    EXPECT_EQ(front->getChildren().size(), before) << "gone when its art said so";
    // The registered art is shared, and the name "test_summon" has to be without art again for the
    // first half of this test to hold on another run.
    armatures.removeArmatureFileInfo("Eff/Test/test_summon.ExportJson");
}

// A display keeps a holder node on the back layer and one on the front layer. Both go when it is
// detached, unless an effect is still playing on one; that holder then waits for the effect to
// end.
TEST_F(MonsterTest, AGoneMonsterLeavesNoEffectHoldersOnceWhatPlaysOnThemEnds)
{
    const auto& back = MonsterDisplay::mLayers[1];
    const auto& front = MonsterDisplay::mLayers[3];
    auto plain = spawn();
    auto struck = spawn("M00101", 2);
    // Counted after both spawns, so the holders of both monsters are included and the checks can
    // subtract from these numbers.
    const size_t backs = back->getChildren().size(), fronts = front->getChildren().size();
    engine::ArmatureData art;
    art.name = "test_summon";
    art.movements.push_back({"hit", 12, false, {{11, "onComplete"}}});
    auto& armatures = engine::ArmatureDataManager::getInstance();
    armatures.addArmatureData({art}, "Eff/Test/test_summon.ExportJson");
    struck->mDisplay->attachCCSEffect("test_summon");

    plain->mDisplay->detach(false);
    struck->mDisplay->detach(false);
    // Nothing plays on the back holders, so both leave at once: minus 2. In front only the plain
    // monster's holder goes, minus 1, and the struck one's follows after its 12 frames.
    EXPECT_EQ(back->getChildren().size(), backs - 2);
    EXPECT_EQ(front->getChildren().size(), fronts - 1) << "the struck one's front holds its effect still";
    tick(0.3f);
    EXPECT_EQ(front->getChildren().size(), fronts - 2) << "and goes when it has played";
    armatures.removeArmatureFileInfo("Eff/Test/test_summon.ExportJson");
}

// A layout shown on the shared layer must not outlive its monster without an end. One with a
// timeline may finish playing, but one that stands still has to go with the monster.
TEST_F(MonsterTest, ALayoutOnAGoneMonsterLeavesTheSharedLayer)
{
    // A layout without the timeline stands still: nothing would ever take it off.
    CCBNode::setData("test/still_mark.ccbi", R"({"root": {"kind": "node"}})");
    struct Case {
        std::string layout;
        std::string tag;
        bool playsOut;  // still shown just after the monster went
    };
    const Case cases[] = {
        {CCBResource::Effect::HIT_CRITICAL, "HitResult", true},
        {CCBResource::Effect::HIT_MISS, "HitResult", true},
        {"test/still_mark.ccbi", "Mark", false},
    };
    const auto& layer = MonsterDisplay::mLayers[4];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        auto m = spawn();
        // A copy of the children, not a reference, because the new node is found below as the
        // child that is not in this list.
        const auto before = layer->getChildren();
        m->mDisplay->attachCCBEffect(c.layout, c.tag, 250.0);
        ASSERT_EQ(layer->getChildren().size(), before.size() + 1);
        // An owning pointer keeps the layout's node alive after it has left the layer, so its
        // parent can still be asked for.
        engine::NodePtr shown;
        for (const auto& child : layer->getChildren())
            if (std::find(before.begin(), before.end(), child) == before.end())
                shown = child;
        // Watches the drawing without keeping it alive. Both steps that follow are needed for it
        // to expire: remove takes the monster out of the registry, and reset drops the test's own
        // pointer.
        const std::weak_ptr<MonsterDisplay> display = m->mDisplay;
        m->remove(false);
        m.reset();
        tick(1.f / 60.f);
        ASSERT_TRUE(display.expired()) << "the monster and its drawing are gone";
        EXPECT_EQ(shown->getParent() == layer.get(), c.playsOut) << "a number plays out";
        tick(1.f);
        EXPECT_EQ(shown->getParent(), nullptr) << "and then goes";
    }
    // Layout data set by name is shared as well, so the still layout is taken out again.
    CCBNode::clearData();
}

// The pause is checked on the front holder node, not on the mark itself: hiding the holder hides
// what stands on it without detaching anything, so resuming only has to show it again.
TEST_F(MonsterTest, ThePauseHidesTheEffectsAndTheResumeBringsThemBack)
{
    auto m = spawn();
    m->mDisplay->attachCCSEffect("test_mark1");
    MonsterManager::pause();
    EXPECT_FALSE(m->mDisplay->getFrontNode()->isVisible());
    MonsterManager::resume();
    EXPECT_TRUE(m->mDisplay->getFrontNode()->isVisible());
}

TEST_F(MonsterTest, WalkAnimationKeepsPaceWithTheSpeed)
{
    auto m = spawn();
    // The row's speed is thus 50, and 25 / 50 gives the scale of 0.5 expected below.
    m->mCurrentSpeed = 25;  // half the row's speed
    m->update(1.f / 60.f);
    EXPECT_FLOAT_EQ(m->mDisplay->getSpeedScale(), 0.5f);
    // Only the walk follows the speed: a cast keeps its pace, and so does the old walk once the
    // walk became another movement; the new walk, played, follows again.
    const std::string facing = m->mMoveDirection;
    m->mDisplay->playAnimation("Cast", facing);
    // The pace is set during update, not by playAnimation, so each change of movement needs a
    // frame before the scale is read.
    m->update(1.f / 60.f);
    EXPECT_FLOAT_EQ(m->mDisplay->getSpeedScale(), 1.f);
    m->mDisplay->playAnimation("Move", facing);
    m->update(1.f / 60.f);
    EXPECT_FLOAT_EQ(m->mDisplay->getSpeedScale(), 0.5f);
    // Renames the walk without playing it. The display still shows "Move", which now counts as an
    // ordinary movement and returns to full pace.
    m->setMoveAnim("Move_2");
    m->update(1.f / 60.f);
    EXPECT_FLOAT_EQ(m->mDisplay->getSpeedScale(), 1.f) << "\"Move\" is no longer the walk";
    m->mDisplay->playAnimation(m->getMoveAnim(), facing);
    m->update(1.f / 60.f);
    // rfind with position 0 tests for a prefix, since the played name can carry a facing at its
    // end, as in "MoveL".
    EXPECT_EQ(m->mDisplay->getAnimationName().rfind("Move_2", 0), 0u);
    EXPECT_FLOAT_EQ(m->mDisplay->getSpeedScale(), 0.5f);
}
