// The runner's last resort for a run that is stuck where nothing in the
// engine can act: an allocation that oneTBB makes with its own allocator and
// that fails inside the flow graph can leave the graph's threads spinning in
// an aggregator for ever. Ticked once a second, the watchdog ends the
// process, with one line and exit status 1, once a run in progress made no
// progress for `stalled_s` seconds: no message left a source or reached a
// sink, and no host call began, ended or was running. A slow call is a call
// running, so it is never taken for a stuck graph, however long it lasts.
// An engine that does not tell its calls (RunWatch.h) is judged as before,
// by messages and a 1 MiB allocation that fails.
#ifndef KORVANEAPPS_WATCHDOG_H
#define KORVANEAPPS_WATCHDOG_H

#include "KorvaneUtil/RunWatch.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Korvane::Run {

// Whether the runs are stuck, from one look at them a second.
class Stall {
  public:
    static constexpr int stalled_s = 5;

    // A look `at_s` seconds into a steady clock: true once the run in
    // progress has shown the same progress and activity, with no call
    // running, for `stalled_s` seconds. A look more than two seconds after
    // the last (the process was stopped, or starved) starts the count again:
    // what it shows says nothing of the time it did not look.
    bool stuck(const std::optional<RunProgress>& progress, const std::optional<RunActivity>& activity, double at_s);

  private:
    std::optional<std::array<std::uint64_t, 4>> m_last;
    double m_last_at{0};
    double m_still_since{0};
};

class Watchdog {
  public:
    // Once a second, on the thread that takes the signals.
    void tick();

  private:
    Stall m_stall;
};

}  // namespace Korvane::Run

#endif
