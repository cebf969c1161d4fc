#include "Watchdog.h"
#include "Options.h"

#include "KorvaneUtil/RunWatch.h"

#include <unistd.h>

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

}  // namespace

void Watchdog::tick()
{
    const auto progress = Korvane::current_progress();
    if (!progress) {
        m_last.reset();
        m_still = 0;
        return;
    }
    const std::pair<std::uint64_t, std::uint64_t> now{progress->produced, progress->consumed};
    m_still = m_last == now ? m_still + 1 : 0;
    m_last = now;
    if (m_still < stalled_s || !memory_exhausted()) {
        return;
    }
    // No allocation here: memory is what ran out.
    const char said[] = "korvane-run: error: out of memory, and the run made no progress for 5 s: ending it\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, said, sizeof said - 1);
    _exit(exit_failed);
}
