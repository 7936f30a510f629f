// The arena's server tests: the shipped tables, a server that checks each report by fighting the
// battle itself, and accounts whose team of five can fight.
#pragma once

#include "tests/server/ServerFixture.hpp"

namespace servertest {

class ArenaServerFixture : public ServerFixture {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace servertest
