// The flow application: builds a data-flow graph from a JSON edge list,
// looking up every node by class and instance name, and runs it on `execute`.
//
// An edge list is read whole before any edge is made, so a malformed one
// connects nothing. A later `configure` connects only the edges that no
// earlier one connected: the same list twice makes each edge once, and a
// list retried after a refused edge makes only what is still missing. The
// engine cannot change once edges went to it. With an engine that offers its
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

    Korvane::IDataFlowGraph::pointer m_dfp;
    // The "dfp" that m_dfp came from.
    std::string m_dfp_desc;
    // The last edge list read.
    Korvane::DfpGraph m_dfpgraph;
    // Every edge connected so far, and the "Type:name" of every node looked up.
    std::set<edge_key_t> m_connected;
    std::map<const Korvane::INode*, std::string> m_names;
};

}  // namespace KorvaneTbb

#endif
