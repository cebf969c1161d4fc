// ParallelAnchor: one node that may run any number of calls at once, its
// outputs kept in input order, with bodies that spin for a fixed time:
// source -> parallel function node -> sink. Beside the engine: oneTBB by
// hand (an unlimited function_node that gives each output its input's
// number, then a sequencer, no stamp) and, where built, a Taskflow pipeline
// (serial source pipe, parallel pipe, serial sink pipe). Efficiency is the
// ideal wall time (every call's busy time over the threads) over the
// measured one; all run in turn in every iteration.
#include "Anchors.h"

#include <benchmark/benchmark.h>

#ifdef KORVANE_BENCH_TASKFLOW
#include <taskflow/algorithm/pipeline.hpp>
#include <taskflow/taskflow.hpp>
#endif

using namespace KorvaneTbb::bench;
using namespace tbb::flow;
using KorvaneTbb::msg_t;

namespace {

// The graph holds the sink twice, at the end of its last edge and as the sink field, so the caller
// can read its count and order after the run. The count is compared with one run's messages, so
// each iteration needs a fresh graph.
HostGraph parallel_chain(size_t messages, nanoseconds busy)
{
    auto source = std::make_shared<Source>(messages, 0, nullptr);
    auto step = std::make_shared<ParallelStep>(busy);
    auto sink = std::make_shared<Sink>(nanoseconds{}, nullptr);
    return {{{source, step}, {step, sink}}, sink, {}};
}

AnchorRun run_lean_parallel(size_t messages, nanoseconds busy, int threads)
{
    AnchorRun run;
    graph g;
    auto source = raw_source(g, messages, 0, nullptr);
    // With no limit on concurrency, calls finish in any order. Each output therefore keeps its
    // input's number in first, which is all the sequencer has to go by.
    function_node<msg_t, msg_t, queueing> step(g, unlimited, [busy](const msg_t& in) {
        busy_for(busy);
        return msg_t{in.first, boost::any(next(boost::any_cast<const Packet&>(in.second)))};
    });
    // Holds a message back until all lower numbers have gone through. The numbers must run from 0
    // without gaps or repeats: a missing one would hold up everything after it, and the arrival
    // count would fall short.
    sequencer_node<msg_t> seq(g, [](const msg_t& m) { return m.first; });
    // Serial, so run.arrivals needs no lock; run is declared before g and outlives the nodes that
    // refer to it.
    function_node<msg_t, continue_msg, queueing> sink(g, serial, [&run](const msg_t& in) {
        run.arrivals.see(boost::any_cast<const Packet&>(in.second).value);
        return continue_msg();
    });
    make_edge(source, step);
    make_edge(step, seq);
    make_edge(seq, sink);
    const auto activate = [&] { source.activate(); };
    run.seconds = run_raw(g, activate, threads);
    return run;
}

#ifdef KORVANE_BENCH_TASKFLOW
AnchorRun run_taskflow_parallel(size_t messages, nanoseconds busy, int threads)
{
    tf::Executor executor(static_cast<size_t>(threads));
    // The lines bound how many packets are in flight: 4 threads give 8 lines and 8 slots.
    const size_t lines = 2 * static_cast<size_t>(threads);
    std::vector<boost::any> slots(lines);
    AnchorRun run;
    // Only the first pipe touches this, and that pipe is serial, so a plain counter is enough.
    size_t made = 0;
    tf::Pipeline pipeline(lines,
                          tf::Pipe{tf::PipeType::SERIAL,
                                   [&](tf::Pipeflow& pf) {
                                       if (made == messages) {
                                           pf.stop();
                                           return;
                                       }
                                       // A line carries one packet at a time through all three
                                       // pipes, so its slot is never shared, and it is refilled
                                       // only after the last pipe has read it.
                                       slots[pf.line()] = Packet{made++, {}};
                                   }},
                          tf::Pipe{tf::PipeType::PARALLEL,
                                   [&](tf::Pipeflow& pf) {
                                       busy_for(busy);
                                       boost::any& slot = slots[pf.line()];
                                       slot = next(boost::any_cast<const Packet&>(slot));
                                   }},
                          tf::Pipe{tf::PipeType::SERIAL, [&](tf::Pipeflow& pf) {
                                       // A serial pipe takes packets in the order the first pipe
                                       // made them, so no sequencer is needed here.
                                       run.arrivals.see(boost::any_cast<const Packet&>(slots[pf.line()]).value);
                                   }});
    tf::Taskflow flow;
    flow.composed_of(pipeline);
    run.seconds = timed_run([&] { executor.run(flow).wait(); });
    return run;
}
#endif

void ParallelAnchor(benchmark::State& state)
{
    const nanoseconds busy{state.range(0) * 1000};
    const int threads = static_cast<int>(state.range(1));
    // For example, 5 us on 4 threads is 1.25 us per message, so 0.25 s of ideal time asks for
    // 200000 messages before scaling.
    const double ideal_per_message = std::chrono::duration<double>(busy).count() / threads;
    const size_t messages = std::max<size_t>(16, scaled(0.25 / ideal_per_message));
    double engine = 0;
    double lean = 0;
    double flow = 0;
    for (auto _ : state) {
        const HostGraph graph = parallel_chain(messages, busy);
        const double t = run_engine(graph, threads);
        const AnchorRun raw = run_lean_parallel(messages, busy, threads);
        // A negative time means the engine did not run the graph.
        bool complete = t >= 0 && graph.sink->count() == messages && graph.sink->in_order() &&
                        raw.arrivals.count() == messages && raw.arrivals.in_order();
#ifdef KORVANE_BENCH_TASKFLOW
        const AnchorRun tf_run = run_taskflow_parallel(messages, busy, threads);
        complete = complete && tf_run.arrivals.count() == messages && tf_run.arrivals.in_order();
        flow += tf_run.seconds;
#endif
        if (!complete) {
            state.SkipWithError("a message was lost or reordered");
            return;
        }
        engine += t;
        lean += raw.seconds;
        state.SetIterationTime(t);
    }
    // Covers all iterations, as the summed times do: five of 0.25 s make 1.25 s, and an engine
    // total of 2.5 s gives an efficiency of 0.5.
    const double ideal = ideal_per_message * static_cast<double>(messages * state.iterations());
    state.counters["efficiency"] = ideal / engine;
    state.counters["lean_efficiency"] = ideal / lean;
    // Stays 0 where Taskflow is not built in, and the counter is then left out.
    if (flow > 0) {
        state.counters["taskflow_efficiency"] = ideal / flow;
    }
}

}  // namespace

BENCHMARK(ParallelAnchor)
    ->ArgNames({"us", "threads"})
    ->ArgsProduct({{5, 50}, {1, cores()}})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
