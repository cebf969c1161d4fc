// The component entries of a job, read from the configuration files and
// the command line, and the order they are configured in.
#ifndef KORVANEAPPS_ENTRIES_H
#define KORVANEAPPS_ENTRIES_H

#include "KorvaneUtil/Configuration.h"

#include <string>
#include <vector>

namespace Korvane::Run {

struct Entry {
    std::string origin;  // "graph.json: entry 2", for messages
    std::string type;
    std::string name;
    Configuration data;  // an object, or null
};

// The entries of one file, `origin` its name: a JSON array of
// {"type": CLASS, "name": INSTANCE, "data": {...}}. Throws ValueError naming
// the entry and what is wrong with it.
std::vector<Entry> read_entries(const std::string& origin, const Configuration& entries);

// Every entry of one component, in the order given: each one's data is laid
// over the one before, so a later entry keeps what an earlier one set, and
// the component is configured once with the result.
struct ComponentEntries {
    std::string type;
    std::string name;
    std::vector<Entry> entries;

    // "a.json: entry 0, b.json: entry 2", for messages.
    std::string origins() const;
    Configuration data() const;
};

// One for each component, in the order of their first entries.
std::vector<ComponentEntries> by_component(const std::vector<Entry>& entries);

// Every component that is not an application first, then the applications,
// each part in the order given. An application such as TbbFlow wraps and
// connects the nodes when it is configured, so it must see them configured.
std::vector<ComponentEntries> configuration_order(std::vector<ComponentEntries> components,
                                                  const std::vector<std::string>& application_types);

}  // namespace Korvane::Run

#endif
