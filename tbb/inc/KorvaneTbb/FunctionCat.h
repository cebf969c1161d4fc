// Function wrapper. A node called one call at a time gets a serial
// multifunction_node that calls it, numbers each result and puts it out
// itself: the node starts its next call only after the body has returned, so
// the results leave in number order with no sequencer behind them. (A serial
// function_node would not do: it releases its next input before it puts out
// the result, so two results can overtake each other.) A result that no head
// takes, on a port without edges, is parked in a buffer of the wrapper.
//
// A node whose parallel_calls() allows several calls at once is called side
// by side, its results numbered by the arrival of their inputs
// (ParallelCalls.h), and a sequencer puts them back in that order.
#ifndef KORVANETBB_FUNCTIONCAT_H
#define KORVANETBB_FUNCTIONCAT_H

#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneTbb/ParallelCalls.h"

namespace KorvaneTbb {

class FunctionBody {
  public:
    FunctionBody(std::shared_ptr<Korvane::IFunctionNodeBase> node, CallTimer timer, Ledger& ledger)
      : m_kvnode(std::move(node)), m_timer(timer), m_ledger(&ledger)
    {
    }

    // Every input makes one output, with the call's number, even when the call fails.
    msg_t operator()(seqno_t seqno, const msg_t& in) const
    {
        kvt_t out;
        if (!m_timer(in.first, [&] { return m_kvnode->process(in.second, out); })) {
            report("TbbFlow: function node return false ignored\n");
        }
        m_ledger->relay(0);
        return {seqno, std::move(out)};
    }

  private:
    std::shared_ptr<Korvane::IFunctionNodeBase> m_kvnode;
    CallTimer m_timer;
    Ledger* m_ledger;
};

// The serial form's body: one call, then its result out, or parked.
class SerialFunctionBody {
  public:
    using mfunc_node = tbb::flow::multifunction_node<msg_t, std::tuple<msg_t>, tbb::flow::queueing>;

    SerialFunctionBody(FunctionBody body, park_node& parked) : m_body(std::move(body)), m_parked(&parked) {}

    void operator()(const msg_t& in, mfunc_node::output_ports_type& out)
    {
        const msg_t result = m_body(m_seqno, in);
        // Counted after the call: a call that throws uses no number.
        ++m_seqno;
        if (!std::get<0>(out).try_put(result)) {
            m_parked->try_put(result);
        }
    }

  private:
    FunctionBody m_body;
    park_node* m_parked;
    seqno_t m_seqno{0};
};

class FunctionWrapper : public CallingWrapper {
  public:
    FunctionWrapper(tbb::flow::graph& graph, INode::pointer kvnode)
    {
        m_info.set(kvnode);
        auto node = category_cast<Korvane::IFunctionNodeBase>(kvnode);
        if (!node) {
            return;
        }
        const std::size_t limit = call_limit(*node);
        FunctionBody body(std::move(node), timer(limit), m_ledger);
        if (limit == 1) {
            m_parked = add_node<park_node>(graph);
            auto* fn = add_node<SerialFunctionBody::mfunc_node>(graph, tbb::flow::serial,
                                                                SerialFunctionBody(std::move(body), *m_parked));
            m_receiver_ports = {fn};
            m_sender_ports = {&tbb::flow::output_port<0>(*fn)};
            return;
        }
        const auto calls = add_calls<msg_t>(graph, limit, std::move(body));
        seq_node* seq = add_sequencer(graph);
        tbb::flow::make_edge(*calls.output, *seq);
        m_receiver_ports = {calls.input};
        m_sender_ports = {seq};
    }

    // The serial form's one output per call, less what it parked.
    std::size_t released(std::size_t port) override
    {
        return m_parked ? m_info.calls() - m_parked->held() : CallingWrapper::released(port);
    }

    std::size_t held(std::size_t port) override { return m_parked ? m_parked->held() : CallingWrapper::held(port); }

    sender_type* parked(std::size_t) override { return m_parked; }

  private:
    park_node* m_parked{nullptr};
};

}  // namespace KorvaneTbb

#endif
