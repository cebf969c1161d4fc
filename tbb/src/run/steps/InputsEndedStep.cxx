// Aggregating nodes (IAggregating) are told that their inputs have ended.
// Each time the graph goes idle in a run that was not cut short, every such
// node whose upstream sources have all ended, and upstream of which no
// other such node is still to be told, is told, and the run waits again: the
// final outputs of one reach the nodes after it before any of those is told.
// A node is told once in the engine's life, in the run in which its inputs
// end. A ring of aggregating nodes, where each is upstream of another, is
// told all at once.
#include "KorvaneTbb/SourceCat.h"
#include "run/PerGraph.h"
#include "run/RunMonitor.h"
#include "run/RunStep.h"
#include "run/TypeMemo.h"

#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace KorvaneTbb::steps {

class InputsEndedStep : public RunStep {
  public:
    void begin(RunContext& run) override { endable_now(run); }

    bool idle(RunContext& run) override
    {
        if (run.monitor.cancelled()) {
            return false;
        }
        const Topology& graph = run.graph;
        std::unordered_set<Topology::node_id> waiting;
        for (const auto& [id, calling] : endable_now(run)) {
            if (!m_told.count(calling) && sources_ended(graph, id)) {
                waiting.insert(id);
            }
        }
        std::vector<Topology::node_id> now;
        for (const Topology::node_id id : waiting) {
            if (!behind_one_of(graph, id, waiting)) {
                now.push_back(id);
            }
        }
        if (now.empty()) {
            now.assign(waiting.begin(), waiting.end());
        }
        for (const Topology::node_id id : now) {
            const Node& node = graph.nodes()[id];
            m_told.insert(node.get());
            dynamic_cast<CallingWrapper&>(*node).end_inputs();
        }
        return !now.empty();
    }

  private:
    using endable_t = std::vector<std::pair<Topology::node_id, CallingWrapper*>>;

    const endable_t& endable_now(RunContext& run)
    {
        return m_endable.of(run.graph, [&](const Topology& graph) { return endable(graph, run.log); });
    }

    // The aggregating nodes that can be told, by id; a warning for each one
    // that cannot, once.
    endable_t endable(const Topology& graph, spdlog::logger& log)
    {
        endable_t out;
        for (Topology::node_id id = 0; id < graph.nodes().size(); ++id) {
            const Node& node = graph.nodes()[id];
            if (!m_aggregating_class(*node->info().inode())) {
                continue;
            }
            auto* calling = dynamic_cast<CallingWrapper*>(node.get());
            if (calling && calling->can_end_inputs()) {
                out.emplace_back(id, calling);
            }
            else if (m_warned.insert(node.get()).second) {
                log.warn(
                    "{}: its category has no final call, so it is never told that its inputs have ended "
                    "(IAggregating is for function, queued-output, join, fan-in and fan-out nodes)",
                    node_label(*node));
            }
        }
        return out;
    }

    // Whether every source that feeds `id` has ended its stream.
    static bool sources_ended(const Topology& graph, Topology::node_id id)
    {
        for (std::size_t port = 0; port < graph.inputs(id); ++port) {
            for (const Topology::node_id source : graph.upstream(id, port)) {
                auto* wrapper = dynamic_cast<const SourceNodeWrapper*>(graph.nodes()[source].get());
                if (wrapper && !wrapper->ended()) {
                    return false;
                }
            }
        }
        return true;
    }

    // Whether another node of `others` lies upstream of `id`.
    static bool behind_one_of(const Topology& graph, Topology::node_id id,
                              const std::unordered_set<Topology::node_id>& others)
    {
        std::vector<Topology::node_id> todo{id};
        std::unordered_set<Topology::node_id> seen{id};
        while (!todo.empty()) {
            const Topology::node_id at = todo.back();
            todo.pop_back();
            for (std::size_t port = 0; port < graph.inputs(at); ++port) {
                for (const std::size_t e : graph.into(at, port)) {
                    const Topology::node_id tail = graph.tail_of(e);
                    if (tail != id && others.count(tail)) {
                        return true;
                    }
                    if (seen.insert(tail).second) {
                        todo.push_back(tail);
                    }
                }
            }
        }
        return false;
    }

    std::unordered_set<const NodeWrapper*> m_told;
    std::unordered_set<const NodeWrapper*> m_warned;
    // What a node is and can be told never changes: looked at again only
    // when connect changed the graph.
    PerGraph<endable_t> m_endable;
    TypeMemo<Korvane::IAggregating> m_aggregating_class;
};

std::unique_ptr<RunStep> inputs_ended() { return std::make_unique<InputsEndedStep>(); }

}  // namespace KorvaneTbb::steps
