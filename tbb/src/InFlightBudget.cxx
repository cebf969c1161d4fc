/*
 * Limits how many messages of each source are in the graph at once. The constructor numbers the
 * wrappers, opens the gates of the sources and sorts the edges by node; trace then finds which
 * sources can reach each input port, and charge turns that into the terms of every node's ledger.
 * Later, lift_stuck drops the limit for sources whose gate reports itself stuck, and holders reads
 * the ledgers to name where the messages wait. The vectors m_wrappers, m_upstream, m_into,
 * m_out_of and m_source_of share one index per wrapper.
 */
#include "KorvaneTbb/InFlightBudget.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/Type.h"

#include <algorithm>
#include <limits>

using namespace KorvaneTbb;

namespace {

// Marks a wrapper without a gate in m_source_of; the other entries are indexes into m_gates.
constexpr std::size_t no_source = std::numeric_limits<std::size_t>::max();

// `Class "instance"`, as in the summary lines.
std::string label(const NodeWrapper& wrapper)
{
    const NodeInfo& info = wrapper.info();
    return Korvane::demangle(info.inode()->type_name()) + " \"" + one_line(info.instance_name()) + "\"";
}

}  // namespace

InFlightBudget::InFlightBudget(long budget, const WrapperFactory::KVNode2Wrapper& wrappers,
                               const graph_edges_t& edges)
  : m_budget(budget)
{
    for (const auto& [kvnode, wrapper] : wrappers) {
        m_index.emplace(wrapper.get(), m_wrappers.size());
        m_wrappers.push_back(wrapper.get());
        const std::size_t inputs = wrapper->receiver_ports().size();
        m_upstream.emplace_back(inputs);
        m_into.emplace_back(inputs);
        m_source_of.push_back(no_source);
        if (SourceGate* gate = wrapper->gate()) {
            // Taken before the push_back, so it is the index that this gate is about to get.
            m_source_of.back() = m_gates.size();
            m_gates.push_back(gate);
            gate->open(budget);
        }
    }
    m_out_of.resize(m_wrappers.size());
    for (const GraphEdge& e : edges) {
        // m_into takes copies, as holders reads it after construction. m_out_of points into the
        // caller's list, which trace and charge read before the constructor returns.
        m_into[m_index.at(e.head.get())][e.rport].push_back(e);
        m_out_of[m_index.at(e.tail.get())].push_back(&e);
    }
    // Without a budget no ledger has terms, and nothing needs the sources.
    if (budget != 0) {
        trace();
    }
    // Runs after trace, whose sets it reads, and also with a budget of 0, so that every ledger
    // still learns its port counts.
    charge();
}

void InFlightBudget::trace()
{
    // From each source, every node it reaches once: a source's messages
    // leave a node by each of its edges, whichever input they came in by.
    std::vector<bool> reached(m_wrappers.size());
    std::vector<std::size_t> next;
    for (std::size_t w = 0; w < m_wrappers.size(); ++w) {
        const std::size_t s = m_source_of[w];
        if (s == no_source) {
            continue;
        }
        std::fill(reached.begin(), reached.end(), false);
        reached[w] = true;
        next.assign(1, w);
        while (!next.empty()) {
            const std::size_t at = next.back();
            next.pop_back();
            for (const GraphEdge* e : m_out_of[at]) {
                const std::size_t head = m_index.at(e->head.get());
                // Recorded for each edge, even when the head was reached before: a source that
                // enters a node by two input ports must appear upstream of both. The reached test
                // below just keeps a node from being expanded twice, which also ends the walk on a
                // cycle.
                m_upstream[head][e->rport].insert(s);
                if (!reached[head]) {
                    reached[head] = true;
                    next.push_back(head);
                }
            }
        }
    }
}

void InFlightBudget::charge()
{
    for (std::size_t w = 0; w < m_wrappers.size(); ++w) {
        NodeWrapper& wrapper = *m_wrappers[w];
        const std::size_t inputs = m_upstream[w].size();
        const std::size_t outputs = wrapper.sender_ports().size();
        // A message sent on an edge waits at its head, charged to the
        // sources upstream of that input port.
        auto head_of = [this](const GraphEdge& e) -> const sources_t& {
            return m_upstream[m_index.at(e.head.get())][e.rport];
        };
        // Sources upstream of this node's inputs or of the inputs it sends to. The second part
        // matters for a source node, which has no upstream inputs for its own messages.
        sources_t touched;
        for (const sources_t& port : m_upstream[w]) {
            touched.insert(port.begin(), port.end());
        }
        for (const GraphEdge* e : m_out_of[w]) {
            touched.insert(head_of(*e).begin(), head_of(*e).end());
        }
        std::vector<Ledger::Term> terms;
        for (std::size_t s : m_budget ? touched : sources_t{}) {
            Ledger::Term term{m_gates[s], std::vector<long>(inputs), std::vector<long>(outputs)};
            for (std::size_t i = 0; i < inputs; ++i) {
                // 1 if messages of this source can arrive at input i, else 0.
                term.took[i] = static_cast<long>(m_upstream[w][i].count(s));
            }
            for (const GraphEdge* e : m_out_of[w]) {
                // Adds up over the heads of a port: an output with two heads that both lie
                // downstream of s gets 2, since one message sent there then waits in two places.
                term.made[e->sport] += static_cast<long>(head_of(*e).count(s));
            }
            terms.push_back(std::move(term));
        }
        wrapper.ledger().assign(std::move(terms), inputs, outputs);
    }
}

bool InFlightBudget::lift_stuck(spdlog::logger& log)
{
    bool lifted = false;
    for (std::size_t w = 0; w < m_wrappers.size(); ++w) {
        const std::size_t s = m_source_of[w];
        // The no_source test must come first, as that value is no index into m_gates.
        if (s == no_source || !m_gates[s]->stuck()) {
            continue;
        }
        log.warn("max_in_flight {} lifted for {}: its messages wait at {}, which cannot pass them on", m_budget,
                 label(*m_wrappers[w]), holders(s));
        m_gates[s]->lift();
        lifted = true;
    }
    return lifted;
}

std::string InFlightBudget::holders(std::size_t s) const
{
    std::string names;
    for (std::size_t w = 0; w < m_wrappers.size(); ++w) {
        const Ledger& ledger = m_wrappers[w]->ledger();
        for (std::size_t i = 0; i < m_upstream[w].size(); ++i) {
            // Two edges into this port whose tails made 3 and 4 messages give 7 arrived; if the
            // node took 5, two still wait and it is named.
            std::size_t arrived = 0;
            for (const GraphEdge& e : m_into[w][i]) {
                arrived += e.tail->ledger().made(e.sport);
            }
            if (m_upstream[w][i].count(s) && arrived > ledger.took(i)) {
                names += (names.empty() ? "" : ", ") + label(*m_wrappers[w]);
                // One waiting port is enough, and stopping here keeps a node from being named
                // twice.
                break;
            }
        }
    }
    return names.empty() ? "no node" : names;
}

long KorvaneTbb::max_in_flight_key(const Korvane::Configuration& cfg, long current)
{
    const Korvane::Configuration& value = cfg["max_in_flight"];
    // A missing key reads as null and keeps the value already in force, so a later partial
    // configuration does not reset the budget.
    if (value.isNull()) {
        return current;
    }
    // The type is tested before the conversion, so 2.5 or a string is refused with this message
    // instead of a jsoncpp error. 0 passes and means no budget.
    if (!value.isInt64() || value.asInt64() < 0) {
        THROW(Korvane::ValueError() << Korvane::errmsg{"TbbDataFlowGraph \"max_in_flight\" must be a whole number, "
                                                       "0 (no budget) or more"});
    }
    return static_cast<long>(value.asInt64());
}
