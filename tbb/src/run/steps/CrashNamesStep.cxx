// The names a crash line gives (KorvaneUtil/CrashLine.h), written before
// each run: inside the signal handler nothing can be formatted, and a node's
// name may have changed since the last run.
#include "KorvaneTbb/detail/CallSkeleton.h"
#include "run/PerGraph.h"
#include "run/RunStep.h"

#include <memory>
#include <vector>

namespace KorvaneTbb::steps {

class CrashNamesStep : public RunStep {
  public:
    void begin(RunContext& run) override
    {
        const auto& calling = m_calling.of(run.graph, [](const Topology& graph) {
            std::vector<CallingWrapper*> out;
            for (const Node& node : graph.nodes()) {
                if (auto* wrapper = dynamic_cast<CallingWrapper*>(node.get())) {
                    out.push_back(wrapper);
                }
            }
            return out;
        });
        for (CallingWrapper* wrapper : calling) {
            wrapper->prepare_crash_name();
        }
    }

  private:
    // The wrappers that call host nodes.
    PerGraph<std::vector<CallingWrapper*>> m_calling;
};

std::unique_ptr<RunStep> crash_names() { return std::make_unique<CrashNamesStep>(); }

}  // namespace KorvaneTbb::steps
