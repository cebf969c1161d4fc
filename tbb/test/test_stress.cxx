// Ordering and completeness under load. Random graphs of every category that
// the wrapper factory serves run with one thread, two and every core, without
// an in-flight budget and with budgets of 1, 2 and 64, and every sink must see
// each item it is owed exactly once and, lane by lane, in order. A failure
// prints the graph's seed and shape.
//
//   KORVANE_STRESS=1        more and larger graphs
//   KORVANE_STRESS_SEED=N   only the graph of seed N
#include "Categories.h"
#include "KorvaneUtil/Type.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;
using Korvane::Configuration;

namespace {

bool stress() { return std::getenv("KORVANE_STRESS") && std::string(std::getenv("KORVANE_STRESS")) != "0"; }

// The categories that sit between sources and sinks: each needs its own
// case in RandomGraph::add, which fails for one it lacks.
const std::vector<CategoryRow> inner_categories =
    categories_where([](const CategoryRow& row) { return has_inputs(row) && has_outputs(row); });

class RandomGraph {
  public:
    using lanes_t = std::map<std::uint64_t, std::vector<std::uint64_t>>;

    // Sources emit between items/2 and items values each.
    RandomGraph(std::uint64_t seed, std::uint64_t items) : m_rng(seed)
    {
        for (size_t n = 1 + pick(3); n > 0; --n) {
            add_source(items);
        }
        for (size_t n = 3 + pick(6); n > 0; --n) {
            add(inner_categories[pick(inner_categories.size())].category);
        }
        while (!m_open.empty()) {
            add_sink();
        }
    }

    // Make every edge, in a random order.
    void connect(Korvane::IDataFlowGraph& dfg)
    {
        std::shuffle(m_edges.begin(), m_edges.end(), m_rng);
        for (const auto& e : m_edges) {
            ASSERT_TRUE(dfg.connect(e.tail, e.head, e.sport, e.rport))
                << Korvane::demangle(e.tail->type_name()) << ":" << e.sport << " -> "
                << Korvane::demangle(e.head->type_name()) << ":" << e.rport;
        }
    }

    // Compare every sink with the model, lane by lane; returns the messages checked.
    size_t check() const
    {
        size_t checked = 0;
        for (size_t s = 0; s < m_sinks.size(); ++s) {
            const auto& [sink, expected] = m_sinks[s];
            lanes_t got;
            for (const auto& item : sink->seen) {
                got[item.lane].push_back(item.value);
            }
            checked += sink->seen.size();
            for (const auto& [lane, values] : got) {
                if (!expected.count(lane)) {
                    ADD_FAILURE() << "sink " << s << " got " << values.size() << " values on a lane it is not owed";
                }
            }
            for (const auto& [lane, values] : expected) {
                const auto it = got.find(lane);
                const auto& seen = it == got.end() ? std::vector<std::uint64_t>{} : it->second;
                if (seen == values) {
                    continue;
                }
                const auto diff = std::mismatch(seen.begin(), seen.end(), values.begin(), values.end());
                ADD_FAILURE() << "sink " << s << ", lane " << lane << ": owed " << values.size() << " values, got "
                              << seen.size() << "; they part at index " << (diff.first - seen.begin());
            }
        }
        return checked;
    }

    const std::string& shape() const { return m_shape; }

  private:
    // An output port that still needs a successor, and what it will carry.
    struct Open {
        INode::pointer node;
        size_t port;
        lanes_t lanes;
    };
    struct Edge {
        INode::pointer tail;
        INode::pointer head;
        size_t sport;
        size_t rport;
    };
    template <class Node>
    using options_t = typename Node::Options;

    size_t pick(size_t n) { return static_cast<size_t>(m_rng() % n); }

    // Node options with a fresh id and a short spin of its own.
    template <class Node>
    options_t<Node> options(size_t inputs, size_t outputs)
    {
        options_t<Node> opt;
        opt.id = m_next_id++;
        opt.inputs = inputs;
        opt.outputs = outputs;
        opt.max_spin_us = static_cast<int>(pick(6));
        // Function, join, fan-in and fan-out nodes take 1, 2 or any number
        // of calls at once; their streams keep their order all the same.
        static constexpr int parallel_calls[] = {1, 1, 2, 0};
        opt.parallel_calls = parallel_calls[pick(4)];
        return opt;
    }

    void note(const std::string& what) { m_shape += (m_shape.empty() ? "" : " ") + what; }
    // How many calls at once a node takes, for the shape: "" for one.
    static std::string at_once(int calls) { return calls == 1 ? "" : calls ? "|" + std::to_string(calls) : "|any"; }

    // Up to `n` random open ports; with `single_lane` only ports of one lane,
    // whose order a join can pair by.
    std::vector<Open> take(size_t n, bool single_lane = false)
    {
        std::vector<size_t> fit;
        for (size_t i = 0; i < m_open.size(); ++i) {
            if (!single_lane || m_open[i].lanes.size() == 1) {
                fit.push_back(i);
            }
        }
        std::shuffle(fit.begin(), fit.end(), m_rng);
        fit.resize(std::min(n, fit.size()));
        std::sort(fit.rbegin(), fit.rend());
        std::vector<Open> out;
        for (size_t i : fit) {
            // Now and then the port feeds a sink of its own as well: every
            // head of a port is owed all of it.
            if (pick(4) == 0) {
                tap(m_open[i]);
            }
            out.push_back(std::move(m_open[i]));
            m_open.erase(m_open.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return out;
    }

    // One open port, or two that merge on one input port now and then.
    std::vector<Open> take_some() { return take(m_open.size() >= 2 && pick(3) == 0 ? 2 : 1); }

    // Join the open ports to input `rport` of `head`; what arrives there.
    lanes_t feed(std::vector<Open> inputs, const INode::pointer& head, size_t rport)
    {
        lanes_t lanes;
        for (auto& in : inputs) {
            m_edges.push_back({in.node, head, in.port, rport});
            lanes.merge(in.lanes);
        }
        return lanes;
    }

    // What a node that applies `rule` to each value makes of `in`, on port code `port`.
    template <class Rule>
    static void apply(const lanes_t& in, std::uint64_t id, std::uint64_t port, Rule rule, lanes_t& out)
    {
        for (const auto& [lane, values] : in) {
            auto& made = out[rules::lane(lane, id, port)];
            for (auto v : values) {
                for (const Item& item : rule(Item{lane, v})) {
                    made.push_back(item.value);
                }
            }
        }
    }

    void add(INode::NodeCategory category)
    {
        switch (category) {
        case INode::functionNode: return add_function();
        case INode::queuedoutNode: return add_queuedout();
        case INode::joinNode: return add_gather<ItemJoin>(3, "join");
        case INode::faninNode: return add_gather<ItemFanin>(pick(4) == 0 ? 10 : 4, "fanin");
        case INode::fanoutNode: return add_fanout();
        case INode::hydraNode: return add_hydra();
        default: FAIL() << "no random node of category " << category;
        }
    }

    // Spreading nodes get fewer outputs as open ports pile up.
    size_t outputs(size_t most)
    {
        return 1 + pick(std::max<size_t>(1, std::min(most, 8 - std::min<size_t>(7, m_open.size()))));
    }

    void add_source(std::uint64_t items)
    {
        const std::uint64_t count = items / 2 + pick(items / 2 + 1);
        const auto opt = options<ItemSource>(0, 1);
        auto node = std::make_shared<ItemSource>(opt, count);
        note("source(" + std::to_string(count) + ")");
        Open open{node, 0, {}};
        auto& values = open.lanes[rules::source(opt.id, 0).lane];
        for (std::uint64_t v = 0; v < count; ++v) {
            values.push_back(v);
        }
        m_open.push_back(std::move(open));
    }

    void add_function()
    {
        auto opt = options<ItemFunction>(1, 1);
        auto node = std::make_shared<ItemFunction>(opt);
        note("function" + at_once(opt.parallel_calls));
        lanes_t out;
        const auto rule = [&](Item i) { return std::vector<Item>{rules::function(opt.id, i)}; };
        apply(feed(take_some(), node, 0), opt.id, 0, rule, out);
        m_open.push_back({node, 0, std::move(out)});
    }

    // Serial or ordered, so that each lane keeps its order; wider limits
    // without order have a test of their own.
    void add_queuedout()
    {
        auto opt = options<ItemQueuedout>(1, 1);
        opt.concurrency = opt.parallel_calls;
        opt.ordered = true;
        auto node = std::make_shared<ItemQueuedout>(opt);
        note("queuedout" + at_once(opt.concurrency));
        lanes_t out;
        const auto rule = [&](Item i) { return rules::queuedout(opt.id, i); };
        apply(feed(take_some(), node, 0), opt.id, 0, rule, out);
        m_open.push_back({node, 0, std::move(out)});
    }

    // Join or fan-in: the k-th values of all inputs make the k-th output.
    template <class Node>
    void add_gather(size_t max_inputs, const char* label)
    {
        auto inputs = take(1 + pick(max_inputs), true);
        if (inputs.empty()) {
            return add_function();
        }
        auto opt = options<Node>(inputs.size(), 1);
        auto node = std::make_shared<Node>(opt);
        note(std::string(label) + "(" + std::to_string(inputs.size()) + ")" + at_once(opt.parallel_calls));
        std::vector<std::pair<std::uint64_t, std::vector<std::uint64_t>>> ins;
        for (size_t port = 0; port < inputs.size(); ++port) {
            lanes_t lanes = feed({std::move(inputs[port])}, node, port);
            ins.push_back(*lanes.begin());
        }
        size_t tuples = ins[0].second.size();
        for (const auto& in : ins) {
            tuples = std::min(tuples, in.second.size());
        }
        Open open{node, 0, {}};
        auto& values = open.lanes[rules::lane(0, opt.id, 0)];
        for (size_t k = 0; k < tuples; ++k) {
            std::vector<Item> tuple;
            for (const auto& [lane, vals] : ins) {
                tuple.push_back({lane, vals[k]});
            }
            values.push_back(rules::gather(opt.id, tuple).value);
        }
        m_open.push_back(std::move(open));
    }

    void add_fanout()
    {
        auto opt = options<ItemFanout>(1, pick(5) == 0 ? outputs(10) : outputs(3));
        auto node = std::make_shared<ItemFanout>(opt);
        note("fanout(" + std::to_string(opt.outputs) + ")" + at_once(opt.parallel_calls));
        const lanes_t in = feed(take_some(), node, 0);
        for (size_t port = 0; port < opt.outputs; ++port) {
            lanes_t out;
            const auto rule = [&](Item i) { return std::vector<Item>{rules::fanout(opt.id, i, port)}; };
            apply(in, opt.id, port, rule, out);
            m_open.push_back({node, port, std::move(out)});
        }
    }

    // Inputs are not ordered with respect to each other: each input's lanes
    // stay apart on every output.
    void add_hydra()
    {
        auto inputs = take(1 + pick(3));
        auto opt = options<ItemHydra>(inputs.size(), outputs(3));
        auto node = std::make_shared<ItemHydra>(opt);
        note("hydra(" + std::to_string(opt.inputs) + "," + std::to_string(opt.outputs) + ")");
        std::vector<lanes_t> ins;
        for (size_t port = 0; port < inputs.size(); ++port) {
            ins.push_back(feed({std::move(inputs[port])}, node, port));
        }
        for (size_t out = 0; out < opt.outputs; ++out) {
            lanes_t lanes;
            for (size_t in = 0; in < ins.size(); ++in) {
                const auto rule = [&](Item i) { return rules::hydra(opt.id, i, in, out); };
                apply(ins[in], opt.id, in * 4 + out, rule, lanes);
            }
            m_open.push_back({node, out, std::move(lanes)});
        }
    }

    void tap(const Open& open)
    {
        auto node = std::make_shared<ItemSink>(options<ItemSink>(1, 0));
        note("tap");
        m_edges.push_back({open.node, node, open.port, 0});
        m_sinks.emplace_back(node, open.lanes);
    }

    void add_sink()
    {
        auto node = std::make_shared<ItemSink>(options<ItemSink>(1, 0));
        note("sink");
        m_sinks.emplace_back(node, feed(take_some(), node, 0));
    }

    std::mt19937_64 m_rng;
    std::uint64_t m_next_id{1};
    std::vector<Open> m_open;
    std::vector<Edge> m_edges;
    std::vector<std::pair<std::shared_ptr<ItemSink>, lanes_t>> m_sinks;
    std::string m_shape;
};

Configuration limit(int max_threads, int max_in_flight = 0)
{
    Configuration cfg;
    cfg["max_threads"] = max_threads;
    cfg["max_in_flight"] = max_in_flight;
    cfg["summary"] = 0;
    return cfg;
}

std::string threads_name(int threads) { return threads == 0 ? "EveryCore" : "Threads" + std::to_string(threads); }

// max_threads, max_in_flight
using Limits = std::tuple<int, int>;

class RandomGraphs : public ::testing::TestWithParam<Limits> {};

TEST_P(RandomGraphs, EverySinkSeesEachItemOnceAndInOrder)
{
    const char* one = std::getenv("KORVANE_STRESS_SEED");
    const int graphs = one ? 1 : stress() ? 60 : 8;
    const std::uint64_t items = stress() ? 4000 : 300;
    const std::uint64_t base = one ? std::strtoull(one, nullptr, 10) : stress() ? std::random_device{}() : 1;

    size_t checked = 0;
    for (int g = 0; g < graphs; ++g) {
        const std::uint64_t seed = base + static_cast<std::uint64_t>(g);
        RandomGraph graph(seed, items);
        SCOPED_TRACE("seed " + std::to_string(seed) + " (KORVANE_STRESS_SEED=" + std::to_string(seed) +
                     " repeats it): " + graph.shape());
        {
            DataFlowGraph dfg;
            dfg.configure(limit(std::get<0>(GetParam()), std::get<1>(GetParam())));
            graph.connect(dfg);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(dfg.run());
        }
        checked += graph.check();
        if (HasFailure()) {
            return;
        }
    }
    std::printf("stress: %d graphs, %zu messages checked\n", graphs, checked);
}

std::string limits_name(const ::testing::TestParamInfo<Limits>& info)
{
    const int budget = std::get<1>(info.param);
    return threads_name(std::get<0>(info.param)) + (budget ? "Budget" + std::to_string(budget) : "");
}

INSTANTIATE_TEST_SUITE_P(Limits, RandomGraphs,
                         ::testing::Combine(::testing::Values(1, 2, 0), ::testing::Values(0, 1, 2, 64)), limits_name);

// The plainest case of the random graphs' hydra check: what one input port
// receives reaches the node in that order, however the work is spread.
TEST(HydraOrder, EachInputPortKeepsItsOrder)
{
    ItemHydra::Options opt;
    opt.id = 2;
    opt.max_spin_us = 3;
    auto node = std::make_shared<ItemHydra>(opt);
    auto source = std::make_shared<ItemSource>(ItemSource::Options{1}, stress() ? 100000 : 3000);
    auto sink = std::make_shared<ItemSink>(ItemSink::Options{3});
    {
        DataFlowGraph dfg;
        dfg.configure(limit(0));
        ASSERT_TRUE(dfg.connect(source, node, 0, 0));
        ASSERT_TRUE(dfg.connect(node, sink, 0, 0));
        ASSERT_TRUE(dfg.run());
    }
    // Values on the one output lane grow with the input values.
    std::vector<std::uint64_t> values;
    for (const auto& item : sink->seen) {
        values.push_back(item.value);
    }
    const auto late = std::is_sorted_until(values.begin(), values.end());
    EXPECT_EQ(late, values.end()) << "value " << *late << " arrived after " << *(late - 1) << " (at index "
                                  << (late - values.begin()) << " of " << values.size() << ")";
}

// Two sources keep a queued-output node busy; its concurrency bounds the calls
// in flight, and every output still arrives once, each call's in queue order.
class QueuedoutConcurrency : public ::testing::TestWithParam<int> {};

TEST_P(QueuedoutConcurrency, NeverMoreCallsAtOnceThanTheNodeAllows)
{
    const int k = GetParam();
    const std::uint64_t items = stress() ? 20000 : 500;
    ItemQueuedout::Options opt;
    opt.id = 3;
    opt.max_spin_us = 20;
    opt.concurrency = k;
    auto node = std::make_shared<ItemQueuedout>(opt);
    auto sink = std::make_shared<ItemSink>(ItemSink::Options{4});
    std::vector<std::shared_ptr<ItemSource>> sources = {std::make_shared<ItemSource>(ItemSource::Options{1}, items),
                                                        std::make_shared<ItemSource>(ItemSource::Options{2}, items)};
    {
        DataFlowGraph dfg;
        dfg.configure(limit(0));
        for (const auto& source : sources) {
            ASSERT_TRUE(dfg.connect(source, node, 0, 0));
        }
        ASSERT_TRUE(dfg.connect(node, sink, 0, 0));
        ASSERT_TRUE(dfg.run());
    }

    if (k > 0) {
        EXPECT_LE(node->overlap.most(), k);
    }
    EXPECT_EQ(node->calls(), 2 * items);

    // Outputs of one call share lane and value / 4 and count up from 0.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> owed;
    for (std::uint64_t id : {1, 2}) {
        for (std::uint64_t v = 0; v < items; ++v) {
            for (const auto& item : rules::queuedout(opt.id, rules::source(id, v))) {
                owed.emplace_back(item.lane, item.value);
            }
        }
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> got;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint64_t> next_of_call;
    for (const auto& item : sink->seen) {
        got.emplace_back(item.lane, item.value);
        auto& next = next_of_call[{item.lane, item.value / 4}];
        EXPECT_EQ(item.value % 4, next) << "outputs of one call out of queue order";
        next = item.value % 4 + 1;
    }
    if (k == 1) {
        // Serial: each lane arrives in input order.
        std::stable_sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::stable_sort(owed.begin(), owed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    else {
        std::sort(got.begin(), got.end());
        std::sort(owed.begin(), owed.end());
    }
    EXPECT_EQ(got, owed);
}

INSTANTIATE_TEST_SUITE_P(Limits, QueuedoutConcurrency, ::testing::Values(1, 2, 4, 0), [](const auto& info) {
    return info.param == 0 ? std::string("Unlimited") : "Concurrency" + std::to_string(info.param);
});

}  // namespace
