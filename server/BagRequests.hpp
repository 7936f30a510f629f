// Game requests of the bag: selling unworn equipment for gold.
#pragma once

#include "server/ServerContext.hpp"

namespace localserver {

// "sell_material" with `data` = {"1": [{uuid: 1}, ...]}: every item must be the caller's and
// unworn, each named once with the count 1; the gold is the items' sell prices. The older form with
// the field `sell_material` is not served.
Answer sellMaterial(GameCall& call);

} // namespace localserver
