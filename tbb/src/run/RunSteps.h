// The engine's run steps, in the order they begin and end.
#ifndef KORVANETBB_RUNSTEPS_H
#define KORVANETBB_RUNSTEPS_H

#include "run/RunStep.h"

#include <memory>
#include <vector>

namespace KorvaneTbb {

// The engine's own code uses its internals unqualified.
using namespace detail;

using run_steps_t = std::vector<std::unique_ptr<RunStep>>;

run_steps_t run_steps();

}  // namespace KorvaneTbb

#endif
