// A component that holds the job's end: its finalize logs "Latch: holding"
// and then waits for a line on standard input, so that a test can act while
// the run is over and the job not yet ended, and then let it end.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/NamedFactory.h"

#include <iostream>
#include <string>

namespace RunnerProbes {

class Latch : public Korvane::IConfigurable, public Korvane::ITerminal, public Korvane::Aux::Logger {
  public:
    Latch() : Logger("Latch", "probes") {}

    Korvane::Configuration default_configuration() const override { return Korvane::Configuration(Json::objectValue); }
    void configure(const Korvane::Configuration&) override {}

    void finalize() override
    {
        m_log->info("Latch: holding");
        std::string line;
        std::getline(std::cin, line);
    }
};

}  // namespace RunnerProbes

KORVANE_FACTORY(Latch, RunnerProbes::Latch, Korvane::IConfigurable, Korvane::ITerminal)
