#include "KorvaneTbb/detail/AllocationGuard.h"

#include <oneapi/tbb/task_arena.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

thread_local bool KorvaneTbb::detail::in_host_call = false;
std::atomic<bool> KorvaneTbb::detail::allocation_failed{false};
thread_local KorvaneTbb::detail::ThreadCalls* KorvaneTbb::detail::thread_calls = nullptr;

namespace {

using KorvaneTbb::detail::ThreadCalls;

// A record for each thread that made a host call, handed out in order and
// kept, counts and all, when the thread ends: a sum reads the first
// `records_used` of them. Static, so that a thread's first call allocates
// nothing (memory may be exhausted then). The threads beyond them share the
// last one.
constexpr std::size_t record_count = 1024;
ThreadCalls records[record_count];
std::atomic<std::size_t> records_used{0};
// Set before any thread can call: the shared record counts atomically.
[[maybe_unused]] const bool last_is_shared = (records[record_count - 1].shared = true);

}  // namespace

ThreadCalls& KorvaneTbb::detail::new_thread_calls()
{
    std::size_t n = records_used.load(std::memory_order_relaxed);
    while (n < record_count - 1 &&
           !records_used.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) {
    }
    if (n >= record_count - 1) {
        n = record_count - 1;
        records_used.store(record_count, std::memory_order_release);
    }
    thread_calls = &records[n];
    return records[n];
}

std::pair<std::uint64_t, std::uint64_t> KorvaneTbb::detail::host_calls_so_far()
{
    std::uint64_t begun = 0;
    std::uint64_t ended = 0;
    const std::size_t n = records_used.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < n; ++i) {
        // The end first: a call that ends between the two reads counts as
        // still running, never as ended before it began.
        ended += records[i].ended.load(std::memory_order_acquire);
        begun += records[i].begun.load(std::memory_order_acquire);
    }
    return {begun, ended};
}

namespace {

// Enough for what the flow graph copies between a failure and the end of a
// bounded run; at most a sixteenth of a capped address space.
constexpr std::size_t reserve_bytes = std::size_t(32) << 20;

std::mutex guards_lock;
int guards = 0;
std::new_handler previous = nullptr;
std::atomic<void*> reserve{nullptr};
// Set once the reserve's memory is back, so that a thread that failed at the
// same moment as the one that freed it may try again.
std::atomic<bool> reserve_freed{false};
std::atomic<bool> had_reserve{false};
// Runs are numbered so that each thread may retry once per run.
std::atomic<unsigned> run_number{0};
thread_local unsigned retried_in_run __attribute__((tls_model("initial-exec"))) = 0;

std::size_t reserve_size()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        return std::min<std::size_t>(reserve_bytes, limit.rlim_cur / 16);
    }
    return reserve_bytes;
}

// The reserve goes at the first failure, wherever it happens: the flow graph
// still copies messages while the run winds down, in memory that is full.
bool release_reserve()
{
    void* block = reserve.exchange(nullptr);
    if (!block) {
        return false;
    }
    std::free(block);
    reserve_freed = true;
    return true;
}

// Another thread freed the reserve: wait until its memory is back, then let
// this allocation try again, once in the run.
bool retry_after_release()
{
    const unsigned run = run_number.load();
    if (!had_reserve.load() || retried_in_run == run) {
        return false;
    }
    retried_in_run = run;
    while (!reserve_freed.load()) {
        std::this_thread::yield();
    }
    return true;
}

void on_allocation_failure()
{
    // A thread that never ran oneTBB work cannot be inside the flow graph.
    const bool may_throw = KorvaneTbb::detail::in_host_call ||
                           tbb::this_task_arena::current_thread_index() == tbb::task_arena::not_initialized;
    if (may_throw && previous) {
        previous();
        return;
    }
    const bool freed = release_reserve();
    if (may_throw) {
        throw std::bad_alloc();
    }
    KorvaneTbb::detail::allocation_failed = true;
    if (freed || retry_after_release()) {
        return;
    }
    // No allocation here: the line is a literal and standard error is unbuffered.
    std::fputs("TbbFlow: out of memory inside the flow graph, where it cannot be passed on; ending the process\n",
               stderr);
    std::abort();
}

}  // namespace

AllocationGuard::AllocationGuard()
{
    std::lock_guard<std::mutex> hold(guards_lock);
    if (guards++ == 0) {
        KorvaneTbb::detail::allocation_failed = false;
        ++run_number;
        // Never touched, so it costs address space and commit charge only:
        // what runs out under a cap is what its release gives back.
        reserve = std::malloc(reserve_size());
        had_reserve = reserve.load() != nullptr;
        reserve_freed = false;
        previous = std::set_new_handler(on_allocation_failure);
    }
}

AllocationGuard::~AllocationGuard()
{
    std::lock_guard<std::mutex> hold(guards_lock);
    if (--guards == 0) {
        std::set_new_handler(previous);
        previous = nullptr;
        std::free(reserve.exchange(nullptr));
    }
}
