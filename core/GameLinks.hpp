// The foundation's hooks into the layers built around it (player model, server link, update
// manager, login scene, main hub), and the first-wave module set-ups that the entry point runs.
// The foundation's modules reach those layers only through their hooks, so each can be tested alone.
#pragma once
#include "core/Startup.hpp"

namespace GameLinks {

// The player's own avatar (the platform account's address and the record's icon number) and the
// server link's picture fetch.
void installHeadData();

// The team's weapon sheets for the loading scene, the music switch for the music fade, the return
// jump's main scene, the bag panel of the full-bag warning and the frame log's counts.
void install();
// The arena's links: the display's portraits and bars, its panels' ways out (part of install).
void installArena();

// The first wave outside the foundation in the game's order (server link, login scene, avatars,
// platform bridge, update manager), with `createFirstScene` as the maker of the first scene. The
// avatar set-up is registered for the second wave too, which reloads the picture cache.
[[nodiscard]] Startup::Modules firstWave(std::function<engine::ScenePtr()> createFirstScene);

}  // namespace GameLinks
