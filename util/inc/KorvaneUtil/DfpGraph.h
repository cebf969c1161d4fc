// The edge graph of a data-flow job, read from a JSON edge list. Each edge
// joins an output port of a tail node to an input port of a head node:
//
//     {"tail": {"node": "CountingSource:src", "port": 0},
//      "head": {"node": "OrderedSink:out"}}
//
// "node" is the node's class, optionally ":" and its instance name; "port"
// defaults to 0. Nodes are vertices, identified by class and instance name.
// Any other key, an edge given twice and a cycle are refused.
#ifndef KORVANEUTIL_DFPGRAPH_H
#define KORVANEUTIL_DFPGRAPH_H

#include "KorvaneUtil/Configuration.h"

#include <cstddef>
#include <map>
#include <set>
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

    // Add every edge of the list (null adds none), or none of them: throws
    // ValueError naming the edge and the key of a malformed entry, an edge
    // given before, or an edge of a cycle that the list closes.
    void configure(const Configuration& edges);

    // One (tail, head, ports) triple per edge, in the order they were added.
    std::vector<connection_t> connections() const;

  private:
    using vertex_t = std::size_t;
    struct Edge {
        vertex_t from;
        vertex_t to;
        EdgeProperty ports;
        unsigned index;  // in the list that gave it
    };

    void add(const Configuration& edges);
    vertex_t vertex(const VertexProperty& node);
    // Throws naming an edge of a cycle, if there is one: one depth-first
    // search over the whole graph.
    void refuse_cycles() const;

    std::vector<VertexProperty> m_nodes;
    std::map<std::pair<std::string, std::string>, vertex_t> m_vertices;
    std::vector<Edge> m_edges;
    std::set<std::tuple<vertex_t, int, vertex_t, int>> m_keys;
};

}  // namespace Korvane

#endif
