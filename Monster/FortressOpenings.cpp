// Fortress openings with no fortress built.
#include "Monster/FortressOpenings.hpp"

namespace CastleInfinite {
void playSpwan() {}
void clear() {}
}  // namespace CastleInfinite

namespace CastleBlock {
void playShowMonster() {}
}  // namespace CastleBlock

namespace OnionGridBlock {
void playShowMonster() {}
}  // namespace OnionGridBlock
