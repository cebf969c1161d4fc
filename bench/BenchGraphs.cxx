/*
 * Builds the benchmark graphs and takes their times. The builders create nodes once and hand them
 * out twice, as edges for the engine and as captures of a serial loop, so both runs do the same
 * node work. The raw variants build equivalent oneTBB graphs locally and finish in a common run
 * function. Engine, serial and raw runs all end in one timing function, which returns wall seconds
 * and adds CPU seconds to a process-wide total. Graph building stays outside the timed part. The
 * last functions supply memory readings, child processes and thread counts for the cases.
 */
#include "BenchGraphs.h"

#include <oneapi/tbb/info.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace KorvaneTbb::bench {

namespace {

using namespace tbb::flow;

// The limit lasts as long as the returned object lives, so a caller must hold it for the whole
// run. Zero or a negative count gives an empty optional and leaves oneTBB's parallelism as it is.
std::optional<tbb::global_control> limit_threads(int threads)
{
    std::optional<tbb::global_control> limit;
    if (threads > 0) {
        limit.emplace(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(threads));
    }
    return limit;
}

std::shared_ptr<Source> source_of(const ChainShape& shape)
{
    return std::make_shared<Source>(shape.messages, shape.ballast, shape.inflight);
}

double process_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A plain double without a lock, so timed runs must not overlap. Overlapping ones would also count
// each other's CPU time, as the clock covers the whole process.
double& cpu_seconds_total()
{
    static double total = 0;
    return total;
}

}  // namespace

double timed_run(const std::function<void()>& run)
{
    const double cpu = process_cpu_seconds();
    const auto began = bench_clock::now();
    run();
    // Wall time is taken before the CPU clock is read again, so that reading adds nothing to the
    // returned seconds.
    const double wall = seconds_since(began);
    cpu_seconds_total() += process_cpu_seconds() - cpu;
    return wall;
}

double timed_cpu_seconds() { return cpu_seconds_total(); }

// Packet i reaches the sink with value i + stages: with four stages, packet 0 arrives as 4. A
// Source never resets its count, so a graph delivers its messages once, and each further run needs
// a new graph.
HostGraph chain(const ChainShape& shape, nanoseconds step_busy)
{
    auto source = source_of(shape);
    auto sink = std::make_shared<Sink>(shape.sink_busy, shape.inflight);
    std::vector<std::shared_ptr<Step>> steps;
    HostGraph graph{{}, sink, {}};
    INode::pointer tail = source;
    for (size_t i = 0; i < shape.stages; ++i) {
        steps.push_back(std::make_shared<Step>(step_busy));
        graph.edges.push_back({tail, steps.back()});
        tail = steps.back();
    }
    // With no stages, tail is still the source, which then feeds the sink directly.
    graph.edges.push_back({tail, sink});
    // The captured shared pointers keep the nodes alive for as long as the loop exists, even
    // without the edge list.
    graph.serial = [source, steps, sink] {
        for (boost::any msg; source->produce(msg); msg = boost::any()) {
            for (const auto& step : steps) {
                boost::any out;
                step->process(msg, out);
                msg = std::move(out);
            }
            sink->consume(msg);
        }
    };
    return graph;
}

// Branch i uses output port i of the spread and input port i of the gather. Each step adds one
// before the sum, so packet v arrives as width * (v + 1): v = 2 over three branches gives 9.
HostGraph fan(size_t messages, size_t width, nanoseconds busy)
{
    auto source = source_of({messages});
    auto spread = std::make_shared<Spread>(width);
    auto gather = std::make_shared<Gather>(width);
    auto sink = std::make_shared<Sink>(nanoseconds{}, nullptr);
    std::vector<std::shared_ptr<Step>> steps;
    HostGraph graph{{{source, spread}, {gather, sink}}, sink, {}};
    for (size_t i = 0; i < width; ++i) {
        steps.push_back(std::make_shared<Step>(busy));
        graph.edges.push_back({spread, steps.back(), i, 0});
        graph.edges.push_back({steps.back(), gather, 0, i});
    }
    graph.serial = [source, spread, steps, gather, sink] {
        for (boost::any msg; source->produce(msg); msg = boost::any()) {
            Spread::any_vector outs;
            spread->process(msg, outs);
            // Sized beforehand because the steps write their results by index, the index being the
            // gather's input port.
            Gather::any_vector results(steps.size());
            for (size_t i = 0; i < steps.size(); ++i) {
                steps[i]->process(outs[i], results[i]);
            }
            boost::any sum;
            gather->process(results, sum);
            sink->consume(sum);
        }
    };
    return graph;
}

HostGraph queued(size_t messages, nanoseconds busy)
{
    auto source = source_of({messages});
    auto burn = std::make_shared<Burn>(busy);
    auto sink = std::make_shared<Sink>(nanoseconds{}, nullptr);
    // Any number of calls at once, numbered as they finish.
    HostGraph graph{{{source, burn}, {burn, sink}}, sink, {}, false};
    graph.serial = [source, burn, sink] {
        for (boost::any msg; source->produce(msg); msg = boost::any()) {
            Burn::queuedany outq;
            burn->process(msg, outq);
            for (const auto& out : outq) {
                sink->consume(out);
            }
        }
    };
    return graph;
}

double run_engine(const HostGraph& graph, int threads, const Korvane::Configuration& extra)
{
    DataFlowGraph dfg;
    Korvane::Configuration cfg = extra.isNull() ? Korvane::Configuration() : extra;
    // Set after `extra` is copied, so `threads` wins over a max_threads given there.
    cfg["max_threads"] = threads;
    dfg.configure(cfg);
    for (const auto& edge : graph.edges) {
        if (!dfg.connect(edge.tail, edge.head, edge.sport, edge.rport)) {
            return -1;
        }
    }
    return timed_run([&] { dfg.run(); });
}

double run_serial(const HostGraph& graph) { return timed_run(graph.serial); }

input_node<msg_t> raw_source(graph& g, size_t count, size_t ballast, InFlight* inflight)
{
    // Both counters live in the node's own body and start at zero. An input_node stays idle until
    // activated, which lets the edges be made first.
    return input_node<msg_t>(g, [=, made = size_t{0}, seqno = seqno_t{0}](tbb::flow_control& fc) mutable -> msg_t {
        if (made == count) {
            fc.stop();
            return {};
        }
        Packet packet{made++, std::vector<char>(ballast)};
        // Counted before the packet is handed on, so the sink cannot take a packet that has not
        // yet been counted as made.
        if (inflight) {
            inflight->made();
        }
        return {seqno++, boost::any(std::move(packet))};
    });
}

double run_raw(graph& g, const std::function<void()>& activate, int threads)
{
    // make_edge leaves forwarding tasks behind; letting them finish before
    // the limit and the start, as the engine's run does, makes a one-thread
    // run 1.2 to 1.5 times faster. The reference gets that start too.
    g.wait_for_all();
    const auto limit = limit_threads(threads);
    return timed_run([&] {
        activate();
        g.wait_for_all();
    });
}

namespace {

using raw_sink_node = function_node<msg_t, continue_msg, queueing>;

// Being serial, the node can update `consumed` without an atomic. It adds to the caller's value
// without resetting it, and the reference must stay valid until the graph is idle.
raw_sink_node raw_sink(graph& g, nanoseconds busy, InFlight* inflight, size_t& consumed)
{
    return raw_sink_node(g, serial, [busy, inflight, &consumed](const msg_t& in) {
        busy_for(busy);
        (void)boost::any_cast<const Packet&>(in.second);
        if (inflight) {
            inflight->taken();
        }
        ++consumed;
        return continue_msg();
    });
}

constexpr auto number_of = [](const msg_t& msg) { return msg.first; };

}  // namespace

// Written as one would by hand against oneTBB: the same nodes as the engine's
// wrappers (input_node; per stage a serial function_node and a sequencer; a
// serial sink), the same message type, bodies doing the nodes' work inline.
double run_raw_chain(const ChainShape& shape, int threads, size_t& consumed)
{
    graph g;
    auto source = raw_source(g, shape.messages, shape.ballast, shape.inflight);
    // Owns the stage nodes, which edges and `tail` refer to by address. Moving a unique_ptr into
    // the vector leaves its node where it is. Declared after `g`, the nodes are destroyed before
    // the graph they belong to.
    std::vector<std::unique_ptr<graph_node>> stages;
    sender<msg_t>* tail = &source;
    for (size_t i = 0; i < shape.stages; ++i) {
        // Each stage numbers its outputs from zero without gaps, as the sequencer behind it needs:
        // that one holds a message back until all lower numbers have passed.
        auto fn = std::make_unique<function_node<msg_t, msg_t, queueing>>(
            g, serial, [seqno = seqno_t{0}](const msg_t& in) mutable {
                return msg_t{seqno++, boost::any(next(boost::any_cast<const Packet&>(in.second)))};
            });
        auto seq = std::make_unique<sequencer_node<msg_t>>(g, number_of);
        make_edge(*tail, *fn);
        make_edge(*fn, *seq);
        tail = seq.get();
        stages.push_back(std::move(fn));
        stages.push_back(std::move(seq));
    }
    auto sink = raw_sink(g, shape.sink_busy, shape.inflight, consumed);
    make_edge(*tail, sink);
    const auto activate = [&] { source.activate(); };
    return run_raw(g, activate, threads);
}

double run_raw_queued(size_t messages, nanoseconds busy, int threads, size_t& consumed)
{
    using burn_node = multifunction_node<msg_t, std::tuple<msg_t>, queueing>;
    graph g;
    auto source = raw_source(g, messages, 0, nullptr);
    // Shared by concurrent calls, hence atomic. Numbers are drawn after the busy time, so the
    // sequencer restores the order of numbering, not that of the source: if packet 1 draws before
    // packet 0, the sink gets value 2 and then value 1.
    std::atomic<seqno_t> seqno{0};
    burn_node burn(g, unlimited, [&](const msg_t& in, burn_node::output_ports_type& out) {
        busy_for(busy);
        std::get<0>(out).try_put(msg_t{seqno++, boost::any(next(boost::any_cast<const Packet&>(in.second)))});
    });
    sequencer_node<msg_t> seq(g, number_of);
    auto sink = raw_sink(g, {}, nullptr, consumed);
    make_edge(source, burn);
    make_edge(output_port<0>(burn), seq);
    make_edge(seq, sink);
    const auto activate = [&] { source.activate(); };
    return run_raw(g, activate, threads);
}

// Linux reports ru_maxrss in KiB. It is a high-water mark that does not fall when memory is freed,
// so a later reading includes earlier peaks.
long peak_kib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string child_line(const std::string& option)
{
    char self[4096];
    // Resolved here and not in the command, where /proc/self would mean the process that reads it.
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    const std::string cmd = "'" + std::string(self, n > 0 ? static_cast<size_t>(n) : 0) + "' " + option;
    FILE* child = popen(cmd.c_str(), "r");
    if (!child) {
        return "";
    }
    std::string last;
    char line[512];
    // Reads to the end of the output, keeping the newline of the last line. A line longer than 511
    // characters comes in pieces, of which the last one remains: 600 characters leave the final
    // 89.
    while (std::fgets(line, sizeof(line), child)) {
        last = line;
    }
    // Output counts only if the child exited with status zero; a child that printed a line and
    // then failed gives an empty string.
    return pclose(child) == 0 ? last : "";
}

int cores() { return tbb::info::default_concurrency(); }

std::vector<int> thread_counts()
{
    std::vector<int> counts;
    // The strict comparison keeps the core count from appearing twice: 8 cores give 1, 2, 4, 8,
    // while 6 give 1, 2, 4, 6 and a single core gives just 1.
    for (int n = 1; n < cores(); n *= 2) {
        counts.push_back(n);
    }
    counts.push_back(cores());
    return counts;
}

}  // namespace KorvaneTbb::bench
