// RandomWrapper's draws for the endless boxes: the same sequence for the same seed everywhere.
#include "host/DropSequence.hpp"

#include "engine/FileUtils.hpp"
#include "host/DesktopHost.hpp"
#include "tests/support/RecordingHost.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks that the draws are fixed by the seed and the first value, through the Host interface and
// directly on host::DropSequence, which the last test ties together. A nonzero value starts a
// sequence and each following 0 takes its next draw, so the order of calls matters. This helper
// returns the first draw and then one per wave: 40 waves give 41 numbers.
std::vector<int> run(Host& host, int64_t seed, int64_t randVal, int waves)
{
    std::vector<int> out{host.RandomWrapper(seed, randVal)};
    for (int i = 0; i < waves; ++i)
        out.push_back(host.RandomWrapper(seed, 0));
    return out;
}

TEST(RandomWrapper, TheSameSeedAndFirstValueGiveTheSameDraws)
{
    auto a = RecordingHost::create();
    auto b = RecordingHost::create();
    auto first = run(*a, 918273, 55, 40);
    EXPECT_EQ(run(*b, 918273, 55, 40), first);
    // A restarted endless run asks again with the same values and gets the same boxes.
    EXPECT_EQ(run(*a, 918273, 55, 40), first);
    for (int d : first) {
        EXPECT_GE(d, 0);
        EXPECT_LT(d, 10000);
    }
}

TEST(RandomWrapper, IsPinnedSoEveryMachineAndTheServerAgree)
{
    // splitmix64 steps, checked against a separate implementation.
    host::DropSequence s;
    std::vector<int> draws{s.draw(123456789, 42)};
    for (int i = 0; i < 4; ++i)
        draws.push_back(s.draw(123456789, 0));
    // The other tests compare the code with itself and would accept a changed formula; these
    // literal numbers would not.
    EXPECT_EQ(draws, (std::vector<int>{9585, 7532, 4330, 5911, 1944}));
}

TEST(RandomWrapper, TheFirstValueAndTheSeedBothChooseTheSequence)
{
    host::DropSequence s;
    auto take = [&](int64_t seed, int64_t n) {
        std::vector<int> out{s.draw(seed, n)};
        for (int i = 0; i < 10; ++i)
            out.push_back(s.draw(seed, 0));
        return out;
    };
    auto base = take(1000, 7);
    EXPECT_NE(take(1000, 8), base);
    EXPECT_NE(take(1001, 7), base);
    // The same object has run two other sequences in between, so a nonzero first value must
    // discard all earlier state.
    EXPECT_EQ(take(1000, 7), base);
}

TEST(RandomWrapper, AnotherSeedWithoutAFirstValueStartsThatSeedsOwnSequence)
{
    host::DropSequence s;
    s.draw(5, 3);
    // A 0 continues only while the seed stays the same; here it must not go on with seed 5.
    int other = s.draw(6, 0);
    host::DropSequence fresh;
    EXPECT_EQ(fresh.draw(6, 0), other);
}

TEST(RandomWrapper, DrawsSpreadOverTheWholeChanceRange)
{
    host::DropSequence s;
    s.restart(77, 1);
    int below = 0;
    // The seed is fixed, so the count is the same on every run. The margin of 200 is over four
    // standard deviations, about 46 each.
    for (int i = 0; i < 10000; ++i)
        below += s.next() < 3000 ? 1 : 0;
    // A 30 % chance comes out near 30 %.
    EXPECT_NEAR(below, 3000, 200);
}

TEST(RandomWrapper, TheDesktopHostDrawsTheSameAsTheSequence)
{
    ScratchFolder folder;
    engine::FileUtils::getInstance().setWritablePath(folder.path());
    auto desktop = DesktopHost::create();
    host::DropSequence s;
    EXPECT_EQ(desktop->RandomWrapper(31, 9), s.draw(31, 9));
    EXPECT_EQ(desktop->RandomWrapper(31, 0), s.draw(31, 0));
    // There is no fixture here to undo the path, so the test does it itself.
    engine::FileUtils::getInstance().reset();
}

} // namespace
