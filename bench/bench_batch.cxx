// Batch: what threads do to a chain of four trivial stages (10^6 messages),
// on the engine as it is, with an in-flight budget, with the messages sent
// in batches of 64 per payload, on the hand-written oneTBB graph of the lean
// layout and, where built, on a Taskflow pipeline. Every iteration runs the
// variant at one thread and at the row's thread count, so `vs_1_thread`, the
// rate at that count over the rate at one thread, is a ratio taken in one
// run.
#include "Anchors.h"

#include <benchmark/benchmark.h>

using namespace KorvaneTbb::bench;

namespace {

// Runs one variant of a four-stage chain per benchmark row and checks that the messages come out
// complete and in order. BatchCurve takes the variant and the thread count from the row's
// arguments and hands them to run_variant, which builds or requests a graph for that run alone.
// The batched variant has its own source, steps and sink, which pass vectors of numbers along the
// chain. Each run returns its seconds and sets a flag for complete delivery, and a timed run
// without that flag ends the row with an error.
constexpr size_t batch_size = 64;
constexpr size_t stages = 4;

using Batch = std::vector<size_t>;

class BatchSource : public Korvane::ISourceNode<Batch> {
  public:
    explicit BatchSource(size_t messages) : m_messages(messages) {}
    bool operator()(Batch& out) override
    {
        if (m_next == m_messages) {
            return false;
        }
        // The last batch holds what is left: 10001 messages make 156 batches of 64 and one of 17.
        // The test above has already ended the stream at zero left, so no batch is empty.
        const size_t n = std::min(batch_size, m_messages - m_next);
        out.resize(n);
        for (auto& v : out) {
            v = m_next++;
        }
        return true;
    }

  private:
    size_t m_messages;
    size_t m_next{0};
};

class BatchStep : public Korvane::IFunctionNode<Batch, Batch> {
  public:
    bool operator()(const Batch& in, Batch& out) override
    {
        out.resize(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            // Message k leaves the source as k and reaches the sink as k + 4, one added by each
            // stage.
            out[i] = in[i] + 1;
        }
        return true;
    }
};

class BatchSink : public Korvane::ISinkNode<Batch> {
  public:
    bool operator()(const Batch& in) override
    {
        for (size_t v : in) {
            // Unpacked one by one, so that the count is in messages and not in payloads, as
            // run_batched compares it.
            m_arrivals.see(v);
        }
        return true;
    }
    const Arrivals& arrivals() const { return m_arrivals; }

  private:
    Arrivals m_arrivals;
};

enum class Variant { engine, budget, batched, lean, taskflow };

const char* variant_name(Variant v)
{
    switch (v) {
    case Variant::engine: return "engine";
    case Variant::budget: return "engine, max_in_flight 64";
    case Variant::batched: return "engine, 64 per payload";
    case Variant::lean: return "oneTBB lean";
    case Variant::taskflow: return "Taskflow";
    }
    return "";
}

double run_batched(size_t messages, int threads, bool& complete)
{
    auto source = std::make_shared<BatchSource>(messages);
    auto sink = std::make_shared<BatchSink>();
    HostGraph graph;
    // The open end of the chain: each step is linked behind it and then takes its place, which
    // gives five edges for four stages.
    Korvane::INode::pointer tail = source;
    for (size_t i = 0; i < stages; ++i) {
        auto step = std::make_shared<BatchStep>();
        graph.edges.push_back({tail, step});
        tail = step;
    }
    graph.edges.push_back({tail, sink});
    const double t = run_engine(graph, threads);
    // A negative time marks a failed run, whatever the sink has counted.
    complete = t >= 0 && sink->arrivals().count() == messages && sink->arrivals().in_order();
    return t;
}

// Seconds of one run of the variant; `complete` says whether every message
// arrived in order.
double run_variant(Variant v, size_t messages, int threads, bool& complete)
{
    const size_t outputs = messages;
    switch (v) {
    case Variant::engine:
    case Variant::budget: {
        Korvane::Configuration extra;
        if (v == Variant::budget) {
            extra["max_in_flight"] = 64;
        }
        const HostGraph graph = chain({messages, stages});
        const double t = run_engine(graph, threads, extra);
        complete = t >= 0 && graph.sink->count() == outputs && graph.sink->in_order();
        return t;
    }
    case Variant::batched: return run_batched(messages, threads, complete);
    case Variant::lean: {
        const AnchorRun run = run_lean(Shape::chain4, messages, threads);
        complete = run.arrivals.count() == outputs && run.arrivals.in_order();
        return run.seconds;
    }
    // Without KORVANE_BENCH_TASKFLOW this case leaves the switch and reports an incomplete run;
    // variants_and_threads lists the variant only when the macro is defined.
    case Variant::taskflow: {
#ifdef KORVANE_BENCH_TASKFLOW
        const AnchorRun run = *run_taskflow(Shape::chain4, messages, threads);
        complete = run.arrivals.count() == outputs && run.arrivals.in_order();
        return run.seconds;
#endif
    }
    }
    complete = false;
    return 0;
}

void BatchCurve(benchmark::State& state)
{
    const auto variant = static_cast<Variant>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const size_t messages = scaled(1e6);
    state.SetLabel(variant_name(variant));
    bool complete = false;
    // An untimed warm-up on a hundredth of the messages, whose result is dropped; the added 1
    // keeps it from being empty at a small scale.
    run_variant(variant, messages / 100 + 1, threads, complete);
    double one = 0;
    double many = 0;
    for (auto _ : state) {
        bool one_complete = false;
        one += run_variant(variant, messages, 1, one_complete);
        const double t = run_variant(variant, messages, threads, complete);
        if (!complete || !one_complete) {
            state.SkipWithError("a message was lost or reordered");
            return;
        }
        many += t;
        state.SetIterationTime(t);
    }
    state.counters["msg/s"] =
        benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsIterationInvariantRate);
    // Both sums cover the same messages, so the ratio of rates is the inverse ratio of times: 8 s
    // at one thread over 2 s at the row's count gives 4.
    state.counters["vs_1_thread"] = one / many;
}

void variants_and_threads(benchmark::internal::Benchmark* b)
{
    std::vector<Variant> variants{Variant::engine, Variant::budget, Variant::batched, Variant::lean};
#ifdef KORVANE_BENCH_TASKFLOW
    variants.push_back(Variant::taskflow);
#endif
    for (Variant v : variants) {
        for (int threads : thread_counts()) {
            // BatchCurve reads these by position: variant first, then threads.
            b->Args({static_cast<long>(v), threads});
        }
    }
}

}  // namespace

// Manual time makes the reported time and msg/s rest on the run at the row's thread count alone,
// leaving out the one-thread run of the same iteration.
BENCHMARK(BatchCurve)
    ->ArgNames({"variant", "threads"})
    ->Apply(variants_and_threads)
    ->MinTime(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
