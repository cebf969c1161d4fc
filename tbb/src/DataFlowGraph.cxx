#include "KorvaneTbb/DataFlowGraph.h"
#include "KorvaneTbb/AllocationGuard.h"
#include "KorvaneTbb/InFlightBudget.h"
#include "KorvaneTbb/SummaryJson.h"
#include "KorvaneTbb/Trace.h"
#include "KorvaneUtil/FileOutput.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/Type.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>

KORVANE_FACTORY(TbbDataFlowGraph, KorvaneTbb::DataFlowGraph, Korvane::IDataFlowGraph, Korvane::IConfigurable)

using namespace KorvaneTbb;
using Korvane::Configuration;
using Korvane::demangle;

namespace {

std::string who(const std::string& key) { return "TbbDataFlowGraph \"" + key + "\""; }

// The file path under `key`, or `current` when absent. A file that cannot
// be written (a missing or read-only directory, an existing file that is
// read-only, a directory, a FIFO, a link) is refused here rather than after
// a long run.
std::string file_key(const Configuration& cfg, const std::string& key, const std::string& current)
{
    const Configuration& value = cfg[key];
    if (value.isNull()) {
        return current;
    }
    if (!value.isString()) {
        THROW(Korvane::ValueError() << Korvane::errmsg{who(key) + " must be a file path (a string)"});
    }
    const std::string path = value.asString();
    if (!path.empty()) {
        Korvane::check_output(path, who(key));
    }
    return path;
}

// The figures of `node` that the JSON summary adds to its call times.
NodeCounts counts_of(const NodeWrapper& node, const graph_edges_t& edges, const RunMonitor& monitor)
{
    NodeCounts n;
    n.queue_high = monitor.watch_of(node).queue_high();
    std::set<std::size_t> inputs;
    std::set<std::size_t> outputs;
    for (const GraphEdge& e : edges) {
        receiver_type* head_port = e.head->receiver_ports()[e.rport];
        if (e.head.get() == &node && inputs.insert(e.rport).second) {
            n.messages_in += monitor.taken_at(head_port);
        }
        // Every head of an output port gets all of its messages: one counts them.
        if (e.tail.get() == &node && outputs.insert(e.sport).second) {
            n.messages_out += monitor.taken_at(head_port);
        }
    }
    return n;
}

// The integer under `key`, or `current` when absent, refused by name outside
// [lo, hi] (a negative thread count or a trace larger than memory).
template <class T>
T bounded_key(const Configuration& cfg, const std::string& key, T current, T lo, T hi)
{
    const T value = Korvane::get<T>(cfg, key, current);
    if (value < lo || value > hi) {
        Korvane::detail::bad_value(cfg[key], key,
                                   "an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    return value;
}

// Whole or absent: a failure or a second signal while it is written leaves
// no half of it under its name.
template <class Write>
void write_file(const std::string& key, const std::string& path, Write&& write)
{
    Korvane::FileOutput out(path, who(key));
    write(out.stream());
    out.commit();
}

}  // namespace

DataFlowGraph::DataFlowGraph() : Logger("DataFlowGraph", "tbb"), m_limit(m_graph), m_factory(m_graph) {}

// Edges made from a buffering node (a sequencer) leave a forwarding task in
// the flow graph; it runs at the latest in the graph's own destructor, after
// the wrappers deleted the nodes it points to. It is settled here, while they
// still exist, and cancelled first: destroying the engine runs no host code.
DataFlowGraph::~DataFlowGraph()
{
    m_graph.cancel();
    m_graph.wait_for_all();
}

Configuration DataFlowGraph::default_configuration() const
{
    Configuration cfg;
    cfg["max_threads"] = 0;
    cfg["summary"] = m_summary;
    cfg["max_in_flight"] = static_cast<Json::Int64>(m_max_in_flight);
    cfg["dot"] = m_dot;
    cfg["summary_json"] = m_summary_json;
    cfg["trace"] = m_trace;
    cfg["trace_max_events"] = Json::UInt64(m_trace_max_events);
    return cfg;
}

void DataFlowGraph::configure(const Configuration& cfg)
{
    constexpr int most = std::numeric_limits<int>::max();
    m_thread_limit = bounded_key(cfg, "max_threads", m_thread_limit, 0, most);
    // Below 0 only -1 has a meaning: the default level, as 1.
    m_summary = bounded_key(cfg, "summary", m_summary, -1, most);
    m_max_in_flight = max_in_flight_key(cfg, m_max_in_flight);
    m_dot = file_key(cfg, "dot", m_dot);
    m_summary_json = file_key(cfg, "summary_json", m_summary_json);
    m_trace = file_key(cfg, "trace", m_trace);
    // Two reports in one file would leave only the last one written.
    const std::pair<const char*, const std::string*> reports[] = {
        {"dot", &m_dot}, {"summary_json", &m_summary_json}, {"trace", &m_trace}};
    for (std::size_t i = 0; i < std::size(reports); ++i) {
        for (std::size_t j = i + 1; j < std::size(reports); ++j) {
            if (!reports[i].second->empty() && Korvane::same_output(*reports[i].second, *reports[j].second)) {
                THROW(Korvane::ValueError() << Korvane::errmsg{
                          who(reports[j].first) + ": " + *reports[j].second + " is also the \"" +
                          reports[i].first + "\" report; give each report a file of its own"});
            }
        }
    }
    m_trace_max_events =
        bounded_key<std::size_t>(cfg, "trace_max_events", m_trace_max_events, 0, max_trace_events);
}

bool DataFlowGraph::refuse(std::string text)
{
    m_log->critical("{}", text);
    m_refusal = std::move(text);
    return false;
}

bool DataFlowGraph::connect(INode::pointer tail, INode::pointer head, size_t sport, size_t rport)
{
    if (!tail || !head) {
        return refuse(!tail ? "null tail node" : "null head node");
    }
    const std::string tname = demangle(tail->type_name());
    const std::string hname = demangle(head->type_name());

    const auto ttypes = tail->output_types();
    if (sport >= ttypes.size()) {
        return refuse(fmt::format("bad tail port index: {} out of {} for {}", sport, ttypes.size(), tname));
    }
    const auto htypes = head->input_types();
    if (rport >= htypes.size()) {
        return refuse(fmt::format("bad head port index: {} out of {} for {}", rport, htypes.size(), hname));
    }
    if (ttypes[sport] != htypes[rport]) {
        return refuse(fmt::format("edge type mismatch: tail:{}[{}]={} head={}[{}]={}", tname, sport,
                                  demangle(ttypes[sport]), hname, rport, demangle(htypes[rport])));
    }

    Node mytail = m_factory(tail);
    if (!mytail) {
        return refuse(fmt::format("no tail node wrapper for {}", tname));
    }
    Node myhead = m_factory(head);
    if (!myhead) {
        return refuse(fmt::format("no head node wrapper for {}", hname));
    }

    const auto sports = mytail->sender_ports();
    if (sport >= sports.size()) {
        return refuse(fmt::format("bad sender port index: {} out of {} for {}", sport, sports.size(), tname));
    }
    const auto rports = myhead->receiver_ports();
    if (rport >= rports.size()) {
        return refuse(fmt::format("bad receiver port index: {} out of {} for {}", rport, rports.size(), hname));
    }
    sender_type* s = sports[sport];
    if (!s) {
        return refuse(fmt::format("no sender port {} for {}", sport, tname));
    }
    receiver_type* r = rports[rport];
    if (!r) {
        return refuse(fmt::format("no receiver port {} for {}", rport, hname));
    }
    const GraphEdge edge{mytail, myhead, sport, rport};
    if (!m_edge_set.emplace(mytail.get(), sport, myhead.get(), rport).second) {
        m_log->warn("edge made again: {}; the head gets every message once per edge", edge_label(edge));
    }
    m_monitor.watch(mytail);
    attach(*s, m_monitor.tap(*r, myhead));
    m_edges.push_back(edge);

    m_nodes.insert(mytail);
    m_nodes.insert(myhead);
    return true;
}

void DataFlowGraph::attach(sender_type& s, receiver_type& r)
{
    auto [at, first] = m_heads.try_emplace(&s, Heads{&r, nullptr});
    if (first) {
        tbb::flow::make_edge(s, r);
        return;
    }
    broadcast_t*& spread = at->second.spread;
    if (!spread) {
        // A buffering port (a sequencer) offers each message to one successor
        // only. The broadcast node takes its place: the first head moves behind
        // it before it joins the port, so no message finds it without a head.
        spread = m_spreads.emplace_back(std::make_unique<broadcast_t>(m_graph)).get();
        tbb::flow::make_edge(*spread, *at->second.first);
        tbb::flow::remove_edge(s, *at->second.first);
        tbb::flow::make_edge(s, *spread);
    }
    tbb::flow::make_edge(*spread, r);
}

bool DataFlowGraph::run()
{
    if (m_failure) {
        THROW(Korvane::ValueError() << Korvane::errmsg{"TbbDataFlowGraph: cannot run again after a failed run, "
                                                       "which lost the messages it had in flight"}
                                    << Korvane::errctx{*m_failure});
    }

    if (m_checked != m_edges.size()) {
        for (const auto& warning : warnings(check())) {
            m_log->warn("{}", warning);
        }
        m_checked = m_edges.size();
    }

    hand_on_parked();
    m_monitor.count_taken(!m_summary_json.empty());
    m_monitor.begin(!m_trace.empty(), m_trace_max_events);

    InFlightBudget budget(m_max_in_flight, m_factory.seen(), m_edges);
    const AllocationGuard guard;
    std::exception_ptr failure;
    std::string failed_in;
    try {
        m_limit.run(m_thread_limit, [&] {
            for (auto& [kvnode, wrapper] : m_factory.seen()) {
                wrapper->initialize();
            }
            m_graph.wait_for_all();
            // Idle with a source held back means the budget alone stops the
            // run; unless the run was cancelled, which dropped queued messages
            // with their charges: a lift then would start the sources again.
            while (!m_monitor.cancelled() && budget.lift_stuck(*m_log)) {
                AllocationGuard::check();
                m_graph.wait_for_all();
            }
            AllocationGuard::check();
        });
    }
    catch (...) {
        failed_in = record_failure();
        failure = std::current_exception();
    }
    const RunFigures figures = m_monitor.end(
        by_runtime(), failure ? RunFigures::Outcome::failed : RunFigures::Outcome::completed, failed_in);
    if (figures.outcome == RunFigures::Outcome::interrupted) {
        // The cancelled graph dropped the messages it had in flight.
        m_failure = "the run was interrupted";
    }
    try {
        report(figures);
    }
    catch (...) {
        if (!failure) {
            throw;
        }
        // The node's exception is the one that leaves; the report's is told.
        m_log->error("{}", Korvane::what_of(std::current_exception()));
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return true;
}

void DataFlowGraph::report(const RunFigures& figures)
{
    const auto level = m_summary < 2 ? spdlog::level::debug : spdlog::level::info;
    // The lines are built only for a logger that will write them: each one
    // demangles a name and asks the node for its instance name. The run line
    // is at info level whenever there is a summary, so that the log of a
    // batch job says what the job did.
    if (m_summary != 0 && !m_nodes.empty()) {
        if (m_log->should_log(level)) {
            for (const auto& node : by_runtime()) {
                std::stringstream ss;
                ss << node->info();
                m_log->log(level, spdlog::string_view_t(ss.str()));
            }
        }
        m_log->info("{}", run_line(figures));
    }
    const std::vector<Leftover> left = leftovers(m_edges);
    // What a stopped run left follows from the stop.
    if (figures.outcome == RunFigures::Outcome::completed) {
        for (const auto& l : left) {
            m_log->warn("{}", describe(l));
        }
    }
    if (!m_dot.empty()) {
        const std::string name = get_name();
        const std::string title = name.empty() ? "TbbDataFlowGraph" : "TbbDataFlowGraph:" + name;
        write_file("dot", m_dot, [&](std::ostream& out) { write_dot(out, title, m_edges, run_caption(figures)); });
    }
    if (!m_summary_json.empty()) {
        write_file("summary_json", m_summary_json, [&](std::ostream& out) {
            Korvane::Configuration summary =
                summary_json(by_runtime(), left,
                             [this](const NodeWrapper& node) { return counts_of(node, m_edges, m_monitor); });
            summary["run"] = run_json(figures);
            out << readable_json(summary) << "\n";
        });
    }
    if (const Trace* trace = m_monitor.trace()) {
        if (trace->dropped()) {
            m_log->warn("trace {}: kept the first {} calls, dropped {} more (trace_max_events)", m_trace,
                        trace->kept(), trace->dropped());
        }
        write_file("trace", m_trace, [&](std::ostream& out) { m_monitor.write_trace(out); });
    }
}

void DataFlowGraph::hand_on_parked()
{
    for (const auto& [kvnode, wrapper] : m_factory.seen()) {
        const auto ports = wrapper->sender_ports();
        for (std::size_t port = 0; port < ports.size(); ++port) {
            sender_type* parked = wrapper->parked(port);
            const auto heads = m_heads.find(ports[port]);
            if (!parked || heads == m_heads.end() || wrapper->held(port) == 0) {
                continue;
            }
            // Into the port's own way to its heads, so each one gets them;
            // settled before the sources start, so they stay first.
            receiver_type& to = heads->second.spread ? *heads->second.spread : *heads->second.first;
            tbb::flow::make_edge(*parked, to);
            m_graph.wait_for_all();
            tbb::flow::remove_edge(*parked, to);
        }
    }
}

std::vector<Node> DataFlowGraph::by_runtime() const
{
    std::vector<Node> nodes(m_nodes.begin(), m_nodes.end());
    std::sort(nodes.begin(), nodes.end(),
              [](const Node& a, const Node& b) { return a->info().runtime() > b->info().runtime(); });
    return nodes;
}

std::string DataFlowGraph::record_failure()
{
    const std::exception_ptr e = std::current_exception();
    std::set<const INode*> ours;
    for (const auto& [kvnode, wrapper] : m_factory.seen()) {
        ours.insert(kvnode.get());
    }
    const std::string origin = claim_failure(e, [&ours](const INode* node) { return ours.count(node) > 0; });
    Korvane::note_origin(e, origin);
    const std::string failed = (origin.empty() ? "" : " in " + origin) + ": " + Korvane::what_of(e);
    m_failure = "the run failed" + failed;
    m_log->critical("run failed{}", failed);
    return origin.empty() ? Korvane::what_of(e) : origin + ": " + Korvane::what_of(e);
}
