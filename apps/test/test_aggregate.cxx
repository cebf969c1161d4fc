// An aggregating node in a sharded job: each shard's node aggregates that
// shard's part and passes its aggregate on, once, after the part's last
// value, however the job is laid out and run: with the flow and the engine's
// entry before the nodes' entries, chains fused, on one thread or on every
// core, behind a stage called in parallel.
#include "RunKorvane.h"

#include <tuple>

using namespace RunnerTest;

namespace {

struct Part {
    int shard;
    int shards;
};

struct Layout {
    const char* name;
    bool flow_first;  // TbbFlow, then the engine's entry, then the nodes'
    bool fuse;
    int threads;  // 0: no limit
};

constexpr int count = 3000;

// What the shard's Tally gives: 2 v + 1 over its part of 0 .. count - 1,
// which CountingSource cuts into ranges.
long part_sum(const Part& p)
{
    long sum = 0;
    for (int v = count * p.shard / p.shards; v < count * (p.shard + 1) / p.shards; ++v) {
        sum += 2 * v + 1;
    }
    return sum;
}

using Param = std::tuple<Part, Layout>;

class ShardAggregate : public RunnerFiles, public ::testing::WithParamInterface<Param> {};

TEST_P(ShardAggregate, IsTheSumOfItsOwnPart)
{
    const auto& [p, layout] = GetParam();
    const std::string nodes = R"(
  {"type": "CountingSource", "name": "src", "data": {"count": )" +
                              std::to_string(count) + R"(}},
  {"type": "CpuBurner", "name": "work", "data": {"factor": 2, "offset": 1, "concurrency": 0}})";
    const std::string engine = R"(
  {"type": "TbbDataFlowGraph", "data": {"fuse": )" +
                               std::string(layout.fuse ? "true" : "false") + R"(}})";
    const std::string flow = R"(
  {"type": "TbbFlow", "data": {"edges": [
    {"tail": {"node": "CountingSource:src"}, "head": {"node": "CpuBurner:work"}},
    {"tail": {"node": "CpuBurner:work"}, "head": {"node": "Tally:t"}},
    {"tail": {"node": "Tally:t"}, "head": {"node": "Collect:total"}}
  ]}})";
    write("tally.json",
          "[" + (layout.flow_first ? flow + "," + engine + "," + nodes : nodes + "," + engine + "," + flow) + "\n]");
    const Outcome r =
        run(ex + "-p KorvaneGuideNodes --shard " + std::to_string(p.shard) + "/" + std::to_string(p.shards) +
            " --threads " + std::to_string(layout.threads) + " " + path("tally.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.lines_with("Collect \"total\": ").size(), 1u) << r.output;
    EXPECT_TRUE(r.has("Collect \"total\": 1 values, sum " + std::to_string(part_sum(p)) + "\n")) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Runner, ShardAggregate,
                         ::testing::Combine(::testing::Values(Part{0, 1}, Part{0, 3}, Part{1, 3}, Part{2, 3}),
                                            ::testing::Values(Layout{"NodesFirst", false, false, 0},
                                                              Layout{"FlowFirst", true, false, 0},
                                                              Layout{"FusedOnEveryCore", true, true, 0},
                                                              Layout{"FusedOnOneThread", false, true, 1},
                                                              Layout{"OneThread", true, false, 1})),
                         [](const auto& info) {
                             const Part& p = std::get<0>(info.param);
                             return "Shard" + std::to_string(p.shard) + "Of" + std::to_string(p.shards) +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
