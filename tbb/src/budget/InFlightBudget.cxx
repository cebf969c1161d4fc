/*
 * Sets up and relieves the limit on messages in flight. The constructor opens each source's gate
 * and works out, per wrapper, which sources its taken and sent messages are charged to. Once the
 * graph is idle, lift_stuck frees the sources still held, using arrival counts and ledgers to say
 * where their messages wait. The topology is kept by reference and must outlive this object.
 */
#include "budget/InFlightBudget.h"
#include "KorvaneUtil/Exceptions.h"

#include <fmt/ranges.h>

#include <set>
#include <vector>

using namespace KorvaneTbb::detail;

using namespace KorvaneTbb;

InFlightBudget::InFlightBudget(long budget, const Topology& graph, arrivals_t arrived, bool terms_left)
  : m_budget(budget), m_graph(graph), m_arrived(std::move(arrived))
{
    // Gates are opened for a budget of 0 too, before the early return, so a limit from an earlier
    // run does not stay in force.
    for (const Topology::node_id s : graph.sources()) {
        graph.nodes()[s]->gate()->open(budget);
    }
    if (budget == 0) {
        // Without a budget no ledger has terms, and nothing needs the sources.
        for (const Node& node : terms_left ? graph.nodes() : std::vector<Node>{}) {
            node->ledger().assign({});
        }
        return;
    }
    // A message sent on an edge waits at its head, charged to the sources
    // upstream of that input port.
    auto head_of = [&graph](const GraphEdge& e) -> const std::set<Topology::node_id>& {
        return graph.upstream(graph.id_of(*e.head), e.rport);
    };
    for (std::size_t w = 0; w < graph.nodes().size(); ++w) {
        // The heads' sources count as well as the wrapper's own. If a head port is fed by A from
        // source s and by B from source t, a message from A is charged to both, so A needs a term
        // for t although t is not upstream of it.
        std::set<Topology::node_id> touched;
        for (std::size_t i = 0; i < graph.inputs(w); ++i) {
            touched.insert(graph.upstream(w, i).begin(), graph.upstream(w, i).end());
        }
        for (std::size_t j = 0; j < graph.outputs(w); ++j) {
            for (std::size_t e : graph.out_of(w, j)) {
                touched.insert(head_of(graph.edges()[e]).begin(), head_of(graph.edges()[e]).end());
            }
        }
        std::vector<Ledger::Term> terms;
        for (Topology::node_id s : budget ? touched : std::set<Topology::node_id>{}) {
            // Example: a join with input 0 fed by s and input 1 by t, whose output 0 has two
            // edges, gets took {1, 0} and made {2} for s, since one message sent there waits at
            // two heads.
            Ledger::Term term{graph.nodes()[s]->gate(), std::vector<long>(graph.inputs(w)),
                              std::vector<long>(graph.outputs(w))};
            for (std::size_t i = 0; i < graph.inputs(w); ++i) {
                term.took[i] = static_cast<long>(graph.upstream(w, i).count(s));
            }
            for (std::size_t j = 0; j < graph.outputs(w); ++j) {
                for (std::size_t e : graph.out_of(w, j)) {
                    term.made[j] += static_cast<long>(head_of(graph.edges()[e]).count(s));
                }
            }
            terms.push_back(std::move(term));
        }
        graph.nodes()[w]->ledger().assign(std::move(terms));
    }
}

bool InFlightBudget::lift_stuck(spdlog::logger& log)
{
    bool lifted = false;
    for (const Topology::node_id s : m_graph.sources()) {
        SourceGate* gate = m_graph.nodes()[s]->gate();
        if (!gate->stuck()) {
            continue;
        }
        // The warning comes before the lift because holders reads live counts, which can change
        // once the source sends again.
        log.warn("max_in_flight {} lifted for {}: its messages wait at {}, which cannot pass them on", m_budget,
                 node_label(*m_graph.nodes()[s]), holders(s));
        gate->lift();
        lifted = true;
    }
    return lifted;
}

std::string InFlightBudget::holders(Topology::node_id s) const
{
    std::vector<std::string> names;
    for (std::size_t w = 0; w < m_graph.nodes().size(); ++w) {
        const Ledger& ledger = m_graph.nodes()[w]->ledger();
        for (std::size_t i = 0; i < m_graph.inputs(w); ++i) {
            std::size_t arrived = 0;
            for (std::size_t e : m_graph.into(w, i)) {
                arrived += m_arrived(e);
            }
            // Compares arrivals over all edges into the port with what was taken: 3 and 2 arrived
            // against 4 taken leaves one waiting. The break names a node once even if several
            // ports hold messages.
            if (m_graph.upstream(w, i).count(s) && arrived > ledger.taken(i)) {
                names.push_back(node_label(*m_graph.nodes()[w]));
                break;
            }
        }
    }
    return names.empty() ? "no node" : fmt::format("{}", fmt::join(names, ", "));
}

long KorvaneTbb::max_in_flight_key(const Korvane::Configuration& cfg, long current)
{
    const Korvane::Configuration& value = cfg["max_in_flight"];
    if (value.isNull()) {
        return current;
    }
    // A text such as "8", a boolean or 2.5 is refused here, while 3.0 passes as a whole number.
    if (!value.isInt64() || value.asInt64() < 0) {
        THROW(Korvane::ValueError() << Korvane::errmsg{"TbbDataFlowGraph \"max_in_flight\" must be a whole number, "
                                                       "0 (no budget) or more"});
    }
    return static_cast<long>(value.asInt64());
}
