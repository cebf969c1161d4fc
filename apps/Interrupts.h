// SIGINT, SIGTERM and SIGHUP, and the warnings of batch systems (SIGUSR1,
// SIGUSR2, SIGXCPU, SIGQUIT, SIGALRM), taken on a thread of their own. The first one
// interrupts the runs (RunWatch.h): the engine cancels its graph, lets the
// calls in progress end and writes its reports, and the runner exits with
// 128 + the signal's number, as a shell reports a process that the signal
// ended. One that comes before any run began ends the set-up (plugins,
// configuration) where it is, with that status: no run starts, and a JSON
// summary keeps only the job's start record. One that
// comes after the runs ended stops nothing: the job finishes and starts no
// other run. A second one ends the process at once, removing the temporary
// files of reports and outputs not yet renamed into place.
//
// The signals are blocked in every thread, the threads that oneTBB starts
// later included, and only this thread waits for them, so that nothing runs
// in a signal handler. The same thread updates the progress line once a
// second while it waits, and ticks the watchdog (Watchdog.h).
#ifndef KORVANEAPPS_INTERRUPTS_H
#define KORVANEAPPS_INTERRUPTS_H

#include "Watchdog.h"

#include <atomic>
#include <thread>

namespace Korvane::Run {

class Interrupts {
  public:
    // Before any other thread starts; with `progress`, shows it.
    explicit Interrupts(bool progress);
    ~Interrupts();
    Interrupts(const Interrupts&) = delete;
    Interrupts& operator=(const Interrupts&) = delete;

    // Seconds since construction.
    double elapsed_s() const;

  private:
    void wait();

    bool m_progress;
    Watchdog m_watchdog;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The job's first act, the start record in its summary, is done (or there
// is none to do): a set-up interrupt that came before it, and waited for it,
// ends the set-up now. Until then a signal in set-up only records itself.
void first_act_done();

}  // namespace Korvane::Run

#endif
