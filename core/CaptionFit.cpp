// Fitting a caption into the row it shares with its value.
#include "core/CaptionFit.hpp"

#include "engine/Node.hpp"

void fitCaptionBefore(const CCBNodePtr& ccb, const std::string& caption, const std::string& value, float gap)
{
    auto first = ccb ? ccb->outlet(caption) : nullptr;
    auto next = ccb ? ccb->outlet(value) : nullptr;
    if (!first || !next || !first->getParent() || !next->getParent())
        return;
    first->setScale(1.f);
    const float width = first->getContentSize().width;
    if (width <= 0.f)
        return;
    const engine::Rect box = first->getBoundingBox();
    const engine::Rect after = next->getBoundingBox();
    const float edge = first->getParent()
                           ->convertToNodeSpace(next->getParent()->convertToWorldSpace({after.getMinX(), after.getMidY()}))
                           .x;
    // The room from where the caption starts to the value, less the gap.
    const float room = edge - gap - box.getMinX();
    if (box.size.width > room && room > 0.f)
        first->setScale(room / width);
}
