// The clock that times host calls. Every host call is timed with two reads,
// so a read must cost little beside a trivial call: a vDSO `clock_gettime`
// costs about 20-30 ns, the CPU's time-stamp counter about a third of that.
//
// Where the counter is invariant (it ticks at one rate whatever the core's
// power state, so CPUID says) and the kernel itself keeps time with it (so
// the counters of all cores agree), `now` is the counter's raw ticks.
// Anywhere else it is `steady_clock`'s nanoseconds. Either way readings are
// monotonic on one core, and only their differences mean anything.
//
// Ticks become nanoseconds at the figures, not at the calls: the rate is
// measured from the first reading of the process to the latest `mark`, which
// the engine takes at the end of every run, and a conversion takes itself
// when the time since the latest mark has outgrown the span before it. So
// no run waits for a calibration, and a run's figures are converted at a
// rate measured over at least the run itself, to a few ppm once it lasts
// some milliseconds.
#ifndef KORVANETBB_CALLCLOCK_H
#define KORVANETBB_CALLCLOCK_H
#if !defined(KORVANETBB_PUBLIC_HEADERS) && !defined(KORVANETBB_INTERNALS)
#error \
    "KorvaneTbb/detail/ is internal: include KorvaneTbb/NodeWrapper.h or a category header (KorvaneTbb/FunctionCat.h ...)"
#endif

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#if defined(__x86_64__)
#include <x86intrin.h>
#define KORVANETBB_CALLCLOCK_TSC 1
#endif

namespace KorvaneTbb::detail {

class CallClock {
  public:
    // A reading, or the difference of two.
    using ticks = std::int64_t;

    enum class Source { unknown, counter, steady };

    // Inlined everywhere: a call through the PLT would cost as much as the read.
    [[gnu::always_inline]] static ticks now() noexcept
    {
#ifdef KORVANETBB_CALLCLOCK_TSC
        if (s_source.load(std::memory_order_acquire) == Source::counter) {
            return static_cast<ticks>(__rdtsc());
        }
#endif
        return uncalibrated_or_steady_now();
    }

    // Ticks as time, at the rate measured up to the latest mark (marked
    // again first once the time since it exceeds the span before it).
    static std::chrono::nanoseconds to_duration(ticks t);
    // The ticks of `d`, rounded up, so that `to_duration` gives back at
    // least `d`.
    static ticks to_ticks(std::chrono::nanoseconds d);

    // Measure the rate again, from the first reading to now: about a
    // microsecond. Conversions after it span everything read before it.
    static void mark();

    // The clock `now` reads, choosing it on first use.
    static Source source() noexcept;

    // Whether the counter may time calls: it must be invariant, and the
    // kernel's clock source (empty when it cannot be read) must be the
    // counter too, or unknown.
    static bool counter_usable(bool invariant, const std::string& kernel_clocksource);

  private:
    // The first read chooses the clock, once per process; reads after it
    // find steady_clock here when the counter is not usable.
    static ticks uncalibrated_or_steady_now() noexcept;

    // Set last when the clock is chosen, so that a read that sees `counter`
    // reads ticks that the rate's first point precedes.
    static std::atomic<Source> s_source;
};

}  // namespace KorvaneTbb::detail

#endif
