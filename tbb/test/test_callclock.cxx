#include "Support.h"
#include "KorvaneTbb/detail/CallClock.h"
#include "KorvaneTbb/NodeWrapper.h"

#include <gtest/gtest.h>

using namespace KorvaneTbb;
using std::chrono::duration;
using std::chrono::steady_clock;

namespace {

// The calibration may be off by some ppm, and steady_clock may be slewed by
// a time daemon by up to 500 ppm; 0.2 % is well inside the 1 % that the
// summary's figures may move.
constexpr double tolerance = 0.002;

// The first read of the clock calibrates it, which takes a few milliseconds
// that no bracket below may contain.
class CallClockTimes : public ::testing::Test {
  protected:
    void SetUp() override { CallClock::source(); }
};

}  // namespace

// Calls that keep a core busy for a given steady_clock time are timed by
// NodeInfo as steady_clock times them. Each bound nests the clocks so that a
// preemption anywhere only widens the interval the bound allows.
TEST_F(CallClockTimes, NodeInfoTimesBusyCallsAsSteadyClockDoes)
{
    constexpr int calls = 8, busy_us = 2500;
    NodeInfo info;
    duration<double> inner{0};  // within each timed call
    duration<double> outer{0};  // around each timed call
    for (int i = 0; i < calls; ++i) {
        const auto before = steady_clock::now();
        info.start();
        const auto began = steady_clock::now();
        test::busy_wait_us(busy_us);
        inner += steady_clock::now() - began;
        info.stop();
        outer += steady_clock::now() - before;
    }
    EXPECT_EQ(info.calls(), size_t(calls));
    EXPECT_GE(info.runtime().count(), inner.count() * (1 - tolerance));
    EXPECT_LE(info.runtime().count(), outer.count() * (1 + tolerance));
    EXPECT_GE(info.max_runtime().count(), busy_us * 1e-6 * (1 - tolerance));
    EXPECT_LE(info.max_runtime().count(), info.runtime().count());
    // The summary line's total, whole milliseconds of a 20 ms total.
    const double steady_ms = inner.count() * 1e3;
    EXPECT_NEAR(summary_figures(info).total_ms, steady_ms, 1 + steady_ms * tolerance);
}

// An interval of the call clock is the same interval on steady_clock.
TEST_F(CallClockTimes, IntervalsMatchSteadyClock)
{
    const auto s0 = steady_clock::now();
    const auto c0 = CallClock::now();
    const auto s1 = steady_clock::now();
    test::busy_wait_us(20000);
    const auto s2 = steady_clock::now();
    const auto c1 = CallClock::now();
    const auto s3 = steady_clock::now();
    const duration<double> call = c1 - c0;
    EXPECT_GE(call.count(), duration<double>(s2 - s1).count() * (1 - tolerance));
    EXPECT_LE(call.count(), duration<double>(s3 - s0).count() * (1 + tolerance));
}

TEST(CallClock, NeverRunsBackwardsOnOneThread)
{
    auto last = CallClock::now();
    for (int i = 0; i < 100000; ++i) {
        const auto now = CallClock::now();
        ASSERT_GE(now, last);
        last = now;
    }
}

struct SourceCase {
    const char* label;
    bool invariant;
    const char* kernel_clocksource;
    bool usable;
    friend std::ostream& operator<<(std::ostream& os, const SourceCase& c) { return os << c.label; }
};

class CounterUsable : public ::testing::TestWithParam<SourceCase> {};

// The counter times calls only where it is invariant and the kernel does not
// keep time with something else, which it does when the cores' counters
// disagree.
TEST_P(CounterUsable, OnlyWhereInvariantAndTheKernelTrustsIt)
{
    const SourceCase& c = GetParam();
    EXPECT_EQ(CallClock::counter_usable(c.invariant, c.kernel_clocksource), c.usable);
}

INSTANTIATE_TEST_SUITE_P(Sources, CounterUsable,
                         ::testing::Values(SourceCase{"InvariantTsc", true, "tsc", true},
                                           SourceCase{"InvariantUnknownKernel", true, "", true},
                                           SourceCase{"InvariantKvmClock", true, "kvm-clock", false},
                                           SourceCase{"InvariantHpet", true, "hpet", false},
                                           SourceCase{"NotInvariant", false, "tsc", false}),
                         [](const auto& info) { return std::string(info.param.label); });
