/*
 * Finds structural trouble in a topology and turns it into warning texts. check_graph gathers the
 * ports without an edge, then asks cycles for one cycle per strongly connected group. There
 * acyclic settles the common case, and a Boost graph is built only when it fails. For each looping
 * group cycle_through picks a shortest cycle through the group's first node, and the topology's
 * upstream sets tell which sources feed it. warnings works from the finished check alone.
 */
#include "graph/GraphCheck.h"

#include <fmt/ranges.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/strong_components.hpp>

#include <deque>
#include <set>

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

namespace {

// Vertex i is node i of the topology; an edge's property is its index in its edges.
using graph_t = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property, std::size_t>;

// The edges, in order, of a shortest cycle from `start` back to it within
// its component.
graph_edges_t cycle_through(const graph_t& g, std::size_t start, const std::vector<int>& component,
                            const graph_edges_t& edges)
{
    // Breadth first, remembering the edge that first reached each vertex.
    const std::size_t none = edges.size();
    // The edge count is no valid edge index, so it marks a vertex not yet reached. The start
    // vertex keeps this mark, since the search returns as soon as it meets that vertex again.
    std::vector<std::size_t> via(boost::num_vertices(g), none);
    std::vector<std::size_t> from(boost::num_vertices(g), 0);
    std::deque<std::size_t> queue{start};
    while (!queue.empty()) {
        const std::size_t v = queue.front();
        queue.pop_front();
        for (auto [e, end] = boost::out_edges(v, g); e != end; ++e) {
            const std::size_t w = boost::target(*e, g);
            // A vertex outside the strong component cannot lead back to the start, so skipping it
            // loses no cycle and keeps the search small.
            if (component[w] != component[start]) {
                continue;
            }
            // Tested before the visited mark, so an edge from the start to itself ends the search
            // at once, as a cycle of one edge.
            if (w == start) {
                graph_edges_t cycle{edges[g[*e]]};
                // Walks back from the closing edge, putting each earlier edge in front. With edges
                // 0: A->B, 1: B->C, 2: C->A and start A, the list grows from {2} to {1, 2} to {0,
                // 1, 2}, then stops at A.
                for (std::size_t at = v; at != start; at = from[at]) {
                    cycle.insert(cycle.begin(), edges[via[at]]);
                }
                return cycle;
            }
            if (via[w] == none) {
                via[w] = g[*e];
                from[w] = v;
                queue.push_back(w);
            }
        }
    }
    // Reached only when no cycle passes through the start; cycles() calls this just for components
    // that have one.
    return {};
}

// Whether the graph has no cycle: every node comes in Kahn's order. The
// common case, told without building a second graph.
bool acyclic(const Topology& graph)
{
    const std::size_t n = graph.nodes().size();
    std::vector<std::size_t> waiting(n);  // the edges into a node not yet passed
    std::vector<Topology::node_id> ready;
    for (Topology::node_id id = 0; id < n; ++id) {
        for (std::size_t port = 0; port < graph.inputs(id); ++port) {
            // Parallel edges count one each here and are taken off one each below, so a node
            // becomes ready exactly when its last incoming edge is passed.
            waiting[id] += graph.into(id, port).size();
        }
        if (waiting[id] == 0) {
            ready.push_back(id);
        }
    }
    std::size_t passed = 0;
    while (!ready.empty()) {
        const Topology::node_id at = ready.back();
        ready.pop_back();
        ++passed;
        for (std::size_t port = 0; port < graph.outputs(at); ++port) {
            for (const std::size_t e : graph.out_of(at, port)) {
                const Topology::node_id head = graph.head_of(e);
                if (--waiting[head] == 0) {
                    ready.push_back(head);
                }
            }
        }
    }
    // Nodes on a cycle or downstream of one never get to zero. With A->B, B->C and C->B, passing A
    // lowers B from 2 to 1 and nothing more is ready: 1 of 3 passed. An empty graph counts as
    // acyclic.
    return passed == n;
}

std::vector<Cycle> cycles(const Topology& graph)
{
    if (acyclic(graph)) {
        return {};
    }
    const std::vector<Node>& nodes = graph.nodes();
    const graph_edges_t& edges = graph.edges();
    graph_t g(nodes.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // The index travels with the edge so that cycle_through can get from a Boost edge back to
        // its entry in the list, ports included.
        boost::add_edge(graph.tail_of(i), graph.head_of(i), i, g);
    }
    std::vector<int> component(nodes.size());
    boost::strong_components(g,
                             boost::make_iterator_property_map(component.begin(), boost::get(boost::vertex_index, g)));

    // A component closes a cycle when it has two nodes or an edge into itself;
    // it is reported from the first of its nodes that the edges name.
    // Components are numbered from 0, at most one per node.
    std::vector<std::size_t> size(nodes.size());
    for (int c : component) {
        ++size[static_cast<std::size_t>(c)];
    }
    std::set<int> looped;
    for (const auto& edge : edges) {
        if (edge.tail == edge.head) {
            looped.insert(component[graph.id_of(*edge.tail)]);
        }
    }
    std::vector<Cycle> found;
    std::set<int> reported;
    for (std::size_t v = 0; v < nodes.size(); ++v) {
        const int c = component[v];
        // The insert stands last, so it runs only for components that hold a cycle. It succeeds
        // for the lowest node id of each and fails for the rest, which gives one report per group.
        if ((size[static_cast<std::size_t>(c)] > 1 || looped.count(c)) && reported.insert(c).second) {
            Cycle cycle{cycle_through(g, v, component, edges), {}};
            // What reaches one node of the group reaches every edge of it.
            std::set<Topology::node_id> sources;
            for (const auto& edge : cycle.edges) {
                // The first upstream() call on a topology traces it from every source, a cost that
                // the early return above spares an acyclic graph.
                const auto& upstream = graph.upstream(graph.id_of(*edge.head), edge.rport);
                sources.insert(upstream.begin(), upstream.end());
            }
            for (Topology::node_id s : sources) {
                cycle.fed_by.push_back(nodes[s]);
            }
            found.push_back(std::move(cycle));
        }
    }
    return found;
}

std::string edges_label(const graph_edges_t& edges)
{
    std::vector<std::string> labels;
    for (const auto& edge : edges) {
        labels.push_back(edge_label(edge));
    }
    return fmt::format("{}", fmt::join(labels, ", "));
}

}  // namespace

GraphCheck KorvaneTbb::check_graph(const Topology& graph)
{
    GraphCheck check;
    for (std::size_t id = 0; id < graph.nodes().size(); ++id) {
        const Node& node = graph.nodes()[id];
        for (std::size_t port = 0; port < graph.inputs(id); ++port) {
            if (graph.into(id, port).empty()) {
                check.open_inputs.push_back({node, port});
            }
        }
        for (std::size_t port = 0; port < graph.outputs(id); ++port) {
            if (graph.out_of(id, port).empty()) {
                check.open_outputs.push_back({node, port});
            }
        }
    }
    check.cycles = cycles(graph);
    return check;
}

std::vector<std::string> KorvaneTbb::warnings(const GraphCheck& check)
{
    std::vector<std::string> out;
    for (const auto& [node, port] : check.open_inputs) {
        out.push_back(node_label(*node) + ": input port " + std::to_string(port) +
                      " has no edge: nothing can ever arrive there");
    }
    for (const auto& [node, port] : check.open_outputs) {
        out.push_back(node_label(*node) + ": output port " + std::to_string(port) +
                      " has no edge, so its messages pile up in the node");
    }
    for (const auto& [edges, fed_by] : check.cycles) {
        // No source reaches this cycle, so the text only says what a message could do there, not
        // that the run will hang.
        if (fed_by.empty()) {
            out.push_back("cycle: " + edges_label(edges) + "; a message that enters it may go round for ever");
            continue;
        }
        std::vector<std::string> sources;
        for (const Node& source : fed_by) {
            sources.push_back(node_label(*source));
        }
        out.push_back(
            fmt::format("cycle: {}; messages from {} enter it, and the run will not end unless a node in it "
                        "drops every message that goes round",
                        edges_label(edges), fmt::join(sources, ", ")));
    }
    return out;
}
