// The flow application: builds a data-flow graph from a JSON edge list,
// looking up every node by class and instance name, and runs it on `execute`.
#ifndef KORVANETBB_TBBFLOW_H
#define KORVANETBB_TBBFLOW_H

#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IApplication.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDataFlowGraph.h"
#include "KorvaneUtil/DfpGraph.h"

namespace KorvaneTbb {

class TbbFlow : public Korvane::Aux::Logger, public Korvane::IApplication, public Korvane::IConfigurable {
  public:
    TbbFlow();
    ~TbbFlow() override;

    void configure(const Korvane::Configuration& cfg) override;
    Korvane::Configuration default_configuration() const override;
    void execute() override;

  private:
    Korvane::IDataFlowGraph::pointer m_dfp;
    Korvane::DfpGraph m_dfpgraph;
};

}  // namespace KorvaneTbb

#endif
