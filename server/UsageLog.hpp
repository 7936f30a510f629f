// The game's usage events, as its batched post sends them.
#pragma once
#include "server/ServerContext.hpp"

#include <cstddef>

namespace localserver {

// A batch is the client's queue posted past 50 entries or at once on a flushed event.
inline constexpr std::size_t MaxUsageBatchBytes = 256 * 1024;
inline constexpr std::size_t MaxUsageBatchEntries = 200;
inline constexpr std::size_t MaxUsageNoteBytes = 8 * 1024;
// Each account keeps its latest events only, so a chatty client cannot grow the store.
inline constexpr std::int64_t UsageEventsKept = 2000;

// "post_behavior" {behavior: JSON array of {ts, id, backup?}}: every entry is checked (a whole
// time, an event code, a note of at most 8 KiB) and the batch is kept whole or not at all.
[[nodiscard]] Answer postBehavior(GameCall& call);

} // namespace localserver
