// The hero level-up lesson on the world map: the hole on the level-start panel's first hero, then on
// the hero screen's level-up button; the step is done once a level is gained there. It never holds
// the map once the thing it points at is gone: the panel closed without opening the hero screen, or
// the hero screen left without a level.
#include "guide/GuildHelper.hpp"
#include "guide/GuideSpotlight.hpp"
#include "guide/LessonKit.hpp"
#include "core/CommonFunc.hpp"
#include "engine/Director.hpp"
#include "engine/Scene.hpp"
#include "ui/CharacterMainUI.hpp"
#include "ui/WorldMap.hpp"

namespace GuildHelper {
namespace {

constexpr int kMapSpotlightZ = 2000;

// A message or retry dialog on the running scene lies below the spotlight; it must get its taps.
bool dialogOnScene()
{
    auto running = engine::Director::getInstance().getRunningScene();
    if (!running)
        return false;
    for (const auto& child : running->getChildren())
        if (auto mask = std::dynamic_pointer_cast<MaskLayer>(child); mask && mask->getDialog())
            return true;
    return false;
}

class LevelUpLesson : public std::enable_shared_from_this<LevelUpLesson> {
public:
    explicit LevelUpLesson(const engine::NodePtr& heroNode) : hero(heroNode) {}

    bool start()
    {
        auto scene = WorldMap::mInstance;
        auto node = hero.lock();
        if (!scene || !node)
            return false;
        clip = showClipUI(0.6f);
        scene->addChild(clip, kMapSpotlightZ);
        states->setTable({{"WaitHeroTap", weakly(shared_from_this(), &LevelUpLesson::waitHeroTap)},
                          {"WaitShowCharacterUI", weakly(shared_from_this(), &LevelUpLesson::waitShowCharacterUI)},
                          {"WaitLevelUp", weakly(shared_from_this(), &LevelUpLesson::waitLevelUp)}});
        states->start(clip);
        pointAtHero();
        return true;
    }
    void end()
    {
        states->stop();
        states->clear();
        if (clip)
            clip->removeFromParent();
        clip.reset();
        clearGuildMessageHandlers();
    }
    [[nodiscard]] bool running() const { return clip && clip->getParent(); }

private:
    void pointAtHero()
    {
        auto node = hero.lock();
        if (!node) {
            end();
            return;
        }
        clearGuildMessageHandlers();
        clip->setClipUI(node, true);
        setGuildMessageHandler("WaitRemoveMap", weakly(shared_from_this(), &LevelUpLesson::onRemoveMap));
        states->set("WaitHeroTap");
    }
    // The spotlight steps aside while a dialog is up.
    bool stepAside()
    {
        const bool aside = dialogOnScene();
        clip->setVisible(!aside);
        return aside;
    }
    // The panel closed (or hidden) without its hero button: the spotlight goes with it.
    void waitHeroTap()
    {
        if (stepAside())
            return;
        auto node = hero.lock();
        if (!node || !node->isRunning() || !node->isVisibleOnStage())
            end();
    }
    void onRemoveMap()
    {
        clip->setClipNil();
        states->set("WaitShowCharacterUI");
    }
    void waitShowCharacterUI()
    {
        if (stepAside())
            return;
        if (!CharacterMainUI::upBtn) {
            // No hero screen came: back to the panel if it is showing again, else nothing to wait for.
            panelBackOrEnd();
            return;
        }
        // A hero that cannot gain a level now would leave the button dead under the hole.
        if (!CharacterMainUI::canLevelUpNow()) {
            end();
            return;
        }
        clip->setClipUI(CharacterMainUI::upBtn, true);
        states->set("WaitLevelUp");
        setGuildMessageHandler("GuildMessageTowerLevelup", weakly(shared_from_this(), &LevelUpLesson::onLevelUp));
    }
    // The hero screen closed without a level: the hole goes back to the panel's hero.
    void waitLevelUp()
    {
        if (stepAside())
            return;
        if (!CharacterMainUI::upBtn)
            panelBackOrEnd();
    }
    void panelBackOrEnd()
    {
        auto node = hero.lock();
        if (node && node->isRunning() && node->isVisibleOnStage() && needLevelUp())
            pointAtHero();
        else
            end();
    }
    void onLevelUp()
    {
        end();
        setTollateId(1002);
    }

    std::weak_ptr<engine::Node> hero;
    GuideSpotlightPtr clip;
    LessonStatesPtr states = LessonStates::create();
};

std::shared_ptr<LevelUpLesson> mLevelUpLesson;

}  // namespace

void endLevelUpLesson()
{
    if (mLevelUpLesson)
        mLevelUpLesson->end();
    mLevelUpLesson.reset();
}

void TollgateLvUpFunc(const engine::NodePtr& node)
{
    // A panel opened again replaces the lesson of the one before.
    endLevelUpLesson();
    clearGuildMessageHandlers();
    auto lesson = std::make_shared<LevelUpLesson>(node);
    if (lesson->start())
        mLevelUpLesson = lesson;
}

}  // namespace GuildHelper
