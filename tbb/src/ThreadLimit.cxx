#include "KorvaneTbb/ThreadLimit.h"

#include <oneapi/tbb/global_control.h>

#include <optional>
#include <thread>

using namespace KorvaneTbb;

ArenaWorkers::ArenaWorkers(tbb::task_arena& arena) : tbb::task_scheduler_observer(arena)
{
    observe(true);
}

ArenaWorkers::~ArenaWorkers()
{
    observe(false);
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

// The observer (which initializes the arena) is made before anything runs in
// the arena, so it sees every worker that ever enters it.
ThreadLimit::ThreadLimit(tbb::flow::graph& graph) : m_graph(graph), m_workers(m_arena)
{
    // A reset attaches the graph to the arena of the thread that calls it.
    m_arena.execute([this] { m_graph.reset(); });
}

void ThreadLimit::run(int limit, const std::function<void()>& work)
{
    std::optional<tbb::global_control> cap;
    if (limit != 0) {
        // The tasks that connect's edges left were enqueued from outside the
        // arena; pending when the limit goes in, they would get a worker.
        m_graph.wait_for_all();
        const auto threads = static_cast<size_t>(limit);
        cap.emplace(tbb::global_control::max_allowed_parallelism, threads);
        // Workers already inside leave at their next look for work now that
        // the limit recalls them; none may take a task of this run first.
        // The calling thread is the one thread the limit counts beyond them.
        while (static_cast<size_t>(m_workers.count()) >= threads) {
            std::this_thread::yield();
        }
    }
    m_arena.execute(work);
}
