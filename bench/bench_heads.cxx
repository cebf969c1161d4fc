// Delivery to several heads, and reading a long edge list.
//   Heads:    source -> function node -> `heads` sinks, a million small
//             messages: the cost per message of one head (no broadcast node)
//             against two and four (one broadcast node behind the port).
//   EdgeList: a chain of `nodes` nodes listed sink-first, read and checked
//             for cycles by the edge graph.
#include "BenchGraphs.h"
#include "KorvaneUtil/DfpGraph.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace KorvaneTbb::bench;

namespace {

void Heads(benchmark::State& state)
{
    const size_t messages = scaled(1e6);
    const size_t heads = static_cast<size_t>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    for (auto _ : state) {
        auto source = std::make_shared<Source>(messages, 0, nullptr);
        auto step = std::make_shared<Step>();
        HostGraph graph{{{source, step}}, nullptr, {}};
        std::vector<std::shared_ptr<Sink>> sinks;
        for (size_t h = 0; h < heads; ++h) {
            sinks.push_back(std::make_shared<Sink>(nanoseconds(0), nullptr));
            graph.edges.push_back({step, sinks.back()});
        }
        const double t = run_engine(graph, threads);
        for (const auto& sink : sinks) {
            if (sink->count() != messages) {
                state.SkipWithError("a head missed a message");
                return;
            }
        }
        state.SetIterationTime(t);
    }
    state.counters["msg/s"] =
        benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsIterationInvariantRate);
}

// {"tail": {"node": "Chain:i"}, "head": {"node": "Chain:i+1"}}, last edge first.
Korvane::Configuration chain_sink_first(size_t nodes)
{
    Korvane::Configuration edges(Json::arrayValue);
    for (size_t i = nodes - 1; i > 0; --i) {
        Korvane::Configuration edge;
        edge["tail"]["node"] = "Chain:" + std::to_string(i - 1);
        edge["head"]["node"] = "Chain:" + std::to_string(i);
        edges.append(edge);
    }
    return edges;
}

void EdgeList(benchmark::State& state)
{
    const Korvane::Configuration edges = chain_sink_first(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        Korvane::DfpGraph graph;
        graph.configure(edges);
        benchmark::DoNotOptimize(graph);
    }
    state.counters["edges/s"] =
        benchmark::Counter(static_cast<double>(edges.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void heads_and_threads(benchmark::internal::Benchmark* b)
{
    for (int heads : {1, 2, 4}) {
        for (int threads : {1, cores()}) {
            b->Args({heads, threads});
        }
    }
}

}  // namespace

BENCHMARK(Heads)
    ->ArgNames({"heads", "threads"})
    ->Apply(heads_and_threads)
    ->MinTime(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(EdgeList)->ArgName("nodes")->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
