// What a run shows of one wrapper while it runs: how many of its inputs wait
// (and the most that ever waited), which threads called it, and, for the
// listeners of a run (the trace, the count of slow calls), every call. What
// it took and made is in its ledger.
//
// Calls of one node may overlap (several workers in one node), so every
// figure is an atomic that each call updates by itself: nothing depends on
// calls being serial. An input arrives (`arrived`, by the engine's tap in
// front of the input) before any call can take it, so the count of waiting
// inputs never goes below zero and its high-water mark is exact.
#ifndef KORVANETBB_CALLWATCH_H
#define KORVANETBB_CALLWATCH_H

#include <algorithm>
#include <vector>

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

// Told of every call of the wrappers it listens to.
class CallListener {
  public:
    // Call of node `node` (its watch's number) on message `seqno`; times in
    // nanoseconds of the engine's clock.
    virtual void call(std::uint32_t node, std::int64_t start_ns, std::int64_t end_ns, std::uint64_t seqno,
                      bool threw) = 0;

  protected:
    ~CallListener() = default;
};

class CallWatch {
  public:
    // `taken`: inputs one call takes (one from each port of a join); `node`:
    // the number that listeners know the wrapper by.
    CallWatch(std::size_t taken, ThreadCount& threads, std::uint32_t node)
      : m_taken(taken), m_threads(threads), m_node(node)
    {
    }

    // Set between runs only.
    void listen(CallListener* listener) { m_listeners.push_back(listener); }
    void stop_listening(CallListener* listener)
    {
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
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
        if (m_listeners.empty()) {
            return call();
        }
        const auto began = Clock::now();
        bool ok = false;
        try {
            ok = call();
        }
        catch (...) {
            tell(ns(began), ns(Clock::now()), seqno, true);
            throw;
        }
        tell(ns(began), ns(Clock::now()), seqno, false);
        return ok;
    }

    std::int64_t queue_high() const { return m_high.load(std::memory_order_relaxed); }

    template <class TimePoint>
    static std::int64_t ns(TimePoint t)
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    }

  private:
    void tell(std::int64_t start_ns, std::int64_t end_ns, std::uint64_t seqno, bool threw) const
    {
        for (CallListener* listener : m_listeners) {
            listener->call(m_node, start_ns, end_ns, seqno, threw);
        }
    }

    const std::size_t m_taken;
    ThreadCount& m_threads;
    const std::uint32_t m_node;
    std::vector<CallListener*> m_listeners;
    std::atomic<std::int64_t> m_queued{0};
    std::atomic<std::int64_t> m_high{0};
};

}  // namespace KorvaneTbb

#endif
