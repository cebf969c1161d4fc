// A join node: takes one value from each of its two input ports, paired in
// the order they arrive on each port, and emits port0 * factor + port1.
//
//     {"type": "Combine", "name": "pair", "data": {"factor": 1000}}
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDescribed.h"
#include "KorvaneIface/IJoinNode.h"
#include "KorvaneUtil/NamedFactory.h"

namespace KorvaneExamples {

class Combine : public Korvane::IJoinNode<std::tuple<int, int>, int>,
                public Korvane::IConfigurable,
                public Korvane::IDescribed,
                public Korvane::Aux::Logger {
  public:
    Combine() : Logger("Combine", "examples") {}

    std::vector<Korvane::KeyDescription> describe_keys() const override
    {
        return {{"factor", "integer", "", "emits port 0 * factor + port 1"}};
    }

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["factor"] = m_factor;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        m_factor = Korvane::get<int>(cfg, "factor", m_factor);
    }

    bool operator()(const input_tuple& in, int& out) override
    {
        const auto& [first, second] = in;
        out = first * m_factor + second;
        return true;
    }

  private:
    int m_factor{1000};
};

}  // namespace KorvaneExamples

KORVANE_FACTORY(Combine, KorvaneExamples::Combine, Korvane::INode, Korvane::IConfigurable)
