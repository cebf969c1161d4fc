#include "BenchGraphs.h"

#include <oneapi/tbb/info.h>

namespace KorvaneTbb::bench {

namespace {

using namespace tbb::flow;

std::optional<tbb::global_control> limit_threads(int threads)
{
    std::optional<tbb::global_control> limit;
    if (threads > 0) {
        limit.emplace(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(threads));
    }
    return limit;
}

std::shared_ptr<Source> source_of(const ChainSpec& spec)
{
    return std::make_shared<Source>(spec.messages, spec.ballast, spec.inflight);
}

}  // namespace

HostGraph chain(const ChainSpec& spec, nanoseconds step_busy)
{
    auto source = source_of(spec);
    auto sink = std::make_shared<Sink>(spec.sink_busy, spec.inflight);
    std::vector<std::shared_ptr<Step>> steps;
    HostGraph graph{{}, sink, {}};
    INode::pointer tail = source;
    for (size_t i = 0; i < spec.stages; ++i) {
        steps.push_back(std::make_shared<Step>(step_busy));
        graph.edges.push_back({tail, steps.back()});
        tail = steps.back();
    }
    graph.edges.push_back({tail, sink});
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
    HostGraph graph{{{source, burn}, {burn, sink}}, sink, {}};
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

double run_engine(const HostGraph& graph, int threads)
{
    DataFlowGraph dfg;
    Korvane::Configuration cfg;
    cfg["max_threads"] = threads;
    dfg.configure(cfg);
    for (const auto& edge : graph.edges) {
        if (!dfg.connect(edge.tail, edge.head, edge.sport, edge.rport)) {
            return -1;
        }
    }
    const auto began = bench_clock::now();
    dfg.run();
    return seconds_since(began);
}

double run_serial(const HostGraph& graph)
{
    const auto began = bench_clock::now();
    graph.serial();
    return seconds_since(began);
}

// Written as one would by hand against oneTBB: the same nodes as the engine's
// wrappers (input_node; per stage a serial function_node and a sequencer; a
// serial sink), the same message type, bodies doing the nodes' work inline.
double run_raw_chain(const ChainSpec& spec, int threads, size_t& consumed)
{
    graph g;
    size_t made = 0;
    input_node<msg_t> source(g, [&, seqno = seqno_t{0}](tbb::flow_control& fc) mutable -> msg_t {
        if (made == spec.messages) {
            fc.stop();
            return {};
        }
        Packet packet{made++, std::vector<char>(spec.ballast)};
        if (spec.inflight) {
            spec.inflight->made();
        }
        return {seqno++, boost::any(std::move(packet))};
    });

    std::vector<std::unique_ptr<graph_node>> stages;
    sender<msg_t>* tail = &source;
    for (size_t i = 0; i < spec.stages; ++i) {
        auto fn = std::make_unique<function_node<msg_t, msg_t, queueing>>(
            g, serial, [seqno = seqno_t{0}](const msg_t& in) mutable {
                return msg_t{seqno++, boost::any(next(boost::any_cast<const Packet&>(in.second)))};
            });
        auto seq = std::make_unique<sequencer_node<msg_t>>(g, [](const msg_t& msg) { return msg.first; });
        make_edge(*tail, *fn);
        make_edge(*fn, *seq);
        tail = seq.get();
        stages.push_back(std::move(fn));
        stages.push_back(std::move(seq));
    }
    function_node<msg_t, continue_msg, queueing> sink(g, serial, [&](const msg_t& in) {
        busy_for(spec.sink_busy);
        (void)boost::any_cast<const Packet&>(in.second);
        if (spec.inflight) {
            spec.inflight->taken();
        }
        ++consumed;
        return continue_msg();
    });
    make_edge(*tail, sink);

    const auto limit = limit_threads(threads);
    const auto began = bench_clock::now();
    source.activate();
    g.wait_for_all();
    return seconds_since(began);
}

int cores() { return tbb::info::default_concurrency(); }

std::vector<int> thread_counts()
{
    std::vector<int> counts;
    for (int n = 1; n < cores(); n *= 2) {
        counts.push_back(n);
    }
    counts.push_back(cores());
    return counts;
}

}  // namespace KorvaneTbb::bench
