// Making the node of one layout entry by its kind (every kind but the sub-layout, which the reader loads).
#pragma once
#include "engine/LayoutData.hpp"
#include "engine/Node.hpp"

#include <optional>
#include <string>
#include <vector>

namespace engine {

// `size` is the entry's size resolved against its parent, when it gives one. Throws
// std::runtime_error for a field of the wrong form.
NodePtr createLayoutNode(const LayoutNodeData& data, std::optional<Size> size, const std::string& where);

// A caption on a button keeps inside its face with some room at its ends: a label child of a sized
// button, without a place of its own ("maxWidth") or a wrapping box, gets the button's width less
// buttonCaptionInset on either side. So does the button's own title without a "titleMaxWidth".
inline constexpr float kButtonCaptionInsetShare = 0.08f;
inline constexpr float kButtonCaptionMinInset = 8.f;
float buttonCaptionInset(float buttonWidth);
void fitButtonCaption(Node& child, const LayoutNodeData& data, Size buttonSize);

// Where an entry's children go: a scroll view's container, else the node itself.
Node& childHolderOf(Node& node);

// The ControlEvent flags named by a button callback's events ("touchUpInside" ...). Throws for an
// unknown name.
int controlEventsFromNames(const std::vector<std::string>& names, const std::string& where);

} // namespace engine
