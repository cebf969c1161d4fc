// A plugin for the runner's tests: a function node that passes ints on and
// throws on the value `throw_on`, an exception of the kind `throws` names:
// "unknown" (an int), "standard" (a std::runtime_error) or "ours" (a
// ValueError). With `crashes` it crashes there instead, the way it names:
// "null" (reads through an empty shared_ptr), "abort", "overflow" (recurses
// until its stack is gone) or "trap" (an illegal instruction).
//
//     {"type": "FaultyFunction", "name": "culprit", "data": {"throw_on": 2, "throws": "unknown"}}
#include "KorvaneAux/Logger.h"
#include "KorvaneIface/IConfigurable.h"
#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneUtil/NamedFactory.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The crashes are real faults: no sanitizer turns them into a report of its
// own first, and the compiler cannot see them coming.
#define KORVANE_NO_SANITIZER __attribute__((no_sanitize("address", "undefined")))

// Through the raw pointer: the standard library's own operator* is checked
// by the undefined-behaviour sanitizer wherever it is inlined.
KORVANE_NO_SANITIZER int read_through(const std::shared_ptr<int>& payload)
{
    int* volatile raw = payload.get();
    return *raw;
}

// Each frame keeps its own bytes, so the recursion cannot become a loop.
[[gnu::noinline]] KORVANE_NO_SANITIZER int recurse(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return depth > 0 ? recurse(depth - 1) + frame[0] : frame[0];
}

}  // namespace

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
        cfg["crashes"] = m_crashes;
        return cfg;
    }

    void configure(const Korvane::Configuration& cfg) override
    {
        m_throw_on = Korvane::get<int>(cfg, "throw_on", m_throw_on);
        m_throws = Korvane::get<std::string>(cfg, "throws", m_throws);
        m_crashes = Korvane::get<std::string>(cfg, "crashes", m_crashes);
    }

    bool operator()(const int& in, int& out) override
    {
        if (in == m_throw_on && !m_crashes.empty()) {
            out = crash();
        }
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
    int crash() const
    {
        if (m_crashes == "abort") {
            std::abort();
        }
        if (m_crashes == "overflow") {
            return recurse(1 << 30);
        }
        if (m_crashes == "trap") {
            __builtin_trap();
        }
        return read_through(m_payload);
    }

    int m_throw_on{2};
    std::string m_throws{"unknown"};
    std::string m_crashes;
    // Never set: the payload that "null" reads.
    std::shared_ptr<int> m_payload;
};

KORVANE_FACTORY(FaultyFunction, FaultyFunction, Korvane::INode, Korvane::IConfigurable)
