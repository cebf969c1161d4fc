// Source wrapper: one input_node that pulls payloads from the host node and
// numbers them 0, 1, 2, ... It stays idle until `initialize` activates it,
// after every edge is made, and stops when `produce` returns false. Under an
// in-flight budget it also stops while its gate has no room, without asking
// the host node, and the gate activates it again (SourceGate.h).
//
// Its false is the end of its stream, not a failure, so it writes no line;
// the call is timed and settled through the same core as every other.
#ifndef KORVANETBB_SOURCECAT_H
#define KORVANETBB_SOURCECAT_H

#include "KorvaneIface/ISourceNode.h"
#include "KorvaneTbb/detail/CallSkeleton.h"

namespace KorvaneTbb {

class SourceBody {
  public:
    SourceBody(std::shared_ptr<Korvane::ISourceNodeBase> node, CallCore& core, SourceGate& gate)
      : m_kvnode(std::move(node)), m_core(&core), m_gate(&gate)
    {}

    msg_t operator()(tbb::flow_control& fc)
    {
        AllocationGuard::check();
        if (!m_done && !m_gate->room()) {
            fc.stop();
            return {};
        }
        kvt_t out;
        // A finished stream stays finished: a later run activates the
        // input_node again, but the host node is not asked again.
        if (m_done || !(*m_core)(m_numbers.next(), nullptr, [&] { return m_kvnode->produce(out); })) {
            m_done = true;
            fc.stop();
            return {};
        }
        m_core->ledger().settle(Ledger::no_input, Ledger::one_each, 1);
        return {m_numbers.take(), std::move(out)};
    }

  private:
    std::shared_ptr<Korvane::ISourceNodeBase> m_kvnode;
    CallCore* m_core;
    SourceGate* m_gate;
    StreamNumbers m_numbers;
    bool m_done{false};
};

class SourceNodeWrapper : public CallingWrapper {
  public:
    SourceNodeWrapper(tbb::flow::graph& graph, INode::pointer kvnode) : m_gate([this] { m_tbbnode->activate(); })
    {
        set_node(kvnode);
        if (auto node = category_cast<Korvane::ISourceNodeBase>(kvnode)) {
            m_tbbnode = add_node<src_node>(graph, SourceBody(std::move(node), m_core, m_gate));
            m_sender_ports = {m_tbbnode};
        }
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
