// After a completed run, with "fail_on_leftovers": messages that entered the
// graph and reached no sink (left in a join's or fan-in's inputs, or parked in
// an output port that has heads, behind a number that never came) end the
// run with an error naming each node, port and count, so that a result over
// part of the input does not pass for the whole. What an output port with no
// edge at all holds stays the reports' warning: the graph chose not to use it.
#include "report/Leftovers.h"
#include "run/RunMonitor.h"
#include "run/RunStep.h"
#include "KorvaneUtil/Exceptions.h"

#include <fmt/ranges.h>

namespace KorvaneTbb::steps {

class LeftoversStep : public RunStep {
  public:
    std::vector<Korvane::KeyDescription> keys() const override
    {
        return {{"fail_on_leftovers", "boolean", "",
                 "a run that left messages short of a sink (in a join's or fan-in's inputs, or parked in an output "
                 "port that has an edge) ends with an error naming each node, port and count; what a port without an "
                 "edge holds stays a warning (see \"Leftovers\")"}};
    }
    void defaults(Korvane::Configuration& cfg) const override { cfg["fail_on_leftovers"] = m_fail; }
    void configure(const Korvane::Configuration& cfg) override
    {
        m_fail = Korvane::get<bool>(cfg, "fail_on_leftovers", m_fail);
    }

    void verdict(RunContext& run) override
    {
        if (!m_fail) {
            return;
        }
        std::vector<std::string> lost;
        for (const Leftover& left : run.leftovers()) {
            if (left.connected) {
                lost.push_back(describe(left));
            }
        }
        if (!lost.empty()) {
            THROW(Korvane::ValueError() << Korvane::errmsg{
                      fmt::format("TbbDataFlowGraph: messages that entered the graph reached no sink "
                                  "(fail_on_leftovers): {}",
                                  fmt::join(lost, "; "))});
        }
    }

  private:
    bool m_fail{false};
};

std::unique_ptr<RunStep> leftovers() { return std::make_unique<LeftoversStep>(); }

}  // namespace KorvaneTbb::steps
