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
#include "KorvaneTbb/detail/ParallelCalls.h"

namespace KorvaneTbb {

// Every input makes one output, with the call's number, even when the call fails.
struct FunctionShape : OneOutput {
    using input = msg_t;
    static constexpr const char* false_line = "TbbFlow: function node return false ignored\n";
    static seqno_t seqno_of(const msg_t& in) { return in.first; }

    bool call(const msg_t& in, kvt_t& out) const { return node->process(in.second, out); }
    void settle(Ledger& ledger, const msg_t&, const kvt_t&) const { ledger.settle(0, Ledger::one_each, 1); }

    std::shared_ptr<Korvane::IFunctionNodeBase> node;
};

// The serial form's body: one call, then its result out, or parked.
class SerialFunctionBody : public SerialBody<FunctionShape, 1> {
  public:
    using SerialBody::SerialBody;
    SerialFunctionBody(Call<FunctionShape> call, park_node& parked) : SerialBody(std::move(call), {&parked}) {}
};

class FunctionWrapper : public StagedWrapper {
  public:
    FunctionWrapper(tbb::flow::graph& graph, INode::pointer kvnode)
    {
        set_node(kvnode);
        auto node = category_cast<Korvane::IFunctionNodeBase>(kvnode);
        if (!node) {
            return;
        }
        const std::size_t limit = call_limit(*node);
        Call<FunctionShape> call({{}, std::move(node)}, m_core);
        if (limit == 1) {
            m_receiver_ports = {add_serial<SerialFunctionBody>(graph, std::move(call))};
            return;
        }
        const auto calls = add_calls<msg_t>(graph, limit, std::move(call));
        seq_node* seq = add_sequencer(graph);
        tbb::flow::make_edge(*calls.output, *seq);
        m_receiver_ports = {calls.input};
        m_sender_ports = {seq};
    }
};

}  // namespace KorvaneTbb

#endif
