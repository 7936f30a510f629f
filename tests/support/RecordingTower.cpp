// The recording tower is header-only; this file gives it a home in the test build list.
#include "tests/support/RecordingTower.hpp"
