// What a step derives from the connected graph, kept between runs and made
// again only after connect added an edge: a run of a graph that did not
// change then costs no pass over every node for it. Edges are only ever
// added, so their count tells whether the graph is the one seen last.
#ifndef KORVANETBB_PERGRAPH_H
#define KORVANETBB_PERGRAPH_H

#include "graph/Topology.h"

#include <cstddef>
#include <optional>

namespace KorvaneTbb {

template <class T>
class PerGraph {
  public:
    // The value for `graph`, made by `make(graph)` when the graph changed.
    template <class Make>
    T& of(const Topology& graph, Make&& make)
    {
        if (!m_value || m_edges != graph.edges().size()) {
            m_value = make(graph);
            m_edges = graph.edges().size();
        }
        return *m_value;
    }

  private:
    std::optional<T> m_value;
    std::size_t m_edges{0};
};

}  // namespace KorvaneTbb

#endif
