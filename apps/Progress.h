// The progress line of a run: elapsed time, messages out of the sources and
// into the sinks, and the rate since the last update.
//
//     korvane-run: 12 s, 120400 out of the sources, 120380 into the sinks, 10030/s
//
// On a terminal it is one line rewritten in place and erased when the run
// ends, so the log that follows starts on a clean line; elsewhere each update
// is a whole line of its own, written at once, so it never splits a log line.
#ifndef KORVANEAPPS_PROGRESS_H
#define KORVANEAPPS_PROGRESS_H

#include "KorvaneUtil/RunWatch.h"

#include <cstdint>
#include <string>

namespace Korvane::Run {

class ProgressLine {
  public:
    // Writes to file descriptor `fd`, in place when `terminal`.
    ProgressLine(int fd, bool terminal) : m_fd(fd), m_terminal(terminal) {}

    // The view of RunWatch.h: an update, or the end of the runs.
    void operator()(const std::optional<RunProgress>& progress);

    // The text of one update, given the one before.
    static std::string text(const RunProgress& now, const RunProgress& before);

  private:
    int m_fd;
    bool m_terminal;
    bool m_shown{false};
    RunProgress m_before{0, 0, 0};
};

// Whether progress is shown when the command line says nothing: only on a
// terminal, at level info or finer.
bool progress_by_default(int fd);

}  // namespace Korvane::Run

#endif
