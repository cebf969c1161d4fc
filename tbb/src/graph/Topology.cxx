#include "graph/Topology.h"

#include <algorithm>
#include <stdexcept>

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

void Topology::Ports::fill(const std::vector<std::size_t>& counts,
                           const std::vector<std::pair<node_id, std::size_t>>& ends)
{
    first.assign(counts.size() + 1, 0);
    for (std::size_t n = 0; n < counts.size(); ++n) {
        first[n + 1] = first[n] + counts[n];
    }
    // Counted per slot, then placed in edge order: each slot's edges stay in
    // the order they were made.
    start.assign(first.back() + 1, 0);
    for (const auto& [node, port] : ends) {
        ++start[slot(node, port) + 1];
    }
    for (std::size_t s = 1; s < start.size(); ++s) {
        start[s] += start[s - 1];
    }
    edges.resize(ends.size());
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t e = 0; e < ends.size(); ++e) {
        edges[next[slot(ends[e].first, ends[e].second)]++] = e;
    }
}

Topology::Topology(graph_edges_t edges) : m_edges(std::move(edges)), m_ids(m_edges.size() + 1)
{
    // A chain has one node more than it has edges: room for that much at once.
    const std::size_t nodes = m_edges.size() + 1;
    m_nodes.reserve(nodes);
    m_ends.reserve(m_edges.size());
    std::vector<std::size_t> in_ports;
    std::vector<std::size_t> out_ports;
    in_ports.reserve(nodes);
    out_ports.reserve(nodes);
    std::vector<std::pair<node_id, std::size_t>> heads;
    std::vector<std::pair<node_id, std::size_t>> tails;
    heads.reserve(m_edges.size());
    tails.reserve(m_edges.size());
    const auto id = [&](const Node& node) {
        const auto [n, added] = m_ids.insert(node.get(), m_nodes.size());
        if (added) {
            m_nodes.push_back(node);
            in_ports.push_back(node->receiver_count());
            out_ports.push_back(node->sender_count());
            if (node->gate()) {
                m_sources.push_back(n);
            }
        }
        return n;
    };
    for (const auto& edge : m_edges) {
        const node_id t = id(edge.tail);
        const node_id h = id(edge.head);
        m_ends.push_back({t, h});
        // Connect keeps ports within the wrapper's; a port past them still
        // gets its list.
        out_ports[t] = std::max(out_ports[t], edge.sport + 1);
        in_ports[h] = std::max(in_ports[h], edge.rport + 1);
        tails.emplace_back(t, edge.sport);
        heads.emplace_back(h, edge.rport);
    }
    m_in.fill(in_ports, heads);
    m_out.fill(out_ports, tails);
}

Topology::node_id Topology::id_of(const NodeWrapper& node) const
{
    const node_id none = m_nodes.size();
    const node_id id = m_ids.at(&node, none);
    if (id == none) {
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
