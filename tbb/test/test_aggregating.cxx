// Aggregating nodes (IAggregating): a function, queued-output, join, fan-in
// or fan-out node is told once that all of its inputs have ended, and its
// final outputs leave after everything it emitted before, numbered on from
// its streams, so that a stage after it that puts its inputs back in number
// order (a parallel one) passes them on too; an aggregating node after it is
// told only once those outputs have reached it. A run that a node's
// exception ends tells nobody (test_aggregating_interrupt.cxx: nor one that
// an interrupt ends).
#include "AggregateNodes.h"
#include "TestDir.h"
#include "KorvaneUtil/Configuration.h"
#include "KorvaneUtil/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;
using Korvane::IAggregating;

namespace {

enum class Category { function, queuedout, join, fanin, fanout };

struct Variant {
    const char* name;
    long max_in_flight;
    bool fuse;
    // A parallel stage behind the aggregating node, which puts its inputs
    // in number order: fused chains pass by it.
    bool parallel_stage;
};

constexpr int n = 2000;

// What the aggregating node of `category` emits on port 0, per input and
// then at the end, from sources that each give 0 .. n-1.
std::vector<int> port0(Category category)
{
    const bool gather = category == Category::join || category == Category::fanin;
    std::vector<int> out;
    long sum = 0;
    for (int i = 0; i < n; ++i) {
        out.push_back(gather ? 2 * i : i);
        sum += out.back();
    }
    out.push_back(static_cast<int>(sum));
    if (category == Category::queuedout) {
        out.push_back(n);
    }
    return out;
}

INode::pointer aggregate(Category category)
{
    switch (category) {
    case Category::function: return std::make_shared<SumFunction>();
    case Category::queuedout: return std::make_shared<SumQueuedout>();
    case Category::join: return std::make_shared<SumJoin>();
    case Category::fanin: return std::make_shared<SumFanin>();
    case Category::fanout: return std::make_shared<SumFanout>();
    }
    return nullptr;
}

Korvane::Configuration settings(long max_in_flight, bool fuse)
{
    Korvane::Configuration cfg;
    cfg["summary"] = 0;
    cfg["max_in_flight"] = static_cast<Json::Int64>(max_in_flight);
    cfg["fuse"] = fuse;
    return cfg;
}

using Param = std::tuple<Category, Variant>;

class FinalOutputs : public ::testing::TestWithParam<Param> {};

// source(s) -> aggregate -> [parallel pass] -> counter -> sink, and for the
// fan-out its port 1 -> a sink of its own.
TEST_P(FinalOutputs, FollowEverythingBeforeAndReachTheNodesAfter)
{
    const auto [category, variant] = GetParam();
    DataFlowGraph dfg;
    dfg.configure(settings(variant.max_in_flight, variant.fuse));
    const INode::pointer agg = aggregate(category);
    const bool gather = category == Category::join || category == Category::fanin;
    for (std::size_t port = 0; port < (gather ? 2u : 1u); ++port) {
        ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(n), agg, 0, port));
    }
    auto counter = std::make_shared<Counter>();
    auto sink = std::make_shared<RecordingSink>();
    auto tens = std::make_shared<RecordingSink>();
    if (variant.parallel_stage) {
        auto pass = std::make_shared<ParallelPass>();
        ASSERT_TRUE(dfg.connect(agg, pass, 0, 0) && dfg.connect(pass, counter, 0, 0));
    }
    else {
        ASSERT_TRUE(dfg.connect(agg, counter, 0, 0));
    }
    ASSERT_TRUE(dfg.connect(counter, sink, 0, 0));
    if (category == Category::fanout) {
        ASSERT_TRUE(dfg.connect(agg, tens, 1, 0));
    }
    ASSERT_TRUE(dfg.run());

    std::vector<int> expected = port0(category);
    expected.push_back(static_cast<int>(expected.size()));
    EXPECT_EQ(sink->seen, expected);
    auto& told = dynamic_cast<Aggregate&>(*agg);
    EXPECT_EQ(told.told, 1);
    EXPECT_EQ(told.overlap.most(), 1) << "an aggregating node is called one call at a time";
    EXPECT_EQ(counter->told, 1);
    if (category == Category::fanout) {
        ASSERT_EQ(tens->seen.size(), std::size_t{n});
        EXPECT_EQ(tens->seen.back(), 10 * (n - 1));
    }
}

std::string param_name(const ::testing::TestParamInfo<Param>& info)
{
    static const char* const names[] = {"Function", "Queuedout", "Join", "Fanin", "Fanout"};
    return std::string(names[static_cast<int>(std::get<0>(info.param))]) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(
    Aggregating, FinalOutputs,
    ::testing::Combine(::testing::Values(Category::function, Category::queuedout, Category::join, Category::fanin,
                                         Category::fanout),
                       ::testing::Values(Variant{"Plain", 0, false, true}, Variant{"WithBudget", 4, false, true},
                                         Variant{"Fused", 0, true, false}, Variant{"FusedWithBudget", 4, true, false})),
    param_name);

// A later run does not tell a node again: its inputs ended once.
TEST(Aggregating, IsToldOnceInTheEnginesLife)
{
    DataFlowGraph dfg;
    auto agg = std::make_shared<SumFunction>();
    auto sink = std::make_shared<RecordingSink>();
    in_line(dfg, std::make_shared<CountingSource>(3), agg, sink);
    ASSERT_TRUE(dfg.run());
    ASSERT_TRUE(dfg.run());
    EXPECT_EQ(agg->told, 1);
    EXPECT_EQ(sink->seen, (std::vector<int>{0, 1, 2, 3}));
}

// The trace tells the final call by a flag of its own: it has no message.
TEST(Aggregating, TheTraceShowsTheFinalCallAsFinal)
{
    const std::string path = (Korvane::test::test_dir() / "trace.json").string();
    DataFlowGraph dfg;
    in_line(dfg, std::make_shared<CountingSource>(3), std::make_shared<SumFunction>(),
            std::make_shared<RecordingSink>());
    Korvane::Configuration cfg;
    cfg["trace"] = path;
    dfg.configure(cfg);
    ASSERT_TRUE(dfg.run());
    std::multiset<std::uint64_t> messages;
    std::vector<std::string> final_calls;
    const Korvane::Configuration trace = Korvane::load_json_file(path);
    for (const auto& e : trace["traceEvents"]) {
        if (e["ph"].asString() != "X") {
            continue;
        }
        const auto& args = e["args"];
        if (args.isMember("final")) {
            EXPECT_TRUE(args["final"].asBool()) << e;
            EXPECT_FALSE(args.isMember("message")) << e;
            final_calls.push_back(e["name"].asString());
        }
        else {
            messages.insert(args["message"].asUInt64());
        }
    }
    ASSERT_EQ(final_calls.size(), 1u);
    EXPECT_NE(final_calls[0].find("SumFunction"), std::string::npos) << final_calls[0];
    // The source's calls 0 .. 3 (the last ends its stream), the function's
    // 0 .. 2, the sink's 0 .. 3 (the total is message 3): none is the final one.
    EXPECT_EQ(*messages.rbegin(), 3u);
}

// The exception of a final call names the node, after its last message.
class ThrowsAtTheEnd : public ApplyFunction, public IAggregating {
  public:
    bool inputs_ended(any_queue_vector&) override { throw std::runtime_error("no total"); }
};

TEST(Aggregating, AThrowInTheFinalCallNamesTheNode)
{
    DataFlowGraph dfg;
    auto agg = std::make_shared<ThrowsAtTheEnd>();
    in_line(dfg, std::make_shared<CountingSource>(3), agg, std::make_shared<RecordingSink>());
    try {
        dfg.run();
        ADD_FAILURE() << "the run went on";
    }
    catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no total");
        EXPECT_NE(Korvane::origin_of(std::current_exception()).find(" (after its last message)"), std::string::npos)
            << Korvane::origin_of(std::current_exception());
    }
}

// A sink has no final call to make: it is never told, and the run says so.
class AggregatingSink : public RecordingSink, public IAggregating {
  public:
    bool inputs_ended(any_queue_vector&) override { return told = true; }
    bool told{false};
};

TEST(Aggregating, WarnsWhereItsCategoryCannotBeTold)
{
    LogCapture log;
    DataFlowGraph dfg;
    without_summary(dfg);
    auto sink = std::make_shared<AggregatingSink>();
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(3), sink, 0, 0));
    ASSERT_TRUE(dfg.run());
    EXPECT_FALSE(sink->told);
    const auto warnings = log.texts(spdlog::level::warn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings.front().find("is never told that its inputs have ended"), std::string::npos) << warnings.front();
}

// A run that a node's exception ends tells nobody: the aggregate would be partial.
TEST(Aggregating, IsNotToldWhenTheRunFails)
{
    DataFlowGraph dfg;
    without_summary(dfg);
    auto agg = std::make_shared<SumFunction>();
    auto fails = std::make_shared<ApplyFunction>([](int in, int& out) {
        if (in == 10) {
            throw std::runtime_error("fails on 10");
        }
        out = in;
        return true;
    });
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(100), agg, 0, 0) && dfg.connect(agg, fails, 0, 0) &&
                dfg.connect(fails, std::make_shared<RecordingSink>(), 0, 0));
    EXPECT_THROW(dfg.run(), std::runtime_error);
    EXPECT_EQ(agg->told, 0);
}

}  // namespace
