// The background layer, the map's picture and the forbidden-tap feedback.
#include "battle/BackgroundLayer.hpp"

#include "Block/Block.hpp"
#include "battle/GameMap.hpp"
#include "battle/Grid.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/CCBNode.hpp"
#include "core/CCBResource.hpp"
#include "core/Global.hpp"
#include "core/UIHelper.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/Sprite.hpp"

namespace BackgroundLayer {
namespace {

// Keeps one background layer with the map's picture and answers touches that reach it with a mark
// and a sound. Both setBackgroundID and createPVPMap go through makeLayer and showPicture, but
// only the first adds the touch listener. The mark is a child of the user interface layer, not of
// this one, so it has its own lifetime and is left alone when the background leaves the stage.
engine::NodePtr mPicture;
CCBNodePtr mForbid;
std::shared_ptr<engine::EventListenerTouchOneByOne> mListener;

// Keeps an existing layer as it is, so logFrames counts only for the call that really creates one.
void makeLayer(bool logFrames)
{
    if (mInstance)
        return;
    mInstance = engine::Layer::create();
    if (logFrames)
        LogFrame::create(mInstance);
    // The layer owns this callback; a strong pointer in it would keep the layer alive for ever.
    std::weak_ptr<engine::Layer> weak = mInstance;
    mInstance->setOnExitCallback([weak, logFrames] {
        auto self = weak.lock();
        if (logFrames && self)
            LogFrame::clear(self);
        // An old layer may leave after a new one was made, and must not clear the new one's state.
        if (mInstance == self) {
            mInstance.reset();
            mPicture.reset();
            mListener.reset();
        }
    });
}

void showPicture(const std::string& file)
{
    // A restart lays the map out again: its picture replaces the old one instead of stacking.
    if (mPicture && mPicture->getParent())
        mPicture->removeFromParent();
    mPicture = engine::Sprite::create(file, Global::resSize);
    mPicture->setPosition(Global::centerPoint);
    mInstance->addChild(mPicture);
}

}  // namespace

void setBackgroundID(const std::string& mapId)
{
    makeLayer(true);
    // Map "3" loads "level3/bg/Level3_T_Scene.png".
    showPicture("level" + mapId + "/bg/Level" + mapId + "_T_Scene.png");
    // On a restart the layer and its listener are still there; a second listener would double the
    // feedback.
    if (mListener)
        return;
    mListener = engine::EventListenerTouchOneByOne::create();
    std::weak_ptr<engine::Layer> weak = mInstance;
    mListener->onTouchBegan = [weak](engine::Touch& t) {
        auto layer = weak.lock();
        if (!layer)
            return false;
        // Map coordinates: the design area's origin sits at (diffX, diffY).
        showForbid({t.getLocation().x - Global::diffX, t.getLocation().y - Global::diffY});
        // Returning false leaves the touch unclaimed, so other listeners can still get it.
        return false;
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(mListener, mInstance.get());
}

void createPVPMap()
{
    makeLayer(false);
    showPicture("bg/pvpBG1.png");
}

// On a grid covered by a block, the mark goes to the first grid in the block's list, so each part
// of the block shows it in the same place. Elsewhere it appears at the touched point.
void showForbid(engine::Vec2 mapPoint)
{
    engine::Vec2 at = mapPoint;
    if (auto grid = GameMap::getGrid(mapPoint)) {
        if (auto block = grid->getBlock(); block && !block->containList.empty())
            if (auto own = GridTable.find(block->containList.front()))
                at = own->getPosition();
    }
    auto ui = UserInterfaceLayer::mInstance;
    if (!ui)
        return;
    // The mark is reused while it hangs in a layer, and made anew once that layer has let it go.
    if (!mForbid || !mForbid->node()->getParent()) {
        mForbid = CCBNode::create(CCBResource::Effect::FORBID);
        if (!mForbid)
            return;
        ui->addChild(mForbid->node(), 50);
    }
    auto node = mForbid->node();
    node->setPosition(at);
    // The end of the previous animation hid the mark, so a reused one has to be shown again.
    node->setVisible(true);
    std::weak_ptr<engine::Node> weakNode = node;
    mForbid->playAnimation("Default Timeline", [weakNode] {
        if (auto n = weakNode.lock())
            n->setVisible(false);
    });
    engine::Audio::getInstance().playEffect("sound/Common_S_Error.mp3", false);
}

engine::NodePtr getPicture() { return mPicture; }
engine::NodePtr getForbidMark() { return mForbid ? mForbid->node() : nullptr; }

// Only lets go of the pointers; it takes no node off its parent.
void reset()
{
    mInstance.reset();
    mPicture.reset();
    mForbid.reset();
    mListener.reset();
}

}  // namespace BackgroundLayer
