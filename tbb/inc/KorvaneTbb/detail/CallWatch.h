// What a run shows of one wrapper while it runs: how many of its inputs wait
// (and the most that ever waited), which threads called it, and, for the
// listeners of a run (the trace, the count of slow calls), every call. What
// it took and made is in its ledger.
//
// It is paid for on every message, so it does no more than it must, and it
// lives in its wrapper, beside the call's other counts: a message touches
// one object per node. Calls of one node may overlap (several workers in one
// node), and then the counts they share are atomic increments; a node called
// one call at a time (all but queued-output and parallel nodes) counts with
// a plain load and store, which costs next to nothing. Inputs that arrive
// are counted by the engine's taps in front of the inputs; a node fed by one
// tap (one edge) is delivered to one message at a time and counts its
// arrivals with plain stores too, a node of several edges with atomic ones.
// An input arrives before any call can take it, so the count of waiting
// inputs never goes below zero. The tap reads the calls' count as it finds
// it: a call that has just begun on another core may not show yet, so the
// high-water mark may exceed the true most by the calls that begin at that
// moment, never fall short of it.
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
    // Watched from now on, while the graph is idle. `taken`: inputs one call
    // takes (one from each port of a join); `node`: the number that
    // listeners know the wrapper by.
    void start(std::size_t taken, ThreadCount& threads, std::uint32_t node)
    {
        m_taken = static_cast<std::int64_t>(taken);
        m_threads = &threads;
        m_node = node;
    }

    // One more edge ends at the node; only while the graph is idle.
    void add_tail() { m_tails = m_tails < 2 ? m_tails + 1 : m_tails; }

    // Set between runs only.
    void listen(CallListener* listener) { m_listeners.push_back(listener); }
    void stop_listening(CallListener* listener)
    {
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    }

    void arrived()
    {
        if (m_tails < 2) {
            // One tap, whose puts oneTBB makes one at a time: no other writer.
            const std::int64_t arrived = m_arrived.load(std::memory_order_relaxed) + 1;
            m_arrived.store(arrived, std::memory_order_relaxed);
            const std::int64_t waiting = arrived - m_calls_took.load(std::memory_order_relaxed);
            if (waiting > m_high.load(std::memory_order_relaxed)) {
                m_high.store(waiting, std::memory_order_relaxed);
            }
            return;
        }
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
    void refused()
    {
        if (m_tails < 2) {
            m_arrived.store(m_arrived.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
            return;
        }
        m_arrived.fetch_sub(1, std::memory_order_relaxed);
    }

    // One host call on message `seqno`, times read on `Clock`. `Overlapping`:
    // other calls of the node may run at the same time.
    template <class Clock, bool Overlapping, class Call>
    bool watched(std::uint64_t seqno, Call& call)
    {
        m_threads->note();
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

    std::int64_t m_taken{0};
    ThreadCount* m_threads{nullptr};
    std::uint32_t m_node{0};
    // The edges that end at the node, up to 2: more than one tap counts.
    std::uint32_t m_tails{0};
    std::vector<CallListener*> m_listeners;
    // Written by the calls.
    std::atomic<std::int64_t> m_calls_took{0};
    // Written by the taps.
    std::atomic<std::int64_t> m_arrived{0};
    std::atomic<std::int64_t> m_high{0};
};

}  // namespace KorvaneTbb::detail

#endif
