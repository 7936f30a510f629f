// The interface layer and its touch blocking.
#include "battle/UserInterfaceLayer.hpp"

#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "guide/GuildHelper.hpp"

namespace UserInterfaceLayer {
namespace {

// Gives the layer a one-by-one touch listener that reads this flag as each touch begins, so
// forbidTouch takes effect from the next touch on. create() clears the flag, so a block set on an
// earlier layer doesn't carry over.
bool mForbidden = false;

}  // namespace

engine::NodePtr create()
{
    mInstance = engine::Layer::create();
    mForbidden = false;
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch&) {
        // In a guild level the touch passes through although isForbidden() still answers true.
        if (!mForbidden || GuildHelper::IsGuildLvl())
            return false;
        engine::Audio::getInstance().playEffect("music/Common_S_Clik.mp3", false);
        return true;
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, mInstance.get());
    std::weak_ptr<engine::Layer> weak = mInstance;
    // The weak pointer keeps the layer from owning itself through its callback; the comparison
    // spares a newer layer that create() has already put in mInstance.
    mInstance->setOnExitCallback([weak] {
        if (mInstance == weak.lock())
            mInstance.reset();
    });
    return mInstance;
}

void forbidTouch(bool forbid) { mForbidden = forbid; }

bool isForbidden() { return mForbidden; }

void reset()
{
    if (!mInstance)
        return;
    mInstance->stopAllActions();
    mInstance->removeChildByTag(99);
}

}  // namespace UserInterfaceLayer
