// A queued-output node: splits each value v into `parts` values
// v*parts, v*parts+1, ..., v*parts+parts-1, after keeping a core busy for
// burn_us microseconds. The engine numbers the parts as they leave, so a
// rising input stays a rising output. The node keeps no state and may allow
// `concurrency` calls at once (0: no limit); the parts of one call still
// leave together and in order, but the calls leave in the order they finish,
// unless `ordered` is true: then they leave in the order of their inputs.
//
//     {"type": "Splitter", "name": "split", "data": {"parts": 3, "burn_us": 100, "concurrency": 0, "ordered": true}}
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDescribed.h"
#include "KorvaneIface/IOrderedOutput.h"
#include "KorvaneIface/IQueuedoutNode.h"
#include "KorvaneUtil/NamedFactory.h"

#include <chrono>

namespace KorvaneExamples {

class Splitter : public Korvane::IQueuedoutNode<int, int>,
                 public Korvane::IOrderedOutput,
                 public Korvane::IConfigurable,
                 public Korvane::IDescribed,
                 public Korvane::Aux::Logger {
  public:
    Splitter() : Logger("Splitter", "examples") {}

    std::vector<Korvane::KeyDescription> describe_keys() const override
    {
        return {{"parts", "integer", ">= 0", "each value v becomes v * parts ... v * parts + parts - 1"},
                {"concurrency", "integer", ">= 0", "calls at once; 0 = no limit"},
                {"burn_us", "integer", ">= 0", "microseconds of busy work per value"},
                {"ordered", "boolean", "", "with concurrency above 1, outputs keep the order of the inputs"}};
    }

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["parts"] = m_parts;
        cfg["concurrency"] = m_concurrency;
        cfg["burn_us"] = m_burn_us;
        cfg["ordered"] = m_ordered;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        m_parts = Korvane::get<int>(cfg, "parts", m_parts);
        m_concurrency = Korvane::get<int>(cfg, "concurrency", m_concurrency);
        m_burn_us = Korvane::get<int>(cfg, "burn_us", m_burn_us);
        m_ordered = Korvane::get<bool>(cfg, "ordered", m_ordered);
        if (m_parts < 0 || m_concurrency < 0 || m_burn_us < 0) {
            THROW(Korvane::ValueError() << Korvane::errmsg{"Splitter \"" + get_name() +
                                                           "\": \"parts\", \"concurrency\" and \"burn_us\" must "
                                                           "be >= 0"});
        }
    }

    int concurrency() override { return m_concurrency; }
    bool ordered() override { return m_ordered; }

    bool operator()(const int& in, output_queue& outq) override
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(m_burn_us);
        while (std::chrono::steady_clock::now() < until) {
        }
        for (int j = 0; j < m_parts; ++j) {
            outq.push_back(in * m_parts + j);
        }
        return true;
    }

  private:
    int m_parts{2};
    int m_concurrency{1};
    int m_burn_us{0};
    bool m_ordered{false};
};

}  // namespace KorvaneExamples

KORVANE_FACTORY(Splitter, KorvaneExamples::Splitter, Korvane::INode, Korvane::IConfigurable)
