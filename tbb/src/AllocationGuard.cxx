#include "KorvaneTbb/AllocationGuard.h"

#include <oneapi/tbb/task_arena.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

using namespace KorvaneTbb;

thread_local bool KorvaneTbb::detail::in_host_call = false;
std::atomic<bool> KorvaneTbb::detail::allocation_failed{false};

namespace {

// Enough for what the flow graph copies between a failure and the end of a
// bounded run; at most an eighth of a capped address space.
constexpr std::size_t reserve_bytes = std::size_t(64) << 20;

std::mutex guards_lock;
int guards = 0;
std::new_handler previous = nullptr;
std::atomic<void*> reserve{nullptr};

std::size_t reserve_size()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        return std::min<std::size_t>(reserve_bytes, limit.rlim_cur / 8);
    }
    return reserve_bytes;
}

void on_allocation_failure()
{
    const bool outside_graph =
        tbb::this_task_arena::current_thread_index() == tbb::task_arena::not_initialized;
    if (KorvaneTbb::detail::in_host_call || outside_graph) {
        if (previous) {
            previous();
            return;
        }
        throw std::bad_alloc();
    }
    if (void* block = reserve.exchange(nullptr)) {
        KorvaneTbb::detail::allocation_failed = true;
        std::free(block);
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
        // Never touched, so it costs address space and commit charge only:
        // what runs out under a cap is what its release gives back.
        reserve = std::malloc(reserve_size());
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
