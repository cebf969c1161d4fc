// The in-flight budget (max_in_flight): what it holds memory to, and what it
// costs.
//
// BudgetMemory: the shapes of the example graphs, 1 KiB payloads and one slow
// stage, so that without a budget the stream piles up in front of it:
//   chain          source -> step -> sink of 2 us                 (pipeline.json)
//   join           a -> step of 2 us -> pair:0, b -> pair:1 -> sink   (join.json)
//   fanout-fanin   source -> spread(3) -> steps of 0, 2 and 1 us -> gather(3) -> sink
//                                                             (fanout-fanin.json)
// at 10^4, 10^5 and 10^6 messages, without a budget and with 64. Each run is a
// fresh process of this binary (--budget-child), for a peak resident set of
// its own (peak_MiB), of which the run added peak_growth_MiB; the sink checks
// that every message arrived, in order.
//
// BudgetCost: CPU-bound chains at 1, 2, 4, ... threads, each iteration run
// without a budget and with one of 2 x threads (and of 64), alternately:
//   stages   source -> 4 serial steps of 10 us -> sink
//   burn     source -> queued-output node of 50 us, any concurrency -> sink
#include "BenchGraphs.h"

#include "KorvaneIface/IJoinNode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace KorvaneTbb::bench;
using namespace std::chrono_literals;

namespace {

// The engine keys of a budget of `n` messages per source.
Korvane::Configuration in_flight(long n)
{
    Korvane::Configuration cfg;
    cfg["max_in_flight"] = static_cast<Json::Int64>(n);
    return cfg;
}

// One packet from each port makes one, their sum.
class Pair : public Korvane::IJoinNodeBase {
  public:
    std::vector<std::string> input_types() override { return {2, typeid(Packet).name()}; }
    std::vector<std::string> output_types() override { return {typeid(Packet).name()}; }
    bool process(any_vector& in, boost::any& out) override
    {
        out = Packet{boost::any_cast<const Packet&>(in[0]).value + boost::any_cast<const Packet&>(in[1]).value, {}};
        return true;
    }
};

// The k-th packet must carry slope * k + offset; each stands for `sources`
// messages that the sources made.
class InOrder : public Korvane::ISinkNode<Packet> {
  public:
    InOrder(size_t slope, size_t offset, size_t sources, nanoseconds busy, InFlight* inflight)
      : m_slope(slope), m_offset(offset), m_sources(sources), m_busy(busy), m_inflight(inflight)
    {}
    bool operator()(const Packet& in) override
    {
        busy_for(m_busy);
        m_in_order = m_in_order && in.value == m_slope * m_count + m_offset;
        ++m_count;
        for (size_t i = 0; i < m_sources; ++i) {
            m_inflight->taken();
        }
        return true;
    }
    size_t count() const { return m_count; }
    bool in_order() const { return m_in_order; }

  private:
    size_t m_slope, m_offset, m_sources;
    nanoseconds m_busy;
    InFlight* m_inflight;
    size_t m_count{0};
    bool m_in_order{true};
};

struct Checked {
    std::vector<Edge> edges;
    std::shared_ptr<InOrder> sink;
};

constexpr size_t ballast = 1024;
constexpr auto slow = 2us;

Checked chain_of(size_t messages, InFlight* inflight)
{
    auto source = std::make_shared<Source>(messages, ballast, inflight);
    auto step = std::make_shared<Step>();
    auto sink = std::make_shared<InOrder>(1, 1, 1, slow, inflight);
    return {{{source, step}, {step, sink}}, sink};
}

Checked join_of(size_t messages, InFlight* inflight)
{
    auto a = std::make_shared<Source>(messages, ballast, inflight);
    auto b = std::make_shared<Source>(messages, ballast, inflight);
    auto step = std::make_shared<Step>(slow);
    auto pair = std::make_shared<Pair>();
    auto sink = std::make_shared<InOrder>(2, 1, 2, 0ns, inflight);
    return {{{a, step}, {step, pair, 0, 0}, {b, pair, 0, 1}, {pair, sink}}, sink};
}

Checked fan_of(size_t messages, InFlight* inflight)
{
    auto source = std::make_shared<Source>(messages, ballast, inflight);
    auto spread = std::make_shared<Spread>(3);
    auto gather = std::make_shared<Gather>(3);
    auto sink = std::make_shared<InOrder>(3, 3, 1, 0ns, inflight);
    Checked graph{{{source, spread}, {gather, sink}}, sink};
    const nanoseconds busy[] = {0us, slow, 1us};
    for (size_t i = 0; i < 3; ++i) {
        auto step = std::make_shared<Step>(busy[i]);
        graph.edges.push_back({spread, step, i, 0});
        graph.edges.push_back({step, gather, 0, i});
    }
    return graph;
}

const struct {
    const char* name;
    Checked (*build)(size_t, InFlight*);
} memory_shapes[] = {{"chain", chain_of}, {"join", join_of}, {"fanout-fanin", fan_of}};

void BudgetMemory(benchmark::State& state)
{
    const auto shape = static_cast<size_t>(state.range(0));
    const size_t messages = scaled(std::pow(10.0, static_cast<double>(state.range(1))));
    const auto budget = state.range(2);
    state.SetLabel(memory_shapes[shape].name);
    for (auto _ : state) {
        const std::string line = child_line("--budget-child=" + std::to_string(shape) + "," + std::to_string(messages) +
                                            "," + std::to_string(budget));
        double seconds = 0;
        long base = 0;
        long peak = 0;
        size_t held = 0;
        if (std::sscanf(line.c_str(), "budget-child: %lf %ld %ld %zu", &seconds, &base, &peak, &held) != 4) {
            state.SkipWithError("the child run failed, lost a message or delivered one out of order");
            return;
        }
        state.SetIterationTime(seconds);
        const double grown_mib = static_cast<double>(peak - base) / 1024;
        state.counters["msg/s"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
        state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
        state.counters["peak_growth_MiB"] = grown_mib;
        state.counters["held_msgs"] = static_cast<double>(held);
        state.counters["KiB/held"] = held ? grown_mib * 1024 / static_cast<double>(held) : 0;
    }
}

void memory_cases(benchmark::internal::Benchmark* b)
{
    for (int shape = 0; shape < 3; ++shape) {
        for (int budget : {0, 64}) {
            for (int exponent : {4, 5, 6}) {
                b->Args({shape, exponent, budget});
            }
        }
    }
}

// CPU-bound chains, and the budget of each row.
HostGraph stages(size_t messages) { return chain({messages, 4}, 10us); }

HostGraph burn(size_t messages) { return queued(messages, 50us); }

const struct {
    const char* name;
    HostGraph (*build)(size_t);
    double seconds_per_message;  // at one thread
    bool parallel;               // whether more threads than stages help
} cost_shapes[] = {{"stages", stages, 40e-6, false}, {"burn", burn, 50e-6, true}};

void BudgetCost(benchmark::State& state)
{
    const auto& shape = cost_shapes[state.range(0)];
    const int threads = static_cast<int>(state.range(1));
    const int budget = state.range(2) == 0 ? 2 * threads : static_cast<int>(state.range(2));
    const double usable = shape.parallel ? threads : std::min(threads, 4);
    const size_t messages = scaled(0.25 * usable / shape.seconds_per_message);
    state.SetLabel(std::string(shape.name) + " max_in_flight " + std::to_string(budget));
    double bounded = 0;
    double unbounded = 0;
    for (auto _ : state) {
        const HostGraph free_run = shape.build(messages);
        unbounded += run_engine(free_run, threads);
        const HostGraph graph = shape.build(messages);
        const double t = run_engine(graph, threads, in_flight(budget));
        if (t < 0 || graph.sink->count() != messages || free_run.sink->count() != messages) {
            state.SkipWithError("a message was lost");
            return;
        }
        bounded += t;
        state.SetIterationTime(t);
    }
    const double n = static_cast<double>(messages);
    state.counters["msg/s"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["unbounded_msg/s"] = n * static_cast<double>(state.iterations()) / unbounded;
    state.counters["budget/none"] = unbounded / bounded;
}

// A budget of 0 in the arguments stands for 2 x threads.
void cost_cases(benchmark::internal::Benchmark* b)
{
    for (int shape = 0; shape < 2; ++shape) {
        for (int threads : thread_counts()) {
            b->Args({shape, threads, 0});
            b->Args({shape, threads, 64});
        }
    }
}

}  // namespace

int KorvaneTbb::bench::budget_child(const std::string& args)
{
    size_t shape = 0;
    size_t messages = 0;
    int budget = 0;
    if (std::sscanf(args.c_str(), "%zu,%zu,%d", &shape, &messages, &budget) != 3 || shape >= 3) {
        return 1;
    }
    InFlight inflight;
    const Checked graph = memory_shapes[shape].build(messages, &inflight);
    const long base = peak_kib();
    const double seconds = run_engine({graph.edges, nullptr, {}}, cores(), in_flight(budget));
    const bool delivered = graph.sink->count() == messages && graph.sink->in_order();
    std::printf("budget-child: %g %ld %ld %zu\n", seconds, base, peak_kib(), inflight.most());
    return seconds >= 0 && delivered ? 0 : 1;
}

BENCHMARK(BudgetMemory)
    ->ArgNames({"shape", "log10_msgs", "max_in_flight"})
    ->Apply(memory_cases)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BudgetCost)
    ->ArgNames({"shape", "threads", "max_in_flight"})
    ->Apply(cost_cases)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
