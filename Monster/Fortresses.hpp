// The three fortress builders the map layout calls, until the wave schedulers land: each builds the
// spawn fortresses of its own kind of tollgate (escort, castle, endless). None is built yet.
#pragma once

namespace OnionGridBlock {
void create();
}  // namespace OnionGridBlock

namespace CastleBlock {
void create();
// Drops the castle hint bubble; the obstacle registry's reset calls it.
void reset();
// True while no castle fortress stands (none is built yet).
[[nodiscard]] bool isNoneCastle();
}  // namespace CastleBlock

namespace CastleInfinite {
void create();
}  // namespace CastleInfinite
