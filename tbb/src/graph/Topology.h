// The connected graph as every consumer reads it: the wrappers in the order
// their first edge was made, the edges into and out of each port, and the
// sources upstream of each input port. The engine builds it again whenever
// connect adds an edge, at the first question after that, so the check, the
// picture, the budget and the leftovers all see one graph, derived once.
// Its lists are flat arrays by node id, which a pass over a large graph
// reads in order, with one allocation for each kind rather than per port.
#ifndef KORVANETBB_TOPOLOGY_H
#define KORVANETBB_TOPOLOGY_H

#include "KorvaneTbb/NodeWrapper.h"
#include "KorvaneTbb/detail/PointerIndex.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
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
    // The edges at one port, in the order they were made.
    class edge_ids {
      public:
        edge_ids(const std::uint32_t* first, const std::uint32_t* last) : m_first(first), m_last(last) {}
        const std::uint32_t* begin() const { return m_first; }
        const std::uint32_t* end() const { return m_last; }
        std::size_t size() const { return static_cast<std::size_t>(m_last - m_first); }
        bool empty() const { return m_first == m_last; }
        std::size_t front() const { return *m_first; }

      private:
        const std::uint32_t* m_first;
        const std::uint32_t* m_last;
    };

    Topology() = default;
    explicit Topology(graph_edges_t edges);

    const std::vector<Node>& nodes() const { return m_nodes; }
    const graph_edges_t& edges() const { return m_edges; }
    // Throws std::out_of_range for a wrapper without an edge.
    node_id id_of(const NodeWrapper& node) const;
    // The wrappers with a gate (SourceGate.h), by node id.
    const std::vector<node_id>& sources() const { return m_sources; }
    // The ends of edge `edge`, by node id.
    node_id tail_of(std::size_t edge) const { return m_ends[edge].tail; }
    node_id head_of(std::size_t edge) const { return m_ends[edge].head; }

    std::size_t inputs(node_id node) const { return m_in.ports(node); }
    std::size_t outputs(node_id node) const { return m_out.ports(node); }
    edge_ids into(node_id node, std::size_t port) const { return m_in.at(node, port); }
    edge_ids out_of(node_id node, std::size_t port) const { return m_out.at(node, port); }

    // The source wrappers (by node id) whose messages may reach `port` of
    // `node`. Traced at the first question: only a budget asks.
    const std::set<node_id>& upstream(node_id node, std::size_t port) const
    {
        if (m_upstream.empty() && !m_nodes.empty()) {
            trace_sources();
        }
        return m_upstream[m_in.slot(node, port)];
    }

  private:
    // One side's ports of every node, and the edges at each: node n's ports
    // are slots first[n] to first[n + 1], slot s's edges are
    // edges[start[s]] to edges[start[s + 1]]. In 32 bits, half the memory
    // that a pass over a large graph reads and the first run touches anew.
    struct Ports {
        std::vector<std::uint32_t> first;
        std::vector<std::uint32_t> start;
        std::vector<std::uint32_t> edges;

        std::size_t ports(node_id node) const { return first[node + 1] - first[node]; }
        std::size_t slot(node_id node, std::size_t port) const { return first[node] + port; }
        edge_ids at(node_id node, std::size_t port) const
        {
            const std::size_t s = slot(node, port);
            return {edges.data() + start[s], edges.data() + start[s + 1]};
        }
        // With `first` holding each node's port count: the slots, and in
        // them every edge e, which ends at port `end(e).second` of node
        // `end(e).first`.
        template <class End>
        void fill(std::size_t edge_count, End&& end);
    };
    struct Ends {
        std::uint32_t tail;
        std::uint32_t head;
    };

    void trace_sources() const;
    // The id of `node`, or PointerIndex::none.
    std::uint32_t find(const void* node) const
    {
        return m_ids.find(node, [this](std::uint32_t at) { return m_nodes[at].get(); });
    }

    graph_edges_t m_edges;
    std::vector<Node> m_nodes;
    PointerIndex m_ids;
    std::vector<Ends> m_ends;
    std::vector<node_id> m_sources;
    Ports m_in;
    Ports m_out;
    mutable std::vector<std::set<node_id>> m_upstream;  // by input slot
};

// "Tail:t[0] -> Head:h[1]"
std::string edge_label(const GraphEdge& edge);

}  // namespace KorvaneTbb

#endif
