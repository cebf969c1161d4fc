// A plugin as a node author wrote it for the previous release, built against
// that release's headers (headers-0.1/): one node of every category, which
// together make the graph of old-nodes.json. The sink checks in `finalize`
// that every value arrived, in order:
//
//   src 1..N -> double -> twins (v, v+1) -> spread (v, 10v, 100v)
//                                            |0   |1      |2
//                                            pair (a+b)   bump (+1, hydra)
//                                            |            |
//                                            gather (sum, fan-in) -> check
//
// so the check sees 111v + 1 for v = 2 .. 2N+1.
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IFaninNode.h"
#include "KorvaneIface/IFanoutNode.h"
#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneIface/IHydraNode.h"
#include "KorvaneIface/IJoinNode.h"
#include "KorvaneIface/IQueuedoutNode.h"
#include "KorvaneIface/ISinkNode.h"
#include "KorvaneIface/ISourceNode.h"
#include "KorvaneIface/ITerminal.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/NamedFactory.h"

namespace OldNodes {

// The position stays in m_next between calls, so once the end is reached each further call returns
// false again.
class Count : public Korvane::ISourceNode<int>, public Korvane::IConfigurable, public Korvane::Aux::Logger {
  public:
    Count() : Logger("Count", "old") {}
    // A missing or null "count" reads as 0, which ends the stream on the first call.
    void configure(const Korvane::Configuration& cfg) override { m_count = Korvane::get<int>(cfg, "count", 0); }
    bool operator()(int& out) override
    {
        if (m_next == m_count) {
            return false;
        }
        // Incremented before it is handed out: with a count of 2 the calls give 1, 2, then false.
        out = ++m_next;
        return true;
    }

  private:
    int m_count = 0;
    int m_next = 0;
};

// Doubling leaves a gap after each value for Twins to fill: 1, 2, 3 become 2, 4, 6.
class Double : public Korvane::IFunctionNode<int, int> {
  public:
    bool operator()(const int& in, int& out) override
    {
        out = 2 * in;
        return true;
    }
};

class Twins : public Korvane::IQueuedoutNode<int, int> {
  public:
    bool operator()(const int& in, output_queue& outq) override
    {
        // Queue order is output order, so 2 then 4 come out as 2, 3, 4, 5, the unbroken run that
        // Check relies on.
        outq = {in, in + 1};
        return true;
    }
};

class Spread : public Korvane::IFanoutNode<int, int> {
  public:
    // Must equal the number of values written below: it sets how many output ports are declared,
    // while the base's `process` passes on every element.
    std::size_t multiplicity() const override { return 3; }
    bool operator()(const int& in, output_vector& out) override
    {
        out = {in, 10 * in, 100 * in};
        return true;
    }
};

class Pair : public Korvane::IJoinNode<std::tuple<int, int>, int> {
  public:
    bool operator()(const input_tuple& in, int& out) override
    {
        // For v = 2 this is 2 + 20 = 22; the result is 11v only if both ports deliver the same v.
        out = std::get<0>(in) + std::get<1>(in);
        return true;
    }
};

// Built on the untyped base, so it names its own port types and unwraps the payloads itself; the
// cast throws if one is not an int.
class Bump : public Korvane::IHydraNodeBase {
  public:
    std::vector<std::string> input_types() override { return {typeid(int).name()}; }
    std::vector<std::string> output_types() override { return {typeid(int).name()}; }
    bool process(any_queue_vector& inqs, any_queue_vector& outqs) override
    {
        // Takes all that waits on the port, front first, so the outputs keep the input order.
        for (const auto& in : inqs[0]) {
            outqs[0].push_back(boost::any_cast<int>(in) + 1);
        }
        inqs[0].clear();
        return true;
    }
};

class Gather : public Korvane::IFaninNode<int, int> {
  public:
    std::size_t multiplicity() const override { return 2; }
    bool operator()(const input_vector& in, int& out) override
    {
        // 22 from Pair and 201 from Bump give 223, the first value Check looks for.
        out = in[0] + in[1];
        return true;
    }
};

class Check : public Korvane::ISinkNode<int>,
              public Korvane::IConfigurable,
              public Korvane::ITerminal,
              public Korvane::Aux::Logger {
  public:
    Check() : Logger("Check", "old") {}
    void configure(const Korvane::Configuration& cfg) override { m_expect = Korvane::get<int>(cfg, "expect", 0); }
    bool operator()(const int& in) override
    {
        // The count of values seen so far gives v: the first value must be 223 (v = 2), the second
        // 334 (v = 3).
        const int v = m_seen + 2;
        // One wrong value keeps the flag false for good; the call still returns true, and the
        // verdict waits for `finalize`.
        m_in_order = m_in_order && in == 111 * v + 1;
        ++m_seen;
        return true;
    }
    void finalize() override
    {
        // The count is tested too, since a stream cut short is still in order. "expect" has to be
        // twice the source's "count", because Twins makes two values of each.
        if (!m_in_order || m_seen != m_expect) {
            THROW(Korvane::ValueError() << Korvane::errmsg{"Check: saw " + std::to_string(m_seen) + " of " +
                                                           std::to_string(m_expect) +
                                                           (m_in_order ? ", in order" : ", out of order")});
        }
        m_log->info("Check \"{}\": {} values, in order", get_name(), m_seen);
    }

  private:
    int m_expect = 0;
    int m_seen = 0;
    bool m_in_order = true;
};

}  // namespace OldNodes

using namespace Korvane;

KORVANE_FACTORY(OldCount, OldNodes::Count, INode, IConfigurable)
KORVANE_FACTORY(OldDouble, OldNodes::Double, INode)
KORVANE_FACTORY(OldTwins, OldNodes::Twins, INode)
KORVANE_FACTORY(OldSpread, OldNodes::Spread, INode)
KORVANE_FACTORY(OldPair, OldNodes::Pair, INode)
KORVANE_FACTORY(OldBump, OldNodes::Bump, INode)
KORVANE_FACTORY(OldGather, OldNodes::Gather, INode)
KORVANE_FACTORY(OldCheck, OldNodes::Check, INode, IConfigurable, ITerminal)
