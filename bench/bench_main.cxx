// The benchmark binary: our own options first, then Google Benchmark's.
//   --scale=X            multiply every case's message count by X
//   --memory-child=...   one run of the memory case (started by that case)
//   --budget-child=...   one run of the budget's memory case (likewise)
//   --first-run-child    the first and second runs of one process (FirstRun)
//   --fixed-child=...    the set-up and runs of one chain (FixedCost)
#include "BenchGraphs.h"
#include "KorvaneTbb/detail/CallClock.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <thread>

using namespace KorvaneTbb::bench;
using KorvaneTbb::detail::CallClock;

double& KorvaneTbb::bench::scale()
{
    static double factor = 1;
    return factor;
}

namespace {

// The value of `--name=value` in `arg`, or null when `arg` is another option.
const char* option(const char* arg, const char* name)
{
    const size_t n = std::strlen(name);
    return std::strncmp(arg, name, n) == 0 && arg[n] == '=' ? arg + n + 1 : nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (const char* value = option(argv[i], "--scale")) {
            scale() = std::stod(value);
        }
        else if (const char* value = option(argv[i], "--memory-child")) {
            return memory_child(value);
        }
        else if (const char* value = option(argv[i], "--budget-child")) {
            return budget_child(value);
        }
        else if (std::strcmp(argv[i], "--first-run-child") == 0) {
            return first_run_child();
        }
        else if (const char* value = option(argv[i], "--fixed-child")) {
            return fixed_child(value);
        }
        else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;

    benchmark::AddCustomContext("cores (oneTBB default concurrency)", std::to_string(cores()));
    benchmark::AddCustomContext("hardware threads", std::to_string(std::thread::hardware_concurrency()));
    benchmark::AddCustomContext("call clock", CallClock::source() == CallClock::Source::counter
                                                  ? "invariant time-stamp counter"
                                                  : "steady_clock");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
