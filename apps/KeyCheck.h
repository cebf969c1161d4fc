// Keys that a component does not know: a misspelt "sumary" or "edge" would
// otherwise leave the default in force without a word. The keys a component
// knows are those of its default_configuration().
#ifndef KORVANEAPPS_KEYCHECK_H
#define KORVANEAPPS_KEYCHECK_H

#include "KorvaneIface/IConfigurable.h"
#include "KorvaneUtil/Logging.h"

#include <optional>
#include <string>
#include <vector>

namespace Korvane::Run {

// The keys `component` of class `type` takes, or nothing when it does not
// say (its default configuration is not an object). A component that is
// not configurable takes none.
std::optional<std::vector<std::string>> known_keys(const std::string& type, const IConfigurable* component);

// Every key of `data` not among `known`: one warning line each naming
// `where` (the entry and the component), the key and the nearest known key;
// a ValueError for the first instead when `strict`, or when the type is one
// whose keys are all known (the engine's and TbbFlow's).
void check_keys(const std::string& where, const std::string& type, const Configuration& data,
                const std::vector<std::string>& known, bool strict, const Log::logptr_t& log);

}  // namespace Korvane::Run

#endif
