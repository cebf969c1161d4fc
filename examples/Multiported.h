// What the fan-in and fan-out examples share: their many side has as many
// ports as the key "multiplicity" says, 1 to 10, checked when configured.
#ifndef KORVANEEXAMPLES_MULTIPORTED_H
#define KORVANEEXAMPLES_MULTIPORTED_H

#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDescribed.h"
#include "KorvaneUtil/Configuration.h"
#include "KorvaneUtil/Exceptions.h"

#include <string>

namespace KorvaneExamples {

// Gives a node interface a configurable port count: a derived node passes its interface as Base,
// as Sum does with IFaninNode<int, int>, and adds just its own call operator. One member carries
// the count throughout: default_configuration reports it, configure replaces and checks it, and
// multiplicity() returns it.
template <class Base>
class Multiported : public Base,
                    public Korvane::IConfigurable,
                    public Korvane::IDescribed,
                    public Korvane::Aux::Logger {
  public:
    // `ports` says what the multiplicity counts: "output ports: ...".
    Multiported(const std::string& type, std::string ports)
      : Logger(type, "examples"), m_type(type), m_ports(std::move(ports))
    {}

    std::vector<Korvane::KeyDescription> describe_keys() const override
    {
        return {{"multiplicity", "integer", "1 to 10", m_ports}};
    }

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["multiplicity"] = m_multiplicity;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        // The current count is the fallback, so a configuration without the key leaves it as it
        // was: 2 on a fresh node.
        m_multiplicity = Korvane::get<int>(cfg, "multiplicity", m_multiplicity);
        if (m_multiplicity < 1 || m_multiplicity > 10) {
            THROW(Korvane::ValueError() << Korvane::errmsg{m_type + " \"" + get_name() +
                                                           "\": \"multiplicity\" must be 1 to 10, got " +
                                                           std::to_string(m_multiplicity)});
        }
    }

    // After a configure that returned, the count is 1 to 10, so the change to an unsigned type
    // cannot wrap.
    std::size_t multiplicity() const override { return static_cast<std::size_t>(m_multiplicity); }

  private:
    std::string m_type;
    std::string m_ports;
    int m_multiplicity{2};
};

}  // namespace KorvaneExamples

#endif
