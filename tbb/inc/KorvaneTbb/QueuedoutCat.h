// Queued-output wrapper: a multifunction_node that calls the host node and
// puts each payload of the returned queue out as its own numbered message.
// A node of `concurrency` 1 gets the serial form of the call skeleton
// (CallSkeleton.h), which numbers and puts out its messages itself, with no
// sequencer.
//
// Otherwise it runs its node as often at once as the node's `concurrency`
// allows. Overlapping calls then share their numbering and their statistics:
// numbers are drawn from one atomic counter, one block per call so that each
// call's outputs stay contiguous, and each call keeps its own start time
// (CallSkeleton.h). The calls' outputs leave in the order the calls finish,
// through a sequencer that releases them in number order.
//
// An IOrderedOutput node that is `ordered()` keeps the order of its inputs: its
// calls run in a stage that numbers them by the arrival of their inputs
// (ParallelCalls.h), each call's queue leaves as one batch with that number,
// a sequencer puts the batches in order, and a serial step numbers their
// payloads one by one as they come.
#ifndef KORVANETBB_QUEUEDOUTCAT_H
#define KORVANETBB_QUEUEDOUTCAT_H

#include "KorvaneIface/IQueuedoutNode.h"
// The internal headers check that they come through a public one.
#define KORVANETBB_PUBLIC_HEADERS
#include "KorvaneTbb/detail/ParallelCalls.h"

#include <deque>
#include <mutex>
#include <optional>
#include <typeinfo>

namespace KorvaneTbb {

using queuedany = Korvane::IQueuedoutNodeBase::queuedany;

// The outputs of one call, numbered as a whole by its input's arrival in the
// ordered form. Shared, not copied, by the nodes it passes; only the last
// step reads it.
using batch_t = std::pair<seqno_t, std::shared_ptr<queuedany>>;

// False drops the call's outputs. They are charged to the budget before
// they go: a successor may consume them at once. The ordered form makes a
// batch of them, the other hands the queue to its body as it is.
template <bool Batches>
struct QueuedoutShape {
    using input = msg_t;
    using made = queuedany;
    static constexpr const char* false_line = "TbbFlow: queuedout node return false ignored\n";
    static seqno_t seqno_of(const msg_t& in) { return in.first; }

    bool call(const msg_t& in, queuedany& outq) const { return node->process(in.second, outq); }
    void failed(queuedany& outq) const { outq.clear(); }
    void settle(detail::Ledger& ledger, const msg_t&, const queuedany& outq) const
    {
        const std::size_t made = outq.size();
        ledger.settle(0, &made, 1);
    }
    template <class Put>
    void put(queuedany& outq, Put& put) const
    {
        for (auto& payload : outq) {
            put(0, std::move(payload));
        }
    }
    auto emit(seqno_t seqno, queuedany& outq) const
    {
        if constexpr (Batches) {
            return batch_t{seqno, std::make_shared<queuedany>(std::move(outq))};
        }
        else {
            return queuedany(std::move(outq));
        }
    }

    std::shared_ptr<Korvane::IQueuedoutNodeBase> node;
};

// The serial form keeps the queue its node fills between calls, emptied: a
// libstdc++ deque allocates twice as it is made, even if it stays empty.
// What the call made is `made`, pointing at that queue.
struct KeptQueueShape : QueuedoutShape<false> {
    using made = queuedany*;

    bool call(const msg_t& in, made& outq)
    {
        // Empty already, unless the last call threw.
        kept.clear();
        outq = &kept;
        return QueuedoutShape::call(in, kept);
    }
    void failed(made& outq) const { outq->clear(); }
    void settle(detail::Ledger& ledger, const msg_t& in, const made& outq) const
    {
        QueuedoutShape::settle(ledger, in, *outq);
    }
    template <class Put>
    void put(made& outq, Put& put) const
    {
        QueuedoutShape::put(*outq, put);
        outq->clear();
    }

    queuedany kept;
};

// What a budget does to a queued-output node: one call can make far more
// messages than the budget, so the node starts no call while its sources'
// room is gone, counting its own waiting inputs as room (SourceGate.h). The
// inputs that come meanwhile wait here, in order, and the gate's resume puts
// a mark into the node, whose body then calls them until the room is gone
// again. In flight there are then at most the budget and the outputs of the
// calls the node allows at once, besides the inputs.
class QueuedoutHold : public detail::HeldNode {
  public:
    explicit QueuedoutHold(const NodeInfo& info, const detail::Ledger& ledger) : m_info(info), m_ledger(ledger) {}

    void set_node(receiver_type& node) { m_node = &node; }

    bool budgeted() const { return m_ledger.budgeted(); }
    static bool is_resume(const msg_t& in) { return in.second.type() == typeid(Resume); }

    // Keeps `in` for later, behind the inputs that wait, when any wait or
    // the node is held now; false: call it.
    bool defer(const msg_t& in)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_waiting.empty() && !held()) {
            return false;
        }
        m_waiting.push_back(in);
        return true;
    }
    // The next waiting input to call, unless none waits or the node is held.
    std::optional<msg_t> next()
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_waiting.empty() || held()) {
            return std::nullopt;
        }
        msg_t in = std::move(m_waiting.front());
        m_waiting.pop_front();
        return in;
    }

    long waiting() const override
    {
        const detail::CallWatch* watch = m_info.watch();
        return watch ? static_cast<long>(watch->waiting()) : 0;
    }
    void resume() override { m_node->try_put(msg_t{0, kvt_t(Resume{})}); }

  private:
    struct Resume {};

    // Held at a full gate, which resumes it.
    bool held()
    {
        detail::SourceGate* gate = m_ledger.full_gate(*this);
        return gate && gate->hold(this);
    }

    const NodeInfo& m_info;
    const detail::Ledger& m_ledger;
    receiver_type* m_node{nullptr};
    std::mutex m_lock;
    std::deque<msg_t> m_waiting;
};

using queuedout_mfunc = tbb::flow::multifunction_node<msg_t, std::tuple<msg_t>, tbb::flow::queueing>;

// A queued-output body with the hold: without a budget, `Body` as it is.
template <class Body>
class HeldBody {
  public:
    using mfunc_node = queuedout_mfunc;
    using parks_type = std::array<Park*, 1>;

    // The serial form, as add_serial makes it.
    HeldBody(detail::Call<KeptQueueShape> call, const parks_type& parks, QueuedoutHold& hold)
      : m_body(std::move(call), parks), m_hold(&hold)
    {}
    HeldBody(Body body, QueuedoutHold& hold) : m_body(std::move(body)), m_hold(&hold) {}

    void operator()(const msg_t& in, queuedout_mfunc::output_ports_type& out)
    {
        if (!m_hold->budgeted()) {
            m_body(in, out);
        }
        else if (QueuedoutHold::is_resume(in)) {
            while (const auto next = m_hold->next()) {
                m_body(*next, out);
            }
        }
        else if (!m_hold->defer(in)) {
            m_body(in, out);
        }
    }

  private:
    Body m_body;
    QueuedoutHold* m_hold;
};

// Put each payload out with the next numbers of `numbers`. A refused put
// loses only that message.
template <class Numbers, class Port>
void put_numbered(Numbers& numbers, queuedany& outq, Port& port, const INode& node)
{
    seqno_t seqno = numbers.take(outq.size());
    for (auto& payload : outq) {
        if (!port.try_put(msg_t{seqno++, std::move(payload)})) {
            report("TbbFlow: unaccepted try_put " + node.type_name() + "\n");
        }
    }
}

// The unordered form's body, for calls that overlap: the call, then its
// outputs numbered in one block.
class QueuedoutBody {
  public:
    explicit QueuedoutBody(detail::Call<QueuedoutShape<false>> call, std::shared_ptr<Korvane::IQueuedoutNodeBase> node)
      : m_call(std::move(call)), m_kvnode(std::move(node)), m_numbers(std::make_shared<detail::SharedNumbers>())
    {}

    void operator()(const msg_t& in, queuedout_mfunc::output_ports_type& out)
    {
        queuedany outq = m_call(0, in);
        put_numbered(*m_numbers, outq, std::get<0>(out), *m_kvnode);
    }

  private:
    detail::Call<QueuedoutShape<false>> m_call;
    std::shared_ptr<Korvane::IQueuedoutNodeBase> m_kvnode;
    // Shared by the copies oneTBB makes of the body.
    std::shared_ptr<detail::SharedNumbers> m_numbers;
};

// The serial step behind the batches' sequencer: it numbers their payloads.
class BatchNumbering {
  public:
    using mfunc_node = tbb::flow::multifunction_node<batch_t, std::tuple<msg_t>, tbb::flow::queueing>;

    explicit BatchNumbering(std::shared_ptr<Korvane::IQueuedoutNodeBase> node) : m_kvnode(std::move(node)) {}

    void operator()(const batch_t& batch, mfunc_node::output_ports_type& out)
    {
        put_numbered(m_numbers, *batch.second, std::get<0>(out), *m_kvnode);
    }

  private:
    std::shared_ptr<Korvane::IQueuedoutNodeBase> m_kvnode;
    detail::StreamNumbers m_numbers;
};

class QueuedoutWrapper : public detail::StagedWrapper {
  public:
    QueuedoutWrapper(tbb::flow::graph& graph, INode::pointer kvnode)
    {
        set_node(kvnode);
        const std::size_t limit = detail::call_limit(*kvnode, kvnode->concurrency());
        auto node = category_cast<Korvane::IQueuedoutNodeBase>(kvnode);
        if (!node) {
            return;
        }
        if (limit == 1) {
            auto* fn = add_serial<HeldBody<detail::SerialBody<KeptQueueShape, 1>>>(
                graph, detail::Call<KeptQueueShape>({{node}, {}}, m_core), m_hold);
            m_hold.set_node(*fn);
            set_receivers({fn});
            return;
        }
        seq_node* seq = add_sequencer(graph);
        set_senders({seq});
        if (detail::keeps_order(*node)) {
            build_ordered(graph, std::move(node), limit, *seq);
            return;
        }
        m_core.allow_overlap();
        const detail::Call<QueuedoutShape<false>> call({node}, m_core);
        auto* fn = add_node<queuedout_mfunc>(graph, limit,
                                             HeldBody<QueuedoutBody>(QueuedoutBody(call, std::move(node)), m_hold));
        m_hold.set_node(*fn);
        tbb::flow::make_edge(tbb::flow::output_port<0>(*fn), *seq);
        set_receivers({fn});
    }

  private:
    QueuedoutHold m_hold{m_info, m_core.ledger()};

    // calls -> sequencer of batches -> serial numbering -> `seq`.
    void build_ordered(tbb::flow::graph& graph, std::shared_ptr<Korvane::IQueuedoutNodeBase> node, std::size_t limit,
                       seq_node& seq)
    {
        auto* calls = add_calls<msg_t>(graph, limit, detail::Call<QueuedoutShape<true>>({node}, m_core));
        auto* batches = add_node<tbb::flow::sequencer_node<batch_t>>(graph, [](const batch_t& b) { return b.first; });
        auto* numbering =
            add_node<BatchNumbering::mfunc_node>(graph, tbb::flow::serial, BatchNumbering(std::move(node)));
        tbb::flow::make_edge(*calls, *batches);
        tbb::flow::make_edge(*batches, *numbering);
        tbb::flow::make_edge(tbb::flow::output_port<0>(*numbering), seq);
        set_receivers({calls});
    }
};

}  // namespace KorvaneTbb

#endif
