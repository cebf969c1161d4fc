// What the connected graph shows before it runs, when it can never finish
// as meant: an input port without an edge (a join or fan-in there never
// fires, any other node there is never called), an output port without an
// edge (its messages pile up in the node), and cycles (a cycle of nodes that
// each emit per message they take runs for ever once a message enters it,
// so a cycle that a source feeds keeps the run from ending).
#ifndef KORVANETBB_GRAPHCHECK_H
#define KORVANETBB_GRAPHCHECK_H

#include "graph/Topology.h"

#include <cstddef>
#include <string>
#include <vector>

namespace KorvaneTbb {

// The engine's own code uses its internals unqualified.
using namespace detail;

struct OpenPort {
    Node node;
    std::size_t port;
};

struct Cycle {
    // In order, from the first of its nodes that the edges name.
    graph_edges_t edges;
    // The sources whose messages can enter it: the run then lasts while
    // one goes round.
    std::vector<Node> fed_by;
};

struct GraphCheck {
    std::vector<OpenPort> open_inputs;
    std::vector<OpenPort> open_outputs;
    // One cycle for each group of nodes that reach one another.
    std::vector<Cycle> cycles;
};

// The ports of every wrapper of the graph that no edge uses, and the cycles
// that its edges close.
GraphCheck check_graph(const Topology& graph);

// The check as one warning text per finding, in the order above.
std::vector<std::string> warnings(const GraphCheck& check);

}  // namespace KorvaneTbb

#endif
