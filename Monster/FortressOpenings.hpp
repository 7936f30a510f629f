// The openings of the castle, endless and escort fortresses as the battle scene and the escort call
// them, until the fortresses themselves land: no fortress is built yet, so none opens.
#pragma once

namespace CastleInfinite {
// Opens the next endless fortress (the countdown's end).
void playSpwan();
// Removes every endless fortress (the scene's exit).
void clear();
}  // namespace CastleInfinite

namespace CastleBlock {
// The last castle fortress plays its spawn animation (the countdown's end).
void playShowMonster();
}  // namespace CastleBlock

namespace OnionGridBlock {
// Fortress 1 starts its opening (the escort has walked her first cells).
void playShowMonster();
}  // namespace OnionGridBlock
