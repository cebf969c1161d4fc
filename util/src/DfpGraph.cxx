#include "KorvaneUtil/DfpGraph.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/String.h"

using namespace Korvane;

namespace {

[[noreturn]] void bad_edge(Json::ArrayIndex index, const std::string& what)
{
    THROW(ValueError() << errmsg{"edge " + std::to_string(index) + ": " + what});
}

// One end of an edge: {"node": "Type:name", "port": N}.
std::pair<DfpGraph::VertexProperty, int> parse_end(const Configuration& edge, Json::ArrayIndex index,
                                                   const char* side)
{
    const Configuration& end = edge[side];
    if (!end.isObject()) {
        bad_edge(index, std::string("\"") + side + "\" must be an object with \"node\" and \"port\"");
    }
    const Configuration& node = end["node"];
    if (!node.isString() || node.asString().empty()) {
        bad_edge(index, std::string("\"") + side + ".node\" must be a non-empty string \"Type[:name]\"");
    }
    const Configuration& port = end["port"];
    if (!port.isNull() && !port.isInt()) {
        bad_edge(index, std::string("\"") + side + ".port\" must be an integer");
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
        auto [tail, tport] = parse_end(edge, index, "tail");
        auto [head, hport] = parse_end(edge, index, "head");
        auto added = boost::add_edge(vertex(tail.type, tail.name), vertex(head.type, head.name),
                                     EdgeProperty{tport, hport}, m_graph);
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
