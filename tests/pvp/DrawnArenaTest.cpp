// The arena's loading, a running battle to its result and the three result panels, drawn every
// frame into the headless renderer over the built art: every resource they ask for has its file,
// every sound they play is ours, no frame draws a stand-in box and no button shows a colour box.
#include "tests/pvp/PVPTestSupport.hpp"

#include "PVP/PVPGameUI.hpp"
#include "PVP/PVPLoading.hpp"
#include "Tower/UnitPresentation.hpp"
#include "core/GameLinks.hpp"
#include "engine/Audio.hpp"
#include "engine/null/NullAudio.hpp"
#include "tests/support/DrawnCheck.hpp"

using namespace pvptest;

namespace {

class DrawnArena : public PVPTest {
protected:
    void SetUp() override
    {
        PVPTest::SetUp();
        auto sound = std::make_unique<engine::NullAudio>();
        audio = sound.get();
        engine::Audio::setInstance(std::move(sound));
        check = std::make_unique<drawn::Check>();
        GameLinks::installArena();
    }
    void TearDown() override
    {
        PVPGameUI::links = {};
        check.reset();
        engine::Audio::setInstance(engine::createNullAudio());
        PVPTest::TearDown();
    }
    void frames(int n, float dt = 1.f / 60.f)
    {
        for (int i = 0; i < n; ++i) {
            engine::Director::getInstance().tick(dt);
            check->draw();
        }
    }

    engine::NullAudio* audio = nullptr;
    std::unique_ptr<drawn::Check> check;
};

}  // namespace

TEST_F(DrawnArena, TheLoadingABattleToItsEndAndEveryResultPanel)
{
    const engine::Json answer = {{"self", mixed(10, 5, 6)}, {"enemy", fiveOf("T0601", 10, 5, 6)}, {"seed", 21}};
    ASSERT_TRUE(PVPControl::enter(answer, PVPData::Arena));
    // Loading, fade and countdown, then the fight at double speed to its report.
    for (int i = 0; i < 60 * 20 && !PVPControl::isStart(); ++i)
        frames(1);
    ASSERT_TRUE(PVPControl::isStart());
    ASSERT_TRUE(PVPGameUI::mLayout) << "the display stands over the fight";
    // The fight a player enters shows everything of every unit.
    for (const auto* registry : {&PVPPlayerMng::mInstance, &PVPEnemyMng::mInstance})
        for (const auto& [army, units] : registry->armyData)
            for (const auto& [id, u] : units)
                EXPECT_EQ(&u->presentation(), &UnitPresentation::shown()) << "army " << army << " unit " << id;
    PVPData::offline = true;  // no server here: the report is kept
    PVPGameUI::setSpeed(2);
    for (int i = 0; i < 60 * 300 && !PVPData::reported; ++i)
        frames(1);
    ASSERT_TRUE(PVPData::reported);
    EXPECT_GT(check->drawCalls, 100) << "the frames were drawn";
    check->expectNoColourFaces("the arena battle");

    PVPGameUI::showResultWin(20, 300, 40, 50);
    frames(90);
    check->expectNoColourFaces("the arena win panel");
    PVPGameUI::reset();
    PVPGameUI::showResultLose(0, 100, 50, 40);
    frames(90);
    check->expectNoColourFaces("the arena loss panel");
    PVPGameUI::reset();
    PVPGameUI::showExpResultWin();
    frames(60);
    check->expectNoColourFaces("the expedition result");
    check->expectNothingMissing(*audio);
}

// Over the built art a fallen unit plays its fall and then leaves the field, the ring of its side
// with it, though nothing but the field held it when it fell.
TEST_F(DrawnArena, AFallenUnitLeavesTheFieldWithItsRingOnceItsFallHasPlayed)
{
    ASSERT_TRUE(build(fiveOf("T0101", 10, 5, 3), fiveOf("T0101", 10, 5, 3)));
    PVPControl::beginFight();
    std::weak_ptr<engine::Node> body;
    {
        const auto falling = unit(2, 1, 2);
        ASSERT_TRUE(falling && falling->getSprite() && falling->getSprite()->getParent());
        body = falling->getSprite();
        EXPECT_TRUE(falling->beHurt(10 * falling->hp, ""));
    }
    frames(5);
    EXPECT_TRUE(body.lock() && body.lock()->getParent()) << "its fall plays first";
    frames(115);
    const auto left = body.lock();
    EXPECT_FALSE(left && left->getParent()) << "its ring stays on the field";
}
