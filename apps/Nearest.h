// The word a user most likely meant: "sumary" -> "summary", "CountngSource"
// -> "CountingSource". Suggestions in messages come from here.
#ifndef KORVANEAPPS_NEAREST_H
#define KORVANEAPPS_NEAREST_H

#include <string>
#include <vector>

namespace Korvane::Run {

// The candidate fewest single-character edits away from `word`, the first
// in order on a tie; "" when there are none.
std::string nearest(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace Korvane::Run

#endif
