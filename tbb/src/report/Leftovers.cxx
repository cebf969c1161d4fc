/*
 * Compares, port by port, the ledger of each node with the arrivals on its edges, and reports a
 * port only when the difference is positive.
 */
#include "report/Leftovers.h"

#include <algorithm>

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

std::vector<Leftover> KorvaneTbb::leftovers(const Topology& graph, const arrivals_t& arrived)
{
    std::vector<Leftover> out;
    for (std::size_t id = 0; id < graph.nodes().size(); ++id) {
        const Node& node = graph.nodes()[id];
        const Ledger& ledger = node->ledger();
        for (std::size_t port = 0; port < graph.inputs(id); ++port) {
            std::size_t came = 0;
            for (std::size_t e : graph.into(id, port)) {
                came += arrived(e);
            }
            // Compared before subtracting, since the unsigned difference would wrap below zero.
            if (came > ledger.taken(port)) {
                out.push_back({node, true, port, came - ledger.taken(port), true});
            }
        }
        for (std::size_t port = 0; port < graph.outputs(id); ++port) {
            std::size_t left = 0;
            for (std::size_t e : graph.out_of(id, port)) {
                // Each head gets every message, so arrivals are not summed: with 10 made and 7
                // arrived on each of two edges, 7 left and 3 remain. Without an edge, everything
                // made remains.
                left = std::max(left, arrived(e));
            }
            if (ledger.made(port) > left) {
                out.push_back({node, false, port, ledger.made(port) - left, !graph.out_of(id, port).empty()});
            }
        }
    }
    return out;
}

std::string KorvaneTbb::describe(const Leftover& left)
{
    return node_label(*left.node) + ": " + std::to_string(left.payloads) +
           (left.payloads == 1 ? " payload" : " payloads") + " left in " + (left.input ? "input" : "output") +
           " port " + std::to_string(left.port);
}
