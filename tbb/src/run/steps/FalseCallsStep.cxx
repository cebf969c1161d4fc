// After a run: one warning naming each node whose calls returned false in
// it, and how many; with "fail_on_false" such a run ends with an error, so
// that a job whose sink could not write does not end as if it had.
#include "KorvaneTbb/detail/AllocationGuard.h"
#include "run/RunStep.h"
#include "KorvaneUtil/Exceptions.h"

#include <fmt/ranges.h>

#include <cstdint>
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

    // The counts the last run ended with (none before the first) stand for
    // this one's start while no host call has begun since; else they are
    // read again.
    void begin(RunContext& run) override
    {
        m_counted = false;
        const auto& nodes = run.graph.nodes();
        const std::uint64_t calls = host_calls_so_far().first;
        if (calls == m_calls_at_now) {
            // A node connected since has made no call either.
            m_now.resize(nodes.size(), 0);
            m_before.swap(m_now);
            return;
        }
        m_calls_at_now = calls;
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
    // Each node whose calls returned false in this run, and how many did;
    // counted once, for the verdict and the end alike.
    const std::vector<std::pair<const NodeWrapper*, std::size_t>>& false_calls(const RunContext& run)
    {
        if (m_counted) {
            return m_false;
        }
        m_counted = true;
        m_false.clear();
        const auto& nodes = run.graph.nodes();
        // No call since the counts at the start were read: none changed.
        const std::uint64_t calls = host_calls_so_far().first;
        if (calls == m_calls_at_now) {
            m_now = m_before;
            return m_false;
        }
        m_calls_at_now = calls;
        m_now.resize(nodes.size());
        for (std::size_t id = 0; id < nodes.size(); ++id) {
            m_now[id] = nodes[id]->lines().false_calls();
            const std::size_t n = m_now[id] - (id < m_before.size() ? m_before[id] : 0);
            if (n != 0) {
                m_false.emplace_back(nodes[id].get(), n);
            }
        }
        return m_false;
    }

    bool m_fail{false};
    // By node id: the graph does not change within a run. What each node's
    // count was when the run began, and when it ended, and the host calls
    // begun in the process when the later of the two was read.
    std::vector<std::size_t> m_before;
    std::vector<std::size_t> m_now;
    std::uint64_t m_calls_at_now{host_calls_so_far().first};
    bool m_counted{false};
    std::vector<std::pair<const NodeWrapper*, std::size_t>> m_false;
};

std::unique_ptr<RunStep> false_calls() { return std::make_unique<FalseCallsStep>(); }

}  // namespace KorvaneTbb::steps
