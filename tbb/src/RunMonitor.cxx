/*
 * Watches the nodes of a graph and measures each run. watch and tap attach the counters while the
 * graph is built; begin then notes the clocks and the message counts so far, and end turns the
 * differences into RunFigures. The counters are not reset between runs, which is why produced and
 * consumed subtract the values noted by begin. cancel may come while a run is in progress, and
 * m_scope marks that span.
 */
#include "KorvaneTbb/RunMonitor.h"
#include "KorvaneIface/NodeName.h"

using namespace KorvaneTbb;
using Korvane::INode;

namespace {

CallWatch::Role role_of(INode::NodeCategory category)
{
    switch (category) {
    case INode::sourceNode: return CallWatch::Role::source;
    case INode::sinkNode: return CallWatch::Role::sink;
    default: return CallWatch::Role::inner;
    }
}

const char* category_name(INode::NodeCategory category)
{
    switch (category) {
    case INode::sourceNode: return "source";
    case INode::sinkNode: return "sink";
    case INode::functionNode: return "function";
    case INode::queuedoutNode: return "queuedout";
    case INode::joinNode: return "join";
    case INode::faninNode: return "fanin";
    case INode::fanoutNode: return "fanout";
    case INode::hydraNode: return "hydra";
    default: return "node";
    }
}

}  // namespace

void RunMonitor::watch(const Node& wrapper)
{
    // A node comes here once per tapped edge, and a second watch would split its counts.
    if (m_by_wrapper.count(wrapper.get())) {
        return;
    }
    const auto category = wrapper->info().inode()->category();
    // A join or fan-in takes one input from each port per call; a source
    // none; every other node one.
    const std::size_t taken = category == INode::sourceNode     ? 0
                              : wrapper->taken_from_each_input() ? wrapper->receiver_ports().size()
                                                                 : 1;
    auto watch = std::make_unique<CallWatch>(role_of(category), taken, m_threads);
    // The wrapper and m_by_wrapper keep plain pointers, while m_watches owns the object. It lives
    // on the heap, so the pointers stay good when the vector grows.
    wrapper->set_watch(watch.get());
    m_by_wrapper.emplace(wrapper.get(), watch.get());
    m_watches.emplace_back(wrapper, std::move(watch));
}

receiver_type& RunMonitor::tap(receiver_type& port, const Node& head)
{
    // Must precede the lookup of the head's watch below, which would throw for an unwatched node.
    watch(head);
    auto& tap = m_taps[&port];
    // One tap per port: further edges into the same port get the existing one, so its messages are
    // counted together.
    if (!tap) {
        tap = std::make_unique<InputTap>(m_graph, port, *m_by_wrapper.at(head.get()));
    }
    return *tap;
}

void RunMonitor::count_taken(bool on)
{
    for (auto& [port, tap] : m_taps) {
        tap->count_taken(on);
    }
}

std::uint64_t RunMonitor::taken_at(receiver_type* port) const
{
    const auto at = m_taps.find(port);
    // A port without a tap counts as 0.
    return at == m_taps.end() ? 0 : at->second->taken();
}

const CallWatch& RunMonitor::watch_of(const NodeWrapper& wrapper) const { return *m_by_wrapper.at(&wrapper); }

std::uint64_t RunMonitor::messages(CallWatch::Role role) const
{
    std::uint64_t n = 0;
    for (const auto& [wrapper, watch] : m_watches) {
        n += watch->role() == role ? watch->messages() : 0;
    }
    return n;
}

// If the sources stood at 100 messages when the run began and stand at 140 now, this run produced
// 40.
std::uint64_t RunMonitor::produced() const { return messages(CallWatch::Role::source) - m_produced_before; }

std::uint64_t RunMonitor::consumed() const { return messages(CallWatch::Role::sink) - m_consumed_before; }

void RunMonitor::cancel()
{
    // The flag is set before the graph is stopped, so a run that ends because of the cancel finds
    // it set in end.
    m_cancelled.store(true);
    m_graph.cancel();
}

void RunMonitor::begin(bool traced, std::size_t max_events)
{
    // This frees the trace of the previous run while the watches still point to it until the loop
    // below, so no node may be running here. Without tracing they are given null.
    m_trace = traced ? std::make_unique<Trace>(max_events) : nullptr;
    for (std::size_t i = 0; i < m_watches.size(); ++i) {
        // The index i identifies the node in the trace; write_trace lists the names in the same
        // order.
        m_watches[i].second->trace_to(m_trace.get(), static_cast<std::uint32_t>(i));
    }
    m_threads.start_run();
    // Cleared before m_scope opens below, so that a cancel during this run is not wiped out.
    m_cancelled.store(false);
    m_produced_before = messages(CallWatch::Role::source);
    m_consumed_before = messages(CallWatch::Role::sink);
    m_run_tid = this_thread_id();
    m_cpu_began = process_cpu_seconds();
    m_began = NodeInfo::clock_t::now();
    m_scope.emplace(*this);
}

RunFigures RunMonitor::end(const std::vector<Node>& nodes, RunFigures::Outcome outcome, const std::string& failure)
{
    // No longer in progress: from here on nothing cancels the graph.
    m_scope.reset();
    RunFigures run;
    run.wall_s = std::chrono::duration<double>(NodeInfo::clock_t::now() - m_began).count();
    run.cpu_s = process_cpu_seconds() - m_cpu_began;
    run.threads = m_threads.count();
    run.messages = consumed();
    run.rate = run.wall_s > 0 ? double(run.messages) / run.wall_s : 0;
    const NodeWrapper* busiest = nullptr;
    for (const auto& node : nodes) {
        // Strictly greater, so the first of several equally busy nodes is kept. With no nodes,
        // busiest stays null and its two fields keep their defaults.
        if (!busiest || node->info().runtime() > busiest->info().runtime()) {
            busiest = node.get();
        }
    }
    if (busiest) {
        run.busiest = Korvane::node_name(*busiest->info().inode());
        // 3 s of calls in a run of 4 s give 0.75; the result can pass 1 if calls of the node
        // overlap.
        run.busiest_share = run.wall_s > 0 ? busiest->info().runtime().count() / run.wall_s : 0;
    }
    // Read only now that no interrupt can reach the run: the reports and the
    // runner's exit status then agree on whether it was interrupted.
    run.outcome = outcome == RunFigures::Outcome::completed && m_cancelled.load() ? RunFigures::Outcome::interrupted
                                                                                 : outcome;
    run.failure = failure;
    return run;
}

void RunMonitor::write_trace(std::ostream& out) const
{
    std::vector<TraceNode> nodes;
    for (const auto& [wrapper, watch] : m_watches) {
        const INode::pointer node = wrapper->info().inode();
        nodes.push_back({Korvane::node_name(*node), category_name(node->category())});
    }
    // Needs a begin with traced set before it, since m_trace is null otherwise.
    m_trace->write(out, CallWatch::ns(m_began), nodes, m_run_tid);
}
