// Function wrapper. A node called one call at a time gets the serial form of
// the call skeleton (CallSkeleton.h): a serial multifunction_node that calls
// it, numbers each result and puts it out itself, with no sequencer behind
// it. (A serial function_node would not do: it releases its next input before
// it puts out the result, so two results can overtake each other.) A result
// that no head takes, on a port without edges, is parked in a buffer of the
// wrapper.
//
// A node whose parallel_calls() allows several calls at once is called side
// by side, its results numbered by the arrival of their inputs
// (ParallelCalls.h), and a sequencer puts them back in that order.
#ifndef KORVANETBB_FUNCTIONCAT_H
#define KORVANETBB_FUNCTIONCAT_H

#include "KorvaneIface/IFunctionNode.h"
// The internal headers check that they come through a public one.
#define KORVANETBB_PUBLIC_HEADERS
#include "KorvaneTbb/detail/ChunkedCalls.h"
#include "KorvaneTbb/detail/InlineStage.h"
#include "KorvaneTbb/detail/ParallelCalls.h"

#include <optional>

namespace KorvaneTbb {

// Every input makes one output, with the call's number, even when the call fails.
struct FunctionShape : detail::OneOutput {
    using input = msg_t;
    static constexpr const char* false_line = "TbbFlow: function node return false ignored\n";
    static seqno_t seqno_of(const msg_t& in) { return in.first; }

    bool call(const msg_t& in, kvt_t& out) const { return node->process(in.second, out); }
    void settle(detail::Ledger& ledger, const msg_t&, const kvt_t&) const
    {
        ledger.settle(0, detail::Ledger::one_each, 1);
    }

    std::shared_ptr<Korvane::IFunctionNodeBase> node;
};

// The serial form's body (SerialBody): one call, then its result out, or
// parked. The wrapper owns it and its node calls it, so that in a fused
// chain the tail before it can call it too (InlineStage.h); its node then
// gets nothing.
class SerialFunctionBody final : public detail::InlineStage {
  public:
    using mfunc_node = detail::SerialBody<FunctionShape, 1>::mfunc_node;

    SerialFunctionBody(detail::Call<FunctionShape> call, Park& parked, const NodeInfo& info)
      : m_body(std::move(call), {&parked}), m_info(info)
    {}

    // The port its results leave by; set once its node exists.
    void put_out_by(mfunc_node& fn) { m_port = &tbb::flow::output_port<0>(fn); }
    void hand_on_to(detail::InlineStage* next) { m_next = next; }

    void take(const msg_t& in) override
    {
        m_body.each(in, [this](std::size_t, const msg_t& result) {
            if (m_next) {
                m_info.hand_on();
                m_next->take(result);
                return true;
            }
            return m_port->try_put(result);
        });
    }

  private:
    detail::SerialBody<FunctionShape, 1> m_body;
    const NodeInfo& m_info;
    std::tuple_element_t<0, mfunc_node::output_ports_type>* m_port{nullptr};
    detail::InlineStage* m_next{nullptr};
};

class FunctionWrapper : public detail::StagedWrapper, public detail::Fusable {
  public:
    FunctionWrapper(tbb::flow::graph& graph, INode::pointer kvnode)
    {
        set_node(kvnode);
        auto node = category_cast<Korvane::IFunctionNodeBase>(kvnode);
        if (!node) {
            return;
        }
        const std::size_t limit = detail::call_limit(*node);
        detail::Call<FunctionShape> call({{}, std::move(node)}, m_core);
        if (limit == 1) {
            add_parks(1);
            m_serial.emplace(std::move(call), park(0), m_info);
            auto* fn = &m_serial_node.emplace(
                graph, tbb::flow::serial,
                [body = &*m_serial](const msg_t& in, SerialFunctionBody::mfunc_node::output_ports_type&) {
                    body->take(in);
                });
            m_serial->put_out_by(*fn);
            ends_through<msg_t>(*fn);
            set_receivers({fn});
            set_senders({&tbb::flow::output_port<0>(*fn)});
            return;
        }
        detail::Call<FunctionShape> chunked = call;
        auto* calls = add_calls<msg_t>(graph, limit, std::move(call));
        seq_node* seq = add_sequencer(graph);
        tbb::flow::make_edge(*calls, *seq);
        m_chunked =
            std::make_unique<detail::ChunkedCalls<detail::Call<FunctionShape>>>(graph, limit, std::move(chunked), *seq);
        set_receivers({calls});
        set_senders({seq});
    }

    detail::Fusable* fusable() override { return this; }
    detail::InlineStage* inline_stage() override { return m_serial ? &*m_serial : nullptr; }
    detail::InlineStage* chunked_stage() override { return m_chunked.get(); }
    bool hand_on_to(detail::InlineStage* next) override
    {
        if (m_serial) {
            m_serial->hand_on_to(next);
        }
        return m_serial.has_value();
    }

  private:
    // The body and the node that calls it, in the wrapper's own memory,
    // which a message touches anyway; empty for a node whose calls may
    // overlap. The node goes first, while its body is still there.
    std::optional<SerialFunctionBody> m_serial;
    std::optional<SerialFunctionBody::mfunc_node> m_serial_node;
    // Null for a node called one call at a time.
    std::unique_ptr<detail::ChunkedCalls<detail::Call<FunctionShape>>> m_chunked;
};

}  // namespace KorvaneTbb

#endif
