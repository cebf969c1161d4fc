// Sink wrapper: one serial, queueing function_node that hands each payload
// to the host node and emits nothing. Serial, so it may end a fused chain
// (InlineStage.h): its one tail then calls its stage, and its node gets nothing.
#ifndef KORVANETBB_SINKCAT_H
#define KORVANETBB_SINKCAT_H

#include "KorvaneIface/ISinkNode.h"
// The internal headers check that they come through a public one.
#define KORVANETBB_PUBLIC_HEADERS
#include "KorvaneTbb/detail/CallSkeleton.h"
#include "KorvaneTbb/detail/InlineStage.h"

namespace KorvaneTbb {

struct SinkShape : detail::ShapeDefaults {
    using input = msg_t;
    struct made {};
    static constexpr const char* false_line = "TbbFlow: sink node return false ignored\n";
    static seqno_t seqno_of(const msg_t& in) { return in.first; }

    bool call(const msg_t& in, made&) const { return node->consume(in.second); }
    void settle(detail::Ledger& ledger, const msg_t&, const made&) const { ledger.settle(0, nullptr, 0); }
    tbb::flow::continue_msg emit(seqno_t, made&) const { return {}; }

    std::shared_ptr<Korvane::ISinkNodeBase> node;
};

class SinkStage final : public detail::InlineStage {
  public:
    explicit SinkStage(detail::Call<SinkShape> call) : m_call(std::move(call)) {}
    void take(const msg_t& in) override { m_call(0, in); }

  private:
    detail::Call<SinkShape> m_call;
};

class SinkNodeWrapper : public detail::CallingWrapper, public detail::Fusable {
  public:
    SinkNodeWrapper(tbb::flow::graph& graph, INode::pointer kvnode)
    {
        set_node(kvnode);
        if (auto node = category_cast<Korvane::ISinkNodeBase>(kvnode)) {
            m_stage = std::make_unique<SinkStage>(detail::Call<SinkShape>({{}, std::move(node)}, m_core));
            set_receivers({add_node<sink_node>(graph, 1, [stage = m_stage.get()](const msg_t& in) {
                stage->take(in);
                return tbb::flow::continue_msg{};
            })});
        }
    }

    detail::Fusable* fusable() override { return this; }
    detail::InlineStage* inline_stage() override { return m_stage.get(); }
    bool hand_on_to(detail::InlineStage*) override { return false; }

  private:
    std::unique_ptr<SinkStage> m_stage;
};

}  // namespace KorvaneTbb

#endif
