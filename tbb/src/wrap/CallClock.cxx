#include "KorvaneTbb/detail/CallClock.h"

#include <fstream>
#include <mutex>

#ifdef KORVANETBB_CALLCLOCK_TSC
#include <cpuid.h>
#endif

using namespace KorvaneTbb;

CallClock::Calibration CallClock::s_calibration;

bool CallClock::counter_usable(bool invariant, const std::string& kernel_clocksource)
{
    return invariant && (kernel_clocksource.empty() || kernel_clocksource == "tsc");
}

#ifdef KORVANETBB_CALLCLOCK_TSC

namespace {

// CPUID leaf 1, EDX bit 4: there is a counter; leaf 0x80000007, EDX bit 8:
// it runs at a constant rate in every power and sleep state.
bool invariant_counter()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || (d & (1u << 4)) == 0) {
        return false;
    }
    return __get_cpuid(0x80000007, &a, &b, &c, &d) && (d & (1u << 8)) != 0;
}

// Linux's choice of clock source. The kernel takes the counter only once it
// has found the counters of all cores in step, so a call that ends on
// another core than it began on is still timed right.
std::string kernel_clocksource()
{
    std::ifstream in("/sys/devices/system/clocksource/clocksource0/current_clocksource");
    std::string name;
    in >> name;
    return name;
}

std::int64_t steady_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Point {
    std::uint64_t ticks;
    std::int64_t ns;
};

// A steady_clock reading and the counter at the same moment: of several
// tries, the one that two counter reads bracket most tightly, so that an
// interrupt or a slow read does not skew the calibration.
Point point()
{
    Point best{0, 0};
    std::uint64_t spread = ~std::uint64_t{0};
    for (int i = 0; i < 16; ++i) {
        const std::uint64_t before = __rdtsc();
        const std::int64_t ns = steady_ns();
        const std::uint64_t after = __rdtsc();
        if (after - before < spread) {
            spread = after - before;
            best = {before + spread / 2, ns};
        }
    }
    return best;
}

}  // namespace

namespace {

// The counter's factors into `cal`, or false where it may not time calls.
bool calibrate(CallClock::Calibration& cal)
{
    if (!CallClock::counter_usable(invariant_counter(), kernel_clocksource())) {
        return false;
    }
    // Each point is good to about 10 ns, so 2 ms between them put the rate
    // within about 10 ppm, far below the summary's whole milliseconds.
    constexpr std::int64_t span_ns = 2'000'000;
    const Point first = point();
    Point last = point();
    while (last.ns - first.ns < span_ns) {
        last = point();
    }
    if (last.ticks <= first.ticks) {
        return false;
    }
    const auto ticks = last.ticks - first.ticks;
    const auto ns = static_cast<std::uint64_t>(last.ns - first.ns);
    // A rate outside 100 MHz to 100 GHz is no working counter.
    if (ticks < ns / 10 || ticks > ns * 100) {
        return false;
    }
    cal.base_ticks = first.ticks;
    cal.base_ns = first.ns;
    cal.scale = static_cast<std::uint64_t>((static_cast<unsigned __int128>(ns) << 32) / ticks);
    return true;
}

}  // namespace

#else

namespace {
bool calibrate(CallClock::Calibration&) { return false; }
}  // namespace

#endif

CallClock::Source CallClock::source() noexcept
{
    static std::once_flag once;
    std::call_once(once, [] {
        const bool counter = calibrate(s_calibration);
        s_calibration.source.store(counter ? Source::counter : Source::steady, std::memory_order_release);
    });
    return s_calibration.source.load(std::memory_order_acquire);
}

CallClock::time_point CallClock::uncalibrated_or_steady_now() noexcept
{
    if (source() == Source::counter) {
        return now();
    }
    return time_point(std::chrono::duration_cast<duration>(std::chrono::steady_clock::now().time_since_epoch()));
}
