// A sink node that checks the engine's ordering promise: the values it
// receives must rise strictly. After the run it reports what it saw and,
// when told how many values to expect, fails the run on any shortfall; not
// after a job that failed or was interrupted, whose shortfall follows from it.
//
//     {"type": "OrderedSink", "name": "out", "data": {"expect": 1000}}
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IDescribed.h"
#include "KorvaneIface/IOutcome.h"
#include "KorvaneIface/ISinkNode.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/NamedFactory.h"

#include <string>

namespace KorvaneExamples {

class OrderedSink : public Korvane::ISinkNode<int>,
                    public Korvane::IConfigurable,
                    public Korvane::IDescribed,
                    public Korvane::ITerminal,
                    public Korvane::IOutcome,
                    public Korvane::Aux::Logger {
  public:
    OrderedSink() : Logger("OrderedSink", "examples") {}

    std::vector<Korvane::KeyDescription> describe_keys() const override
    {
        return {{"expect", "integer", ">= -1", "fail the run unless this many values arrived in order; -1 = no check"}};
    }

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["expect"] = m_expect;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        m_expect = Korvane::get<int>(cfg, "expect", m_expect);
        m_count = 0;
        m_out_of_order = 0;
    }

    // The engine calls a sink one value at a time, so no lock is needed.
    bool operator()(const int& in) override
    {
        if (m_count > 0 && in <= m_last) {
            ++m_out_of_order;
        }
        m_last = in;
        ++m_count;
        return true;
    }

    void job_ended(Korvane::JobOutcome outcome) override { m_whole = outcome == Korvane::JobOutcome::completed; }

    void finalize() override
    {
        const std::string what = "OrderedSink \"" + get_name() + "\": saw " + std::to_string(m_count) + " items, " +
                                 (m_out_of_order ? std::to_string(m_out_of_order) + " out of order" : "in order");
        m_log->info(what);
        if (m_expect < 0 || !m_whole || (m_count == m_expect && m_out_of_order == 0)) {
            return;
        }
        THROW(Korvane::ValueError() << Korvane::errmsg{what + ", expected " + std::to_string(m_expect) + " in order"});
    }

  private:
    int m_expect{-1};
    int m_count{0};
    int m_out_of_order{0};
    int m_last{0};
    // A host that does not tell the outcome gets the check.
    bool m_whole{true};
};

}  // namespace KorvaneExamples

KORVANE_FACTORY(OrderedSink, KorvaneExamples::OrderedSink, Korvane::INode, Korvane::IConfigurable)
