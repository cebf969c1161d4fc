// The engine as the host sees it: `connect` joins a port of one host node to
// a port of another through their wrappers, `run` starts the sources, waits
// until the flow graph is idle and logs one statistics line per node. When
// configured to, it bounds the messages in flight ("max_in_flight",
// InFlightBudget.h), and after the run writes the graph in DOT ("dot") and
// the summary as JSON ("summary_json").
#ifndef KORVANETBB_DATAFLOWGRAPH_H
#define KORVANETBB_DATAFLOWGRAPH_H

#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDataFlowGraph.h"
#include "KorvaneTbb/GraphDot.h"
#include "KorvaneTbb/WrapperFactory.h"

#include <unordered_set>

namespace KorvaneTbb {

class DataFlowGraph : public Korvane::Aux::Logger, public Korvane::IDataFlowGraph, public Korvane::IConfigurable {
  public:
    DataFlowGraph();
    ~DataFlowGraph() override;

    bool connect(INode::pointer tail, INode::pointer head, size_t sport, size_t rport) override;
    bool run() override;

    void configure(const Korvane::Configuration& cfg) override;
    Korvane::Configuration default_configuration() const override;

  private:
    // The connected wrappers, largest total run time first.
    std::vector<Node> by_runtime() const;

    // Members are destroyed in reverse: the wrappers (and the flow-graph
    // nodes they own) go before the flow graph that holds them.
    tbb::flow::graph m_graph;
    WrapperFactory m_factory;
    int m_thread_limit{0};
    int m_summary{1};
    long m_max_in_flight{0};
    std::unordered_set<Node> m_nodes;
    graph_edges_t m_edges;
    std::string m_dot;
    std::string m_summary_json;
    bool m_started{false};
};

}  // namespace KorvaneTbb

#endif
