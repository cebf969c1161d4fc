// Source wrapper: one input_node that pulls payloads from the host node and
// numbers them 0, 1, 2, ... It stays idle until `initialize` activates it,
// after every edge is made, and stops when `produce` returns false. Under an
// in-flight budget it also stops while its gate has no room, without asking
// the host node, and the gate activates it again (SourceGate.h).
//
// Its false is the end of its stream, not a failure, so it writes no line;
// the call is timed and settled through the same core as every other.
//
// A source may lead a fused chain (InlineStage.h) that ends in a sink: its
// body then runs each message through the chain itself, so the whole chain
// costs no flow-graph hand-on at all.
#ifndef KORVANETBB_SOURCECAT_H
#define KORVANETBB_SOURCECAT_H

#include "KorvaneIface/ISourceNode.h"
// The internal headers check that they come through a public one.
#define KORVANETBB_PUBLIC_HEADERS
#include "KorvaneTbb/detail/CallSkeleton.h"
#include "KorvaneTbb/detail/InlineStage.h"

#include <oneapi/tbb/task_group.h>

namespace KorvaneTbb {

class SourceBody {
  public:
    SourceBody(std::shared_ptr<Korvane::ISourceNodeBase> node, detail::CallCore& core, detail::SourceGate& gate,
               detail::InlineStage* const& fused, bool& done)
      : m_kvnode(std::move(node)), m_core(&core), m_gate(&gate), m_fused(&fused), m_done(&done)
    {}

    msg_t operator()(tbb::flow_control& fc)
    {
        msg_t msg;
        if (!*m_fused) {
            if (pull(msg)) {
                return msg;
            }
        }
        else {
            // Leading a fused chain that ends in a sink: each message goes
            // all the way before the next is produced, here, until the
            // stream ends, the gate has no room or the run is cancelled.
            while (!tbb::is_current_task_group_canceling() && pull(msg)) {
                m_core->info().hand_on();
                (*m_fused)->take(msg);
            }
        }
        fc.stop();
        return {};
    }

  private:
    // The next message, or false to stop.
    bool pull(msg_t& msg)
    {
        detail::AllocationGuard::check();
        if (!*m_done && !m_gate->room()) {
            return false;
        }
        kvt_t out;
        // A finished stream stays finished: a later run activates the
        // input_node again, but the host node is not asked again.
        if (*m_done || !(*m_core)(m_numbers.next(), nullptr, [&] { return m_kvnode->produce(out); })) {
            *m_done = true;
            return false;
        }
        m_core->ledger().settle(detail::Ledger::no_input, detail::Ledger::one_each, 1);
        msg = {m_numbers.take(), std::move(out)};
        return true;
    }

    std::shared_ptr<Korvane::ISourceNodeBase> m_kvnode;
    detail::CallCore* m_core;
    detail::SourceGate* m_gate;
    // Where the wrapper keeps the fused chain's first stage, or null.
    detail::InlineStage* const* m_fused;
    detail::StreamNumbers m_numbers;
    // The wrapper's: whether the stream ended.
    bool* m_done;
};

class SourceNodeWrapper : public detail::CallingWrapper, public detail::Fusable {
  public:
    SourceNodeWrapper(tbb::flow::graph& graph, INode::pointer kvnode) : m_gate([this] { m_tbbnode->activate(); })
    {
        set_node(kvnode);
        if (auto node = category_cast<Korvane::ISourceNodeBase>(kvnode)) {
            m_tbbnode = add_node<src_node>(graph, SourceBody(std::move(node), m_core, m_gate, m_fused, m_ended));
            set_senders({m_tbbnode});
        }
    }

    void initialize() override
    {
        if (m_tbbnode) {
            m_tbbnode->activate();
        }
    }

    detail::SourceGate* gate() override { return m_tbbnode ? &m_gate : nullptr; }

    detail::Fusable* fusable() override { return this; }
    // Whether its stream has ended; read while the graph is idle.
    bool ended() const { return m_ended; }

    // It leads a chain, but is no stage of one.
    detail::InlineStage* inline_stage() override { return nullptr; }
    bool hand_on_to(detail::InlineStage* next) override
    {
        m_fused = next;
        return m_tbbnode != nullptr;
    }

  private:
    src_node* m_tbbnode{nullptr};
    detail::SourceGate m_gate;
    detail::InlineStage* m_fused{nullptr};
    bool m_ended{false};
};

}  // namespace KorvaneTbb

#endif
