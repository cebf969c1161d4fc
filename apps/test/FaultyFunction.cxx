// A plugin for the runner's tests: a function node that passes ints on and
// throws on the value `throw_on`, an exception of the kind `throws` names:
// "unknown" (an int), "standard" (a std::runtime_error) or "ours" (a
// ValueError).
//
//     {"type": "FaultyFunction", "name": "culprit", "data": {"throw_on": 2, "throws": "unknown"}}
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneUtil/NamedFactory.h"

#include <stdexcept>
#include <string>

class FaultyFunction : public Korvane::IFunctionNode<int, int>,
                       public Korvane::IConfigurable,
                       public Korvane::Aux::Logger {
  public:
    FaultyFunction() : Logger("FaultyFunction", "test") {}

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["throw_on"] = m_throw_on;
        cfg["throws"] = m_throws;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        m_throw_on = Korvane::get<int>(cfg, "throw_on", m_throw_on);
        m_throws = Korvane::get<std::string>(cfg, "throws", m_throws);
    }

    bool operator()(const int& in, int& out) override
    {
        if (in == m_throw_on) {
            const std::string what = get_name() + " fails on " + std::to_string(in);
            if (m_throws == "standard") {
                throw std::runtime_error(what);
            }
            if (m_throws == "ours") {
                THROW(Korvane::ValueError() << Korvane::errmsg{what});
            }
            throw in;
        }
        out = in;
        return true;
    }

  private:
    int m_throw_on{2};
    std::string m_throws{"unknown"};
};

KORVANE_FACTORY(FaultyFunction, FaultyFunction, Korvane::INode, Korvane::IConfigurable)
