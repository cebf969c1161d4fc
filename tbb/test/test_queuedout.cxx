/*
 * Tests a node that answers each input with a queue of any length, through a whole DataFlowGraph
 * and once through WrapperFactory on a bare tbb graph. Splitter encodes the input and the queue
 * position in each value, so the sink's record alone shows loss, duplication or reordering, and
 * runs() decodes it. The serial test compares exact sequences; the concurrent one sorts the
 * decoded inputs first, since calls for different inputs may end in any order. Splitter's overlap
 * and timings are read only once the graph has finished.
 */
#include "Support.h"
#include "KorvaneIface/IQueuedoutNode.h"
#include "KorvaneTbb/DataFlowGraph.h"
#include "KorvaneTbb/WrapperFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;

namespace {

using sizes_t = std::function<int(int)>;

// For input v emits sizes(v) outputs v * 100 + j, j = 0, 1, ...; `ok`
// decides each result. It times its own work, which lies inside the call
// that the wrapper times.
class Splitter : public Korvane::IQueuedoutNode<int, int> {
  public:
    Splitter(sizes_t sizes, std::optional<int> concurrency = std::nullopt, int spin_us = 0)
      : m_sizes(std::move(sizes)), m_concurrency(concurrency), m_spin_us(spin_us)
    {}
    // Tests whether a value is set, not whether it is nonzero: 0 and -1 are passed on as they are,
    // and only nullopt falls back to the interface's own default.
    int concurrency() override { return m_concurrency ? *m_concurrency : IQueuedoutNode::concurrency(); }

    bool operator()(const int& in, output_queue& outq) override
    {
        overlap.enter();
        const auto began = std::chrono::steady_clock::now();
        busy_wait_us(m_spin_us);
        for (int j = 0; j < m_sizes(in); ++j) {
            // Input 2 with size 3 queues 200, 201, 202. A size above 100 would run into the values
            // of input in + 1, and runs() could no longer tell them apart.
            outq.push_back(in * 100 + j);
        }
        const auto took = std::chrono::steady_clock::now() - began;
        {
            // Calls may run at once on this one object, so sum and maximum change under the lock.
            // The clock was read before it, so waiting here does not count as work.
            std::lock_guard<std::mutex> guard(m_lock);
            m_busy += took;
            m_longest = std::max(m_longest, took);
        }
        overlap.leave();
        // Decided after the queue is filled, so a false result leaves the engine with outputs it
        // has to drop.
        return ok(in);
    }

    // Reads without the lock, as longest() does: call it only after the run.
    NodeInfo::duration_t busy() const { return m_busy; }
    NodeInfo::duration_t longest() const { return m_longest; }

    // Replace it before the run starts; calls read it without a lock.
    std::function<bool(int)> ok = [](int) { return true; };
    Overlap overlap;

  private:
    sizes_t m_sizes;
    std::optional<int> m_concurrency;
    int m_spin_us;
    std::mutex m_lock;
    std::chrono::steady_clock::duration m_busy{0}, m_longest{0};
};

// The inputs whose outputs the sink saw, one per whole run v*100+0 ..
// v*100+sizes(v)-1, in the order of the runs; nullopt when a run is broken.
std::optional<std::vector<int>> runs(const std::vector<int>& seen, const sizes_t& sizes)
{
    std::vector<int> inputs;
    for (size_t i = 0; i < seen.size();) {
        const int v = seen[i] / 100;
        // An input with an empty queue can have no outputs. Without this return the inner loop
        // would not advance i, and the outer loop would never end.
        if (sizes(v) == 0) {
            return std::nullopt;
        }
        for (int j = 0; j < sizes(v); ++j, ++i) {
            // The bounds check comes first because a run may be cut off by the end of seen. With
            // sizes(2) == 2, {200, 202} is broken at j = 1, where 201 is due.
            if (i >= seen.size() || seen[i] != v * 100 + j) {
                return std::nullopt;
            }
        }
        inputs.push_back(v);
    }
    return inputs;
}

struct SerialCase {
    const char* label;
    std::vector<int> sizes;
    std::function<bool(int)> ok;
    std::vector<int> expect;
    size_t false_lines;
};

void PrintTo(const SerialCase& c, std::ostream* os) { *os << c.label; }

class QueuedoutSerial : public ::testing::TestWithParam<SerialCase> {};

}  // namespace

TEST_P(QueuedoutSerial, NumbersOutputsAcrossCallsInQueueOrder)
{
    const SerialCase& c = GetParam();
    DataFlowGraph dfg;
    auto source = std::make_shared<CountingSource>(static_cast<int>(c.sizes.size()));
    // The index is unchecked, so it relies on the source emitting 0 .. sizes.size() - 1.
    auto split = std::make_shared<Splitter>([&c](int v) { return c.sizes[v]; });
    split->ok = c.ok;
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_TRUE(dfg.connect(source, split, 0, 0));
    ASSERT_TRUE(dfg.connect(split, sink, 0, 0));

    testing::internal::CaptureStderr();
    dfg.run();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(sink->seen, c.expect);
    EXPECT_EQ(count_of(err, "TbbFlow: queuedout node return false ignored\n"), c.false_lines);
    // The same count for the bare prefix shows that no other engine line was written.
    EXPECT_EQ(count_of(err, "TbbFlow: "), c.false_lines);
}

// In the first case input 1 queues nothing, so 200 follows 1. In the second it queues 100 and 101
// but returns false, so both are dropped and 200 again follows 1.
INSTANTIATE_TEST_SUITE_P(
    Calls, QueuedoutSerial,
    ::testing::Values(
        SerialCase{"QueuesOfTwoNoneAndThree", {2, 0, 3}, [](int) { return true; }, {0, 1, 200, 201, 202}, 0},
        SerialCase{
            "FalseDropsThatCallsOutputsWithoutAGap", {2, 2, 2}, [](int v) { return v != 1; }, {0, 1, 200, 201}, 1}),
    [](const auto& info) { return std::string(info.param.label); });

namespace {

struct ConcurrencyCase {
    const char* label;
    std::optional<int> concurrency;
    int limit;  // 0: none
};

void PrintTo(const ConcurrencyCase& c, std::ostream* os) { *os << c.label; }

class QueuedoutConcurrency : public ::testing::TestWithParam<ConcurrencyCase> {};

}  // namespace

// Several sources feed one node that may run several calls at once: every
// output arrives exactly once, each call's outputs as one run in queue order,
// and never more calls at once than the node allows.
TEST_P(QueuedoutConcurrency, EveryOutputOnceInRunsWithinTheLimit)
{
    const ConcurrencyCase& c = GetParam();
    const int sources = 4, n = 10000;
    const sizes_t sizes = [](int v) { return v % 3; };
    DataFlowGraph dfg;
    auto split = std::make_shared<Splitter>(sizes, c.concurrency, 2);
    auto sink = std::make_shared<RecordingSink>();
    for (int s = 0; s < sources; ++s) {
        // Each source emits the same numbers, so every input reaches the node once per source.
        ASSERT_TRUE(dfg.connect(std::make_shared<CountingSource>(n), split, 0, 0));
    }
    ASSERT_TRUE(dfg.connect(split, sink, 0, 0));
    without_summary(dfg);

    testing::internal::CaptureStderr();
    dfg.run();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    auto inputs = runs(sink->seen, sizes);
    // Has to stop the test, as inputs is dereferenced below.
    ASSERT_TRUE(inputs) << "a call's outputs were split or reordered";
    std::sort(inputs->begin(), inputs->end());
    std::vector<int> expect;
    for (int v = 0; v < n; ++v) {
        // Inputs with an empty queue leave no trace in the sink and are inserted zero times; 4,
        // with 4 % 3 = 1 output, is inserted four times.
        expect.insert(expect.end(), sizes(v) ? sources : 0, v);
    }
    EXPECT_EQ(*inputs, expect);
    if (c.limit) {
        EXPECT_LE(split->overlap.most(), c.limit);
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, QueuedoutConcurrency,
                         ::testing::Values(ConcurrencyCase{"NotOverridden", std::nullopt, 1},
                                           ConcurrencyCase{"Serial", 1, 1}, ConcurrencyCase{"Two", 2, 2},
                                           ConcurrencyCase{"Three", 3, 3}, ConcurrencyCase{"Unlimited", 0, 0},
                                           ConcurrencyCase{"Negative", -1, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// Overlapping calls share one NodeInfo: each is counted once, the total is
// the sum of the calls and the maximum the longest one. Each call the wrapper
// times encloses the node's own timing of its work.
TEST(Queuedout, NodeInfoStaysExactWhenCallsOverlap)
{
    const int sources = 2, n = 5000;
    tbb::flow::graph graph;
    WrapperFactory factory(graph);
    auto split = std::make_shared<Splitter>([](int) { return 1; }, 0, 5);
    auto sink = std::make_shared<RecordingSink>();
    Node wrapper = factory(split);
    for (int s = 0; s < sources; ++s) {
        tbb::flow::make_edge(*factory(std::make_shared<CountingSource>(n))->sender_ports().at(0),
                             *wrapper->receiver_ports().at(0));
    }
    tbb::flow::make_edge(*wrapper->sender_ports().at(0), *factory(sink)->receiver_ports().at(0));
    // Runs after all edges are made, so that nothing emitted from here on can miss its edge.
    for (auto& entry : factory.seen()) {
        entry.second->initialize();
    }
    // The sink, the NodeInfo and Splitter's sums are read without locks below, which needs all
    // calls to have ended.
    graph.wait_for_all();

    ASSERT_EQ(sink->seen.size(), size_t(sources * n));
    const NodeInfo& info = wrapper->info();
    EXPECT_EQ(info.calls(), size_t(sources * n));
    EXPECT_GE(info.runtime().count(), split->busy().count());
    EXPECT_GE(info.max_runtime().count(), split->longest().count());
    EXPECT_LE(info.max_runtime().count(), info.runtime().count());
}
