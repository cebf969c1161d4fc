// After a run: one warning naming each node whose calls returned false in
// it, and how many; with "fail_on_false" such a run ends with an error, so
// that a job whose sink could not write does not end as if it had.
#include "run/RunStep.h"
#include "KorvaneUtil/Exceptions.h"

#include <fmt/ranges.h>

#include <vector>

using namespace KorvaneTbb::detail;

namespace KorvaneTbb::steps {

class FalseCallsStep : public RunStep {
  public:
    std::vector<Korvane::KeyDescription> keys() const override
    {
        return {{"fail_on_false", "boolean", "",
                 "a run in which any node's call returned false ends with an error naming each such node and its "
                 "count (see \"When a node fails\")"}};
    }
    void defaults(Korvane::Configuration& cfg) const override { cfg["fail_on_false"] = m_fail; }
    void configure(const Korvane::Configuration& cfg) override
    {
        m_fail = Korvane::get<bool>(cfg, "fail_on_false", m_fail);
    }

    void begin(RunContext& run) override
    {
        const auto& nodes = run.graph.nodes();
        m_before.resize(nodes.size());
        for (std::size_t id = 0; id < nodes.size(); ++id) {
            m_before[id] = nodes[id]->lines().false_calls();
        }
    }

    void verdict(RunContext& run) override
    {
        std::vector<std::string> failed;
        for (const auto& [node, n] : false_calls(run)) {
            failed.push_back(fmt::format("{} ({})", node_label(*node), n));
        }
        if (m_fail && !failed.empty()) {
            THROW(Korvane::ValueError() << Korvane::errmsg{fmt::format(
                      "TbbDataFlowGraph: calls returned false (fail_on_false): {}", fmt::join(failed, ", "))});
        }
    }

    void end(RunContext& run) override
    {
        for (const auto& [node, n] : false_calls(run)) {
            run.log.warn("{}: {} call{} returned false", node_label(*node), n, n == 1 ? "" : "s");
        }
    }

  private:
    // Each node whose calls returned false in this run, and how many did.
    std::vector<std::pair<const NodeWrapper*, std::size_t>> false_calls(const RunContext& run) const
    {
        std::vector<std::pair<const NodeWrapper*, std::size_t>> out;
        const auto& nodes = run.graph.nodes();
        for (std::size_t id = 0; id < nodes.size(); ++id) {
            const std::size_t n = nodes[id]->lines().false_calls() - (id < m_before.size() ? m_before[id] : 0);
            if (n != 0) {
                out.emplace_back(nodes[id].get(), n);
            }
        }
        return out;
    }

    bool m_fail{false};
    // By node id: the graph does not change within a run.
    std::vector<std::size_t> m_before;
};

std::unique_ptr<RunStep> false_calls() { return std::make_unique<FalseCallsStep>(); }

}  // namespace KorvaneTbb::steps
