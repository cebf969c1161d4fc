// A run stuck where the engine itself can do nothing: the runner's watchdog
// ends it with one line, and the job fails.
#include "RunKorvane.h"

using namespace RunnerTest;

// The engine tells calls that all ended and messages that do not move.
TEST_F(RunnerFiles, WatchdogEndsARunStuckWithNoCallRunning)
{
    write("stuck.json", R"([
      {"type": "CountingSource", "name": "src", "data": {"count": 1}},
      {"type": "TbbFlow", "data": {"dfp": "StuckEngine", "edges": [
        {"tail": {"node": "CountingSource:src"}, "head": {"node": "OrderedSink:out"}}]}}])");
    const Outcome out = run(ex + "-p RunnerProbes " + path("stuck.json"));
    EXPECT_EQ(out.status, 1) << out.output;
    EXPECT_EQ(out.lines_with("korvane-run: error: the run made no progress for 5 s, and no node call is running: "
                             "the flow graph is stuck; ending it",
                             false)
                  .size(),
              1u)
        << out.output;
}
