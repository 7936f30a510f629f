// The game's tables are the process's: a test that loads them (its texts among them) would hand
// them to every later test of the same process, which ctest's one process a test never shows. They
// are dropped after every test, so the whole program run at once sees what each test sees alone.
#include "data/Data.hpp"

#include <gtest/gtest.h>

namespace {

class ForgetTheTables : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { Data::reset(); }
};

[[maybe_unused]] const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ForgetTheTables);
    return true;
}();

}  // namespace
