// The line a crash inside a node's call leaves: a segmentation fault, a bus
// error, an arithmetic or illegal-instruction trap or an abort in a host
// call ends the process as it would have ended anyway, by that same signal
// (so a core dump and a batch system's account of the job stay as they
// were), but first one line on standard error names the node and the
// message it was working on:
//
//     korvane-run: PFunc:culprit crashed on message 2: SIGSEGV (segmentation fault)
//
// Nothing may be prepared inside a signal handler, so the engine keeps, per
// thread, a pointer to the call in progress (CurrentCall, set around every
// host call), whose node name it wrote before the run; the handler only
// reads it and writes. A thread whose stack overflowed has no stack left to
// run the handler on: each thread that runs host calls gets an alternate
// signal stack at its first one.
//
// The handlers are a process-wide choice, so only the program that owns the
// process installs them (the runner does); an engine embedded in another
// host tracks its calls at no cost and changes no signal's disposition.
#ifndef KORVANEUTIL_CRASHLINE_H
#define KORVANEUTIL_CRASHLINE_H

#include <atomic>
#include <cstdint>
#include <limits>

namespace Korvane {

// The call a thread is in: the node as "Class:instance" and the message.
struct CallInProgress {
    const char* node;
    std::uint64_t message;
};

// The message number of a call made after a node's last input, when the
// engine tells it that its inputs have ended.
constexpr std::uint64_t after_last_message = std::numeric_limits<std::uint64_t>::max();

namespace detail {
// In the static TLS block, where a signal handler may read it; the handler
// runs on the same thread, which the signal fences below keep in order
// with. __thread, not thread_local: it can have no dynamic initialiser, so
// an access elsewhere checks for none.
extern __thread const CallInProgress* current_call __attribute__((tls_model("initial-exec")));
// Whether the thread's alternate stack was seen to.
extern __thread bool stack_kept __attribute__((tls_model("initial-exec")));
}  // namespace detail

// Once per thread, at its first host call (or at report_crashes): an
// alternate signal stack of its own, freed when the thread ends, if crashes
// are reported by then and the thread has none yet (a sanitizer's is kept).
void keep_alternate_stack();

// Marks the calling thread as in a call of `node` on `message` while it
// lives. A host call that waits for oneTBB work can run another node's call
// on the same thread, so the outer mark is restored, not cleared. `node`
// must outlive the mark.
class CurrentCall {
  public:
    CurrentCall(const char* node, std::uint64_t message) : m_here{node, message}, m_outer(detail::current_call)
    {
        if (!detail::stack_kept) {
            keep_alternate_stack();
        }
        std::atomic_signal_fence(std::memory_order_release);
        detail::current_call = &m_here;
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
    ~CurrentCall()
    {
        std::atomic_signal_fence(std::memory_order_seq_cst);
        detail::current_call = m_outer;
    }
    CurrentCall(const CurrentCall&) = delete;
    CurrentCall& operator=(const CurrentCall&) = delete;

  private:
    CallInProgress m_here;
    const CallInProgress* m_outer;
};

// Installs the crash line for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT,
// its lines beginning with `program` and ": " (kept, not copied), and gives
// the calling thread an alternate stack. Once per process; later calls do
// nothing.
void report_crashes(const char* program);

// Whether report_crashes was called: only then does a call's node name
// reach anyone, so only then need it be written before a run.
bool crashes_reported();

}  // namespace Korvane

#endif
