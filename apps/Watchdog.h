// The runner's last resort when memory is exhausted. An allocation that
// oneTBB makes with its own allocator and that fails inside the flow graph
// can leave the graph's threads spinning in an aggregator for ever, where
// nothing in the engine can act. Ticked once a second, the watchdog ends the
// process, with one line and exit status 1, once no message has left a
// source or reached a sink for `stalled_s` seconds while a run is in
// progress and a 1 MiB allocation fails.
#ifndef KORVANEAPPS_WATCHDOG_H
#define KORVANEAPPS_WATCHDOG_H

#include <cstdint>
#include <optional>
#include <utility>

namespace Korvane::Run {

class Watchdog {
  public:
    static constexpr int stalled_s = 5;

    // Once a second, on the thread that takes the signals.
    void tick();

  private:
    std::optional<std::pair<std::uint64_t, std::uint64_t>> m_last;
    int m_still{0};
};

}  // namespace Korvane::Run

#endif
