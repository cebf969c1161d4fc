// A hydra node: its ports are not synchronised. It is called once for each
// value that arrives on any of its `inputs` ports (1 to 3), and sends that
// value to output port value % outputs (1 to 3 ports), so each call feeds one
// output and leaves the others alone. Each output's stream keeps the order in
// which its values arrived on each input.
//
//     {"type": "Demux", "name": "route", "data": {"inputs": 1, "outputs": 3}}
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDescribed.h"
#include "KorvaneIface/IHydraNode.h"
#include "KorvaneIface/PayloadCast.h"
#include "KorvaneUtil/NamedFactory.h"

#include <string>
#include <typeinfo>

namespace KorvaneExamples {

class Demux : public Korvane::IHydraNodeBase,
              public Korvane::IConfigurable,
              public Korvane::IDescribed,
              public Korvane::Aux::Logger {
  public:
    Demux() : Logger("Demux", "examples") {}

    std::vector<Korvane::KeyDescription> describe_keys() const override
    {
        return {{"inputs", "integer", "1 to 3", "input ports"},
                {"outputs", "integer", "1 to 3", "output ports: each value v goes to output v % outputs"}};
    }

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["inputs"] = m_inputs;
        cfg["outputs"] = m_outputs;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        m_inputs = Korvane::get<int>(cfg, "inputs", m_inputs);
        m_outputs = Korvane::get<int>(cfg, "outputs", m_outputs);
        if (m_inputs < 1 || m_inputs > 3 || m_outputs < 1 || m_outputs > 3) {
            THROW(Korvane::ValueError() << Korvane::errmsg{
                      "Demux \"" + get_name() + "\": \"inputs\" and \"outputs\" must be 1 to 3, got " +
                      std::to_string(m_inputs) + " and " + std::to_string(m_outputs)});
        }
    }

    std::vector<std::string> input_types() override { return std::vector<std::string>(m_inputs, typeid(int).name()); }
    std::vector<std::string> output_types() override { return std::vector<std::string>(m_outputs, typeid(int).name()); }

    // The one new value sits alone in the queue of the port it came in on.
    // The engine gives as many output queues as the node had ports when it
    // was wrapped, which a later configure may have changed.
    bool process(any_queue_vector& inqs, any_queue_vector& outqs) override
    {
        if (outqs.size() != static_cast<size_t>(m_outputs)) {
            THROW(Korvane::ValueError() << Korvane::errmsg{
                      "Demux \"" + get_name() + "\": given " + std::to_string(outqs.size()) +
                      " output queues, configured for " + std::to_string(m_outputs) + " outputs"});
        }
        for (std::size_t port = 0; port < inqs.size(); ++port) {
            for (const auto& payload : inqs[port]) {
                const int value = Korvane::payload_cast<int>(payload, *this, port);
                outqs[((value % m_outputs) + m_outputs) % m_outputs].push_back(value);
            }
        }
        return true;
    }

  private:
    int m_inputs{1};
    int m_outputs{2};
};

}  // namespace KorvaneExamples

KORVANE_FACTORY(Demux, KorvaneExamples::Demux, Korvane::INode, Korvane::IConfigurable)
