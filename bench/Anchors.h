// The shapes the engine's per-message cost is measured against, each run
// four ways on the same host nodes' work and the same boost::any payloads:
//
//   engine    the host graph on a DataFlowGraph
//   lean      oneTBB written by hand in the layout the engine's serial
//             function node has: per node one serial multifunction_node whose
//             body numbers and puts out its own results, no sequencer; a
//             queueing join_node where the shape joins
//   taskflow  a Taskflow pipeline of serial pipes, for the chains only (the
//             one shape it has); only in a build that found Taskflow
//   loop      one thread calling the host nodes in turn
//
// Every sink checks that each output arrived, in order.
#ifndef KORVANETBB_BENCH_ANCHORS_H
#define KORVANETBB_BENCH_ANCHORS_H

#include "BenchGraphs.h"

#include <optional>

namespace KorvaneTbb::bench {

enum class Shape {
    chain1,    // source -> function -> sink
    chain4,    // source -> 4 x function -> sink
    join2,     // 2 sources -> join -> sink
    fan3,      // source -> fan-out 3 -> 3 x function -> fan-in 3 -> sink
    queued4,   // source -> queued-output making 4 per call -> sink
    hydra1,    // source -> hydra of one input and one output port -> sink
    parallel,  // source -> function of unlimited calls at once -> sink
};

const char* shape_name(Shape shape);

// The shapes at one thread and at every core, as a case's arguments; the
// parallel one only with `parallel`.
template <class Benchmark>
void add_shapes(Benchmark* b, bool parallel)
{
    for (Shape shape :
         {Shape::chain1, Shape::chain4, Shape::join2, Shape::fan3, Shape::queued4, Shape::hydra1, Shape::parallel}) {
        for (int threads : {1, cores()}) {
            if (parallel || shape != Shape::parallel) {
                b->Args({static_cast<long>(shape), threads});
            }
        }
    }
}

// The shapes of the serial categories.
template <class Benchmark>
void shapes_and_threads(Benchmark* b)
{
    add_shapes(b, false);
}

// Every shape.
template <class Benchmark>
void every_shape_and_threads(Benchmark* b)
{
    add_shapes(b, true);
}

// Outputs that reach the sink for `messages` from each source.
size_t outputs_of(Shape shape, size_t messages);

// The host graph of a shape, with its serial loop.
HostGraph anchor_graph(Shape shape, size_t messages);

// What one run of an anchor did: its wall seconds, and what its sink saw.
struct AnchorRun {
    double seconds{0};
    Arrivals arrivals;
};

AnchorRun run_lean(Shape shape, size_t messages, int threads);

#ifdef KORVANE_BENCH_TASKFLOW
// Null for a shape Taskflow's pipeline does not have.
std::optional<AnchorRun> run_taskflow(Shape shape, size_t messages, int threads);
#endif

}  // namespace KorvaneTbb::bench

#endif
