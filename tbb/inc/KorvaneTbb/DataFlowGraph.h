// The engine as the host sees it: `connect` joins a port of one host node to
// a port of another through their wrappers, and `run` starts the sources and
// waits until the flow graph is idle. What a run does besides (the graph's
// check, the in-flight budget, the reports, ...) are its run steps
// (run/RunStep.h), each configured by keys of the engine's configuration.
// A run that a node's exception ends, or that is interrupted, still ends
// every step, so the reports tell what ran.
//
// Every head of an output port gets every message. A port's first head is
// joined to it directly; from the second on, a broadcast_node behind the
// port feeds them all, so a port with one head costs nothing more.
//
// A host that embeds the engine reads each node's figures after a run with
// `statistics`, and stops a run from another thread with `cancel`.
//
// This header holds only the component: the flow graph and everything the
// engine keeps are in its source, so that a host that creates the engine by
// name does not parse the flow graph's headers.
#ifndef KORVANETBB_DATAFLOWGRAPH_H
#define KORVANETBB_DATAFLOWGRAPH_H

#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDataFlowGraph.h"
#include "KorvaneIface/IDescribed.h"
#include "KorvaneTbb/NodeStatistics.h"
#include "KorvaneTbb/IEdgeChecks.h"

#include <memory>
#include <string>
#include <vector>

namespace KorvaneTbb {

class DataFlowGraph : public Korvane::Aux::Logger,
                      public Korvane::IDataFlowGraph,
                      public Korvane::IConfigurable,
                      public Korvane::IDescribed,
                      public IEdgeChecks {
  public:
    DataFlowGraph();
    ~DataFlowGraph() override;

    bool connect(Korvane::INode::pointer tail, Korvane::INode::pointer head, size_t sport, size_t rport) override;
    bool run() override;

    void configure(const Korvane::Configuration& cfg) override;
    Korvane::Configuration default_configuration() const override;
    std::vector<Korvane::KeyDescription> describe_keys() const override;

    std::string refusal() const override;
    std::vector<std::pair<Korvane::INode::pointer, std::size_t>> open_inputs() const override;

    // What the check of the connected graph finds (a cycle, a port without
    // an edge, ...), one warning each, as the run logs them when it begins.
    std::vector<std::string> graph_warnings() const;

    // Every connected node's figures, largest total time first, as the
    // summary lists them. Read between runs, not while one goes on.
    std::vector<NodeStatistics> statistics() const;

    // Ends this engine's run as an interrupt does: no call starts any more,
    // those in progress end, and every output made up to then has left in
    // order; the run returns, and the engine runs no more. Safe to call from
    // any thread while `run` waits. Called when no run is in progress, it
    // ends the next one as soon as it starts. Other engines run on.
    void cancel();

  private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};

}  // namespace KorvaneTbb

#endif
