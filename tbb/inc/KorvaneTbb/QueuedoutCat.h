// Queued-output wrapper: a multifunction_node that calls the host node and
// puts each payload of the returned queue out as its own numbered message,
// then a sequencer that releases them in number order.
//
// It is the one wrapper that runs its node as often at once as the node's
// `concurrency` allows. Overlapping calls therefore share their numbering
// and their statistics: numbers are drawn from one atomic counter, one block
// per call so that each call's outputs stay contiguous, and each call keeps
// its own start time and records itself under a lock. A serial node needs
// neither the lock nor per-call start times.
#ifndef KORVANETBB_QUEUEDOUTCAT_H
#define KORVANETBB_QUEUEDOUTCAT_H

#include "KorvaneIface/IQueuedoutNode.h"
#include "KorvaneTbb/PortedWrapper.h"

#include <atomic>
#include <mutex>

namespace KorvaneTbb {

class QueuedoutBody {
  public:
    using mfunc_node = tbb::flow::multifunction_node<msg_t, std::tuple<msg_t>, tbb::flow::queueing>;
    using mfunc_port = mfunc_node::output_ports_type;

    QueuedoutBody(std::shared_ptr<Korvane::IQueuedoutNodeBase> node, NodeInfo& info, Ledger& ledger, bool overlapping)
      : m_kvnode(std::move(node)),
        m_info(info),
        m_ledger(ledger),
        m_seqno(std::make_shared<std::atomic<seqno_t>>(0)),
        m_lock(overlapping ? std::make_shared<std::mutex>() : nullptr)
    {
    }

    void operator()(const msg_t& in, mfunc_port& out)
    {
        Korvane::IQueuedoutNodeBase::queuedany outq;
        if (!timed_process(in.second, outq)) {
            report("TbbFlow: queuedout node return false ignored\n");
            m_ledger.spread(0, nullptr, 0);
            return;
        }
        // Charged before they go: a successor may consume them at once.
        const std::size_t made = outq.size();
        m_ledger.spread(0, &made, 1);
        seqno_t seqno = m_seqno->fetch_add(outq.size());
        for (auto& payload : outq) {
            if (!std::get<0>(out).try_put(msg_t{seqno++, std::move(payload)})) {
                report("TbbFlow: unaccepted try_put " + m_kvnode->type_name() + "\n");
            }
        }
    }

  private:
    bool timed_process(const kvt_t& in, Korvane::IQueuedoutNodeBase::queuedany& outq)
    {
        if (!m_lock) {
            return timed_call(m_info, [&] { return m_kvnode->process(in, outq); });
        }
        const auto began = NodeInfo::clock_t::now();
        const bool ok = [&] {
            const HostCall host;
            return m_kvnode->process(in, outq);
        }();
        std::lock_guard<std::mutex> guard(*m_lock);
        m_info.stop(began);
        return ok;
    }

    std::shared_ptr<Korvane::IQueuedoutNodeBase> m_kvnode;
    NodeInfo& m_info;
    Ledger& m_ledger;
    // Shared by the copies oneTBB makes of the body.
    std::shared_ptr<std::atomic<seqno_t>> m_seqno;
    std::shared_ptr<std::mutex> m_lock;
};

class QueuedoutWrapper : public PortedWrapper {
  public:
    QueuedoutWrapper(tbb::flow::graph& graph, INode::pointer kvnode)
    {
        m_info.set(kvnode);
        // Sign-preserving widening: 0 is oneTBB's unlimited, a negative
        // count becomes a limit too large to matter.
        const auto concurrency = static_cast<std::size_t>(kvnode->concurrency());
        auto node = category_cast<Korvane::IQueuedoutNodeBase>(kvnode);
        if (!node) {
            return;
        }
        auto* fn = add_node<QueuedoutBody::mfunc_node>(
            graph, concurrency, QueuedoutBody(std::move(node), m_info, m_ledger, concurrency != 1));
        seq_node* seq = add_sequencer(graph);
        tbb::flow::make_edge(tbb::flow::output_port<0>(*fn), *seq);
        m_receiver_ports = {fn};
        m_sender_ports = {seq};
    }
};

}  // namespace KorvaneTbb

#endif
