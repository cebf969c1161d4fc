// What the engine watches of its run: a CallWatch per connected wrapper, a
// tap in front of every input port that an edge reaches, the threads that
// made calls, the trace when one is asked for, and the wall and CPU time.
// While a run lasts it is registered as a run in progress (RunWatch.h), so
// that the command running it can interrupt it and show its progress.
#ifndef KORVANETBB_RUNMONITOR_H
#define KORVANETBB_RUNMONITOR_H

#include "KorvaneTbb/InputTap.h"
#include "KorvaneTbb/RunFigures.h"
#include "KorvaneUtil/RunWatch.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace KorvaneTbb {

class RunMonitor : public Korvane::WatchedRun {
  public:
    explicit RunMonitor(tbb::flow::graph& graph) : m_graph(graph) {}

    // Watch the calls of `wrapper` (once, however often it is asked).
    void watch(const Node& wrapper);
    // The receiver that edges into `port` of the watched `head` end at.
    receiver_type& tap(receiver_type& port, const Node& head);
    // Whether the taps count what their ports take, in the runs to come.
    void count_taken(bool on);
    // The messages that `port` took through its tap; 0 for a port without one.
    std::uint64_t taken_at(receiver_type* port) const;
    // The watch of a watched wrapper.
    const CallWatch& watch_of(const NodeWrapper& wrapper) const;

    // A run begins: trace its calls, keeping at most `max_events`, when
    // `traced`; registers it as a run in progress until `end`.
    void begin(bool traced, std::size_t max_events);
    // The run's figures, over `nodes`; it is no longer in progress. A run
    // not failed that was cancelled while in progress is interrupted.
    RunFigures end(const std::vector<Node>& nodes, RunFigures::Outcome outcome, const std::string& failure);

    // The trace of the last run, or null; and what its events name.
    const Trace* trace() const { return m_trace.get(); }
    void write_trace(std::ostream& out) const;

    bool cancelled() const { return m_cancelled.load(); }

    void cancel() override;
    std::uint64_t produced() const override;
    std::uint64_t consumed() const override;

  private:
    std::uint64_t messages(CallWatch::Role role) const;

    tbb::flow::graph& m_graph;
    ThreadCount m_threads;
    // In the order the wrappers were first watched: their trace numbers.
    std::vector<std::pair<Node, std::unique_ptr<CallWatch>>> m_watches;
    std::unordered_map<const NodeWrapper*, CallWatch*> m_by_wrapper;
    std::map<receiver_type*, std::unique_ptr<InputTap>> m_taps;
    std::unique_ptr<Trace> m_trace;
    std::atomic<bool> m_cancelled{false};
    NodeInfo::time_point_t m_began{};
    double m_cpu_began{0};
    std::uint64_t m_produced_before{0};
    std::uint64_t m_consumed_before{0};
    std::uint32_t m_run_tid{0};
    std::optional<Korvane::RunScope> m_scope;
};

}  // namespace KorvaneTbb

#endif
