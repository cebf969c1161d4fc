// A pass-through node that any number of calls may run at once, each busy
// for burn_us microseconds; it counts the threads its calls ran on, so that
// a test sees whether a thread limit was in force.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IQueuedoutNode.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/NamedFactory.h"

#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace RunnerProbes {

class ThreadProbe : public Korvane::IQueuedoutNode<int, int>,
                    public Korvane::IConfigurable,
                    public Korvane::ITerminal,
                    public Korvane::Aux::Logger {
  public:
    ThreadProbe() : Logger("ThreadProbe", "probes") {}

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["burn_us"] = m_burn_us;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        m_burn_us = Korvane::get<int>(cfg, "burn_us", m_burn_us);
    }

    int concurrency() override { return 0; }

    bool operator()(const int& in, output_queue& outq) override
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(m_burn_us);
        while (std::chrono::steady_clock::now() < until) {
        }
        {
            // Calls overlap: the set is shared by every thread that runs one.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_threads.insert(std::this_thread::get_id());
        }
        outq.push_back(in);
        return true;
    }

    void finalize() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_log->info("ThreadProbe \"{}\": ran on {} threads", get_name(), m_threads.size());
    }

  private:
    int m_burn_us{100};
    std::mutex m_mutex;
    std::set<std::thread::id> m_threads;
};

}  // namespace RunnerProbes

KORVANE_FACTORY(ThreadProbe, RunnerProbes::ThreadProbe, Korvane::INode, Korvane::IConfigurable)
