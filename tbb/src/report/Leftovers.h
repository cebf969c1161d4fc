// What a run left parked in the flow graph once it was idle: payloads in a
// join or fan-in port that never found partners, and payloads in an output
// sequencer with no successor or behind a number that never came.
//
// Nothing is counted while messages flow beyond what the ledgers and taps
// count anyway. An input port holds what its edges brought (the taps) less
// what the node's calls took from it (its ledger); an output port holds what
// the calls made on it less what reached a head (every head gets every
// message that leaves).
#ifndef KORVANETBB_LEFTOVERS_H
#define KORVANETBB_LEFTOVERS_H

#include "graph/Topology.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace KorvaneTbb {

// The engine's own code uses its internals unqualified.
using namespace detail;

struct Leftover {
    Node node;
    bool input;  // an input port, else an output port
    std::size_t port;
    std::size_t payloads;
    // The port has an edge (an input port that holds payloads always has):
    // else its outputs were left unused by the graph's choice.
    bool connected;
};

// Messages that came by edge i of the topology.
using arrivals_t = std::function<std::size_t(std::size_t edge)>;

// Every port of the graph's wrappers that holds payloads, by node in the
// topology's order, inputs first. Only while the flow graph is idle.
std::vector<Leftover> leftovers(const Topology& graph, const arrivals_t& arrived);

// "Class:name: 1000 payloads left in input port 0"
std::string describe(const Leftover& left);

}  // namespace KorvaneTbb

#endif
