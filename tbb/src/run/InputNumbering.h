// The numbers at the input of every wrapper whose parallel calls take their
// outputs' numbers from their input (NodeWrapper::numbered_input): there the
// port's stream must run 0, 1, 2, ... without a gap. One tail connected
// before the first run gives it exactly that, and its messages go straight
// in. Any other port (several tails, an edge made twice, a tail connected
// after a run, whose stream no longer starts at 0) gets a serial stamp in
// front of it, decided before each run from the topology, that numbers what
// arrives by every edge again, continuing from what the port has taken.
#ifndef KORVANETBB_INPUTNUMBERING_H
#define KORVANETBB_INPUTNUMBERING_H

#include "graph/Topology.h"
#include "run/PerGraph.h"
#include "run/RunMonitor.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace KorvaneTbb {

// The engine's own code uses its internals unqualified.
using namespace detail;

class InputNumbering {
  public:
    explicit InputNumbering(tbb::flow::graph& graph) : m_graph(graph) {}

    // While the graph is idle, before the run's first message moves.
    void prepare(const Topology& graph, RunMonitor& monitor);

  private:
    using stamp_node = tbb::flow::function_node<msg_t, msg_t, tbb::flow::queueing>;

    tbb::flow::graph& m_graph;
    // The edges that were there at the first run.
    std::optional<std::size_t> m_edges_at_first_run;
    // The wrappers whose input 0 has an edge and must be numbered.
    PerGraph<std::vector<Topology::node_id>> m_numbered;
    std::unordered_map<const NodeWrapper*, std::unique_ptr<stamp_node>> m_stamps;
};

}  // namespace KorvaneTbb

#endif
