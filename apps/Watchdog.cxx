/*
 * Each tick reads the steady clock, the run's progress and its activity, and hands them to Stall,
 * which keeps the last counts and when they last changed. If Stall finds the run stuck, known
 * activity ends the process at once; otherwise a probe allocation must fail too.
 */
#include "Watchdog.h"
#include "Options.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>

using namespace Korvane::Run;

namespace {

bool memory_exhausted()
{
    // Volatile, or the compiler may drop the pair and take it as success.
    void* volatile probe = std::malloc(std::size_t(1) << 20);
    const bool failed = probe == nullptr;
    std::free(probe);
    return failed;
}

// No allocation here: memory may be what ran out.
template <std::size_t N>
[[noreturn]] void end_it(const char (&said)[N])
{
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, said, N - 1);
    // _exit runs no exit handlers or static destructors, which could wait for the stuck threads.
    _exit(exit_failed);
}

}  // namespace

bool Stall::stuck(const std::optional<RunProgress>& progress, const std::optional<RunActivity>& activity, double at_s)
{
    const bool late = at_s - m_last_at > 2.0;
    m_last_at = at_s;
    if (!progress) {
        // With no counts kept, the next run's first look differs from m_last and starts the time
        // afresh.
        m_last.reset();
        return false;
    }
    const std::array<std::uint64_t, 4> now{progress->produced, progress->consumed, activity ? activity->calls_begun : 0,
                                           activity ? activity->calls_ended : 0};
    const bool calling = activity && activity->calls_begun > activity->calls_ended;
    // If the counts change at 10 s and then stay equal, the look at 15 s is the first to return
    // true.
    if (late || calling || m_last != now) {
        m_still_since = at_s;
    }
    m_last = now;
    return at_s - m_still_since >= stalled_s;
}

void Watchdog::tick()
{
    const auto at = std::chrono::steady_clock::now().time_since_epoch();
    const auto activity = Korvane::current_activity();
    if (!m_stall.stuck(Korvane::current_progress(), activity, std::chrono::duration<double>(at).count())) {
        return;
    }
    if (activity) {
        end_it(
            "korvane-run: error: the run made no progress for 5 s, and no node call is running: the flow graph "
            "is stuck; ending it\n");
    }
    // Without activity a slow call looks just like a stuck graph, so stillness alone is not
    // enough; the next tick asks again.
    if (memory_exhausted()) {
        end_it("korvane-run: error: out of memory, and the run made no progress for 5 s: ending it\n");
    }
}
