/*
 * Keeps a process-wide list of the runs in progress, so that an interrupt can cancel them and a
 * viewer can be told their summed progress. A RunScope enters its run on construction and takes it
 * out on destruction, and the functions that cancel or sum the runs walk the list under the same
 * mutex. The interrupt signal sits outside that mutex in an atomic, and a run that starts later
 * still sees it.
 */
#include "KorvaneUtil/RunWatch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

using namespace Korvane;

namespace {

using clock_type = std::chrono::steady_clock;

struct Runs {
    std::mutex lock;
    std::vector<WatchedRun*> active;
    std::vector<std::pair<const WatchedRun*, std::function<RunActivity()>>> activities;
    clock_type::time_point first_started;
    progress_view_t view;
    bool began_one{false};
    bool cancelled_one{false};
};

Runs& runs()
{
    static Runs all;
    return all;
}

std::atomic<int> interrupted{0};

}  // namespace

RunScope::RunScope(WatchedRun& run) : m_run(run)
{
    Runs& all = runs();
    std::lock_guard<std::mutex> guard(all.lock);
    // Elapsed time counts from the first of a set of overlapping runs: if B starts 5 s after A and
    // A ends at 8 s, progress at 10 s still says 10.
    if (all.active.empty()) {
        all.first_started = clock_type::now();
    }
    all.active.push_back(&run);
    all.began_one = true;
    // interrupt_runs sets the signal before it takes the lock, so a run entering meanwhile is
    // either in the list it walks or sees the signal here.
    if (interrupted.load() != 0) {
        run.cancel();
        all.cancelled_one = true;
    }
}

RunScope::~RunScope()
{
    Runs& all = runs();
    std::lock_guard<std::mutex> guard(all.lock);
    all.active.erase(std::remove(all.active.begin(), all.active.end(), &m_run), all.active.end());
    // The run's callbacks go with it, so current_activity cannot call them after the scope has
    // ended.
    all.activities.erase(std::remove_if(all.activities.begin(), all.activities.end(),
                                        [this](const auto& told) { return told.first == &m_run; }),
                         all.activities.end());
    if (all.active.empty() && all.view) {
        all.view(std::nullopt);
    }
}

void Korvane::interrupt(int signal) { interrupt_runs(signal); }

RunState Korvane::interrupt_runs(int signal)
{
    int none = 0;
    // The first nonzero signal stays: after 2, a later 15 leaves 2 in place.
    interrupted.compare_exchange_strong(none, signal);
    Runs& all = runs();
    std::lock_guard<std::mutex> guard(all.lock);
    for (WatchedRun* run : all.active) {
        run->cancel();
        all.cancelled_one = true;
    }
    return !all.active.empty() ? RunState::in_progress : all.began_one ? RunState::all_ended : RunState::none_yet;
}

int Korvane::interrupt_signal() { return interrupted.load(); }

bool Korvane::interrupted_a_run()
{
    Runs& all = runs();
    std::lock_guard<std::mutex> guard(all.lock);
    return all.cancelled_one;
}

// The view is called with the lock held, so it must not call back into functions that take it:
// std::mutex is not recursive.
void Korvane::set_progress_view(progress_view_t view)
{
    Runs& all = runs();
    std::lock_guard<std::mutex> guard(all.lock);
    all.view = std::move(view);
}

namespace {

// Under the lock; none when no run is in progress.
std::optional<RunProgress> progress_of(const Runs& all)
{
    if (all.active.empty()) {
        return std::nullopt;
    }
    RunProgress progress{std::chrono::duration<double>(clock_type::now() - all.first_started).count(), 0, 0};
    for (const WatchedRun* run : all.active) {
        progress.produced += run->produced();
        progress.consumed += run->consumed();
    }
    return progress;
}

}  // namespace

void Korvane::show_progress()
{
    Runs& all = runs();
    std::lock_guard<std::mutex> guard(all.lock);
    if (all.view) {
        if (const auto progress = progress_of(all)) {
            all.view(*progress);
        }
    }
}

std::optional<RunProgress> Korvane::current_progress()
{
    Runs& all = runs();
    std::lock_guard<std::mutex> guard(all.lock);
    return progress_of(all);
}

void Korvane::tell_activity(const WatchedRun& run, std::function<RunActivity()> activity)
{
    Runs& all = runs();
    std::lock_guard<std::mutex> guard(all.lock);
    all.activities.emplace_back(&run, std::move(activity));
}

std::optional<RunActivity> Korvane::current_activity()
{
    Runs& all = runs();
    std::lock_guard<std::mutex> guard(all.lock);
    // No callbacks gives nullopt, which a caller can tell from callbacks that report zero calls.
    if (all.activities.empty()) {
        return std::nullopt;
    }
    RunActivity sum{0, 0};
    for (const auto& [run, activity] : all.activities) {
        const RunActivity one = activity();
        sum.calls_begun += one.calls_begun;
        sum.calls_ended += one.calls_ended;
    }
    return sum;
}
