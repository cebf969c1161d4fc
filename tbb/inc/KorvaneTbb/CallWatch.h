// What a run shows of one wrapper while it runs: how many of its inputs wait
// (and the most that ever waited), which threads called it, and, when a
// trace is asked for, every call. What it took and made is in its ledger.
//
// Calls of one node may overlap (several workers in one node), so every
// figure is an atomic that each call updates by itself: nothing depends on
// calls being serial. An input arrives (`arrived`, by the engine's tap in
// front of the input) before any call can take it, so the count of waiting
// inputs never goes below zero and its high-water mark is exact.
#ifndef KORVANETBB_CALLWATCH_H
#define KORVANETBB_CALLWATCH_H

#include "KorvaneTbb/Trace.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace KorvaneTbb {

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

    // Counts the calling thread once per run.
    void note()
    {
        thread_local std::uint64_t seen = 0;
        const std::uint64_t serial = m_serial.load(std::memory_order_relaxed);
        if (seen != serial) {
            seen = serial;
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
    // `taken`: inputs one call takes (one from each port of a join).
    CallWatch(std::size_t taken, ThreadCount& threads) : m_taken(taken), m_threads(threads) {}

    // Events go to `trace` under node number `node`; null: no trace.
    void trace_to(Trace* trace, std::uint32_t node)
    {
        m_trace = trace;
        m_node = node;
    }

    void arrived()
    {
        const std::int64_t now = m_queued.fetch_add(1, std::memory_order_relaxed) + 1;
        std::int64_t high = m_high.load(std::memory_order_relaxed);
        while (now > high && !m_high.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
        }
    }
    // An input that the node refused after all.
    void refused() { m_queued.fetch_sub(1, std::memory_order_relaxed); }

    // One host call on message `seqno`, times read on `Clock`.
    template <class Clock, class Call>
    bool watched(std::uint64_t seqno, Call& call)
    {
        m_threads.note();
        if (m_taken) {
            m_queued.fetch_sub(static_cast<std::int64_t>(m_taken), std::memory_order_relaxed);
        }
        if (!m_trace) {
            return call();
        }
        const auto began = Clock::now();
        bool ok = false;
        try {
            ok = call();
        }
        catch (...) {
            m_trace->add(m_node, ns(began), ns(Clock::now()), seqno, true);
            throw;
        }
        m_trace->add(m_node, ns(began), ns(Clock::now()), seqno, false);
        return ok;
    }

    std::int64_t queue_high() const { return m_high.load(std::memory_order_relaxed); }

    template <class TimePoint>
    static std::int64_t ns(TimePoint t)
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    }

  private:
    const std::size_t m_taken;
    ThreadCount& m_threads;
    Trace* m_trace{nullptr};
    std::uint32_t m_node{0};
    std::atomic<std::int64_t> m_queued{0};
    std::atomic<std::int64_t> m_high{0};
};

}  // namespace KorvaneTbb

#endif
