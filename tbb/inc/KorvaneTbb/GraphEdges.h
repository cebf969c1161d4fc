// The edges that connect made, between wrappers, and how messages name the
// nodes and ports at their ends: "Class:instance" (the class alone for a node
// without an instance name) and "Class:instance[port]".
#ifndef KORVANETBB_GRAPHEDGES_H
#define KORVANETBB_GRAPHEDGES_H

#include "KorvaneTbb/NodeWrapper.h"

#include <cstddef>
#include <string>
#include <vector>

namespace KorvaneTbb {

// An edge that connect made: output port `sport` of `tail` to input port
// `rport` of `head`.
struct GraphEdge {
    Node tail;
    Node head;
    std::size_t sport;
    std::size_t rport;
};
using graph_edges_t = std::vector<GraphEdge>;

// Every wrapper at an end of `edges`, once, in the order its first edge was made.
std::vector<Node> nodes_of(const graph_edges_t& edges);

std::string node_label(const NodeWrapper& node);
std::string port_label(const NodeWrapper& node, std::size_t port);
// "Tail:t[0] -> Head:h[1]"
std::string edge_label(const GraphEdge& edge);

}  // namespace KorvaneTbb

#endif
