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

    enum class Source { counter, steady };

    // Ticks of the counter as nanoseconds: ns = base_ns + (ticks - base_ticks)
    // * scale / 2^32. `source` says which clock `now` reads.
    struct Calibration {
        Source source{Source::steady};
        std::uint64_t base_ticks{0};
        std::int64_t base_ns{0};
        std::uint64_t scale{0};
    };

    static time_point now() noexcept
    {
#ifdef KORVANETBB_CALLCLOCK_TSC
        const Calibration& cal = calibration();
        if (cal.source == Source::counter) {
            const auto ticks = static_cast<std::int64_t>(__rdtsc() - cal.base_ticks);
            const auto ns = static_cast<__int128>(ticks) * static_cast<__int128>(cal.scale) >> 32;
            return time_point(duration(cal.base_ns + static_cast<std::int64_t>(ns)));
        }
#endif
        return time_point(std::chrono::duration_cast<duration>(std::chrono::steady_clock::now().time_since_epoch()));
    }

    // Measured on first use, once per process.
    static const Calibration& calibration() noexcept
    {
        static const Calibration cal = calibrate();
        return cal;
    }

    // Whether the counter may time calls: it must be invariant, and the
    // kernel's clock source (empty when it cannot be read) must be the
    // counter too, or unknown.
    static bool counter_usable(bool invariant, const std::string& kernel_clocksource);

  private:
    static Calibration calibrate() noexcept;
};

}  // namespace KorvaneTbb

#endif
