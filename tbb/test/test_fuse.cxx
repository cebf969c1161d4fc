// Fused chains ("fuse"): a chain of serial nodes joined one to one runs each
// message through all of them in turn, with every node's figures, failures
// and false returns as without it; every other shape runs as it would.
#include "ItemNodes.h"
#include "TestDir.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/RunWatch.h"
#include "KorvaneUtil/Configuration.h"

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_arena.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <csignal>
#include <map>
#include <chrono>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;

namespace {

std::string threads_name(const ::testing::TestParamInfo<int>& info)
{
    return info.param ? "Threads" + std::to_string(info.param) : std::string("EveryCore");
}

Korvane::Configuration fused(int max_threads)
{
    Korvane::Configuration cfg;
    cfg["fuse"] = true;
    cfg["max_threads"] = max_threads;
    cfg["summary"] = 0;
    return cfg;
}

// What a sink behind the source `source` and the functions `ids`, in turn, sees.
std::vector<Item> model(std::uint64_t source, const std::vector<std::uint64_t>& ids, std::uint64_t count)
{
    std::vector<Item> out;
    for (std::uint64_t n = 0; n < count; ++n) {
        Item item = rules::source(source, n);
        for (std::uint64_t id : ids) {
            item = rules::function(id, item);
        }
        out.push_back(item);
    }
    return out;
}

// The order in which the nodes of a graph were called, by node id.
struct CallLog {
    std::mutex lock;
    std::vector<std::uint64_t> ids;
    void add(std::uint64_t id)
    {
        const std::lock_guard<std::mutex> guard(lock);
        ids.push_back(id);
    }
};

// An ItemFunction that logs its calls and returns false on every
// `false_every`-th (0: never), its output made all the same.
class LoggedFunction : public ItemFunction {
  public:
    LoggedFunction(NodeOptions opt, CallLog& log, std::size_t false_every = 0)
      : ItemFunction(opt), m_log(log), m_false_every(false_every)
    {}
    bool process(const boost::any& in, boost::any& out) override
    {
        m_log.add(id());
        ItemFunction::process(in, out);
        return m_false_every == 0 || calls() % m_false_every != 0;
    }

  private:
    CallLog& m_log;
    std::size_t m_false_every;
};

class LoggedSink : public ItemSink {
  public:
    LoggedSink(NodeOptions opt, CallLog& log) : ItemSink(opt), m_log(log) {}
    bool consume(const boost::any& in) override
    {
        m_log.add(id());
        return ItemSink::consume(in);
    }

  private:
    CallLog& m_log;
};

class FusedChain : public ::testing::TestWithParam<int> {};

// Source -> 4 functions -> sink: each message passes all five nodes before
// the next enters the first, and the sink gets every result in order. The
// summary counts every node's calls and false returns, and shows no
// message left waiting on any edge.
TEST_P(FusedChain, CallsEveryNodeInTurnPerMessageWithEveryFigure)
{
    constexpr std::uint64_t count = 3000;
    const std::vector<std::uint64_t> ids = {2, 3, 4, 5};
    CallLog log;
    DataFlowGraph dfg;
    Korvane::Configuration cfg = fused(GetParam());
    cfg["summary_json"] = (Korvane::test::test_dir() / "summary.json").string();
    dfg.configure(cfg);
    INode::pointer tail = std::make_shared<ItemSource>(NodeOptions{1}, count);
    for (std::uint64_t id : ids) {
        NodeOptions opt;
        opt.id = id;
        auto fn = std::make_shared<LoggedFunction>(opt, log, id == 3 ? 7 : 0);
        ASSERT_TRUE(dfg.connect(tail, fn, 0, 0));
        tail = fn;
    }
    auto sink = std::make_shared<LoggedSink>(NodeOptions{9}, log);
    ASSERT_TRUE(dfg.connect(tail, sink, 0, 0));
    ASSERT_TRUE(dfg.run());

    EXPECT_TRUE(sink->seen == model(1, ids, count));
    ASSERT_EQ(log.ids.size(), count * 5);
    for (std::size_t i = 0; i < log.ids.size(); ++i) {
        const std::uint64_t expected = i % 5 < 4 ? ids[i % 5] : 9;
        ASSERT_EQ(log.ids[i], expected) << "call " << i;
    }
    const Korvane::Configuration json = Korvane::load_json_file((Korvane::test::test_dir() / "summary.json").string());
    std::map<std::string, const Korvane::Configuration*> nodes;
    for (const auto& node : json["nodes"]) {
        nodes[node["name"].asString()] = &node;
    }
    ASSERT_EQ(nodes.size(), 6u);
    for (const auto& [name, node] : nodes) {
        const std::uint64_t calls = name == "item1" ? count + 1 : count;
        EXPECT_EQ((*node)["calls"].asUInt64(), calls) << name;
        EXPECT_EQ((*node)["false_calls"].asUInt64(), name == "item3" ? count / 7 : 0) << name;
        EXPECT_TRUE((*node)["leftovers"].empty()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, FusedChain, ::testing::Values(1, 0), threads_name);

// A fused call begins where the call before it in the chain ended, so the
// figures read the clock once per call. Each node is still timed for at
// least the time it spun, and as every call of the chain runs on one
// thread in turn, the calls' times add up to no more than the run's wall
// time: a start handed on and never taken, or taken by the wrong call,
// would count time twice.
TEST_P(FusedChain, TimesEveryCallWithinTheRun)
{
    constexpr int count = 400;
    const std::vector<int> spins_us = {20, 5, 40};
    DataFlowGraph dfg;
    Korvane::Configuration cfg = fused(GetParam());
    cfg["summary_json"] = (Korvane::test::test_dir() / "timed.json").string();
    dfg.configure(cfg);
    INode::pointer tail = std::make_shared<CountingSource>(count);
    for (const int us : spins_us) {
        auto fn = std::make_shared<ApplyFunction>([us](int in, int& out) {
            busy_wait_us(us);
            out = in;
            return true;
        });
        ASSERT_TRUE(dfg.connect(tail, fn, 0, 0));
        tail = fn;
    }
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_TRUE(dfg.connect(tail, sink, 0, 0));
    const auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(dfg.run());
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - began;

    std::vector<int> all(count);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sink->seen, all);
    const Korvane::Configuration json = Korvane::load_json_file((Korvane::test::test_dir() / "timed.json").string());
    std::vector<double> totals;
    for (const auto& node : json["nodes"]) {
        totals.push_back(node["total_s"].asDouble());
    }
    ASSERT_EQ(totals.size(), spins_us.size() + 2);
    EXPECT_LE(std::accumulate(totals.begin(), totals.end(), 0.0), wall.count());
    // The longest times belong to the nodes that spun longest.
    std::vector<int> spins = spins_us;
    std::sort(totals.rbegin(), totals.rend());
    std::sort(spins.rbegin(), spins.rend());
    for (std::size_t i = 0; i < spins.size(); ++i) {
        EXPECT_GE(totals[i], count * spins[i] * 1e-6) << i << "th longest";
    }
}

Korvane::Configuration unkeyed(int max_threads)
{
    Korvane::Configuration cfg;
    cfg["max_threads"] = max_threads;
    cfg["summary"] = 0;
    return cfg;
}

class AutomaticFusing : public ::testing::TestWithParam<int> {};

// Without the key a chain of cheap nodes is fused once its first messages
// have shown the calls cheap: from then on the source produces a message
// only after the sink has taken the one before, as a source leading a
// fused chain does, and the sink gets every result, exact and in order.
TEST_P(AutomaticFusing, FusesACheapChainAndKeepsItsResults)
{
    constexpr int count = 3000;
    constexpr int stages = 4;
    DataFlowGraph dfg;
    // A sanitizer, or a preempted call on a loaded machine, can lift a
    // trivial node's mean above the default: the bar is set where such calls
    // always pass it.
    Korvane::Configuration cfg = unkeyed(GetParam());
    cfg["cheap_call_us"] = 1e6;
    dfg.configure(cfg);
    auto source = std::make_shared<CountingSource>(count);
    INode::pointer tail = source;
    for (int n = 0; n < stages; ++n) {
        auto fn = std::make_shared<ApplyFunction>([](int in, int& out) {
            out = in + 1;
            return true;
        });
        ASSERT_TRUE(dfg.connect(tail, fn, 0, 0));
        tail = fn;
    }
    std::vector<int> produced;
    auto sink = std::make_shared<RecordingSink>();
    sink->ok = [&](int) {
        produced.push_back(source->calls.load());
        return true;
    };
    ASSERT_TRUE(dfg.connect(tail, sink, 0, 0));
    ASSERT_TRUE(dfg.run());

    std::vector<int> all(count);
    std::iota(all.begin(), all.end(), stages);
    EXPECT_EQ(sink->seen, all);
    ASSERT_EQ(produced.size(), std::size_t{count});
    for (int i = count / 4; i < count; ++i) {
        ASSERT_EQ(produced[static_cast<std::size_t>(i)], i + 1) << "message " << i;
    }
}

// Nodes whose calls take longer stay apart without the key: the second of
// two such nodes in a row works on a message while the first works on the
// next one, long after the first messages.
TEST(AutomaticFusingOnEveryCore, KeepsSlowNodesApartSoTheyPipeline)
{
    if (!calls_can_overlap()) {
        GTEST_SKIP() << "one thread: two nodes cannot work at once";
    }
    constexpr int count = 600;
    DataFlowGraph dfg;
    dfg.configure(unkeyed(0));
    Overlap inside;
    auto slow = [&inside](bool waits) {
        return std::make_shared<ApplyFunction>([&inside, waits](int in, int& out) {
            inside.enter();
            busy_wait_us(20);
            if (waits && in == count / 2) {
                inside.await_company(std::chrono::seconds(20));
            }
            inside.leave();
            out = in;
            return true;
        });
    };
    auto first = slow(false);
    auto second = slow(true);
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(count), first, 0, 0));
    ASSERT_TRUE(dfg.connect(first, second, 0, 0));
    ASSERT_TRUE(dfg.connect(second, sink, 0, 0));
    ASSERT_TRUE(dfg.run());

    EXPECT_EQ(inside.most(), 2);
    std::vector<int> all(count);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sink->seen, all);
}

INSTANTIATE_TEST_SUITE_P(Threads, AutomaticFusing, ::testing::Values(1, 0), threads_name);

struct Faulty {
    const char* name;
    std::uint64_t id;  // of the node that throws
    const char* origin;
};

void PrintTo(const Faulty& f, std::ostream* os) { *os << f.name; }

class FusedFault : public ::testing::TestWithParam<Faulty> {};

// A node inside a fused chain that throws is named with its message, not the
// node whose thread called it.
TEST_P(FusedFault, NamesTheNodeThatThrewAndItsMessage)
{
    const Faulty& f = GetParam();
    DataFlowGraph dfg;
    dfg.configure(fused(0));
    auto node = [&](std::uint64_t id) {
        NodeOptions opt;
        opt.id = id;
        opt.throw_on = id == f.id ? 5 : 0;
        return opt;
    };
    auto source = std::make_shared<ItemSource>(node(1), 100);
    auto first = std::make_shared<ItemFunction>(node(2));
    auto middle = std::make_shared<ItemFunction>(node(3));
    auto last = std::make_shared<ItemFunction>(node(4));
    auto sink = std::make_shared<ItemSink>(node(9));
    ASSERT_TRUE(dfg.connect(source, first, 0, 0));
    ASSERT_TRUE(dfg.connect(first, middle, 0, 0));
    ASSERT_TRUE(dfg.connect(middle, last, 0, 0));
    ASSERT_TRUE(dfg.connect(last, sink, 0, 0));
    try {
        dfg.run();
        FAIL() << "the run did not fail";
    }
    catch (const NodeFault& fault) {
        EXPECT_EQ(std::string(fault.what()), "node " + std::to_string(f.id) + " fault at call 5");
        EXPECT_EQ(Korvane::origin_of(std::current_exception()), f.origin);
    }
}

INSTANTIATE_TEST_SUITE_P(Nodes, FusedFault,
                         ::testing::Values(Faulty{"MiddleFunction", 3,
                                                  "KorvaneTbb::test::ItemFunction:item3 (message 4)"},
                                           Faulty{"Sink", 9, "KorvaneTbb::test::ItemSink:item9 (message 4)"}),
                         [](const ::testing::TestParamInfo<Faulty>& info) { return std::string(info.param.name); });

// A shape built on an engine, and what each of its sinks must see.
struct Built {
    std::vector<std::pair<std::shared_ptr<ItemSink>, std::vector<Item>>> sinks;
};

constexpr std::uint64_t items = 2000;

NodeOptions options(std::uint64_t id, int parallel_calls = 1)
{
    NodeOptions opt;
    opt.id = id;
    opt.parallel_calls = parallel_calls;
    opt.max_spin_us = parallel_calls == 1 ? 0 : 2;
    return opt;
}

std::shared_ptr<ItemSink> sink(std::uint64_t id) { return std::make_shared<ItemSink>(NodeOptions{id}); }

// F1's port feeds F2 and a sink of its own.
Built two_heads(DataFlowGraph& dfg)
{
    auto src = std::make_shared<ItemSource>(options(1), items);
    auto f1 = std::make_shared<ItemFunction>(options(2));
    auto f2 = std::make_shared<ItemFunction>(options(3));
    Built b{{{sink(8), model(1, {2, 3}, items)}, {sink(9), model(1, {2}, items)}}};
    EXPECT_TRUE(dfg.connect(src, f1, 0, 0) && dfg.connect(f1, f2, 0, 0) && dfg.connect(f2, b.sinks[0].first, 0, 0) &&
                dfg.connect(f1, b.sinks[1].first, 0, 0));
    return b;
}

// A node of parallel calls between two serial ones.
Built parallel_middle(DataFlowGraph& dfg)
{
    auto src = std::make_shared<ItemSource>(options(1), items);
    auto f1 = std::make_shared<ItemFunction>(options(2));
    auto p = std::make_shared<ItemFunction>(options(3, 0));
    auto f3 = std::make_shared<ItemFunction>(options(4));
    Built b{{{sink(9), model(1, {2, 3, 4}, items)}}};
    EXPECT_TRUE(dfg.connect(src, f1, 0, 0) && dfg.connect(f1, p, 0, 0) && dfg.connect(p, f3, 0, 0) &&
                dfg.connect(f3, b.sinks[0].first, 0, 0));
    return b;
}

// Two chains joined, and a chain after the join.
Built join_middle(DataFlowGraph& dfg)
{
    auto s1 = std::make_shared<ItemSource>(options(1), items);
    auto s2 = std::make_shared<ItemSource>(options(2), items);
    auto f1 = std::make_shared<ItemFunction>(options(3));
    auto f2 = std::make_shared<ItemFunction>(options(4));
    NodeOptions jopt = options(5);
    jopt.inputs = 2;
    auto join = std::make_shared<ItemJoin>(jopt);
    auto f3 = std::make_shared<ItemFunction>(options(6));
    const auto a = model(1, {3}, items);
    const auto c = model(2, {4}, items);
    std::vector<Item> owed;
    for (std::uint64_t n = 0; n < items; ++n) {
        owed.push_back(rules::function(6, rules::gather(5, {a[n], c[n]})));
    }
    Built b{{{sink(9), owed}}};
    EXPECT_TRUE(dfg.connect(s1, f1, 0, 0) && dfg.connect(s2, f2, 0, 0) && dfg.connect(f1, join, 0, 0) &&
                dfg.connect(f2, join, 0, 1) && dfg.connect(join, f3, 0, 0) && dfg.connect(f3, b.sinks[0].first, 0, 0));
    return b;
}

// The edge F1 -> F2 made twice: F2 gets every message twice.
Built edge_twice(DataFlowGraph& dfg)
{
    auto src = std::make_shared<ItemSource>(options(1), items);
    auto f1 = std::make_shared<ItemFunction>(options(2));
    auto f2 = std::make_shared<ItemFunction>(options(3));
    std::vector<Item> owed;
    for (const Item& item : model(1, {2, 3}, items)) {
        owed.insert(owed.end(), 2, item);
    }
    Built b{{{sink(9), owed}}};
    EXPECT_TRUE(dfg.connect(src, f1, 0, 0) && dfg.connect(f1, f2, 0, 0) && dfg.connect(f1, f2, 0, 0) &&
                dfg.connect(f2, b.sinks[0].first, 0, 0));
    return b;
}

// Longer than one stack holds fused: the chain is cut into pieces.
Built long_chain(DataFlowGraph& dfg)
{
    std::vector<std::uint64_t> ids;
    INode::pointer tail = std::make_shared<ItemSource>(options(1), 50);
    for (std::uint64_t id = 2; id < 302; ++id) {
        auto fn = std::make_shared<ItemFunction>(options(id));
        EXPECT_TRUE(dfg.connect(tail, fn, 0, 0));
        ids.push_back(id);
        tail = fn;
    }
    Built b{{{sink(1000), model(1, ids, 50)}}};
    EXPECT_TRUE(dfg.connect(tail, b.sinks[0].first, 0, 0));
    return b;
}

struct Shape {
    const char* name;
    std::function<Built(DataFlowGraph&)> build;
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

using ShapeParam = std::tuple<Shape, int>;

class FusedShapes : public ::testing::TestWithParam<ShapeParam> {};

// The edges that must stay flow-graph edges keep every delivery, and a chain
// too long for one stack still delivers everything in order.
TEST_P(FusedShapes, EverySinkGetsWhatItIsOwedInOrder)
{
    const auto& [shape, threads] = GetParam();
    DataFlowGraph dfg;
    dfg.configure(fused(threads));
    const Built b = shape.build(dfg);
    ASSERT_TRUE(dfg.run());
    for (const auto& [sink, owed] : b.sinks) {
        EXPECT_TRUE(sink->seen == owed) << sink->get_name() << ": " << sink->seen.size() << " of " << owed.size();
    }
}

const Shape shapes[] = {
    {"TwoHeads", two_heads},   {"ParallelMiddle", parallel_middle}, {"JoinMiddle", join_middle},
    {"EdgeTwice", edge_twice}, {"LongChain", long_chain},
};

INSTANTIATE_TEST_SUITE_P(Shapes, FusedShapes, ::testing::Combine(::testing::ValuesIn(shapes), ::testing::Values(1, 0)),
                         [](const ::testing::TestParamInfo<ShapeParam>& info) {
                             const int threads = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) +
                                    (threads ? "Threads" + std::to_string(threads) : std::string("EveryCore"));
                         });

// Each run fuses the graph as it is then: a second head made after a fused
// run gets the next run's messages, and a chain completed after a run first
// gets the results parked at its then headless port.
TEST(FusedBetweenRuns, EdgesMadeAfterARunAreHonoured)
{
    DataFlowGraph dfg;
    dfg.configure(fused(0));
    auto s1 = std::make_shared<ItemSource>(options(1), items);
    auto s2 = std::make_shared<ItemSource>(options(2), items);
    auto f1 = std::make_shared<ItemFunction>(options(3));
    auto f2 = std::make_shared<ItemFunction>(options(4));
    auto a = sink(8);
    auto b = sink(9);
    ASSERT_TRUE(dfg.connect(s1, f1, 0, 0) && dfg.connect(f1, f2, 0, 0) && dfg.connect(f2, a, 0, 0));
    ASSERT_TRUE(dfg.run());
    ASSERT_TRUE(dfg.connect(f2, b, 0, 0) && dfg.connect(s2, f1, 0, 0));
    ASSERT_TRUE(dfg.run());
    std::vector<Item> owed = model(1, {3, 4}, items);
    const std::vector<Item> second = model(2, {3, 4}, items);
    owed.insert(owed.end(), second.begin(), second.end());
    EXPECT_TRUE(a->seen == owed) << a->seen.size();
    EXPECT_TRUE(b->seen == second) << b->seen.size();

    // The results of a run with no head yet.
    DataFlowGraph later;
    later.configure(fused(0));
    auto s3 = std::make_shared<ItemSource>(options(1), items);
    auto f3 = std::make_shared<ItemFunction>(options(3));
    auto f4 = std::make_shared<ItemFunction>(options(4));
    auto c = sink(9);
    ASSERT_TRUE(later.connect(s3, f3, 0, 0));
    ASSERT_TRUE(later.run());
    ASSERT_TRUE(later.connect(f3, f4, 0, 0) && later.connect(f4, c, 0, 0));
    ASSERT_TRUE(later.run());
    EXPECT_TRUE(c->seen == model(1, {3, 4}, items)) << c->seen.size();
}

// The items of `seen` on `lane`, in the order seen.
std::vector<Item> on_lane(const std::vector<Item>& seen, std::uint64_t lane)
{
    std::vector<Item> out;
    std::copy_if(seen.begin(), seen.end(), std::back_inserter(out), [lane](const Item& i) { return i.lane == lane; });
    return out;
}

// Two serial chains into one serial function G: G's input has two tails, so
// neither edge into it may be fused. Fused, each source's task would call G
// in its own thread and two calls of a serial node would overlap. The graph
// runs on four threads however many cores there are.
TEST(FusedTwoTails, SerialHeadOfTwoChainsIsCalledOneCallAtATime)
{
    constexpr int threads = 4;
    const tbb::global_control allow(tbb::global_control::max_allowed_parallelism, threads);
    tbb::task_arena arena(threads);
    NodeOptions gopt = options(5);
    gopt.max_spin_us = 3;
    auto g = std::make_shared<ItemFunction>(gopt);
    auto k = sink(9);
    arena.execute([&] {
        DataFlowGraph dfg;
        dfg.configure(fused(0));
        for (std::uint64_t chain : {1, 2}) {
            auto src = std::make_shared<ItemSource>(options(chain), items);
            auto fn = std::make_shared<ItemFunction>(options(chain + 2));
            ASSERT_TRUE(dfg.connect(src, fn, 0, 0) && dfg.connect(fn, g, 0, 0));
        }
        ASSERT_TRUE(dfg.connect(g, k, 0, 0));
        ASSERT_TRUE(dfg.run());
    });
    EXPECT_EQ(g->overlap.most(), 1) << "two calls of the serial node overlapped";
    EXPECT_EQ(k->seen.size(), 2 * items);
    for (std::uint64_t chain : {1, 2}) {
        const std::vector<Item> owed = model(chain, {chain + 2, 5}, items);
        EXPECT_TRUE(on_lane(k->seen, owed.front().lane) == owed) << "the chain of source " << chain;
    }
}

}  // namespace

namespace {

// Interrupts every run of this process at its 100th value.
class Interrupter : public ItemSink {
  public:
    using ItemSink::ItemSink;
    bool consume(const boost::any& in) override
    {
        if (seen.size() == 100) {
            Korvane::interrupt(SIGINT);
        }
        return ItemSink::consume(in);
    }
};

// A source that leads a fused chain runs its stream in one task, and stops
// there when the run is interrupted.
TEST(FusedInterrupt, StopsASourceLedChain)
{
    DataFlowGraph dfg;
    dfg.configure(fused(0));
    auto src = std::make_shared<ItemSource>(options(1), 1000000);
    auto fn = std::make_shared<ItemFunction>(options(2));
    auto sink = std::make_shared<Interrupter>(NodeOptions{9});
    ASSERT_TRUE(dfg.connect(src, fn, 0, 0) && dfg.connect(fn, sink, 0, 0));
    dfg.run();
    EXPECT_TRUE(Korvane::interrupted_a_run());
    EXPECT_LT(sink->seen.size(), 1000u);
}

}  // namespace
