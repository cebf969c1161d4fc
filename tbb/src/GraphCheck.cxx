/*
 * Checks a graph given as a list of edges and words what it finds as warnings. check_graph gathers
 * the ports the edges use, compares them with each node's own port lists, and passes the same
 * nodes to cycles, which numbers them, splits the graph into strongly connected components and
 * asks cycle_through for one shortest cycle per looping component. warnings then turns the
 * resulting GraphCheck into text. The nodes come from the edges themselves, so a node that no edge
 * names is not checked.
 */
#include "KorvaneTbb/GraphCheck.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/strong_components.hpp>

#include <deque>
#include <map>
#include <set>
#include <unordered_map>

using namespace KorvaneTbb;

namespace {

// Vertex i is node i of nodes_of(edges); an edge's property is its index in edges.
using graph_t = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property, std::size_t>;

// The ports of `node` (`count` of them) that no edge uses, in order.
void open_ports(const Node& node, std::size_t count, const std::set<std::size_t>& used, std::vector<OpenPort>& out)
{
    // A used port at or above count is not reported here; only the range 0 to count - 1 is
    // compared.
    for (std::size_t port = 0; port < count; ++port) {
        if (!used.count(port)) {
            out.push_back({node, port});
        }
    }
}

// The edges, in order, of a shortest cycle from `start` back to it within
// its component.
graph_edges_t cycle_through(const graph_t& g, std::size_t start, const std::vector<int>& component,
                            const graph_edges_t& edges)
{
    // Breadth first, remembering the edge that first reached each vertex.
    const std::size_t none = edges.size();
    // none is one past the last edge index, so it cannot be mistaken for a real edge. start keeps
    // none throughout, because an edge into it ends the search.
    std::vector<std::size_t> via(boost::num_vertices(g), none);
    std::vector<std::size_t> from(boost::num_vertices(g), 0);
    std::deque<std::size_t> queue{start};
    while (!queue.empty()) {
        const std::size_t v = queue.front();
        queue.pop_front();
        for (auto [e, end] = boost::out_edges(v, g); e != end; ++e) {
            const std::size_t w = boost::target(*e, g);
            // A path that leaves a strongly connected component cannot come back to it, so such
            // vertices are not worth queueing.
            if (component[w] != component[start]) {
                continue;
            }
            // The closing edge goes in first and the walk back through from puts the earlier ones
            // before it. With edges 0: A->B, 1: B->C, 2: C->A and start A, the list grows as 2,
            // then 1 2, then 0 1 2. For an edge from start to itself v is already start, so the
            // cycle is that one edge.
            if (w == start) {
                graph_edges_t cycle{edges[g[*e]]};
                for (std::size_t at = v; at != start; at = from[at]) {
                    cycle.insert(cycle.begin(), edges[via[at]]);
                }
                return cycle;
            }
            // The first edge to reach a vertex stays, which in breadth-first order makes the path
            // back a shortest one; later parallel edges are passed over.
            if (via[w] == none) {
                via[w] = g[*e];
                from[w] = v;
                queue.push_back(w);
            }
        }
    }
    // Reached when start lies on no cycle; cycles calls this for looping components, where one
    // exists.
    return {};
}

std::vector<graph_edges_t> cycles(const std::vector<Node>& nodes, const graph_edges_t& edges)
{
    std::unordered_map<const NodeWrapper*, std::size_t> index;
    for (const auto& node : nodes) {
        // The size is read before the insertion, so the nodes get 0, 1, 2 and so on. This matches
        // their positions in nodes as long as nodes holds no duplicates, which nodes_of ensures.
        index.emplace(node.get(), index.size());
    }
    graph_t g(nodes.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // nodes must cover every end of every edge: operator[] would quietly give an unknown node
        // index 0 and tie the edge to the wrong vertex.
        boost::add_edge(index[edges[i].tail.get()], index[edges[i].head.get()], i, g);
    }
    std::vector<int> component(nodes.size());
    boost::strong_components(g, boost::make_iterator_property_map(component.begin(), boost::get(boost::vertex_index, g)));

    // A component closes a cycle when it has two nodes or an edge into itself;
    // it is reported from the first of its nodes that the edges name.
    std::map<int, std::size_t> size;
    // For A->B, B->A, B->C the sizes are 2 for the component of A and B and 1 for that of C, so C
    // is not reported.
    for (int c : component) {
        ++size[c];
    }
    std::set<int> looped;
    for (const auto& edge : edges) {
        if (edge.tail == edge.head) {
            looped.insert(component[index[edge.tail.get()]]);
        }
    }
    std::vector<graph_edges_t> found;
    std::set<int> reported;
    for (std::size_t v = 0; v < nodes.size(); ++v) {
        const int c = component[v];
        // The insert comes last in the condition, so a component is marked as reported just when
        // its cycle is added. Two loops that share a node form one component and give one entry.
        if ((size[c] > 1 || looped.count(c)) && reported.insert(c).second) {
            found.push_back(cycle_through(g, v, component, edges));
        }
    }
    return found;
}

std::string edges_label(const graph_edges_t& edges)
{
    std::string out;
    for (const auto& edge : edges) {
        out += (out.empty() ? "" : ", ") + edge_label(edge);
    }
    return out;
}

}  // namespace

GraphCheck KorvaneTbb::check_graph(const graph_edges_t& edges)
{
    // Sets, because several edges may share a port and one is enough to make it used.
    std::unordered_map<const NodeWrapper*, std::set<std::size_t>> inputs;
    std::unordered_map<const NodeWrapper*, std::set<std::size_t>> outputs;
    for (const auto& edge : edges) {
        outputs[edge.tail.get()].insert(edge.sport);
        inputs[edge.head.get()].insert(edge.rport);
    }
    GraphCheck check;
    const std::vector<Node> nodes = nodes_of(edges);
    for (const auto& node : nodes) {
        // For a node that is only ever a tail, operator[] makes an empty set here, so all its
        // input ports count as open.
        open_ports(node, node->receiver_ports().size(), inputs[node.get()], check.open_inputs);
        open_ports(node, node->sender_ports().size(), outputs[node.get()], check.open_outputs);
    }
    check.cycles = cycles(nodes, edges);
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
    for (const auto& cycle : check.cycles) {
        out.push_back("cycle: " + edges_label(cycle) + "; a message that enters it may go round for ever");
    }
    return out;
}
