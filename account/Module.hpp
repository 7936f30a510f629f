// The second loading wave: every game module set up in the game's fixed order after the version
// check, each once per run, with the server link and the avatar module loaded again.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Module {

// The modules of the second wave in loading order.
[[nodiscard]] const std::vector<std::string>& secondWave();

// A module's set-up, run by load() at its place in the order. A module sets its loader when its
// code is linked in (the account modules do it in registerAccountModules); a module without one is
// skipped. Setting a loader again replaces it.
void setLoader(const std::string& name, std::function<void()> loader);
// Marks a module as loaded already (by the first wave), so the second wave leaves it alone.
void markLoaded(const std::string& name);
[[nodiscard]] bool isLoaded(std::string_view name);

// The second wave: keeps the server link's session across its reload, loads the avatar module
// again, then every module of the order not yet loaded.
void load();

// The modules load() set up, in order, since the last reset (tests).
[[nodiscard]] const std::vector<std::string>& loadedOrder();

// The loaders of the account modules (native handler, login screens) and of the battle, whose
// hooks the login chain needs to start tollgate 1.
void registerAccountModules();

// No loaders, nothing loaded (tests).
void reset();

}  // namespace Module
