// FirstRun: what the first run of a process costs beside the runs after it,
// for one message through source -> function -> sink: the engine's fixed
// costs of a run (the call clock chosen on first use, the arena, the
// summary's figures) against the lean hand-written oneTBB graph's, which
// runs first. Each
// sample is a fresh process of this binary (--first-run-child) that does a
// first and a second run of each.
#include "Anchors.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace KorvaneTbb::bench;

namespace {

struct FirstRuns {
    double engine_first;
    double engine_second;
    double lean_first;
    double lean_second;
};

void FirstRun(benchmark::State& state)
{
    FirstRuns sum{0, 0, 0, 0};
    for (auto _ : state) {
        FirstRuns one{};
        const std::string line = child_line("--first-run-child");
        if (std::sscanf(line.c_str(), "first-run-child: %lf %lf %lf %lf", &one.engine_first, &one.engine_second,
                        &one.lean_first, &one.lean_second) != 4) {
            state.SkipWithError("the child run failed or lost its message");
            return;
        }
        sum = {sum.engine_first + one.engine_first, sum.engine_second + one.engine_second,
               sum.lean_first + one.lean_first, sum.lean_second + one.lean_second};
        state.SetIterationTime(one.engine_first);
    }
    const double n = static_cast<double>(state.iterations()) / 1e3;
    state.counters["first_ms"] = sum.engine_first / n;
    state.counters["second_ms"] = sum.engine_second / n;
    state.counters["lean_first_ms"] = sum.lean_first / n;
    state.counters["lean_second_ms"] = sum.lean_second / n;
}

}  // namespace

int KorvaneTbb::bench::first_run_child()
{
    double engine[2];
    double lean[2];
    for (int i = 0; i < 2; ++i) {
        // The hand-written graph first: it pays for starting oneTBB's
        // workers, so the engine's first run shows its own costs alone.
        const AnchorRun run = run_lean(Shape::chain1, 1, 0);
        lean[i] = run.seconds;
        const HostGraph graph = anchor_graph(Shape::chain1, 1);
        engine[i] = run_engine(graph, 0);
        if (engine[i] < 0 || graph.sink->count() != 1 || run.arrivals.count() != 1) {
            return 1;
        }
    }
    std::printf("first-run-child: %g %g %g %g\n", engine[0], engine[1], lean[0], lean[1]);
    return 0;
}

BENCHMARK(FirstRun)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
