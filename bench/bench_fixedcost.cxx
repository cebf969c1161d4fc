// FixedCost: what a run costs whatever it carries, per node of a chain of N
// nodes (source -> N - 2 function nodes -> sink), beside the lean
// hand-written oneTBB chain of the same length (input_node, serial
// multifunction_nodes, a serial sink): the set-up (the engine's connect of
// every edge; the lean graph's construction and make_edge), a run of one
// message, a second run with nothing left to do, and the memory the set-up
// took. Each sample is a fresh process of this binary (--fixed-child), so
// that the resident set's growth is the graph's alone; a one-message run of
// each kind comes first there, so that neither pays for starting oneTBB.
#include "Anchors.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace KorvaneTbb::bench {

namespace {

using namespace tbb::flow;

struct FixedRun {
    double setup_s{0};
    double first_s{0};
    double second_s{0};
    double kib{0};
};

// The resident set now, in KiB.
double resident_kib()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024;
}

// Times `setup`, a first and a second run of what it built.
template <class Setup, class Run>
FixedRun measured(Setup&& setup, Run&& run)
{
    FixedRun out;
    const double before = resident_kib();
    out.setup_s = timed_run(setup);
    out.kib = resident_kib() - before;
    out.first_s = timed_run(run);
    out.second_s = timed_run(run);
    return out;
}

FixedRun engine_run(size_t nodes, int threads)
{
    const HostGraph graph = chain(ChainShape{1, nodes - 2, 0, {}, nullptr});
    KorvaneTbb::DataFlowGraph dfg;
    Korvane::Configuration cfg;
    cfg["max_threads"] = threads;
    cfg["summary"] = 0;
    dfg.configure(cfg);
    bool refused = false;
    FixedRun out = measured(
        [&] {
            for (const auto& edge : graph.edges) {
                refused |= !dfg.connect(edge.tail, edge.head, edge.sport, edge.rport);
            }
        },
        [&] { dfg.run(); });
    if (refused || graph.sink->count() != 1) {
        out.first_s = -1;
    }
    return out;
}

FixedRun lean_run(size_t nodes, int threads)
{
    using stage_node = multifunction_node<msg_t, std::tuple<msg_t>, queueing>;
    graph g;
    std::optional<input_node<msg_t>> source;
    std::vector<std::unique_ptr<stage_node>> stages;
    std::optional<sink_node> sink;
    size_t arrived = 0;
    std::optional<tbb::global_control> limit;
    if (threads > 0) {
        limit.emplace(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(threads));
    }
    FixedRun out = measured(
        [&] {
            source.emplace(raw_source(g, 1, 0, nullptr));
            sender<msg_t>* tail = &*source;
            for (size_t i = 0; i + 2 < nodes; ++i) {
                auto& stage = *stages.emplace_back(std::make_unique<stage_node>(
                    g, serial, [seqno = seqno_t{0}](const msg_t& in, stage_node::output_ports_type& ports) mutable {
                        std::get<0>(ports).try_put(
                            msg_t{seqno++, boost::any(next(boost::any_cast<const Packet&>(in.second)))});
                    }));
                make_edge(*tail, stage);
                tail = &output_port<0>(stage);
            }
            sink.emplace(g, serial, [&arrived](const msg_t&) {
                ++arrived;
                return continue_msg();
            });
            make_edge(*tail, *sink);
        },
        [&] {
            source->activate();
            g.wait_for_all();
        });
    if (arrived != 1) {
        out.first_s = -1;
    }
    return out;
}

std::string child_option(bool engine, size_t nodes, int threads)
{
    return std::string("--fixed-child=") + (engine ? "engine," : "lean,") + std::to_string(nodes) + "," +
           std::to_string(threads);
}

bool from_child(bool engine, size_t nodes, int threads, FixedRun& run)
{
    const std::string line = child_line(child_option(engine, nodes, threads));
    return std::sscanf(line.c_str(), "fixed-child: %lf %lf %lf %lf", &run.setup_s, &run.first_s, &run.second_s,
                       &run.kib) == 4 &&
           run.first_s >= 0;
}

void FixedCost(benchmark::State& state)
{
    const auto nodes = static_cast<size_t>(std::max<double>(3, static_cast<double>(state.range(0)) * scale()));
    const int threads = static_cast<int>(state.range(1));
    FixedRun engine_sum;
    FixedRun lean_sum;
    const auto add = [](FixedRun& sum, const FixedRun& one) {
        sum = {sum.setup_s + one.setup_s, sum.first_s + one.first_s, sum.second_s + one.second_s, sum.kib + one.kib};
    };
    for (auto _ : state) {
        FixedRun lean;
        FixedRun engine;
        if (!from_child(false, nodes, threads, lean) || !from_child(true, nodes, threads, engine)) {
            state.SkipWithError("a child run failed or lost its message");
            return;
        }
        add(lean_sum, lean);
        add(engine_sum, engine);
        state.SetIterationTime(engine.first_s);
    }
    const double per_node = 1e6 / static_cast<double>(state.iterations()) / static_cast<double>(nodes);
    const double per_run = 1e3 / static_cast<double>(state.iterations());
    state.counters["setup_us/node"] = engine_sum.setup_s * per_node;
    state.counters["lean_setup_us/node"] = lean_sum.setup_s * per_node;
    state.counters["run_us/node"] = engine_sum.first_s * per_node;
    state.counters["lean_run_us/node"] = lean_sum.first_s * per_node;
    state.counters["second_ms"] = engine_sum.second_s * per_run;
    state.counters["lean_second_ms"] = lean_sum.second_s * per_run;
    state.counters["KiB/node"] = engine_sum.kib / 1e6 * per_node;
    state.counters["lean_KiB/node"] = lean_sum.kib / 1e6 * per_node;
    state.counters["setup/lean"] = engine_sum.setup_s / lean_sum.setup_s;
    state.counters["run/lean"] = engine_sum.first_s / lean_sum.first_s;
    state.counters["mem/lean"] = lean_sum.kib > 0 ? engine_sum.kib / lean_sum.kib : 0;
}

void sizes_and_threads(benchmark::internal::Benchmark* b)
{
    for (long nodes : {100, 1000, 10000, 40000}) {
        for (int threads : {1, cores()}) {
            b->Args({nodes, threads});
        }
    }
}

}  // namespace

int fixed_child(const std::string& args)
{
    const auto first = args.find(',');
    const auto second = args.find(',', first + 1);
    const bool engine = args.substr(0, first) == "engine";
    const size_t nodes = std::stoul(args.substr(first + 1, second - first - 1));
    const int threads = std::stoi(args.substr(second + 1));
    // oneTBB's workers started, the call clock chosen, outside the figures.
    if (lean_run(3, threads).first_s < 0 || engine_run(3, threads).first_s < 0) {
        return 1;
    }
    const FixedRun run = engine ? engine_run(nodes, threads) : lean_run(nodes, threads);
    if (run.first_s < 0) {
        return 1;
    }
    std::printf("fixed-child: %g %g %g %g\n", run.setup_s, run.first_s, run.second_s, run.kib);
    return 0;
}

BENCHMARK(FixedCost)
    ->ArgNames({"nodes", "threads"})
    ->Apply(sizes_and_threads)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace KorvaneTbb::bench
