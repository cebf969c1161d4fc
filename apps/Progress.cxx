/*
 * Prints the updates of a running job, with the share of the input read summed over a list of
 * sources that the whole process shares. InputExtents fills that list when it is made and empties
 * it when it is destroyed; ProgressLine reads it through fraction() for each update. One mutex
 * covers every access, since the two sides may be on different threads.
 */
#include "Progress.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <unistd.h>

#include <mutex>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

// Goes on after a partial write; an error, or a write of nothing, drops the rest of the text
// silently.
void write_all(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

struct Extents {
    std::mutex lock;
    std::vector<std::shared_ptr<const IInputExtent>> sources;
};

Extents& extents()
{
    static Extents all;
    return all;
}

}  // namespace

InputExtents::InputExtents(std::vector<std::shared_ptr<const IInputExtent>> sources)
{
    std::lock_guard<std::mutex> guard(extents().lock);
    extents().sources = std::move(sources);
}

InputExtents::~InputExtents()
{
    std::lock_guard<std::mutex> guard(extents().lock);
    // This empties the list whichever object filled it, so two InputExtents must not live at once.
    extents().sources.clear();
}

// Sources count by their size: 30 of 100 and 60 of 300 give 90/400, 0.225. Those of total 0 are
// left out.
std::optional<double> InputExtents::fraction()
{
    std::lock_guard<std::mutex> guard(extents().lock);
    std::uint64_t total = 0;
    std::uint64_t done = 0;
    for (const auto& source : extents().sources) {
        // The two are read apart while the source runs: never above 100%.
        if (const std::uint64_t size = source->input_total()) {
            total += size;
            done += std::min(source->input_done(), size);
        }
    }
    return total == 0 ? std::nullopt : std::optional<double>(double(done) / double(total));
}

std::string ProgressLine::text(const RunProgress& now, const RunProgress& before, std::optional<double> input)
{
    const double span = now.elapsed_s - before.elapsed_s;
    // 1000 consumed at 10 s and 3000 at 12 s give 1000/s; a span of zero gives 0 instead of a
    // division by it.
    const double rate = span > 0 ? double(now.consumed - before.consumed) / span : 0;
    return fmt::format("korvane-run: {:.0f} s, {} out of the sources, {} into the sinks, {:.0f}/s{}", now.elapsed_s,
                       now.produced, now.consumed, rate,
                       input ? fmt::format(", {:.0f}% of the input", *input * 100) : "");
}

void ProgressLine::operator()(const std::optional<RunProgress>& progress)
{
    if (!progress) {
        if (m_terminal && m_shown) {
            write_all(m_fd, "\r\033[K");
        }
        m_shown = false;
        // The next run's first rate counts from zero again.
        m_before = {0, 0, 0};
        return;
    }
    const std::string line = text(*progress, m_before, InputExtents::fraction());
    // The erase follows the text, so that nothing of a longer line before it stays on the right.
    write_all(m_fd, m_terminal ? "\r" + line + "\033[K" : line + "\n");
    m_shown = true;
    m_before = *progress;
}

bool Korvane::Run::progress_by_default(int fd)
{
    return ::isatty(fd) == 1 && spdlog::get_level() <= spdlog::level::info;
}
