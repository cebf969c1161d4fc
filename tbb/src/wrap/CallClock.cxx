#include "KorvaneTbb/detail/CallClock.h"

#include <fstream>
#include <mutex>

#ifdef KORVANETBB_CALLCLOCK_TSC
#include <cpuid.h>

using namespace KorvaneTbb::detail;
#endif

using namespace KorvaneTbb;

std::atomic<CallClock::Source> CallClock::s_source{CallClock::Source::unknown};

bool CallClock::counter_usable(bool invariant, const std::string& kernel_clocksource)
{
    return invariant && (kernel_clocksource.empty() || kernel_clocksource == "tsc");
}

namespace {

std::int64_t steady_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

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

#endif

namespace {

// The counter's rate as nanoseconds per tick times 2^32, from the first
// point of the process to the latest. Renewed under the lock; read without
// it, as sorting a large graph's nodes by their times converts often.
struct Rate {
    std::mutex lock;
#ifdef KORVANETBB_CALLCLOCK_TSC
    Point first{0, 0};
    Point latest{0, 0};
#endif
    std::atomic<std::uint64_t> scale{0};
    // The counter's value at which a conversion marks again: the span from
    // the first point doubled.
    std::atomic<std::uint64_t> renew_at{~std::uint64_t{0}};
};

Rate& rate()
{
    static Rate r;
    return r;
}

#ifdef KORVANETBB_CALLCLOCK_TSC

void set_latest(Rate& r, const Point& latest, std::uint64_t scale)
{
    r.scale.store(scale, std::memory_order_relaxed);
    r.latest = latest;
    r.renew_at.store(latest.ticks + (latest.ticks - r.first.ticks), std::memory_order_relaxed);
}

#endif

#ifdef KORVANETBB_CALLCLOCK_TSC

// The scale between two points, or 0 when they are no working counter's:
// a rate outside 100 MHz to 100 GHz.
std::uint64_t scale_between(const Point& a, const Point& b)
{
    if (b.ticks <= a.ticks || b.ns <= a.ns) {
        return 0;
    }
    const auto ticks = b.ticks - a.ticks;
    const auto ns = static_cast<std::uint64_t>(b.ns - a.ns);
    if (ticks < ns / 10 || ticks > ns * 100) {
        return 0;
    }
    return static_cast<std::uint64_t>((static_cast<unsigned __int128>(ns) << 32) / ticks);
}

// Whether the counter may time calls; if so, the rate's first points. Two
// points 20 us apart check that it counts at a plausible rate and give a
// rate to about 0.1 % until the first mark; waiting any longer would be a
// fixed cost of every process's first run.
bool choose_counter(Rate& r)
{
    if (!CallClock::counter_usable(invariant_counter(), kernel_clocksource())) {
        return false;
    }
    constexpr std::int64_t span_ns = 20'000;
    const Point first = point();
    Point last = point();
    while (last.ns - first.ns < span_ns) {
        last = point();
    }
    r.first = first;
    set_latest(r, last, scale_between(first, last));
    return r.scale.load(std::memory_order_relaxed) != 0;
}

#else

bool choose_counter(Rate&) { return false; }

#endif

}  // namespace

CallClock::Source CallClock::source() noexcept
{
    // Every conversion asks: once chosen, the choice is one load, not a
    // call through the once flag. It is stored last, after the rate.
    if (const Source chosen = s_source.load(std::memory_order_acquire); chosen != Source::unknown) {
        return chosen;
    }
    static std::once_flag once;
    std::call_once(once, [] {
        const bool counter = choose_counter(rate());
        s_source.store(counter ? Source::counter : Source::steady, std::memory_order_release);
    });
    return s_source.load(std::memory_order_acquire);
}

CallClock::ticks CallClock::uncalibrated_or_steady_now() noexcept
{
#ifdef KORVANETBB_CALLCLOCK_TSC
    if (source() == Source::counter) {
        return static_cast<ticks>(__rdtsc());
    }
#else
    source();
#endif
    return steady_ns();
}

void CallClock::mark()
{
#ifdef KORVANETBB_CALLCLOCK_TSC
    if (source() != Source::counter) {
        return;
    }
    Rate& r = rate();
    const Point now = point();
    const std::lock_guard<std::mutex> guard(r.lock);
    // A point that makes no plausible rate (a clock step backwards cannot
    // happen on steady_clock, but a stuck counter could) keeps the last one.
    if (const std::uint64_t scale = scale_between(r.first, now)) {
        set_latest(r, now, scale);
    }
#endif
}

namespace {

// The rate to convert with, marked again first when the time since the
// latest mark exceeds the span it was measured over: ticks read outside a
// run (or in one longer than the process before it) are then converted at a
// rate spanning at least half of the time they could cover.
std::uint64_t current_scale()
{
    Rate& r = rate();
#ifdef KORVANETBB_CALLCLOCK_TSC
    if (__rdtsc() >= r.renew_at.load(std::memory_order_relaxed)) {
        CallClock::mark();
    }
#endif
    return r.scale.load(std::memory_order_relaxed);
}

}  // namespace

std::chrono::nanoseconds CallClock::to_duration(ticks t)
{
    if (source() != Source::counter) {
        return std::chrono::nanoseconds(t);
    }
    const std::uint64_t scale = current_scale();
    // Signed: a difference may be negative; the shift then rounds down.
    const __int128 ns = static_cast<__int128>(t) * static_cast<__int128>(scale) >> 32;
    return std::chrono::nanoseconds(static_cast<std::int64_t>(ns));
}

CallClock::ticks CallClock::to_ticks(std::chrono::nanoseconds d)
{
    if (source() != Source::counter) {
        return d.count();
    }
    const std::uint64_t scale = current_scale();
    const auto scaled = static_cast<unsigned __int128>(d.count()) << 32;
    return static_cast<ticks>((scaled + scale - 1) / scale);
}
