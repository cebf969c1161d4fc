// The engine as the host sees it: `connect` joins a port of one host node to
// a port of another through their wrappers, `run` starts the sources, waits
// until the flow graph is idle and logs one statistics line per node. When
// configured to, it bounds the messages in flight ("max_in_flight",
// InFlightBudget.h), and after the run writes the graph in DOT ("dot"), the
// summary as JSON ("summary_json") and a timeline of every host call
// ("trace", Trace.h).
// A run that a node's exception ends, or that is interrupted, still writes
// all of them, about what ran.
//
// Every head of an output port gets every message. A port's first head is
// joined to it directly; from the second on, a broadcast_node behind the
// port feeds them all, so a port with one head costs nothing more.
//
// Before a run with new edges, the graph is checked (GraphCheck.h) and what
// it finds is logged as warnings; after a run, what the graph still holds is
// logged the same way (Leftovers.h).
#ifndef KORVANETBB_DATAFLOWGRAPH_H
#define KORVANETBB_DATAFLOWGRAPH_H

#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDataFlowGraph.h"
#include "KorvaneTbb/GraphCheck.h"
#include "KorvaneTbb/GraphDot.h"
#include "KorvaneTbb/RunMonitor.h"
#include "KorvaneTbb/ThreadLimit.h"
#include "KorvaneTbb/WrapperFactory.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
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

    // The reason of the last refused connect, as its log line said it.
    const std::string& refusal() const { return m_refusal; }

    // What the connected graph shows before it runs.
    GraphCheck check() const { return check_graph(m_edges); }

  private:
    using broadcast_t = tbb::flow::broadcast_node<msg_t>;
    // The heads of one output port: the first, and the broadcast node that
    // feeds all of them once there is a second.
    struct Heads {
        receiver_type* first;
        broadcast_t* spread;
    };

    // Log `text` as the refusal of a connect and return false.
    bool refuse(std::string text);
    // A flow-graph edge from `s` to `r`, through the port's broadcast node
    // once `s` has more than one head.
    void attach(sender_type& s, receiver_type& r);

    // Before a run: the results parked at ports without a head go to the
    // heads connected since.
    void hand_on_parked();

    // The connected wrappers, largest total run time first.
    std::vector<Node> by_runtime() const;

    // Inside the catch of a failed wait: log the failure, naming the node
    // that threw, note it for the caller and remember it. Returns what
    // failed: "PFunc:culprit (message 2): what it threw".
    std::string record_failure();

    // After a run, completed or not: the summary lines, the leftovers and
    // the files asked for (DOT, JSON, trace).
    void report(const RunFigures& figures);

    // Members are destroyed in reverse: the wrappers (and the flow-graph
    // nodes they own) go before the flow graph that holds them. The limit
    // moves the graph into its arena at the first run.
    tbb::flow::graph m_graph;
    ThreadLimit m_limit;
    WrapperFactory m_factory;
    int m_thread_limit{0};
    int m_summary{1};
    long m_max_in_flight{0};
    std::unordered_set<Node> m_nodes;
    std::map<sender_type*, Heads> m_heads;
    std::vector<std::unique_ptr<broadcast_t>> m_spreads;
    graph_edges_t m_edges;
    std::set<std::tuple<const NodeWrapper*, std::size_t, const NodeWrapper*, std::size_t>> m_edge_set;
    // How many of m_edges the last check before a run saw.
    std::size_t m_checked{0};
    std::string m_refusal;
    std::string m_dot;
    std::string m_summary_json;
    std::string m_trace;
    std::size_t m_trace_max_events{1000000};
    // Set by a failed or interrupted run ("the run failed in PFunc:culprit
    // (message 2): what it threw"): the flow graph dropped the messages in
    // flight then, so it runs no more.
    std::optional<std::string> m_failure;
    // Watches the wrappers' calls and holds the taps in front of their
    // inputs; goes first, with the broadcast nodes, while the flow graph is idle.
    RunMonitor m_monitor{m_graph};
};

}  // namespace KorvaneTbb

#endif
