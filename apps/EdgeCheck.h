// What the runner checks in a TbbFlow configuration before TbbFlow connects
// it: every node and engine type is registered, and an edge naming an
// instance that no entry configured ("Digest:heavey" for "Digest:heavy")
// is pointed out, since it would run with its defaults. (The reverse, a
// configured node that no edge names, the job leaves out: Job.h.)
#ifndef KORVANEAPPS_EDGECHECK_H
#define KORVANEAPPS_EDGECHECK_H

#include "KorvaneUtil/Configuration.h"
#include "KorvaneUtil/Logging.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Korvane::Run {

// The instance names that entries configured, by type.
using configured_t = std::map<std::string, std::set<std::string>>;

// Throws for an unregistered type (see require_type) or a malformed edge
// list; logs one warning, naming `where`, per unconfigured instance.
void check_edges(const std::string& where, const Configuration& cfg, const configured_t& configured,
                 const std::vector<std::string>& plugins, const Log::logptr_t& log);

}  // namespace Korvane::Run

#endif
