// The runs in progress in this process, for a command that watches them from
// a thread of its own: it may stop them (an interrupt) and show how far they
// got (progress). An engine registers its run with a RunScope for as long as
// the run lasts; the command calls `interrupt` and `show_progress`.
//
// Everything here is thread-safe, and nothing here may be called from a
// signal handler: the command takes its signals on a thread (sigwait).
#ifndef KORVANEUTIL_RUNWATCH_H
#define KORVANEUTIL_RUNWATCH_H

#include <cstdint>
#include <functional>
#include <optional>

namespace Korvane {

// A run that can be stopped and asked how far it got while it runs.
class WatchedRun {
  public:
    virtual ~WatchedRun() = default;
    // Stop at once: start no more calls, let those in progress end.
    virtual void cancel() = 0;
    // Messages out of the sources and into the sinks so far.
    virtual std::uint64_t produced() const = 0;
    virtual std::uint64_t consumed() const = 0;
};

// How far the runs in progress got, summed over them.
struct RunProgress {
    double elapsed_s;
    std::uint64_t produced;
    std::uint64_t consumed;
};

// Registers `run` while it lives. A run registered after an interrupt is
// cancelled at once, so an interrupt that came early still stops it.
class RunScope {
  public:
    explicit RunScope(WatchedRun& run);
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

  private:
    WatchedRun& m_run;
};

// Cancel every run in progress and every later one, for `signal`.
void interrupt(int signal);
// Where the runs of this process stood when an interrupt came: none had
// begun yet, one was in progress, or every one that began had ended.
enum class RunState { none_yet, in_progress, all_ended };
// `interrupt`, telling where the runs stood when it came.
RunState interrupt_runs(int signal);
// The signal of the first interrupt, or 0 when there was none.
int interrupt_signal();
// Whether an interrupt cancelled a run: one in progress when it came, or
// one that began after it. A run that ended before the signal was not
// interrupted, and its reports say so.
bool interrupted_a_run();

// How many host calls of a run began and how many ended so far: with none
// running, and none begun or ended for a while, the run is stuck, however
// slow its calls may be.
struct RunActivity {
    std::uint64_t calls_begun;
    std::uint64_t calls_ended;
};
// Tells, while `run` is in progress (its RunScope lives), how active it is.
void tell_activity(const WatchedRun& run, std::function<RunActivity()> activity);
// Summed over the runs in progress that tell it; none when none does.
// Allocates nothing, as long as what the runs told allocates nothing.
std::optional<RunActivity> current_activity();

// Shows progress: called with the runs' progress by `show_progress`, and
// with nothing once the last run in progress ends, so that it can clear what
// it showed. Called under the lock that registers runs: what it shows never
// follows the end of a run. Empty: nothing is shown.
using progress_view_t = std::function<void(const std::optional<RunProgress>&)>;
void set_progress_view(progress_view_t view);
// Calls the view with the runs' progress, when a run is in progress.
void show_progress();
// The runs' progress, or none when no run is in progress. Allocates nothing.
std::optional<RunProgress> current_progress();

}  // namespace Korvane

#endif
