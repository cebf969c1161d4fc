// Overhead: a million small messages through source -> K function nodes ->
// sink with trivial bodies, on the engine and on a hand-written oneTBB graph
// of the same shape, run alternately in every iteration. The row's time is
// the engine's; engine/raw is the ratio of their throughputs.
#include "BenchGraphs.h"

#include <benchmark/benchmark.h>

using namespace KorvaneTbb::bench;

namespace {

void Overhead(benchmark::State& state)
{
    const ChainShape shape{scaled(1e6), static_cast<size_t>(state.range(0))};
    const int threads = static_cast<int>(state.range(1));
    // One small untimed run of each first, so that neither pays for waking
    // oneTBB's workers.
    size_t warm = 0;
    run_raw_chain({shape.messages / 100 + 1, shape.stages}, threads, warm);
    run_engine(chain({shape.messages / 100 + 1, shape.stages}), threads);

    double engine = 0;
    double raw = 0;
    double engine_cpu = 0;
    double raw_cpu = 0;
    for (auto _ : state) {
        size_t consumed = 0;
        const Seconds r = with_cpu([&] { return run_raw_chain(shape, threads, consumed); });
        raw += r.wall;
        raw_cpu += r.cpu;
        const HostGraph graph = chain(shape);
        const auto [t, cpu] = with_cpu([&] { return run_engine(graph, threads); });
        engine_cpu += cpu;
        if (t < 0 || consumed != shape.messages || graph.sink->count() != shape.messages) {
            state.SkipWithError("a message was lost");
            return;
        }
        if (!graph.sink->in_order()) {
            state.SkipWithError("a message arrived out of order");
            return;
        }
        engine += t;
        state.SetIterationTime(t);
    }
    const double n = static_cast<double>(shape.messages);
    state.counters["msg/s"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["raw_msg/s"] = n * static_cast<double>(state.iterations()) / raw;
    state.counters["engine/raw"] = raw / engine;
    state.counters["cpu/wall"] = engine_cpu / engine;
    state.counters["raw_cpu/wall"] = raw_cpu / raw;
}

void stages_and_threads(benchmark::internal::Benchmark* b)
{
    for (int stages : {1, 4}) {
        for (int threads : {1, cores()}) {
            b->Args({stages, threads});
        }
    }
}

}  // namespace

BENCHMARK(Overhead)
    ->ArgNames({"stages", "threads"})
    ->Apply(stages_and_threads)
    ->MinTime(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
