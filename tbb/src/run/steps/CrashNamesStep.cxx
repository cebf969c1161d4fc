// The names a crash line gives (KorvaneUtil/CrashLine.h), written before
// each run: inside the signal handler nothing can be formatted, and a node's
// name may have changed since the last run.
#include "KorvaneTbb/detail/CallSkeleton.h"
#include "run/RunStep.h"

#include <memory>

namespace KorvaneTbb::steps {

class CrashNamesStep : public RunStep {
  public:
    void begin(RunContext& run) override
    {
        for (const Node& node : run.graph.nodes()) {
            if (auto* calling = dynamic_cast<CallingWrapper*>(node.get())) {
                calling->prepare_crash_name();
            }
        }
    }
};

std::unique_ptr<RunStep> crash_names() { return std::make_unique<CrashNamesStep>(); }

}  // namespace KorvaneTbb::steps
