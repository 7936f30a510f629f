// Runs the arena battle in a process of its own (the local server's executable with
// "--arena-battle"), handing it the battle on standard input and reading its outcome back.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace localserver {

// The outcome the simulator printed, or nothing with the reason (no simulator, a crash, a
// timeout, an answer that is no JSON object).
[[nodiscard]] std::optional<nlohmann::json> runArenaSimulator(const std::string& executable,
                                                              const nlohmann::json& battle, std::string& error,
                                                              int timeoutSeconds = 60);

} // namespace localserver
