// Allocation failures during a run. oneTBB's flow graph copies messages into
// its queues inside aggregators; an exception thrown there leaves every other
// thread that reaches that node spinning for ever, and the run never ends. So
// while a run goes on, a new-handler decides by where memory ran out:
//
// - in a host call (marked by HostCall) or on a thread that never ran oneTBB
//   work: std::bad_alloc, as without the guard; it leaves the run like any
//   exception of a node;
// - inside the flow graph: the first time, the guard frees a reserve it took
//   when the run began, so that the allocation succeeds, and marks the run
//   failed. The next source call throws std::bad_alloc from its body, where a
//   throw is safe, and `run` passes it on (or throws it itself once the graph
//   is idle). A second failure there, with the reserve spent, can neither
//   throw nor wait: the process ends (abort) after one line on standard error.
//
// With max_in_flight the queues stay short and the reserve covers what the
// flow graph still copies before the run stops.
#ifndef KORVANETBB_ALLOCATIONGUARD_H
#define KORVANETBB_ALLOCATIONGUARD_H
#if !defined(KORVANETBB_PUBLIC_HEADERS) && !defined(KORVANETBB_INTERNALS)
#error \
    "KorvaneTbb/detail/ is internal: include KorvaneTbb/NodeWrapper.h or a category header (KorvaneTbb/FunctionCat.h ...)"
#endif

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

namespace KorvaneTbb::detail {

// In the static TLS block: LeakSanitizer's scan of the dynamic one crashes at
// exit in a process that loaded this library as a plugin.
extern thread_local bool in_host_call __attribute__((tls_model("initial-exec")));
extern std::atomic<bool> allocation_failed;

// The host calls one thread began and ended, on a cache line of its own: a
// call writes only its own thread's, and a watchdog sums them all.
struct alignas(64) ThreadCalls {
    std::atomic<std::uint64_t> begun{0};
    std::atomic<std::uint64_t> ended{0};
    ThreadCalls* next{nullptr};
    // The record that the threads beyond the first thousand share: written
    // with atomic additions.
    bool shared{false};
};
extern thread_local ThreadCalls* thread_calls __attribute__((tls_model("initial-exec")));
// The calling thread's, taken at its first host call and kept for the
// process's life, so that a sum never reads one that is gone.
ThreadCalls& new_thread_calls();
// Host calls begun and ended so far in the process, over all its threads.
// Allocates nothing, while the calls go on.
std::pair<std::uint64_t, std::uint64_t> host_calls_so_far();

// Installs the handler and takes the reserve for as long as it lives. Guards
// of runs that overlap in time share both.
class AllocationGuard {
  public:
    AllocationGuard();
    ~AllocationGuard();
    AllocationGuard(const AllocationGuard&) = delete;
    AllocationGuard& operator=(const AllocationGuard&) = delete;

    // Throws std::bad_alloc when an allocation inside the flow graph failed
    // during the run.
    static void check()
    {
        if (detail::allocation_failed.load(std::memory_order_relaxed)) {
            throw std::bad_alloc();
        }
    }
};

// Marks the calling thread as inside a host call while it lives, and counts
// the call as begun and then as ended. A host node that waits for oneTBB
// work inside its call can run other wrappers' calls on the same thread, so
// the mark is restored, not cleared.
class HostCall {
  public:
    HostCall() : m_outer(detail::in_host_call), m_calls(enter()) { bump(m_calls.begun); }
    ~HostCall()
    {
        bump(m_calls.ended);
        detail::in_host_call = m_outer;
    }
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

  private:
    static detail::ThreadCalls& enter()
    {
        detail::in_host_call = true;
        return detail::thread_calls ? *detail::thread_calls : detail::new_thread_calls();
    }

    // A thread's own record has one writer: no atomic addition. Released,
    // so that a reader that sees an end also sees its beginning.
    void bump(std::atomic<std::uint64_t>& count) const
    {
        if (m_calls.shared) {
            count.fetch_add(1, std::memory_order_acq_rel);
        }
        else {
            count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        }
    }

    bool m_outer;
    detail::ThreadCalls& m_calls;
};

}  // namespace KorvaneTbb::detail

#endif
