// A run-level concern of the engine, as one object with a fixed interface,
// in the manner of an executor's observers. The engine holds its steps in
// one list (RunSteps.cxx) and every run reads the same way:
//
//     begin every step; start the sources and wait until the graph is idle,
//     and wait again while any step's `idle` gave it more work; end every step.
//
// A step reads its own configuration keys, so a new concern is a file of
// its own and one line in that list. `verdict` runs after a run that
// completed, `end` after every run, each in list order; either may throw,
// and the first exception leaves the run once every step has ended (a
// node's exception goes first). A verdict's exception fails the run before
// any step ends, so that the reports say failed as the error does.
#ifndef KORVANETBB_RUNSTEP_H
#define KORVANETBB_RUNSTEP_H

#include "graph/Topology.h"
#include "report/Leftovers.h"
#include "report/RunFigures.h"
#include "KorvaneUtil/Configuration.h"
#include "KorvaneIface/IDescribed.h"

#include <spdlog/logger.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace KorvaneTbb {

// The engine's own code uses its internals unqualified.
using namespace detail;

class RunMonitor;

// What the end of a run read off every node's counts, kept by the engine
// from run to run. The counts change only in host calls and when parked
// results are handed on: a run in which neither happened finds them as the
// last one left them, and reads them from here without a pass over every node.
struct NodeCensus {
    std::optional<std::vector<Leftover>> leftovers;
    // The host calls begun in the process when it was read, and the edges
    // of the graph it was read on.
    std::uint64_t calls{0};
    std::size_t edges{0};

    // Whether nothing has changed the counts since, on `graph`.
    bool holds(const Topology& graph) const;
};

// What a step sees of the engine and of the run.
struct RunContext {
    RunContext(spdlog::logger& log_, std::string engine_, const Topology& graph_, RunMonitor& monitor_,
               NodeCensus& census_)
      : log(log_), engine(std::move(engine_)), graph(graph_), monitor(monitor_), census(census_)
    {}

    spdlog::logger& log;
    // "TbbDataFlowGraph" or "TbbDataFlowGraph:name", as reports title it.
    std::string engine;
    const Topology& graph;
    RunMonitor& monitor;
    NodeCensus& census;
    // Results parked before the run were handed on in it.
    bool handed{false};
    // Set once the graph has finished, before the steps end.
    RunFigures figures;
    // The graph went idle, not cut short: what it still holds is what it
    // could not pass on, whatever a verdict then made of the run.
    bool drained{false};
    // Fields that steps add to a node's object in the JSON summary.
    std::unordered_map<const NodeWrapper*, Korvane::Configuration> node_json;

    bool completed() const { return figures.outcome == RunFigures::Outcome::completed; }

    // Once the graph has finished, each made at the first question: only
    // the reports asked for read them, and each is a pass over every node.
    // The wrappers, largest total run time first.
    const std::vector<Node>& by_runtime()
    {
        if (!m_by_runtime) {
            m_by_runtime = KorvaneTbb::by_runtime(graph.nodes());
        }
        return *m_by_runtime;
    }
    // What the graph holds short of a sink, read once per run at most.
    const std::vector<Leftover>& leftovers();

  private:
    std::optional<std::vector<Node>> m_by_runtime;
    bool m_leftovers_read{false};
};

// The integer under `key`, or `current` when absent, refused by name outside
// [lo, hi] (a negative thread count or a trace larger than memory).
template <class T>
T bounded_key(const Korvane::Configuration& cfg, const std::string& key, T current, T lo, T hi)
{
    const T value = Korvane::get<T>(cfg, key, current);
    if (value < lo || value > hi) {
        Korvane::detail::bad_value(cfg[key], key,
                                   "an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    return value;
}

class RunStep {
  public:
    virtual ~RunStep() = default;

    // The step's keys in the engine's configuration: what each means (for
    // --describe and the table of keys in docs/running.md, in this order), their
    // defaults, and the values given (an absent key keeps what it was).
    virtual std::vector<Korvane::KeyDescription> keys() const { return {}; }
    virtual void defaults(Korvane::Configuration&) const {}
    virtual void configure(const Korvane::Configuration&) {}

    // Before the sources start.
    virtual void begin(RunContext&) {}
    // The graph went idle: true when the step gave it more work (the steps
    // after it are then asked at the next idle), and the
    // run waits again. May throw to end the run.
    virtual bool idle(RunContext&) { return false; }
    // After a run that completed: throws to fail it all the same.
    virtual void verdict(RunContext&) {}
    // After the run.
    virtual void end(RunContext&) {}
};

}  // namespace KorvaneTbb

#endif
