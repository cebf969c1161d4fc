/*
 * Formats run counters as a progress line and writes it straight to a file descriptor. Each update
 * leaves its counters in m_before, from which the next one computes its rate; an empty optional
 * ends the run.
 */
#include "Progress.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <unistd.h>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

void write_all(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A failed write drops the rest of the text without telling the caller.
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string ProgressLine::text(const RunProgress& now, const RunProgress& before)
{
    const double span = now.elapsed_s - before.elapsed_s;
    const double rate = span > 0 ? double(now.consumed - before.consumed) / span : 0;
    return fmt::format("korvane-run: {:.0f} s, {} out of the sources, {} into the sinks, {:.0f}/s", now.elapsed_s,
                       now.produced, now.consumed, rate);
}

void ProgressLine::operator()(const std::optional<RunProgress>& progress)
{
    // Zeroing m_before keeps a following run from measuring its first rate against this run's
    // totals.
    if (!progress) {
        if (m_terminal && m_shown) {
            write_all(m_fd, "\r\033[K");
        }
        m_shown = false;
        m_before = {0, 0, 0};
        return;
    }
    const std::string line = text(*progress, m_before);
    // The trailing escape clears what a longer previous line left behind.
    write_all(m_fd, m_terminal ? "\r" + line + "\033[K" : line + "\n");
    m_shown = true;
    m_before = *progress;
}

bool Korvane::Run::progress_by_default(int fd)
{
    return ::isatty(fd) == 1 && spdlog::get_level() <= spdlog::level::info;
}
