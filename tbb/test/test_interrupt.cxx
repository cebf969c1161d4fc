// An interrupt that comes before a run starts: the run starts no source and
// ends interrupted, whatever the thread limit and whether a run came before.
// The interrupt is process-wide and holds for every later run, so every
// case here is one that an interrupt reaches.
#include "ItemNodes.h"
#include "KorvaneTbb/DataFlowGraph.h"
#include "KorvaneUtil/RunWatch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;

namespace {

struct Early {
    int max_threads;
    // A completed run first, so the second finds the graph in its arena.
    bool ran_before;
    bool fuse;
};

class InterruptBeforeRun : public ::testing::TestWithParam<Early> {};

TEST_P(InterruptBeforeRun, StartsNoSource)
{
    const Early early = GetParam();
    DataFlowGraph dfg;
    Korvane::Configuration cfg;
    cfg["max_threads"] = early.max_threads;
    cfg["fuse"] = early.fuse;
    cfg["summary"] = 0;
    dfg.configure(cfg);
    auto src = std::make_shared<ItemSource>(NodeOptions{1}, 100000);
    auto fn = std::make_shared<ItemFunction>(NodeOptions{2});
    auto sink = std::make_shared<ItemSink>(NodeOptions{3});
    ASSERT_TRUE(dfg.connect(fn, sink, 0, 0));
    // After an earlier case in this process, the first run would be
    // interrupted too, and an interrupted graph runs no more.
    if (early.ran_before && Korvane::interrupt_signal() == 0) {
        ASSERT_TRUE(dfg.connect(std::make_shared<ItemSource>(NodeOptions{4}, 10), fn, 0, 0));
        dfg.run();
    }
    ASSERT_TRUE(dfg.connect(src, fn, 0, 0));
    const std::size_t seen_before = sink->seen.size();
    Korvane::interrupt(SIGINT);
    dfg.run();
    EXPECT_TRUE(Korvane::interrupted_a_run());
    // A source that started makes its first call at once.
    EXPECT_EQ(src->calls(), 0u);
    EXPECT_EQ(sink->seen.size(), seen_before);
}

std::string early_name(const ::testing::TestParamInfo<Early>& info)
{
    const Early& e = info.param;
    return (e.max_threads ? "Threads" + std::to_string(e.max_threads) : std::string("EveryCore")) +
           (e.ran_before ? "AfterARun" : "FirstRun") + (e.fuse ? "Fused" : "");
}

INSTANTIATE_TEST_SUITE_P(Engine, InterruptBeforeRun,
                         ::testing::Values(Early{0, false, false}, Early{1, false, false}, Early{2, false, false},
                                           Early{0, true, false}, Early{1, true, false}, Early{2, false, true},
                                           Early{1, true, true}),
                         early_name);

}  // namespace
