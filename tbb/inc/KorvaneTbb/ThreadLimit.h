// The thread limit of a data-flow graph's runs. A limit of N means at most N
// bodies at once and at most N busy cores, in every run of a long-lived
// process, also after unlimited runs and when only a later run is limited.
//
// oneTBB 2021.8 keeps neither promise through a global_control alone:
//  - a worker that is already in the graph's arena when the limit goes in
//    leaves only at its next look for work, and one that finds a task of
//    the new run first goes on until its own task pool runs dry, so more
//    threads than the limit can run bodies at the start of a run;
//  - an arena that still queues work from outside (the tasks that connect's
//    edges leave) when a limit of 1 goes in is lent one worker anyway, and
//    keeps it until new work is spawned in it;
//  - an arena destroyed while it holds that loan leaves the lent worker
//    awake, spinning in sched_yield until the limit is released.
// So the graph lives in an arena of its own, made at its first run, for the
// rest of its life. An unlimited first run makes it as wide as the arena the
// run was called from, so that a host running the engine inside a
// task_arena(2) still gets at most 2 calls at once; a limited first run
// makes it of the default width; later runs keep it. A limited run first
// lets the queued tasks finish, installs the limit, waits until the arena
// holds no more workers than the limit leaves room for, and then starts and
// waits for the graph from inside the arena, where every task is spawned
// locally. No arena is destroyed while the limit holds.
#ifndef KORVANETBB_THREADLIMIT_H
#define KORVANETBB_THREADLIMIT_H

#include <oneapi/tbb/flow_graph.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_scheduler_observer.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>

namespace KorvaneTbb {

// Counts the worker threads inside one arena.
class ArenaWorkers : public tbb::task_scheduler_observer {
  public:
    explicit ArenaWorkers(tbb::task_arena& arena);
    ~ArenaWorkers() override;

    void on_scheduler_entry(bool is_worker) override;
    void on_scheduler_exit(bool is_worker) override;

    // Returns once no more than `workers` workers are inside.
    void wait_for_at_most(size_t workers) const;

  private:
    // Workers enter and leave from their own threads.
    std::atomic<int> m_count{0};
};

class ThreadLimit {
  public:
    // The limit of `graph`'s runs. Its first run moves the graph into an arena
    // of its own, which resets every node: nothing may have run before.
    explicit ThreadLimit(tbb::flow::graph& graph);

    // Runs `work`, which starts the graph and waits for it, on at most
    // `limit` threads; 0 means no limit. The limit is process-wide while
    // `run` lasts. An exception from `work` passes through as it is.
    void run(int limit, const std::function<void()>& work);

  private:
    // At the first run: the arena for `limit`, the graph moved into it.
    void choose_arena(int limit);

    tbb::flow::graph& m_graph;
    tbb::task_arena m_arena;
    std::optional<ArenaWorkers> m_workers;
};

}  // namespace KorvaneTbb

#endif
