#include "KorvaneTbb/DataFlowGraph.h"
#include "KorvaneTbb/WrapperFactory.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/Type.h"
#include "graph/GraphCheck.h"
#include "run/InputNumbering.h"
#include "run/PerGraph.h"
#include "run/RunMonitor.h"
#include "run/RunSteps.h"
#include "run/ThreadLimit.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>

using namespace KorvaneTbb::detail;

KORVANE_FACTORY(TbbDataFlowGraph, KorvaneTbb::DataFlowGraph, Korvane::IDataFlowGraph, Korvane::IConfigurable)

using namespace KorvaneTbb;
using Korvane::Configuration;
using Korvane::demangle;

// What the engine keeps. Members are destroyed in reverse: the wrappers (and
// the flow-graph nodes they own) go before the flow graph that holds them.
// The limit moves the graph into its arena at the first run.
struct DataFlowGraph::Engine {
    using broadcast_t = tbb::flow::broadcast_node<msg_t>;
    using number_t = std::uint32_t;
    static constexpr number_t none = PointerIndex::none;
    // The heads of one output port: the first, and the broadcast node that
    // feeds all of them once there is a second. The first edge's head
    // (its wrapper's number) and port tell an edge made again while the
    // port has no other: a chain keeps no set of its edges.
    struct Heads {
        receiver_type* first{nullptr};
        broadcast_t* spread{nullptr};
        number_t head{none};
        number_t rport{none};
    };

    tbb::flow::graph graph;
    ThreadLimit limit{graph};
    WrapperFactory factory{graph};
    int thread_limit{0};
    // The heads of every output port of the wrappers that are a tail: those
    // of wrapper n from heads[first_port[n]] on, one per port.
    std::vector<number_t> first_port;
    std::vector<Heads> heads;
    // The heads after the first of each port that has several, as (port's
    // place in heads, head, head's port).
    std::set<std::tuple<number_t, number_t, number_t>> more_heads;
    std::vector<std::unique_ptr<broadcast_t>> spreads;
    // The edges connect made, in order, by the numbers of their wrappers (a
    // third of what the wrappers' handles would take), and the topology
    // they make, built at the first question after an edge was added.
    struct Edge {
        number_t tail;
        number_t sport;
        number_t head;
        number_t rport;
    };
    std::vector<Edge> edges;
    std::optional<Topology> topology;
    std::string refusal;
    // Set by a failed or interrupted run ("the run failed in PFunc:culprit
    // (message 2): what it threw"): the flow graph dropped the messages in
    // flight then, so it runs no more.
    std::optional<std::string> failure;
    run_steps_t steps = run_steps();
    // The stamps in front of the ports whose parallel calls need them; they
    // go after the taps that lead to them, before the wrappers they feed.
    InputNumbering numbering{graph};
    // Watches the wrappers' calls and holds the taps in front of their
    // inputs; goes first, with the broadcast nodes, while the flow graph is idle.
    RunMonitor monitor{graph};
    // A host's cancel, from any thread: it cancels the run in progress, or
    // waits for the next one. The lock orders it with the run's start and
    // end only; no body takes it.
    std::mutex cancel_lock;
    bool running{false};
    bool cancel_asked{false};

    // The place in `heads` of output port `port` of wrapper `tail`, which
    // has `ports` output ports; made at its first edge.
    std::size_t port_of(number_t tail, std::size_t port, std::size_t ports);
    // A flow-graph edge from `s`, whose heads are heads[at], to `r`, through
    // the port's broadcast node once it has more than one head. `r` leads to
    // port `rport` of wrapper `head`; returns whether an edge led there before.
    bool attach(std::size_t at, sender_type& s, receiver_type& r, number_t head, number_t rport);
    // Where output `port` of `wrapper` hands its messages to its heads: its
    // one head or the broadcast node before them; null while it has none.
    receiver_type* heads_of(const NodeWrapper& wrapper, std::size_t port) const;

    // Before a run: the results parked at ports without a head go to the
    // heads connected since. Only a wrapper with an edge has heads, so the
    // graph's wrappers are enough to look through; their parks are listed
    // once for the graph. True when it handed any on.
    bool hand_on_parked(const Topology& connected);
    struct PortPark {
        Park* park;
        NodeWrapper* wrapper;
        std::size_t port;
    };
    using parks_t = std::vector<PortPark>;
    PerGraph<parks_t> parks;
    // The counts the last run ended with, and what they tell; before the
    // first, that its wrappers, all made since, have made nothing.
    NodeCensus census{std::vector<Leftover>{}, host_calls_so_far().first, 0};

    // From here until `end_cancellable` a cancel cancels the run; one asked
    // before cancels it now.
    void start_cancellable()
    {
        const std::lock_guard<std::mutex> lock(cancel_lock);
        running = true;
        if (cancel_asked) {
            cancel_asked = false;
            monitor.cancel();
        }
    }
    void end_cancellable()
    {
        const std::lock_guard<std::mutex> lock(cancel_lock);
        running = false;
    }

    const Node& wrapper(number_t n) const { return factory.made()[n].second; }

    const Topology& graph_now()
    {
        if (!topology) {
            graph_edges_t made;
            made.reserve(edges.size());
            for (const Edge& edge : edges) {
                made.push_back({wrapper(edge.tail), wrapper(edge.head), edge.sport, edge.rport});
            }
            topology.emplace(std::move(made));
        }
        return *topology;
    }
};

namespace {

// The demangled port types of a mismatch spell out every default template
// argument; "in short: A vs B" says them readably, or "" when they are.
std::string short_types(const std::string& tail, const std::string& head)
{
    const std::string t = Korvane::readable_type(tail);
    const std::string h = Korvane::readable_type(head);
    return t == demangle(tail) && h == demangle(head) ? "" : "in short: " + t + " vs " + h;
}

}  // namespace

DataFlowGraph::DataFlowGraph() : Logger("DataFlowGraph", "tbb"), m_engine(std::make_unique<Engine>()) {}

// Edges made from a buffering node (a sequencer) leave a forwarding task in
// the flow graph; it runs at the latest in the graph's own destructor, after
// the wrappers deleted the nodes it points to. It is settled here, while they
// still exist, and cancelled first: destroying the engine runs no host code.
DataFlowGraph::~DataFlowGraph()
{
    m_engine->graph.cancel();
    m_engine->graph.wait_for_all();
}

// The engine's own key, then each run step's, in the steps' order: the one
// place --describe and the documented table of keys take them from.
std::vector<Korvane::KeyDescription> DataFlowGraph::describe_keys() const
{
    std::vector<Korvane::KeyDescription> keys{
        {"max_threads", "integer", "",
         "at most this many bodies run at once and at most this many cores are busy, in every run (the limit holds "
         "for all of oneTBB in the process while the run lasts); 0 = no limit of its own: the engine is as wide as "
         "the oneTBB arena its first run is called from (all cores outside any); below 0 = no limit, as 0"}};
    for (const auto& step : m_engine->steps) {
        for (auto& key : step->keys()) {
            keys.push_back(std::move(key));
        }
    }
    return keys;
}

Configuration DataFlowGraph::default_configuration() const
{
    Configuration cfg;
    cfg["max_threads"] = 0;
    for (const auto& step : m_engine->steps) {
        step->defaults(cfg);
    }
    return cfg;
}

void DataFlowGraph::configure(const Configuration& cfg)
{
    // Every negative count means no limit. It is not handed on as the huge
    // unsigned count it widens to: oneTBB aborts (std::bad_alloc) on a
    // max_allowed_parallelism of 2^64 - 1, and no limit is what it would mean.
    m_engine->thread_limit = std::max(Korvane::get<int>(cfg, "max_threads", m_engine->thread_limit), 0);
    for (const auto& step : m_engine->steps) {
        step->configure(cfg);
    }
}

std::string DataFlowGraph::refusal() const { return m_engine->refusal; }

std::vector<std::string> DataFlowGraph::graph_warnings() const { return warnings(check_graph(m_engine->graph_now())); }

std::vector<std::pair<INode::pointer, std::size_t>> DataFlowGraph::open_inputs() const
{
    std::vector<std::pair<INode::pointer, std::size_t>> open;
    for (const auto& [node, port] : check_graph(m_engine->graph_now()).open_inputs) {
        open.emplace_back(node->info().inode(), port);
    }
    return open;
}

namespace {

// Log `text` as the refusal of a connect and return false. A `note` goes on
// a line of its own after it, so the refusal's line stays as it always read;
// the refusal that TbbFlow's error carries holds both.
bool refuse(spdlog::logger& log, std::string& refusal, std::string text, const std::string& note = "")
{
    log.critical("{}", text);
    refusal = std::move(text);
    if (!note.empty()) {
        log.error("{}", note);
        refusal += " (" + note + ")";
    }
    return false;
}

// After the refusal of a port on a node that has no port on that side, the
// likeliest slip: an edge written the wrong way round. Returns false.
bool reversed_hint(spdlog::logger& log, bool no_ports, const std::string& node, const char* side, const char* end)
{
    if (no_ports) {
        log.info(
            "hint: {} has no {} port, so it can only be a {}: is the edge reversed? A tail sends, a head "
            "receives",
            node, side, end);
    }
    return false;
}

}  // namespace

bool DataFlowGraph::connect(INode::pointer tail, INode::pointer head, size_t sport, size_t rport)
{
    Engine& e = *m_engine;
    auto refused = [&](std::string text, const std::string& note = "") {
        return refuse(*m_log, e.refusal, std::move(text), note);
    };
    if (!tail || !head) {
        return refused(!tail ? "null tail node" : "null head node");
    }
    // The readable class names, which only a refusal prints: demangling
    // them at every edge was a good part of connecting a large graph.
    const auto tname = [&tail] { return demangle(tail->type_name()); };
    const auto hname = [&head] { return demangle(head->type_name()); };

    const auto ttypes = tail->output_types();
    if (sport >= ttypes.size()) {
        refused(fmt::format("bad tail port index: {} out of {} for {}", sport, ttypes.size(), tname()));
        return reversed_hint(*m_log, ttypes.empty(), tname(), "output", "head");
    }
    const auto htypes = head->input_types();
    if (rport >= htypes.size()) {
        refused(fmt::format("bad head port index: {} out of {} for {}", rport, htypes.size(), hname()));
        return reversed_hint(*m_log, htypes.empty(), hname(), "input", "tail");
    }
    if (ttypes[sport] != htypes[rport]) {
        return refused(fmt::format("edge type mismatch: tail:{}[{}]={} head={}[{}]={}", tname(), sport,
                                   demangle(ttypes[sport]), hname(), rport, demangle(htypes[rport])),
                       short_types(ttypes[sport], htypes[rport]));
    }

    const std::size_t t = e.factory.wrap(tail);
    if (t == WrapperFactory::none) {
        return refused(fmt::format("no tail node wrapper for {}", tname()));
    }
    const std::size_t h = e.factory.wrap(head);
    if (h == WrapperFactory::none) {
        return refused(fmt::format("no head node wrapper for {}", hname()));
    }
    const Node& mytail = e.factory.made()[t].second;
    const Node& myhead = e.factory.made()[h].second;

    const std::size_t sports = mytail->sender_count();
    if (sport >= sports) {
        return refused(fmt::format("bad sender port index: {} out of {} for {}", sport, sports, tname()));
    }
    const std::size_t rports = myhead->receiver_count();
    if (rport >= rports) {
        return refused(fmt::format("bad receiver port index: {} out of {} for {}", rport, rports, hname()));
    }
    sender_type* s = mytail->sender_port(sport);
    if (!s) {
        return refused(fmt::format("no sender port {} for {}", sport, tname()));
    }
    receiver_type* r = myhead->receiver_port(rport);
    if (!r) {
        return refused(fmt::format("no receiver port {} for {}", rport, hname()));
    }
    // Each number is below a count that the engine holds: it fits.
    const Engine::Edge edge{static_cast<Engine::number_t>(t), static_cast<Engine::number_t>(sport),
                            static_cast<Engine::number_t>(h), static_cast<Engine::number_t>(rport)};
    const std::size_t at = e.port_of(edge.tail, sport, sports);
    e.monitor.watch(mytail);
    if (e.attach(at, *s, e.monitor.tap(*r, myhead), edge.head, edge.rport)) {
        m_log->warn("edge made again: {}; the head gets every message once per edge",
                    edge_label(GraphEdge{mytail, myhead, sport, rport}));
    }
    e.edges.push_back(edge);
    e.topology.reset();
    return true;
}

std::size_t DataFlowGraph::Engine::port_of(number_t tail, std::size_t port, std::size_t ports)
{
    // One element at a time, inline: a new wrapper comes with one edge, and
    // a resize is a call out of line for every one.
    while (first_port.size() <= tail) {
        first_port.push_back(none);
    }
    if (first_port[tail] == none) {
        first_port[tail] = static_cast<number_t>(heads.size());
        for (std::size_t n = 0; n < ports; ++n) {
            heads.emplace_back();
        }
    }
    return first_port[tail] + port;
}

bool DataFlowGraph::Engine::attach(std::size_t at, sender_type& s, receiver_type& r, number_t head, number_t rport)
{
    Heads& port = heads[at];
    if (!port.first) {
        port = Heads{&r, nullptr, head, rport};
        tbb::flow::make_edge(s, r);
        return false;
    }
    const bool again = (port.head == head && port.rport == rport) || !more_heads.emplace(at, head, rport).second;
    if (!port.spread) {
        // A buffering port (a sequencer) offers each message to one successor
        // only. The broadcast node takes its place: the first head moves behind
        // it before it joins the port, so no message finds it without a head.
        port.spread = spreads.emplace_back(std::make_unique<broadcast_t>(graph)).get();
        tbb::flow::make_edge(*port.spread, *port.first);
        tbb::flow::remove_edge(s, *port.first);
        tbb::flow::make_edge(s, *port.spread);
    }
    tbb::flow::make_edge(*port.spread, r);
    return again;
}

receiver_type* DataFlowGraph::Engine::heads_of(const NodeWrapper& wrapper, std::size_t port) const
{
    const std::size_t n = factory.find(wrapper.info().inode().get());
    if (n >= first_port.size() || first_port[n] == none) {
        return nullptr;
    }
    const Heads& to = heads[first_port[n] + port];
    return to.spread ? to.spread : to.first;
}

bool DataFlowGraph::Engine::hand_on_parked(const Topology& connected)
{
    // No call has made a message since the census, and every message made
    // before it on a port with heads (or, if edges came since, on any port)
    // had left: no park with heads holds anything.
    const bool graph_changed = census.edges != connected.edges().size();
    if (census.leftovers && census.calls == host_calls_so_far().first &&
        std::none_of(census.leftovers->begin(), census.leftovers->end(), [graph_changed](const Leftover& left) {
            return !left.input && (left.connected || graph_changed);
        })) {
        return false;
    }
    const parks_t& all = parks.of(connected, [](const Topology& graph) {
        parks_t out;
        for (const Node& wrapper : graph.nodes()) {
            for (std::size_t port = 0; Park* parked = wrapper->parked(port); ++port) {
                out.push_back({parked, wrapper.get(), port});
            }
        }
        return out;
    });
    bool handed = false;
    for (const auto& [parked, wrapper, port] : all) {
        if (parked->empty()) {
            continue;
        }
        receiver_type* to = heads_of(*wrapper, port);
        if (!to) {
            continue;
        }
        // Into the port's own way to its heads, so each one gets them.
        parked->hand_on(*to);
        handed = true;
    }
    // Settled before the sources start, so they stay first.
    if (handed) {
        graph.wait_for_all();
    }
    return handed;
}

namespace {

// Inside the catch of a failed wait: the failure, naming the node that threw
// when it is one of ours: "PFunc:culprit (message 2)" and what it threw.
std::pair<std::string, std::string> failure_of(const WrapperFactory& wrappers)
{
    const std::exception_ptr e = std::current_exception();
    const std::string origin =
        claim_failure(e, [&wrappers](const INode* node) { return wrappers.find(node) != WrapperFactory::none; });
    Korvane::note_origin(e, origin);
    return {origin, Korvane::what_of(e)};
}

}  // namespace

bool DataFlowGraph::run()
{
    Engine& e = *m_engine;
    if (e.failure) {
        THROW(Korvane::ValueError() << Korvane::errmsg{"TbbDataFlowGraph: cannot run again after a failed run, "
                                                       "which lost the messages it had in flight"}
                                    << Korvane::errctx{*e.failure});
    }
    const std::string name = get_name();
    RunContext run{*m_log, name.empty() ? "TbbDataFlowGraph" : "TbbDataFlowGraph:" + name, e.graph_now(), e.monitor,
                   e.census};

    // Each step's exception is kept; the first (a node's, if any) leaves.
    std::exception_ptr failure;
    std::string failed_in;
    auto each_step = [&](auto&& act) {
        for (const auto& step : e.steps) {
            try {
                act(*step);
            }
            catch (...) {
                if (!failure) {
                    failure = std::current_exception();
                }
                else {
                    m_log->error("{}", Korvane::what_of(std::current_exception()));
                }
            }
        }
    };

    // Everything that spawns a task, the set-up included, runs inside the
    // limit: a worker woken outside it would spin beside the run.
    e.limit.run(e.thread_limit, [&] {
        e.numbering.prepare(run.graph, e.monitor);
        run.handed = e.hand_on_parked(run.graph);
        e.monitor.begin();
        each_step([&](RunStep& step) { step.begin(run); });
        if (failure) {
            return;
        }
        try {
            // A host's cancel asked before the run comes now; from here on
            // one holds. A run interrupted before it started its sources
            // starts none.
            e.start_cancellable();
            if (e.monitor.cancelled()) {
                return;
            }
            // Only a source's initialize starts anything: the sources are
            // started in the memo's order, by their host node's pointer.
            for (auto& [kvnode, wrapper] : e.factory.sources()) {
                wrapper->initialize();
            }
            e.graph.wait_for_all();
            // Once a step has given the graph more work it is no longer idle,
            // and the steps after it look again when it is.
            const auto more = [&] {
                return std::any_of(e.steps.begin(), e.steps.end(), [&](const auto& step) { return step->idle(run); });
            };
            while (more()) {
                e.graph.wait_for_all();
            }
        }
        catch (...) {
            const auto [origin, what] = failure_of(e.factory);
            const std::string failed = (origin.empty() ? "" : " in " + origin) + ": " + what;
            e.failure = "the run failed" + failed;
            m_log->critical("run failed{}", failed);
            failed_in = origin.empty() ? what : origin + ": " + what;
            failure = std::current_exception();
        }
    });
    e.end_cancellable();
    run.figures = e.monitor.end(run.graph.nodes(),
                                failure ? RunFigures::Outcome::failed : RunFigures::Outcome::completed, failed_in);
    if (run.figures.outcome == RunFigures::Outcome::interrupted) {
        // The cancelled graph dropped the messages it had in flight.
        e.failure = "the run was interrupted";
    }
    run.drained = run.completed();
    if (run.drained) {
        each_step([&](RunStep& step) { step.verdict(run); });
        if (failure) {
            run.figures.outcome = RunFigures::Outcome::failed;
            run.figures.failure = Korvane::what_of(failure);
        }
    }
    each_step([&](RunStep& step) { step.end(run); });
    if (failure) {
        std::rethrow_exception(failure);
    }
    return true;
}

void DataFlowGraph::cancel()
{
    Engine& e = *m_engine;
    const std::lock_guard<std::mutex> lock(e.cancel_lock);
    if (e.running) {
        e.monitor.cancel();
    }
    else {
        e.cancel_asked = true;
    }
}

std::vector<NodeStatistics> DataFlowGraph::statistics() const
{
    Engine& e = *m_engine;
    std::vector<NodeStatistics> figures;
    for (const Node& node : by_runtime(e.graph_now().nodes())) {
        const NodeInfo& info = node->info();
        figures.push_back({demangle(info.inode()->type_name()), info.instance_name(), info.calls(),
                           info.runtime().count(), info.max_runtime().count(), node->lines().false_calls(),
                           e.monitor.watch_of(*node).queue_high()});
    }
    return figures;
}
