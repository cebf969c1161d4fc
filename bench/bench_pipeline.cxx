// Pipeline: a chain of four serial function nodes that each spin 100 us per
// call, with no key set, at every core beside one thread in the same
// iteration. Kept apart, the four nodes work on four messages at once, so
// the rate at four or more cores approaches four times the one-thread rate
// (`speedup`); a chain fused whole would stay at one.
#include "BenchGraphs.h"

#include <benchmark/benchmark.h>

using namespace KorvaneTbb::bench;

namespace {

void Pipeline(benchmark::State& state)
{
    const ChainShape shape{scaled(2000), 4};
    const nanoseconds busy = std::chrono::microseconds(100);
    const int threads = static_cast<int>(state.range(0));
    double one = 0;
    double many = 0;
    double cpu = 0;
    for (auto _ : state) {
        const HostGraph serial = chain(shape, busy);
        const double t1 = run_engine(serial, 1);
        const HostGraph graph = chain(shape, busy);
        const auto [t, c] = with_cpu([&] { return run_engine(graph, threads); });
        if (t < 0 || t1 < 0 || graph.sink->count() != shape.messages || !graph.sink->in_order()) {
            state.SkipWithError("a message was lost or arrived out of order");
            return;
        }
        one += t1;
        many += t;
        cpu += c;
        state.SetIterationTime(t);
    }
    state.counters["msg/s"] =
        benchmark::Counter(static_cast<double>(shape.messages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["speedup"] = one / many;
    state.counters["cpu/wall"] = cpu / many;
}

}  // namespace

BENCHMARK(Pipeline)->ArgName("threads")->Arg(cores())->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
