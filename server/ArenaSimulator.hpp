// Runs the arena battle in a process of its own (the local server's executable with
// "--arena-battle"), handing it the battle on standard input and reading its outcome back.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace localserver {

// The running program's own executable (what the arena simulator is), or empty with the reason.
[[nodiscard]] std::string ownExecutable(std::string& error);

// The outcome the simulator printed, or nothing with the reason (no simulator, a crash, a
// timeout, an answer that is no JSON object). `tables`, when not empty, is the tables folder it
// fights with. No shell is involved: the program is started directly.
[[nodiscard]] std::optional<nlohmann::json> runArenaSimulator(const std::string& executable, const std::string& tables,
                                                              const nlohmann::json& battle, std::string& error,
                                                              int timeoutSeconds = 60);

} // namespace localserver
