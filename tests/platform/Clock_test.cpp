#include <gtest/gtest.h>

#include "platform/Clock.h"

// The engine seeds its generator from this clock: it must not start at zero in every process (the
// machine has been up for more than a second by the time any test runs), and it never goes backwards.
TEST(Clock, SystemClockCountsFromTheMachineStart) {
    plat::CSystemClock clock;
    const double first = clock.Now();
    EXPECT_GT(first, 1.0);
    clock.Sleep(0.002);
    EXPECT_GE(clock.Now(), first + 0.001);
}
