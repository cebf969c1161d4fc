#include "Support.h"
#include "KorvaneIface/IFanoutNode.h"
#include "KorvaneTbb/DataFlowGraph.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/Type.h"

#include <gtest/gtest.h>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;

namespace {

// For input v gives gives(v) payloads v * 100 + i, i = 0, 1, ... over
// `ports` output ports; `ok` decides each result.
class Spread : public Korvane::IFanoutNode<int, int>, public Korvane::Aux::Logger {
  public:
    Spread(std::size_t ports, std::function<int(int)> gives, std::function<bool(int)> ok)
      : Logger("Spread", "test"), m_ports(ports), m_gives(std::move(gives)), m_ok(std::move(ok))
    {
        set_name("spread");
    }
    std::size_t multiplicity() const override { return m_ports; }
    bool operator()(const int& in, output_vector& out) override
    {
        for (int i = 0; i < m_gives(in); ++i) {
            out.push_back(in * 100 + i);
        }
        return m_ok(in);
    }

  private:
    std::size_t m_ports;
    std::function<int(int)> m_gives;
    std::function<bool(int)> m_ok;
};

struct FanoutCase {
    const char* label;
    std::size_t ports;
    int n;
    std::function<int(int)> gives;
    std::function<bool(int)> ok;
    // Each standard-error line expected, and how often.
    std::vector<std::pair<std::string, size_t>> lines;
};

void PrintTo(const FanoutCase& c, std::ostream* os) { *os << c.label; }

class Fanout : public ::testing::TestWithParam<FanoutCase> {};

const auto all_ok = [](int) { return true; };

// The line for a call that gave k payloads to 3 ports.
std::string gave(int k)
{
    return "TbbFlow: fanout node " + Korvane::demangle(typeid(Spread).name()) + ":spread gave " + std::to_string(k) +
           " of 3 payloads, " + (k < 3 ? "sent empty ones for the rest\n" : "dropped the rest\n");
}

// The line after the first ten, which ends a node's lines.
const std::string further = "TbbFlow: " + Korvane::demangle(typeid(Spread).name()) +
                            ":spread: 10 lines written; further ones are left out, and the summary counts the calls "
                            "that returned false\n";

}  // namespace

// Every call sends one message on every port, all with the call's number, so
// each port's sink sees one message per input, in input order: payload i of
// the call on port i, or an empty one where the node gave none.
TEST_P(Fanout, EveryPortGetsOneMessagePerCallInOrder)
{
    const FanoutCase& c = GetParam();
    DataFlowGraph dfg;
    auto spread = std::make_shared<Spread>(c.ports, c.gives, c.ok);
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(c.n), spread, 0, 0));
    std::vector<std::shared_ptr<PayloadSink>> sinks;
    for (std::size_t p = 0; p < c.ports; ++p) {
        sinks.push_back(std::make_shared<PayloadSink>());
        ASSERT_TRUE(dfg.connect(spread, sinks.back(), p, 0));
    }

    testing::internal::CaptureStderr();
    dfg.run();
    const std::string err = testing::internal::GetCapturedStderr();

    for (std::size_t p = 0; p < c.ports; ++p) {
        std::vector<std::optional<int>> expect;
        for (int v = 0; v < c.n; ++v) {
            expect.push_back(int(p) < c.gives(v) ? std::optional<int>(v * 100 + int(p)) : std::nullopt);
        }
        EXPECT_EQ(sinks[p]->seen, expect) << "port " << p;
    }
    size_t lines = 0;
    for (const auto& [line, times] : c.lines) {
        EXPECT_EQ(count_of(err, line), times) << line;
        lines += times;
    }
    EXPECT_EQ(count_of(err, "TbbFlow: "), lines) << err;
}

INSTANTIATE_TEST_SUITE_P(Calls, Fanout,
                         ::testing::Values(FanoutCase{"OnePort", 1, 20000, [](int) { return 1; }, all_ok, {}},
                                           FanoutCase{"TenPorts", 10, 5000, [](int) { return 10; }, all_ok, {}},
                                           FanoutCase{"FewerPayloadsLeaveEmpty",
                                                      3,
                                                      1000,
                                                      [](int v) { return v % 4; },
                                                      all_ok,
                                                      {{gave(0), 4}, {gave(1), 3}, {gave(2), 3}, {further, 1}}},
                                           FanoutCase{"SurplusPayloadsAreDropped",
                                                      3,
                                                      100,
                                                      [](int v) { return 4 + v % 2; },
                                                      all_ok,
                                                      {{gave(4), 5}, {gave(5), 5}, {further, 1}}},
                                           FanoutCase{"FalseStillSends",
                                                      3,
                                                      3,
                                                      [](int) { return 3; },
                                                      [](int v) { return v != 1; },
                                                      {{"TbbFlow: fanout call fails\n", 1}}}),
                         [](const auto& info) { return std::string(info.param.label); });

// Out of range the check is reported and the wrapper has no input port, so
// the engine refuses the edge into it.
TEST(FanoutPorts, CountOutOfRangeIsReportedAndRefused)
{
    for (std::size_t ports : {0, 11}) {
        LogCapture capture;
        DataFlowGraph dfg;
        const std::size_t before = Korvane::Assertion::failures();
        const auto to_first = [](int) { return 0; };
        auto spread = std::make_shared<Spread>(ports, to_first, all_ok);
        EXPECT_FALSE(dfg.connect(std::make_shared<CountingSource>(1), spread, 0, 0));
        EXPECT_EQ(Korvane::Assertion::failures(), before + 1);
        const auto asserted = texts_from(capture, "assert");
        ASSERT_EQ(asserted.size(), 1u) << ports << " ports";
        EXPECT_NE(asserted[0].find("\"nout > 0 && nout <= 10\""), std::string::npos) << asserted[0];
        const auto refused = texts_from(capture, "tbb/DataFlowGraph");
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].rfind("bad receiver port index: 0 out of 0 for ", 0), 0u) << refused[0];
    }
}

// A payload left empty by a fan-out that filled too few reaches the typed
// node behind it, which names itself and its port instead of failing with a
// bare bad_any_cast.
TEST(FanoutShortfall, TypedNodeBehindNamesItselfAndThePort)
{
    DataFlowGraph dfg;
    const auto to_last = [](int) { return 2; };
    auto spread = std::make_shared<Spread>(3, to_last, all_ok);
    auto behind = std::make_shared<ApplyFunction>();
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(5), spread, 0, 0));
    ASSERT_TRUE(dfg.connect(spread, behind, 2, 0));
    ASSERT_TRUE(dfg.connect(behind, std::make_shared<RecordingSink>(), 0, 0));
    testing::internal::CaptureStderr();
    try {
        dfg.run();
        ADD_FAILURE() << "the empty payload was taken";
    }
    catch (const Korvane::ValueError& e) {
        EXPECT_EQ(Korvane::message_of(e), Korvane::demangle(typeid(ApplyFunction).name()) +
                                              " input port 0: got an empty payload, expected int");
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find(gave(2)), std::string::npos);
}
