#include "graph/Topology.h"

#include <algorithm>

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

namespace {

// Port `port` of a node's list, which connect keeps within the wrapper's ports.
Topology::edge_ids& at(std::vector<Topology::edge_ids>& ports, std::size_t port)
{
    if (port >= ports.size()) {
        ports.resize(port + 1);
    }
    return ports[port];
}

}  // namespace

Topology::Topology(graph_edges_t edges) : m_edges(std::move(edges))
{
    for (const auto& edge : m_edges) {
        for (const Node& node : {edge.tail, edge.head}) {
            if (m_ids.emplace(node.get(), m_nodes.size()).second) {
                m_nodes.push_back(node);
                m_into.emplace_back(node->receiver_ports().size());
                m_out_of.emplace_back(node->sender_ports().size());
            }
        }
    }
    for (std::size_t e = 0; e < m_edges.size(); ++e) {
        at(m_out_of[id_of(*m_edges[e].tail)], m_edges[e].sport).push_back(e);
        at(m_into[id_of(*m_edges[e].head)], m_edges[e].rport).push_back(e);
    }
}

void Topology::trace_sources() const
{
    for (const auto& ports : m_into) {
        m_upstream.emplace_back(ports.size());
    }
    // From each source, every node it reaches once: a source's messages
    // leave a node by each of its edges, whichever input they came in by.
    // Linear in the edges for each source, also on a graph with a cycle.
    std::vector<bool> reached(m_nodes.size());
    std::vector<node_id> next;
    for (node_id s = 0; s < m_nodes.size(); ++s) {
        if (!m_nodes[s]->gate()) {
            continue;
        }
        std::fill(reached.begin(), reached.end(), false);
        reached[s] = true;
        next.assign(1, s);
        while (!next.empty()) {
            const node_id at = next.back();
            next.pop_back();
            for (const auto& port : m_out_of[at]) {
                for (std::size_t e : port) {
                    const node_id head = id_of(*m_edges[e].head);
                    m_upstream[head][m_edges[e].rport].insert(s);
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
