// A run stuck with memory exhausted, where the engine itself can do nothing:
// the runner's watchdog ends it with one line, and the job fails.
#include "RunKorvane.h"

#include <sched.h>

using namespace RunnerTest;

namespace {

// One CPU this test may run on. Pinned to it, the runner's oneTBB has no
// workers to start: a worker still being started from the set-up when memory
// runs out would fail to get its stack and end the process first.
int one_cpu()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &cpus)) {
                return cpu;
            }
        }
    }
    return 0;
}

}  // namespace

TEST_F(RunnerFiles, WatchdogEndsARunStuckWithMemoryExhausted)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address-space cap";
#endif
    write("stuck.json", R"([
      {"type": "CountingSource", "name": "src", "data": {"count": 1}},
      {"type": "TbbFlow", "data": {"edges": [
        {"tail": {"node": "CountingSource:src"}, "head": {"node": "Exhaust:all"}},
        {"tail": {"node": "Exhaust:all"}, "head": {"node": "OrderedSink:out"}}]}}])");
    const Outcome out =
        run(ex + "-p RunnerProbes --threads 1 " + path("stuck.json"), "taskset -c " + std::to_string(one_cpu()));
    EXPECT_EQ(out.status, 1) << out.output;
    EXPECT_EQ(
        out.lines_with("korvane-run: error: out of memory, and the run made no progress for 5 s: ending it", false)
            .size(),
        1u)
        << out.output;
}
