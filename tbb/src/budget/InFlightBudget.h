// The in-flight budget of one run ("max_in_flight"): at most that many
// messages of each source are in the graph, counted by the gates and ledgers
// of the wrappers (SourceGate.h, Ledger.h). Before the sources start it
// reads, from the topology, which sources lie upstream of every input port,
// and gives each wrapper's ledger the terms that follow.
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

#include "graph/Topology.h"
#include "report/Leftovers.h"
#include "KorvaneUtil/Configuration.h"

#include <spdlog/logger.h>

#include <cstddef>
#include <string>

namespace KorvaneTbb {

// The engine's own code uses its internals unqualified.
using namespace detail;

class InFlightBudget {
  public:
    // Sets the gates and ledgers of the graph's wrappers for `budget`
    // messages per source; 0 sets them to no budget. `arrived` counts what
    // came by each edge. Without `terms_left` no ledger has terms of an
    // earlier budget, and no budget leaves them as they are.
    InFlightBudget(long budget, const Topology& graph, arrivals_t arrived, bool terms_left);

    // Once the graph is idle: lifts the budget of every source that its gate
    // still holds back, one warning on `log` each. True when any was lifted:
    // the graph has work again and must be waited for.
    bool lift_stuck(spdlog::logger& log);

  private:
    // The wrappers where messages charged to source `s` wait, "a, b".
    std::string holders(Topology::node_id s) const;

    long m_budget;
    const Topology& m_graph;
    arrivals_t m_arrived;
};

// The "max_in_flight" key of `cfg`: a whole number, 0 or more, or `current`
// when the key is absent or null. Anything else is a ValueError naming it.
long max_in_flight_key(const Korvane::Configuration& cfg, long current);

}  // namespace KorvaneTbb

#endif
