// What a run left parked in the flow graph once it was idle: payloads in a
// join or fan-in port that never found partners, and payloads in an output
// sequencer with no successor or behind a number that never came.
//
// Nothing is counted while messages flow. A sequencer tells what it let go
// and what it holds; a join port holds what its edges brought minus what
// the node's calls took, one from every port each.
#ifndef KORVANETBB_LEFTOVERS_H
#define KORVANETBB_LEFTOVERS_H

#include "KorvaneTbb/GraphEdges.h"

#include <cstddef>
#include <string>
#include <vector>

namespace KorvaneTbb {

struct Leftover {
    Node node;
    bool input;  // an input port, else an output port
    std::size_t port;
    std::size_t payloads;
};

// Every port of the wrappers at the ends of `edges` that holds payloads, by
// node in the order of `nodes_of(edges)`, inputs first. Only while the flow
// graph is idle.
std::vector<Leftover> leftovers(const graph_edges_t& edges);

// "Class:name: 1000 payloads left in input port 0"
std::string describe(const Leftover& left);

}  // namespace KorvaneTbb

#endif
