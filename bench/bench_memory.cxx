// Memory: a fast source, one fast step and a slow sink, over many messages of
// 1 KiB. oneTBB's queueing sink takes every message it cannot process yet, and
// the source is pulled as fast as its successor accepts, so the stream piles
// up in front of the sink. The case shows how much: the most messages made but
// not yet consumed, and the growth of the peak resident set during the run.
// The peak (getrusage's ru_maxrss) is a high-water mark of a whole process, so
// each run goes into a fresh process of this binary (--memory-child).
#include "BenchGraphs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace KorvaneTbb::bench;
using namespace std::chrono_literals;

namespace {

// One run of `kind` ("engine" or "raw") in a child; false when it failed.
struct ChildRun {
    double seconds{0};
    double cpu_seconds{0};
    long grown_kib{0};
    size_t held{0};
};

bool run_child(const std::string& kind, size_t messages, ChildRun& run)
{
    const std::string line = child_line("--memory-child=" + kind + "," + std::to_string(messages));
    long base = 0;
    long peak = 0;
    size_t consumed = 0;
    if (std::sscanf(line.c_str(), "memory-child: %lf %lf %ld %ld %zu %zu", &run.seconds, &run.cpu_seconds, &base, &peak,
                    &run.held, &consumed) != 6) {
        return false;
    }
    run.grown_kib = peak - base;
    return consumed == messages;
}

void Memory(benchmark::State& state, const char* kind)
{
    const size_t messages = scaled(1e5);
    for (auto _ : state) {
        ChildRun run;
        if (!run_child(kind, messages, run)) {
            state.SkipWithError("the child run failed or lost messages");
            return;
        }
        state.SetIterationTime(run.seconds);
        state.counters["msg/s"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
        state.counters["cpu/wall"] = run.cpu_seconds / run.seconds;
        state.counters["peak_growth_MiB"] = static_cast<double>(run.grown_kib) / 1024;
        state.counters["held_msgs"] = static_cast<double>(run.held);
        state.counters["held/msgs"] = static_cast<double>(run.held) / static_cast<double>(messages);
        state.counters["KiB/held"] = run.held ? static_cast<double>(run.grown_kib) / static_cast<double>(run.held) : 0;
    }
}

}  // namespace

int KorvaneTbb::bench::memory_child(const std::string& args)
{
    const auto comma = args.find(',');
    const std::string kind = args.substr(0, comma);
    const size_t messages = std::stoul(args.substr(comma + 1));
    InFlight inflight;
    const ChainShape shape{messages, 1, 1024, 4us, &inflight};

    const long base = peak_kib();
    size_t consumed = 0;
    double seconds = 0;
    if (kind == "raw") {
        seconds = run_raw_chain(shape, cores(), consumed);
    }
    else {
        const HostGraph graph = chain(shape);
        seconds = run_engine(graph, cores());
        consumed = graph.sink->count();
    }
    std::printf("memory-child: %g %g %ld %ld %zu %zu\n", seconds, timed_cpu_seconds(), base, peak_kib(),
                inflight.most(), consumed);
    return seconds >= 0 && consumed == messages ? 0 : 1;
}

BENCHMARK_CAPTURE(Memory, engine, "engine")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Memory, raw, "raw")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
