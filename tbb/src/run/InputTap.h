// A receiver at the head end of one edge that counts what arrives by it and
// passes it on to the wrapper's input port untouched. The edge ends at the
// tap (each edge has its own, so that what an output port let go can be told
// from what reached each head), and
// the tap hands every message to the port within the same call, returning
// the port's own task: the scheduling is the port's, and the only cost is one
// virtual call and one atomic per message. On a fused edge its tail calls
// the tap's `take` in place of a put, and the tap calls the head's stage in
// the same thread: the edge's counts stay what they would have been.
#ifndef KORVANETBB_INPUTTAP_H
#define KORVANETBB_INPUTTAP_H

#include "KorvaneTbb/NodeWrapper.h"
#include "KorvaneTbb/detail/InlineStage.h"

#include <type_traits>

namespace KorvaneTbb {

// The engine's own code uses its internals unqualified.
using namespace detail;

// The task type that a put returns, read off the receiver's own put: oneTBB
// keeps it in a detail namespace, d1 before 2022.0 and d2 since.
template <class Task, class Receiver>
Task* task_of(Task* (Receiver::*)(const msg_t&));

// The port's hooks are protected: named through a class derived from the
// receiver that does not override them, they dispatch to the port's own.
struct ReceiverHooks : receiver_type {
    using task_type = std::remove_pointer_t<decltype(task_of(&ReceiverHooks::try_put_task))>;
    static constexpr auto put()
    {
        return static_cast<task_type* (receiver_type::*)(const msg_t&)>(&ReceiverHooks::try_put_task);
    }
#if __TBB_PREVIEW_FLOW_GRAPH_TRY_PUT_AND_WAIT
    // oneTBB 2022's try_put_and_wait preview adds a put that carries the waiter.
    using metainfo_type = tbb::detail::d2::message_metainfo;
    static constexpr auto put_with_info()
    {
        return static_cast<task_type* (receiver_type::*)(const msg_t&, const metainfo_type&)>(
            &ReceiverHooks::try_put_task);
    }
#endif
    static constexpr auto priority_of() { return &ReceiverHooks::priority; }
    static constexpr auto add() { return &ReceiverHooks::register_predecessor; }
    static constexpr auto remove() { return &ReceiverHooks::remove_predecessor; }
};

class InputTap : public receiver_type, public InlineStage {
  public:
    InputTap(tbb::flow::graph& graph, receiver_type& port, CallWatch& watch)
      : m_graph(graph), m_port(&port), m_watch(watch)
    {}

    // Hand what arrives to `port` instead; only while the graph is idle.
    void retarget(receiver_type& port) { m_port = &port; }

  protected:
    using task_type = ReceiverHooks::task_type;

    task_type* try_put_task(const msg_t& msg) override { return counted(ReceiverHooks::put(), msg); }
#if __TBB_PREVIEW_FLOW_GRAPH_TRY_PUT_AND_WAIT
    task_type* try_put_task(const msg_t& msg, const ReceiverHooks::metainfo_type& info) override
    {
        return counted(ReceiverHooks::put_with_info(), msg, info);
    }
#endif

    tbb::flow::graph& graph_reference() const override { return m_graph; }

    tbb::flow::node_priority_t priority() const override { return (m_port->*ReceiverHooks::priority_of())(); }

    bool register_predecessor(sender_type& s) override { return (m_port->*ReceiverHooks::add())(s); }

    bool remove_predecessor(sender_type& s) override { return (m_port->*ReceiverHooks::remove())(s); }

  public:
    // Messages the port took by this edge; read once the graph is idle.
    std::size_t arrived() const { return m_arrived.load(std::memory_order_relaxed); }

    // Fused: the edge's tail calls `take`, which calls `head`; null: not
    // fused. Set while the graph is idle.
    void fuse(InlineStage* head) { m_head = head; }
    InlineStage* fused() const { return m_head; }

    void take(const msg_t& msg) override
    {
        m_watch.arrived_inline();
        add_arrived();
        m_head->take(msg);
    }

  private:
    template <class Put, class... Args>
    task_type* counted(Put put, const msg_t& msg, const Args&... args)
    {
        // Counted before the port sees it, so no call can take it first.
        m_watch.arrived();
        task_type* task = (m_port->*put)(msg, args...);
        if (task) {
            add_arrived();
        }
        else {
            m_watch.refused();
        }
        return task;
    }

    // Not an atomic addition: a tapped edge starts at one sender port (a
    // sequencer's or a buffer's forwarder, a serial body, a source's puller,
    // a broadcast fed by one of those), whose puts oneTBB makes one at a time.
    void add_arrived() { m_arrived.store(m_arrived.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

    std::atomic<std::size_t> m_arrived{0};
    tbb::flow::graph& m_graph;
    receiver_type* m_port;
    CallWatch& m_watch;
    InlineStage* m_head{nullptr};
};

}  // namespace KorvaneTbb

#endif
