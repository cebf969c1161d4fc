// An interrupted run tells no aggregating node that its inputs have ended:
// its aggregate would be partial. A file of its own, since an interrupt
// cancels every later run of the process.
#include "AggregateNodes.h"
#include "KorvaneUtil/RunWatch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace KorvaneTbb;
using namespace KorvaneTbb::test;

namespace {

// Interrupts the run as its stream ends: the only thing missing for the
// node after it to be told would be the graph going idle.
class InterruptingSource : public CountingSource {
  public:
    using CountingSource::CountingSource;
    bool operator()(int& out) override
    {
        const bool more = CountingSource::operator()(out);
        if (!more) {
            Korvane::interrupt(SIGINT);
        }
        return more;
    }
};

TEST(AggregatingInterrupted, IsNotTold)
{
    DataFlowGraph dfg;
    auto agg = std::make_shared<SumFunction>();
    in_line(dfg, std::make_shared<InterruptingSource>(1000), agg, std::make_shared<RecordingSink>());
    dfg.run();
    ASSERT_TRUE(Korvane::interrupted_a_run());
    EXPECT_EQ(agg->told, 0);
}

}  // namespace
