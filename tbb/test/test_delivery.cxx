// Every head of an output port gets every message of that port, in order, in
// every category: a node's ports each feed several sinks, and every sink sees
// what the only sink of that port sees when it has one.
#include "Categories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;

namespace {

constexpr std::uint64_t items = 2000;

// What each head of each output port saw: seen[port][head].
using seen_t = std::vector<std::vector<std::vector<Item>>>;

// The node of `category` fed by a source on every input, `heads` sinks on
// every output port, run with `max_threads`. `late`: the sinks are connected
// only after a first run, which left every output without a head.
seen_t run_with_heads(INode::NodeCategory category, size_t heads, int max_threads, bool late = false)
{
    NodeOptions opt;
    opt.id = 50;
    opt.max_spin_us = 2;
    auto node = make_item_node(category, opt, items);
    DataFlowGraph dfg;
    Korvane::Configuration cfg;
    cfg["max_threads"] = max_threads;
    cfg["summary"] = 0;
    dfg.configure(cfg);
    for (size_t port = 0; port < node->input_types().size(); ++port) {
        EXPECT_TRUE(dfg.connect(std::make_shared<ItemSource>(ItemSource::Options{port + 1}, items), node, 0, port));
    }
    if (late) {
        dfg.run();
    }
    std::vector<std::vector<std::shared_ptr<ItemSink>>> sinks(node->output_types().size());
    for (size_t port = 0; port < sinks.size(); ++port) {
        for (size_t h = 0; h < heads; ++h) {
            sinks[port].push_back(std::make_shared<ItemSink>(ItemSink::Options{100 + h}));
            EXPECT_TRUE(dfg.connect(node, sinks[port].back(), port, 0));
        }
    }
    dfg.run();
    seen_t seen(sinks.size());
    for (size_t port = 0; port < sinks.size(); ++port) {
        for (const auto& sink : sinks[port]) {
            seen[port].push_back(sink->seen);
        }
    }
    return seen;
}

using HeadsParam = std::tuple<CategoryRow, int>;

class EveryHead : public ::testing::TestWithParam<HeadsParam> {};

// Sorted by lane, then value: what arrived, whatever the order.
std::vector<Item> sorted(std::vector<Item> items)
{
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return std::tie(a.lane, a.value) < std::tie(b.lane, b.value); });
    return items;
}

// The heads of a port see one stream in one order, and it is what the port's
// only head sees.
TEST_P(EveryHead, GetsEveryMessageOfItsPortInOrder)
{
    const auto& [category, max_threads] = GetParam();
    const seen_t alone = run_with_heads(category.category, 1, max_threads);
    const seen_t three = run_with_heads(category.category, 3, max_threads);
    ASSERT_EQ(three.size(), alone.size());
    for (size_t port = 0; port < alone.size(); ++port) {
        ASSERT_FALSE(alone[port][0].empty()) << "port " << port;
        EXPECT_TRUE(category.one_order ? three[port][0] == alone[port][0]
                                       : sorted(three[port][0]) == sorted(alone[port][0]))
            << "port " << port << ": " << three[port][0].size() << " of " << alone[port][0].size() << " messages";
        for (size_t h = 1; h < three[port].size(); ++h) {
            EXPECT_TRUE(three[port][h] == three[port][0])
                << "port " << port << ", head " << h << ": " << three[port][h].size() << " messages, head 0 "
                << three[port][0].size() << ", or in another order";
        }
    }
}

// What a port made while it had no head goes, at the next run, to every head
// connected since, all of it and in the order its only head would see.
TEST_P(EveryHead, ConnectedAfterARunGetsWhatThePortMadeWithoutHeads)
{
    const auto& [category, max_threads] = GetParam();
    if (category.category == INode::sourceNode) {
        GTEST_SKIP() << "a source makes nothing without a head";
    }
    const seen_t alone = run_with_heads(category.category, 1, max_threads);
    const seen_t late = run_with_heads(category.category, 2, max_threads, true);
    ASSERT_EQ(late.size(), alone.size());
    for (size_t port = 0; port < alone.size(); ++port) {
        for (size_t h = 0; h < late[port].size(); ++h) {
            EXPECT_TRUE(category.one_order ? late[port][h] == alone[port][0]
                                           : sorted(late[port][h]) == sorted(alone[port][0]))
                << "port " << port << ", head " << h << ": " << late[port][h].size() << " of " << alone[port][0].size()
                << " messages, or in another order";
        }
    }
}

std::string heads_name(const ::testing::TestParamInfo<HeadsParam>& info)
{
    const int threads = std::get<1>(info.param);
    return std::string(std::get<0>(info.param).name) +
           (threads ? "Threads" + std::to_string(threads) : std::string("EveryCore"));
}

INSTANTIATE_TEST_SUITE_P(Categories, EveryHead,
                         ::testing::Combine(::testing::ValuesIn(categories_where(has_outputs)),
                                            ::testing::Values(1, 0)),
                         heads_name);

}  // namespace
