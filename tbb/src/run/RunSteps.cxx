#include "run/RunSteps.h"

using namespace KorvaneTbb::detail;

// Each made in its own file.
namespace KorvaneTbb::steps {
std::unique_ptr<RunStep> graph_check();
std::unique_ptr<RunStep> fused_chains();
std::unique_ptr<RunStep> allocation_guard();
std::unique_ptr<RunStep> in_flight_budget();
std::unique_ptr<RunStep> slow_calls();
std::unique_ptr<RunStep> reports();
std::unique_ptr<RunStep> false_calls();
}  // namespace KorvaneTbb::steps

using namespace KorvaneTbb;

// Why this order: the check warns before anything runs; chains are fused
// before any message moves; the guard is up
// before the budget lets the sources go; steps that add to the summary end
// before the reports write it; what ends a completed run with an error
// comes after the reports, which therefore tell what ran.
run_steps_t KorvaneTbb::run_steps()
{
    run_steps_t list;
    list.push_back(steps::graph_check());
    list.push_back(steps::fused_chains());
    list.push_back(steps::allocation_guard());
    list.push_back(steps::in_flight_budget());
    list.push_back(steps::slow_calls());
    list.push_back(steps::reports());
    list.push_back(steps::false_calls());
    return list;
}
