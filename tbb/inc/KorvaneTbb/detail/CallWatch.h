// What a run shows of one wrapper while it runs: how many of its inputs wait
// (and the most that ever waited), which threads called it, and, for the
// listeners of a run (the trace, the count of slow calls), every call. What
// it took and made is in its ledger.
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
#if !defined(KORVANETBB_PUBLIC_HEADERS) && !defined(KORVANETBB_INTERNALS)
#error \
    "KorvaneTbb/detail/ is internal: include KorvaneTbb/NodeWrapper.h or a category header (KorvaneTbb/FunctionCat.h ...)"
#endif

#include <algorithm>
#include <vector>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace KorvaneTbb::detail {

// The run in which the calling thread was last counted. In the static TLS
// block: a read is one load at a fixed offset, with no call to find it.
extern thread_local std::uint64_t counted_in_run __attribute__((tls_model("initial-exec")));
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

// Told of every call of the wrappers it listens to.
class CallListener {
  public:
    // Call of node `node` (its watch's number) on message `seqno`; times are
    // raw readings of the calls' clock (CallClock.h), which a listener
    // converts only when it writes them out: a call pays no conversion.
    virtual void call(std::uint32_t node, std::int64_t start, std::int64_t end, std::uint64_t seqno, bool threw) = 0;

  protected:
    ~CallListener() = default;
};

class CallWatch {
  public:
    // `taken`: inputs one call takes (one from each port of a join); `node`:
    // the number that listeners know the wrapper by.
    CallWatch(std::size_t taken, ThreadCount& threads, std::uint32_t node)
      : m_taken(static_cast<std::int64_t>(taken)), m_threads(threads), m_node(node)
    {}

    // Set between runs only.
    void listen(CallListener* listener) { m_listeners.push_back(listener); }
    void stop_listening(CallListener* listener)
    {
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    }

    void arrived()
    {
        const std::int64_t waiting =
            m_arrived.fetch_add(1, std::memory_order_relaxed) + 1 - m_calls_took.load(std::memory_order_relaxed);
        std::int64_t high = m_high.load(std::memory_order_relaxed);
        while (waiting > high && !m_high.compare_exchange_weak(high, waiting, std::memory_order_relaxed)) {
        }
    }
    // An input by a fused edge (InlineStage.h), which a call takes at once in
    // the same thread: it is the node's only tail, so no other tap counts,
    // and no more than that one input ever waits.
    void arrived_inline()
    {
        m_arrived.store(m_arrived.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        if (m_high.load(std::memory_order_relaxed) < 1) {
            m_high.store(1, std::memory_order_relaxed);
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
        if (m_listeners.empty()) {
            return call();
        }
        const auto began = Clock::now();
        bool ok = false;
        try {
            ok = call();
        }
        catch (...) {
            tell(began, Clock::now(), seqno, true);
            throw;
        }
        tell(began, Clock::now(), seqno, false);
        return ok;
    }

    std::int64_t queue_high() const { return m_high.load(std::memory_order_relaxed); }
    // The inputs that arrived and that no call has taken yet, as they stand.
    std::int64_t waiting() const
    {
        return m_arrived.load(std::memory_order_relaxed) - m_calls_took.load(std::memory_order_relaxed);
    }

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

    void tell(std::int64_t start, std::int64_t end, std::uint64_t seqno, bool threw) const
    {
        for (CallListener* listener : m_listeners) {
            listener->call(m_node, start, end, seqno, threw);
        }
    }

    const std::int64_t m_taken;
    ThreadCount& m_threads;
    const std::uint32_t m_node;
    std::vector<CallListener*> m_listeners;
    // Written by the calls.
    alignas(64) std::atomic<std::int64_t> m_calls_took{0};
    // Written by the taps.
    alignas(64) std::atomic<std::int64_t> m_arrived{0};
    std::atomic<std::int64_t> m_high{0};
};

}  // namespace KorvaneTbb::detail

#endif
