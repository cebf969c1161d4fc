// What the engine watches of its runs: a CallWatch per connected wrapper, a
// tap at the head end of every edge, the threads that made calls, and the
// wall and CPU time. While a run lasts it is registered as a run in progress
// (RunWatch.h), so that the command running it can interrupt it and show
// its progress, read off the sources' and sinks' ledgers.
#ifndef KORVANETBB_RUNMONITOR_H
#define KORVANETBB_RUNMONITOR_H

#include "run/InputTap.h"
#include "report/RunFigures.h"
#include "KorvaneUtil/RunWatch.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace KorvaneTbb {

// The engine's own code uses its internals unqualified.
using namespace detail;

class RunMonitor : public Korvane::WatchedRun {
  public:
    explicit RunMonitor(tbb::flow::graph& graph) : m_graph(graph) {}

    // Watch the calls of `wrapper` (once, however often it is asked).
    void watch(const Node& wrapper);
    // The receiver that the next edge, into `port` of `head`, ends at.
    receiver_type& tap(receiver_type& port, const Node& head);
    // Edge `edge` ends at `port` from now on; only while the graph is idle.
    void retarget(std::size_t edge, receiver_type& port) { m_taps[edge]->retarget(port); }
    // Messages that came by edge `edge`, in the order the taps were made.
    std::size_t arrived(std::size_t edge) const { return m_taps[edge]->arrived(); }
    InputTap& tap_of(std::size_t edge) { return *m_taps[edge]; }

    // The watch of a watched wrapper, and every watched wrapper with its
    // category ("queued-output"), by the number its watch tells listeners.
    const CallWatch& watch_of(const NodeWrapper& wrapper) const;
    CallWatch& watch_of(const NodeWrapper& wrapper);
    std::vector<std::pair<Node, std::string>> watched() const;

    // A run begins: it is a run in progress until `end`.
    void begin();
    // The run's figures, over `nodes` in the order of their first edge; it
    // is no longer in progress. A run
    // not failed that was cancelled while in progress is interrupted.
    RunFigures end(const std::vector<Node>& nodes, RunFigures::Outcome outcome, const std::string& failure);

    // When the run began, as a reading of the calls' clock, and the thread
    // that waited for it.
    NodeInfo::time_point_t began() const { return m_began; }
    std::uint32_t run_tid() const { return m_run_tid; }

    bool cancelled() const { return m_cancelled.load(); }

    void cancel() override;
    std::uint64_t produced() const override;
    std::uint64_t consumed() const override;

  private:
    std::uint64_t made_by_sources() const;
    std::uint64_t taken_by_sinks() const;

    tbb::flow::graph& m_graph;
    ThreadCount m_threads;
    struct Watched {
        Node wrapper;
        // Asked once: progress reads it while the run goes on.
        INode::NodeCategory category;
    };
    // In the order the wrappers were first watched: their numbers. The
    // watches are the wrappers' own.
    std::vector<Watched> m_watches;
    // Each its own allocation, made with its edge: it then lies near the
    // head's wrapper, which its message reaches next. A tap never moves once
    // an edge ends at it.
    std::vector<std::unique_ptr<InputTap>> m_taps;
    // The sources and the sinks among them, by number, which progress reads
    // while the run goes on; listed before a run, for the watches then made.
    std::vector<std::size_t> m_sources;
    std::vector<std::size_t> m_sinks;
    std::size_t m_counted{0};
    std::atomic<bool> m_cancelled{false};
    NodeInfo::time_point_t m_began{0};
    double m_cpu_began{0};
    std::uint64_t m_produced_before{0};
    std::uint64_t m_consumed_before{0};
    std::uint32_t m_run_tid{0};
    std::optional<Korvane::RunScope> m_scope;
    // The nodes' times as the last run's end read them, the host calls
    // begun in the process then, and how many nodes there were.
    std::optional<NodeTimes> m_times;
    std::uint64_t m_times_calls{0};
    std::size_t m_times_nodes{0};
};

}  // namespace KorvaneTbb

#endif
