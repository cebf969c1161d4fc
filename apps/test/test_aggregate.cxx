// An aggregating node in a sharded job: each shard's node aggregates that
// shard's part and passes its aggregate on, once, after the part's last value.
#include "RunKorvane.h"

using namespace RunnerTest;

namespace {

struct Part {
    int shard;
    int shards;
    long sum;  // of the shard's part of 0 .. 29
};

class ShardAggregate : public RunnerFiles, public ::testing::WithParamInterface<Part> {};

TEST_P(ShardAggregate, IsTheSumOfItsOwnPart)
{
    const Part& p = GetParam();
    write("tally.json", R"([
  {"type": "CountingSource", "name": "src", "data": {"count": 30}},
  {"type": "TbbFlow", "data": {"edges": [
    {"tail": {"node": "CountingSource:src"}, "head": {"node": "Tally:t"}},
    {"tail": {"node": "Tally:t"}, "head": {"node": "Collect:total"}}
  ]}}
])");
    const Outcome r = run(ex + "-p KorvaneGuideNodes --shard " + std::to_string(p.shard) + "/" +
                          std::to_string(p.shards) + " " + path("tally.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.lines_with("Collect \"total\": ").size(), 1u) << r.output;
    EXPECT_TRUE(r.has("Collect \"total\": 1 values, sum " + std::to_string(p.sum) + "\n")) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Runner, ShardAggregate,
                         ::testing::Values(Part{0, 1, 435}, Part{0, 3, 45}, Part{1, 3, 145}, Part{2, 3, 245}),
                         [](const auto& info) {
                             return "Shard" + std::to_string(info.param.shard) + "Of" +
                                    std::to_string(info.param.shards);
                         });

}  // namespace
