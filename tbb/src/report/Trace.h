// A timeline of the host calls of a run, written as a Chrome trace (the
// "traceEvents" JSON that Perfetto and chrome://tracing open): one complete
// event per call, named by the node, on the thread that made it, with the
// number of its message, or "final" for an aggregating node's final call.
//
// Bounded: it keeps the first `max_events` calls (at most max_trace_events) and counts the rest. Calls
// on many threads add events at once without a lock: each takes the next
// slot from one atomic counter, and the slots are allocated a chunk at a
// time as the counter reaches them, the chunks' table a segment at a time,
// so a short run does not pay for a long one's room: what is made before the
// first call is one pointer per 2^20 events allowed.
#ifndef KORVANETBB_TRACE_H
#define KORVANETBB_TRACE_H

#include "KorvaneTbb/detail/CallWatch.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace KorvaneTbb {

// The engine's own code uses its internals unqualified.
using namespace detail;

// Times in ticks of the call clock (CallClock.h), converted when written.
struct TraceEvent {
    std::int64_t start;
    std::int64_t duration;
    std::uint64_t seqno;
    std::uint32_t node;
    std::uint32_t tid;
    bool threw;
};

// What the events name: one entry per node number.
struct TraceNode {
    std::string name;      // "KorvaneExamples::CpuBurner:work"
    std::string category;  // "function"
};

// The most events a trace keeps: 4 GB of events while the run lasts.
constexpr std::size_t max_trace_events = 100000000;

class Trace final : public CallListener {
  public:
    // Keeps at most max_trace_events, whatever `max_events` says.
    explicit Trace(std::size_t max_events);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // One call of node `node` on message `seqno`, on the calling thread;
    // times are readings of the call clock.
    void call(std::uint32_t node, std::int64_t start, std::int64_t end, std::uint64_t seqno, bool threw) override;

    // Only once the calls have ended.
    std::size_t kept() const;
    std::uint64_t dropped() const;
    const TraceEvent& operator[](std::size_t i) const;

    // The trace as JSON, times from the call clock's reading `origin` on.
    // `run_tid` is the thread that waited for the run, named as such.
    void write(std::ostream& out, std::int64_t origin, const std::vector<TraceNode>& nodes,
               std::uint32_t run_tid) const;

  private:
    static constexpr std::size_t chunk_events = 4096;
    static constexpr std::size_t segment_chunks = 256;
    using segment_t = std::array<std::atomic<TraceEvent*>, segment_chunks>;
    TraceEvent* chunk(std::size_t index);

    std::size_t m_max;
    std::size_t m_segment_count;
    std::unique_ptr<std::atomic<segment_t*>[]> m_segments;
    std::atomic<std::uint64_t> m_next{0};
};

// The operating system's number of the calling thread, as traces show it.
std::uint32_t this_thread_id();

}  // namespace KorvaneTbb

#endif
