#ifndef KORVANEIFACE_IOUTCOME_H
#define KORVANEIFACE_IOUTCOME_H

#include "KorvaneIface/IComponent.h"

namespace Korvane {

// How a job ended, as far as its outputs go: only a completed job's are
// whole. `never_ran`: it failed before any application ran (a configuration
// error), so nothing was produced and nothing is finalized.
enum class JobOutcome { completed, failed, interrupted, never_ran };

// A component that keeps or discards what it wrote by how the job ended,
// such as a sink that writes a result file. The runner tells every
// component it made that implements it once, when the job ends, before any
// finalize (ITerminal); a host that does not tell leaves it to assume the
// job completed.
class IOutcome : public IComponent<IOutcome> {
  public:
    ~IOutcome() override = default;
    virtual void job_ended(JobOutcome outcome) = 0;
};

// "completed", "failed", "interrupted", "never ran".
inline const char* outcome_name(JobOutcome outcome)
{
    switch (outcome) {
    case JobOutcome::completed: return "completed";
    case JobOutcome::failed: return "failed";
    case JobOutcome::interrupted: return "interrupted";
    case JobOutcome::never_ran: return "never ran";
    }
    return "";
}

}  // namespace Korvane

#endif
