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
//         auto emit(seqno_t, made&);                           // what the body returns
//     };
//
// `Call<Shape>` is then the body `call(number, input)` that a stage of
// ParallelCalls.h runs, or that a multifunction body calls with the number
// it draws itself.
#ifndef KORVANETBB_CALLSKELETON_H
#define KORVANETBB_CALLSKELETON_H

#include "KorvaneTbb/detail/PortedWrapper.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace KorvaneTbb {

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
        bool ok;
        if (!m_overlap) {
            ok = timed_call(m_info, seqno, std::forward<Host>(host));
        }
        else {
            const auto began = NodeInfo::clock_t::now();
            ok = host_call<true>(m_info, seqno, std::forward<Host>(host));
            const std::lock_guard<std::mutex> guard(m_lock);
            m_info.stop_overlapping(began);
        }
        if (!ok && false_line) {
            m_lines.returned_false(false_line);
        }
        return ok;
    }

    Ledger& ledger() { return m_ledger; }
    NodeLines& lines() { return m_lines; }

  private:
    NodeInfo& m_info;
    Ledger& m_ledger;
    NodeLines& m_lines;
    bool m_overlap{false};
    std::mutex m_lock;
};

struct ShapeDefaults {
    // A false call's outputs go on as the node left them.
    template <class Made>
    void failed(Made&) const
    {}
};

template <class Shape>
class Call {
  public:
    using input = typename Shape::input;

    Call(Shape shape, CallCore& core) : m_shape(std::move(shape)), m_core(&core) {}

    decltype(auto) operator()(seqno_t seqno, const input& in) const
    {
        typename Shape::made made{};
        if (!(*m_core)(Shape::seqno_of(in), Shape::false_line, [&] { return m_shape.call(in, made); })) {
            m_shape.failed(made);
        }
        m_shape.settle(m_core->ledger(), in, made);
        return m_shape.emit(seqno, made);
    }

  private:
    // Mutable for a shape that keeps scratch space between calls; only a
    // serial stage runs such a one, and oneTBB hands a stage's body over as const.
    mutable Shape m_shape;
    CallCore* m_core;
};

// Base of every wrapper that calls a host node: the core its bodies share.
class CallingWrapper : public PortedWrapper {
  protected:
    CallCore m_core{m_info, m_ledger, m_lines};
};

}  // namespace KorvaneTbb

#endif
