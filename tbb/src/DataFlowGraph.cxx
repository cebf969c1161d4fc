#include "KorvaneTbb/DataFlowGraph.h"
#include "KorvaneTbb/AllocationGuard.h"
#include "KorvaneTbb/InFlightBudget.h"
#include "KorvaneTbb/SummaryJson.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/Type.h"

#include <oneapi/tbb/global_control.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

KORVANE_FACTORY(TbbDataFlowGraph, KorvaneTbb::DataFlowGraph, Korvane::IDataFlowGraph, Korvane::IConfigurable)

using namespace KorvaneTbb;
using Korvane::Configuration;
using Korvane::demangle;

namespace {

// Report files are named by configuration keys: a path that cannot be
// written is a configuration error, named with its key.
[[noreturn]] void unwritable(const std::string& key, const std::string& path)
{
    THROW(Korvane::ValueError() << Korvane::errmsg{"TbbDataFlowGraph \"" + key + "\": cannot write " + path + ": " +
                                                   std::strerror(errno)});
}

// The file path under `key`, or `current` when absent. A file in a missing
// or read-only directory is refused here rather than after a long run.
std::string file_key(const Configuration& cfg, const std::string& key, const std::string& current)
{
    const Configuration& value = cfg[key];
    if (value.isNull()) {
        return current;
    }
    if (!value.isString()) {
        THROW(Korvane::ValueError() << Korvane::errmsg{"TbbDataFlowGraph \"" + key +
                                                       "\" must be a file path (a string)"});
    }
    const std::string path = value.asString();
    const auto dir = std::filesystem::path(path).parent_path();
    if (!path.empty() && ::access(dir.empty() ? "." : dir.c_str(), W_OK) != 0) {
        unwritable(key, path);
    }
    return path;
}

template <class Write>
void write_file(const std::string& key, const std::string& path, Write&& write)
{
    std::ofstream out(path, std::ios::trunc);
    if (out) {
        write(out);
        out.close();
    }
    if (!out) {
        unwritable(key, path);
    }
}

}  // namespace

DataFlowGraph::DataFlowGraph() : Logger("DataFlowGraph", "tbb"), m_factory(m_graph) {}

DataFlowGraph::~DataFlowGraph() = default;

Configuration DataFlowGraph::default_configuration() const
{
    Configuration cfg;
    cfg["max_threads"] = 0;
    cfg["summary"] = m_summary;
    cfg["max_in_flight"] = static_cast<Json::Int64>(m_max_in_flight);
    cfg["dot"] = m_dot;
    cfg["summary_json"] = m_summary_json;
    return cfg;
}

void DataFlowGraph::configure(const Configuration& cfg)
{
    if (!cfg["max_threads"].isNull()) {
        m_thread_limit = cfg["max_threads"].asInt();
    }
    m_summary = Korvane::get<int>(cfg, "summary", m_summary);
    m_max_in_flight = max_in_flight_key(cfg, m_max_in_flight);
    m_dot = file_key(cfg, "dot", m_dot);
    m_summary_json = file_key(cfg, "summary_json", m_summary_json);
}

bool DataFlowGraph::connect(INode::pointer tail, INode::pointer head, size_t sport, size_t rport)
{
    const std::string tname = demangle(tail->type_name());
    const std::string hname = demangle(head->type_name());

    const auto ttypes = tail->output_types();
    if (sport >= ttypes.size()) {
        m_log->critical("bad tail port index: {} out of {} for {}", sport, ttypes.size(), tname);
        return false;
    }
    const auto htypes = head->input_types();
    if (rport >= htypes.size()) {
        m_log->critical("bad head port index: {} out of {} for {}", rport, htypes.size(), hname);
        return false;
    }
    if (ttypes[sport] != htypes[rport]) {
        m_log->critical("edge type mismatch: tail:{}[{}]={} head={}[{}]={}", tname, sport, demangle(ttypes[sport]),
                        hname, rport, demangle(htypes[rport]));
        return false;
    }

    Node mytail = m_factory(tail);
    if (!mytail) {
        m_log->critical("no tail node wrapper for {}", tname);
        return false;
    }
    Node myhead = m_factory(head);
    if (!myhead) {
        m_log->critical("no head node wrapper for {}", hname);
        return false;
    }

    const auto sports = mytail->sender_ports();
    if (sport >= sports.size()) {
        m_log->critical("bad sender port index: {} out of {} for {}", sport, sports.size(), tname);
        return false;
    }
    const auto rports = myhead->receiver_ports();
    if (rport >= rports.size()) {
        m_log->critical("bad receiver port index: {} out of {} for {}", rport, rports.size(), hname);
        return false;
    }
    sender_type* s = sports[sport];
    if (!s) {
        m_log->critical("no sender port {} for {}", sport, tname);
        return false;
    }
    receiver_type* r = rports[rport];
    if (!r) {
        m_log->critical("no receiver port {} for {}", rport, hname);
        return false;
    }
    tbb::flow::make_edge(*s, *r);
    m_edges.push_back({mytail, myhead, sport, rport});

    m_nodes.insert(mytail);
    m_nodes.insert(myhead);
    return true;
}

bool DataFlowGraph::run()
{
    // The limit goes in before any source starts: workers that joined an
    // unlimited arena would leave it only gradually.
    std::optional<tbb::global_control> limit;
    if (m_thread_limit != 0) {
        limit.emplace(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(m_thread_limit));
        if (!m_started) {
            // Work put into the graph's arena from a thread outside it is
            // enqueued, and oneTBB lends enqueued work one worker even under a
            // limit of 1. The reset (harmless while nothing has flowed yet)
            // attaches the graph to this thread's own arena, so the sources
            // start as local spawns, taken only by this thread and the workers
            // the limit allows. Resetting it into an arena of the limit's size
            // instead hangs or crashes oneTBB 2021.8 once this thread has an
            // arena of its own, which it has from the graph's construction on.
            // The wait first lets the forwarding tasks that connect's edges
            // left behind finish, so the reset does not race with them.
            m_graph.wait_for_all();
            m_graph.reset();
        }
    }
    m_started = true;

    InFlightBudget budget(m_max_in_flight, m_factory.seen(), m_edges);
    const AllocationGuard guard;
    for (auto& [kvnode, wrapper] : m_factory.seen()) {
        wrapper->initialize();
    }

    m_graph.wait_for_all();
    // Idle with a source held back means the budget alone stops the run.
    while (budget.lift_stuck(*m_log)) {
        AllocationGuard::check();
        m_graph.wait_for_all();
    }
    AllocationGuard::check();

    const auto level = m_summary < 2 ? spdlog::level::debug : spdlog::level::info;
    // The lines are built only for a logger that will write them: each one
    // demangles a name and asks the node for its instance name.
    if (m_summary != 0 && !m_nodes.empty() && m_log->should_log(level)) {
        for (const auto& node : by_runtime()) {
            std::stringstream ss;
            ss << node->info();
            m_log->log(level, spdlog::string_view_t(ss.str()));
        }
    }
    if (!m_dot.empty()) {
        const std::string name = get_name();
        const std::string title = name.empty() ? "TbbDataFlowGraph" : "TbbDataFlowGraph:" + name;
        write_file("dot", m_dot, [&](std::ostream& out) { write_dot(out, title, m_edges); });
    }
    if (!m_summary_json.empty()) {
        write_file("summary_json", m_summary_json, [this](std::ostream& out) {
            Json::StreamWriterBuilder builder;
            builder["indentation"] = "  ";
            // 17 digits would show every double's binary tail (0.20100000000000001).
            builder["precision"] = 15;
            out << Json::writeString(builder, summary_json(by_runtime())) << "\n";
        });
    }
    return true;
}

std::vector<Node> DataFlowGraph::by_runtime() const
{
    std::vector<Node> nodes(m_nodes.begin(), m_nodes.end());
    std::sort(nodes.begin(), nodes.end(),
              [](const Node& a, const Node& b) { return a->info().runtime() > b->info().runtime(); });
    return nodes;
}
