// A sink node: adds up what it receives and, after the run, reports the sum;
// a sum other than the expected one fails the run.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/ISinkNode.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/NamedFactory.h"

#include <string>

namespace HelloNodes {

class TallySink : public Korvane::ISinkNode<int>,
                  public Korvane::IConfigurable,
                  public Korvane::ITerminal,
                  public Korvane::Aux::Logger {
  public:
    TallySink() : Logger("TallySink", "hello") {}

    Korvane::Configuration default_configuration() const override
    {
        Korvane::Configuration cfg;
        cfg["expect_sum"] = m_expect;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        // Without the key the expectation stays as it was, -1 on a fresh instance.
        m_expect = Korvane::get<int>(cfg, "expect_sum", m_expect);
    }

    bool operator()(const int& in) override
    {
        m_sum += in;
        ++m_count;
        // No value is refused here, because the sum can be judged only when the last one is in.
        return true;
    }

    void finalize() override
    {
        const std::string what =
            "TallySink \"" + get_name() + "\": " + std::to_string(m_count) + " values, sum " + std::to_string(m_sum);
        // Logged ahead of the check, so the tally is reported even when the sum is wrong and the
        // next step throws.
        m_log->info(what);
        // A negative expectation turns the check off, so only sums of zero or more can be
        // demanded. After 3, 2, 1 an expectation of 6 passes and 5 throws.
        if (m_expect >= 0 && m_sum != m_expect) {
            THROW(Korvane::ValueError() << Korvane::errmsg{what + ", expected " + std::to_string(m_expect)});
        }
    }

  private:
    int m_expect{-1};
    int m_sum{0};
    int m_count{0};
};

}  // namespace HelloNodes

KORVANE_FACTORY(TallySink, HelloNodes::TallySink, Korvane::INode, Korvane::IConfigurable)
