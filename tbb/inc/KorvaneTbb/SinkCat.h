// Sink wrapper: one serial, queueing function_node that hands each payload
// to the host node and emits nothing.
#ifndef KORVANETBB_SINKCAT_H
#define KORVANETBB_SINKCAT_H

#include "KorvaneIface/ISinkNode.h"
#include "KorvaneTbb/detail/CallSkeleton.h"

namespace KorvaneTbb {

struct SinkShape : ShapeDefaults {
    using input = msg_t;
    struct made {};
    static constexpr const char* false_line = "TbbFlow: sink node return false ignored\n";
    static seqno_t seqno_of(const msg_t& in) { return in.first; }

    bool call(const msg_t& in, made&) const { return node->consume(in.second); }
    void settle(Ledger& ledger, const msg_t&, const made&) const { ledger.settle(0, nullptr, 0); }
    tbb::flow::continue_msg emit(seqno_t, made&) const { return {}; }

    std::shared_ptr<Korvane::ISinkNodeBase> node;
};

class SinkNodeWrapper : public CallingWrapper {
  public:
    SinkNodeWrapper(tbb::flow::graph& graph, INode::pointer kvnode)
    {
        set_node(kvnode);
        if (auto node = category_cast<Korvane::ISinkNodeBase>(kvnode)) {
            const Call<SinkShape> call({{}, std::move(node)}, m_core);
            m_receiver_ports = {add_node<sink_node>(graph, 1, [call](const msg_t& in) { return call(0, in); })};
        }
    }
};

}  // namespace KorvaneTbb

#endif
