// What the output port of a function wrapper promises: its results leave in
// the order of the inputs at any thread count, every head of the port gets
// every result, and a port without a head keeps its results.
#include "Support.h"
#include "KorvaneIface/IParallelCalls.h"
#include "KorvaneTbb/WrapperFactory.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;

namespace {

class FunctionPort : public ::testing::TestWithParam<int> {};

// A port with three heads: two sinks, and a function with a sink behind it.
// Calls of varying length make the function and its heads overlap
// differently in every run.
TEST_P(FunctionPort, EveryHeadGetsEveryResultInOrder)
{
    const int n = 20000;
    DataFlowGraph dfg;
    Korvane::Configuration cfg;
    cfg["max_threads"] = GetParam();
    dfg.configure(cfg);
    auto source = std::make_shared<CountingSource>(n);
    auto step = std::make_shared<ApplyFunction>([](int in, int& out) {
        busy_wait_us(in % 7 == 0 ? 3 : 0);
        out = in;
        return true;
    });
    auto again = std::make_shared<ApplyFunction>();
    std::vector<std::shared_ptr<RecordingSink>> sinks;
    for (int i = 0; i < 3; ++i) {
        sinks.push_back(std::make_shared<RecordingSink>());
    }
    ASSERT_TRUE(dfg.connect(source, step, 0, 0));
    ASSERT_TRUE(dfg.connect(step, sinks[0], 0, 0));
    ASSERT_TRUE(dfg.connect(step, sinks[1], 0, 0));
    ASSERT_TRUE(dfg.connect(step, again, 0, 0));
    ASSERT_TRUE(dfg.connect(again, sinks[2], 0, 0));
    dfg.run();

    std::vector<int> all(n);
    std::iota(all.begin(), all.end(), 0);
    for (const auto& sink : sinks) {
        EXPECT_EQ(sink->seen, all);
    }
    EXPECT_EQ(step->overlap.most(), 1);
}

// Every result is one more owner of a shared token, so the token's count
// shows how many results are alive.
class HandOutToken : public Korvane::IFunctionNode<int, std::shared_ptr<int>> {
  public:
    explicit HandOutToken(std::shared_ptr<int> token) : m_token(std::move(token)) {}
    bool operator()(const int&, std::shared_ptr<int>& out) override
    {
        out = m_token;
        return true;
    }

  private:
    std::shared_ptr<int> m_token;
};

// Results that no head takes are held, not dropped, until the graph goes.
TEST(FunctionPortWithoutHead, KeepsEveryResultUntilTheGraphGoes)
{
    const int n = 1000;
    auto token = std::make_shared<int>(0);
    {
        DataFlowGraph dfg;
        auto source = std::make_shared<CountingSource>(n);
        auto step = std::make_shared<HandOutToken>(token);
        ASSERT_TRUE(dfg.connect(source, step, 0, 0));
        dfg.run();
        EXPECT_EQ(token.use_count(), 2 + n);  // ours, the node's, one per result
    }
    EXPECT_EQ(token.use_count(), 1);
}

// Heads connected after a run get what the port parked then, first, in order;
// with two heads, each gets all of it.
TEST(FunctionPortWithoutHead, HandsItsResultsToHeadsConnectedBeforeTheNextRun)
{
    for (const int heads : {1, 2}) {
        DataFlowGraph dfg;
        auto source = std::make_shared<CountingSource>(3);
        auto step = std::make_shared<ApplyFunction>();
        ASSERT_TRUE(dfg.connect(source, step, 0, 0));
        ASSERT_TRUE(dfg.run());
        std::vector<std::shared_ptr<RecordingSink>> sinks;
        for (int i = 0; i < heads; ++i) {
            sinks.push_back(std::make_shared<RecordingSink>());
            ASSERT_TRUE(dfg.connect(step, sinks.back(), 0, 0));
        }
        LogCapture capture;
        ASSERT_TRUE(dfg.run());
        for (const auto& sink : sinks) {
            EXPECT_EQ(sink->seen, (std::vector<int>{0, 1, 2})) << heads << " heads";
        }
        EXPECT_TRUE(capture.texts(spdlog::level::warn).empty()) << capture.texts(spdlog::level::warn).front();
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, FunctionPort, ::testing::Values(1, 2, 0), [](const auto& info) {
    return info.param ? std::to_string(info.param) + "Threads" : "EveryCore";
});

}  // namespace

namespace {

// Ten times its input; `calls` of them at once.
class Tenfold : public Korvane::IFunctionNode<int, int>, public Korvane::IParallelCalls {
  public:
    explicit Tenfold(int calls) : m_calls(calls) {}
    bool operator()(const int& in, int& out) override
    {
        out = 10 * in;
        return true;
    }
    int parallel_calls() override { return m_calls; }

  private:
    int m_calls;
};

struct RawCase {
    const char* label;
    int parallel_calls;
    // Whether a successor joined to the port after the results were made
    // gets them from the port itself; otherwise they wait in its park.
    bool from_the_port;
};

void PrintTo(const RawCase& c, std::ostream* os) { *os << c.label; }

class RawSuccessor : public ::testing::TestWithParam<RawCase> {};

}  // namespace

// What a host that builds wrappers with WrapperFactory and joins them with
// oneTBB's make_edge gets: a sequencer behind parallel calls hands a
// successor joined after a wait what it holds, in order; the serial form
// parks them, and hands them on, in order, when told to.
TEST_P(RawSuccessor, GetsWhatThePortMadeBeforeAsTheHeaderSays)
{
    constexpr int n = 200;
    tbb::flow::graph graph;
    std::vector<int> got;
    tbb::flow::function_node<msg_t> sink(graph, tbb::flow::serial,
                                         [&got](const msg_t& msg) { got.push_back(boost::any_cast<int>(msg.second)); });
    {
        WrapperFactory factory(graph);
        Node source = factory(std::make_shared<CountingSource>(n));
        Node tenfold = factory(std::make_shared<Tenfold>(GetParam().parallel_calls));
        tbb::flow::make_edge(*source->sender_ports().at(0), *tenfold->receiver_ports().at(0));
        source->initialize();
        graph.wait_for_all();

        tbb::flow::make_edge(*tenfold->sender_ports().at(0), sink);
        graph.wait_for_all();
        std::vector<int> all(n);
        for (int i = 0; i < n; ++i) {
            all[i] = 10 * i;
        }
        if (GetParam().from_the_port) {
            EXPECT_EQ(got, all);
            EXPECT_EQ(tenfold->parked(0), nullptr);
        }
        else {
            EXPECT_TRUE(got.empty());
            ASSERT_NE(tenfold->parked(0), nullptr);
            tenfold->parked(0)->hand_on(sink);
            graph.wait_for_all();
            EXPECT_EQ(got, all);
        }
    }
    graph.wait_for_all();
}

INSTANTIATE_TEST_SUITE_P(Forms, RawSuccessor,
                         ::testing::Values(RawCase{"Serial", 1, false}, RawCase{"Parallel", 2, true}),
                         [](const auto& info) { return std::string(info.param.label); });
