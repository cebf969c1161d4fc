// Nodes that take several calls at once: function, join, fan-in and fan-out
// nodes through IParallelCalls, queued-output nodes through their
// concurrency when they are IOrderedOutput and ordered(). Their calls overlap, never more of
// them than the node allows; their NodeInfo counts and times every call; and
// every output stream leaves exactly as if the node had been called for one
// input after the other. The nodes spin for a time that varies from call to
// call, so overlapping calls finish out of order all the time.
#include "ItemNodes.h"
#include "KorvaneTbb/WrapperFactory.h"

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_arena.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;

namespace {

constexpr std::uint64_t items = 10000;
constexpr int max_spin_us = 6;
constexpr std::uint64_t node_id = 50;

// Wrappers joined by hand on a flow graph of the test's own, so that a test
// can read a wrapper's NodeInfo. The graph runs on `threads` threads however
// many cores there are: with more threads than a node's limit, calls that
// leave the node's queue in arrival order start in any order.
class Wired {
  public:
    static constexpr int threads = 8;

    Wired()
    {
        m_arena.execute([this] {
            m_graph = std::make_unique<tbb::flow::graph>();
            m_factory = std::make_unique<WrapperFactory>(*m_graph);
        });
    }

    Node wrap(const INode::pointer& node) { return (*m_factory)(node); }
    void connect(const INode::pointer& tail, size_t sport, const INode::pointer& head, size_t rport)
    {
        tbb::flow::make_edge(*wrap(tail)->sender_ports().at(sport), *wrap(head)->receiver_ports().at(rport));
    }
    void run()
    {
        m_arena.execute([this] {
            for (auto& entry : m_factory->seen()) {
                entry.second->initialize();
            }
            m_graph->wait_for_all();
        });
    }

  private:
    tbb::global_control m_allow{tbb::global_control::max_allowed_parallelism, threads};
    tbb::task_arena m_arena{threads};
    // Made inside the arena; the wrappers go before the graph.
    std::unique_ptr<tbb::flow::graph> m_graph;
    std::unique_ptr<WrapperFactory> m_factory;
};

struct Case {
    const char* name;
    INode::NodeCategory category;
    size_t ports;  // the inputs of a join or fan-in, the outputs of a fan-out
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

bool gathers(const Case& c) { return c.category == INode::joinNode || c.category == INode::faninNode; }
size_t inputs(const Case& c) { return gathers(c) ? c.ports : 1; }
size_t outputs(const Case& c) { return c.category == INode::fanoutNode ? c.ports : 1; }

// The node under test, with what every category's test node offers.
struct Probe {
    INode::pointer node;
    const Overlap* overlap;
    std::function<size_t()> calls;
};

template <class Node>
Probe probe(const NodeOptions& opt)
{
    auto node = std::make_shared<Node>(opt);
    return {node, &node->overlap, [node] { return node->calls(); }};
}

Probe make_node(const Case& c, const NodeOptions& opt)
{
    switch (c.category) {
    case INode::functionNode: return probe<ItemFunction>(opt);
    case INode::queuedoutNode: return probe<ItemQueuedout>(opt);
    case INode::joinNode: return probe<ItemJoin>(opt);
    case INode::faninNode: return probe<ItemFanin>(opt);
    default: return probe<ItemFanout>(opt);
    }
}

using stream_t = std::vector<Item>;

// Each input port p of the node under test gets the values 0 .. items-1 of
// source p + 1 through a serial queued-output node that makes 0, 1 or 2 items
// of each, so that the inputs come unevenly.
constexpr std::uint64_t feeder_id = 20;

stream_t fed(size_t port)
{
    stream_t out;
    for (std::uint64_t v = 0; v < items; ++v) {
        const auto made = rules::queuedout(feeder_id, rules::source(port + 1, v));
        out.insert(out.end(), made.begin(), made.end());
    }
    return out;
}

// What each output port owes, in order: the node's rule applied input by input.
std::vector<stream_t> owed(const Case& c)
{
    std::vector<stream_t> out(outputs(c));
    std::vector<stream_t> ins;
    for (size_t p = 0; p < inputs(c); ++p) {
        ins.push_back(fed(p));
    }
    for (size_t k = 0; k < ins[0].size(); ++k) {
        const Item& in = ins[0][k];
        switch (c.category) {
        case INode::functionNode: out[0].push_back(rules::function(node_id, in)); break;
        case INode::queuedoutNode: {
            const auto made = rules::queuedout(node_id, in);
            out[0].insert(out[0].end(), made.begin(), made.end());
            break;
        }
        case INode::fanoutNode:
            for (size_t p = 0; p < c.ports; ++p) {
                out[p].push_back(rules::fanout(node_id, in, p));
            }
            break;
        default: {
            std::vector<Item> tuple;
            for (const auto& port : ins) {
                tuple.push_back(port[k]);
            }
            out[0].push_back(rules::gather(node_id, tuple));
        }
        }
    }
    return out;
}

// "" when the streams are equal, else where they part.
std::string difference(const stream_t& seen, const stream_t& expect)
{
    const auto same = [](const Item& a, const Item& b) { return a.lane == b.lane && a.value == b.value; };
    const auto at = std::mismatch(seen.begin(), seen.end(), expect.begin(), expect.end(), same).first - seen.begin();
    if (seen.size() == expect.size() && static_cast<size_t>(at) == seen.size()) {
        return "";
    }
    std::stringstream ss;
    ss << "got " << seen.size() << " items, owed " << expect.size() << "; they part at index " << at;
    return ss.str();
}

// The spins of calls 1 .. calls: their sum and the longest, in seconds.
std::pair<double, double> spins(size_t calls)
{
    double sum = 0, longest = 0;
    for (size_t k = 1; k <= calls; ++k) {
        const double s = static_cast<double>(mix(node_id, k) % (max_spin_us + 1)) * 1e-6;
        sum += s;
        longest = std::max(longest, s);
    }
    return {sum, longest};
}

// The case and the node's limit: parallel_calls, or the ordered node's concurrency.
using Param = std::tuple<Case, int>;

class ParallelCalls : public ::testing::TestWithParam<Param> {};

}  // namespace

TEST_P(ParallelCalls, OverlapWithinTheLimitAndKeepInputOrder)
{
    const auto& [c, limit] = GetParam();
    NodeOptions opt;
    opt.id = node_id;
    opt.max_spin_us = max_spin_us;
    opt.inputs = inputs(c);
    opt.outputs = outputs(c);
    (c.category == INode::queuedoutNode ? opt.concurrency : opt.parallel_calls) = limit;
    opt.ordered = true;
    opt.meet = limit != 1;
    const Probe node = make_node(c, opt);

    Wired wired;
    const Node wrapper = wired.wrap(node.node);
    for (size_t p = 0; p < opt.inputs; ++p) {
        NodeOptions feed;
        feed.id = feeder_id;
        auto feeder = std::make_shared<ItemQueuedout>(feed);
        wired.connect(std::make_shared<ItemSource>(ItemSource::Options{p + 1}, items), 0, feeder, 0);
        wired.connect(feeder, 0, node.node, p);
    }
    std::vector<std::shared_ptr<ItemSink>> sinks;
    for (size_t p = 0; p < opt.outputs; ++p) {
        sinks.push_back(std::make_shared<ItemSink>(ItemSink::Options{p + 10}));
        wired.connect(node.node, p, sinks.back(), 0);
    }
    wired.run();

    const auto expect = owed(c);
    const size_t calls = fed(0).size();
    for (size_t p = 0; p < sinks.size(); ++p) {
        EXPECT_EQ(difference(sinks[p]->seen, expect[p]), "") << "output port " << p;
    }
    EXPECT_EQ(node.calls(), calls);
    if (limit == 1) {
        EXPECT_EQ(node.overlap->most(), 1);
    }
    else {
        EXPECT_GE(node.overlap->most(), 2) << "no call ever overlapped another";
        if (limit > 0) {
            EXPECT_LE(node.overlap->most(), limit);
        }
    }

    // Each call counted once; the total at least the calls' spins, the
    // longest at least the longest spin and at most the total.
    const NodeInfo& info = wrapper->info();
    const auto [spun, longest] = spins(calls);
    EXPECT_EQ(info.calls(), calls);
    EXPECT_GE(info.runtime().count(), spun);
    EXPECT_GE(info.max_runtime().count(), longest);
    EXPECT_LE(info.max_runtime().count(), info.runtime().count());
}

namespace {

const Case cases[] = {
    {"Function", INode::functionNode, 1}, {"OrderedQueuedout", INode::queuedoutNode, 1},
    {"Join", INode::joinNode, 2},         {"Fanin", INode::faninNode, 3},
    {"Fanout", INode::fanoutNode, 3},
};

std::string param_name(const ::testing::TestParamInfo<Param>& info)
{
    const auto& [c, limit] = info.param;
    return std::string(c.name) + (limit > 0    ? "AtMost" + std::to_string(limit)
                                  : limit == 0 ? "Unlimited"
                                               : std::string("Negative"));
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Categories, ParallelCalls,
                         ::testing::Combine(::testing::ValuesIn(cases), ::testing::Values(1, 2, 0, -1)), param_name);

// A join pairs by arrival on each port. Behind a node whose calls finish out
// of order, the k-th result must still meet the k-th value of the other port.
TEST(ParallelCallsJoin, JoinBehindAParallelNodePairsTheRightRecords)
{
    if (!calls_can_overlap()) {
        GTEST_SKIP() << "one thread: the function node's calls cannot finish out of order";
    }
    NodeOptions fopt;
    fopt.id = 2;
    fopt.max_spin_us = max_spin_us;
    fopt.parallel_calls = 0;
    fopt.meet = true;
    auto work = std::make_shared<ItemFunction>(fopt);
    NodeOptions jopt;
    jopt.id = 4;
    jopt.inputs = 2;
    auto join = std::make_shared<ItemJoin>(jopt);
    auto sink = std::make_shared<ItemSink>(ItemSink::Options{5});
    {
        DataFlowGraph dfg;
        ASSERT_TRUE(dfg.connect(std::make_shared<ItemSource>(ItemSource::Options{1}, items), work, 0, 0));
        ASSERT_TRUE(dfg.connect(work, join, 0, 0));
        ASSERT_TRUE(dfg.connect(std::make_shared<ItemSource>(ItemSource::Options{3}, items), join, 0, 1));
        ASSERT_TRUE(dfg.connect(join, sink, 0, 0));
        ASSERT_TRUE(dfg.run());
    }
    stream_t expect;
    for (std::uint64_t k = 0; k < items; ++k) {
        expect.push_back(rules::gather(4, {rules::function(2, rules::source(1, k)), rules::source(3, k)}));
    }
    EXPECT_EQ(difference(sink->seen, expect), "");
    EXPECT_GE(work->overlap.most(), 2) << "no call ever overlapped another";
}

namespace {

// An ordered queued-output node of any concurrency: for input v it emits
// v * 10 + j for j < v % 3, and returns false for every fifth input.
class Parts : public Korvane::IQueuedoutNode<int, int>, public Korvane::IOrderedOutput {
  public:
    int concurrency() override { return 0; }
    bool ordered() override { return true; }
    bool operator()(const int& in, output_queue& outq) override
    {
        busy_wait_us(static_cast<int>(mix(7, static_cast<std::uint64_t>(in)) % 17));
        for (int j = 0; j < in % 3; ++j) {
            outq.push_back(in * 10 + j);
        }
        return in % 5 != 4;
    }
};

}  // namespace

TEST(OrderedQueuedout, FalseDropsThatCallsOutputsAndTheRestKeepInputOrder)
{
    const int n = 3000;
    auto sink = std::make_shared<RecordingSink>();
    DataFlowGraph dfg;
    auto parts = std::make_shared<Parts>();
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(n), parts, 0, 0));
    ASSERT_TRUE(dfg.connect(parts, sink, 0, 0));
    testing::internal::CaptureStderr();
    dfg.run();
    const std::string err = testing::internal::GetCapturedStderr();

    std::vector<int> expect;
    for (int v = 0; v < n; ++v) {
        for (int j = 0; v % 5 != 4 && j < v % 3; ++j) {
            expect.push_back(v * 10 + j);
        }
    }
    EXPECT_EQ(sink->seen, expect);
    // The first lines, then one that ends them; the summary counts the rest.
    EXPECT_EQ(count_of(err, "TbbFlow: queuedout node return false ignored\n"), NodeLines::shown);
    EXPECT_EQ(count_of(err, "TbbFlow: " + Korvane::demangle(typeid(Parts).name()) +
                                ": 10 lines written; further ones are left out"),
              1u);
    EXPECT_EQ(count_of(err, "TbbFlow: "), NodeLines::shown + 1);
}

namespace {

// A node's own members that happen to bear the hooks' names are no hooks:
// without IParallelCalls a function node is called one at a time, and
// without IOrderedOutput a queued-output node is never asked ordered().
class NamesakeFunction : public Korvane::IFunctionNode<int, int> {
  public:
    int parallel_calls() { return 0; }
    bool operator()(const int& in, int& out) override
    {
        overlap.enter();
        // Were calls allowed to overlap, a second one would come in here.
        if (in == 0) {
            overlap.await_company(std::chrono::milliseconds(200));
        }
        overlap.leave();
        out = in;
        return true;
    }
    Overlap overlap;
};

class NamesakeQueuedout : public Korvane::IQueuedoutNode<int, int> {
  public:
    int concurrency() override { return 0; }
    bool ordered()
    {
        asked = true;
        return true;
    }
    bool operator()(const int& in, output_queue& outq) override
    {
        outq.push_back(in);
        return true;
    }
    std::atomic<bool> asked{false};
};

}  // namespace

TEST(Namesakes, MembersNamedLikeTheHooksAreNoHooks)
{
    const int n = 2000;
    auto fn = std::make_shared<NamesakeFunction>();
    auto qo = std::make_shared<NamesakeQueuedout>();
    auto sink = std::make_shared<RecordingSink>();
    DataFlowGraph dfg;
    ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(n), fn, 0, 0));
    ASSERT_TRUE(dfg.connect(fn, qo, 0, 0));
    ASSERT_TRUE(dfg.connect(qo, sink, 0, 0));
    ASSERT_TRUE(dfg.run());
    EXPECT_EQ(fn->overlap.most(), 1);
    EXPECT_FALSE(qo->asked);
    EXPECT_EQ(sink->seen.size(), size_t(n));
}
