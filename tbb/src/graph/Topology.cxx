#include "graph/Topology.h"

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
    trace_sources();
}

void Topology::trace_sources()
{
    m_upstream.clear();
    for (const auto& ports : m_into) {
        m_upstream.emplace_back(ports.size());
    }
    // Sets only grow, so this ends, also on a graph with a cycle.
    for (bool grew = true; grew;) {
        grew = false;
        for (const GraphEdge& e : m_edges) {
            const node_id tail = id_of(*e.tail);
            std::set<node_id> from;
            if (e.tail->info().inode()->category() == INode::sourceNode) {
                from.insert(tail);
            }
            for (const auto& port : m_upstream[tail]) {
                from.insert(port.begin(), port.end());
            }
            auto& into = m_upstream[id_of(*e.head)][e.rport];
            for (node_id s : from) {
                grew |= into.insert(s).second;
            }
        }
    }
}

std::string KorvaneTbb::edge_label(const GraphEdge& edge)
{
    return port_label(*edge.tail, edge.sport) + " -> " + port_label(*edge.head, edge.rport);
}
