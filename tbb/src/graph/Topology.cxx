#include "graph/Topology.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

template <class End>
void Topology::Ports::fill(std::size_t edge_count, End&& end)
{
    // Counts to the first slot of each node.
    std::uint32_t slots = 0;
    for (std::uint32_t& n : first) {
        slots += std::exchange(n, slots);
    }
    // Counted per slot and summed to each slot's end, then placed from the
    // last edge back, each one slot down: each slot's edges stay in the
    // order they were made, and its start is where the last one went.
    start.assign(slots + std::size_t{1}, 0);
    for (std::size_t e = 0; e < edge_count; ++e) {
        const auto [node, port] = end(e);
        ++start[slot(node, port)];
    }
    std::uint32_t sum = 0;
    for (std::uint32_t& s : start) {
        s = sum += s;
    }
    edges.resize(edge_count);
    for (std::size_t e = edge_count; e-- > 0;) {
        const auto [node, port] = end(e);
        edges[--start[slot(node, port)]] = static_cast<std::uint32_t>(e);
    }
}

Topology::Topology(graph_edges_t edges) : m_edges(std::move(edges))
{
    // A chain has one node more than it has edges: room for that much at once.
    const std::size_t nodes = m_edges.size() + 1;
    m_nodes.reserve(nodes);
    m_ends.reserve(m_edges.size());
    // Each node's port counts first, then an end past the last node.
    m_in.first.reserve(nodes + 1);
    m_out.first.reserve(nodes + 1);
    const auto id = [&](const Node& node) {
        std::uint32_t n = find(node.get());
        if (n == PointerIndex::none) {
            n = static_cast<std::uint32_t>(m_nodes.size());
            m_ids.insert(node.get(), n);
            m_nodes.push_back(node);
            m_in.first.push_back(static_cast<std::uint32_t>(node->receiver_count()));
            m_out.first.push_back(static_cast<std::uint32_t>(node->sender_count()));
            if (node->gate()) {
                m_sources.push_back(n);
            }
        }
        return n;
    };
    for (const auto& edge : m_edges) {
        const std::uint32_t t = id(edge.tail);
        const std::uint32_t h = id(edge.head);
        m_ends.push_back({t, h});
        // Connect keeps ports within the wrapper's; a port past them still
        // gets its list.
        m_out.first[t] = std::max(m_out.first[t], static_cast<std::uint32_t>(edge.sport + 1));
        m_in.first[h] = std::max(m_in.first[h], static_cast<std::uint32_t>(edge.rport + 1));
    }
    m_in.first.push_back(0);
    m_out.first.push_back(0);
    m_in.fill(m_edges.size(), [this](std::size_t e) { return std::pair(m_ends[e].head, m_edges[e].rport); });
    m_out.fill(m_edges.size(), [this](std::size_t e) { return std::pair(m_ends[e].tail, m_edges[e].sport); });
}

Topology::node_id Topology::id_of(const NodeWrapper& node) const
{
    const std::uint32_t id = find(&node);
    if (id == PointerIndex::none) {
        throw std::out_of_range("Topology: " + node_label(node) + " has no edge");
    }
    return id;
}

void Topology::trace_sources() const
{
    m_upstream.resize(m_in.first.back());
    // From each source, every node it reaches once: a source's messages
    // leave a node by each of its edges, whichever input they came in by.
    // Linear in the edges for each source, also on a graph with a cycle.
    std::vector<bool> reached(m_nodes.size());
    std::vector<node_id> next;
    for (const node_id s : m_sources) {
        std::fill(reached.begin(), reached.end(), false);
        reached[s] = true;
        next.assign(1, s);
        while (!next.empty()) {
            const node_id at = next.back();
            next.pop_back();
            for (std::size_t port = 0; port < outputs(at); ++port) {
                for (std::size_t e : out_of(at, port)) {
                    const node_id head = m_ends[e].head;
                    m_upstream[m_in.slot(head, m_edges[e].rport)].insert(s);
                    if (!reached[head]) {
                        reached[head] = true;
                        next.push_back(head);
                    }
                }
            }
        }
    }
}

std::string KorvaneTbb::edge_label(const GraphEdge& edge)
{
    return port_label(*edge.tail, edge.sport) + " -> " + port_label(*edge.head, edge.rport);
}
