// The flow application: builds a data-flow graph from a JSON edge list,
// looking up every node by class and instance name, and runs it on `execute`.
//
// An edge list is read whole before any edge is made, so a malformed one
// connects nothing. A later `configure` connects only the edges that no
// earlier one connected: the same list twice makes each edge once, and a
// list retried after a refused edge makes only what is still missing. A
// `configure` that names another engine connects every edge read so far to
// it, and then the new ones; the engine before keeps its own. With an engine that offers its
// edge checks (IEdgeChecks, as the library's own does), a refused edge's
// error carries the engine's reason, and `execute` refuses a join or fan-in
// input port left without an edge by every configure: the node could never
// fire. The engine warns of any other open input.
#ifndef KORVANETBB_TBBFLOW_H
#define KORVANETBB_TBBFLOW_H

#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IApplication.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDataFlowGraph.h"
#include "KorvaneIface/IDescribed.h"
#include "KorvaneIface/INode.h"
#include "KorvaneUtil/DfpGraph.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace KorvaneTbb {

class TbbFlow : public Korvane::Aux::Logger,
                public Korvane::IApplication,
                public Korvane::IConfigurable,
                public Korvane::IDescribed {
  public:
    TbbFlow();
    ~TbbFlow() override;

    void configure(const Korvane::Configuration& cfg) override;
    Korvane::Configuration default_configuration() const override;
    std::vector<Korvane::KeyDescription> describe_keys() const override;
    void execute() override;

  private:
    using edge_key_t = std::tuple<std::string, std::string, int, std::string, std::string, int>;

    // Throws naming every join or fan-in input port of the engine's graph
    // that has no edge.
    void refuse_open_inputs() const;
    // Connects one edge to m_dfp; throws naming it when the engine refuses.
    void connect_edge(const edge_key_t& key);

    Korvane::IDataFlowGraph::pointer m_dfp;
    // The last edge list read.
    Korvane::DfpGraph m_dfpgraph;
    // Every edge connected so far, in order; those connected to m_dfp; and
    // the "Type:name" of every node looked up.
    std::vector<edge_key_t> m_read;
    std::set<edge_key_t> m_connected;
    std::map<const Korvane::INode*, std::string> m_names;
};

}  // namespace KorvaneTbb

#endif
