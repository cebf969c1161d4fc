#include "Interrupts.h"
#include "Options.h"

#include "KorvaneUtil/FileOutput.h"
#include "KorvaneUtil/RunWatch.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>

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

// Without allocating: the thread may take a signal when memory ran out.
template <std::size_t N>
void say(const char (&text)[N])
{
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text, N - 1);
}

// When the runner began: the set-up's line says how long it took.
std::chrono::steady_clock::time_point began;

// Whether the job's first act, the record that replaces an earlier run's
// summary, is done: 0 not yet, -1 done, else the signal of a set-up interrupt
// that waits for it, since an exit before it would leave an earlier run's
// "completed" summary to pass for this one's.
std::atomic<int> first_act{0};

double seconds_since_began() { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(); }

// Nothing ran yet, so nothing is to be finalized or reported, and a set-up
// may wait for ever where nothing else can stop it (a configuration that is
// a FIFO without a writer, a node's configure that does not return): it
// ends here, leaving no output behind and the summaries as the job's start
// left them: unfinished.
[[noreturn]] void stop_the_set_up(int sig, double elapsed_s)
{
    char said[96];
    const int n = std::snprintf(said, sizeof said,
                                "korvane-run: interrupted during set-up after %.1f s: no run started\n", elapsed_s);
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, said, static_cast<std::size_t>(std::max(n, 0)));
    Korvane::exit_discarding_outputs(exit_signal_base + sig);
}

}  // namespace

Interrupts::Interrupts(bool progress) : m_progress(progress)
{
    began = std::chrono::steady_clock::now();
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

double Interrupts::elapsed_s() const { return seconds_since_began(); }

void Korvane::Run::first_act_done()
{
    const int waiting = first_act.exchange(-1);
    if (waiting > 0) {
        stop_the_set_up(waiting, seconds_since_began());
    }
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
            if (first_act.load() > 0) {
                continue;  // the set-up ends once its first act is done, in moments
            }
            if (Korvane::interrupt_signal() != 0) {
                // The reports being written are left absent, not half there.
                Korvane::exit_discarding_outputs(exit_signal_base + sig);
            }
            // Recorded before it is said: whoever reads the line may let the
            // job end at once, and the job's end must find the signal.
            switch (Korvane::interrupt_runs(sig)) {
            case Korvane::RunState::none_yet: {
                int before_it = 0;
                if (!first_act.compare_exchange_strong(before_it, sig)) {
                    stop_the_set_up(sig, elapsed_s());
                }
                break;
            }
            case Korvane::RunState::in_progress:
                say("korvane-run: interrupted: stopping the run (a second signal ends it at once)\n");
                break;
            case Korvane::RunState::all_ended:
                say("korvane-run: the signal came after the run ended: the job finishes as it is and starts no other "
                    "run (a second signal ends it at once)\n");
                break;
            }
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
