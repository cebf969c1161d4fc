#include "KorvaneTbb/GraphEdges.h"
#include "KorvaneIface/INamed.h"
#include "KorvaneUtil/Type.h"

#include <unordered_set>

using namespace KorvaneTbb;

std::vector<Node> KorvaneTbb::nodes_of(const graph_edges_t& edges)
{
    std::vector<Node> nodes;
    std::unordered_set<const NodeWrapper*> seen;
    for (const auto& edge : edges) {
        for (const Node& node : {edge.tail, edge.head}) {
            if (seen.insert(node.get()).second) {
                nodes.push_back(node);
            }
        }
    }
    return nodes;
}

std::string KorvaneTbb::node_label(const NodeWrapper& node)
{
    const auto& inode = node.info().inode();
    const std::string name = Korvane::demangle(inode->type_name());
    const auto named = std::dynamic_pointer_cast<Korvane::INamed>(inode);
    return named && !named->get_name().empty() ? name + ":" + named->get_name() : name;
}

std::string KorvaneTbb::port_label(const NodeWrapper& node, std::size_t port)
{
    return node_label(node) + "[" + std::to_string(port) + "]";
}

std::string KorvaneTbb::edge_label(const GraphEdge& edge)
{
    return port_label(*edge.tail, edge.sport) + " -> " + port_label(*edge.head, edge.rport);
}
