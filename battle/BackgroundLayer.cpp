// The background layer and the map's picture.
#include "battle/BackgroundLayer.hpp"

#include "core/Global.hpp"
#include "engine/Sprite.hpp"

namespace BackgroundLayer {

void setBackgroundID(const std::string& mapId)
{
    if (!mInstance) {
        mInstance = engine::Layer::create();
        std::weak_ptr<engine::Layer> weak = mInstance;
        mInstance->setOnExitCallback([weak] {
            if (mInstance == weak.lock())
                mInstance.reset();
        });
    }
    auto picture = engine::Sprite::create("level" + mapId + "/bg/Level" + mapId + "_T_Scene.png", Global::resSize);
    picture->setPosition(Global::centerPoint);
    mInstance->addChild(picture);
}

void reset() { mInstance.reset(); }

}  // namespace BackgroundLayer
