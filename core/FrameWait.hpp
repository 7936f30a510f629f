// For behaviours that wait on an effect's frame event.
#pragma once
#include <string>

namespace Global {

// The event will not come (no registry row, no art, a movement without that event): logs `what`
// once and keeps it among the missing resources (engine/ResourceMisses.hpp), and the caller goes on
// as if it had come.
void reportMissingFrameEvent(const std::string& what);

}  // namespace Global
