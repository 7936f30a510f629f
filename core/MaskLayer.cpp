// The dim mask behind dialogs: the stack of masks on stage, and its touch functions.
#include "core/CommonFunc.hpp"

#include "engine/Director.hpp"

#include <vector>

std::shared_ptr<MaskLayer> MaskLayer::create(engine::Color4B colour)
{
    auto mask = std::make_shared<MaskLayer>();
    mask->setColour(colour);
    return mask;
}

MaskLayer::MaskLayer()
{
    // The dim is the layer's own alpha; the dialog on it must not fade with it.
    setCascadeOpacityEnabled(false);
    // Whether it dims hangs on the other masks on stage, which no setter of its own tells.
    setDrawTracked(false);
}

MaskLayer::~MaskLayer() { CommonFunc::MaskLayers.eraseByValue(this); }

void MaskLayer::addTouchFunc(const std::string& name, std::function<void()> fn) { touchFuncs_[name] = std::move(fn); }

void MaskLayer::delTouchFunc(const std::string& name) { touchFuncs_.erase(name); }

void MaskLayer::clrTouchFunc() { touchFuncs_.clear(); }

bool MaskLayer::isDimming() const
{
    auto top = CommonFunc::MaskLayers.last();
    return top && top->mValue == this;
}

void MaskLayer::onEnter()
{
    LayerColor::onEnter();
    CommonFunc::MaskLayers.pushBack(this);
    // A listener of this node is asked only while the mask is on stage and visible, so an
    // invisible mask lets touches through. Cleanup drops it; it is made again on the next enter.
    if (listening_)
        return;
    listening_ = true;
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch&) {
        // Forget first: a function that adds another keeps it for the next touch.
        auto funcs = std::move(touchFuncs_);
        touchFuncs_.clear();
        for (auto& [name, fn] : funcs)
            if (fn)
                fn();
        return true;
    };
    dispatcher.addEventListenerWithSceneGraphPriority(listener, this);
}

void MaskLayer::onExit()
{
    CommonFunc::MaskLayers.eraseByValue(this);
    LayerColor::onExit();
}

void MaskLayer::cleanup()
{
    LayerColor::cleanup();
    listening_ = false;
}

void MaskLayer::draw(engine::Renderer& renderer, const engine::DrawState& state)
{
    if (isDimming())
        LayerColor::draw(renderer, state);
}
