// The in-flight budget ("max_in_flight"). A source's messages in the graph
// never exceed the budget, in every shape that can be bounded; and a budget
// never stops a graph that ends without it: where messages wait for partners
// that only more of a source's messages bring, the run lifts that source's
// budget with one warning naming it and the node where they wait.
#include "Support.h"
#include "KorvaneIface/IFaninNode.h"
#include "KorvaneIface/IFanoutNode.h"
#include "KorvaneIface/IHydraNode.h"
#include "KorvaneIface/IJoinNode.h"
#include "KorvaneIface/IQueuedoutNode.h"
#include "KorvaneUtil/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;
using Korvane::Configuration;

namespace {

// Every input to each of `ports` output ports.
class Copies : public Korvane::IFanoutNode<int, int> {
  public:
    explicit Copies(std::size_t ports) : m_ports(ports) {}
    std::size_t multiplicity() const override { return m_ports; }
    bool operator()(const int& in, output_vector& out) override
    {
        out.assign(m_ports, in);
        return true;
    }

  private:
    std::size_t m_ports;
};

// For input v, `times` outputs v * times + j.
class Times : public Korvane::IQueuedoutNode<int, int> {
  public:
    explicit Times(int times, int concurrency = 1) : m_times(times), m_concurrency(concurrency) {}
    int concurrency() override { return m_concurrency; }
    bool operator()(const int& in, output_queue& outq) override
    {
        for (int j = 0; j < m_times; ++j) {
            outq.push_back(in * m_times + j);
        }
        made += m_times;
        return true;
    }
    // Outputs made so far; a count a sink may read while calls go on.
    std::atomic<std::size_t> made{0};

  private:
    int m_times;
    int m_concurrency;
};

// Keeps what arrives and sends it all on, in order, with every `every`-th.
class Holding : public Korvane::IHydraNodeBase {
  public:
    explicit Holding(std::size_t every) : m_every(every) {}
    std::vector<std::string> input_types() override { return {typeid(int).name()}; }
    std::vector<std::string> output_types() override { return {typeid(int).name()}; }
    bool process(any_queue_vector& inqs, any_queue_vector& outqs) override
    {
        m_held.push_back(inqs[0].front());
        if (m_held.size() == m_every) {
            outqs[0].insert(outqs[0].end(), m_held.begin(), m_held.end());
            m_held.clear();
        }
        return true;
    }

  private:
    std::size_t m_every;
    queuedany m_held;
};

using Join = GatherRecorder<Korvane::IJoinNodeBase>;
using Fanin = GatherRecorder<Korvane::IFaninNodeBase>;

Configuration limits(int max_threads, int max_in_flight)
{
    Configuration cfg;
    cfg["max_threads"] = max_threads;
    cfg["max_in_flight"] = max_in_flight;
    cfg["summary"] = 0;
    return cfg;
}

// "ChainBudget2Threads1" for a shape, max_in_flight and max_threads.
template <class Shape>
std::string case_name(const ::testing::TestParamInfo<std::tuple<Shape, int, int>>& info)
{
    const auto& [shape, budget, threads] = info.param;
    return std::string(shape.name) + "Budget" + std::to_string(budget) +
           (threads ? "Threads" + std::to_string(threads) : std::string("EveryCore"));
}

// A graph under test: its sources, its one sink, and how many values the
// sink gets for each value of a source.
struct Built {
    std::vector<std::shared_ptr<CountingSource>> sources;
    std::shared_ptr<RecordingSink> sink;
    int per_value{1};
};

using build_t = std::function<Built(DataFlowGraph&, int count)>;

using edge_t = std::tuple<INode::pointer, INode::pointer, size_t, size_t>;  // tail, head, ports

bool join_edges(DataFlowGraph& dfg, const std::vector<edge_t>& edges)
{
    for (const auto& [tail, head, sport, rport] : edges) {
        if (!dfg.connect(tail, head, sport, rport)) {
            return false;
        }
    }
    return true;
}

Built chain(DataFlowGraph& dfg, int count)
{
    Built b{{std::make_shared<CountingSource>(count)}, std::make_shared<RecordingSink>()};
    auto step = std::make_shared<ApplyFunction>();
    EXPECT_TRUE(join_edges(dfg, {{b.sources[0], step, 0, 0}, {step, b.sink, 0, 0}}));
    return b;
}

Built join_of_two(DataFlowGraph& dfg, int count)
{
    Built b{{std::make_shared<CountingSource>(count), std::make_shared<CountingSource>(count)},
            std::make_shared<RecordingSink>()};
    auto join = std::make_shared<Join>(2);
    EXPECT_TRUE(join_edges(dfg, {{b.sources[0], join, 0, 0}, {b.sources[1], join, 0, 1}, {join, b.sink, 0, 0}}));
    return b;
}

Built fan_out_in(DataFlowGraph& dfg, int count)
{
    Built b{{std::make_shared<CountingSource>(count)}, std::make_shared<RecordingSink>()};
    auto copies = std::make_shared<Copies>(3);
    auto fanin = std::make_shared<Fanin>(3);
    EXPECT_TRUE(join_edges(dfg, {{b.sources[0], copies, 0, 0}, {fanin, b.sink, 0, 0}}));
    for (size_t port = 0; port < 3; ++port) {
        auto step = std::make_shared<ApplyFunction>();
        EXPECT_TRUE(join_edges(dfg, {{copies, step, port, 0}, {step, fanin, 0, port}}));
    }
    return b;
}

// Three functions fused: with the sink after them the source runs each
// value through all four itself; with a queued-output node after them the
// chain is one flow-graph node of its own, and its values are charged as
// they pass each function, as when the nodes are apart.
template <bool to_sink>
Built fused_chain(DataFlowGraph& dfg, int count)
{
    Configuration cfg;
    cfg["fuse"] = true;
    dfg.configure(cfg);
    Built b{{std::make_shared<CountingSource>(count)}, std::make_shared<RecordingSink>()};
    auto a = std::make_shared<ApplyFunction>();
    auto c = std::make_shared<ApplyFunction>();
    auto d = std::make_shared<ApplyFunction>();
    EXPECT_TRUE(join_edges(dfg, {{b.sources[0], a, 0, 0}, {a, c, 0, 0}, {c, d, 0, 0}}));
    if (to_sink) {
        EXPECT_TRUE(dfg.connect(d, b.sink, 0, 0));
    }
    else {
        auto once = std::make_shared<Times>(1);
        EXPECT_TRUE(join_edges(dfg, {{d, once, 0, 0}, {once, b.sink, 0, 0}}));
    }
    return b;
}

// Many outputs per call: a free sink takes the first ones while the call
// still sends the rest, so they must be charged before they go.
template <int times>
Built multiplied(DataFlowGraph& dfg, int count)
{
    Built b{{std::make_shared<CountingSource>(count)}, std::make_shared<RecordingSink>(), times};
    auto node = std::make_shared<Times>(times);
    EXPECT_TRUE(join_edges(dfg, {{b.sources[0], node, 0, 0}, {node, b.sink, 0, 0}}));
    return b;
}

// A parallel node that its source hands its messages in chunks.
Built chunked(DataFlowGraph& dfg, int count)
{
    Built b{{std::make_shared<CountingSource>(count)}, std::make_shared<RecordingSink>()};
    auto step = std::make_shared<ParallelApply>();
    EXPECT_TRUE(join_edges(dfg, {{b.sources[0], step, 0, 0}, {step, b.sink, 0, 0}}));
    return b;
}

struct BoundCase {
    const char* name;
    build_t build;
    int count;
    int sink_us;  // the sink's work per value
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

using BoundParam = std::tuple<BoundCase, int, int>;  // shape, max_in_flight, max_threads

class InFlightBound : public ::testing::TestWithParam<BoundParam> {};

// A slow sink lets a free source run far ahead; the budget must hold it to
// `budget` values of its own that the sink has not finished with. A fast
// sink shows messages that were charged too late.
TEST_P(InFlightBound, NoSourceHasMoreValuesInTheGraphThanTheBudget)
{
    // Named one by one: clang before 16 cannot capture a structured binding.
    const BoundCase& shape = std::get<0>(GetParam());
    const int budget = std::get<1>(GetParam());
    const int threads = std::get<2>(GetParam());
    const int count = shape.count;
    DataFlowGraph dfg;
    dfg.configure(limits(threads, budget));
    const Built b = shape.build(dfg, count);
    std::atomic<int> most{0};
    b.sink->ok = [&](int) {
        busy_wait_us(shape.sink_us);
        const int finished = static_cast<int>(b.sink->seen.size()) / b.per_value;
        for (const auto& source : b.sources) {
            most = std::max(most.load(), source->calls.load() - finished);
        }
        return true;
    };
    ASSERT_TRUE(dfg.run());

    EXPECT_LE(most.load(), budget);
    ASSERT_EQ(b.sink->seen.size(), static_cast<size_t>(count * b.per_value));
    EXPECT_TRUE(std::is_sorted(b.sink->seen.begin(), b.sink->seen.end()));
}

const BoundCase bound_cases[] = {
    {"Chain", chain, 600, 10},
    {"FusedChain", fused_chain<true>, 600, 10},
    {"ChunkedParallel", chunked, 600, 10},
    {"FusedChainBeforeAQueue", fused_chain<false>, 600, 10},
    {"JoinOfTwoSources", join_of_two, 600, 10},
    {"FanOutFanIn", fan_out_in, 600, 10},
    {"QueuedOutputOfFour", multiplied<4>, 150, 10},
    {"QueuedOutputOfFifty", multiplied<50>, 600, 0},
};

INSTANTIATE_TEST_SUITE_P(Shapes, InFlightBound,
                         ::testing::Combine(::testing::ValuesIn(bound_cases), ::testing::Values(1, 2, 16),
                                            ::testing::Values(1, 2, 0)),
                         case_name<BoundCase>);

using QueuedBound = std::tuple<int, int, int>;  // max_in_flight, max_threads, the node's concurrency

class QueuedOutputBound : public ::testing::TestWithParam<QueuedBound> {};

std::string queued_bound_name(const ::testing::TestParamInfo<QueuedBound>& info)
{
    const int budget = std::get<0>(info.param);
    const int threads = std::get<1>(info.param);
    const int calls = std::get<2>(info.param);
    return "Budget" + std::to_string(budget) +
           (threads ? "Threads" + std::to_string(threads) : std::string("EveryCore")) +
           (calls == 1 ? std::string("Serial") : std::to_string(calls) + "CallsAtOnce");
}

// A queued-output node makes a thousand messages per call. The inputs that
// a free source sends ahead must not each make their thousand at once: the
// node starts no call while its source's room is gone, so what the sink
// has yet to finish is at most the budget and the outputs of the calls the
// node allows at once.
TEST_P(QueuedOutputBound, HoldsTheNodeWhileItsMessagesFillTheBudget)
{
    const int budget = std::get<0>(GetParam());
    const int threads = std::get<1>(GetParam());
    const int calls = std::get<2>(GetParam());
    constexpr int times = 1000;
    constexpr int count = 100;
    DataFlowGraph dfg;
    dfg.configure(limits(threads, budget));
    auto source = std::make_shared<CountingSource>(count);
    auto node = std::make_shared<Times>(times, calls);
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_TRUE(join_edges(dfg, {{source, node, 0, 0}, {node, sink, 0, 0}}));
    std::atomic<long> most{0};
    sink->ok = [&](int) {
        const long made = static_cast<long>(node->made.load());
        most = std::max(most.load(), made - static_cast<long>(sink->seen.size()));
        return true;
    };
    ASSERT_TRUE(dfg.run());

    EXPECT_LE(most.load(), budget + calls * times);
    ASSERT_EQ(sink->seen.size(), static_cast<size_t>(count * times));
    if (calls == 1) {
        EXPECT_TRUE(std::is_sorted(sink->seen.begin(), sink->seen.end()));
    }
}

INSTANTIATE_TEST_SUITE_P(Budgets, QueuedOutputBound,
                         ::testing::Combine(::testing::Values(4, 16, 64), ::testing::Values(1, 2, 0),
                                            ::testing::Values(1, 4)),
                         queued_bound_name);

// The shapes where a budget could hold a source back for ever, and must not.
struct EndCase {
    const char* name;
    build_t build;
    int count;              // for the shapes that take one
    std::vector<int> owed;  // what the sink must get, in this order
    bool lifted;            // whether one source's budget must be lifted
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

std::vector<int> iota(int n, int times = 1)
{
    std::vector<int> v;
    for (int i = 0; i < n * times; ++i) {
        v.push_back(i);
    }
    return v;
}

// One source named `name` emitting 0 .. count-1.
std::shared_ptr<CountingSource> source(int count, const std::string& name)
{
    auto s = std::make_shared<CountingSource>(count);
    s->set_name(name);
    return s;
}

// A join of a long and a short stream: what the long one has beyond the
// short one's length waits in the join for good.
Built uneven_streams(DataFlowGraph& dfg, int)
{
    Built b{{source(300, "long"), source(30, "short")}, std::make_shared<RecordingSink>()};
    auto join = std::make_shared<Join>(2);
    EXPECT_TRUE(join_edges(dfg, {{b.sources[0], join, 0, 0}, {b.sources[1], join, 0, 1}, {join, b.sink, 0, 0}}));
    return b;
}

// Equal streams at different rates: the fast one waits for the slow one.
Built uneven_rates(DataFlowGraph& dfg, int)
{
    Built b{{source(200, "fast"), source(200, "slow")}, std::make_shared<RecordingSink>()};
    auto slow = std::make_shared<ApplyFunction>([](int in, int& out) {
        busy_wait_us(20);
        out = in;
        return true;
    });
    auto join = std::make_shared<Join>(2);
    EXPECT_TRUE(join_edges(
        dfg, {{b.sources[0], join, 0, 0}, {b.sources[1], slow, 0, 0}, {slow, join, 0, 1}, {join, b.sink, 0, 0}}));
    return b;
}

// One source into both ports of a join, along paths of one and four nodes.
Built two_paths(DataFlowGraph& dfg, int)
{
    Built b{{source(300, "one")}, std::make_shared<RecordingSink>()};
    auto copies = std::make_shared<Copies>(2);
    auto join = std::make_shared<Join>(2);
    EXPECT_TRUE(join_edges(dfg, {{b.sources[0], copies, 0, 0}, {copies, join, 0, 0}, {join, b.sink, 0, 0}}));
    INode::pointer tail = copies;
    size_t sport = 1;
    for (int i = 0; i < 3; ++i) {
        auto step = std::make_shared<ApplyFunction>();
        EXPECT_TRUE(dfg.connect(tail, step, sport, 0));
        tail = step;
        sport = 0;
    }
    EXPECT_TRUE(dfg.connect(tail, join, 0, 1));
    return b;
}

// Holds what arrives and sends on seven at a time, far more than a budget of 1 or 2.
Built holding(DataFlowGraph& dfg, int)
{
    Built b{{source(294, "one")}, std::make_shared<RecordingSink>()};
    auto hydra = std::make_shared<Holding>(7);
    EXPECT_TRUE(join_edges(dfg, {{b.sources[0], hydra, 0, 0}, {hydra, b.sink, 0, 0}}));
    return b;
}

// A join whose second port nothing feeds keeps all it gets.
Built unfed_port(DataFlowGraph& dfg, int)
{
    Built b{{source(100, "one")}, std::make_shared<RecordingSink>()};
    auto join = std::make_shared<Join>(2);
    EXPECT_TRUE(join_edges(dfg, {{b.sources[0], join, 0, 0}, {join, b.sink, 0, 0}}));
    return b;
}

using EndParam = std::tuple<EndCase, int, int>;  // shape, max_in_flight, max_threads

class BudgetNeverStops : public ::testing::TestWithParam<EndParam> {};

TEST_P(BudgetNeverStops, EverySourceEndsItsStreamAndTheSinkGetsWhatItIsOwed)
{
    const auto& [shape, budget, threads] = GetParam();
    LogCapture capture;
    DataFlowGraph dfg;
    dfg.configure(limits(threads, budget));
    const Built b = shape.build(dfg, shape.count);
    ASSERT_TRUE(dfg.run());

    for (const auto& s : b.sources) {
        EXPECT_EQ(s->calls.load(), s->count() + 1) << s->get_name() << " did not end its stream";
    }
    EXPECT_EQ(b.sink->seen, shape.owed);
    // The budget's own warnings; the graph's checks may warn of what a
    // shape leaves parked.
    std::vector<std::string> warnings;
    for (const auto& w : capture.texts(spdlog::level::warn)) {
        if (w.rfind("max_in_flight ", 0) == 0) {
            warnings.push_back(w);
        }
    }
    if (!shape.lifted) {
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        return;
    }
    ASSERT_EQ(warnings.size(), 1U);
    const std::string expected = "max_in_flight " + std::to_string(budget) +
                                 " lifted for KorvaneTbb::test::CountingSource:" + b.sources[0]->get_name() +
                                 ": its messages wait at KorvaneTbb::test::GatherRecorder<Korvane::IJoinNodeBase>, "
                                 "which cannot pass them on";
    EXPECT_EQ(warnings.front(), expected);
}

const EndCase end_cases[] = {
    {"JoinOfUnevenStreams", uneven_streams, 0, iota(30), true},
    {"JoinOfUnevenRates", uneven_rates, 0, iota(200), false},
    {"OneSourceTwoPathsIntoAJoin", two_paths, 0, iota(300), false},
    {"QueuedOutputOfTen", multiplied<10>, 100, iota(100, 10), false},
    {"QueuedOutputOfNone", multiplied<0>, 100, {}, false},
    {"HydraHoldingBack", holding, 0, iota(294), false},
    {"FanOutIntoFanIn", fan_out_in, 300, iota(300), false},
    {"JoinWithAnUnfedPort", unfed_port, 0, {}, true},
};

INSTANTIATE_TEST_SUITE_P(Shapes, BudgetNeverStops,
                         ::testing::Combine(::testing::ValuesIn(end_cases), ::testing::Values(1, 2, 64),
                                            ::testing::Values(1, 0)),
                         case_name<EndCase>);

TEST(MaxInFlightKey, NoBudgetByDefaultAndTheConfiguredOneAfter)
{
    DataFlowGraph dfg;
    EXPECT_EQ(dfg.default_configuration()["max_in_flight"], 0);
    dfg.configure(limits(0, 64));
    EXPECT_EQ(dfg.default_configuration()["max_in_flight"], 64);
    dfg.configure(Configuration(Json::objectValue));
    EXPECT_EQ(dfg.default_configuration()["max_in_flight"], 64);
}

class BadMaxInFlight : public ::testing::TestWithParam<Configuration> {};

TEST_P(BadMaxInFlight, IsRefusedNamingTheKey)
{
    Configuration cfg;
    cfg["max_in_flight"] = GetParam();
    DataFlowGraph dfg;
    try {
        dfg.configure(cfg);
        ADD_FAILURE() << "configure took " << GetParam().toStyledString();
    }
    catch (const Korvane::ValueError& e) {
        EXPECT_EQ(Korvane::message_of(e),
                  "TbbDataFlowGraph \"max_in_flight\" must be a whole number, 0 (no budget) or more");
    }
}

INSTANTIATE_TEST_SUITE_P(Values, BadMaxInFlight,
                         ::testing::Values(Configuration(-1), Configuration(1.5), Configuration("64"),
                                           Configuration(true)));

}  // namespace
