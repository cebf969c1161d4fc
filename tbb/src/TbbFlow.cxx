#include "KorvaneTbb/TbbFlow.h"
#include "KorvaneTbb/IEdgeChecks.h"
#include "KorvaneIface/NodeName.h"
#include "KorvaneIface/INode.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/String.h"

#include <fmt/ranges.h>

#include <algorithm>

KORVANE_FACTORY(TbbFlow, KorvaneTbb::TbbFlow, Korvane::IApplication, Korvane::IConfigurable)

using namespace KorvaneTbb;
using Korvane::Configuration;

namespace {

std::string describe(const std::string& type, const std::string& name, int port)
{
    return type + ":" + name + "[" + std::to_string(port) + "]";
}

}  // namespace

TbbFlow::TbbFlow() : Logger("TbbFlow", "tbb") {}

TbbFlow::~TbbFlow() = default;

std::vector<Korvane::KeyDescription> TbbFlow::describe_keys() const
{
    return {
        {"dfp", "string", "\"Class\" or \"Class:name\"", "the engine that runs the edges", "\"TbbDataFlowGraph\""},
        {"edges", "array", "", "the edges, each {\"tail\": {\"node\": \"Type:name\", \"port\": 0}, \"head\": {...}}"},
    };
}

Configuration TbbFlow::default_configuration() const
{
    Configuration cfg;
    cfg["edges"] = Configuration(Json::arrayValue);
    return cfg;
}

void TbbFlow::configure(const Configuration& cfg)
{
    // Anything but an object would fail below with jsoncpp's words, which
    // name neither this component nor the key.
    if (!cfg.isNull() && !cfg.isObject()) {
        THROW(Korvane::ValueError() << Korvane::errmsg{"TbbFlow: the configuration must be an object"});
    }
    // A number or a boolean reads as its text, a class name like any other.
    if (cfg["dfp"].isArray() || cfg["dfp"].isObject()) {
        THROW(Korvane::ValueError() << Korvane::errmsg{"TbbFlow: \"dfp\" must be a string \"Class[:instance]\""});
    }
    const auto desc = Korvane::get<std::string>(cfg, "dfp", "TbbDataFlowGraph");
    const auto [type, name] = Korvane::String::parse_pair(desc, ":");
    auto dfp = Korvane::Factory::lookup<Korvane::IDataFlowGraph>(type, name, true, false);
    // Another engine gets every edge connected so far, then this list's:
    // the edges follow the engine that "dfp" names now. The one before
    // keeps what it was given.
    if (dfp != m_dfp) {
        m_dfp = std::move(dfp);
        m_connected.clear();
        for (const auto& key : m_read) {
            connect_edge(key);
        }
    }

    const Configuration& edges = cfg["edges"];
    Korvane::DfpGraph graph;
    graph.configure(edges);
    m_dfpgraph = std::move(graph);
    m_log->debug("connecting graph with {} edges", edges.size());

    for (const auto& [tail_tn, head_tn, conn] : m_dfpgraph.connections()) {
        const edge_key_t key{tail_tn.type, tail_tn.name, conn.tail, head_tn.type, head_tn.name, conn.head};
        if (!m_connected.count(key)) {
            connect_edge(key);
            m_read.push_back(key);
        }
    }
}

void TbbFlow::connect_edge(const edge_key_t& key)
{
    const auto& [tail_type, tail_name, tail_port, head_type, head_name, head_port] = key;
    m_log->debug("connect: {}:{} ( {} -> {} ) {}:{}", tail_type, tail_name, tail_port, head_port, head_type, head_name);
    auto tail_node = Korvane::Factory::lookup<Korvane::INode>(tail_type, tail_name, true, false);
    auto head_node = Korvane::Factory::lookup<Korvane::INode>(head_type, head_name, true, false);
    m_names[tail_node.get()] = tail_type + ":" + tail_name;
    m_names[head_node.get()] = head_type + ":" + head_name;
    // A negative port widens to a huge index, which connect refuses.
    const bool ok =
        m_dfp->connect(tail_node, head_node, static_cast<size_t>(tail_port), static_cast<size_t>(head_port));
    if (!ok) {
        const auto* engine = dynamic_cast<const IEdgeChecks*>(m_dfp.get());
        THROW(Korvane::ValueError() << Korvane::errmsg{"edge connection error"}
                                    << Korvane::errctx{describe(tail_type, tail_name, tail_port) + " -> " +
                                                       describe(head_type, head_name, head_port) +
                                                       (engine ? ": " + engine->refusal() : "")});
    }
    m_connected.insert(key);
}

void TbbFlow::refuse_open_inputs() const
{
    const auto* engine = dynamic_cast<const IEdgeChecks*>(m_dfp.get());
    if (!engine) {
        return;
    }
    // Gathered before anything is thrown, so one error names all the ports concerned.
    std::vector<std::string> ports;
    for (const auto& [node, port] : engine->open_inputs()) {
        // Only a node that takes one input from every port per call waits for
        // ever on one without an edge; the others' ports are independent, and
        // the run's check warns of them.
        const auto category = node->category();
        if (category != Korvane::INode::joinNode && category != Korvane::INode::faninNode) {
            continue;
        }
        const auto named = m_names.find(node.get());
        // Falls back on the node's own name when the engine reports a node that configure did not
        // record.
        ports.push_back(
            fmt::format("{}[{}]", named != m_names.end() ? named->second : Korvane::node_name(*node), port));
    }
    if (!ports.empty()) {
        THROW(Korvane::ValueError() << Korvane::errmsg{"input port without an edge"}
                                    << Korvane::errctx{fmt::format("{}; nothing can ever arrive there, and a join or "
                                                                   "fan-in waiting on it never fires",
                                                                   fmt::join(ports, ", "))});
    }
}

void TbbFlow::execute()
{
    // Without a successful engine lookup there is nothing to run; this is logged and the call
    // returns normally, without an exception.
    if (!m_dfp) {
        m_log->critical("TbbFlow: not configured");
        return;
    }
    // Here, not at configure: a later configure may still add the edge.
    refuse_open_inputs();
    m_log->debug("TbbFlow: run: ");
    m_dfp->run();
}
