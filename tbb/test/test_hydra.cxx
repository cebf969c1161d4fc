/*
 * Runs a recording hydra node inside whole graphs and compares its calls, and the stream at each
 * sink, with what the node's callback emitted. Sources feed the input ports, process() notes the
 * call and lets the callback fill the output queues, and one sink per output port collects what
 * the engine sends on. The recorder's and sinks' plain members are read once dfg.run() has
 * returned. The last group runs no graph: it hands nodes with refused port counts straight to the
 * factory.
 */
#include "Support.h"
#include "KorvaneIface/IHydraNode.h"
#include "KorvaneTbb/DataFlowGraph.h"
#include "KorvaneTbb/WrapperFactory.h"
#include "KorvaneUtil/Exceptions.h"

#include <gtest/gtest.h>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;
using Korvane::IHydraNodeBase;
using any_queue_vector = IHydraNodeBase::any_queue_vector;

namespace {

// A hydra node over int ports that records each call's input port and value,
// and counts calls that did not hold exactly that one payload in that port's
// queue; `emit` fills the output queues.
class HydraRecorder : public IHydraNodeBase {
  public:
    using emit_t = std::function<bool(std::size_t port, int value, any_queue_vector& outqs)>;
    // An empty `emit` will do only for a node that is never called, as in HydraCounts; process()
    // calls it unconditionally.
    HydraRecorder(std::size_t nin, std::size_t nout, emit_t emit) : m_nin(nin), m_nout(nout), m_emit(std::move(emit)) {}
    // The length of the list is what tells the port count, so a node made with nin 0 returns an
    // empty one.
    std::vector<std::string> input_types() override { return std::vector<std::string>(m_nin, typeid(int).name()); }
    std::vector<std::string> output_types() override { return std::vector<std::string>(m_nout, typeid(int).name()); }

    bool process(any_queue_vector& inqs, any_queue_vector& outqs) override
    {
        // `calls` and `malformed` have no lock and rely on calls that never overlap; `overlap`
        // measures just that, and HydraShape expects a most() of 1.
        overlap.enter();
        std::size_t port = 0, payloads = 0;
        // Queue sizes 0, 1, 0 give payloads 1 and port 1. With several filled queues the last one
        // wins, but payloads is then above 1 and the call counts as malformed.
        for (std::size_t p = 0; p < inqs.size(); ++p) {
            payloads += inqs[p].size();
            port = inqs[p].empty() ? port : p;
        }
        if (inqs.size() != m_nin || payloads != 1 || outqs.size() != m_nout) {
            ++malformed;
        }
        const int value = boost::any_cast<int>(inqs[port].front());
        calls.emplace_back(port, value);
        // The callback's result becomes the node's return value; whatever it queued stays in outqs
        // even when that is false.
        const bool ok = m_emit(port, value, outqs);
        overlap.leave();
        return ok;
    }

    std::vector<std::pair<std::size_t, int>> calls;
    int malformed{0};
    Overlap overlap;

  private:
    std::size_t m_nin, m_nout;
    emit_t m_emit;
};

struct Shape {
    std::size_t nin, nout;
};

// PrintToStringParamName makes the test name from this text, so it must stay letters, digits and
// underscores: "3x1".
void PrintTo(const Shape& s, std::ostream* os) { *os << s.nin << "x" << s.nout; }

class HydraShape : public ::testing::TestWithParam<Shape> {};

// Output o takes every (o + 1)-th value of each input, so that the ports emit
// at different rates and each must number on its own.
bool takes(std::size_t out, int value) { return value % int(out + 1) == 0; }

}  // namespace

// One call per arriving message with the payload in its port's queue; each
// output port's stream complete, and in order for each input it came from.
TEST_P(HydraShape, CallsOncePerMessageAndNumbersEachOutputOnItsOwn)
{
    const Shape s = GetParam();
    // Also the base that packs input port and value into one int, so it must exceed every value a
    // source emits.
    const int n = 5000;
    DataFlowGraph dfg;
    auto hydra = std::make_shared<HydraRecorder>(s.nin, s.nout, [&](std::size_t port, int v, any_queue_vector& outqs) {
        for (std::size_t o = 0; o < outqs.size(); ++o) {
            if (takes(o, v)) {
                // Port 2 with value 7 becomes 2 * 5000 + 7 = 10007, which tells the sink's side
                // where the value came from.
                outqs[o].push_back(int(port) * n + v);
            }
        }
        return true;
    });
    for (std::size_t i = 0; i < s.nin; ++i) {
        ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(n), hydra, 0, i));
    }
    std::vector<std::shared_ptr<RecordingSink>> sinks;
    for (std::size_t o = 0; o < s.nout; ++o) {
        sinks.push_back(std::make_shared<RecordingSink>());
        ASSERT_TRUE(dfg.connect(hydra, sinks.back(), o, 0));
    }
    dfg.run();

    EXPECT_EQ(hydra->calls.size(), s.nin * n);
    EXPECT_EQ(hydra->malformed, 0);
    EXPECT_EQ(hydra->overlap.most(), 1);
    for (std::size_t o = 0; o < s.nout; ++o) {
        // The inputs may interleave differently in each run, so the sink's stream is split by
        // input and order is checked within each one only.
        std::vector<std::vector<int>> by_input(s.nin), expect(s.nin);
        for (int value : sinks[o]->seen) {
            // Undoes the packing: 10007 / 5000 is input 2 and 10007 % 5000 is value 7. at() throws
            // if a value names an input that does not exist.
            by_input.at(value / n).push_back(value % n);
        }
        for (std::size_t i = 0; i < s.nin; ++i) {
            for (int v = 0; v < n; ++v) {
                if (takes(o, v)) {
                    expect[i].push_back(v);
                }
            }
        }
        EXPECT_EQ(by_input, expect) << "output " << o;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HydraShape, ::testing::Values(Shape{1, 1}, Shape{1, 3}, Shape{3, 1}, Shape{3, 3}),
                         ::testing::PrintToStringParamName());

TEST(Hydra, FalseIsReportedAndTheOutputsStillGo)
{
    DataFlowGraph dfg;
    // Value 1 alone returns false, after its outputs are queued. Port 0 gets two values per call
    // and port 1 one, so a call may queue several on one port.
    auto hydra = std::make_shared<HydraRecorder>(1, 2, [](std::size_t, int v, any_queue_vector& outqs) {
        outqs[0].push_back(v);
        outqs[0].push_back(v + 10);
        outqs[1].push_back(v + 20);
        return v != 1;
    });
    auto sink0 = std::make_shared<RecordingSink>();
    auto sink1 = std::make_shared<RecordingSink>();
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(3), hydra, 0, 0));
    ASSERT_TRUE(dfg.connect(hydra, sink0, 0, 0));
    ASSERT_TRUE(dfg.connect(hydra, sink1, 1, 0));
    without_summary(dfg);
    // The capture starts after the edges are made, so it holds only what the run itself writes.
    testing::internal::CaptureStderr();
    dfg.run();
    // One line for the one false call of three; the sinks below must still show its 1, 11 and 21.
    EXPECT_EQ(engine_lines(testing::internal::GetCapturedStderr()), "TbbFlow: hydra body return false ignored\n");
    EXPECT_EQ(sink0->seen, (std::vector<int>{0, 10, 1, 11, 2, 12}));
    EXPECT_EQ(sink1->seen, (std::vector<int>{20, 21, 22}));
}

namespace {

struct Resize {
    const char* label;
    std::size_t queues;
    // Values reaching the sink per call, so {1, 0} over 100 calls means 100 at output 0 and none
    // at output 1.
    std::vector<std::size_t> received;  // per output port
};

void PrintTo(const Resize& r, std::ostream* os) { *os << r.label; }

class HydraResize : public ::testing::TestWithParam<Resize> {};

}  // namespace

// A node that leaves more or fewer output queues than it has ports: only the
// queues that exist are read, and only for ports that exist.
TEST_P(HydraResize, ReadsOnlyQueuesThatExist)
{
    const Resize& r = GetParam();
    const int n = 100;
    DataFlowGraph dfg;
    auto hydra = std::make_shared<HydraRecorder>(1, 2, [&r](std::size_t, int v, any_queue_vector& outqs) {
        // Size 0 leaves nothing to fill, 1 takes away port 1's queue, and 4 adds two queues that
        // belong to no port.
        outqs.resize(r.queues);
        for (auto& q : outqs) {
            q.push_back(v);
        }
        return true;
    });
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(n), hydra, 0, 0));
    std::vector<std::shared_ptr<RecordingSink>> sinks;
    for (std::size_t o = 0; o < 2; ++o) {
        sinks.push_back(std::make_shared<RecordingSink>());
        // Both ports get a sink whatever the queue count, so a port whose queue is gone is still
        // seen to deliver nothing.
        ASSERT_TRUE(dfg.connect(hydra, sinks.back(), o, 0));
    }
    dfg.run();
    for (std::size_t o = 0; o < 2; ++o) {
        EXPECT_EQ(sinks[o]->seen.size(), r.received[o] * n) << "output " << o;
    }
}

INSTANTIATE_TEST_SUITE_P(Queues, HydraResize,
                         ::testing::Values(Resize{"None", 0, {0, 0}}, Resize{"Fewer", 1, {1, 0}},
                                           Resize{"More", 4, {1, 1}}),
                         [](const auto& info) { return std::string(info.param.label); });

namespace {

struct BadCounts {
    const char* label;
    std::size_t nin, nout;
    std::string message;
};

void PrintTo(const BadCounts& b, std::ostream* os) { *os << b.label; }

class HydraCounts : public ::testing::TestWithParam<BadCounts> {};

}  // namespace

TEST_P(HydraCounts, UnsupportedCountsThrowAndNothingIsKept)
{
    const BadCounts& b = GetParam();
    tbb::flow::graph graph;
    WrapperFactory factory(graph);
    auto hydra = std::make_shared<HydraRecorder>(b.nin, b.nout, nullptr);
    try {
        factory(hydra);
        // ADD_FAILURE does not return, so the check on seen() below runs even if the factory
        // accepted the node.
        ADD_FAILURE() << "no exception";
    }
    catch (const Korvane::ValueError& e) {
        EXPECT_EQ(Korvane::message_of(e), b.message);
    }
    EXPECT_TRUE(factory.seen().empty());
}

// Zero and four lie just outside the one to three ports that the shapes above run with.
// InputsCheckedFirst has both counts wrong and expects the input message, which pins the order of
// the checks.
INSTANTIATE_TEST_SUITE_P(Construction, HydraCounts,
                         ::testing::Values(BadCounts{"NoInputs", 0, 1, "unsupported size for hydra input"},
                                           BadCounts{"FourInputs", 4, 1, "unsupported size for hydra input"},
                                           BadCounts{"InputsCheckedFirst", 0, 0, "unsupported size for hydra input"},
                                           BadCounts{"NoOutputs", 2, 0, "unsupported size for hydra output"},
                                           BadCounts{"FourOutputs", 1, 4, "unsupported size for hydra output"}),
                         [](const auto& info) { return std::string(info.param.label); });
