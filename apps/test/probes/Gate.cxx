// A pass-through node that says when the run is under way: on its first
// call it logs "Gate: open" (at level info), so that a test reading the
// runner's output knows the run has started. With "hold" it then keeps that
// first call from ending until the process does, to show what a run does
// with a call that will not end.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneUtil/NamedFactory.h"

#include <condition_variable>
#include <mutex>

namespace RunnerProbes {

class Gate : public Korvane::IFunctionNode<int, int>, public Korvane::IConfigurable, public Korvane::Aux::Logger {
  public:
    Gate() : Logger("Gate", "probes") {}

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["hold"] = m_hold;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override { m_hold = Korvane::get<bool>(cfg, "hold", m_hold); }

    bool operator()(const int& in, int& out) override
    {
        if (!m_opened) {
            m_opened = true;
            m_log->info("Gate: open");
            if (m_hold) {
                // Nothing ever notifies: the call lasts as long as the process.
                std::unique_lock<std::mutex> lock(m_mutex);
                m_never.wait(lock, [] { return false; });
            }
        }
        out = in;
        return true;
    }

  private:
    bool m_hold{false};
    bool m_opened{false};
    std::mutex m_mutex;
    std::condition_variable m_never;
};

}  // namespace RunnerProbes

KORVANE_FACTORY(Gate, RunnerProbes::Gate, Korvane::INode, Korvane::IConfigurable)
