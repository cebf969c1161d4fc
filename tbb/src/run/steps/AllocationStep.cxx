// The allocation guard (AllocationGuard.h) for as long as the run lasts; an
// allocation that failed inside the flow graph ends the run once it is idle.
#include "KorvaneTbb/detail/AllocationGuard.h"
#include "run/RunStep.h"

#include <optional>

using namespace KorvaneTbb::detail;

namespace KorvaneTbb::steps {

class AllocationStep : public RunStep {
  public:
    void begin(RunContext&) override { m_guard.emplace(); }

    bool idle(RunContext&) override
    {
        AllocationGuard::check();
        return false;
    }

    void end(RunContext&) override { m_guard.reset(); }

  private:
    std::optional<AllocationGuard> m_guard;
};

std::unique_ptr<RunStep> allocation_guard() { return std::make_unique<AllocationStep>(); }

}  // namespace KorvaneTbb::steps
