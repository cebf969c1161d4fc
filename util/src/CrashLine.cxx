/*
 * Turns a fatal signal into one line on standard error, then lets the process die by that signal.
 * report_crashes points the signals of one table at on_crash, which reads the calling thread's
 * current_call, builds the text in a Line on the stack and writes it out. keep_alternate_stack
 * supplies the memory the handler runs on, and does so only once report_crashes has set
 * s_installed; before that it just marks the thread as seen to.
 */
#include "KorvaneUtil/CrashLine.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

__thread const Korvane::CallInProgress* Korvane::detail::current_call = nullptr;
__thread bool Korvane::detail::stack_kept = false;

namespace {

// Read inside the handler, so the string given to report_crashes must stay valid until the process
// ends.
const char* s_program = "";
std::atomic<bool> s_installed{false};

struct CrashSignal {
    int number;
    const char* name;
    const char* what;
};
constexpr CrashSignal crash_signals[] = {
    {SIGSEGV, "SIGSEGV", "segmentation fault"}, {SIGBUS, "SIGBUS", "bus error"}, {SIGFPE, "SIGFPE", "arithmetic error"},
    {SIGILL, "SIGILL", "illegal instruction"},  {SIGABRT, "SIGABRT", "aborted"},
};

// A line built in place, cut short rather than overrun: no allocation, no
// locale, nothing a signal handler may not call.
class Line {
  public:
    void add(const char* text)
    {
        // Stops at 1023 characters, which leaves the last byte of the buffer for the newline that
        // write_to appends.
        while (*text && m_size < sizeof m_text - 1) {
            m_text[m_size++] = *text++;
        }
    }
    void add(std::uint64_t value)
    {
        // Twenty digits hold the largest 64-bit value, 18446744073709551615. Digits come out
        // lowest first, so 42 is stored as "24" and reversed below; the do-while makes 0 print as
        // "0".
        char digits[20];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value);
        char text[21];
        for (int i = 0; i < n; ++i) {
            text[i] = digits[n - 1 - i];
        }
        text[n] = '\0';
        add(text);
    }
    void write_to(int fd)
    {
        m_text[m_size++] = '\n';
        // A short write goes on from the first byte not yet written.
        for (std::size_t done = 0; done < m_size;) {
            const ssize_t n = ::write(fd, m_text + done, m_size - done);
            if (n <= 0 && errno != EINTR) {
                return;
            }
            done += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
    }

  private:
    char m_text[1024];
    std::size_t m_size{0};
};

void on_crash(int number, siginfo_t*, void*)
{
    const int saved_errno = errno;
    const CrashSignal* sig = &crash_signals[0];
    for (const CrashSignal& s : crash_signals) {
        if (s.number == number) {
            sig = &s;
        }
    }
    Line line;
    line.add(s_program);
    line.add(": ");
    std::atomic_signal_fence(std::memory_order_acquire);
    if (const Korvane::CallInProgress* call = Korvane::detail::current_call) {
        // A null or empty node name still gives a readable line.
        line.add(call->node && *call->node ? call->node : "a node");
        if (call->message == Korvane::after_last_message) {
            line.add(" crashed after its last message: ");
        }
        else {
            line.add(" crashed on message ");
            line.add(call->message);
            line.add(": ");
        }
    }
    else {
        line.add("crashed outside any node's call: ");
    }
    line.add(sig->name);
    line.add(" (");
    line.add(sig->what);
    line.add(")");
    line.write_to(STDERR_FILENO);

    // The default action, so the process ends by this signal, with its core
    // dump: raised now, it is delivered as the handler returns.
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    // The default must be back before raise, or the pending signal would enter this handler again.
    // It stays pending until the return because a signal is blocked while its own handler runs.
    sigaction(number, &dfl, nullptr);
    raise(number);
    errno = saved_errno;
}

// Room for the handler, and for a sanitizer's if one runs on it.
constexpr std::size_t alternate_stack_size = 64 * 1024;

// The thread's own alternate stack, switched off and freed as it ends.
struct AlternateStack {
    void* memory{nullptr};
    ~AlternateStack()
    {
        if (memory) {
            // Switched off before the free, so that no later signal on this thread runs on
            // released memory.
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
            std::free(memory);
        }
    }
};
thread_local AlternateStack t_alternate;

}  // namespace

void Korvane::keep_alternate_stack()
{
    detail::stack_kept = true;
    if (!s_installed.load(std::memory_order_relaxed) || t_alternate.memory) {
        return;
    }
    // One set up by someone else (a sanitizer's) is kept.
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) {
        return;
    }
    const std::size_t size = alternate_stack_size > static_cast<std::size_t>(SIGSTKSZ)
                                 ? alternate_stack_size
                                 : static_cast<std::size_t>(SIGSTKSZ);
    stack_t stack{};
    stack.ss_sp = std::malloc(size);
    stack.ss_size = size;
    // Memory is recorded only once the kernel has accepted the stack, so the destructor never
    // disables a stack set up by someone else.
    if (stack.ss_sp && sigaltstack(&stack, nullptr) == 0) {
        t_alternate.memory = stack.ss_sp;
    }
    else {
        std::free(stack.ss_sp);
    }
}

bool Korvane::crashes_reported() { return s_installed.load(std::memory_order_relaxed); }

void Korvane::report_crashes(const char* program)
{
    if (s_installed.exchange(true)) {
        return;
    }
    s_program = program;
    // An earlier host call on this thread may have set the flag while nothing was installed.
    detail::stack_kept = false;
    keep_alternate_stack();
    struct sigaction action = {};
    action.sa_sigaction = on_crash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const CrashSignal& s : crash_signals) {
        sigaction(s.number, &action, nullptr);
    }
}
