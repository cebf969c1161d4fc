#include "KorvaneUtil/DfpGraph.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/String.h"

#include <boost/graph/depth_first_search.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>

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

bool whole_number(const Configuration& v)
{
    return v.isIntegral() || (v.isDouble() && std::isfinite(v.asDouble()) && std::floor(v.asDouble()) == v.asDouble());
}

std::string label(const DfpGraph::VertexProperty& v) { return v.name.empty() ? v.type : v.type + ":" + v.name; }

// One end of an edge: {"node": "Type:name", "port": N}.
std::pair<DfpGraph::VertexProperty, int> parse_end(const Configuration& edge, Json::ArrayIndex index,
                                                   const char* side)
{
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
    if (!port.isNull() && !port.isInt()) {
        Json::StreamWriterBuilder number;
        number["precision"] = 15;
        bad_edge(index, std::string("\"") + side + ".port\" is out of range: " + Json::writeString(number, port));
    }
    auto [type, name] = String::parse_pair(node.asString(), ":");
    if (type.empty()) {
        bad_edge(index, std::string("\"") + side + ".node\" has an empty type");
    }
    return {DfpGraph::VertexProperty{type, name}, port.isNull() ? 0 : port.asInt()};
}

}  // namespace

DfpGraph::vertex_t DfpGraph::vertex(const std::string& type, const std::string& name)
{
    auto key = std::make_pair(type, name);
    auto it = m_vertices.find(key);
    if (it != m_vertices.end()) {
        return it->second;
    }
    vertex_t v = boost::add_vertex(VertexProperty{type, name}, m_graph);
    m_vertices.emplace(key, v);
    return v;
}

bool DfpGraph::reaches(vertex_t from, vertex_t to) const
{
    std::vector<boost::default_color_type> colors(boost::num_vertices(m_graph), boost::white_color);
    boost::depth_first_visit(m_graph, from, boost::default_dfs_visitor(),
                             boost::make_iterator_property_map(colors.begin(), boost::get(boost::vertex_index, m_graph)));
    return colors[to] != boost::white_color;
}

void DfpGraph::configure(const Configuration& edges)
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
        const vertex_t from = vertex(tail.type, tail.name);
        const vertex_t to = vertex(head.type, head.name);
        // Messages on a cycle would go round for as long as its nodes emit.
        if (reaches(to, from)) {
            bad_edge(index, label(tail) + " -> " + label(head) + " closes a cycle; a data-flow graph has none");
        }
        auto added = boost::add_edge(from, to, EdgeProperty{tport, hport}, m_graph);
        m_edges.push_back(added.first);
    }
}

std::vector<DfpGraph::connection_t> DfpGraph::connections() const
{
    std::vector<connection_t> ret;
    ret.reserve(m_edges.size());
    for (const auto& e : m_edges) {
        ret.emplace_back(m_graph[boost::source(e, m_graph)], m_graph[boost::target(e, m_graph)], m_graph[e]);
    }
    return ret;
}
