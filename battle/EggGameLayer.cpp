// The firefly layer.
#include "battle/EggGameLayer.hpp"

#include "account/TollgateData.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "core/Global.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Director.hpp"
#include "engine/Random.hpp"

namespace EggGameLayer {
namespace {

// Spawns decorative fireflies at random intervals on a layer over the battle. A timer node under
// the layer re-arms itself after each firing and asks createGameEgg for a firefly, which checks
// the mode and the map itself. A firefly leaves the list and the layer when its animation
// completes. The layer, the list and the timer node are shared state; clear empties the latter
// two, and a restart follows it with a new timer.
constexpr const char* kSpawn = "eggSpawn";
bool mTouched = true;

void startTimer(const engine::NodePtr& node, int seconds)
{
    waitTime = seconds;
    std::weak_ptr<engine::Node> weak = node;
    node->schedule(
        [weak](float) {
            // The timer keeps going even when the mode or map yields no firefly.
            createGameEgg();
            // Each next one comes 1 to 15 s after the one before.
            if (auto self = weak.lock()) {
                // A scheduled callback repeats at a fixed interval, so it is dropped and set again
                // under the same key with a new random wait.
                self->unschedule(kSpawn);
                startTimer(self, engine::Random::nextInt(1, 15));
            }
        },
        kSpawn, static_cast<float>(seconds));
}

}  // namespace

engine::NodePtr create()
{
    mInstance = engine::Layer::create();
    itemList.clear();
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch& t) {
        // Both paths return false, so the touch is not claimed and the swallow setting does not
        // hold it back from other listeners.
        if (!GameScene::isPlaying() && mTouched)
            return false;
        return onTouch(t.getLocation());
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, mInstance.get());
    std::weak_ptr<engine::Layer> weak = mInstance;
    mInstance->setOnExitCallback([weak] {
        // An old layer that exits after a new one was created must not clear the new one's
        // fireflies and timer.
        if (mInstance == weak.lock()) {
            clear();
            mInstance.reset();
        }
    });
    initEggsSchedule();
    return mInstance;
}

void initEggsSchedule()
{
    // Removing the previous node first keeps two spawn timers from running side by side.
    if (scheduleSprite && scheduleSprite->getParent())
        scheduleSprite->removeFromParent();
    scheduleSprite.reset();
    if (!mInstance)
        return;
    auto node = engine::Node::create();
    scheduleSprite = node;
    mInstance->addChild(node);
    startTimer(node, engine::Random::nextInt(3, 10));
}

void createGameEgg()
{
    if (!TollgateData::isHardMode() || !mInstance)
        return;
    int mapId = 0;
    try {
        // The map id is text; std::stoi throws when it does not start with a number or is too
        // large, and then no firefly appears.
        mapId = std::stoi(TollgateData::getMapID());
    } catch (const std::exception&) {
        return;
    }
    if (mapId != 1)
        return;
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/eff_ui_Firefly/eff_ui_Firefly.ExportJson");
    auto firefly = engine::Armature::create("eff_ui_Firefly");
    auto& animation = firefly->getAnimation();
    const int movements = animation.getMovementCount();
    // Two thirds of normal speed: a 2-second movement lasts 3 seconds.
    animation.setSpeedScale(2.f / 3.f);
    // The armature stores this callback, so capturing itself strongly would keep it alive for
    // good.
    std::weak_ptr<engine::Armature> weak = firefly;
    animation.setMovementEventCallFunc([weak](engine::Armature&, engine::MovementEventType type, const std::string&) {
        if (type != engine::MovementEventType::Complete)
            return;
        auto self = weak.lock();
        if (!self)
            return;
        itemList.eraseByValue(self);
        self->removeFromParent();
    });
    // A random movement gives variety; with none, index 0 avoids a range that ends at -1.
    animation.playWithIndex(movements > 0 ? engine::Random::nextInt(0, movements - 1) : 0, 0);
    if (auto grid = GameMap::getRandGridByType())
        firefly->setPosition(grid->positionX + Global::diffX, grid->positionY + Global::diffY);
    mInstance->addChild(firefly);
    itemList.pushFront(firefly);
}

bool onTouch(engine::Vec2 location)
{
    if (GameBattleMain::mInstance)
        (void)GameBattleMain::mInstance->convertToNodeSpace(location);
    return false;
}

void setTouched(bool flag) { mTouched = flag; }

void reset()
{
    clear();
    initEggsSchedule();
}

void clear()
{
    // Nodes are detached first and the list is emptied afterwards, so the links being walked stay
    // valid.
    for (auto n = itemList.first(); n; n = n->mNext)
        if (n->mValue && n->mValue->getParent())
            n->mValue->removeFromParent();
    itemList.clear();
    if (scheduleSprite && scheduleSprite->getParent())
        scheduleSprite->removeFromParent();
    scheduleSprite.reset();
}

}  // namespace EggGameLayer
