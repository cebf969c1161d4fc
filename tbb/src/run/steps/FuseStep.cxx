// Fused chains ("fuse", InlineStage.h): before each run, every edge from the
// output port of a serial function node (or of a source, see below) to the
// input of a serial node, where the port has that edge as its only head and
// the input that edge as its only tail, is fused: the tail calls the head in
// its own thread. After the
// run every edge is a flow-graph edge again, so edges made between runs
// (a second head, a second tail) find the plain layout, and the next run
// decides again on the graph as it then is.
//
// Without the key the engine chooses: it fuses such an edge only where both
// ends' calls are cheap, so that a flow-graph hand-on would cost more than
// the call, and keeps the nodes whose calls take longer apart, where they
// pipeline. The calls are measured in the run itself: the sources are held
// after their first few hundred messages, the chains are fused once the
// graph has gone idle, and the sources go on. A later run decides at once
// from the calls counted so far.
#include "KorvaneTbb/detail/InlineStage.h"
#include "run/RunMonitor.h"
#include "run/RunStep.h"

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <optional>

using namespace KorvaneTbb::detail;

namespace KorvaneTbb::steps {

namespace {

// A fused chain runs on the stack of its first node's task: after this many
// fused edges in a row the next is left to the flow graph, so a chain of
// thousands of nodes needs no deeper stack than this.
constexpr std::size_t max_fused_in_a_row = 64;

// A mean call shorter than this ("cheap_call_us") is cheap: a flow-graph
// hand-on between two nodes costs about 0.1 us at one thread and several
// times that across cores.
constexpr double default_cheap_call_us = 1.0;
// The calls of a node that tell its mean: fewer leave it apart.
constexpr std::size_t measured_calls = 64;
// The messages of each source that pass unfused before the choice.
constexpr std::size_t probe_messages = 256;

Fusable* fusable(const Node& node) { return node->fusable(); }

bool measured(const Node& node) { return node->info().calls() >= measured_calls; }

bool cheap(const Node& node, double cheap_call_us)
{
    const NodeInfo& info = node->info();
    return measured(node) && info.runtime().count() * 1e6 < cheap_call_us * static_cast<double>(info.calls());
}

}  // namespace

class FuseStep : public RunStep {
  public:
    std::vector<Korvane::KeyDescription> keys() const override
    {
        return {{"fuse", "boolean", "",
                 "true: run each chain of serial nodes joined one to one (a function's output port with one head, "
                 "the next node's input with one tail) as one flow-graph node calling them in turn; every node is "
                 "still counted, timed and named as before (see \"Fused chains\"); false: never; absent: only "
                 "where both nodes' calls take less than cheap_call_us on average, measured on each source's first "
                 "256 messages",
                 "automatic"},
                {"cheap_call_us", "number", ">= 0",
                 "without fuse, an edge is fused where both nodes' mean call is shorter than this many "
                 "microseconds; 0 = none is"}};
    }
    // Null while the engine chooses: the key is still one of the engine's.
    void defaults(Korvane::Configuration& cfg) const override
    {
        cfg["fuse"] = m_fuse ? Korvane::Configuration(*m_fuse) : Korvane::Configuration();
        cfg["cheap_call_us"] = m_cheap_call_us;
    }
    void configure(const Korvane::Configuration& cfg) override
    {
        if (cfg.isObject() && cfg.isMember("fuse") && !cfg["fuse"].isNull()) {
            m_fuse = Korvane::get<bool>(cfg, "fuse", false);
        }
        m_cheap_call_us = Korvane::get<double>(cfg, "cheap_call_us", m_cheap_call_us);
    }

    void begin(RunContext& run) override
    {
        if (!m_edges_at_first_run) {
            m_edges_at_first_run = run.graph.edges().size();
        }
        if (m_fuse) {
            if (*m_fuse) {
                fuse_chains(run, [](std::size_t) { return true; });
                chunk(run);
            }
            return;
        }
        chunk(run);
        const Topology& graph = run.graph;
        bool known = true;
        for (std::size_t e = 0; e < graph.edges().size() && known; ++e) {
            known = !fusable_edge(graph, e) || (measured(graph.edges()[e].tail) && measured(graph.edges()[e].head));
        }
        if (known) {
            fuse_cheap(run);
            return;
        }
        for (const Node& node : graph.nodes()) {
            if (SourceGate* gate = node->gate()) {
                gate->hold_after(probe_messages);
                m_probing = true;
            }
        }
    }

    // The first messages have passed: the cheap chains are fused, and the
    // sources go on, unless the run was cancelled meanwhile.
    bool idle(RunContext& run) override
    {
        if (!m_probing) {
            return false;
        }
        m_probing = false;
        if (run.monitor.cancelled()) {
            end_holds(run.graph, false);
            return false;
        }
        fuse_cheap(run);
        return end_holds(run.graph, true);
    }

    void end(RunContext& run) override
    {
        // A run that failed while the sources were held.
        if (m_probing) {
            m_probing = false;
            end_holds(run.graph, false);
        }
        for (std::size_t e = 0; e < run.graph.edges().size(); ++e) {
            if (run.monitor.tap_of(e).fused()) {
                fuse(run, e, nullptr);
            }
        }
    }

  private:
    // Every fusable edge for which `take(edge)` holds, chain by chain.
    template <class Take>
    static void fuse_chains(RunContext& run, Take&& take)
    {
        const Topology& graph = run.graph;
        const std::size_t none = graph.edges().size();
        // The fused edge out of each node and whether one comes in.
        std::vector<std::size_t> out(graph.nodes().size(), none);
        std::vector<bool> in(graph.nodes().size(), false);
        for (std::size_t e = 0; e < graph.edges().size(); ++e) {
            if (fusable_edge(graph, e) && take(e)) {
                const GraphEdge& edge = graph.edges()[e];
                out[graph.id_of(*edge.tail)] = e;
                in[graph.id_of(*edge.head)] = true;
            }
        }
        // Walked from each chain's first node: a ring of such nodes, which no
        // message can ever reach, is left as it is.
        for (std::size_t first = 0; first < out.size(); ++first) {
            if (in[first]) {
                continue;
            }
            std::vector<std::size_t> chain;
            for (std::size_t e = out[first]; e != none; e = out[graph.id_of(*graph.edges()[e].head)]) {
                chain.push_back(e);
            }
            // A source leads only a whole chain that ends in a sink: it runs
            // its stream through the chain in one task, which must not
            // outrun nodes after the chain.
            const bool source = chain.size() && !fusable(graph.nodes()[first])->inline_stage();
            const bool to_sink = chain.size() && graph.outputs(graph.id_of(*graph.edges()[chain.back()].head)) == 0;
            const bool leads = !source || (to_sink && chain.size() <= max_fused_in_a_row);
            std::size_t row = 0;
            for (std::size_t i = leads ? 0 : 1; i < chain.size(); ++i) {
                if (++row <= max_fused_in_a_row) {
                    fuse(run, chain[i], fusable(graph.edges()[chain[i]].head)->inline_stage());
                }
                else {
                    row = 0;
                }
            }
        }
    }

    // Every edge from a tail that can hand on to a parallel node whose
    // input's numbers it alone gives (the one tail since the first run, so
    // no stamp numbers them again) hands it its messages to call in chunks.
    //
    // A source hands on from one task that runs its whole stream: on one
    // thread no worker could run beside it, and the first chunk would wait
    // for the stream's end with every output behind it in the sequencer.
    void chunk(RunContext& run) const
    {
        const Topology& graph = run.graph;
        const bool one_thread =
            std::min<std::size_t>(static_cast<std::size_t>(tbb::this_task_arena::max_concurrency()),
                                  tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism)) < 2;
        for (std::size_t e = 0; e < graph.edges().size(); ++e) {
            const GraphEdge& edge = graph.edges()[e];
            Fusable* tail = fusable(edge.tail);
            Fusable* head = fusable(edge.head);
            const auto t = graph.id_of(*edge.tail);
            const auto h = graph.id_of(*edge.head);
            if (!tail || !head || !head->chunked_stage() || e >= *m_edges_at_first_run || t == h ||
                graph.outputs(t) != 1 || graph.out_of(t, edge.sport).size() != 1 || graph.inputs(h) != 1 ||
                graph.into(h, edge.rport).size() != 1 || run.monitor.tap_of(e).fused() ||
                (one_thread && !tail->inline_stage()) || !tail->hand_on_to(nullptr)) {
                continue;
            }
            fuse(run, e, head->chunked_stage());
        }
    }

    // The edges both of whose ends make cheap calls.
    void fuse_cheap(RunContext& run) const
    {
        const graph_edges_t& edges = run.graph.edges();
        const double us = m_cheap_call_us;
        fuse_chains(run, [&edges, us](std::size_t e) { return cheap(edges[e].tail, us) && cheap(edges[e].head, us); });
    }

    // Ends the sources' holds, releasing them or not; true when that woke one.
    static bool end_holds(const Topology& graph, bool go_on)
    {
        bool woke = false;
        for (const Node& node : graph.nodes()) {
            if (SourceGate* gate = node->gate()) {
                if (go_on) {
                    woke |= gate->release();
                }
                else {
                    gate->drop_hold();
                }
            }
        }
        return woke;
    }

    // Output port `sport` of a source or serial function with that edge as
    // its only head, into a serial node's input with that edge as its only
    // tail.
    static bool fusable_edge(const Topology& graph, std::size_t e)
    {
        const GraphEdge& edge = graph.edges()[e];
        Fusable* tail = fusable(edge.tail);
        Fusable* head = fusable(edge.head);
        const auto t = graph.id_of(*edge.tail);
        const auto h = graph.id_of(*edge.head);
        return tail && head && t != h && head->inline_stage() && graph.outputs(t) == 1 &&
               graph.out_of(t, edge.sport).size() == 1 && graph.inputs(h) == 1 &&
               graph.into(h, edge.rport).size() == 1 && tail->hand_on_to(nullptr);
    }

    // Edge `e` calls `head` in its tail's thread; null: a flow-graph edge again.
    static void fuse(RunContext& run, std::size_t e, InlineStage* head)
    {
        InputTap& tap = run.monitor.tap_of(e);
        tap.fuse(head);
        fusable(run.graph.edges()[e].tail)->hand_on_to(head ? &tap : nullptr);
    }

    // Forced either way by the key; absent: chosen by the calls.
    std::optional<bool> m_fuse;
    double m_cheap_call_us{default_cheap_call_us};
    bool m_probing{false};
    std::optional<std::size_t> m_edges_at_first_run;
};

std::unique_ptr<RunStep> fused_chains() { return std::make_unique<FuseStep>(); }

}  // namespace KorvaneTbb::steps
