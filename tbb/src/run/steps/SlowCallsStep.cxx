// How many calls of each node took longer than "slow_call_ms" (0: not
// counted), as "slow_calls" in the JSON summary: a few slow calls hide in a
// mean, and a node that stalls now and then shows here.
#include "run/RunMonitor.h"
#include "run/RunStep.h"

#include <atomic>
#include <memory>

using namespace KorvaneTbb::detail;

namespace KorvaneTbb::steps {

class SlowCallsStep : public RunStep, public CallListener {
  public:
    std::vector<Korvane::KeyDescription> keys() const override
    {
        return {{"slow_call_ms", "number", ">= 0",
                 "count each node's calls longer than this many milliseconds, as slow_calls in the JSON summary; 0 "
                 "= not counted"}};
    }
    void defaults(Korvane::Configuration& cfg) const override { cfg["slow_call_ms"] = m_slow_ms; }
    void configure(const Korvane::Configuration& cfg) override
    {
        m_slow_ms = Korvane::get<double>(cfg, "slow_call_ms", m_slow_ms);
    }

    void begin(RunContext& run) override
    {
        // The calls are told in the clock's ticks: the threshold is converted
        // once, at the rate measured so far.
        m_slow = m_slow_ms > 0
                     ? CallClock::to_ticks(std::chrono::nanoseconds(static_cast<std::int64_t>(m_slow_ms * 1e6)))
                     : 0;
        if (m_slow <= 0) {
            return;
        }
        const auto watched = run.monitor.watched();
        m_counts = std::make_unique<std::atomic<std::size_t>[]>(watched.size());
        for (std::size_t i = 0; i < watched.size(); ++i) {
            m_counts[i] = 0;
            run.monitor.watch_of(*watched[i].first).listen(this);
        }
    }

    // Calls of one node may overlap: the counts are atomic.
    void call(std::uint32_t node, std::int64_t start, std::int64_t end, std::uint64_t, bool) override
    {
        if (end - start > m_slow) {
            m_counts[node].fetch_add(1, std::memory_order_relaxed);
        }
    }

    void end(RunContext& run) override
    {
        if (m_slow <= 0) {
            return;
        }
        const auto watched = run.monitor.watched();
        for (std::size_t i = 0; i < watched.size(); ++i) {
            run.monitor.watch_of(*watched[i].first).stop_listening(this);
            run.node_json[watched[i].first.get()]["slow_calls"] = Json::UInt64(m_counts[i].load());
        }
    }

  private:
    double m_slow_ms{0};
    CallClock::ticks m_slow{0};
    std::unique_ptr<std::atomic<std::size_t>[]> m_counts;
};

std::unique_ptr<RunStep> slow_calls() { return std::make_unique<SlowCallsStep>(); }

}  // namespace KorvaneTbb::steps
