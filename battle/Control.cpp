// The developer panel's factor.
#include "battle/Control.hpp"

namespace Control {

void create(const engine::NodePtr& /*layer*/) {}

}  // namespace Control
