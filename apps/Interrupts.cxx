#include "Interrupts.h"
#include "Options.h"

#include "KorvaneUtil/FileOutput.h"
#include "KorvaneUtil/RunWatch.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

using namespace Korvane::Run;

namespace {

// Wakes the waiting thread when the runner ends.
int wake_signal() { return SIGRTMIN; }

// A closed terminal or a batch system's hang-up asks the run to stop as
// SIGTERM does, and so do the warnings that batch systems send before they
// end a job (Slurm's --signal, SGE's -notify, LSF's, a CPU limit): their
// default would end it at once with no summary.
const int stop_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGXCPU, SIGQUIT, SIGALRM};

sigset_t watched_signals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int stop : stop_signals) {
        sigaddset(&set, stop);
    }
    sigaddset(&set, wake_signal());
    return set;
}

timespec as_timespec(std::chrono::nanoseconds d)
{
    if (d.count() < 0) {
        d = std::chrono::nanoseconds(0);
    }
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(d);
    return {static_cast<time_t>(s.count()), static_cast<long>((d - s).count())};
}

}  // namespace

Interrupts::Interrupts(bool progress) : m_progress(progress), m_began(std::chrono::steady_clock::now())
{
    const sigset_t set = watched_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    m_thread = std::thread([this] { wait(); });
}

Interrupts::~Interrupts()
{
    m_stop = true;
    pthread_kill(m_thread.native_handle(), wake_signal());
    m_thread.join();
}

double Interrupts::elapsed_s() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_began).count();
}

void Interrupts::wait()
{
    using namespace std::chrono;
    const sigset_t set = watched_signals();
    // Once a second: the watchdog, and the progress line when asked for.
    auto next = steady_clock::now() + seconds(1);
    while (!m_stop) {
        const timespec timeout = as_timespec(next - steady_clock::now());
        const int sig = sigtimedwait(&set, nullptr, &timeout);
        if (sig > 0 && sig != wake_signal()) {
            if (Korvane::interrupt_signal() != 0) {
                // The reports being written are left absent, not half there.
                Korvane::discard_pending_outputs();
                _exit(exit_signal_base + sig);
            }
            // Recorded before it is said: whoever reads the line may let the
            // job end at once, and the job's end must find the signal.
            Korvane::interrupt(sig);
            const char said[] = "korvane-run: interrupted: stopping the run (a second signal ends it at once)\n";
            [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, said, sizeof said - 1);
        }
        else if (sig < 0 && errno == EAGAIN) {
            m_watchdog.tick();
            if (m_progress) {
                Korvane::show_progress();
            }
            next += seconds(1);
        }
    }
}
