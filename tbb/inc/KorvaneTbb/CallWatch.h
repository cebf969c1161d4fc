// What a run shows of one wrapper while it runs: how many of its inputs wait
// (and the most that ever waited), how many messages it took or gave, which
// threads called it, and, when a trace is asked for, every call.
//
// It is paid for on every message, so it does no more than it must. Calls of
// one node may overlap (several workers in one node), and then the counts
// they share are atomic increments; a node called one call at a time (all
// but queued-output and parallel nodes) counts with a plain load and store,
// which costs next to nothing. Inputs that arrive are counted apart from the
// inputs that calls take, on another cache line, so the tail that delivers
// and the node that calls do not write one line. An input arrives (counted
// by the engine's tap in front of the input) before any call can take it, so
// the count of waiting inputs never goes below zero. The tap reads the
// calls' count as it finds it: a call that has just begun on another core
// may not show yet, so the high-water mark may exceed the true most by the
// calls that begin at that moment, never fall short of it.
#ifndef KORVANETBB_CALLWATCH_H
#define KORVANETBB_CALLWATCH_H

#include "KorvaneTbb/Trace.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace KorvaneTbb {

namespace detail {
// The run in which the calling thread was last counted. In the static TLS
// block: a read is one load at a fixed offset, with no call to find it.
extern thread_local std::uint64_t counted_in_run __attribute__((tls_model("initial-exec")));
}  // namespace detail

// The distinct threads that made calls in a run.
class ThreadCount {
  public:
    // A new run: no thread has been seen in it yet.
    void start_run()
    {
        static std::atomic<std::uint64_t> serials{0};
        m_count.store(0, std::memory_order_relaxed);
        m_serial.store(++serials, std::memory_order_relaxed);
    }

    // Counts the calling thread once per run. Inlined into every call: out
    // of line it went through the PLT.
    [[gnu::always_inline]] void note()
    {
        const std::uint64_t serial = m_serial.load(std::memory_order_relaxed);
        if (detail::counted_in_run != serial) {
            detail::counted_in_run = serial;
            m_count.fetch_add(1, std::memory_order_relaxed);
        }
    }

    std::size_t count() const { return m_count.load(std::memory_order_relaxed); }

  private:
    std::atomic<std::uint64_t> m_serial{0};
    std::atomic<std::size_t> m_count{0};
};

class CallWatch {
  public:
    // What a node's calls count as messages of the run: a source's calls
    // that gave a payload leave it, every call of a sink takes one in.
    enum class Role { source, inner, sink };

    // `taken`: inputs one call takes (one from each port of a join).
    CallWatch(Role role, std::size_t taken, ThreadCount& threads)
      : m_role(role), m_taken(static_cast<std::int64_t>(taken)), m_threads(threads)
    {
    }

    // Events go to `trace` under node number `node`; null: no trace.
    void trace_to(Trace* trace, std::uint32_t node)
    {
        m_trace = trace;
        m_node = node;
    }

    void arrived()
    {
        const std::int64_t waiting =
            m_arrived.fetch_add(1, std::memory_order_relaxed) + 1 - m_calls_took.load(std::memory_order_relaxed);
        std::int64_t high = m_high.load(std::memory_order_relaxed);
        while (waiting > high && !m_high.compare_exchange_weak(high, waiting, std::memory_order_relaxed)) {
        }
    }
    // An input that the node refused after all.
    void refused() { m_arrived.fetch_sub(1, std::memory_order_relaxed); }

    // One host call on message `seqno`, times read on `Clock`. `Overlapping`:
    // other calls of the node may run at the same time.
    template <class Clock, bool Overlapping, class Call>
    bool watched(std::uint64_t seqno, Call& call)
    {
        m_threads.note();
        if (m_taken) {
            add<Overlapping>(m_calls_took, m_taken);
        }
        if (!m_trace) {
            return ended<Overlapping>(call());
        }
        const auto began = Clock::now();
        bool ok = false;
        try {
            ok = call();
        }
        catch (...) {
            m_trace->add(m_node, began, Clock::now(), seqno, true);
            throw;
        }
        m_trace->add(m_node, began, Clock::now(), seqno, false);
        return ended<Overlapping>(ok);
    }

    Role role() const { return m_role; }
    std::uint64_t messages() const { return static_cast<std::uint64_t>(m_messages.load(std::memory_order_relaxed)); }
    std::int64_t queue_high() const { return m_high.load(std::memory_order_relaxed); }

  private:
    // Calls one at a time follow each other through oneTBB's queue, which
    // orders each after the last: no atomic increment is needed.
    template <bool Overlapping>
    [[gnu::always_inline]] static void add(std::atomic<std::int64_t>& count, std::int64_t n)
    {
        if constexpr (Overlapping) {
            count.fetch_add(n, std::memory_order_relaxed);
        }
        else {
            count.store(count.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
        }
    }

    template <bool Overlapping>
    bool ended(bool ok)
    {
        if (m_role == Role::sink || (ok && m_role == Role::source)) {
            add<Overlapping>(m_messages, 1);
        }
        return ok;
    }

    const Role m_role;
    const std::int64_t m_taken;
    ThreadCount& m_threads;
    Trace* m_trace{nullptr};
    std::uint32_t m_node{0};
    // Written by the calls.
    alignas(64) std::atomic<std::int64_t> m_calls_took{0};
    std::atomic<std::int64_t> m_messages{0};
    // Written by the taps.
    alignas(64) std::atomic<std::int64_t> m_arrived{0};
    std::atomic<std::int64_t> m_high{0};
};

}  // namespace KorvaneTbb

#endif
