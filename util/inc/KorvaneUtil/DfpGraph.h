// The edge graph of a data-flow job, read from a JSON edge list. Each edge
// joins an output port of a tail node to an input port of a head node:
//
//     {"tail": {"node": "CountingSource:src", "port": 0},
//      "head": {"node": "OrderedSink:out"}}
//
// "node" is the node's class, optionally ":" and its instance name; "port"
// defaults to 0. Nodes are vertices, identified by class and instance name.
// Any other key, and an edge that would close a cycle, is refused.
#ifndef KORVANEUTIL_DFPGRAPH_H
#define KORVANEUTIL_DFPGRAPH_H

#include "KorvaneUtil/Configuration.h"

#include <boost/graph/adjacency_list.hpp>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace Korvane {

class DfpGraph {
  public:
    struct VertexProperty {
        std::string type;
        std::string name;
    };
    struct EdgeProperty {
        int tail;
        int head;
    };
    using connection_t = std::tuple<VertexProperty, VertexProperty, EdgeProperty>;

    // Add every edge of the list (null adds none). Throws ValueError naming
    // the edge and the key of any malformed entry; edges before it stay.
    void configure(const Configuration& edges);

    // One (tail, head, ports) triple per edge, in the order they were added.
    std::vector<connection_t> connections() const;

  private:
    using graph_t = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, VertexProperty, EdgeProperty>;
    using vertex_t = graph_t::vertex_descriptor;
    using edge_t = graph_t::edge_descriptor;

    vertex_t vertex(const std::string& type, const std::string& name);
    // Whether a path of edges leads from `from` to `to` (or they are one).
    bool reaches(vertex_t from, vertex_t to) const;

    graph_t m_graph;
    std::map<std::pair<std::string, std::string>, vertex_t> m_vertices;
    std::vector<edge_t> m_edges;
};

}  // namespace Korvane

#endif
