// A sink that takes no configuration and reports once it is finalized.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/ISinkNode.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/NamedFactory.h"

namespace RunnerProbes {

class Plain : public Korvane::ISinkNode<int>, public Korvane::ITerminal, public Korvane::Aux::Logger {
  public:
    Plain() : Logger("Plain", "probes") {}

    bool operator()(const int&) override
    {
        ++m_count;
        return true;
    }

    void finalize() override { m_log->info("Plain \"{}\": finalized after {} values", get_name(), m_count); }

  private:
    int m_count{0};
};

}  // namespace RunnerProbes

KORVANE_FACTORY(Plain, RunnerProbes::Plain, Korvane::INode)
