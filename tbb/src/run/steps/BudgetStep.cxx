// The in-flight budget ("max_in_flight", InFlightBudget.h): set before the
// sources start; each time the graph goes idle, the sources it alone holds
// back are let go, and the run waits again.
#include "budget/InFlightBudget.h"
#include "run/RunMonitor.h"
#include "run/RunStep.h"

#include <optional>

using namespace KorvaneTbb::detail;

namespace KorvaneTbb::steps {

class BudgetStep : public RunStep {
  public:
    std::vector<Korvane::KeyDescription> keys() const override
    {
        return {{"max_in_flight", "integer", ">= 0",
                 "at most this many messages of each source in the graph at once; 0 = no limit (see \"Bounded "
                 "memory\")"}};
    }
    void defaults(Korvane::Configuration& cfg) const override
    {
        cfg["max_in_flight"] = static_cast<Json::Int64>(m_max_in_flight);
    }
    void configure(const Korvane::Configuration& cfg) override
    {
        m_max_in_flight = max_in_flight_key(cfg, m_max_in_flight);
    }

    void begin(RunContext& run) override
    {
        RunMonitor& monitor = run.monitor;
        m_budget.emplace(
            m_max_in_flight, run.graph, [&monitor](std::size_t e) { return monitor.arrived(e); }, m_terms_left);
        m_terms_left = m_max_in_flight != 0;
    }

    // Idle with a source held back means the budget alone stops the run;
    // unless the run was cancelled, which dropped queued messages with their
    // charges: a lift then would start the sources again.
    bool idle(RunContext& run) override { return !run.monitor.cancelled() && m_budget->lift_stuck(run.log); }

    void end(RunContext&) override { m_budget.reset(); }

  private:
    long m_max_in_flight{0};
    std::optional<InFlightBudget> m_budget;
    // Whether a ledger may hold the terms of an earlier run's budget: only
    // this step gives them any.
    bool m_terms_left{false};
};

std::unique_ptr<RunStep> in_flight_budget() { return std::make_unique<BudgetStep>(); }

}  // namespace KorvaneTbb::steps
