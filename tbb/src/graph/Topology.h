// The connected graph as every consumer reads it: the wrappers in the order
// their first edge was made, the edges into and out of each port, and the
// sources upstream of each input port. The engine builds it again whenever
// connect adds an edge, at the first question after that, so the check, the
// picture, the budget and the leftovers all see one graph, derived once.
#ifndef KORVANETBB_TOPOLOGY_H
#define KORVANETBB_TOPOLOGY_H

#include "KorvaneTbb/NodeWrapper.h"

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace KorvaneTbb {

// The engine's own code uses its internals unqualified.
using namespace detail;

// An edge that connect made: output port `sport` of `tail` to input port
// `rport` of `head`.
struct GraphEdge {
    Node tail;
    Node head;
    std::size_t sport;
    std::size_t rport;
};
using graph_edges_t = std::vector<GraphEdge>;

class Topology {
  public:
    // Indexes into nodes() and edges().
    using node_id = std::size_t;
    using edge_ids = std::vector<std::size_t>;

    Topology() = default;
    explicit Topology(graph_edges_t edges);

    const std::vector<Node>& nodes() const { return m_nodes; }
    const graph_edges_t& edges() const { return m_edges; }
    node_id id_of(const NodeWrapper& node) const { return m_ids.at(&node); }

    std::size_t inputs(node_id node) const { return m_into[node].size(); }
    std::size_t outputs(node_id node) const { return m_out_of[node].size(); }
    const edge_ids& into(node_id node, std::size_t port) const { return m_into[node][port]; }
    const edge_ids& out_of(node_id node, std::size_t port) const { return m_out_of[node][port]; }

    // The source wrappers (by node id) whose messages may reach `port` of
    // `node`. Traced at the first question: only a budget asks.
    const std::set<node_id>& upstream(node_id node, std::size_t port) const
    {
        if (m_upstream.empty() && !m_nodes.empty()) {
            trace_sources();
        }
        return m_upstream[node][port];
    }

  private:
    void trace_sources() const;

    graph_edges_t m_edges;
    std::vector<Node> m_nodes;
    std::unordered_map<const NodeWrapper*, node_id> m_ids;
    std::vector<std::vector<edge_ids>> m_into;    // node -> input port -> edges
    std::vector<std::vector<edge_ids>> m_out_of;  // node -> output port -> edges
    mutable std::vector<std::vector<std::set<node_id>>> m_upstream;
};

// "Tail:t[0] -> Head:h[1]"
std::string edge_label(const GraphEdge& edge);

}  // namespace KorvaneTbb

#endif
