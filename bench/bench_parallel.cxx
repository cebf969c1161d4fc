// Parallel efficiency, scaling and the speedup over a serial run, on graphs
// of CPU-bound nodes (a fixed busy time per call):
//   Fan:    source -> fan-out to W branches of function nodes -> fan-in -> sink
//   Queued: source -> queued-output node of any concurrency -> sink
// Efficiency is the ideal wall time over the measured one; the queued case
// also runs a hand-written oneTBB graph of its shape for raw_efficiency. The ideal is the
// busy time of all calls over the parallelism that the graph and the threads
// allow, or the longest serial stage, whichever is larger: a fan of W serial
// branches keeps at most W threads busy, a queued-output node all of them.
// The sources, fans and sinks do no timed work, so their cost counts as loss.
#include "BenchGraphs.h"

#include <benchmark/benchmark.h>

#include <functional>

using namespace KorvaneTbb::bench;
using std::chrono::microseconds;

namespace {

double seconds_of(microseconds us) { return std::chrono::duration<double>(us).count(); }

// Enough messages for about a quarter of a second of ideal wall time.
size_t messages_for(double ideal_per_message) { return std::max<size_t>(16, scaled(0.25 / ideal_per_message)); }

bool check(benchmark::State& state, const HostGraph& graph, double seconds, size_t messages)
{
    if (seconds < 0) {
        state.SkipWithError("the engine refused an edge: no wrapper for a node of this graph");
        return false;
    }
    if (graph.sink->count() != messages) {
        state.SkipWithError("a message was lost");
        return false;
    }
    if (graph.keeps_order && !graph.sink->in_order()) {
        state.SkipWithError("a message arrived out of order");
        return false;
    }
    return true;
}

// A hand-written oneTBB graph of the same shape, where there is one: its
// seconds for `messages`, its sink's count in `consumed`.
using RawRun = std::function<double(size_t messages, size_t& consumed)>;

template <class Make>
void efficiency(benchmark::State& state, int threads, double ideal_per_message, Make make, const RawRun& raw = {})
{
    const size_t messages = messages_for(ideal_per_message);
    double wall = 0;
    double raw_wall = 0;
    double cpu = 0;
    double raw_cpu = 0;
    for (auto _ : state) {
        const HostGraph graph = make(messages);
        const auto [t, run_cpu] = with_cpu([&] { return run_engine(graph, threads); });
        cpu += run_cpu;
        if (!check(state, graph, t, messages)) {
            return;
        }
        wall += t;
        state.SetIterationTime(t);
        size_t consumed = 0;
        if (raw) {
            const Seconds r = with_cpu([&] { return raw(messages, consumed); });
            raw_wall += r.wall;
            raw_cpu += r.cpu;
            if (consumed != messages) {
                state.SkipWithError("the hand-written graph lost a message");
                return;
            }
        }
    }
    const double ideal = ideal_per_message * static_cast<double>(messages) * static_cast<double>(state.iterations());
    state.counters["msg/s"] =
        benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ideal_ms"] = ideal_per_message * static_cast<double>(messages) * 1e3;
    state.counters["efficiency"] = ideal / wall;
    state.counters["cpu/wall"] = cpu / wall;
    if (raw) {
        state.counters["raw_efficiency"] = ideal / raw_wall;
        state.counters["raw_cpu/wall"] = raw_cpu / raw_wall;
    }
}

void Fan(benchmark::State& state)
{
    const auto width = static_cast<size_t>(state.range(0));
    const microseconds busy(state.range(1));
    const int threads = static_cast<int>(state.range(2));
    const size_t usable = std::min(width, static_cast<size_t>(threads));
    const double per_message = seconds_of(busy) * static_cast<double>(width) / static_cast<double>(usable);
    efficiency(state, threads, per_message, [&](size_t n) { return fan(n, width, busy); });
}

void Queued(benchmark::State& state)
{
    const microseconds busy(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    efficiency(
        state, threads, seconds_of(busy) / threads, [&](size_t n) { return queued(n, busy); },
        [&](size_t n, size_t& consumed) { return run_raw_queued(n, busy, threads, consumed); });
}

// The same graph run serially by one thread and on the engine with every
// core. The cases below size the serial run to about a second.
template <class Make>
void speedup(benchmark::State& state, size_t messages, Make make)
{
    double serial = 0;
    double engine = 0;
    double cpu = 0;
    for (auto _ : state) {
        const HostGraph once = make(messages);
        serial += run_serial(once);
        const HostGraph graph = make(messages);
        const auto [t, run_cpu] = with_cpu([&] { return run_engine(graph, cores()); });
        cpu += run_cpu;
        if (!check(state, graph, t, messages) || once.sink->count() != messages) {
            return;
        }
        engine += t;
        state.SetIterationTime(t);
    }
    const double n = static_cast<double>(messages);
    state.counters["msg/s"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["serial_msg/s"] = n * static_cast<double>(state.iterations()) / serial;
    state.counters["speedup"] = serial / engine;
    state.counters["cpu/wall"] = cpu / engine;
}

void SerialFan(benchmark::State& state)
{
    const auto width = static_cast<size_t>(state.range(0));
    const microseconds busy(state.range(1));
    const size_t messages = messages_for(seconds_of(busy) * static_cast<double>(width) / 4);
    speedup(state, messages, [&](size_t n) { return fan(n, width, busy); });
}

void SerialQueued(benchmark::State& state)
{
    const microseconds busy(state.range(0));
    speedup(state, messages_for(seconds_of(busy) / 4), [&](size_t n) { return queued(n, busy); });
}

void SerialChain(benchmark::State& state)
{
    const auto stages = static_cast<size_t>(state.range(0));
    speedup(state, scaled(1e6), [&](size_t n) { return chain({n, stages}); });
}

constexpr int busy_us[] = {50, 500};

void fan_cases(benchmark::internal::Benchmark* b)
{
    for (int width : {2, 4, 8}) {
        for (int us : busy_us) {
            for (int threads : thread_counts()) {
                b->Args({width, us, threads});
            }
        }
    }
}

void queued_cases(benchmark::internal::Benchmark* b)
{
    for (int us : busy_us) {
        for (int threads : thread_counts()) {
            b->Args({us, threads});
        }
    }
}

}  // namespace

BENCHMARK(Fan)->ArgNames({"W", "us", "threads"})->Apply(fan_cases)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Queued)->ArgNames({"us", "threads"})->Apply(queued_cases)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SerialFan)
    ->ArgNames({"W", "us"})
    ->Args({8, 50})
    ->Args({8, 500})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SerialQueued)->ArgNames({"us"})->Arg(50)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SerialChain)->ArgNames({"stages"})->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);
