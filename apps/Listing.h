// What the loaded plugins offer, for a user writing a configuration:
// --list prints every registered type with its category and ports, and
// --describe TYPE what one type is and its keys: type, default, range, meaning.
#ifndef KORVANEAPPS_LISTING_H
#define KORVANEAPPS_LISTING_H

#include <ostream>
#include <string>
#include <vector>

namespace Korvane::Run {

// One line per type: its name, its category ("source", ..., "engine",
// "application") and, for a node, its port types in -> out, as a node made
// with its default configuration reports them.
void list_types(std::ostream& out);

// The default configuration of `type`; throws for an unregistered type,
// naming `plugins`.
void describe_type(const std::string& type, const std::vector<std::string>& plugins, std::ostream& out);

}  // namespace Korvane::Run

#endif
