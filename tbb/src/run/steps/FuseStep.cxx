// Fused chains ("fuse", InlineStage.h): before each run, every edge from the
// output port of a serial function node (or of a source, see below) to the
// input of a serial node, where the port has that edge as its only head and
// the input that edge as its only tail, is fused: the tail calls the head in
// its own thread. After the
// run every edge is a flow-graph edge again, so edges made between runs
// (a second head, a second tail) find the plain layout, and the next run
// decides again on the graph as it then is.
#include "KorvaneTbb/detail/InlineStage.h"
#include "run/RunMonitor.h"
#include "run/RunStep.h"

namespace KorvaneTbb::steps {

namespace {

// A fused chain runs on the stack of its first node's task: after this many
// fused edges in a row the next is left to the flow graph, so a chain of
// thousands of nodes needs no deeper stack than this.
constexpr std::size_t max_fused_in_a_row = 64;

Fusable* fusable(const Node& node) { return dynamic_cast<Fusable*>(node.get()); }

}  // namespace

class FuseStep : public RunStep {
  public:
    std::vector<Korvane::KeyDescription> keys() const override
    {
        return {{"fuse", "boolean", "",
                 "run each chain of serial nodes joined one to one (a function's output port with one head, the "
                 "next node's input with one tail) as one flow-graph node calling them in turn; every node is still "
                 "counted, timed and named as before (see \"Fused chains\")"}};
    }
    void defaults(Korvane::Configuration& cfg) const override { cfg["fuse"] = m_fuse; }
    void configure(const Korvane::Configuration& cfg) override { m_fuse = Korvane::get<bool>(cfg, "fuse", m_fuse); }

    void begin(RunContext& run) override
    {
        if (!m_fuse) {
            return;
        }
        const Topology& graph = run.graph;
        const std::size_t none = graph.edges().size();
        // The fused edge out of each node and whether one comes in.
        std::vector<std::size_t> out(graph.nodes().size(), none);
        std::vector<bool> in(graph.nodes().size(), false);
        for (std::size_t e = 0; e < graph.edges().size(); ++e) {
            if (fusable_edge(graph, e)) {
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

    void end(RunContext& run) override
    {
        for (std::size_t e = 0; e < run.graph.edges().size(); ++e) {
            if (run.monitor.tap_of(e).fused()) {
                fuse(run, e, nullptr);
            }
        }
    }

  private:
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

    bool m_fuse{false};
};

std::unique_ptr<RunStep> fused_chains() { return std::make_unique<FuseStep>(); }

}  // namespace KorvaneTbb::steps
