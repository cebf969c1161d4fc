// A parallel function node fed by one tail takes its messages in chunks.
// Handed one task per message, its cheap calls cost less than the task, the
// queue and the hand-off around them; so the tail's body hands each message
// straight to the node's collector (as a fused edge would, InlineStage.h),
// which keeps what arrives while every worker is busy, and each worker,
// once it has run its chunk, takes the next from what waits. A chunk is at
// most `target` of calls at their measured mean, so that the outputs behind
// it wait little, and a worker takes its share of what waits, not all of
// it. Each message is still called once, with its own number, timed,
// settled and named in a failure by the node's call; the outputs go to the
// node's sequencer, which puts them out in the order of their numbers.
//
// Nothing waits for ever: a message is kept only while `running` workers
// are busy, and a worker stops only once it has found nothing waiting,
// both under the lock. Past `most_kept` messages kept (a tail far faster
// than the workers, a run of one thread) the tail runs a chunk itself.
#ifndef KORVANETBB_CHUNKEDCALLS_H
#define KORVANETBB_CHUNKEDCALLS_H
#if !defined(KORVANETBB_PUBLIC_HEADERS) && !defined(KORVANETBB_INTERNALS)
#error \
    "KorvaneTbb/detail/ is internal: include KorvaneTbb/NodeWrapper.h or a category header (KorvaneTbb/FunctionCat.h ...)"
#endif

#include "KorvaneTbb/detail/CallSkeleton.h"
#include "KorvaneTbb/detail/InlineStage.h"

#include <oneapi/tbb/info.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace KorvaneTbb::detail {

template <class Body>
class ChunkedCalls final : public InlineStage {
  public:
    using chunk_t = std::vector<msg_t>;
    using worker_node = tbb::flow::function_node<chunk_t, tbb::flow::continue_msg, tbb::flow::queueing>;

    // Calls `call(number, message)` on at most `limit` (0: unlimited) workers
    // at once and puts each output into `out`.
    ChunkedCalls(tbb::flow::graph& graph, std::size_t limit, Body call, receiver_type& out)
      : m_call(std::move(call)),
        m_out(out),
        m_limit(limit == tbb::flow::unlimited ? static_cast<std::size_t>(tbb::info::default_concurrency()) : limit),
        m_workers(graph, limit, [this](const chunk_t& chunk) {
            work(taken(chunk));
            return tbb::flow::continue_msg{};
        })
    {}

    void take(const msg_t& in) override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_kept.push_back(in);
        if (m_running < m_limit) {
            ++m_running;
            chunk_t chunk = share();
            lock.unlock();
            m_workers.try_put(std::move(chunk));
        }
        else if (m_kept.size() > most_kept) {
            chunk_t chunk = share();
            lock.unlock();
            run(chunk);
        }
    }

  private:
    static constexpr std::size_t most_kept = 4096;
    static constexpr std::size_t most_in_chunk = 256;
    static constexpr std::chrono::nanoseconds target{std::chrono::microseconds(50)};

    // A worker: its chunk, then what waits, until nothing does.
    void work(chunk_t chunk)
    {
        struct Stops {
            ChunkedCalls& calls;
            bool done{false};
            ~Stops()
            {
                // A call that threw ends the run; the count must not strand
                // what later arrives in a run that goes on regardless.
                if (!done) {
                    const std::lock_guard<std::mutex> guard(calls.m_lock);
                    --calls.m_running;
                }
            }
        } stops{*this};
        for (;;) {
            run(chunk);
            const std::lock_guard<std::mutex> guard(m_lock);
            if (m_kept.empty()) {
                --m_running;
                stops.done = true;
                return;
            }
            chunk = share();
        }
    }

    void run(const chunk_t& chunk)
    {
        const auto began = NodeInfo::clock_t::now();
        for (const msg_t& msg : chunk) {
            m_out.try_put(m_call(msg.first, msg));
        }
        const auto per_call = (NodeInfo::clock_t::now() - began) / static_cast<NodeInfo::clock_t::ticks>(chunk.size());
        m_per_call.store(per_call, std::memory_order_relaxed);
    }

    // Under the lock: the first of what waits, a worker's share of it, at
    // most `target` of calls.
    chunk_t share()
    {
        const NodeInfo::clock_t::ticks per_call = m_per_call.load(std::memory_order_relaxed);
        const std::size_t worth =
            per_call > 0 ? static_cast<std::size_t>(std::max<NodeInfo::clock_t::ticks>(1, m_target / per_call)) : 1;
        const std::size_t n = std::min({m_kept.size(), (m_kept.size() + m_limit - 1) / m_limit, worth, most_in_chunk});
        chunk_t chunk(std::make_move_iterator(m_kept.begin()), std::make_move_iterator(m_kept.begin() + n));
        m_kept.erase(m_kept.begin(), m_kept.begin() + static_cast<std::ptrdiff_t>(n));
        return chunk;
    }

    Body m_call;
    receiver_type& m_out;
    const std::size_t m_limit;
    const NodeInfo::clock_t::ticks m_target{NodeInfo::clock_t::to_ticks(target)};
    std::mutex m_lock;
    chunk_t m_kept;
    std::size_t m_running{0};
    // The mean call of the latest chunk, in the clock's ticks; 0 before one.
    std::atomic<NodeInfo::clock_t::ticks> m_per_call{0};
    worker_node m_workers;
};

}  // namespace KorvaneTbb::detail

#endif
