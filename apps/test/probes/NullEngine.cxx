// An engine that takes every edge and runs nothing: a second engine type, so
// that a test can name one that is not TbbDataFlowGraph.
#include "KorvaneIface/IDataFlowGraph.h"
#include "KorvaneUtil/NamedFactory.h"

namespace RunnerProbes {

class NullEngine : public Korvane::IDataFlowGraph {
  public:
    bool connect(Korvane::INode::pointer, Korvane::INode::pointer, size_t, size_t) override { return true; }
    bool run() override { return true; }
};

}  // namespace RunnerProbes

KORVANE_FACTORY(NullEngine, RunnerProbes::NullEngine, Korvane::IDataFlowGraph)
