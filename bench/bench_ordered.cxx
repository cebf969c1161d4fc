// Ordered data parallelism: source -> one function node that takes any
// number of calls at once (parallel_calls 0), spinning a fixed time per call
// -> sink, on the engine and, alternately in every iteration, on the same
// shape written by hand against oneTBB (a function_node of unlimited
// concurrency and a sequencer_node). The same packets also go through a
// plain loop on one thread. Every run's sink checks that the packets arrive
// in order.
//
//   efficiency   ideal wall time (all busy time spread over the threads) over
//                the measured one; raw_efficiency the same for oneTBB's graph
//   engine/raw   the engine's throughput over oneTBB's
//   cpu/wall     process CPU time over wall time during the run: how many
//                cores the run kept busy (raw_cpu/wall for oneTBB's graph)
#include "BenchGraphs.h"

#include <benchmark/benchmark.h>

#include <oneapi/tbb/flow_graph.h>

using namespace KorvaneTbb;
using namespace KorvaneTbb::bench;
using std::chrono::microseconds;

namespace {

// Counts what arrives and notes the first packet out of order.
class OrderCheck {
  public:
    void see(const Packet& p)
    {
        m_in_order = m_in_order && p.value == m_count + 1;
        ++m_count;
    }
    bool all_in_order(size_t messages) const { return m_in_order && m_count == messages; }

  private:
    size_t m_count{0};
    bool m_in_order{true};
};

class CheckedSink : public Sink {
  public:
    CheckedSink() : Sink({}, nullptr) {}
    bool operator()(const Packet& in) override
    {
        check.see(in);
        return Sink::operator()(in);
    }
    OrderCheck check;
};

Seconds run_ordered_engine(size_t messages, microseconds busy, int threads, OrderCheck& check)
{
    auto source = std::make_shared<Source>(messages, 0, nullptr);
    auto step = std::make_shared<ParallelStep>(busy);
    auto sink = std::make_shared<CheckedSink>();
    const HostGraph graph{{{source, step}, {step, sink}}, sink, {}};
    const Seconds t = with_cpu([&] { return run_engine(graph, threads); });
    check = sink->check;
    return t;
}

// As one would write it by hand: the source numbers its packets, the
// function_node keeps each number, the sequencer restores their order.
Seconds run_ordered_raw(size_t messages, microseconds busy, int threads, OrderCheck& check)
{
    using namespace tbb::flow;
    graph g;
    input_node<msg_t> source(g, [messages, n = size_t{0}](tbb::flow_control& fc) mutable -> msg_t {
        if (n == messages) {
            fc.stop();
            return {};
        }
        const size_t seqno = n++;
        return {seqno, boost::any(Packet{seqno, {}})};
    });
    function_node<msg_t, msg_t> step(g, unlimited, [busy](const msg_t& in) {
        busy_for(busy);
        return msg_t{in.first, boost::any(next(boost::any_cast<const Packet&>(in.second)))};
    });
    sequencer_node<msg_t> order(g, [](const msg_t& m) { return m.first; });
    function_node<msg_t, continue_msg> sink(g, serial, [&check](const msg_t& in) {
        check.see(boost::any_cast<const Packet&>(in.second));
        return continue_msg();
    });
    make_edge(source, step);
    make_edge(step, order);
    make_edge(order, sink);
    // The edges' forwarding tasks finish before the limit and the start, as
    // in the engine's run.
    g.wait_for_all();
    const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(threads));
    return with_cpu([&] {
        return timed_run([&] {
            source.activate();
            g.wait_for_all();
        });
    });
}

// Enough messages for about a quarter of a second of ideal wall time.
size_t messages_for(microseconds busy, int threads)
{
    return std::max<size_t>(16, scaled(0.25 * threads / std::chrono::duration<double>(busy).count()));
}

void Ordered(benchmark::State& state)
{
    const microseconds busy(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const size_t messages = messages_for(busy, threads);
    Seconds engine{}, raw{};
    for (auto _ : state) {
        OrderCheck seen, raw_seen;
        const Seconds t = run_ordered_engine(messages, busy, threads, seen);
        raw += run_ordered_raw(messages, busy, threads, raw_seen);
        if (!seen.all_in_order(messages) || !raw_seen.all_in_order(messages)) {
            state.SkipWithError(seen.all_in_order(messages) ? "oneTBB's graph lost or reordered a packet"
                                                            : "the engine lost or reordered a packet");
            return;
        }
        engine += t;
        state.SetIterationTime(t.wall);
    }
    const double n = static_cast<double>(messages) * static_cast<double>(state.iterations());
    const double ideal = n * std::chrono::duration<double>(busy).count() / threads;
    state.counters["msg/s"] = n / engine.wall;
    state.counters["raw_msg/s"] = n / raw.wall;
    state.counters["engine/raw"] = raw.wall / engine.wall;
    state.counters["efficiency"] = ideal / engine.wall;
    state.counters["raw_efficiency"] = ideal / raw.wall;
    state.counters["cpu/wall"] = engine.cpu / engine.wall;
    state.counters["raw_cpu/wall"] = raw.cpu / raw.wall;
}

// The same packets and step in a plain loop on one thread.
void OrderedSerial(benchmark::State& state)
{
    const microseconds busy(state.range(0));
    const size_t messages = messages_for(busy, 1);
    Seconds loop{};
    for (auto _ : state) {
        OrderCheck seen;
        const Seconds t = with_cpu([&] {
            return timed_run([&] {
                for (size_t i = 0; i < messages; ++i) {
                    busy_for(busy);
                    seen.see(next(Packet{i, {}}));
                }
            });
        });
        if (!seen.all_in_order(messages)) {
            state.SkipWithError("the loop lost a packet");
            return;
        }
        loop += t;
        state.SetIterationTime(t.wall);
    }
    const double n = static_cast<double>(messages) * static_cast<double>(state.iterations());
    state.counters["msg/s"] = n / loop.wall;
    state.counters["efficiency"] = n * std::chrono::duration<double>(busy).count() / loop.wall;
    state.counters["cpu/wall"] = loop.cpu / loop.wall;
}

void busy_and_threads(benchmark::internal::Benchmark* b)
{
    for (int us : {50, 500}) {
        for (int threads : thread_counts()) {
            b->Args({us, threads});
        }
    }
}

}  // namespace

BENCHMARK(Ordered)
    ->ArgNames({"us", "threads"})
    ->Apply(busy_and_threads)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OrderedSerial)->ArgNames({"us"})->Arg(50)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);
