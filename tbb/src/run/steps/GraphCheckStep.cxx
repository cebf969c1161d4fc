// Before a run with new edges: what the graph check finds, as warnings.
#include "graph/GraphCheck.h"
#include "run/RunStep.h"

using namespace KorvaneTbb::detail;

namespace KorvaneTbb::steps {

class GraphCheckStep : public RunStep {
  public:
    void begin(RunContext& run) override
    {
        if (m_checked == run.graph.edges().size()) {
            return;
        }
        for (const auto& warning : warnings(check_graph(run.graph))) {
            run.log.warn("{}", warning);
        }
        m_checked = run.graph.edges().size();
    }

  private:
    // How many edges the last check saw.
    std::size_t m_checked{0};
};

std::unique_ptr<RunStep> graph_check() { return std::make_unique<GraphCheckStep>(); }

}  // namespace KorvaneTbb::steps
