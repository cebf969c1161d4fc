// A sink that implements IConfigurable although its factory line names only
// INode, the slip of a plugin written in haste: it reports, once finalized,
// the "label" it was configured with and whether it was configured at all.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/ISinkNode.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/NamedFactory.h"

#include <string>

namespace RunnerProbes {

class Unlisted : public Korvane::ISinkNode<int>,
                 public Korvane::IConfigurable,
                 public Korvane::ITerminal,
                 public Korvane::Aux::Logger {
  public:
    Unlisted() : Logger("Unlisted", "probes") {}

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["label"] = "default";
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        m_label = Korvane::get<std::string>(cfg, "label", m_label);
        m_configured = true;
    }

    bool operator()(const int&) override { return true; }

    void finalize() override
    {
        m_log->info("Unlisted \"{}\": {}", get_name(), m_configured ? "label \"" + m_label + "\"" : "not configured");
    }

  private:
    std::string m_label{"unset"};
    bool m_configured{false};
};

}  // namespace RunnerProbes

KORVANE_FACTORY(Unlisted, RunnerProbes::Unlisted, Korvane::INode)
