// A parallel function node fed by one tail takes its messages in chunks
// (ChunkedCalls.h): every message is still called once, its output leaves
// in the order of the inputs with the values the calls made, and a call
// that throws names its own message, wherever in a chunk it was.
#include "Support.h"
#include "KorvaneUtil/Exceptions.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;

namespace {

enum class Tail { Source, SerialFunction };

struct ChunkCase {
    Tail tail;
    int threads;  // 0: every core
};

std::string case_name(const ::testing::TestParamInfo<ChunkCase>& info)
{
    return std::string(info.param.tail == Tail::Source ? "FromASource" : "FromASerialFunction") +
           (info.param.threads ? "Threads" + std::to_string(info.param.threads) : std::string("EveryCore"));
}

Korvane::Configuration on(int max_threads)
{
    Korvane::Configuration cfg;
    cfg["max_threads"] = max_threads;
    cfg["summary"] = 0;
    return cfg;
}

// Calls that take from none to a few microseconds, so that they finish out
// of order and chunks of every size form; `throw_at` throws on that value.
std::shared_ptr<ParallelApply> tripled(int throw_at = -1)
{
    return std::make_shared<ParallelApply>([throw_at](int in, int& out) {
        if (in == throw_at) {
            throw std::runtime_error("no " + std::to_string(in));
        }
        busy_wait_us(in % 4);
        out = 3 * in;
        return true;
    });
}

// The parallel node behind the case's tail; what reaches it is 0, 1, ...
INode::pointer feed(DataFlowGraph& dfg, Tail tail, int count, const INode::pointer& parallel)
{
    INode::pointer before = std::make_shared<CountingSource>(count);
    if (tail == Tail::SerialFunction) {
        auto same = std::make_shared<ApplyFunction>();
        EXPECT_TRUE(dfg.connect(before, same, 0, 0));
        before = same;
    }
    EXPECT_TRUE(dfg.connect(before, parallel, 0, 0));
    return parallel;
}

class Chunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(Chunks, KeepTheOrderAndTheResultsOfEveryCall)
{
    constexpr int count = 20000;
    DataFlowGraph dfg;
    dfg.configure(on(GetParam().threads));
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_TRUE(dfg.connect(feed(dfg, GetParam().tail, count, tripled()), sink, 0, 0));
    ASSERT_TRUE(dfg.run());

    ASSERT_EQ(sink->seen.size(), std::size_t{count});
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(sink->seen[static_cast<std::size_t>(i)], 3 * i) << "output " << i;
    }
}

TEST_P(Chunks, AFailureNamesItsOwnMessage)
{
    constexpr int count = 5000;
    constexpr int culprit = 3777;
    DataFlowGraph dfg;
    dfg.configure(on(GetParam().threads));
    ASSERT_TRUE(
        dfg.connect(feed(dfg, GetParam().tail, count, tripled(culprit)), std::make_shared<RecordingSink>(), 0, 0));
    const std::exception_ptr e = run_failure(dfg);
    ASSERT_TRUE(e) << "run returned";
    EXPECT_EQ(Korvane::origin_of(e), "KorvaneTbb::test::ParallelApply (message " + std::to_string(culprit) + ")");
}

INSTANTIATE_TEST_SUITE_P(Cases, Chunks,
                         ::testing::Values(ChunkCase{Tail::Source, 1}, ChunkCase{Tail::Source, 0},
                                           ChunkCase{Tail::SerialFunction, 1}, ChunkCase{Tail::SerialFunction, 0}),
                         case_name);

}  // namespace
