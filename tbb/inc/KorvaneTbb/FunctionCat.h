// Function wrapper: a function_node that calls the host node and numbers each
// result, then a sequencer that releases the results in number order.
// Successors attach behind the sequencer. A node whose parallel_calls()
// allows it is called several times at once, and its results are numbered by
// the arrival of their inputs (ParallelCalls.h), so they leave in that order.
#ifndef KORVANETBB_FUNCTIONCAT_H
#define KORVANETBB_FUNCTIONCAT_H

#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneTbb/ParallelCalls.h"

namespace KorvaneTbb {

class FunctionBody {
  public:
    FunctionBody(std::shared_ptr<Korvane::IFunctionNodeBase> node, CallTimer timer)
      : m_kvnode(std::move(node)), m_timer(timer)
    {
    }

    // Every input makes one output, with the call's number, even when the call fails.
    msg_t operator()(seqno_t seqno, const msg_t& in) const
    {
        kvt_t out;
        if (!m_timer(in.first, [&] { return m_kvnode->process(in.second, out); })) {
            report("TbbFlow: function node return false ignored\n");
        }
        return {seqno, std::move(out)};
    }

  private:
    std::shared_ptr<Korvane::IFunctionNodeBase> m_kvnode;
    CallTimer m_timer;
};

class FunctionWrapper : public CallingWrapper {
  public:
    FunctionWrapper(tbb::flow::graph& graph, INode::pointer kvnode)
    {
        m_info.set(kvnode);
        if (auto node = category_cast<Korvane::IFunctionNodeBase>(kvnode)) {
            const std::size_t limit = call_limit(node->parallel_calls());
            const auto calls = add_calls<msg_t>(graph, limit, FunctionBody(std::move(node), timer(limit)));
            seq_node* seq = add_sequencer(graph);
            tbb::flow::make_edge(*calls.output, *seq);
            m_receiver_ports = {calls.input};
            m_sender_ports = {seq};
        }
    }
};

}  // namespace KorvaneTbb

#endif
