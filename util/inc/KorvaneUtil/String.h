#ifndef KORVANEUTIL_STRING_H
#define KORVANEUTIL_STRING_H

#include <string>
#include <utility>

namespace Korvane::String {

// Split `text` at the first `delim`: ("a:b:c", ":") gives ("a", "b:c");
// text without the delimiter gives (text, "").
std::pair<std::string, std::string> parse_pair(const std::string& text, const std::string& delim = ":");

}  // namespace Korvane::String

#endif
