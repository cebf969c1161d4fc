// Anchors: the per-message cost of each shape on the engine beside the same
// shape written by hand on oneTBB in the engine's lean layout, as a Taskflow
// pipeline where it has the shape, and as a plain loop (Anchors.h). All of
// them run in turn in every iteration, so each ratio is taken in one run on
// one machine state. Rows: ns per output of each; engine/X is X's time over
// the engine's, so above 1 the engine is the faster.
#include "Anchors.h"

#include <benchmark/benchmark.h>

using namespace KorvaneTbb::bench;

namespace {

// `seen` is an Arrivals or a Sink.
template <class Seen>
bool complete(benchmark::State& state, const Seen& seen, size_t outputs, const char* who)
{
    if (seen.count() != outputs || !seen.in_order()) {
        state.SkipWithError((std::string(who) + " lost or reordered an output").c_str());
        return false;
    }
    return true;
}

struct Totals {
    double engine{0};
    double fused{0};
    double lean{0};
    double taskflow{0};
    double loop{0};
};

// One run of each; false when one of them lost or reordered an output.
bool run_all(benchmark::State& state, Shape shape, size_t messages, int threads, Totals& t)
{
    const size_t outputs = outputs_of(shape, messages);
    const AnchorRun lean = run_lean(shape, messages, threads);
    if (!complete(state, lean.arrivals, outputs, "the hand-written oneTBB graph")) {
        return false;
    }
    t.lean += lean.seconds;
    const HostGraph graph = anchor_graph(shape, messages);
    const double engine = run_engine(graph, threads);
    if (engine < 0 || !complete(state, *graph.sink, outputs, "the engine")) {
        return false;
    }
    t.engine += engine;
    if (shape == Shape::chain1 || shape == Shape::chain4) {
        Korvane::Configuration fuse;
        fuse["fuse"] = true;
        const HostGraph chain = anchor_graph(shape, messages);
        const double fused = run_engine(chain, threads, fuse);
        if (fused < 0 || !complete(state, *chain.sink, outputs, "the fused engine")) {
            return false;
        }
        t.fused += fused;
    }
#ifdef KORVANE_BENCH_TASKFLOW
    if (const auto flow = run_taskflow(shape, messages, threads)) {
        if (!complete(state, flow->arrivals, outputs, "the Taskflow pipeline")) {
            return false;
        }
        t.taskflow += flow->seconds;
    }
#endif
    const HostGraph serial = anchor_graph(shape, messages);
    t.loop += run_serial(serial);
    return complete(state, *serial.sink, outputs, "the plain loop");
}

void Anchors(benchmark::State& state)
{
    const auto shape = static_cast<Shape>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const size_t messages = scaled(1e6);
    state.SetLabel(shape_name(shape));
    // One small untimed run of each first, so that none pays for waking
    // workers.
    Totals warm;
    if (!run_all(state, shape, messages / 100 + 1, threads, warm)) {
        return;
    }
    Totals t;
    for (auto _ : state) {
        const double before = t.engine;
        if (!run_all(state, shape, messages, threads, t)) {
            return;
        }
        state.SetIterationTime(t.engine - before);
    }
    const double outputs = static_cast<double>(outputs_of(shape, messages) * state.iterations());
    const auto ns = [&](double seconds) { return seconds * 1e9 / outputs; };
    state.counters["ns/out"] = ns(t.engine);
    state.counters["lean_ns/out"] = ns(t.lean);
    state.counters["loop_ns/out"] = ns(t.loop);
    state.counters["engine/lean"] = t.lean / t.engine;
    state.counters["engine/loop"] = t.loop / t.engine;
    if (t.taskflow > 0) {
        state.counters["taskflow_ns/out"] = ns(t.taskflow);
        state.counters["engine/taskflow"] = t.taskflow / t.engine;
    }
    if (t.fused > 0) {
        state.counters["fused_ns/out"] = ns(t.fused);
        state.counters["fused/lean"] = t.lean / t.fused;
        state.counters["fused/loop"] = t.loop / t.fused;
        if (t.taskflow > 0) {
            state.counters["fused/taskflow"] = t.taskflow / t.fused;
        }
    }
}

}  // namespace

BENCHMARK(Anchors)
    ->ArgNames({"shape", "threads"})
    ->Apply(shapes_and_threads<benchmark::internal::Benchmark>)
    ->MinTime(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
