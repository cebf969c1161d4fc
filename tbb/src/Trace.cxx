/*
 * Records timed calls from several threads in a store of bounded size and writes them out as trace
 * event JSON. Each add claims a slot from one shared atomic counter, and the chunk holding that
 * slot is allocated when a thread first needs it. The same counter later tells how many events
 * were kept and how many dropped. A slot counts as kept before its event is filled in, so reading
 * and writing out belong after the recording threads have finished.
 */
#include "KorvaneTbb/Trace.h"
#include "KorvaneTbb/CallClock.h"

#include <json/json.h>

#include <fmt/format.h>

#include <sys/types.h>
#include <unistd.h>

#include <iterator>

using namespace KorvaneTbb;

Trace::Trace(std::size_t max_events)
  : m_max(max_events),
    m_chunks(new std::atomic<TraceEvent*>[(max_events + chunk_events - 1) / chunk_events]),
    m_chunk_count((max_events + chunk_events - 1) / chunk_events)
{
    // The pointers must be null before the first add, because chunk takes any other value for an
    // allocated chunk.
    for (std::size_t i = 0; i < m_chunk_count; ++i) {
        m_chunks[i].store(nullptr, std::memory_order_relaxed);
    }
}

Trace::~Trace()
{
    for (std::size_t i = 0; i < m_chunk_count; ++i) {
        delete[] m_chunks[i].load(std::memory_order_relaxed);
    }
}

TraceEvent* Trace::chunk(std::size_t index)
{
    TraceEvent* events = m_chunks[index].load(std::memory_order_acquire);
    if (events) {
        return events;
    }
    auto* fresh = new TraceEvent[chunk_events];
    // Two threads may both find null and allocate. The exchange lets one win and, for the loser,
    // puts the winner's pointer into events, so the spare array is freed and both use the same
    // chunk.
    if (m_chunks[index].compare_exchange_strong(events, fresh, std::memory_order_acq_rel)) {
        return fresh;
    }
    delete[] fresh;
    return events;
}

void Trace::add(std::uint32_t node, std::int64_t start, std::int64_t end, std::uint64_t seqno, bool threw)
{
    // The counter runs on past m_max, which is what dropped() relies on: with m_max 100 and 130
    // adds, slots 100 to 129 are turned away, 100 events are kept and 30 dropped.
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
    // i must be below kept(): a chunk that no add has reached is still null.
    return m_chunks[i / chunk_events].load(std::memory_order_acquire)[i % chunk_events];
}

namespace {

// Nanoseconds as microseconds with three decimals, never in exponent form.
void micros(fmt::memory_buffer& buf, std::int64_t ns)
{
    const char* sign = ns < 0 ? "-" : "";
    // Negating as unsigned is defined even for the smallest int64. The sign is printed apart
    // because -500 / 1000 is 0 and would lose it; -500 comes out as "-0.500".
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
    for (std::size_t i = 0, n = kept(); i < n; ++i) {
        const TraceEvent& e = (*this)[i];
        // The thread_name record is already in the list, so each event can open with a comma.
        fmt::format_to(std::back_inserter(buf), ",\n  {{\"name\": {}, \"cat\": {}, \"ph\": \"X\", \"pid\": {}, "
                                                "\"tid\": {}, \"ts\": ",
                       names.at(e.node), categories.at(e.node), pid, e.tid);
        micros(buf, CallClock::to_duration(e.start - origin).count());
        fmt::format_to(std::back_inserter(buf), ", \"dur\": ");
        micros(buf, CallClock::to_duration(e.duration).count());
        fmt::format_to(std::back_inserter(buf), ", \"args\": {{\"message\": {}{}}}}}", e.seqno,
                       e.threw ? ", \"threw\": true" : "");
        // Flushing past 1 MiB keeps the buffer small however many events there are.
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
    thread_local const auto tid = static_cast<std::uint32_t>(::gettid());
    return tid;
}
