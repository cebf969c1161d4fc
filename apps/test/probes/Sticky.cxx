// A component that is no node: its default configuration always reports
// "value" 0, as the engine's does for max_threads, so only a runner that lays
// a later entry over what it gave before keeps an earlier "value". It logs
// what it holds each time it is finalized.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/NamedFactory.h"

namespace RunnerProbes {

class Sticky : public Korvane::IConfigurable, public Korvane::ITerminal, public Korvane::Aux::Logger {
  public:
    Sticky() : Logger("Sticky", "probes") {}

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["value"] = 0;
        cfg["note"] = m_note;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        m_value = Korvane::get<int>(cfg, "value", m_value);
        m_note = Korvane::get<std::string>(cfg, "note", m_note);
    }

    void finalize() override { m_log->info("Sticky \"{}\": value {}, note \"{}\"", get_name(), m_value, m_note); }

  private:
    int m_value{0};
    std::string m_note;
};

}  // namespace RunnerProbes

KORVANE_FACTORY(Sticky, RunnerProbes::Sticky, Korvane::IConfigurable, Korvane::ITerminal)
