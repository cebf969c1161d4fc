/*
 * Turns a JSON array of edges into a checked list of connections between the ports of typed, named
 * nodes. configure adds the edges to a copy of the graph, searches the copy for cycles and only
 * then puts it in place, so a refused configuration leaves the graph as it was. Nodes are numbered
 * in the order they first appear, and that number is at once the index in m_nodes, the value in
 * m_vertices, the end of an edge and the vertex of the Boost graph that the cycle search builds.
 */
#include "KorvaneUtil/DfpGraph.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/String.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/depth_first_search.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

using namespace Korvane;

namespace {

[[noreturn]] void bad_edge(Json::ArrayIndex index, const std::string& what)
{
    THROW(ValueError() << errmsg{"edge " + std::to_string(index) + ": " + what});
}

// A misspelt key ("prot") would otherwise leave its value at the default
// without a word.
void known_keys(const Configuration& obj, std::initializer_list<const char*> keys, Json::ArrayIndex index,
                const std::string& where)
{
    for (const auto& name : obj.getMemberNames()) {
        if (std::none_of(keys.begin(), keys.end(), [&](const char* key) { return name == key; })) {
            bad_edge(index, "unknown key \"" + name + "\"" + where);
        }
    }
}

// isIntegral turns down doubles beyond the 64-bit integers, such as 1e30. The second test still
// takes them as whole, so that parse_end reports them as out of range and not as non-integers.
bool whole_number(const Configuration& v)
{
    return v.isIntegral() || (v.isDouble() && std::isfinite(v.asDouble()) && std::floor(v.asDouble()) == v.asDouble());
}

std::string label(const DfpGraph::VertexProperty& v) { return v.name.empty() ? v.type : v.type + ":" + v.name; }

// One end of an edge: {"node": "Type:name", "port": N}.
std::pair<DfpGraph::VertexProperty, int> parse_end(const Configuration& edge, Json::ArrayIndex index, const char* side)
{
    // Reading a missing key of a const value gives null and inserts nothing: a missing side fails
    // the object test, and a missing port is seen as null and becomes 0.
    const Configuration& end = edge[side];
    if (!end.isObject()) {
        bad_edge(index, std::string("\"") + side + "\" must be an object with \"node\" and \"port\"");
    }
    known_keys(end, {"node", "port"}, index, std::string(" in \"") + side + "\" (\"node\", \"port\")");
    const Configuration& node = end["node"];
    if (!node.isString() || node.asString().empty()) {
        bad_edge(index, std::string("\"") + side + ".node\" must be a non-empty string \"Type[:name]\"");
    }
    const Configuration& port = end["port"];
    if (!port.isNull() && !whole_number(port)) {
        bad_edge(index, std::string("\"") + side + ".port\" must be an integer");
    }
    // 2.0 passes as port 2, while 3000000000 is whole but does not fit an int and is refused here.
    if (!port.isNull() && !port.isInt()) {
        Json::StreamWriterBuilder number;
        number["precision"] = 15;
        bad_edge(index, std::string("\"") + side + ".port\" is out of range: " + Json::writeString(number, port));
    }
    // Only the first colon splits: "A:b:c" is type "A" with name "b:c", "A" alone has an empty
    // name, and ":b" is refused below.
    auto [type, name] = String::parse_pair(node.asString(), ":");
    if (type.empty()) {
        bad_edge(index, std::string("\"") + side + ".node\" has an empty type");
    }
    return {DfpGraph::VertexProperty{type, name}, port.isNull() ? 0 : port.asInt()};
}

}  // namespace

DfpGraph::vertex_t DfpGraph::vertex(const VertexProperty& node)
{
    // A node is known by its type and name together. For a repeat, emplace leaves the map alone
    // and returns the number already given; a new node gets m_nodes.size(), the index that
    // push_back is about to fill.
    const auto [at, fresh] = m_vertices.emplace(std::make_pair(node.type, node.name), m_nodes.size());
    if (fresh) {
        m_nodes.push_back(node);
    }
    return at->second;
}

void DfpGraph::configure(const Configuration& edges)
{
    // The copy starts with the edges already held, so calls add up, and a duplicate or a cycle is
    // also found when its edges came in different calls.
    DfpGraph next(*this);
    next.add(edges);
    next.refuse_cycles();
    *this = std::move(next);
}

void DfpGraph::add(const Configuration& edges)
{
    if (edges.isNull()) {
        return;
    }
    if (!edges.isArray()) {
        THROW(ValueError() << errmsg{"edges must be an array of {\"tail\": ..., \"head\": ...} objects"});
    }
    for (Json::ArrayIndex index = 0; index < edges.size(); ++index) {
        const Configuration& edge = edges[index];
        if (!edge.isObject()) {
            bad_edge(index, "must be an object with \"tail\" and \"head\"");
        }
        known_keys(edge, {"tail", "head"}, index, " (\"tail\", \"head\")");
        auto [tail, tport] = parse_end(edge, index, "tail");
        auto [head, hport] = parse_end(edge, index, "head");
        const vertex_t from = vertex(tail);
        const vertex_t to = vertex(head);
        // The same two ports joined twice would carry every message twice.
        if (!m_keys.emplace(from, tport, to, hport).second) {
            bad_edge(index, label(tail) + "[" + std::to_string(tport) + "] -> " + label(head) + "[" +
                                std::to_string(hport) + "] is given twice");
        }
        // The index is the edge's place in the array it came in, kept so that refuse_cycles can
        // name the edge as the user counts it, from 0.
        m_edges.push_back({from, to, EdgeProperty{tport, hport}, index});
    }
}

namespace {

// Records the first edge that leads back into the path being searched.
template <class Edge>
struct BackEdge : boost::default_dfs_visitor {
    // A pointer, because Boost passes visitors by value: what a copy finds must reach the caller's
    // variable.
    std::optional<Edge>* found;
    template <class Graph>
    void back_edge(const Edge& e, const Graph&) const
    {
        // The search runs on after a find, so later back edges must not replace the first.
        if (!*found) {
            *found = e;
        }
    }
};

}  // namespace

// Depth-first search: an edge into a vertex still on the current path closes a cycle. With A -> B,
// B -> C and C -> A, the search from A reaches C with A still open, so the third edge is reported.
// An edge from a node to itself is caught the same way.
void DfpGraph::refuse_cycles() const
{
    // Vertex i is m_nodes[i]; an edge's property is its place in m_edges.
    using graph_t = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property, std::size_t>;
    using edge_t = graph_t::edge_descriptor;
    graph_t graph(m_nodes.size());
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
        boost::add_edge(m_edges[i].from, m_edges[i].to, i, graph);
    }
    // Messages on a cycle would go round for as long as its nodes emit.
    std::optional<edge_t> back;
    std::vector<boost::default_color_type> colors(m_nodes.size(), boost::white_color);
    const auto color = boost::make_iterator_property_map(colors.begin(), boost::get(boost::vertex_index, graph));
    // White vertices have not been reached yet. The graph may fall into separate pieces, so each
    // vertex still white starts a search of its own; the shared colors keep a later search from
    // entering what an earlier one finished.
    for (vertex_t v = 0; v < colors.size() && !back; ++v) {
        if (colors[v] == boost::white_color) {
            boost::depth_first_visit(graph, v, BackEdge<edge_t>{{}, &back}, color);
        }
    }
    if (back) {
        const Edge& edge = m_edges[graph[*back]];
        bad_edge(edge.index, label(m_nodes[edge.from]) + " -> " + label(m_nodes[edge.to]) +
                                 " closes a cycle; a data-flow graph has none");
    }
}

// Keeps the order in which the edges were given, with vertex numbers turned back into nodes.
std::vector<DfpGraph::connection_t> DfpGraph::connections() const
{
    std::vector<connection_t> ret;
    ret.reserve(m_edges.size());
    for (const auto& edge : m_edges) {
        ret.emplace_back(m_nodes[edge.from], m_nodes[edge.to], edge.ports);
    }
    return ret;
}
