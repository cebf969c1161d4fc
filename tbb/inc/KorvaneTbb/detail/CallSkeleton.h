// What every body does around its host node's own work, written once: time
// the call (marking an exception with the node and the message), count a
// false return and write its fixed line, settle what the call took and made
// in the ledger (the budget's one entry point), and give what it made the
// number its stage drew. A category says only how its node is called and
// what a call makes, in a small shape:
//
//     struct Shape : ShapeDefaults {
//         using input = ...;            // what one call takes
//         using made = ...;             // what the node fills
//         static constexpr const char* false_line = "TbbFlow: ... return false ignored\n";
//         static seqno_t seqno_of(const input&);               // the message a failure names
//         bool call(const input&, made&);                      // the host call
//         void failed(made&);                                  // after false (default: keep it)
//         void settle(Ledger&, const input&, const made&);     // what the call took and made
//         auto emit(seqno_t, made&);                           // what a stage's call returns
//         void put(made&, Put&);                               // each output to put(port, payload)
//     };
//
// `Call<Shape>` is then the body `call(number, input)` that a stage of
// ParallelCalls.h runs, and `SerialBody<Shape, N>` the body of the serial
// form that every category with outputs has: a multifunction_node of
// concurrency 1 whose body calls the node, numbers each output from its
// port's own stream and puts it out itself. The node starts its next call
// only after the body has returned, so every port's outputs leave in number
// order with no sequencer behind them. A shape needs only `emit` or `put`,
// for the form it is run in. ShapeCheck.h checks a shape against this list
// at compile time.
//
// A node that aggregates (IAggregating) is told through its serial form that
// its inputs have ended: the engine puts one marked input into its node, and
// the body makes the final call in place of an ordinary one, so that the
// final outputs are numbered on from the same streams and leave by the same
// ways (a port, its park, a fused edge) after everything before them.
#ifndef KORVANETBB_CALLSKELETON_H
#define KORVANETBB_CALLSKELETON_H
#if !defined(KORVANETBB_PUBLIC_HEADERS) && !defined(KORVANETBB_INTERNALS)
#error \
    "KorvaneTbb/detail/ is internal: include KorvaneTbb/NodeWrapper.h or a category header (KorvaneTbb/FunctionCat.h ...)"
#endif

#include "KorvaneIface/IAggregating.h"
#include "KorvaneIface/NodeName.h"
#include "KorvaneTbb/detail/PortRow.h"
#include "KorvaneTbb/detail/PortedWrapper.h"
#include "KorvaneTbb/detail/ShapeCheck.h"
#include "KorvaneUtil/CrashLine.h"
#include "KorvaneUtil/TupleHelpers.h"

#include <oneapi/tbb/spin_mutex.h>

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace KorvaneTbb::detail {

// A part of a body's input to move from, though oneTBB hands the input over
// as const: a queueing node runs each call on its own copy of what the node
// before it put, and where that node has this one successor (a join, an
// indexer), nothing else reads it. Each copy of an any is an allocation and
// a copy of the payload.
template <class T>
T&& taken(const T& part)
{
    return std::move(const_cast<T&>(part));
}

// The numbers of one output stream: 0, 1, 2, ... without gaps, `n` at a
// time. SharedNumbers for a body whose calls overlap.
class StreamNumbers {
  public:
    seqno_t next() const { return m_next; }
    seqno_t take(std::size_t n = 1)
    {
        const seqno_t first = m_next;
        m_next += n;
        return first;
    }

  private:
    seqno_t m_next{0};
};

class SharedNumbers {
  public:
    seqno_t take(std::size_t n = 1) { return m_next.fetch_add(n, std::memory_order_relaxed); }

  private:
    std::atomic<seqno_t> m_next{0};
};

// The number that marks the input telling a serial body that its node's
// inputs have ended: no stream reaches it.
constexpr seqno_t inputs_ended_mark = Korvane::after_last_message;

// Whether a serial body's input can carry the mark: a message, or a
// gathered tuple of them.
template <class Input>
struct markable : std::is_same<Input, msg_t> {};
template <class... Msgs>
struct markable<std::tuple<Msgs...>> : std::conjunction<std::is_same<Msgs, msg_t>...> {};

template <class Input>
Input ended_input()
{
    Input in{};
    if constexpr (std::is_same_v<Input, msg_t>) {
        in.first = inputs_ended_mark;
    }
    else {
        std::apply([](auto&... msg) { ((msg.first = inputs_ended_mark), ...); }, in);
    }
    return in;
}

// The per-wrapper half of the skeleton: the wrapper owns it, and the copies
// of a body that oneTBB makes share it.
class CallCore {
  public:
    CallCore(NodeInfo& info, Ledger& ledger, NodeLines& lines) : m_info(info), m_ledger(ledger), m_lines(lines) {}

    // Calls may overlap from now on: each then keeps its own start time and
    // records itself under the lock, so the count, the total and the longest
    // call stay exact.
    void allow_overlap()
    {
        m_overlap = true;
        m_ledger.allow_overlap();
    }

    // One timed host call on message `seqno`; a false one is counted and
    // `false_line` written, unless null.
    template <class Host>
    bool operator()(seqno_t seqno, const char* false_line, Host&& host)
    {
        // What a crash line names (CrashLine.h): two stores to the thread's own block.
        const Korvane::CurrentCall current(m_crash_name.c_str(), seqno);
        bool ok;
        if (!m_overlap) {
            ok = timed_call(m_info, seqno, std::forward<Host>(host));
        }
        else {
            const auto began = NodeInfo::clock_t::now();
            ok = host_call<true>(m_info, seqno, std::forward<Host>(host));
            const tbb::spin_mutex::scoped_lock guard(m_lock);
            m_info.stop_overlapping(began);
        }
        if (!ok && false_line) {
            m_lines.returned_false(false_line);
        }
        return ok;
    }

    Ledger& ledger() { return m_ledger; }
    NodeLines& lines() { return m_lines; }
    const NodeInfo& info() const { return m_info; }

    // The node as a crash line names it, set while the graph is idle: the
    // line is written where nothing can be formatted.
    void set_crash_name(std::string name) { m_crash_name = std::move(name); }

    // The final call of an aggregating node with `ports` output ports: what
    // it made, one queue per port, settled as made from no input.
    Korvane::IAggregating::any_queue_vector ended(std::size_t ports)
    {
        Korvane::IAggregating::any_queue_vector outputs(ports);
        if (auto* node = dynamic_cast<Korvane::IAggregating*>(m_info.inode().get())) {
            (*this)(inputs_ended_mark, "TbbFlow: aggregating node return false ignored\n",
                    [&] { return node->inputs_ended(outputs); });
        }
        if (outputs.size() != ports) {
            m_lines.write("TbbFlow: aggregating node " + one_line(Korvane::node_name(*m_info.inode())) + " gave " +
                          std::to_string(outputs.size()) + " output queues for " + std::to_string(ports) +
                          " ports; only those of its ports go on\n");
            outputs.resize(ports);
        }
        std::array<std::size_t, Ledger::max_ports> made{};
        for (std::size_t port = 0; port < ports; ++port) {
            made[port] = outputs[port].size();
        }
        m_ledger.settle(Ledger::no_input, made.data(), ports);
        return outputs;
    }

  private:
    NodeInfo& m_info;
    Ledger& m_ledger;
    NodeLines& m_lines;
    bool m_overlap{false};
    // Held for a few stores: a byte, not a mutex per node.
    tbb::spin_mutex m_lock;
    std::string m_crash_name;
};

struct ShapeDefaults {
    // A false call's outputs go on as the node left them.
    template <class Made>
    void failed(Made&) const
    {}
};

// A shape whose call makes one payload, for one output port.
struct OneOutput : ShapeDefaults {
    using made = kvt_t;
    msg_t emit(seqno_t seqno, kvt_t& out) const { return {seqno, std::move(out)}; }
    template <class Put>
    void put(kvt_t& out, Put& put) const
    {
        put(0, std::move(out));
    }
};

template <class Shape>
class Call {
    static_assert(shape_check::check_common<Shape>());

  public:
    using input = typename Shape::input;

    Call(Shape shape, CallCore& core) : m_shape(std::move(shape)), m_core(&core) {}

    decltype(auto) operator()(seqno_t seqno, const input& in) const
    {
        static_assert(shape_check::check_stage<Shape>());
        typename Shape::made made{};
        call(in, made);
        return m_shape.emit(seqno, made);
    }

    // The serial form: the call, then each of its outputs to
    // put(port, payload), port by port in the order the node made them.
    template <class Put>
    void put(const input& in, Put&& put) const
    {
        static_assert(shape_check::check_serial<Shape>());
        typename Shape::made made{};
        call(in, made);
        m_shape.put(made, put);
    }

    const Shape& shape() const { return m_shape; }
    CallCore& core() const { return *m_core; }

  private:
    void call(const input& in, typename Shape::made& made) const
    {
        if (!(*m_core)(Shape::seqno_of(in), Shape::false_line, [&] { return m_shape.call(in, made); })) {
            m_shape.failed(made);
        }
        m_shape.settle(m_core->ledger(), in, made);
    }

    // Mutable for a shape that keeps scratch space between calls; only a
    // serial stage runs such a one, and oneTBB hands a stage's body over as const.
    mutable Shape m_shape;
    CallCore* m_core;
};

// The serial form's body for a node with N output ports. An output that no
// head takes (its port has no edges yet) goes to the port's park, as a
// sequencer would hold it, and a later run hands it on.
template <class Shape, std::size_t N>
class SerialBody {
    static_assert(shape_check::check_common<Shape>() && shape_check::check_serial<Shape>());

  public:
    using mfunc_node =
        tbb::flow::multifunction_node<typename Shape::input, typename Korvane::type_repeater<N, msg_t>::type,
                                      tbb::flow::queueing>;
    using ports_type = typename mfunc_node::output_ports_type;
    using parks_type = std::array<Park*, N>;

    SerialBody(Call<Shape> call, const parks_type& parked) : m_call(std::move(call)), m_parked(parked) {}

    void operator()(const typename Shape::input& in, ports_type& out)
    {
        using port_type = std::tuple_element_t<0, ports_type>;
        const auto ports = std::apply([](auto&... port) { return std::array<port_type*, N>{&port...}; }, out);
        each(in, [&ports](std::size_t port, const msg_t& msg) { return ports[port]->try_put(msg); });
    }

    // The call, then each output with its number to `hand(port, message)`;
    // one it does not take goes to the port's park.
    template <class Hand>
    void each(const typename Shape::input& in, Hand&& hand)
    {
        // Numbers are taken as the outputs go: a call that throws uses none.
        auto out = [&](std::size_t port, kvt_t&& payload) {
            const msg_t msg{m_numbers[port].take(), std::move(payload)};
            if (!hand(port, msg)) {
                m_parked[port]->keep(msg);
            }
        };
        if (Shape::seqno_of(in) != inputs_ended_mark) {
            m_call.put(in, out);
            return;
        }
        auto outputs = m_call.core().ended(N);
        for (std::size_t port = 0; port < N; ++port) {
            for (kvt_t& payload : outputs[port]) {
                out(port, std::move(payload));
            }
        }
    }

  private:
    Call<Shape> m_call;
    parks_type m_parked;
    std::array<StreamNumbers, N> m_numbers{};
};

// Base of every wrapper that calls a host node: the core its bodies share,
// and the parks of its serial form's ports.
class CallingWrapper : public PortedWrapper {
  public:
    Park* parked(std::size_t port) override { return port < m_parked.size() ? &m_parked[port] : nullptr; }

    // Before each run: the name a crash in its calls is reported under,
    // from `class_label`, its readable class name on one line, and
    // `instance`, its host node's instance name now.
    void prepare_crash_name(const std::string& class_label, std::string instance);

    // Whether an aggregating node can be told that its inputs have ended:
    // only through its serial form.
    bool can_end_inputs() const { return static_cast<bool>(m_end_inputs); }
    // Tells it; its serial body makes the final call when it gets to it.
    void end_inputs() { m_end_inputs(); }

  protected:
    // The serial form (a SerialBody, or a body built on one with `more` of
    // its own): its output ports are the wrapper's, each with its park.
    template <class Body, class Shape, class... More>
    typename Body::mfunc_node* add_serial(tbb::flow::graph& graph, Call<Shape> call, More&... more)
    {
        typename Body::parks_type parks;
        add_parks(parks.size());
        for (std::size_t port = 0; port < parks.size(); ++port) {
            parks[port] = &m_parked[port];
        }
        auto* fn = add_node<typename Body::mfunc_node>(graph, tbb::flow::serial, Body(std::move(call), parks, more...));
        ends_through<typename Shape::input>(*fn);
        set_senders(std::apply([](auto&... port) { return sender_port_vector{&port...}; }, fn->output_ports()));
        return fn;
    }

    // The serial node whose body makes the final call, when its input can
    // carry the mark.
    template <class Input, class SerialNode>
    void ends_through(SerialNode& node)
    {
        if constexpr (markable<Input>::value) {
            m_end_inputs = [&node] { node.try_put(ended_input<Input>()); };
        }
    }

    // The parks of its `ports` output ports, made once.
    void add_parks(std::size_t ports) { m_parked.resize(ports); }
    Park& park(std::size_t port) { return m_parked[port]; }

    CallCore m_core{m_info, m_ledger, m_lines};

  private:
    PortRow<Park> m_parked{0};
    std::function<void()> m_end_inputs;
    // Whether the crash name was made, and with which instance name: only a
    // new one makes it again.
    bool m_crash_named{false};
    std::string m_named_as;
};

}  // namespace KorvaneTbb::detail

#endif
