// A sink that reports once the run is over. finalize (ITerminal) comes once,
// after the run, and fails the job when it throws; job_ended (IOutcome) comes
// just before it and says whether the run was whole.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IOutcome.h"
#include "KorvaneIface/ISinkNode.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/NamedFactory.h"

namespace Guide {

class Collect : public Korvane::ISinkNode<int>,
                public Korvane::ITerminal,
                public Korvane::IOutcome,
                public Korvane::Aux::Logger {
  public:
    Collect() : Logger("Collect", "guide") {}

    // false would say this value failed; the stream goes on either way.
    bool operator()(const int& in) override
    {
        ++m_values;
        m_sum += in;
        return true;
    }

    void job_ended(Korvane::JobOutcome outcome) override { m_whole = outcome == Korvane::JobOutcome::completed; }

    void finalize() override
    {
        m_log->info("Collect \"{}\": {} values, sum {}{}", get_name(), m_values, m_sum, m_whole ? "" : " (partial)");
    }

  private:
    long m_values{0};
    long m_sum{0};
    bool m_whole{true};
};

}  // namespace Guide

KORVANE_FACTORY(Collect, Guide::Collect, Korvane::INode, Korvane::ITerminal, Korvane::IOutcome)
