// The profiler counts starts and adds up the milliseconds between each start and its stop.
#include "core/ProfilerC.h"

#include <gtest/gtest.h>

namespace {

// The test's clock: whatever the test last set.
std::int64_t clockNow = 0;
// A free function whose address the profiler gets; it reads the namespace variable, so time stands
// still until a test moves it.
std::int64_t testClock()
{
    return clockNow;
}

StringC text(const char16_t* units)
{
    return StringC(units);
}

class ProfilerCTest : public ::testing::Test
{
  protected:
    // The clock variable outlives each fixture; without this a test would begin at the time the
    // one before it left.
    void SetUp() override { clockNow = 1'000'000; }
    void runFor(int index, std::int64_t milliseconds)
    {
        clockNow += milliseconds;
        profiler.stop(index);
    }
    ProfilerC profiler{&testClock};
};

TEST_F(ProfilerCTest, RepeatedSectionsAddCountsAndDurations)
{
    // 100 + 250 + 4657 = 5007 ms, which the protocol shows as 5 seconds and 7 milliseconds, "5:7".
    for (const std::int64_t duration : {100, 250, 4657}) {
        const int index = profiler.start(text(u"ToPDF"));
        EXPECT_EQ(index, 0) << "a name is found again, not appended twice";
        runFor(index, duration);
    }
    EXPECT_EQ(profiler.getProtocol(), text(u"\nToPDF Count:3 Time:5:7 sec\n"));
}

TEST_F(ProfilerCTest, ProtocolListsSectionsInStartOrderWithUnpaddedMilliseconds)
{
    const int complete = profiler.start(text(u"CompleteProcessing"));
    profiler.start(text(u"SupplyDocument")); // never stopped: only its count grows
    profiler.start(text(u"SupplyDocument"));
    // 61050 ms gives 61 seconds and 50 milliseconds: the seconds are not carried into minutes.
    runFor(complete, 61'050);
    EXPECT_EQ(complete, 0);
    EXPECT_EQ(profiler.getProtocol(), text(u"\nCompleteProcessing Count:1 Time:61:50 sec\n"
                                           u"SupplyDocument Count:2 Time:0:0 sec\n"));
}

TEST_F(ProfilerCTest, StopsOutsideTheListChangeNothing)
{
    const int index = profiler.start(text(u"ToPDF"));
    clockNow += 40;
    profiler.stop(-1);
    // With one section the count is 1, one past the only valid index 0.
    profiler.stop(profiler.count());
    profiler.stop(text(u"topdf")); // names are compared exactly
    EXPECT_EQ(profiler.getProtocol(), text(u"\nToPDF Count:1 Time:0:0 sec\n"));
    profiler.stop(text(u"ToPDF"));
    EXPECT_EQ(profiler[index].total_ms, 40);
}

TEST_F(ProfilerCTest, RestartForgetsTheEarlierStartAndASecondStopAddsAgain)
{
    const int index = profiler.start(text(u"ToPDF"));
    clockNow += 500;
    // The second start replaces the first, so the 500 ms before it are never added.
    profiler.start(text(u"ToPDF"));
    runFor(index, 20);
    EXPECT_EQ(profiler[index].total_ms, 20);
    // The stop before this one did not clear the start: 20 + 30 = 50 ms are added to the 20
    // already there.
    runFor(index, 30);
    EXPECT_EQ(profiler[index].total_ms, 70) << "the time since the last start is added again";
    EXPECT_EQ(profiler[index].starts, 2);
}

TEST(ProfilerC, TheDefaultClockIsMonotonic)
{
    // Two readings may fall into the same millisecond, so equality passes.
    const std::int64_t first = ProfilerC::monotonicMilliseconds();
    EXPECT_GE(ProfilerC::monotonicMilliseconds(), first);
}

} // namespace
