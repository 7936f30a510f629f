// The login, account creation, the scripted tollgate-1 battle, the castle battle and the scoring page, drawn every
// frame into the headless renderer over the built art: every resource they ask for has its file,
// every sound they play is ours, and no frame draws a stand-in box. Names not drawn yet are listed
// in res/art/still-to-draw.txt, and a listed name that now has its file fails too, so the list
// only shrinks.
#include "GamePaths.hpp"
#include "Monster/Fortresses.hpp"
#include "battle/GameSceneEntry.hpp"
#include "battle/PanelResult.hpp"
#include "engine/Armature.hpp"
#include "engine/Audio.hpp"
#include "engine/Backend.hpp"
#include "engine/ResourceMisses.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Scale9Sprite.hpp"
#include "engine/Sprite.hpp"
#include "engine/null/NullAudio.hpp"
#include "tests/battle/LoginRoadSupport.hpp"
#include "tests/support/Tollgate1Script.hpp"
#include "tools/ResourceCensus.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

std::set<std::string> stillToDraw()
{
    std::set<std::string> names;
    std::ifstream in(std::string(GAME_SOURCE_ROOT) + "/res/art/still-to-draw.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            names.insert(line);
    return names;
}

// What shows a stand-in box on stage: sprites without their picture, armatures no bone of which
// shows one.
void standIns(const engine::Node& node, std::set<std::string>& out)
{
    if (!node.isVisible())
        return;
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node); sprite && sprite->isPlaceholder())
        out.insert(sprite->getPlaceholderLabel());
    if (auto* slices = dynamic_cast<const engine::Scale9Sprite*>(&node); slices && slices->isPlaceholder())
        out.insert("a nine-slice picture");
    if (auto* bar = dynamic_cast<const engine::ProgressTimer*>(&node); bar && bar->getSprite())
        standIns(*bar->getSprite(), out);
    if (auto* armature = dynamic_cast<const engine::Armature*>(&node)) {
        bool shows = false;
        for (const auto& bone : armature->getBones())
            shows = shows || bone->isShowingDisplay();
        if (!shows)
            out.insert("armature " + armature->getArmatureName());
    }
    for (const auto& child : node.getChildren())
        standIns(*child, out);
}

class DrawnBattle : public battletest::SceneRoadTest {
protected:
    void SetUp() override
    {
        battletest::SceneRoadTest::SetUp();
        backend = engine::createNullBackend({});
        engine::Director::getInstance().setBackend(backend.get());
        engine::FileUtils::getInstance().addSearchPath(GAME_ART_ROOT);
        engine::clearMissingResources();
        GameScene::load();
    }
    void TearDown() override
    {
        battletest::SceneRoadTest::TearDown();
        engine::Director::getInstance().setBackend(nullptr);
        engine::clearMissingResources();
    }

    // Draws the frame reached and keeps the most stand-ins any frame drew.
    void draw()
    {
        engine::Director::getInstance().drawScene();
        const int drawn = backend->renderer().placeholdersThisFrame();
        if (drawn > placeholders) {
            const auto& labels = backend->renderer().placeholderLabelsThisFrame();
            seen = std::set<std::string>(labels.begin(), labels.end());
            if (auto* running = engine::Director::getInstance().getRunningScene().get())
                standIns(*running, seen);
        }
        placeholders = std::max(placeholders, drawn);
        drawCalls = std::max(drawCalls, backend->renderer().drawCallsThisFrame());
    }
    void frame()
    {
        script.frame();
        draw();
    }

    // What was missing that the list does not excuse, what the list names that is there now, and
    // the sounds played that have no file.
    void expectNothingMissing()
    {
        const auto excused = stillToDraw();
        std::vector<std::string> unexcused;
        for (const auto& m : engine::missingResources())
            if (!excused.count(m.name))
                unexcused.push_back(std::string(engine::resourceKindName(m.kind)) + " " + m.name);
        EXPECT_EQ(unexcused, std::vector<std::string>{});
        const census::Resolver built(GAME_SOURCE_ROOT, GAME_ART_ROOT);
        for (const auto& name : excused)
            EXPECT_FALSE(built.exists(name)) << name << " is drawn now: strike it from res/art/still-to-draw.txt";
        std::set<std::string> silent;
        for (const auto& call : audio->calls())
            if ((call.what == "playEffect" || call.what == "playMusic") && !call.path.empty()
                && engine::Audio::soundFile(call.path).empty() && !excused.count(call.path))
                silent.insert(call.path);
        EXPECT_EQ(silent, std::set<std::string>{});
        if (excused.empty()) {
            EXPECT_EQ(placeholders, 0) << "a frame drew stand-in boxes, among them: " << testing::PrintToString(seen);
        }
    }

    std::unique_ptr<engine::Backend> backend;
    tollgate1::Script script;
    int placeholders = 0;
    int drawCalls = 0;
    std::set<std::string> seen;   // what stood in on the frame that drew the most stand-ins
};

TEST_F(DrawnBattle, LoginAccountCreationAndTollgate1)
{
    std::string error;
    ASSERT_TRUE(script.startServer(folder.path() + "/server", error)) << error;
    Config::ServerURL = script.loginUrl();
    // The login and account creation draw as they go; then the battle, every tenth frame.
    engine::Director::getInstance().replaceScene(GameSceneEntry::firstScene());
    ASSERT_TRUE(script.runUntil(
        [&] {
            draw();
            return GameSceneEntry::ready();
        },
        std::chrono::seconds(30)))
        << (dialogs().empty() ? "" : dialogTexts().front());
    ASSERT_GE(script.continueAndCountDown(), 0);
    script.playerPart(2);
    long long n = 0;
    ASSERT_TRUE(script.playOut(600.f, [&] {
        if (++n % 10 == 0)
            draw();
    }));
    for (int i = 0; i < 120; ++i)
        frame();
    // The road ends on the result panels: the result, then the reward panel revealed to ready.
    ASSERT_TRUE(script.runUntil(
        [&] {
            draw();
            return PanelResult::mResultPanel != nullptr;
        },
        std::chrono::seconds(20)));
    for (int i = 0; i < 30; ++i)
        frame();
    PanelResult::onClickContinue();
    ASSERT_TRUE(script.runUntil(
        [&] {
            draw();
            return PanelResult::mReady;
        },
        std::chrono::seconds(20)));
    EXPECT_GT(drawCalls, 100) << "the frames were drawn";
    expectNothingMissing();
}

TEST_F(DrawnBattle, CastleTollgate)
{
    auto rules = servertest::testRules();
    auto& castle = rules.tollgates[static_cast<int>(GameSceneEntry::kCastleTollgate)];
    castle.id = static_cast<int>(GameSceneEntry::kCastleTollgate);
    castle.classification = 5;
    castle.unlock = "0";
    castle.scoreLimit = 50000;
    linktest::LocalServerRun local(std::move(rules));
    ASSERT_TRUE(local.started());
    Config::ServerURL = local.loginUrl();
    engine::Director::getInstance().replaceScene(GameSceneEntry::firstScene(GameSceneEntry::kCastleTollgate));
    ASSERT_TRUE(runUntil([] { return GameSceneEntry::ready(); }, std::chrono::seconds(30)))
        << (dialogs().empty() ? "" : dialogTexts().front());
    GameSceneEntry::startBattle();
    for (int i = 0; i < 1200 && !CastleBlock::list.empty() && !CastleBlock::list.back()->isOpen(); ++i)
        frame();
    ASSERT_TRUE(GameSceneEntry::strikeFortress());
    for (int i = 0; i < 600; ++i)
        frame();
    EXPECT_GT(drawCalls, 100) << "the frames were drawn";
    expectNothingMissing();
}

// The scoring page: the streak's count, bar and banner, the fever gauge charged, the mission toast.
TEST_F(DrawnBattle, ScoringPage)
{
    std::string error;
    ASSERT_TRUE(script.startServer(folder.path() + "/server", error)) << error;
    Config::ServerURL = script.loginUrl();
    engine::Director::getInstance().replaceScene(GameSceneEntry::firstScene());
    ASSERT_TRUE(script.runUntil([] { return GameSceneEntry::ready(); }, std::chrono::seconds(30)))
        << (dialogs().empty() ? "" : dialogTexts().front());
    GameSceneEntry::startBattle();
    for (int i = 0; i < 200; ++i)
        frame();
    ASSERT_TRUE(GameSceneEntry::showScoring());
    for (int i = 0; i < 120; ++i)
        frame();
    EXPECT_GT(drawCalls, 100) << "the frames were drawn";
    expectNothingMissing();
}

}  // namespace
