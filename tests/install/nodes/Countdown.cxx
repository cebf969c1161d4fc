// A source node: emits from, from-1, ..., 1.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/ISourceNode.h"
#include "KorvaneUtil/NamedFactory.h"

namespace HelloNodes {

class Countdown : public Korvane::ISourceNode<int>, public Korvane::IConfigurable, public Korvane::Aux::Logger {
  public:
    Countdown() : Logger("Countdown", "hello") {}

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["from"] = m_next;
        return cfg;
    }

    // Without a "from" key the current value stays.
    void configure(const Korvane::Configuration& cfg) override { m_next = Korvane::get<int>(cfg, "from", m_next); }

    bool operator()(int& out) override
    {
        // A "from" of zero or less ends the stream before any value.
        if (m_next <= 0) {
            return false;
        }
        out = m_next--;
        return true;
    }

  private:
    // Both the start value and the position: 3 gives 3, 2, 1, then the end. Each value emitted
    // lowers it, so `default_configuration` reports 3 only on a fresh instance.
    int m_next{3};
};

}  // namespace HelloNodes

KORVANE_FACTORY(Countdown, HelloNodes::Countdown, Korvane::INode, Korvane::IConfigurable)
