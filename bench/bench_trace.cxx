// The trace's cost: a million small messages through source -> 4 function
// nodes -> sink, run alternately without a trace and with one (written to a
// scratch file, which the run's time includes), in every iteration. The
// row's time is the run without a trace; on/off is the ratio of the two
// runs' times. Without a trace each call pays one test of an empty list.
#include "BenchGraphs.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

using namespace KorvaneTbb::bench;

namespace {

void Trace(benchmark::State& state)
{
    const ChainShape shape{scaled(1e6), 4};
    const int threads = static_cast<int>(state.range(0));
    const auto file = std::filesystem::temp_directory_path() / ("korvane-bench-trace-" + std::to_string(::getpid()));
    Korvane::Configuration traced;
    traced["trace"] = file.string();
    // Every call of every node fits: nothing is dropped.
    traced["trace_max_events"] = Json::UInt64(shape.messages * (shape.stages + 2) + 1);
    run_engine(chain({shape.messages / 100 + 1, shape.stages}), threads);

    double off = 0;
    double on = 0;
    for (auto _ : state) {
        const HostGraph plain = chain(shape);
        const double t = run_engine(plain, threads);
        const HostGraph watched = chain(shape);
        on += run_engine(watched, threads, traced);
        if (plain.sink->count() != shape.messages || watched.sink->count() != shape.messages) {
            state.SkipWithError("a message was lost");
            return;
        }
        off += t;
        state.SetIterationTime(t);
    }
    std::filesystem::remove(file);
    const double n = static_cast<double>(shape.messages);
    state.counters["msg/s"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["traced_msg/s"] = n * static_cast<double>(state.iterations()) / on;
    state.counters["on/off"] = on / off;
}

}  // namespace

BENCHMARK(Trace)->ArgName("threads")->Arg(1)->Arg(cores())->MinTime(2)->UseManualTime()->Unit(benchmark::kMillisecond);
