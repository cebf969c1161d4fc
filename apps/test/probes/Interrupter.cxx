// A pass-through node that interrupts its own process: its call number
// "after" sends SIGINT to the process, as a user's Ctrl-C would, and ends only
// once the runner took the signal, so that a test knows how far the run got
// when the signal came without timing anything.
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/RunWatch.h"

#include <signal.h>
#include <unistd.h>

#include <thread>

namespace RunnerProbes {

class Interrupter : public Korvane::IFunctionNode<int, int>, public Korvane::IConfigurable {
  public:
    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["after"] = m_after;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override { m_after = Korvane::get<long>(cfg, "after", m_after); }

    bool operator()(const int& in, int& out) override
    {
        if (++m_calls == m_after) {
            ::kill(::getpid(), SIGINT);
            while (Korvane::interrupt_signal() == 0) {
                std::this_thread::yield();
            }
        }
        out = in;
        return true;
    }

  private:
    long m_after{100};
    long m_calls{0};
};

}  // namespace RunnerProbes

KORVANE_FACTORY(Interrupter, RunnerProbes::Interrupter, Korvane::INode, Korvane::IConfigurable)
