#include "run/ThreadLimit.h"

#include <oneapi/tbb/global_control.h>

#include <optional>
#include <thread>

using namespace KorvaneTbb;

ArenaWorkers::ArenaWorkers(tbb::task_arena& arena) : tbb::task_scheduler_observer(arena) { observe(true); }

// A worker inside the arena holds the observer's record, which oneTBB keeps
// in memory that LeakSanitizer does not scan; once the workers are out, the
// record goes with the observer, and no exit finds it seemingly leaked.
ArenaWorkers::~ArenaWorkers()
{
    wait_for_at_most(0);
    observe(false);
}

// Workers leave an arena at their next look for work once it has none, or
// once a limit recalls them; they need the core to get there.
void ArenaWorkers::wait_for_at_most(size_t workers) const
{
    while (static_cast<size_t>(m_count.load()) > workers) {
        std::this_thread::yield();
    }
}

void ArenaWorkers::on_scheduler_entry(bool is_worker)
{
    if (is_worker) {
        ++m_count;
    }
}

void ArenaWorkers::on_scheduler_exit(bool is_worker)
{
    if (is_worker) {
        --m_count;
    }
}

ThreadLimit::ThreadLimit(tbb::flow::graph& graph) : m_graph(graph) {}

// The observer (which initializes the arena) is made before anything runs in
// the arena, so it sees every worker that ever enters it.
void ThreadLimit::choose_arena(int limit)
{
    if (m_workers) {
        return;
    }
    if (limit == 0) {
        // A host that runs the engine inside an arena of its own bounds it by
        // that arena's width; a thread in no arena has the default width.
        m_arena.initialize(tbb::this_task_arena::max_concurrency());
    }
    m_workers.emplace(m_arena);
    // The tasks connect's edges left run in the arena the graph was made in,
    // before the reset; the graph holds nothing yet that a reset would drop.
    m_graph.wait_for_all();
    // A reset attaches the graph to the arena of the thread that calls it.
    m_arena.execute([this] { m_graph.reset(); });
}

void ThreadLimit::run(int limit, const std::function<void()>& work)
{
    choose_arena(limit);
    std::optional<tbb::global_control> cap;
    if (limit != 0) {
        // The tasks that connect's edges left wait in the arena's queue;
        // still there when the limit goes in, they would be lent a worker.
        m_graph.wait_for_all();
        const auto threads = static_cast<size_t>(limit);
        cap.emplace(tbb::global_control::max_allowed_parallelism, threads);
        // The limit recalls the workers inside beyond its share; the sources
        // start only once those have gone, so none can take a task of this
        // run. The calling thread is the one thread the limit counts beyond
        // the workers.
        m_workers->wait_for_at_most(threads - 1);
    }
    m_arena.execute(work);
}
