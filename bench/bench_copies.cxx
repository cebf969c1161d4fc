// Copies: how many deep copies of its payload each shape makes per message
// (Packet counts its copies, not its moves), on the engine and on the
// hand-written oneTBB graph of the same shape and layout (Anchors.h), at one
// thread and at every core: every category, serial and parallel. A message
// is one that a source made.
#include "Anchors.h"

#include <benchmark/benchmark.h>

using namespace KorvaneTbb::bench;

namespace {

// The copies that `run` made.
template <class Run>
size_t copies_of(Run&& run)
{
    PacketCopies::made = 0;
    PacketCopies::counting = true;
    run();
    PacketCopies::counting = false;
    return PacketCopies::made.load();
}

void Copies(benchmark::State& state)
{
    const auto shape = static_cast<Shape>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const size_t messages = scaled(1e5);
    const size_t sources = shape == Shape::join2 ? 2 : 1;
    state.SetLabel(shape_name(shape));
    size_t engine = 0;
    size_t lean = 0;
    for (auto _ : state) {
        const HostGraph graph = anchor_graph(shape, messages);
        double t = 0;
        engine += copies_of([&] { t = run_engine(graph, threads); });
        lean += copies_of([&] { run_lean(shape, messages, threads); });
        if (t < 0 || graph.sink->count() != outputs_of(shape, messages)) {
            state.SkipWithError("the engine lost an output");
            return;
        }
        state.SetIterationTime(t);
    }
    const double made = static_cast<double>(messages * sources * state.iterations());
    state.counters["copies/msg"] = static_cast<double>(engine) / made;
    state.counters["lean_copies/msg"] = static_cast<double>(lean) / made;
}

}  // namespace

BENCHMARK(Copies)
    ->ArgNames({"shape", "threads"})
    ->Apply(every_shape_and_threads<benchmark::internal::Benchmark>)
    ->Iterations(3)
    ->UseManualTime();
