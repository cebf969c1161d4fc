/*
 * Lists the distinct nodes of an edge list and builds the labels for nodes, ports and edges, each
 * longer label being made from the shorter ones.
 */
#include "KorvaneTbb/GraphEdges.h"
#include "KorvaneIface/NodeName.h"

#include <unordered_set>

using namespace KorvaneTbb;

std::vector<Node> KorvaneTbb::nodes_of(const graph_edges_t& edges)
{
    std::vector<Node> nodes;
    std::unordered_set<const NodeWrapper*> seen;
    for (const auto& edge : edges) {
        // Tail before head, first seen first kept: A->B, B->C, A->C give A, B, C. GraphCheck uses
        // these positions as vertex numbers.
        for (const Node& node : {edge.tail, edge.head}) {
            if (seen.insert(node.get()).second) {
                nodes.push_back(node);
            }
        }
    }
    return nodes;
}

std::string KorvaneTbb::node_label(const NodeWrapper& node) { return Korvane::node_name(*node.info().inode()); }

std::string KorvaneTbb::port_label(const NodeWrapper& node, std::size_t port)
{
    return node_label(node) + "[" + std::to_string(port) + "]";
}

std::string KorvaneTbb::edge_label(const GraphEdge& edge)
{
    return port_label(*edge.tail, edge.sport) + " -> " + port_label(*edge.head, edge.rport);
}
