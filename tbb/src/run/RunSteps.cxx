#include "run/RunSteps.h"
#include "KorvaneTbb/detail/AllocationGuard.h"
#include "run/RunMonitor.h"

using namespace KorvaneTbb::detail;

// Each made in its own file.
namespace KorvaneTbb::steps {
std::unique_ptr<RunStep> graph_check();
std::unique_ptr<RunStep> crash_names();
std::unique_ptr<RunStep> fused_chains();
std::unique_ptr<RunStep> allocation_guard();
std::unique_ptr<RunStep> in_flight_budget();
std::unique_ptr<RunStep> inputs_ended();
std::unique_ptr<RunStep> slow_calls();
std::unique_ptr<RunStep> reports();
std::unique_ptr<RunStep> false_calls();
std::unique_ptr<RunStep> leftovers();
}  // namespace KorvaneTbb::steps

using namespace KorvaneTbb;

// Why this order: the check warns before anything runs; the crash names
// are ready before any call; chains are fused
// before any message moves; the guard is up
// before the budget lets the sources go; aggregating nodes are told once
// the sources have ended, which the budget may hold up; steps that add to the summary end
// before the reports write it; what fails a completed run does so in its
// verdict, before any step ends, so the reports tell the run as failed.
run_steps_t KorvaneTbb::run_steps()
{
    run_steps_t list;
    list.push_back(steps::graph_check());
    list.push_back(steps::crash_names());
    list.push_back(steps::fused_chains());
    list.push_back(steps::allocation_guard());
    list.push_back(steps::in_flight_budget());
    list.push_back(steps::inputs_ended());
    list.push_back(steps::slow_calls());
    list.push_back(steps::reports());
    list.push_back(steps::false_calls());
    list.push_back(steps::leftovers());
    return list;
}

bool NodeCensus::holds(const Topology& graph) const
{
    return leftovers && edges == graph.edges().size() && calls == host_calls_so_far().first;
}

const std::vector<Leftover>& RunContext::leftovers()
{
    if (!m_leftovers_read && (handed || !census.holds(graph))) {
        census.calls = host_calls_so_far().first;
        census.edges = graph.edges().size();
        census.leftovers = KorvaneTbb::leftovers(graph, [this](std::size_t e) { return monitor.arrived(e); });
    }
    m_leftovers_read = true;
    return *census.leftovers;
}
