// A function node: out = in * factor + offset, after keeping a core busy for
// burn_us microseconds, so that a graph has real work to spread over threads.
// It keeps no state, so it may take `concurrency` calls at once (0: as many
// as there are threads); the engine still hands on its results in the order
// of their inputs.
//
//     {"type": "CpuBurner", "name": "work", "data": {"factor": 2, "offset": 1, "burn_us": 100, "concurrency": 0}}
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDescribed.h"
#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneIface/IParallelCalls.h"
#include "KorvaneUtil/NamedFactory.h"

#include <chrono>

namespace KorvaneExamples {

class CpuBurner : public Korvane::IFunctionNode<int, int>,
                  public Korvane::IParallelCalls,
                  public Korvane::IConfigurable,
                  public Korvane::IDescribed,
                  public Korvane::Aux::Logger {
  public:
    CpuBurner() : Logger("CpuBurner", "examples") {}

    std::vector<Korvane::KeyDescription> describe_keys() const override
    {
        return {{"factor", "integer", "", "emits in * factor + offset"},
                {"offset", "integer", "", "added to in * factor"},
                {"burn_us", "integer", ">= 0", "microseconds of busy work per value"},
                {"concurrency", "integer", ">= 0", "calls at once; 0 = as many as there are threads"}};
    }

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["factor"] = m_factor;
        cfg["offset"] = m_offset;
        cfg["burn_us"] = m_burn_us;
        cfg["concurrency"] = m_concurrency;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        m_factor = Korvane::get<int>(cfg, "factor", m_factor);
        m_offset = Korvane::get<int>(cfg, "offset", m_offset);
        m_burn_us = Korvane::get<int>(cfg, "burn_us", m_burn_us);
        m_concurrency = Korvane::get<int>(cfg, "concurrency", m_concurrency);
        for (const auto& [key, value] : {std::pair{"burn_us", m_burn_us}, std::pair{"concurrency", m_concurrency}}) {
            if (value < 0) {
                THROW(Korvane::ValueError() << Korvane::errmsg{"CpuBurner \"" + get_name() + "\": \"" + key +
                                                               "\" must be >= 0, got " + std::to_string(value)});
            }
        }
    }

    int parallel_calls() override { return m_concurrency; }

    bool operator()(const int& in, int& out) override
    {
        // Spin rather than sleep: a sleeping body frees its core, which
        // would hide how the engine shares the cores between nodes.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(m_burn_us);
        while (std::chrono::steady_clock::now() < until) {
        }
        out = in * m_factor + m_offset;
        return true;
    }

  private:
    int m_factor{1};
    int m_offset{0};
    int m_burn_us{0};
    int m_concurrency{1};
};

}  // namespace KorvaneExamples

KORVANE_FACTORY(CpuBurner, KorvaneExamples::CpuBurner, Korvane::INode, Korvane::IConfigurable)
