// A node whose calls run side by side gives each output its input's number.
// Fed as most graphs feed it (one tail, connected before the first run) the
// inputs go straight in; fed by several tails, by one edge made twice, or by
// a tail connected after a run, whose numbers no longer start at 0, the
// engine numbers the port's inputs again. Every way, each input makes one
// output, each tail's stream keeps its order, and the run ends.
#include "ItemNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;

namespace {

constexpr std::uint64_t items = 5000;
constexpr std::uint64_t parallel_id = 50;
constexpr std::uint64_t serial_id = 60;

std::shared_ptr<ItemFunction> function(std::uint64_t id, int calls)
{
    NodeOptions opt;
    opt.id = id;
    opt.max_spin_us = 3;
    opt.parallel_calls = calls;
    return std::make_shared<ItemFunction>(opt);
}

std::shared_ptr<ItemSource> source(std::uint64_t id) { return std::make_shared<ItemSource>(NodeOptions{id}, items); }
std::shared_ptr<ItemSink> sink() { return std::make_shared<ItemSink>(NodeOptions{100}); }

std::unique_ptr<DataFlowGraph> engine()
{
    auto dfg = std::make_unique<DataFlowGraph>();
    Korvane::Configuration cfg;
    cfg["max_threads"] = 0;
    cfg["summary"] = 0;
    dfg->configure(cfg);
    return dfg;
}

// What `seen` holds of `lane`, in its order.
std::vector<std::uint64_t> lane_values(const std::vector<Item>& seen, std::uint64_t lane)
{
    std::vector<std::uint64_t> values;
    for (const auto& item : seen) {
        if (item.lane == lane) {
            values.push_back(item.value);
        }
    }
    return values;
}

// What the parallel node makes of source `id`'s stream, through the nodes
// `through` first: every value `copies` times in a row.
std::pair<std::uint64_t, std::vector<std::uint64_t>> owed(std::uint64_t id, const std::vector<std::uint64_t>& through,
                                                          int copies = 1)
{
    std::vector<std::uint64_t> values;
    std::uint64_t lane = 0;
    for (std::uint64_t v = 0; v < items; ++v) {
        Item item = rules::source(id, v);
        for (const std::uint64_t node : through) {
            item = rules::function(node, item);
        }
        item = rules::function(parallel_id, item);
        lane = item.lane;
        values.insert(values.end(), copies, item.value);
    }
    return {lane, values};
}

}  // namespace

TEST(InputNumbers, OneTailTwoTailsAndAnEdgeMadeTwiceEachGiveEveryOutputInItsTailsOrder)
{
    struct Case {
        const char* name;
        std::vector<std::uint64_t> sources;  // one edge from each into the parallel node
    };
    for (const Case& c : {Case{"one tail", {1}}, Case{"two tails", {1, 2}}, Case{"an edge made twice", {1, 1}}}) {
        SCOPED_TRACE(c.name);
        auto dfg = engine();
        auto node = function(parallel_id, 4);
        auto out = sink();
        std::map<std::uint64_t, std::shared_ptr<ItemSource>> sources;
        for (const std::uint64_t id : c.sources) {
            auto& src = sources[id];
            if (!src) {
                src = source(id);
            }
            ASSERT_TRUE(dfg->connect(src, node, 0, 0));
        }
        ASSERT_TRUE(dfg->connect(node, out, 0, 0));
        dfg->run();
        ASSERT_EQ(out->seen.size(), c.sources.size() * items);
        for (const auto& [id, src] : sources) {
            const auto copies = static_cast<int>(std::count(c.sources.begin(), c.sources.end(), id));
            const auto [lane, values] = owed(id, {}, copies);
            EXPECT_EQ(lane_values(out->seen, lane), values) << "source " << id;
        }
    }
}

// The serial node's stream is at `items` when the parallel node joins it.
TEST(InputNumbers, ATailConnectedAfterARunFeedsTheParallelNodeFromItsNextMessage)
{
    auto dfg = engine();
    auto serial = function(serial_id, 1);
    auto first = sink();
    ASSERT_TRUE(dfg->connect(source(1), serial, 0, 0));
    ASSERT_TRUE(dfg->connect(serial, first, 0, 0));
    dfg->run();
    ASSERT_EQ(first->seen.size(), items);

    auto node = function(parallel_id, 4);
    auto out = sink();
    ASSERT_TRUE(dfg->connect(source(2), serial, 0, 0));
    ASSERT_TRUE(dfg->connect(serial, node, 0, 0));
    ASSERT_TRUE(dfg->connect(node, out, 0, 0));
    dfg->run();
    EXPECT_EQ(first->seen.size(), 2 * items);
    const auto [lane, values] = owed(2, {serial_id});
    EXPECT_EQ(lane_values(out->seen, lane), values);
    EXPECT_EQ(out->seen.size(), items);
}
