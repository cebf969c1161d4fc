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

// Single-character edits (insert, delete, replace) from `a` to `b`.
size_t edits(const std::string& a, const std::string& b);

// Whether `candidate` is close enough to `word` to be what a slip of the
// keys made of it ("CountngSource"), not merely the least unlike.
bool is_slip(const std::string& word, const std::string& candidate);

}  // namespace Korvane::Run

#endif
