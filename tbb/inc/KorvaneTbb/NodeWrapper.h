// What every wrapper shares: the message on every engine edge, the port
// lists through which a wrapper exposes its flow-graph endpoints, the
// per-wrapper call statistics and ledger, and the helpers that time a host
// call and mark the exception of one that throws. What a body does around
// its node's call is written once, in detail/CallSkeleton.h.
//
// Sequence numbers: every body numbers each of its output streams 0, 1, 2, ...
// without gaps. Where calls may finish out of order (several at once) a
// sequencer_node behind the body releases them in that order, and a missing
// number would stop that sequencer for good; a body called one call at a
// time that puts its results out itself (the serial form of every category,
// the source) needs no sequencer, because its numbers leave in the order it
// draws them.
#ifndef KORVANETBB_NODEWRAPPER_H
#define KORVANETBB_NODEWRAPPER_H

#include "KorvaneIface/INode.h"
// The internal headers check that they come through a public one.
#define KORVANETBB_PUBLIC_HEADERS
#include "KorvaneTbb/detail/AllocationGuard.h"
#include "KorvaneTbb/detail/CallClock.h"
#include "KorvaneTbb/detail/CallWatch.h"
#include "KorvaneTbb/detail/Ledger.h"
#include "KorvaneTbb/detail/NodeFailure.h"
#include "KorvaneTbb/detail/NodeLines.h"
#include "KorvaneUtil/Assertion.h"

#include <oneapi/tbb/flow_graph.h>

#include <boost/any.hpp>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace KorvaneTbb {

using Korvane::INode;

using kvt_t = boost::any;
using seqno_t = std::size_t;
using msg_t = std::pair<seqno_t, kvt_t>;
using msg_vector_t = std::vector<msg_t>;

using sender_type = tbb::flow::sender<msg_t>;
using receiver_type = tbb::flow::receiver<msg_t>;
using sender_port_vector = std::vector<sender_type*>;
using receiver_port_vector = std::vector<receiver_type*>;

using src_node = tbb::flow::input_node<msg_t>;
using sink_node = tbb::flow::function_node<msg_t, tbb::flow::continue_msg, tbb::flow::queueing>;

// A sequencer releases messages in the order of their numbers.
class seq_node : public tbb::flow::sequencer_node<msg_t> {
  public:
    explicit seq_node(tbb::flow::graph& graph)
      : tbb::flow::sequencer_node<msg_t>(graph, [](const msg_t& msg) { return msg.first; })
    {}
};

// Where a serial port keeps what no head takes, as a sequencer would hold it;
// first in, first out, so that heads connected later get it in order. Not a
// flow-graph node: filled by the port's one body while the graph runs, and
// emptied by the run while it is idle, it needs no task, no lock and no
// memory until it holds something.
class Park {
  public:
    void keep(const msg_t& msg) { m_held.push_back(msg); }
    bool empty() const { return m_held.empty(); }

    // What it holds to `to`, oldest first, for as long as `to` takes it.
    void hand_on(receiver_type& to)
    {
        std::size_t taken = 0;
        while (taken < m_held.size() && to.try_put(m_held[taken])) {
            ++taken;
        }
        m_held.erase(m_held.begin(), m_held.begin() + static_cast<std::ptrdiff_t>(taken));
    }

  private:
    std::vector<msg_t> m_held;
};

// `text` with its control characters written as C escapes ("\\n", "\\x1b"):
// a name that a log line shows cannot split it or forge another.
std::string one_line(const std::string& text);

namespace detail {
class Fusable;
// Where a fused stage's call ended, for the call its head makes next on the
// same thread to begin at; 0 when nothing is handed on.
extern thread_local detail::CallClock::ticks handed_start __attribute__((tls_model("initial-exec")));
}  // namespace detail

// Call counts and times of one wrapper's host calls.
class NodeInfo {
  public:
    using duration_t = std::chrono::duration<double>;
    // A cheap monotonic clock (CallClock.h): a wall-clock step during a run
    // must not make a call look negative or huge, and two reads per host call
    // must cost little beside a trivial call.
    using clock_t = detail::CallClock;
    using time_point_t = clock_t::ticks;

    void set(INode::pointer node) { m_inode = std::move(node); }
    const INode::pointer& inode() const { return m_inode; }

    // The node's instance name, or "(unknown)" when it has none: the
    // summary line's.
    std::string instance_name() const;
    // The name reports give it: also the one its factory made a node under
    // that does not hold its name; "(unknown)" when it has neither.
    std::string given_name() const;

    // Inlined into every body: out of line, through the PLT, the call costs
    // as much as the clock read.
    // A call whose start was handed on (hand_on) begins there and reads
    // the clock once, at its end.
    [[gnu::always_inline]] void start()
    {
        const time_point_t handed = detail::handed_start;
        if (handed != 0) {
            detail::handed_start = 0;
            m_clock = handed;
        }
        else {
            m_clock = clock_t::now();
        }
    }
    [[gnu::always_inline]] void stop() { m_last_end = stop(m_clock); }

    // In a fused chain one call's end is the next one's start: the next
    // call on this thread, which must follow at once, begins when the last
    // call timed here ended. Its time then includes the hand-on between the
    // two, a few nanoseconds of the engine's own.
    void hand_on() const { detail::handed_start = m_last_end; }

    // End a call that began at `began`; returns when it ended. Wrappers whose
    // calls overlap keep each call's start themselves and serialise these calls.
    [[gnu::always_inline]] time_point_t stop(time_point_t began)
    {
        const time_point_t ended = clock_t::now();
        const clock_t::ticks d = ended - began;
        m_runtime += d;
        if (d > m_maxrt) {
            m_maxrt = d;
        }
        ++m_calls;
        return ended;
    }

    // As stop, for a wrapper whose calls may overlap, under its lock. A call
    // that began before an earlier-ended one ended ran beside it.
    void stop_overlapping(time_point_t began)
    {
        m_overlapped = m_overlapped || began < m_last_end;
        m_last_end = std::max(m_last_end, stop(began));
    }

    // Whether two calls ever ran at once.
    bool overlapped() const { return m_overlapped; }

    duration_t runtime() const { return clock_t::to_duration(m_runtime); }
    duration_t max_runtime() const { return clock_t::to_duration(m_maxrt); }
    std::size_t calls() const { return m_calls; }

    // What the run watches of the calls (CallWatch.h); null: nothing.
    void set_watch(detail::CallWatch* watch) { m_watch = watch; }
    detail::CallWatch* watch() const { return m_watch; }

  private:
    INode::pointer m_inode;
    // The clock's own ticks: the sum stays exact, and a call's end converts
    // nothing.
    clock_t::ticks m_runtime{0};
    clock_t::ticks m_maxrt{0};
    time_point_t m_clock{0};
    std::size_t m_calls{0};
    detail::CallWatch* m_watch{nullptr};
    time_point_t m_last_end{0};
    bool m_overlapped{false};
};

// The figures of the summary line: total and longest call in whole
// milliseconds (cut towards zero), the mean taken from the cut total.
struct SummaryFigures {
    double total_ms;
    double mean_ms;
    double max_ms;
};
SummaryFigures summary_figures(const NodeInfo& info);

// "Class "instance" calls=5 time=12 mean=2.4 max=4 [ms]", without end of line.
std::ostream& operator<<(std::ostream& os, const NodeInfo& info);

// One host call on message `seqno`. An exception it throws leaves as it
// is, marked with the node and the message (NodeFailure.h). `Overlapping`:
// other calls of the node may run at the same time.
template <bool Overlapping = false, class Call>
bool host_call(const NodeInfo& info, seqno_t seqno, Call&& call)
{
    const detail::HostCall host;
    try {
        detail::CallWatch* watch = info.watch();
        return watch ? watch->watched<NodeInfo::clock_t, Overlapping>(seqno, call) : call();
    }
    catch (...) {
        detail::mark_failure(*info.inode(), seqno);
        throw;
    }
}

// Time one host call on message `seqno`. A call that throws is neither
// counted nor timed.
template <class Call>
bool timed_call(NodeInfo& info, seqno_t seqno, Call&& call)
{
    info.start();
    const bool ok = host_call(info, seqno, std::forward<Call>(call));
    info.stop();
    return ok;
}

// Write one fixed line to standard error, in one piece.
void report(const std::string& line);

// The host node as the interface of its category. An empty result is
// reported through the assertion hook; the wrapper then builds nothing.
template <class IBase>
std::shared_ptr<IBase> category_cast(const INode::pointer& node)
{
    auto m_kvnode = std::dynamic_pointer_cast<IBase>(node);
    BOOST_ASSERT(m_kvnode);
    return m_kvnode;
}

// Base of all wrappers. A wrapper owns the flow-graph nodes it makes; they
// are deleted with it, which the data-flow graph arranges to happen while the
// flow graph is idle and still alive.
class NodeWrapper {
  public:
    virtual ~NodeWrapper() = default;

    // Endpoint i is port i of the host node; a side without ports is empty.
    virtual sender_port_vector sender_ports() { return {}; }
    virtual receiver_port_vector receiver_ports() { return {}; }
    // How many there are, without a copy of the lists: the topology asks
    // for every node.
    virtual std::size_t sender_count() { return sender_ports().size(); }
    virtual std::size_t receiver_count() { return receiver_ports().size(); }
    // Endpoint `port`, below its side's count, without a copy of the list:
    // connect asks for one on each side of every edge.
    virtual sender_type* sender_port(std::size_t port) { return sender_ports()[port]; }
    virtual receiver_type* receiver_port(std::size_t port) { return receiver_ports()[port]; }

    // Called once by the run before it waits; only sources act on it.
    virtual void initialize() {}

    // Its part in fused chains (InlineStage.h), or null: asked for every edge
    // before every run, where a cross cast would cost more than the rest.
    virtual detail::Fusable* fusable() { return nullptr; }

    // Where output port `port` parks the results no head took, or null: the
    // engine's next run hands them to the heads connected since, before any
    // new one. A wrapper with parks has one for each port from 0 on. A host
    // that joins wrappers with make_edge hands them on itself (WrapperFactory.h).
    virtual Park* parked(std::size_t /*port*/) { return nullptr; }

    const NodeInfo& info() const { return m_info; }
    void set_watch(detail::CallWatch* watch) { m_info.set_watch(watch); }
    // The lines its calls wrote, and how many returned false.
    const detail::NodeLines& lines() const { return m_lines; }

    // Whether its calls number their outputs with the numbers their input
    // port 0 carries (parallel calls): that port must then see one gapless
    // stream from 0, which the engine ensures before each run.
    bool numbered_input() const { return m_numbered_input; }

    // The ledger its bodies settle each call in (what it took and made), and
    // for a source the gate that admits its messages under a budget.
    detail::Ledger& ledger() { return m_ledger; }
    virtual detail::SourceGate* gate() { return nullptr; }

  protected:
    // The host node this wraps; every wrapper sets it first.
    void set_node(INode::pointer node);

    template <class FlowNode, class... Args>
    FlowNode* add_node(Args&&... args)
    {
        auto node = std::make_unique<FlowNode>(std::forward<Args>(args)...);
        FlowNode* raw = node.get();
        m_owned.push_back(std::move(node));
        return raw;
    }

    seq_node* add_sequencer(tbb::flow::graph& graph) { return add_node<seq_node>(graph); }

    void set_numbered_input() { m_numbered_input = true; }

    NodeInfo m_info;
    detail::Ledger m_ledger;
    detail::NodeLines m_lines;

  private:
    std::vector<std::unique_ptr<tbb::flow::graph_node>> m_owned;
    bool m_numbered_input{false};
};

using Node = std::shared_ptr<NodeWrapper>;

// How every message names a wrapper's node, and one of its ports:
// "Class:instance" (the class alone without an instance name) and
// "Class:instance[port]".
std::string node_label(const NodeWrapper& node);
std::string port_label(const NodeWrapper& node, std::size_t port);

// The messages of a tuple as a vector, element 0 first.
template <class... Msgs>
msg_vector_t as_msg_vector(const std::tuple<Msgs...>& tup)
{
    return std::apply([](const auto&... msg) { return msg_vector_t{msg...}; }, tup);
}

// The input ports of a queueing join node, port 0 first.
template <class TupleType>
receiver_port_vector receiver_ports(tbb::flow::join_node<TupleType, tbb::flow::queueing>& join)
{
    return std::apply([](auto&... port) { return receiver_port_vector{&port...}; }, join.input_ports());
}

// The output ports of a split node, port 0 first.
template <class TupleType>
sender_port_vector sender_ports(tbb::flow::split_node<TupleType>& split)
{
    return std::apply([](auto&... port) { return sender_port_vector{&port...}; }, split.output_ports());
}

}  // namespace KorvaneTbb

#endif
