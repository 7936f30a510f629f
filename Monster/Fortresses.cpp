// The fortress builders the map layout calls; the wave schedulers' code builds the fortresses.
#include "Monster/Fortresses.hpp"

namespace OnionGridBlock {
void create() {}
}  // namespace OnionGridBlock

namespace CastleBlock {
void create() {}
void reset() {}
bool isNoneCastle() { return true; }
}  // namespace CastleBlock

namespace CastleInfinite {
void create() {}
}  // namespace CastleInfinite
