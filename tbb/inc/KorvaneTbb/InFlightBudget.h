// The in-flight budget of one run ("max_in_flight"): at most that many
// messages of each source are in the graph, counted by the gates and ledgers
// of the wrappers (SourceGate.h, Ledger.h). Before the sources start it
// works out, from the edges connect made, which sources lie upstream of every
// input port, and gives each wrapper's ledger the terms that follow.
//
// A budget can hold a source back for good when messages it already sent
// wait for partners that only more of its messages would bring (a join fed by
// sources with streams of different lengths), or wait at a port that nothing
// drains. The graph then goes idle with the source parked. The run checks
// for that, lifts the budget of each such source, with one warning naming it
// and where its messages wait, and waits again, so the budget never stops a
// run that would end without it.
// An interrupted or failed run is never lifted: its cancel dropped queued
// messages whose charges stay on the gates, and a lift would start the
// sources again after the user asked the run to stop.
#ifndef KORVANETBB_INFLIGHTBUDGET_H
#define KORVANETBB_INFLIGHTBUDGET_H

#include "KorvaneTbb/GraphDot.h"
#include "KorvaneTbb/WrapperFactory.h"
#include "KorvaneUtil/Configuration.h"

#include <spdlog/logger.h>

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace KorvaneTbb {

class InFlightBudget {
  public:
    // Sets the gates and ledgers of `wrappers` for `budget` messages per
    // source; 0 sets them to no budget.
    InFlightBudget(long budget, const WrapperFactory::KVNode2Wrapper& wrappers, const graph_edges_t& edges);

    // Once the graph is idle: lifts the budget of every source that its gate
    // still holds back, one warning on `log` each. True when any was lifted:
    // the graph has work again and must be waited for.
    bool lift_stuck(spdlog::logger& log);

  private:
    using sources_t = std::set<std::size_t>;

    // The sources upstream of each input port of every wrapper: a walk from
    // each source, linear in the edges for each.
    void trace();
    // Every wrapper's terms: one per source that its ports are charged to.
    void charge();
    // The wrappers where messages charged to source `s` wait, "a, b".
    std::string holders(std::size_t s) const;

    long m_budget;
    std::vector<NodeWrapper*> m_wrappers;
    std::unordered_map<NodeWrapper*, std::size_t> m_index;
    std::vector<SourceGate*> m_gates;                        // by source number
    std::vector<std::size_t> m_source_of;                    // wrapper -> source number, or none
    std::vector<std::vector<sources_t>> m_upstream;          // wrapper -> input port -> sources
    std::vector<std::vector<std::vector<GraphEdge>>> m_into; // wrapper -> input port -> edges
    std::vector<std::vector<const GraphEdge*>> m_out_of;     // wrapper -> edges out of it
};

// The "max_in_flight" key of `cfg`: a whole number, 0 or more, or `current`
// when the key is absent or null. Anything else is a ValueError naming it.
long max_in_flight_key(const Korvane::Configuration& cfg, long current);

}  // namespace KorvaneTbb

#endif
