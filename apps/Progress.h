// The progress line of a run: elapsed time, messages out of the sources and
// into the sinks, and the rate since the last update.
//
//     korvane-run: 12 s, 120400 out of the sources, 120380 into the sinks, 10030/s, 42% of the input
//
// (the fraction where the sources know the size of their input, IInputExtent).
// On a terminal it is one line rewritten in place and erased when the run
// ends, so the log that follows starts on a clean line; elsewhere each update
// is a whole line of its own, written at once, so it never splits a log line.
#ifndef KORVANEAPPS_PROGRESS_H
#define KORVANEAPPS_PROGRESS_H

#include "KorvaneIface/IInputExtent.h"
#include "KorvaneUtil/RunWatch.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Korvane::Run {

class ProgressLine {
  public:
    // Writes to file descriptor `fd`, in place when `terminal`.
    ProgressLine(int fd, bool terminal) : m_fd(fd), m_terminal(terminal) {}

    // The view of RunWatch.h: an update, or the end of the runs.
    void operator()(const std::optional<RunProgress>& progress);

    // The text of one update, given the one before and the fraction of the
    // input read, when known.
    static std::string text(const RunProgress& now, const RunProgress& before,
                            std::optional<double> input = std::nullopt);

  private:
    int m_fd;
    bool m_terminal;
    bool m_shown{false};
    RunProgress m_before{0, 0, 0};
};

// The sources whose input has a known size, for as long as it lives: the
// job sets them while an application runs, the progress line reads them on
// its own thread.
class InputExtents {
  public:
    explicit InputExtents(std::vector<std::shared_ptr<const IInputExtent>> sources);
    ~InputExtents();
    InputExtents(const InputExtents&) = delete;
    InputExtents& operator=(const InputExtents&) = delete;

    // What they read of what they have, summed; nothing when none knows.
    static std::optional<double> fraction();
};

// Whether progress is shown when the command line says nothing: only on a
// terminal, at level info or finer.
bool progress_by_default(int fd);

}  // namespace Korvane::Run

#endif
