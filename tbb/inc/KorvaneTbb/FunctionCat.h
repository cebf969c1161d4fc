// Function wrapper: a serial function_node that calls the host node and
// numbers each result, then a sequencer that releases the results in number
// order. Successors attach behind the sequencer.
#ifndef KORVANETBB_FUNCTIONCAT_H
#define KORVANETBB_FUNCTIONCAT_H

#include "KorvaneIface/IFunctionNode.h"
#include "KorvaneTbb/NodeWrapper.h"

namespace KorvaneTbb {

class FunctionBody {
  public:
    FunctionBody(std::shared_ptr<Korvane::IFunctionNodeBase> node, NodeInfo& info, Ledger& ledger)
      : m_kvnode(std::move(node)), m_info(info), m_ledger(ledger)
    {
    }

    // Every input makes one output, numbered afresh, even when the call fails.
    msg_t operator()(const msg_t& in)
    {
        kvt_t out;
        if (!timed_call(m_info, [&] { return m_kvnode->process(in.second, out); })) {
            report("TbbFlow: function node return false ignored\n");
        }
        m_ledger.relay(0);
        return {m_seqno++, std::move(out)};
    }

  private:
    std::shared_ptr<Korvane::IFunctionNodeBase> m_kvnode;
    NodeInfo& m_info;
    Ledger& m_ledger;
    seqno_t m_seqno{0};
};

class FunctionWrapper : public NodeWrapper {
  public:
    using func_node = tbb::flow::function_node<msg_t, msg_t, tbb::flow::queueing>;

    FunctionWrapper(tbb::flow::graph& graph, INode::pointer kvnode)
    {
        m_info.set(kvnode);
        if (auto node = category_cast<Korvane::IFunctionNodeBase>(kvnode)) {
            m_fn = add_node<func_node>(graph, 1, FunctionBody(std::move(node), m_info, m_ledger));
            m_sn = add_sequencer(graph);
            tbb::flow::make_edge(*m_fn, *m_sn);
        }
    }

    receiver_port_vector receiver_ports() override
    {
        return m_fn ? receiver_port_vector{m_fn} : receiver_port_vector{};
    }

    sender_port_vector sender_ports() override { return m_sn ? sender_port_vector{m_sn} : sender_port_vector{}; }

  private:
    func_node* m_fn{nullptr};
    seq_node* m_sn{nullptr};
};

}  // namespace KorvaneTbb

#endif
