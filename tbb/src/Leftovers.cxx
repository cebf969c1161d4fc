/*
 * Finds the payloads still held in a graph by comparing what was released into each input port
 * with what its node took, and by asking each node what its output ports hold; describe words one
 * such finding.
 */
#include "KorvaneTbb/Leftovers.h"

#include <map>
#include <utility>

using namespace KorvaneTbb;

std::vector<Leftover> KorvaneTbb::leftovers(const graph_edges_t& edges)
{
    // Every head of an output port gets every message that leaves it.
    std::map<std::pair<const NodeWrapper*, std::size_t>, std::size_t> arrived;
    // Several edges into one port add up: tails that released 2 and 3 make 5 arrived there.
    for (const auto& edge : edges) {
        arrived[{edge.head.get(), edge.rport}] += edge.tail->released(edge.sport);
    }
    std::vector<Leftover> out;
    for (const auto& node : nodes_of(edges)) {
        // A node that gives no such count has its inputs skipped, while its outputs are still
        // examined below.
        if (const auto taken = node->taken_from_each_input()) {
            for (std::size_t port = 0; port < node->receiver_ports().size(); ++port) {
                const std::size_t came = arrived[{node.get(), port}];
                // With 5 arrived and 3 taken, 2 are left. The test also guards the unsigned
                // subtraction from wrapping round.
                if (came > *taken) {
                    out.push_back({node, true, port, came - *taken});
                }
            }
        }
        for (std::size_t port = 0; port < node->sender_ports().size(); ++port) {
            if (const std::size_t held = node->held(port)) {
                out.push_back({node, false, port, held});
            }
        }
    }
    return out;
}

std::string KorvaneTbb::describe(const Leftover& left)
{
    return node_label(*left.node) + ": " + std::to_string(left.payloads) +
           (left.payloads == 1 ? " payload" : " payloads") + " left in " +
           (left.input ? "input" : "output") + " port " + std::to_string(left.port);
}
