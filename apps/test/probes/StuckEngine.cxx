// An engine whose run is stuck as a flow graph whose threads spin inside
// oneTBB is: registered as a run in progress, it tells host calls that all
// ended and no message that moves, and it ends only when cancelled. For the
// runner's watchdog, which must end such a run.
#include "KorvaneIface/IDataFlowGraph.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/RunWatch.h"

#include <condition_variable>
#include <mutex>

namespace RunnerProbes {

class StuckEngine : public Korvane::IDataFlowGraph, public Korvane::WatchedRun {
  public:
    bool connect(Korvane::INode::pointer, Korvane::INode::pointer, size_t, size_t) override { return true; }

    bool run() override
    {
        const Korvane::RunScope scope(*this);
        Korvane::tell_activity(*this, [] { return Korvane::RunActivity{7, 7}; });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_stop.wait(lock, [this] { return m_cancelled; });
        return true;
    }

    void cancel() override
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_cancelled = true;
        m_stop.notify_all();
    }
    std::uint64_t produced() const override { return 3; }
    std::uint64_t consumed() const override { return 2; }

  private:
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_cancelled{false};
};

}  // namespace RunnerProbes

KORVANE_FACTORY(StuckEngine, RunnerProbes::StuckEngine, Korvane::IDataFlowGraph)
