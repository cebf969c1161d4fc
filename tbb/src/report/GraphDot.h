// The connected graph in Graphviz's DOT language, for a picture of a run: one
// box per wrapper with its class, instance name, calls and total time, shaded
// by its share of the time spent in all nodes, and one arrow per edge that
// connect made, labelled "tail port -> head port". The data-flow graph writes
// it after a run when its "dot" key names a file.
#ifndef KORVANETBB_GRAPHDOT_H
#define KORVANETBB_GRAPHDOT_H

#include "graph/Topology.h"

#include <ostream>
#include <string>

namespace KorvaneTbb {

// The engine's own code uses its internals unqualified.
using namespace detail;

// `text` as the inside of a DOT double-quoted string: quotes and backslashes
// escaped, each line end as DOT's "\n" line break.
std::string dot_escape(const std::string& text);

// The graph named `title`. Nodes are numbered n0, n1, ... in the order their
// first edge was made, so the drawing follows the configuration. `run`
// ("wall 0.213 s on 4 threads") ends the graph's label, so that the shading
// can be read against the run.
void write_dot(std::ostream& os, const std::string& title, const Topology& graph, const std::string& run = "");

}  // namespace KorvaneTbb

#endif
