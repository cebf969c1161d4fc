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
