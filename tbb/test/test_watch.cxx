// What a run shows of itself: the timeline of its calls (trace), its
// figures as a whole (the run line and the JSON "run" object), the most
// inputs that waited for each node, and that a run a node's exception ends
// still writes all of it. Each file is read back and held against what the
// nodes counted themselves.
#include "TestDir.h"
#include "Categories.h"

#include "KorvaneTbb/DataFlowGraph.h"
#include "KorvaneTbb/detail/AllocationGuard.h"
#include "report/Trace.h"
#include "KorvaneUtil/Configuration.h"
#include "KorvaneUtil/RunWatch.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;
namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string name_of(const INode::pointer& node) { return Korvane::node_name(*node); }

// source -> queued-output (calls overlap) -> sink, every call spinning a
// little, with its reports in a scratch directory.
class Watch : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_dir = Korvane::test::test_dir();
        cfg["trace"] = path("trace.json");
        cfg["summary_json"] = path("summary.json");
        cfg["dot"] = path("graph.dot");
        cfg["summary"] = 2;
    }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    void connect()
    {
        dfg.configure(cfg);
        ASSERT_TRUE(dfg.connect(source, middle, 0, 0));
        ASSERT_TRUE(dfg.connect(middle, sink, 0, 0));
    }

    Korvane::Configuration json(const std::string& name) const { return Korvane::load_json_file(path(name)); }

    // The trace's complete events by node name.
    std::map<std::string, std::vector<Korvane::Configuration>> events() const
    {
        std::map<std::string, std::vector<Korvane::Configuration>> by_node;
        const auto trace = json("trace.json");
        for (const auto& e : trace["traceEvents"]) {
            if (e["ph"].asString() == "X") {
                by_node[e["name"].asString()].push_back(e);
            }
        }
        return by_node;
    }

    static constexpr std::uint64_t n = 600;
    fs::path m_dir;
    Korvane::Configuration cfg;
    DataFlowGraph dfg;
    std::shared_ptr<ItemSource> source = std::make_shared<ItemSource>(NodeOptions{1, 0, 1, 5}, n);
    // Its first call waits for a second, so that calls overlap on any machine.
    std::shared_ptr<ItemNode<Korvane::IQueuedoutNodeBase>> middle =
        std::make_shared<ItemQueuedout>(NodeOptions{2, 1, 1, 40, 0, 4, 1, false, true});
    std::shared_ptr<ItemSink> sink = std::make_shared<ItemSink>(NodeOptions{3, 1, 0, 5});
};

TEST_F(Watch, TraceHasEveryCallOnceWithItsThreadTimesAndMessage)
{
    if (!calls_can_overlap()) {
        GTEST_SKIP() << "one thread: the queued-output node's calls cannot overlap";
    }
    connect();
    ASSERT_TRUE(dfg.run());
    const auto trace = json("trace.json");
    EXPECT_EQ(trace["otherData"]["dropped_events"].asUInt64(), 0u);

    const auto by_node = events();
    ASSERT_EQ(by_node.size(), 3u);
    // Overlapping calls of the queued-output node each leave their own event.
    EXPECT_GT(middle->overlap.most(), 1) << "the calls never overlapped; the test shows nothing";
    const std::map<std::string, size_t> calls{
        {name_of(source), source->calls()}, {name_of(middle), middle->calls()}, {name_of(sink), sink->calls()}};
    std::set<std::uint64_t> tids;
    for (const auto& [name, list] : by_node) {
        ASSERT_EQ(list.size(), calls.at(name)) << name;
        std::multiset<std::uint64_t> messages;
        for (const auto& e : list) {
            EXPECT_GE(e["ts"].asDouble(), 0) << name;
            EXPECT_GE(e["dur"].asDouble(), 0) << name;
            tids.insert(e["tid"].asUInt64());
            messages.insert(e["args"]["message"].asUInt64());
        }
        if (name == name_of(middle)) {
            // The queued-output node took every message of the source once.
            std::multiset<std::uint64_t> expected;
            for (std::uint64_t i = 0; i < n; ++i) {
                expected.insert(i);
            }
            EXPECT_EQ(messages, expected);
        }
    }
    // The run object counts the same threads as the trace shows.
    EXPECT_EQ(json("summary.json")["run"]["threads"].asUInt64(), tids.size());
    // The picture marks the node whose calls overlapped, and only that one.
    const std::string dot = read_file(m_dir / "graph.dot");
    EXPECT_EQ(count_of(dot, "parallel calls"), 1u) << dot;
    const auto at = dot.find("parallel calls");
    const std::string box = dot.substr(dot.rfind('\n', at), at - dot.rfind('\n', at));
    EXPECT_NE(box.find(middle->get_name()), std::string::npos) << dot;
}

TEST_F(Watch, TraceKeepsTheFirstEventsAndSaysHowManyItDropped)
{
    cfg["trace_max_events"] = 10;
    connect();
    LogCapture capture;
    ASSERT_TRUE(dfg.run());
    const auto trace = json("trace.json");
    const size_t calls = source->calls() + middle->calls() + sink->calls();
    EXPECT_EQ(trace["traceEvents"].size(), 10u + 1u) << "ten calls and the run thread's name";
    EXPECT_EQ(trace["otherData"]["events"].asUInt64(), 10u);
    EXPECT_EQ(trace["otherData"]["dropped_events"].asUInt64(), calls - 10);
    std::string warnings;
    for (const auto& line : capture.texts(spdlog::level::warn)) {
        warnings += line + "\n";
    }
    EXPECT_EQ(count_of(warnings, "kept the first 10 calls, dropped " + std::to_string(calls - 10) + " more"), 1u);
}

TEST_F(Watch, RunFiguresAreTheRunsAndReadable)
{
    connect();
    LogCapture capture;
    ASSERT_TRUE(dfg.run());
    const std::string text = read_file(m_dir / "summary.json");
    // Nanoseconds at most, never an exponent: no float noise to read past.
    EXPECT_FALSE(std::regex_search(text, std::regex(R"([0-9][eE][-+]?[0-9])"))) << text;
    EXPECT_FALSE(std::regex_search(text, std::regex(R"(\.[0-9]{10})"))) << text;

    const auto run = json("summary.json")["run"];
    EXPECT_EQ(run["messages"].asUInt64(), sink->calls());
    EXPECT_GE(run["threads"].asUInt64(), 1u);
    EXPECT_GT(run["wall_s"].asDouble(), 0);
    EXPECT_GE(run["cpu_s"].asDouble(), 0);
    EXPECT_NEAR(run["rate"].asDouble(), run["messages"].asDouble() / run["wall_s"].asDouble(),
                1e-3 * run["rate"].asDouble());
    EXPECT_FALSE(run["failed"].asBool());
    EXPECT_FALSE(run["interrupted"].asBool());
    // The nodes' share of threads x wall is what the node lines add up to.
    double in_nodes_s = 0;
    const auto summary = json("summary.json");
    for (const auto& node : summary["nodes"]) {
        in_nodes_s += node["total_s"].asDouble();
    }
    EXPECT_NEAR(run["in_nodes"].asDouble(), in_nodes_s / (run["wall_s"].asDouble() * run["threads"].asDouble()), 1e-6);
    EXPECT_GT(run["in_nodes"].asDouble(), 0);

    const auto lines = capture.texts(spdlog::level::info);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("run: wall=", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find(" messages=" + std::to_string(sink->calls()) + " "), std::string::npos);
    EXPECT_NE(lines.back().find(" threads=" + std::to_string(run["threads"].asUInt64()) + " "), std::string::npos);
    EXPECT_NE(lines.back().find(fmt::format(" in_nodes={:.0f}% ", run["in_nodes"].asDouble() * 100)), std::string::npos)
        << lines.back();
    EXPECT_TRUE(
        std::regex_search(read_file(m_dir / "graph.dot"), std::regex(R"(, wall [0-9.]+ s on [0-9]+ threads?\")")));
}

TEST_F(Watch, QueueHighWaterMarkCountsWhatWaitedAtOnce)
{
    // A join whose second port never gets anything: every message of the
    // first waits there, and nothing takes one.
    auto join = make_item_node(INode::joinNode, NodeOptions{4}, 0);
    auto silent = std::make_shared<ItemSource>(NodeOptions{5}, 0);
    dfg.configure(cfg);
    ASSERT_TRUE(dfg.connect(source, join, 0, 0));
    ASSERT_TRUE(dfg.connect(silent, join, 0, 1));
    ASSERT_TRUE(dfg.connect(join, sink, 0, 0));
    ASSERT_TRUE(dfg.run());
    std::map<std::string, std::int64_t> high;
    const auto summary = json("summary.json");
    for (const auto& node : summary["nodes"]) {
        high[node["class"].asString() + ":" + node["name"].asString()] = node["queue_high"].asInt64();
    }
    EXPECT_EQ(high.at(name_of(join)), std::int64_t(n));
    EXPECT_EQ(high.at(name_of(source)), 0);
    EXPECT_EQ(high.at(name_of(sink)), 0);

    // A host reads the same figures as values, in the same order.
    const auto figures = dfg.statistics();
    ASSERT_EQ(figures.size(), summary["nodes"].size());
    for (Json::ArrayIndex i = 0; i < summary["nodes"].size(); ++i) {
        const auto& node = summary["nodes"][i];
        EXPECT_EQ(figures[i].class_name + ":" + figures[i].instance,
                  node["class"].asString() + ":" + node["name"].asString());
        EXPECT_EQ(figures[i].calls, node["calls"].asUInt64());
        EXPECT_EQ(figures[i].false_calls, node["false_calls"].asUInt64());
        EXPECT_EQ(figures[i].queue_high, node["queue_high"].asInt64());
        // Times are converted from clock ticks at a rate measured again as
        // the clock runs, and the JSON holds whole nanoseconds: the same
        // figure, to a part in a thousand.
        const auto close = [](double a, double b) { return std::abs(a - b) <= 1e-3 * std::abs(b) + 2e-9; };
        EXPECT_TRUE(close(figures[i].total_s, node["total_s"].asDouble()))
            << figures[i].total_s << " against " << node["total_s"].asDouble();
        EXPECT_TRUE(close(figures[i].max_s, node["max_s"].asDouble()))
            << figures[i].max_s << " against " << node["max_s"].asDouble();
    }
}

TEST_F(Watch, FailedRunWritesItsReportsThenLeavesAsBefore)
{
    middle = std::make_shared<ItemQueuedout>(NodeOptions{2, 1, 1, 0, 7, 1});
    connect();
    EXPECT_THROW(dfg.run(), NodeFault);
    const auto run = json("summary.json")["run"];
    EXPECT_TRUE(run["failed"].asBool());
    EXPECT_NE(run["failure"].asString().find(name_of(middle) + " (message 6): node 2 fault at call 7"),
              std::string::npos)
        << run["failure"].asString();
    const auto by_node = events();
    ASSERT_EQ(by_node.at(name_of(middle)).size(), 7u);
    EXPECT_TRUE(by_node.at(name_of(middle)).back()["args"]["threw"].asBool());
    EXPECT_NE(read_file(m_dir / "graph.dot").find("(failed)"), std::string::npos);
}

// The table grows as events come: a bound far beyond what a run adds costs
// nothing up front, and the events past a chunk's end land in the next one.
TEST(Trace, KeepsEventsAcrossChunksUnderAnyBound)
{
    for (const std::size_t bound :
         {std::size_t{0}, std::size_t{5000}, max_trace_events, std::numeric_limits<std::size_t>::max()}) {
        Trace trace(bound);
        const std::size_t added = 10000;
        for (std::size_t i = 0; i < added; ++i) {
            trace.call(1, std::int64_t(i), std::int64_t(i) + 1, i, false);
        }
        const std::size_t kept = std::min(bound, added);
        ASSERT_EQ(trace.kept(), kept) << bound;
        EXPECT_EQ(trace.dropped(), added - kept) << bound;
        for (std::size_t i = 0; i < kept; ++i) {
            ASSERT_EQ(trace[i].seqno, i) << bound;
        }
    }
}

}  // namespace

// Calls longer than slow_call_ms are counted per node in the summary: here
// the two calls of the function node that spin far beyond the bound, and
// none of the trivial ones around them.
TEST(SlowCalls, AreCountedPerNodeInTheSummary)
{
    const std::string path = (Korvane::test::test_dir() / "summary.json").string();
    auto slow = std::make_shared<ApplyFunction>([](int in, int& out) {
        if (in == 3 || in == 7) {
            busy_wait_us(120000);
        }
        out = in;
        return true;
    });
    {
        DataFlowGraph dfg;
        Korvane::Configuration cfg;
        cfg["summary_json"] = path;
        cfg["slow_call_ms"] = 40;
        dfg.configure(cfg);
        ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(10), slow, 0, 0));
        ASSERT_TRUE(dfg.connect(slow, std::make_shared<RecordingSink>(), 0, 0));
        dfg.run();
    }
    const Korvane::Configuration json = Korvane::load_json_file(path);
    std::map<std::string, std::uint64_t> counted;
    for (const auto& node : json["nodes"]) {
        counted[node["class"].asString()] = node["slow_calls"].asUInt64();
    }
    EXPECT_EQ(counted, (std::map<std::string, std::uint64_t>{{name_of(slow), 2},
                                                             {Korvane::demangle(typeid(CountingSource).name()), 0},
                                                             {Korvane::demangle(typeid(RecordingSink).name()), 0}}));
}

// While a run goes on it tells how many host calls began and ended: inside a
// call, one more has begun than has ended; a run that is over tells nothing,
// and every call it made has ended.
TEST(Activity, ARunTellsItsCallsWhileTheyGo)
{
    DataFlowGraph dfg;
    Korvane::Configuration cfg;
    cfg["summary"] = 0;
    dfg.configure(cfg);
    auto src = std::make_shared<CountingSource>(1000);
    std::vector<Korvane::RunActivity> inside;
    auto fn = std::make_shared<ApplyFunction>([&](int in, int& out) {
        inside.push_back(Korvane::current_activity().value_or(Korvane::RunActivity{0, 0}));
        out = in;
        return true;
    });
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_TRUE(dfg.connect(src, fn, 0, 0) && dfg.connect(fn, sink, 0, 0));
    const auto [begun_before, ended_before] = host_calls_so_far();
    EXPECT_EQ(begun_before, ended_before);
    ASSERT_TRUE(dfg.run());
    ASSERT_EQ(inside.size(), 1000u);
    for (const auto& a : inside) {
        EXPECT_GT(a.calls_begun, a.calls_ended);
    }
    // The calls of the function alone: the source's and the sink's run too.
    EXPECT_GT(inside.back().calls_ended, inside.front().calls_ended + 999);
    EXPECT_FALSE(Korvane::current_activity());
    const auto [begun, ended] = host_calls_so_far();
    EXPECT_EQ(begun, ended);
    // 1001 source calls (the last ends the stream), 1000 each of the others.
    EXPECT_EQ(begun - begun_before, 3001u);
}
