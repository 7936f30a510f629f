// The return jump to the hero screen, the experience bar widget and the battle frame log.
#include "core/UIHelper.hpp"

#include "core/LoadingScene.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <cstdio>

namespace UIHelper {
namespace {

// Keeps the source of a jump away from the hero screen, so that the way back can reopen that
// screen where the player left it. setSourceCombind stores the source, commitJump marks it as
// taken, and showMainUI uses it up once the main scene has loaded. The state lives in file-wide
// variables, so there is one pending jump at a time. The experience bar and the frame log below
// share none of it.
std::optional<int> mEquipSlot;
std::optional<int> mTab;
std::optional<int> mFocusedSlot;
bool mCommitted = false;

} // namespace

void setSourceCombind(int equipSlot, int tab)
{
    mEquipSlot = equipSlot;
    mTab = tab;
    mCommitted = false;
    // The focused slot is read now, because the hero screen may be gone by the time of the return;
    // without the link it stays empty.
    mFocusedSlot = links.focusedTowerSlot ? std::optional<int>(links.focusedTowerSlot()) : std::nullopt;
}

void commitJump() { mCommitted = true; }

std::tuple<std::optional<int>, std::optional<int>, std::optional<int>> jumpSource()
{
    // After setSourceCombind(3, 2) the tab is empty and the equipment slot is 3; commitJump then
    // makes the tab 2.
    return {mCommitted ? mTab : std::nullopt, mFocusedSlot, mEquipSlot};
}

void clrSourceCombind()
{
    // The taken mark is left as it is: without a tab it opens nothing, and the next
    // setSourceCombind clears it.
    if (!mTab)
        return;
    mTab.reset();
    mEquipSlot.reset();
    mFocusedSlot.reset();
}

void init()
{
    mTab.reset();
    mEquipSlot.reset();
    mFocusedSlot.reset();
    mCommitted = false;
}

void showMainUI()
{
    if (!links.createMainScene)
        return;
    // The callback captures nothing and reads the jump when the scene has loaded, so the state at
    // that moment decides.
    LoadingScene::start(links.createMainScene(), [] {
        if (links.onSceneLoaded)
            links.onSceneLoaded();
        if (links.show)
            links.show();
        if (mCommitted && mTab && links.showCharacterPanel) {
            // The slot is set before the panel is asked for, so the panel can open on it.
            if (links.setFocusedTowerSlot && mFocusedSlot)
                links.setFocusedTowerSlot(*mFocusedSlot);
            links.showCharacterPanel([] {
                // The jump is forgotten only after this call, which can still read jumpSource.
                if (links.afterShowCharacter)
                    links.afterShowCharacter();
                init();
            });
            return;
        }
        if (links.showHome)
            links.showHome();
        init();
    });
}

}  // namespace UIHelper

namespace Global {

std::shared_ptr<engine::ProgressTimer> showProgress(const engine::NodePtr& parent, int look)
{
    // The bar's pictures, its own frame among them, before the widget asks for that frame.
    auto& cache = engine::SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("ui/RewardAchievements.plist");
    auto widget = engine::LayoutReader::loadWidget("UI/UpGradeBar/UpGradeBar.ExportJson");
    if (!widget)
        return nullptr;
    auto bar = std::dynamic_pointer_cast<engine::ProgressTimer>(engine::findNodeByName(widget, "ProgressBar_1"));
    if (parent)
        parent->addChild(widget, 10);
    // The widget is already on the parent here, even when its bar was not found and null is
    // returned.
    if (!bar || (look != 1 && look != 2))
        return bar;
    const char* texture = look == 1 ? "strengthenExperienceBar_narrow4.png" : "strengthenExperienceBar.png";
    bar->setSprite(engine::Sprite::createWithSpriteFrameName(texture));
    if (look == 1)
        bar->setScale(1.9f, 1.8f);
    else
        bar->setScale(0.38f, 0.5f);
    widget->setPositionX(widget->getPositionX() - 3.5f);
    return bar;
}

}  // namespace Global

namespace LogFrame {
namespace {

const char* const kFile = "logFrame.txt";
const char* const kKey = "logFrame";

} // namespace

void create(const engine::NodePtr& layer)
{
    if (!enabled || !layer)
        return;
    auto& files = engine::FileUtils::getInstance();
    files.writeStringToFile("\n", files.getWritablePath() + kFile);
    layer->schedule(
        [](float) {
            auto& d = engine::Director::getInstance();
            char line[96];
            // The buffer bounds the line, and a count that is not set logs as 0:
            // "12|5|0.0166667|60".
            std::snprintf(line, sizeof line, "%d|%d|%g|%g", monsterCount ? monsterCount() : 0,
                          towerCount ? towerCount() : 0, static_cast<double>(d.getDeltaTime()),
                          static_cast<double>(d.getFrameRate()));
            engine::FileUtils::getInstance().appendLine(kFile, line);
        },
        kKey, 0.1f);
}

void clear(const engine::NodePtr& layer)
{
    if (!enabled || !layer)
        return;
    layer->unschedule(kKey);
}

}  // namespace LogFrame
