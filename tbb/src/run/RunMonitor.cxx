#include "run/RunMonitor.h"
#include "KorvaneIface/NodeName.h"
#include "report/Trace.h"
#include "KorvaneTbb/detail/AllocationGuard.h"

#include <stdexcept>

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;
using Korvane::INode;

thread_local std::uint64_t KorvaneTbb::detail::counted_in_run = 0;

namespace {

// The wrapper keeps its own watch: no map from every wrapper to it.
CallWatch& watch_at(const NodeWrapper& wrapper)
{
    CallWatch* watch = wrapper.info().watch();
    if (!watch) {
        throw std::logic_error("RunMonitor: " + node_label(wrapper) + " is not watched");
    }
    return *watch;
}

}  // namespace

void RunMonitor::watch(const Node& wrapper)
{
    if (wrapper->info().watch()) {
        return;
    }
    const auto category = wrapper->info().inode()->category();
    // A join or fan-in takes one input from each port per call; a source
    // none; every other node one.
    const bool gathers = category == INode::joinNode || category == INode::faninNode;
    const std::size_t taken = category == INode::sourceNode ? 0 : gathers ? wrapper->receiver_count() : 1;
    CallWatch& watch = wrapper->own_watch();
    watch.start(taken, m_threads, static_cast<std::uint32_t>(m_watches.size()));
    wrapper->set_watch(&watch);
    m_watches.push_back({wrapper, category});
}

receiver_type& RunMonitor::tap(receiver_type& port, const Node& head)
{
    watch(head);
    CallWatch& watch = watch_at(*head);
    watch.add_tail();
    return *m_taps.emplace_back(std::make_unique<InputTap>(m_graph, port, watch));
}

const CallWatch& RunMonitor::watch_of(const NodeWrapper& wrapper) const { return watch_at(wrapper); }

CallWatch& RunMonitor::watch_of(const NodeWrapper& wrapper) { return watch_at(wrapper); }

std::vector<std::pair<Node, std::string>> RunMonitor::watched() const
{
    std::vector<std::pair<Node, std::string>> out;
    for (const auto& w : m_watches) {
        out.emplace_back(w.wrapper, Korvane::category_name(w.category));
    }
    return out;
}

// What the sources gave, or the sinks took, as their ledgers count it.
std::uint64_t RunMonitor::made_by_sources() const
{
    std::uint64_t n = 0;
    for (const std::size_t i : m_sources) {
        n += m_watches[i].wrapper->ledger().made(0);
    }
    return n;
}

std::uint64_t RunMonitor::taken_by_sinks() const
{
    std::uint64_t n = 0;
    for (const std::size_t i : m_sinks) {
        n += m_watches[i].wrapper->ledger().taken(0);
    }
    return n;
}

std::uint64_t RunMonitor::produced() const { return made_by_sources() - m_produced_before; }

std::uint64_t RunMonitor::consumed() const { return taken_by_sinks() - m_consumed_before; }

void RunMonitor::cancel()
{
    m_cancelled.store(true);
    m_graph.cancel();
}

void RunMonitor::begin()
{
    m_threads.start_run();
    m_cancelled.store(false);
    if (m_counted != m_watches.size()) {
        m_sources.clear();
        m_sinks.clear();
        for (std::size_t i = 0; i < m_watches.size(); ++i) {
            if (m_watches[i].category == INode::sourceNode) {
                m_sources.push_back(i);
            }
            else if (m_watches[i].category == INode::sinkNode) {
                m_sinks.push_back(i);
            }
        }
        m_counted = m_watches.size();
    }
    m_produced_before = made_by_sources();
    m_consumed_before = taken_by_sinks();
    m_run_tid = this_thread_id();
    m_cpu_began = process_cpu_seconds();
    m_began = NodeInfo::clock_t::now();
    m_scope.emplace(*this);
    // The process's calls, not only this run's: enough to tell calls that
    // go on from a graph that stopped.
    Korvane::tell_activity(*this, [] {
        const auto [begun, ended] = host_calls_so_far();
        return Korvane::RunActivity{begun, ended};
    });
}

RunFigures RunMonitor::end(const std::vector<Node>& nodes, RunFigures::Outcome outcome, const std::string& failure)
{
    // No longer in progress: from here on nothing cancels the graph.
    m_scope.reset();
    RunFigures run;
    const auto wall = NodeInfo::clock_t::now() - m_began;
    // Every figure of the run converts its ticks at a rate measured over it.
    NodeInfo::clock_t::mark();
    run.wall_s = std::chrono::duration<double>(NodeInfo::clock_t::to_duration(wall)).count();
    run.cpu_s = process_cpu_seconds() - m_cpu_began;
    run.threads = m_threads.count();
    run.messages = consumed();
    run.rate = run.wall_s > 0 ? double(run.messages) / run.wall_s : 0;
    // The times change only in host calls: without one since they were
    // read, they are what they were.
    const std::uint64_t calls = host_calls_so_far().first;
    if (!m_times || m_times_calls != calls || m_times_nodes != nodes.size()) {
        m_times = node_times(nodes);
        m_times_calls = calls;
        m_times_nodes = nodes.size();
    }
    node_figures(run, *m_times);
    // Read only now that no interrupt can reach the run: the reports and the
    // runner's exit status then agree on whether it was interrupted.
    run.outcome =
        outcome == RunFigures::Outcome::completed && m_cancelled.load() ? RunFigures::Outcome::interrupted : outcome;
    run.failure = failure;
    return run;
}
