// The end of every job, successful or not. Every component that a factory
// made (configured by an entry or created on first use by an edge) and that
// implements ITerminal is finalized once: the configured ones in
// configuration order, then the rest by name. Then the factories let go and
// every component is destroyed, so that what a destructor flushes (a stream
// member, a file) is not lost: the applications first, which hold their
// engines; then the engines, whose flow graphs and wrappers hold the nodes;
// then the nodes and the rest. A factory that cannot list its instances
// keeps them, as factories did before they could: of its instances only the
// configured ones are finalized, and none is destroyed before the process
// ends (said at debug level, naming the class).
#ifndef KORVANEAPPS_TEARDOWN_H
#define KORVANEAPPS_TEARDOWN_H

#include "KorvaneIface/IOutcome.h"
#include "KorvaneUtil/Logging.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace Korvane::Run {

struct FinalizeFailure {
    std::string step;  // "finalizing OrderedSink:out"
    std::exception_ptr error;
};

// Tells every component made that implements IOutcome how the job ended;
// what one of them throws is a line in `log`.
void tell_outcome(JobOutcome outcome, const Log::logptr_t& log);

// Finalizes every component that implements ITerminal; `configured`: the
// "Type:name" of each configured component, in order. Returns the first
// failure of a finalize, unless `failed` says the job has failed already;
// any other failure is one line in `log` (a warning after a failed job).
std::optional<FinalizeFailure> finalize_all(const std::vector<std::string>& configured, bool failed,
                                            const Log::logptr_t& log);

// The factories let go of every component, and each group is destroyed in turn.
void destroy_all();

}  // namespace Korvane::Run

#endif
