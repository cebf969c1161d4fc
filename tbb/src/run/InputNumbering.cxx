#include "run/InputNumbering.h"
#include "KorvaneTbb/detail/CallSkeleton.h"

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

namespace {

// Numbers every message where it arrives, from `next` on. Serial, so the
// numbers follow the arrivals; the calls behind it may still finish in any
// order, as their sequencer expects. The payload moves on: the stamp runs
// on its own copy of what arrived, and is the only successor of each tap.
class Stamp {
  public:
    explicit Stamp(seqno_t next) : m_next(next) {}
    msg_t operator()(const msg_t& in) { return {m_next++, taken(in.second)}; }

  private:
    seqno_t m_next;
};

}  // namespace

void InputNumbering::prepare(const Topology& graph, RunMonitor& monitor)
{
    if (!m_edges_at_first_run) {
        m_edges_at_first_run = graph.edges().size();
    }
    const auto& numbered = m_numbered.of(graph, [](const Topology& connected) {
        std::vector<Topology::node_id> out;
        for (Topology::node_id id = 0; id < connected.nodes().size(); ++id) {
            if (connected.nodes()[id]->numbered_input() && connected.inputs(id) > 0 && !connected.into(id, 0).empty()) {
                out.push_back(id);
            }
        }
        return out;
    });
    for (const Topology::node_id id : numbered) {
        const Node& node = graph.nodes()[id];
        const Topology::edge_ids into = graph.into(id, 0);
        auto at = m_stamps.find(node.get());
        if (at == m_stamps.end()) {
            if (into.size() == 1 && into.front() < *m_edges_at_first_run) {
                continue;
            }
            std::size_t taken = 0;
            for (const std::size_t e : into) {
                taken += monitor.arrived(e);
            }
            auto stamp = std::make_unique<stamp_node>(m_graph, tbb::flow::serial, Stamp(taken));
            tbb::flow::make_edge(*stamp, *node->receiver_ports().at(0));
            at = m_stamps.emplace(node.get(), std::move(stamp)).first;
        }
        // Edges made since the stamp was put in go through it too.
        for (const std::size_t e : into) {
            monitor.retarget(e, *at->second);
        }
    }
}
