/*
 * Records calls from many threads into a lazily built two-level table, and prints them as trace
 * JSON once the calls have ended. A call takes a slot number from the shared counter, and the
 * slot's chunk is found or made through `claim`, first the segment and then the chunk in it. The
 * counter runs on past the limit, so the kept and dropped counts both follow from it. Reading and
 * writing out rely on the calls having ended, as nothing marks a single slot as filled.
 */
#include "report/Trace.h"
#include "KorvaneTbb/detail/CallClock.h"
#include "KorvaneUtil/CrashLine.h"

#include <json/json.h>

#include <fmt/format.h>

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

// The division leaves room for the last, partly used segment: 100000000 events reach chunk index
// 24414, and (24414 + 256) / 256 gives 96 segments, the last being number 95. The initializers
// build on each other, so the members must stay declared in this order.
Trace::Trace(std::size_t max_events)
  : m_max(std::min(max_events, max_trace_events)),
    m_segment_count((m_max / chunk_events + segment_chunks) / segment_chunks),
    m_segments(new std::atomic<segment_t*>[m_segment_count])
{
    // Null means "not made yet" to `claim` and to the destructor; relaxed will do, as no other
    // thread has the table yet.
    for (std::size_t i = 0; i < m_segment_count; ++i) {
        m_segments[i].store(nullptr, std::memory_order_relaxed);
    }
}

Trace::~Trace()
{
    for (std::size_t s = 0; s < m_segment_count; ++s) {
        segment_t* segment = m_segments[s].load(std::memory_order_relaxed);
        if (!segment) {
            continue;
        }
        for (auto& events : *segment) {
            delete[] events.load(std::memory_order_relaxed);
        }
        delete segment;
    }
}

namespace {

// The slot at `at`, made on first use; of two threads that make it at once
// one keeps its own and the other's is deleted.
template <class T, class Make, class Drop>
T* claim(std::atomic<T*>& at, Make&& make, Drop&& drop)
{
    T* found = at.load(std::memory_order_acquire);
    if (found) {
        return found;
    }
    T* fresh = make();
    // Must be the strong form: a spurious failure would leave `found` null and return that. On a
    // real failure `found` receives the winner's pointer.
    if (at.compare_exchange_strong(found, fresh, std::memory_order_acq_rel)) {
        return fresh;
    }
    drop(fresh);
    return found;
}

}  // namespace

TraceEvent* Trace::chunk(std::size_t index)
{
    // The parentheses matter: they zero the segment's pointers. The events of a chunk are left
    // uninitialized, so a slot must not be read before a call has filled it.
    const auto make_segment = [] { return new segment_t(); };
    const auto drop_segment = [](segment_t* s) { delete s; };
    segment_t* segment = claim(m_segments[index / segment_chunks], make_segment, drop_segment);
    return claim((*segment)[index % segment_chunks], [] { return new TraceEvent[chunk_events]; },
                 [](TraceEvent* events) { delete[] events; });
}

void Trace::call(std::uint32_t node, std::int64_t start, std::int64_t end, std::uint64_t seqno, bool threw)
{
    // The addition gives each call a slot of its own, so the event is written without a lock. With
    // a limit of 5000, slot 4999 lands in chunk 1 at 903 and slot 5000 is only counted.
    const std::uint64_t slot = m_next.fetch_add(1, std::memory_order_relaxed);
    if (slot >= m_max) {
        return;
    }
    chunk(slot / chunk_events)[slot % chunk_events] =
        TraceEvent{start, end - start, seqno, node, this_thread_id(), threw};
}

std::size_t Trace::kept() const
{
    const std::uint64_t added = m_next.load(std::memory_order_relaxed);
    return added < m_max ? static_cast<std::size_t>(added) : m_max;
}

std::uint64_t Trace::dropped() const { return m_next.load(std::memory_order_relaxed) - kept(); }

const TraceEvent& Trace::operator[](std::size_t i) const
{
    // Needs i < kept(): beyond that the segment or chunk may not exist, and neither pointer is
    // checked.
    const std::size_t index = i / chunk_events;
    const segment_t& segment = *m_segments[index / segment_chunks].load(std::memory_order_acquire);
    return segment[index % segment_chunks].load(std::memory_order_acquire)[i % chunk_events];
}

namespace {

// Nanoseconds as microseconds with three decimals, never in exponent form.
void micros(fmt::memory_buffer& buf, std::int64_t ns)
{
    // The sign is written apart because the whole part can be zero: -500 ns gives "-0.500".
    // Negating as unsigned also holds for the smallest int64, which has no positive counterpart.
    const char* sign = ns < 0 ? "-" : "";
    const std::uint64_t abs = ns < 0 ? std::uint64_t(0) - std::uint64_t(ns) : std::uint64_t(ns);
    fmt::format_to(std::back_inserter(buf), "{}{}.{:03}", sign, abs / 1000, abs % 1000);
}

}  // namespace

void Trace::write(std::ostream& out, std::int64_t origin, const std::vector<TraceNode>& nodes,
                  std::uint32_t run_tid) const
{
    std::vector<std::string> names;
    std::vector<std::string> categories;
    for (const auto& node : nodes) {
        // Quoted and escaped once per node here, not once per event below.
        names.push_back(Json::valueToQuotedString(node.name.c_str()));
        categories.push_back(Json::valueToQuotedString(node.category.c_str()));
    }
    const int pid = ::getpid();
    fmt::memory_buffer buf;
    fmt::format_to(std::back_inserter(buf),
                   "{{\"displayTimeUnit\": \"ms\",\n"
                   " \"otherData\": {{\"events\": {}, \"dropped_events\": {}, \"max_events\": {}}},\n"
                   " \"traceEvents\": [\n"
                   "  {{\"name\": \"thread_name\", \"ph\": \"M\", \"pid\": {}, \"tid\": {}, "
                   "\"args\": {{\"name\": \"run\"}}}}",
                   kept(), dropped(), m_max, pid, run_tid);
    // In slot order, which is the order in which calls were recorded, not that of their starts.
    for (std::size_t i = 0, n = kept(); i < n; ++i) {
        const TraceEvent& e = (*this)[i];
        fmt::format_to(std::back_inserter(buf),
                       ",\n  {{\"name\": {}, \"cat\": {}, \"ph\": \"X\", \"pid\": {}, "
                       "\"tid\": {}, \"ts\": ",
                       names.at(e.node), categories.at(e.node), pid, e.tid);
        micros(buf, CallClock::to_duration(e.start - origin).count());
        fmt::format_to(std::back_inserter(buf), ", \"dur\": ");
        micros(buf, CallClock::to_duration(e.duration).count());
        // A final call comes after the node's last message and has none.
        if (e.seqno == Korvane::after_last_message) {
            fmt::format_to(std::back_inserter(buf), ", \"args\": {{\"final\": true");
        }
        else {
            fmt::format_to(std::back_inserter(buf), ", \"args\": {{\"message\": {}", e.seqno);
        }
        fmt::format_to(std::back_inserter(buf), "{}}}}}", e.threw ? ", \"threw\": true" : "");
        // Flushed at about 1 MiB, so the text of a long trace is not held in memory whole.
        if (buf.size() > (1 << 20)) {
            out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
            buf.clear();
        }
    }
    fmt::format_to(std::back_inserter(buf), "\n]}}\n");
    out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
}

std::uint32_t KorvaneTbb::this_thread_id()
{
    // Cached per thread, so recording a call costs a system call only the first time.
    thread_local const auto tid = static_cast<std::uint32_t>(::gettid());
    return tid;
}
