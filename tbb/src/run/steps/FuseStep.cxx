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
#include "run/PerGraph.h"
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
        // Made before anything is fused: asking a tail whether it can lead a
        // fused edge points it back at its port.
        const Candidates& can = m_candidates.of(run.graph, [this](const Topology& graph) { return candidates(graph); });
        if (m_fuse) {
            if (*m_fuse) {
                fuse_chains(run, can, [](std::size_t) { return true; });
                chunk(run, can);
            }
            return;
        }
        chunk(run, can);
        const graph_edges_t& edges = run.graph.edges();
        const bool known = std::all_of(can.fusable.begin(), can.fusable.end(), [&edges](std::size_t e) {
            return measured(edges[e].tail) && measured(edges[e].head);
        });
        if (known) {
            fuse_cheap(run, can);
            return;
        }
        m_probe_from.clear();
        for (SourceGate* gate : can.gates) {
            gate->hold_after(probe_messages);
        }
        for (const Topology::node_id s : run.graph.sources()) {
            m_probe_from.push_back(run.graph.nodes()[s]->ledger().made(0));
        }
        m_probing = !can.gates.empty();
    }

    // The first messages have passed: the cheap chains are fused, and the
    // sources go on, unless the run was cancelled meanwhile. Before any
    // source has reached its hold (they ended sooner, or the budget holds
    // them) the probe is not over, and nothing is fused yet.
    bool idle(RunContext& run) override
    {
        if (!m_probing) {
            return false;
        }
        const Candidates& can = m_candidates.of(run.graph, [this](const Topology& graph) { return candidates(graph); });
        if (run.monitor.cancelled()) {
            m_probing = false;
            end_holds(can, false);
            return false;
        }
        if (!probed(run.graph)) {
            return false;
        }
        m_probing = false;
        fuse_cheap(run, can);
        return end_holds(can, true);
    }

    void end(RunContext& run) override
    {
        const Candidates& can = m_candidates.of(run.graph, [this](const Topology& graph) { return candidates(graph); });
        // A run that failed, or ended, while the sources were held.
        if (m_probing) {
            m_probing = false;
            end_holds(can, false);
        }
        for (const std::size_t e : m_fused) {
            fuse(run, e, nullptr);
        }
        m_fused.clear();
    }

  private:
    // What the graph offers, kept until connect changes it: the edges that
    // may be fused or chunked, and the sources with their gates.
    struct Candidates {
        std::vector<std::size_t> fusable;
        std::vector<std::size_t> chunkable;
        std::vector<SourceGate*> gates;
    };

    Candidates candidates(const Topology& graph) const
    {
        Candidates can;
        for (std::size_t e = 0; e < graph.edges().size(); ++e) {
            if (!one_to_one(graph, e)) {
                continue;
            }
            Fusable* tail = fusable(graph.edges()[e].tail);
            Fusable* head = fusable(graph.edges()[e].head);
            if (!tail || !head) {
                continue;
            }
            // Output port `sport` of a source or serial function with that
            // edge as its only head, into a serial node's input with that
            // edge as its only tail.
            if (head->inline_stage() && tail->hand_on_to(nullptr)) {
                can.fusable.push_back(e);
            }
            // The same into a node whose calls may overlap, which takes chunks.
            if (head->chunked_stage()) {
                can.chunkable.push_back(e);
            }
        }
        for (const Topology::node_id s : graph.sources()) {
            can.gates.push_back(graph.nodes()[s]->gate());
        }
        return can;
    }

    // Whether a source has made its probe's messages since the run began.
    bool probed(const Topology& graph) const
    {
        for (std::size_t i = 0; i < graph.sources().size(); ++i) {
            if (graph.nodes()[graph.sources()[i]]->ledger().made(0) - m_probe_from[i] >= probe_messages) {
                return true;
            }
        }
        return false;
    }

    // Every fusable edge for which `take(edge)` holds, chain by chain.
    template <class Take>
    void fuse_chains(RunContext& run, const Candidates& can, Take&& take)
    {
        const Topology& graph = run.graph;
        const std::size_t none = graph.edges().size();
        // The fused edge out of each node and whether one comes in.
        std::vector<std::size_t> out(graph.nodes().size(), none);
        std::vector<bool> in(graph.nodes().size(), false);
        std::vector<Topology::node_id> firsts;
        for (const std::size_t e : can.fusable) {
            if (take(e)) {
                out[graph.tail_of(e)] = e;
                in[graph.head_of(e)] = true;
                firsts.push_back(graph.tail_of(e));
            }
        }
        // Walked from each chain's first node: a ring of such nodes, which no
        // message can ever reach, is left as it is.
        std::sort(firsts.begin(), firsts.end());
        for (const Topology::node_id first : firsts) {
            if (in[first]) {
                continue;
            }
            std::vector<std::size_t> chain;
            for (std::size_t e = out[first]; e != none; e = out[graph.head_of(e)]) {
                chain.push_back(e);
            }
            // A source leads only a whole chain that ends in a sink: it runs
            // its stream through the chain in one task, which must not
            // outrun nodes after the chain.
            const bool source = !fusable(graph.nodes()[first])->inline_stage();
            const bool to_sink = graph.outputs(graph.head_of(chain.back())) == 0;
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
    void chunk(RunContext& run, const Candidates& can)
    {
        if (can.chunkable.empty()) {
            return;
        }
        const bool one_thread =
            std::min<std::size_t>(static_cast<std::size_t>(tbb::this_task_arena::max_concurrency()),
                                  tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism)) < 2;
        for (const std::size_t e : can.chunkable) {
            const GraphEdge& edge = run.graph.edges()[e];
            Fusable* tail = fusable(edge.tail);
            if (e >= *m_edges_at_first_run || run.monitor.tap_of(e).fused() || (one_thread && !tail->inline_stage()) ||
                !tail->hand_on_to(nullptr)) {
                continue;
            }
            fuse(run, e, fusable(edge.head)->chunked_stage());
        }
    }

    // The edges both of whose ends make cheap calls.
    void fuse_cheap(RunContext& run, const Candidates& can)
    {
        const graph_edges_t& edges = run.graph.edges();
        const double us = m_cheap_call_us;
        fuse_chains(run, can,
                    [&edges, us](std::size_t e) { return cheap(edges[e].tail, us) && cheap(edges[e].head, us); });
    }

    // Ends the sources' holds, releasing them or not; true when that woke one.
    static bool end_holds(const Candidates& can, bool go_on)
    {
        bool woke = false;
        for (SourceGate* gate : can.gates) {
            if (go_on) {
                woke |= gate->release();
            }
            else {
                gate->drop_hold();
            }
        }
        return woke;
    }

    // One tail's only edge into one head's only input.
    static bool one_to_one(const Topology& graph, std::size_t e)
    {
        const GraphEdge& edge = graph.edges()[e];
        const auto t = graph.tail_of(e);
        const auto h = graph.head_of(e);
        return t != h && graph.outputs(t) == 1 && graph.out_of(t, edge.sport).size() == 1 && graph.inputs(h) == 1 &&
               graph.into(h, edge.rport).size() == 1;
    }

    // Edge `e` calls `head` in its tail's thread; null: a flow-graph edge again.
    void fuse(RunContext& run, std::size_t e, InlineStage* head)
    {
        InputTap& tap = run.monitor.tap_of(e);
        if (head && !tap.fused()) {
            m_fused.push_back(e);
        }
        tap.fuse(head);
        fusable(run.graph.edges()[e].tail)->hand_on_to(head ? &tap : nullptr);
    }

    // Forced either way by the key; absent: chosen by the calls.
    std::optional<bool> m_fuse;
    double m_cheap_call_us{default_cheap_call_us};
    bool m_probing{false};
    // What each source had made when the probe began.
    std::vector<std::size_t> m_probe_from;
    std::optional<std::size_t> m_edges_at_first_run;
    PerGraph<Candidates> m_candidates;
    // The edges fused in this run, undone at its end.
    std::vector<std::size_t> m_fused;
};

std::unique_ptr<RunStep> fused_chains() { return std::make_unique<FuseStep>(); }

}  // namespace KorvaneTbb::steps
