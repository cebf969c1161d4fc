// What the runner checks in a TbbFlow configuration before TbbFlow connects
// it: every node and engine type is registered, and an edge naming an
// instance that no entry configured ("Digest:heavey" for "Digest:heavy")
// while entries configure others of its type is refused, naming the nearest
// of those, since it would run with its defaults and the one meant not at
// all. (The reverse, a configured node that no edge names, the job leaves
// out: Job.h.)
#ifndef KORVANEAPPS_EDGECHECK_H
#define KORVANEAPPS_EDGECHECK_H

#include "KorvaneUtil/Configuration.h"
#include "KorvaneUtil/Logging.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Korvane::Run {

// The instance names that entries configured, by type.
using configured_t = std::map<std::string, std::set<std::string>>;

// Throws for an unregistered type (see require_type), a malformed edge list
// or, unless `allow_unconfigured`, an instance that no entry configures while
// entries configure others of its type; that one is then a warning naming
// `where`. Returns the instances the edges name that `configured` lacks, each
// once, in edge order.
std::vector<std::pair<std::string, std::string>> check_edges(const std::string& where, const Configuration& cfg,
                                                             const configured_t& configured,
                                                             const std::vector<std::string>& plugins,
                                                             bool allow_unconfigured, const Log::logptr_t& log);

}  // namespace Korvane::Run

#endif
