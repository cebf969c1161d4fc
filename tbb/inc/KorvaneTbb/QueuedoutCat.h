// Queued-output wrapper: a multifunction_node that calls the host node and
// puts each payload of the returned queue out as its own numbered message,
// then a sequencer that releases them in number order.
//
// It runs its node as often at once as the node's `concurrency` allows.
// Overlapping calls then share their numbering and their statistics: numbers
// are drawn from one atomic counter, one block per call so that each call's
// outputs stay contiguous, and each call keeps its own start time
// (CallTimer). The calls' outputs leave in the order the calls finish.
//
// An IOrderedOutput node that is `ordered()` keeps the order of its inputs: its
// calls run in a stage that numbers them by the arrival of their inputs
// (ParallelCalls.h), each call's queue leaves as one batch with that number,
// a sequencer puts the batches in order, and a serial step numbers their
// payloads one by one as they come.
#ifndef KORVANETBB_QUEUEDOUTCAT_H
#define KORVANETBB_QUEUEDOUTCAT_H

#include "KorvaneIface/IQueuedoutNode.h"
#include "KorvaneTbb/ParallelCalls.h"

#include <atomic>

namespace KorvaneTbb {

using queuedany = Korvane::IQueuedoutNodeBase::queuedany;

// The timed host call; false is reported and the call's outputs dropped. The
// outputs are charged to the budget before they go: a successor may consume
// them at once.
inline bool call_queuedout(Korvane::IQueuedoutNodeBase& node, const CallTimer& timer, Ledger& ledger,
                           const msg_t& in, queuedany& outq)
{
    const bool ok = timer(in.first, [&] { return node.process(in.second, outq); });
    if (!ok) {
        report("TbbFlow: queuedout node return false ignored\n");
        outq.clear();
    }
    const std::size_t made = outq.size();
    ledger.spread(0, &made, 1);
    return ok;
}

// Put each payload out with the next number from `seqno`; returns the number
// after the last. A refused put loses only that message.
template <class Port>
seqno_t put_numbered(seqno_t seqno, queuedany& outq, Port& port, const INode& node)
{
    for (auto& payload : outq) {
        if (!port.try_put(msg_t{seqno++, std::move(payload)})) {
            report("TbbFlow: unaccepted try_put " + node.type_name() + "\n");
        }
    }
    return seqno;
}

class QueuedoutBody {
  public:
    using mfunc_node = tbb::flow::multifunction_node<msg_t, std::tuple<msg_t>, tbb::flow::queueing>;
    using mfunc_port = mfunc_node::output_ports_type;

    QueuedoutBody(std::shared_ptr<Korvane::IQueuedoutNodeBase> node, CallTimer timer, Ledger& ledger)
      : m_kvnode(std::move(node)),
        m_timer(timer),
        m_ledger(&ledger),
        m_seqno(std::make_shared<std::atomic<seqno_t>>(0))
    {
    }

    void operator()(const msg_t& in, mfunc_port& out)
    {
        queuedany outq;
        if (call_queuedout(*m_kvnode, m_timer, *m_ledger, in, outq)) {
            put_numbered(m_seqno->fetch_add(outq.size()), outq, std::get<0>(out), *m_kvnode);
        }
    }

  private:
    std::shared_ptr<Korvane::IQueuedoutNodeBase> m_kvnode;
    CallTimer m_timer;
    Ledger* m_ledger;
    // Shared by the copies oneTBB makes of the body.
    std::shared_ptr<std::atomic<seqno_t>> m_seqno;
};

// The outputs of one ordered call, numbered as a whole by its input's arrival.
// Shared, not copied, by the nodes it passes; only the last step reads it.
using batch_t = std::pair<seqno_t, std::shared_ptr<queuedany>>;

// The call of an ordered node, side by side with others.
class OrderedQueuedoutBody {
  public:
    OrderedQueuedoutBody(std::shared_ptr<Korvane::IQueuedoutNodeBase> node, CallTimer timer, Ledger& ledger)
      : m_kvnode(std::move(node)), m_timer(timer), m_ledger(&ledger)
    {
    }

    batch_t operator()(seqno_t seqno, const msg_t& in) const
    {
        auto outq = std::make_shared<queuedany>();
        call_queuedout(*m_kvnode, m_timer, *m_ledger, in, *outq);
        return {seqno, std::move(outq)};
    }

  private:
    std::shared_ptr<Korvane::IQueuedoutNodeBase> m_kvnode;
    CallTimer m_timer;
    Ledger* m_ledger;
};

// The serial step behind the batches' sequencer: it numbers their payloads.
class BatchNumbering {
  public:
    using mfunc_node = tbb::flow::multifunction_node<batch_t, std::tuple<msg_t>, tbb::flow::queueing>;

    explicit BatchNumbering(std::shared_ptr<Korvane::IQueuedoutNodeBase> node) : m_kvnode(std::move(node)) {}

    void operator()(const batch_t& batch, mfunc_node::output_ports_type& out)
    {
        m_seqno = put_numbered(m_seqno, *batch.second, std::get<0>(out), *m_kvnode);
    }

  private:
    std::shared_ptr<Korvane::IQueuedoutNodeBase> m_kvnode;
    seqno_t m_seqno{0};
};

class QueuedoutWrapper : public CallingWrapper {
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
        seq_node* seq = add_sequencer(graph);
        m_sender_ports = {seq};
        if (concurrency != 1 && keeps_order(*node)) {
            build_ordered(graph, std::move(node), concurrency, *seq);
            return;
        }
        auto* fn = add_node<QueuedoutBody::mfunc_node>(graph, concurrency,
                                                       QueuedoutBody(std::move(node), timer(concurrency), m_ledger));
        tbb::flow::make_edge(tbb::flow::output_port<0>(*fn), *seq);
        m_receiver_ports = {fn};
    }

  private:
    // calls -> sequencer of batches -> serial numbering -> `seq`.
    void build_ordered(tbb::flow::graph& graph, std::shared_ptr<Korvane::IQueuedoutNodeBase> node,
                       std::size_t concurrency, seq_node& seq)
    {
        const auto calls =
            add_calls<msg_t>(graph, concurrency, OrderedQueuedoutBody(node, timer(concurrency), m_ledger));
        auto* batches = add_node<tbb::flow::sequencer_node<batch_t>>(graph, [](const batch_t& b) { return b.first; });
        auto* numbering =
            add_node<BatchNumbering::mfunc_node>(graph, tbb::flow::serial, BatchNumbering(std::move(node)));
        tbb::flow::make_edge(*calls.output, *batches);
        tbb::flow::make_edge(*batches, *numbering);
        tbb::flow::make_edge(tbb::flow::output_port<0>(*numbering), seq);
        m_receiver_ports = {calls.input};
    }
};

}  // namespace KorvaneTbb

#endif
