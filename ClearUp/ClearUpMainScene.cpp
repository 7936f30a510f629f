// The match-3 scene's assembly.
#include "ClearUp/ClearUpMainScene.hpp"

#include "ClearUp/ClearGrid.hpp"
#include "ClearUp/ClearLayers.hpp"
#include "ClearUp/ClearTouchLayer.hpp"
#include "ClearUp/ClearUpMng.hpp"
#include "ClearUp/ClearUpUI.hpp"
#include "core/Global.hpp"
#include "engine/Layer.hpp"
#include "engine/SpriteFrameCache.hpp"

namespace ClearUpMainScene {

// Everything on the board layer, touches included, is measured from here. With cells 80 high the
// origin lies 160 above diffY.
engine::Vec2 boardOrigin() { return {Global::diffX, Global::diffY + 2.f * Global::gridHeight}; }

void load() { ClearUpMng::load(); }

engine::ScenePtr create()
{
    // The tile pictures are looked up by frame name, so the frames must be loaded before the board
    // is filled.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/cleanup.plist");
    auto scene = engine::Scene::create();
    scene->addChild(ClearUpBackgroundUI::create(), -10);
    auto board = engine::Layer::create();
    board->setPosition(boardOrigin());
    scene->addChild(board, 0);
    board->addChild(ClearGridLayer::create(), 0);
    board->addChild(ClearUpMng::create(), 0);
    board->addChild(ClearTouchLayer::create(), 10);
    board->addChild(ClearUpEffectLayer::create(), 20);
    board->addChild(ClearUpUI::create(), 30);
    // Last, because tiles are added to the remembered layer and would be dropped while there is
    // none.
    ClearGrid::create();
    return scene;
}

void reset()
{
    ClearGrid::forget();
    // This also zeroes the board size, so load has to run again before touches can find tiles.
    ClearUpMng::reset();
    ClearTouchLayer::reset();
    ClearUpUI::reset();
    ClearGridLayer::reset();
    ClearUpEffectLayer::reset();
}

}  // namespace ClearUpMainScene
