// Source wrapper: one input_node that pulls payloads from the host node and
// numbers them 0, 1, 2, ... It stays idle until `initialize` activates it,
// after every edge is made, and stops when `produce` returns false. Under an
// in-flight budget it also stops while its gate has no room, without asking
// the host node, and the gate activates it again (SourceGate.h).
#ifndef KORVANETBB_SOURCECAT_H
#define KORVANETBB_SOURCECAT_H

#include "KorvaneIface/ISourceNode.h"
#include "KorvaneTbb/NodeWrapper.h"

namespace KorvaneTbb {

class SourceBody {
  public:
    SourceBody(std::shared_ptr<Korvane::ISourceNodeBase> node, NodeInfo& info, SourceGate& gate, Ledger& ledger)
      : m_kvnode(std::move(node)), m_info(info), m_gate(gate), m_ledger(ledger)
    {
    }

    msg_t operator()(tbb::flow_control& fc)
    {
        AllocationGuard::check();
        if (!m_done && !m_gate.room()) {
            fc.stop();
            return {};
        }
        kvt_t out;
        // A finished stream stays finished: a later run activates the
        // input_node again, but the host node is not asked again.
        if (m_done || !timed_call(m_info, m_seqno, [&] { return m_kvnode->produce(out); })) {
            m_done = true;
            fc.stop();
            return {};
        }
        m_ledger.settle(Ledger::no_input, Ledger::one_each, 1);
        return {m_seqno++, std::move(out)};
    }

  private:
    std::shared_ptr<Korvane::ISourceNodeBase> m_kvnode;
    NodeInfo& m_info;
    SourceGate& m_gate;
    Ledger& m_ledger;
    seqno_t m_seqno{0};
    bool m_done{false};
};

class SourceNodeWrapper : public NodeWrapper {
  public:
    SourceNodeWrapper(tbb::flow::graph& graph, INode::pointer kvnode) : m_gate([this] { m_tbbnode->activate(); })
    {
        if (auto node = category_cast<Korvane::ISourceNodeBase>(kvnode)) {
            m_tbbnode = add_node<src_node>(graph, SourceBody(std::move(node), m_info, m_gate, m_ledger));
        }
        m_info.set(std::move(kvnode));
    }

    sender_port_vector sender_ports() override
    {
        return m_tbbnode ? sender_port_vector{m_tbbnode} : sender_port_vector{};
    }

    void initialize() override
    {
        if (m_tbbnode) {
            m_tbbnode->activate();
        }
    }

    SourceGate* gate() override { return m_tbbnode ? &m_gate : nullptr; }

  private:
    src_node* m_tbbnode{nullptr};
    SourceGate m_gate;
};

}  // namespace KorvaneTbb

#endif
