// The clock that times host calls. Every host call is timed with two reads,
// so a read must cost little beside a trivial call: a vDSO `clock_gettime`
// costs about 20-30 ns, the CPU's time-stamp counter about a third of that.
//
// Where the counter is invariant (it ticks at one rate whatever the core's
// power state, so CPUID says) and the kernel itself keeps time with it (so
// the counters of all cores agree), `now` reads the counter and scales its
// ticks to nanoseconds with a factor measured once against `steady_clock`.
// Anywhere else `now` is `steady_clock`. Either way the clock is monotonic
// on one core and counts in nanoseconds, like `steady_clock`.
#ifndef KORVANETBB_CALLCLOCK_H
#define KORVANETBB_CALLCLOCK_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#if defined(__x86_64__)
#include <x86intrin.h>
#define KORVANETBB_CALLCLOCK_TSC 1
#endif

namespace KorvaneTbb {

class CallClock {
  public:
    using rep = std::int64_t;
    using period = std::nano;
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<CallClock>;
    static constexpr bool is_steady = true;

    enum class Source { unknown, counter, steady };

    // Ticks of the counter as nanoseconds: ns = base_ns + (ticks - base_ticks)
    // * scale / 2^32. `source` is unknown until the first read calibrates,
    // and is set last, so a read that sees `counter` sees the factors too.
    struct Calibration {
        std::atomic<Source> source{Source::unknown};
        std::uint64_t base_ticks{0};
        std::int64_t base_ns{0};
        std::uint64_t scale{0};
    };

    // Inlined everywhere: a call through the PLT would cost as much as the read.
    [[gnu::always_inline]] static time_point now() noexcept
    {
#ifdef KORVANETBB_CALLCLOCK_TSC
        if (s_calibration.source.load(std::memory_order_acquire) == Source::counter) {
            const auto ticks = static_cast<std::int64_t>(__rdtsc() - s_calibration.base_ticks);
            const auto ns = static_cast<wide_t>(ticks) * static_cast<wide_t>(s_calibration.scale) >> 32;
            return time_point(duration(s_calibration.base_ns + static_cast<std::int64_t>(ns)));
        }
#endif
        return uncalibrated_or_steady_now();
    }

    // The clock `now` reads, calibrating it on first use.
    static Source source() noexcept;

    // Whether the counter may time calls: it must be invariant, and the
    // kernel's clock source (empty when it cannot be read) must be the
    // counter too, or unknown.
    static bool counter_usable(bool invariant, const std::string& kernel_clocksource);

  private:
#ifdef KORVANETBB_CALLCLOCK_TSC
    // The product of ticks and scale needs 128 bits; the marker keeps
    // -pedantic builds of code that includes this header quiet.
    __extension__ typedef __int128 wide_t;
#endif

    // The first read calibrates, once per process; reads after it find
    // steady_clock here when the counter is not usable.
    static time_point uncalibrated_or_steady_now() noexcept;

    static Calibration s_calibration;
};

}  // namespace KorvaneTbb

#endif
