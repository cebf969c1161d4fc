// One configuration value from the command line:
//
//     --set CountingSource:src.first=3     --set 'TbbDataFlowGraph.dot="g.dot"'
//
// sets key "first" of the CountingSource instance "src" to the JSON value 3,
// over whatever the files give it, so one graph can run over many shards.
#ifndef KORVANEAPPS_OVERRIDE_H
#define KORVANEAPPS_OVERRIDE_H

#include "KorvaneUtil/Configuration.h"

#include <string>

namespace Korvane::Run {

struct Override {
    std::string type;
    std::string name;  // "" when the text names no instance
    std::string key;   // a dot-separated path into the component's data
    Configuration value;
    std::string text;  // as given, for messages
};

// Reads "TYPE[:NAME].KEY=JSON"; throws std::invalid_argument saying what is
// wrong with it.
Override parse_override(const std::string& text);

// The data that lays the value at its key: {"a": {"b": VALUE}} for "a.b".
Configuration overlay_of(const Override& override);

}  // namespace Korvane::Run

#endif
