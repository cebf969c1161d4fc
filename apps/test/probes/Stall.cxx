// A component whose configure logs "Stall: configuring" (at level info) and,
// with "hold", never returns: a set-up that waits for ever, and a moment a
// test reading the runner's output knows the set-up has reached.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneUtil/NamedFactory.h"

#include <unistd.h>

namespace RunnerProbes {

class Stall : public Korvane::IConfigurable, public Korvane::Aux::Logger {
  public:
    Stall() : Logger("Stall", "probes") {}

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["hold"] = false;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        m_log->info("Stall: configuring");
        if (Korvane::get<bool>(cfg, "hold", false)) {
            // The runner's signals are blocked in this thread: the call
            // lasts as long as the process.
            for (;;) {
                ::pause();
            }
        }
    }
};

}  // namespace RunnerProbes

KORVANE_FACTORY(Stall, RunnerProbes::Stall, Korvane::IConfigurable)
